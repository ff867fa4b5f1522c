// SPDX-License-Identifier: MIT
// Text into markup: every text that a web page shows or puts in an attribute, and every text of
// the SVG wheel, goes through MarkupEscaped, so a name that holds markup or a control byte can
// neither change the page nor make the drawing something an XML reader refuses (the PNG and
// PDF wheels are drawn from the SVG).
#ifndef HOST_MARKUP_ESCAPE_H
#define HOST_MARKUP_ESCAPE_H

#include <string>
#include <string_view>

namespace host {

// Given:   `text`, meant to be UTF-8 (a record's text converted from code page 1252, a form
//          value, a flag); any bytes are accepted.
// Returns: `text` fit for HTML and XML 1.0 character data and for attribute values in double or
//          single quotes: & < > " ' become &amp; &lt; &gt; &quot; &#39;. Tab and line feed stay.
//          What XML 1.0 cannot hold becomes U+FFFD, visibly: the other control bytes (0x00 to
//          0x1F, carriage return among them, which a reader would turn into a line feed, and
//          0x7F) and every byte that is not part of a UTF-8 sequence, one U+FFFD each. Every
//          other character, C1 controls included (XML allows them), stays as it is.
std::string MarkupEscaped(std::string_view text);

}  // namespace host

#endif
