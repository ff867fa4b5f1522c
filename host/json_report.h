// A chart, or a list of people, as JSON.
#ifndef HOST_JSON_REPORT_H
#define HOST_JSON_REPORT_H

#include <nlohmann/json.hpp>

#include "chart_record.h"
#include "chart_view.h"

namespace host {

nlohmann::json PersonJson(const Person& p);
// The moment of a return on its zone's clock: date, time, zone (the table's form).
nlohmann::json MomentJson(const ReturnMoment& m);
// The chart with every value as the chart record holds it (degrees, the day number, ...).
nlohmann::json ChartJson(const ChartView& view);

}  // namespace host

#endif
