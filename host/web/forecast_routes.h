// SPDX-License-Identifier: MIT
// The routes of the forecasting pages: each page (/client/return, /client/transits,
// /client/period, /client/progress, /client/synastry, /client/relationship, /client/meld) and
// its downloads (the same path with .svg for the wheel and .json for the command line's
// JSON), all answered to GET alone: they read the table and change nothing.
#ifndef HOST_WEB_FORECAST_ROUTES_H
#define HOST_WEB_FORECAST_ROUTES_H

#include <optional>
#include <string>

#include "web/forecast_desk.h"
#include "web/http_types.h"
#include "web/pages.h"

namespace host::web {

// Whether `path` is a forecasting page or one of its downloads.
bool IsForecastRoute(const std::string& path);

// The answer to a GET of `path` with query `q` when it is a forecasting route, else nothing.
// 200 with the page (422 when a field is refused, the message beside it), 404 for a client
// not in the table or marked deleted; a download of what was not made is 400 with the
// refusals. InputError for a bad key or house system; MachineError as ForecastDesk::Make.
std::optional<Response> ForecastGet(ForecastDesk& desk, const PageFrame& frame, const std::string& path,
                                    const FormValues& q, const ChartChoice& choice);

}  // namespace host::web

#endif
