// SPDX-License-Identifier: MIT
// The routes of the web application: one row a path and method, with what the printed address
// may do with it, the body it takes and the function that answers it. The guards of web_app.h
// (Host, session, Origin, form token, bounds) have passed before a route is asked; a POST
// passes the Origin check and the session's form token before its route is even looked up, so
// that every route answered to POST may change data, and no route answered to GET changes any.
//
// The forecasting pages and their downloads come from forecast_routes.h through the same
// lookup; the table here holds the rest. A new page is one row here and its function.
#ifndef HOST_WEB_PAGE_ROUTES_H
#define HOST_WEB_PAGE_ROUTES_H

#include <cstddef>
#include <span>
#include <string>

#include "web/forecast_desk.h"
#include "web/form.h"
#include "web/http_types.h"
#include "web/pages.h"
#include "web/practice.h"

namespace host::web {

// GET is answered to HEAD as well; any other method is refused before a route is looked up.
enum class RouteMethod { kGet, kPost };

// What a request to a route may carry. kForm: a %-encoded form, within kMaxFormBytes (the body
// of a GET is never read). kFormOrUpload: also a multipart/form-data file upload, within
// kMaxImportBytes.
enum class RouteBody { kForm, kFormOrUpload };

// What a route's function is given.
struct RouteCall {
  Practice& practice;       // reads and changes the table, the atlas
  ForecastDesk& forecasts;  // for the forecasting routes
  const PageFrame& frame;   // the session's form token and the table's name, for the page
  const std::string& path;  // as asked, without the query
  const FormValues& values;  // the query of a GET, the fields of a POST's form or upload
};

struct PageRoute {
  const char* path;
  RouteMethod method;
  // For a GET: a page a person opens, to which the printed address may send the browser on
  // once its token is taken out; false for the fragments the pages' script fetches.
  bool opened_by_address;
  RouteBody body;
  // Returns the answer; throws InputError for bad input (400) and MachineError or another
  // std::exception for a failure of the machine (500), both made into pages by WebApp::Handle.
  Response (*answer)(const RouteCall& call);
};

// Given `path` and `method` as the request has them ("GET", "HEAD", "POST", ...).
// Returned: the route answering them, or null (no such path, or not to that method).
const PageRoute* FindRoute(const std::string& path, const std::string& method);

// Given `path`. Returned: true when the printed address may send the browser on to it.
bool OpensFromAddress(const std::string& path);

// Given `path`. Returned: the most bytes a request body to it may have, whatever the method
// (checked on the headers, before the route is known to take that method).
size_t BodyLimit(const std::string& path);

// The rows of the table (not the forecasting routes), for a test that walks them.
std::span<const PageRoute> PageRoutes();

}  // namespace host::web

#endif
