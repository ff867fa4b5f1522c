// SPDX-License-Identifier: MIT
// The plain answers that the guards and the routes of the web application build: a text, an
// HTML page or fragment, a redirect. The guard headers are added later, to every answer alike
// (web_app.cpp).
#ifndef HOST_WEB_RESPONSES_H
#define HOST_WEB_RESPONSES_H

#include <string>

#include "web/http_types.h"

namespace host::web {

// Given `status` and `text` (UTF-8). Returned: the answer with `text` as text/plain.
Response TextResponse(int status, const std::string& text);

// Given `status` and `body`, HTML already escaped (a whole page, or a fragment for the pages'
// script). Returned: the answer with `body` as text/html.
Response HtmlResponse(int status, std::string body);

// Given `location`, a path of this application (with its query). Returned: 303 See Other to
// it, no body.
Response SeeOther(const std::string& location);

}  // namespace host::web

#endif
