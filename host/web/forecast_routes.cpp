// SPDX-License-Identifier: MIT
// The routes of the forecasting pages; see forecast_routes.h.
#include "web/forecast_routes.h"

#include "engine/reports/json_report.h"
#include "engine/wheel/svg_wheel.h"
#include "web/page_wheels.h"
#include "web/forecast_pages.h"

namespace host::web {
namespace {

constexpr ForecastKind kKinds[] = {ForecastKind::kReturn,   ForecastKind::kTransits,
                                   ForecastKind::kPeriod,   ForecastKind::kProgress,
                                   ForecastKind::kSynastry, ForecastKind::kRelationship,
                                   ForecastKind::kMeld,     ForecastKind::kDirections,
                                   ForecastKind::kHarmonic, ForecastKind::kDirectionPeriod,
                                   ForecastKind::kProgressPeriod, ForecastKind::kProfections};

enum class Answer { kPage, kSvg, kJson };

struct Route {
  ForecastKind kind;
  Answer answer;
};

std::optional<Route> RouteOf(const std::string& path) {
  for (ForecastKind k : kKinds) {
    const std::string page = ForecastPath(k);
    if (path == page) return Route{k, Answer::kPage};
    if (path == page + ".svg" && ForecastDrawsWheel(k)) return Route{k, Answer::kSvg};
    if (path == page + ".json") return Route{k, Answer::kJson};
  }
  return std::nullopt;
}

Response Answered(int status, const std::string& type, std::string body) {
  Response r;
  r.status = status;
  r.content_type = type;
  r.body = std::move(body);
  return r;
}

const char kPlain[] = "text/plain; charset=utf-8";

// What was refused, one line a field; or why nothing was made.
std::string Refusals(const Forecast& f) {
  std::string s;
  for (const auto& [field, message] : f.errors) s += message + "\n";
  return s.empty() ? "with: missing (the key of another client)\n" : s;
}

// "return.svg" from "/client/return" and ".svg".
std::string FileName(ForecastKind kind, const char* extension) {
  const std::string path = ForecastPath(kind);
  return path.substr(path.rfind('/') + 1) + extension;
}

}  // namespace

bool IsForecastRoute(const std::string& path) { return RouteOf(path).has_value(); }

std::optional<Response> ForecastGet(ForecastDesk& desk, const PageFrame& frame, const std::string& path,
                                    const FormValues& q, const ChartChoice& choice) {
  const std::optional<Route> route = RouteOf(path);
  if (!route) return std::nullopt;
  Forecast f = desk.Make(route->kind, q, choice);
  const std::string key = Value(q, "key");
  if (!f.client)
    return Answered(404, "text/html; charset=utf-8",
                    MessagePage(frame, "No such client", "key: '" + key + "' is not in the table"));
  if (f.client->deleted)
    return Answered(404, "text/html; charset=utf-8",
                    MessagePage(frame, "Deleted", "key: '" + key + "' is marked deleted; recall it first"));
  if (route->answer == Answer::kPage) {
    const bool two = route->kind == ForecastKind::kSynastry || route->kind == ForecastKind::kRelationship ||
                     route->kind == ForecastKind::kMeld;
    return Answered(f.errors.empty() ? 200 : 422, "text/html; charset=utf-8",
                    ForecastPage(frame, f, two ? desk.PartnerKeys() : std::vector<std::string>{}));
  }
  if (!f.made) return Answered(400, kPlain, Refusals(f));
  Response r;
  if (route->answer == Answer::kJson) {
    r = Answered(200, "application/json; charset=utf-8", host::JsonDocument(f.Json()));
    r.headers.emplace_back("Content-Disposition",
                           "attachment; filename=\"" + FileName(route->kind, ".json") + "\"");
    return r;
  }
  if (!f.Wheel()) return Answered(404, kPlain, "A list of returns has no wheel; ask for a count of 1.\n");
  // The page shows the wheel alone (its tables are the page's own); the download is whole.
  r = Answered(200, "image/svg+xml; charset=utf-8",
               Value(q, "part") != "wheel" ? SvgWheel(*f.Wheel())
               : PageWheelSvg(*f.Wheel(), Value(q, "text")));
  // Shown in the page as it is; a file to save on request.
  if (Value(q, "download") == "1")
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + FileName(route->kind, ".svg") + "\"");
  return r;
}

}  // namespace host::web
