// SPDX-License-Identifier: MIT
// The style sheet and the script of the pages, built into the program (no file is read and
// nothing is fetched from elsewhere).
#ifndef HOST_WEB_ASSETS_H
#define HOST_WEB_ASSETS_H

namespace host::web {

extern const char kStyleSheet[];  // served as /static/app.css
extern const char kScript[];      // served as /static/app.js

}  // namespace host::web

#endif
