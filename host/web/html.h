// Text into HTML: every text a page shows or puts in an attribute goes through HtmlEscape.
#ifndef HOST_WEB_HTML_H
#define HOST_WEB_HTML_H

#include <string>

namespace host::web {

// `text` (UTF-8) escaped for HTML character data and for attribute values in double or single
// quotes: & < > " ' become entities. Control bytes other than tab and line feed, which a record
// cannot hold but a refused form value may, become U+FFFD.
std::string HtmlEscape(const std::string& text);

}  // namespace host::web

#endif
