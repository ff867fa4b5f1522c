// SPDX-License-Identifier: MIT
// The drawings of the chart wheel that the pages show, one for each range of window widths, so
// that no text of the wheel is smaller than 11 CSS pixels from a 320 px phone to a desktop:
//   up to 399 px   "narrow"  glyphs, house numbers and angle names only (the page's tables list
//                            the degrees), the drawing shown at least 280 px wide;
//   400 to 1000 px "large"   the same texts, shown at least 360 px wide;
//   wider          (default) every text with its degrees, shown 858 px wide.
// Those are the page's widths: the window less its scroll bar (up to 17 px), the main column's
// padding (0.6 em each side up to 600 px, 1.2 em wider) and the image's border (1 px each side),
// the image at most 860 px (assets.cpp), with a pixel or two to spare. Shown wider than its
// range's least, a drawing's texts are larger; where its own texts would fall under 11 px at its
// least width (a bi-wheel's outer ring makes the drawing larger), they are drawn larger
// (SvgWheelAlone).
#ifndef HOST_WEB_PAGE_WHEELS_H
#define HOST_WEB_PAGE_WHEELS_H

#include <string>

#include "engine/chart/chart_view.h"

namespace host::web {

// The wheel alone as the page shows it at the widths of drawing `text` (the `text` value of the
// wheel's address: "narrow", "large", or anything else for the desktop's).
std::string PageWheelSvg(const ChartView& view, const std::string& text);

// The page's figure of the wheel whose address (a query of the chart already in it) is
// `svg_address`: an image with `alt` as its text alternative, with a source of each narrower
// drawing for the windows of its range. Both given unescaped.
std::string PageWheelPicture(const std::string& svg_address, const std::string& alt);

}  // namespace host::web

#endif
