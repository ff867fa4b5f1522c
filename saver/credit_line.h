// SPDX-License-Identifier: MIT
// The line of text that scrolls along the bottom of the screen; it ends with one blank, so
// that, drawn opaque while it moves left, it wipes its own last column.
#ifndef SAVER_CREDIT_LINE_H
#define SAVER_CREDIT_LINE_H

namespace quorin {

inline constexpr const char kCreditLine[] =
    "QUORIN Screen Saver - the signs of the zodiac, the planets and the aspects in motion ";

}  // namespace quorin

#endif
