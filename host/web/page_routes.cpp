// SPDX-License-Identifier: MIT
// The routes of the web application; see page_routes.h.
#include "web/page_routes.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "web/assets.h"
#include "web/forecast_routes.h"
#include "web/form_parts.h"
#include "engine/wheel/svg_wheel.h"
#include "web/page_wheels.h"
#include "web/responses.h"

namespace host::web {
namespace {

Response NoSuchClient(const RouteCall& c, const std::string& key) {
  return HtmlResponse(404, MessagePage(c.frame, "No such client", "key: '" + key + "' is not in the table"));
}

// A file name for a download: the key's letters and digits, others as '_'.
std::string FileStem(const std::string& key) {
  std::string s;
  for (unsigned char c : key)
    s += (c < 0x80 && (std::isalnum(c) || c == '-' || c == '_')) ? static_cast<char>(c) : '_';
  return s.empty() ? "chart" : s;
}

ChartChoice ChoiceOf(const FormValues& q) {
  ChartChoice c;
  if (!Value(q, "houses").empty()) c.houses = Value(q, "houses");
  c.sidereal = Value(q, "sidereal") == "1";
  c.mean_node = Value(q, "mean_node") == "1";
  if (!Value(q, "ephemeris").empty()) c.ephemeris = Value(q, "ephemeris");
  c.ayanamsa = Value(q, "ayanamsa");
  c.bodies = Value(q, "bodies");
  return c;
}

size_t PageOf(const FormValues& q) {
  const std::string v = Value(q, "page");
  size_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n == 0) return 0;
  return n - 1;
}

ClientFields FieldsFrom(const FormValues& form) {
  ClientFields f;
  for (const FieldInfo& info : ClientFieldList()) f.*info.value = Value(form, info.name);
  f.dst = Value(form, "dst");
  return f;
}

// The pages that read.

Response ClientListPage(const RouteCall& c) {
  ListQuery lq;
  lq.q = Value(c.values, "q");
  lq.deleted = Value(c.values, "deleted") == "1";
  lq.page = PageOf(c.values);
  ClientList list = c.practice.List(lq.q, lq.deleted, lq.page * kClientsPerPage, kClientsPerPage);
  // Search as you type replaces the results alone.
  if (Value(c.values, "partial") == "1") return HtmlResponse(200, ListResults(lq, list));
  return HtmlResponse(200, ListPage(c.frame, lq, list));
}

Response Asset(const char* type, const char* text) {
  Response r;
  r.content_type = type;
  r.body = text;
  return r;
}

Response NewClientForm(const RouteCall& c) {
  return HtmlResponse(200, ClientFormPage(c.frame, "", ClientFields{}, ClientCheck{}));
}

Response EditClientForm(const RouteCall& c) {
  const std::string key = Value(c.values, "key");
  bool deleted = false;
  std::optional<ClientFields> fields = c.practice.Fields(key, &deleted);
  if (!fields) return NoSuchClient(c, key);
  // What the stored place, coordinates and zone come to, shown from the start.
  ClientCheck shown = c.practice.Check(*fields);
  shown.errors.clear();
  return HtmlResponse(200, ClientFormPage(c.frame, fields->key, *fields, shown));
}

Response PlaceSuggestions(const RouteCall& c) {
  std::string text = Value(c.values, "q");
  if (text.size() > kMaxSuggestionQueryBytes)
    return TextResponse(400, "q: longer than " + std::to_string(kMaxSuggestionQueryBytes) + " bytes\n");
  // A comma just typed has no qualifier after it yet: the places of the name so far.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == ','))
    text.pop_back();
  if (text.find_first_not_of(" \t") == std::string::npos) return HtmlResponse(200, "");
  Practice::Suggestions found = c.practice.SuggestPlaces(text, kMaxSuggestions);
  return HtmlResponse(200, SuggestionList(found.places, found.total, found.note));
}

Response ClientCheckPart(const RouteCall& c) {
  const ClientFields fields = FieldsFrom(c.values);
  if (fields.date.empty() || fields.time.empty() ||
      (fields.place.empty() && fields.lon.empty() && fields.lat.empty()))
    return HtmlResponse(200, "<p class=\"note\">The zone and its offset at the birth are shown here once "
                             "the date, the local time and the place are given.</p>\n");
  return HtmlResponse(200, CheckPart(c.practice.Check(fields), fields.dst, true));
}

Response PackQuestion(const RouteCall& c) {
  return HtmlResponse(200, PackPage(c.frame, c.practice.List("", true, 0, 0).deleted));
}

Response ImportForm(const RouteCall& c) { return HtmlResponse(200, ImportPage(c.frame, "")); }

Response ExportCsv(const RouteCall& c) {
  Response r;
  r.content_type = "text/csv; charset=utf-8";
  r.body = c.practice.ExportCsv(Value(c.values, "deleted") == "1");
  r.headers.emplace_back("Content-Disposition", "attachment; filename=\"clients.csv\"");
  return r;
}

Response ClientChartPage(const RouteCall& c) {
  const std::string key = Value(c.values, "key");
  const ChartChoice choice = ChoiceOf(c.values);
  std::unique_ptr<ClientChart> chart = c.practice.Chart(key, choice);
  if (!chart) return NoSuchClient(c, key);
  return HtmlResponse(200, ChartPage(c.frame, *chart, choice));
}

// One client's chart as a file.
struct Download {
  const char* type;
  const char* extension;
  std::string (*make)(const ClientChart&);
  // The wheel is shown in the page as it is, and is a file to save only on request; every
  // other download is always a file to save.
  bool inline_unless_asked;
};

constexpr Download kWheelSvg{"image/svg+xml; charset=utf-8", ".svg", &Practice::WheelSvg, true};
constexpr Download kChartJson{"application/json; charset=utf-8", ".json", &Practice::ChartJson, false};
constexpr Download kWheelPng{"image/png", ".png", &Practice::WheelPng, false};
constexpr Download kWheelPdf{"application/pdf", ".pdf", &Practice::WheelPdf, false};

Response ChartDownload(const RouteCall& c, const Download& d) {
  const std::string key = Value(c.values, "key");
  std::unique_ptr<ClientChart> chart = c.practice.Chart(key, ChoiceOf(c.values));
  if (!chart) return NoSuchClient(c, key);
  if (chart->deleted)
    return HtmlResponse(404, MessagePage(c.frame, "Deleted", "key: '" + key + "' is marked deleted; recall it first"));
  Response r;
  r.content_type = d.type;
  // The chart page shows the wheel alone (its tables are the page's own).
  r.body = d.make == &Practice::WheelSvg && Value(c.values, "part") == "wheel"
               ? PageWheelSvg(chart->view, Value(c.values, "text"))
               : d.make(*chart);
  if (!d.inline_unless_asked || Value(c.values, "download") == "1")
    r.headers.emplace_back("Content-Disposition",
                           "attachment; filename=\"" + FileStem(chart->person.key) + d.extension + "\"");
  return r;
}

Response Forecast(const RouteCall& c) {
  // Found only for a path that IsForecastRoute takes, so there is an answer.
  return *ForecastGet(c.forecasts, c.frame, c.path, c.values, ChoiceOf(c.values));
}

// The forms that change data (or, with action=check, show what a client form comes to).

// Adds a client (/client/new) or changes one (/client/edit, the old key in old_key).
Response SaveClient(const RouteCall& c) {
  const bool edit = c.path == "/client/edit";
  const std::string old_key = edit ? Value(c.values, "old_key") : "";
  if (edit && old_key.empty()) throw InputError("old_key: missing");
  ClientFields fields = FieldsFrom(c.values);
  // The Check button: the form again with what the fields come to; nothing is written.
  if (Value(c.values, "action") == "check")
    return HtmlResponse(200, ClientFormPage(c.frame, old_key, fields, c.practice.Check(fields)));
  std::string saved;
  ClientCheck checked = c.practice.Save(old_key, fields, &saved);
  if (!checked.errors.empty()) return HtmlResponse(422, ClientFormPage(c.frame, old_key, fields, checked));
  return SeeOther("/client?key=" + UrlEncode(saved));
}

// Marks a client deleted (/client/delete) or takes the mark back (/client/recall).
Response MarkDeleted(const RouteCall& c) {
  const std::string key = Value(c.values, "key");
  if (!c.practice.SetDeleted(key, c.path == "/client/delete")) return NoSuchClient(c, key);
  return SeeOther("/client?key=" + UrlEncode(key));
}

Response ImportClients(const RouteCall& c) {
  Practice::Imported r = c.practice.ImportCsv(Value(c.values, "csv"));
  if (!r.done) return HtmlResponse(r.bad_input ? 422 : 500, ImportPage(c.frame, r.message));
  return HtmlResponse(200, MessagePage(c.frame, "Imported", r.message));
}

Response PackTable(const RouteCall& c) {
  const int32_t removed = c.practice.Pack();
  return HtmlResponse(200, MessagePage(c.frame, "Packed", fmt::format("{} record{} removed for good.", removed,
                                                                      removed == 1 ? "" : "s")));
}

constexpr RouteMethod kGet = RouteMethod::kGet, kPost = RouteMethod::kPost;
constexpr RouteBody kForm = RouteBody::kForm;

// Each row says in its comment what it reads or changes.
const PageRoute kRoutes[] = {
    // The client list, or with partial=1 its results alone (search as you type).
    {"/", kGet, true, kForm, &ClientListPage},
    // Built into the program; nothing read.
    {"/static/app.css", kGet, true, kForm, [](const RouteCall&) { return Asset("text/css; charset=utf-8", kStyleSheet); }},
    {"/static/app.js", kGet, true, kForm, [](const RouteCall&) { return Asset("text/javascript; charset=utf-8", kScript); }},
    // One client's chart page, and the chart as files: reads the record, casts the chart.
    {"/client", kGet, true, kForm, &ClientChartPage},
    {"/client/wheel.svg", kGet, true, kForm, [](const RouteCall& c) { return ChartDownload(c, kWheelSvg); }},
    {"/client/chart.json", kGet, true, kForm, [](const RouteCall& c) { return ChartDownload(c, kChartJson); }},
    {"/client/wheel.png", kGet, true, kForm, [](const RouteCall& c) { return ChartDownload(c, kWheelPng); }},
    {"/client/wheel.pdf", kGet, true, kForm, [](const RouteCall& c) { return ChartDownload(c, kWheelPdf); }},
    // The client form, empty or with a stored record; saving writes the record.
    {"/client/new", kGet, true, kForm, &NewClientForm},
    {"/client/new", kPost, false, kForm, &SaveClient},
    {"/client/edit", kGet, true, kForm, &EditClientForm},
    {"/client/edit", kPost, false, kForm, &SaveClient},
    // Fragments of the client form: the atlas's places, and what the fields come to. Nothing
    // is written.
    {"/place/suggestions", kGet, false, kForm, &PlaceSuggestions},
    {"/client/check", kGet, false, kForm, &ClientCheckPart},
    // Mark a record deleted, or take the mark back.
    {"/client/delete", kPost, false, kForm, &MarkDeleted},
    {"/client/recall", kPost, false, kForm, &MarkDeleted},
    // The question before packing; packing removes the deleted records for good.
    {"/pack", kGet, true, kForm, &PackQuestion},
    {"/pack", kPost, false, kForm, &PackTable},
    // The table as CSV.
    {"/export.csv", kGet, true, kForm, &ExportCsv},
    // The upload form; the upload adds every row of a CSV file, or none.
    {"/import", kGet, true, kForm, &ImportForm},
    {"/import", kPost, false, RouteBody::kFormOrUpload, &ImportClients},
};

// The forecasting routes (forecast_routes.h): GET alone, each a page a person opens.
constexpr PageRoute kForecastRoute{"", kGet, true, kForm, &Forecast};

}  // namespace

const PageRoute* FindRoute(const std::string& path, const std::string& method) {
  RouteMethod m;
  if (method == "GET" || method == "HEAD") m = kGet;
  else if (method == "POST") m = kPost;
  else return nullptr;
  for (const PageRoute& r : kRoutes)
    if (r.method == m && path == r.path) return &r;
  if (m == kGet && IsForecastRoute(path)) return &kForecastRoute;
  return nullptr;
}

bool OpensFromAddress(const std::string& path) {
  const PageRoute* r = FindRoute(path, "GET");
  return r && r->opened_by_address;
}

size_t BodyLimit(const std::string& path) {
  for (const PageRoute& r : kRoutes)
    if (path == r.path && r.body == RouteBody::kFormOrUpload) return kMaxUploadBytes;
  return kMaxFormBytes;
}

std::span<const PageRoute> PageRoutes() { return kRoutes; }

}  // namespace host::web
