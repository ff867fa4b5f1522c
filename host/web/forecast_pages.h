// SPDX-License-Identifier: MIT
// The pages of the forecasting and relationship charts: a form of the page's fields (each
// refusal beside its field), then what was made: the moment, the wheel, the positions and the
// aspects, or the list of a period or of lunar returns, with the downloads. Every text from
// the table or the request is escaped here.
#ifndef HOST_WEB_FORECAST_PAGES_H
#define HOST_WEB_FORECAST_PAGES_H

#include <string>
#include <vector>

#include "web/forecast_desk.h"
#include "web/pages.h"

namespace host::web {

// The path of a forecasting page ("/client/return"), and its name in the link block.
const char* ForecastPath(ForecastKind kind);
// Whether the page draws a wheel (all but a period's list).
bool ForecastDrawsWheel(ForecastKind kind);

// The query that asks again for what `f` shows: the client, the chart settings and the page's
// fields ("key=ANA&kind=solar&year=2026").
std::string ForecastQuery(const Forecast& f);

// The page of `f`; `partner_keys` are offered for the second client's field.
std::string ForecastPage(const PageFrame& frame, const Forecast& f,
                         const std::vector<std::string>& partner_keys);

// The links from a client's chart page to the forecasting pages, with the chart's settings.
std::string ForecastLinks(const std::string& key, const ChartChoice& choice);

}  // namespace host::web

#endif
