// SPDX-License-Identifier: MIT
// The pages; see pages.h.
#include "web/pages.h"
#include "engine/chart/bodies.h"

#include <ctime>
#include <tuple>

#include <fmt/format.h>

#include "engine/chart/settings.h"
#include "engine/chart/zodiac.h"
#include "engine/reports/technique_reports.h"

#include "engine/places/place_birth.h"
#include "engine/chart/zodiac.h"
#include "web/forecast_pages.h"
#include "web/form.h"
#include "web/form_parts.h"
#include "web/page_wheels.h"
#include "engine/text/markup_escape.h"

namespace host::web {
namespace {

std::string E(const std::string& s) { return MarkupEscaped(s); }

}  // namespace

std::string Layout(const PageFrame& f, const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + E(title) + " - orbexa</title>"
         "<link rel=\"stylesheet\" href=\"/static/app.css\"></head><body>\n"
         "<header><a class=\"brand\" href=\"/\">orbexa</a><a href=\"/\">Clients</a>"
         "<a id=\"add\" href=\"/client/new\">Add a client</a></header>\n<main>\n" +
         body + "</main>\n<footer>Chart table " + E(f.table_path) +
         "</footer>\n<script src=\"/static/app.js\"></script>\n</body></html>\n";
}

namespace {

std::string CsrfField(const PageFrame& f) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + E(f.csrf) + "\">";
}

// A button that posts `key` to `action` with the session's token.
std::string PostButton(const PageFrame& f, const std::string& action, const std::string& key,
                       const std::string& label, const std::string& id) {
  return "<form method=\"post\" action=\"" + E(action) + "\">" + CsrfField(f) +
         "<input type=\"hidden\" name=\"key\" value=\"" + E(key) + "\"><button id=\"" + E(id) +
         "\" type=\"submit\">" + E(label) + "</button></form>";
}

std::string ListUrl(const ListQuery& q, size_t page) {
  std::string s = "/?";
  if (!q.q.empty()) s += "q=" + UrlEncode(q.q) + "&";
  if (q.deleted) s += "deleted=1&";
  s += "page=" + std::to_string(page + 1);
  return s;
}

std::string SettingsText(const ClientChart& c) { return SettingsTitle(c.chart->settings); }

std::string SettingsForm(const ClientChart& c, const ChartChoice& choice) {
  std::string s = "<form class=\"settings\" method=\"get\" action=\"/client\">"
                  "<input type=\"hidden\" name=\"key\" value=\"" + E(c.person.key) + "\">"
                  "<label>Houses <select id=\"houses\" name=\"houses\">";
  for (const std::string& h : Practice::HouseSystems()) {
    s += "<option value=\"" + E(h) + "\"" + (h == choice.houses ? " selected" : "") + ">" + E(h) +
         "</option>";
  }
  s += "</select></label>";
  s += std::string("<label><input type=\"checkbox\" id=\"sidereal\" name=\"sidereal\" value=\"1\"") +
       (choice.sidereal ? " checked" : "") + "> Sidereal zodiac</label>";
  s += std::string("<label><input type=\"checkbox\" id=\"mean_node\" name=\"mean_node\" value=\"1\"") +
       (choice.mean_node ? " checked" : "") + "> Mean node</label>";
  s += "<label>Ayanamsa <select id=\"ayanamsa\" name=\"ayanamsa\"><option value=\"\"" +
       std::string(choice.ayanamsa.empty() ? " selected" : "") + ">(Fagan-Bradley when sidereal)</option>";
  for (const char* a : {"fagan-bradley", "lahiri", "raman", "krishnamurti", "yukteshwar",
                        "true-chitra", "galactic-center"})
    s += std::string("<option value=\"") + a + "\"" + (choice.ayanamsa == a ? " selected" : "") +
         ">" + a + "</option>";
  s += "</select></label><label>Ephemeris <select id=\"ephemeris\" name=\"ephemeris\">";
  for (const char* e : {"theory", "swiss"})
    s += std::string("<option value=\"") + e + "\"" + (choice.ephemeris == e ? " selected" : "") +
         ">" + e + "</option>";
  s += "</select></label>";
  s += "<label>Points <input id=\"bodies\" name=\"bodies\" value=\"" + E(choice.bodies) +
       "\" placeholder=\"lilith, chiron\" title=\"" + E("none, or a comma list of " + PointKeys()) +
       "\"></label>";
  s += "<button id=\"show\" type=\"submit\">Show</button></form>\n";
  return s;
}

}  // namespace

std::string PositionsTable(const ChartView& view) {
  std::string s = "<h2>Positions</h2><table id=\"positions\"><tr><th>Body</th><th>Position</th>"
                  "<th class=\"num\">Latitude</th><th class=\"num\">Declination</th>"
                  "<th class=\"num\">Motion/day</th><th class=\"num\">House</th></tr>\n";
  for (const BodyView& b : view.bodies) {
    s += "<tr><td>" + E(std::string(BodyName(b.index)) + (b.retro ? " R" : "")) + "</td><td>" +
         E(ShowZodiac(b.lon)) + "</td><td class=\"num\">" + E(ShowSignedDm(b.lat)) +
         "</td><td class=\"num\">" + E(ShowSignedDm(b.decl) + (b.out_of_bounds ? " OOB" : "")) +
         "</td><td class=\"num\">" + E(ShowSignedDm(b.speed)) + "</td><td class=\"num\">" +
         std::to_string(b.house) + "</td></tr>\n";
  }
  return s + "</table>\n";
}

std::string WheelFigure(const ChartView& view, const std::string& svg_address) {
  std::string alt = "Chart wheel: " + view.title + ". ";
  auto bodies = [](const std::vector<BodyView>& list) {
    std::string s;
    for (const BodyView& b : list)
      s += (s.empty() ? "" : ", ") + std::string(BodyName(b.index)) + " " + ShowZodiac(b.lon) +
           (b.retro ? " retrograde" : "") + " in house " + std::to_string(b.house);
    return s;
  };
  alt += bodies(view.bodies) + ".";
  if (view.chart) {
    const double asc = view.chart->radix.asc, mc = view.chart->radix.mc;
    alt += " Ascendant " + ShowZodiac(asc) + ", midheaven " + ShowZodiac(mc) + ".";
  }
  if (view.outer) alt += " Outer ring: " + bodies(view.outer->bodies) + ".";
  return PageWheelPicture(svg_address, alt);
}

std::string AnglesAndCusps(const Chart& chart) {
  const RADIX& r = chart.radix;
  // The record is packed: copy its doubles before anything binds a reference to them.
  const double asc = r.asc, mc = r.mc, vertex = r.vertex, eastpoint = r.eastpoint;
  const struct {
    const char *id, *name;
    double value;
  } angles[] = {{"asc", "Ascendant", asc}, {"mc", "Midheaven", mc}, {"vertex", "Vertex", vertex},
                {"eastpoint", "East point", eastpoint}};
  std::string s = "<h2>Angles</h2><table id=\"angles\">";
  for (const auto& a : angles)
    s += std::string("<tr><td>") + a.name + "</td><td id=\"" + a.id + "\">" + E(ShowZodiac(a.value)) +
         "</td></tr>";
  s += "</table>\n<h2>House cusps</h2><table id=\"cusps\">";
  for (int k = 1; k <= 6; ++k) {
    const double a = r.cusp[k], b = r.cusp[k + 6];
    s += fmt::format("<tr><td class=\"num\">{}</td><td>{}</td><td class=\"num\">{}</td><td>{}</td></tr>",
                     k, E(ShowZodiac(a)), k + 6, E(ShowZodiac(b)));
  }
  s += "</table>\n";
  const std::string note = HouseNote(chart);
  if (!note.empty()) s += "<p class=\"note\">" + E(note) + "</p>\n";
  return s;
}

std::string AspectsTable(const ChartView& view) {
  std::string s = "<h2>Aspects</h2>";
  if (view.aspects.empty()) return s + "<p class=\"note\">None within orb.</p>\n";
  s += "<table id=\"aspects\">";
  for (const AspectView& a : view.aspects) {
    s += "<tr><td>" + E(BodyName(a.a)) + "</td><td>" + E(a.name) + "</td><td>" + E(BodyName(a.b)) +
         "</td><td class=\"num\">orb " + E(ShowSignedDm(a.orb)) + "</td><td>" +
         (a.applying ? "applying" : "separating") + "</td></tr>";
  }
  return s + "</table>\n";
}

std::string ChartQuery(const std::string& key, const ChartChoice& choice) {
  std::string s = "key=" + UrlEncode(key);
  if (choice.houses != "placidus") s += "&houses=" + UrlEncode(choice.houses);
  if (choice.sidereal) s += "&sidereal=1";
  if (choice.mean_node) s += "&mean_node=1";
  if (choice.ephemeris != "theory") s += "&ephemeris=" + UrlEncode(choice.ephemeris);
  if (!choice.ayanamsa.empty()) s += "&ayanamsa=" + UrlEncode(choice.ayanamsa);
  if (!choice.bodies.empty()) s += "&bodies=" + UrlEncode(choice.bodies);
  return s;
}

std::string ListResults(const ListQuery& q, const ClientList& list) {
  std::string s;
  if (list.total == 0) {
    s += q.q.empty() ? "<p id=\"empty\">No clients yet. <a href=\"/client/new\">Add one</a>.</p>\n"
                     : "<p id=\"empty\">No client matches \u201C" + E(q.q) + "\u201D.</p>\n";
    return s;
  }
  size_t last = list.first + list.rows.size();
  s += fmt::format("<p class=\"note\" id=\"count\">{} client{}{}</p>\n", list.total,
                   list.total == 1 ? "" : "s",
                   list.total > list.rows.size() ? fmt::format(", {} to {} shown", list.first + 1, last) : "");
  if (list.deleted > 0) {
    s += fmt::format("<p class=\"note\" id=\"deleted-count\">{} marked deleted; <a id=\"pack\" "
                     "href=\"/pack\">packing the table</a> removes them for good.</p>\n",
                     list.deleted);
  }
  s += "<table class=\"list\" id=\"clients\"><thead><tr><th>Key</th><th>Name</th><th>Born</th>"
       "<th>Place</th></tr></thead><tbody>\n";
  for (const ClientRow& r : list.rows) {
    s += std::string("<tr") + (r.deleted ? " class=\"deleted\"" : "") + "><td><a href=\"/client?key=" +
         E(UrlEncode(r.key)) + "\">" + E(r.key) + "</a></td><td>" + E(r.name) + "</td><td>" +
         E(r.born) + "</td><td>" + E(r.place) + "</td></tr>\n";
  }
  s += "</tbody></table>\n";
  size_t pages = (list.total + kClientsPerPage - 1) / kClientsPerPage;
  if (pages > 1) {
    s += "<div class=\"pager\">";
    if (q.page > 0) s += "<a id=\"prev\" href=\"" + E(ListUrl(q, q.page - 1)) + "\">Previous</a>";
    s += fmt::format("<span>Page {} of {}</span>", q.page + 1, pages);
    if (q.page + 1 < pages) s += "<a id=\"next\" href=\"" + E(ListUrl(q, q.page + 1)) + "\">Next</a>";
    s += "</div>\n";
  }
  return s;
}

std::string ListPage(const PageFrame& f, const ListQuery& q, const ClientList& list) {
  std::string body =
      "<h1>Clients</h1>\n<form class=\"search\" method=\"get\" action=\"/\">"
      "<label for=\"q\">Search clients</label>"
      "<input type=\"search\" id=\"q\" name=\"q\" value=\"" + E(q.q) +
      "\" placeholder=\"Key, name or place\" autocomplete=\"off\" aria-controls=\"results\" autofocus>"
      "<label><input type=\"checkbox\" id=\"deleted\" name=\"deleted\" value=\"1\"" +
      (q.deleted ? " checked" : "") + "> Show deleted</label>"
      "<button type=\"submit\">Search</button><a id=\"export\" href=\"/export.csv\">Export CSV</a>"
      "<a id=\"import\" href=\"/import\">Import CSV</a></form>\n"
      "<div id=\"results\">\n" + ListResults(q, list) + "</div>\n";
  return Layout(f, "Clients", body);
}

namespace {

// The lots of the natal chart, the bodies on its midpoints and the profections of today.
std::string TechniquesTables(const ClientChart& c) {
  const RADIX& r = c.chart->radix;
  std::string s = std::string("<h2>Lots (") + (IsDayChart(r) ? "day" : "night") +
                  " chart)</h2><table id=\"lots\">";
  for (const Lot& l : Lots(r))
    s += "<tr><td>" + E(l.name) + "</td><td>" + E(ShowZodiac(l.lon)) + "</td><td class=\"num\">" +
         std::to_string(HouseOf(r, l.lon)) + "</td><td>" + E(l.formula) + "</td></tr>";
  s += "</table>\n";
  const double orb = LoadSettings().aspects.midpoint_orb;
  const MidpointList list = Midpoints(r, orb);
  s += "<h2>On the midpoints (45\u00B0 dial, orb " + E(ShowSignedDm(orb).substr(1)) +
       ")</h2><table id=\"midpoints\">";
  for (const MidpointContact& m : list.contacts)
    s += "<tr><td>" + E(MidpointName(Midpoint{m.a, m.b, 0})) + "</td><td>" + E(BodyName(m.point)) +
         "</td><td class=\"num\">" + std::to_string(m.angle) + "\u00B0</td><td class=\"num\">orb " +
         E(ShowSignedDm(m.orb)) + "</td></tr>";
  s += "</table>\n";
  // Today on the universal clock; none before the birth.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const CivilDate today{utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900};
  const CivilDate& birth = c.person.date;
  if (std::tie(today.year, today.month, today.day) >= std::tie(birth.year, birth.month, birth.day)) {
    const double asc = r.asc;
    s += ProfectionsTable(Profect(asc, birth, today), today);
  }
  return s;
}

}  // namespace

std::string ProfectionsTable(const Profection& p, const CivilDate& date) {
  // In a box of its own that scrolls on a screen narrower than the table (the page never does),
  // reached by the keyboard to scroll it.
  std::string s = "<h2>Profections on " + E(ShowDate(date)) +
                  "</h2><div class=\"scroll\" tabindex=\"0\" role=\"region\" "
                  "aria-label=\"Profections\"><table id=\"profections\">";
  for (const auto& [what, step] : {std::pair<const char*, const ProfectionStep*>{"Year", &p.annual},
                                   {"Month", &p.monthly}})
    s += std::string("<tr><td>") + what + "</td><td>" + E(SignName(step->sign)) +
         "</td><td class=\"num\">house " + std::to_string(step->house) + "</td><td>ruler " +
         E(BodyName(step->ruler)) + "</td><td>from " + E(ShowDate(step->from)) + "</td></tr>";
  return s + "</table></div>\n";
}

std::string ChartPage(const PageFrame& f, const ClientChart& c, const ChartChoice& choice) {
  const Person& p = c.person;
  std::string body = "<h1 id=\"title\">" + E(c.view.title) + "</h1>\n";
  if (c.deleted) {
    body += "<p class=\"banner\" id=\"deleted-banner\">This client is marked deleted. Recall brings "
            "the record back.</p>\n<div class=\"actions\">" +
            PostButton(f, "/client/recall", p.key, "Recall", "recall") + "</div>\n";
    return Layout(f, p.key, body);
  }
  for (const std::string& line : c.view.lines) body += "<p class=\"line\">" + E(line) + "</p>\n";
  body += "<p class=\"line\" id=\"settings-line\">" + E(SettingsText(c)) + "</p>\n";
  for (const std::string& w : c.chart->warnings) body += "<p class=\"note era-warning\">" + E(w) + "</p>\n";
  if (!p.source.empty() || !p.notes.empty()) {
    body += "<p class=\"note\">" + E(p.source) + (p.source.empty() || p.notes.empty() ? "" : "; ") +
            E(p.notes) + "</p>\n";
  }
  const std::string query = ChartQuery(p.key, choice);
  body += SettingsForm(c, choice);
  body += "<div class=\"actions\"><a id=\"edit\" href=\"/client/edit?key=" + E(UrlEncode(p.key)) +
          "\">Edit</a>" + PostButton(f, "/client/delete", p.key, "Delete", "delete") +
          "<span class=\"note\">Download</span><a id=\"svg\" href=\"/client/wheel.svg?" + E(query) +
          "&amp;download=1\">SVG</a>"
          "<a id=\"png\" href=\"/client/wheel.png?" + E(query) + "\">PNG</a>"
          "<a id=\"pdf\" href=\"/client/wheel.pdf?" + E(query) + "\">PDF</a>"
          "<a id=\"json\" href=\"/client/chart.json?" + E(query) + "\">JSON</a></div>\n";
  body += ForecastLinks(p.key, choice);
  body += "<div class=\"chart\"><div class=\"wheel\">" + WheelFigure(c.view, "/client/wheel.svg?" + query) +
          "</div><div class=\"tables\"><div>" + PositionsTable(c.view) + "</div><div>" + AnglesAndCusps(*c.chart) +
          "</div><div>" + AspectsTable(c.view) + "</div><div>" + TechniquesTables(c) + "</div>" +
          "</div></div>\n";
  return Layout(f, p.key, body);
}

std::string ClientFormPage(const PageFrame& f, const std::string& old_key, const ClientFields& fields,
                           const ClientCheck& check) {
  const bool adding = old_key.empty();
  const FieldErrors& errors = check.errors;
  std::string body = "<h1>" + (adding ? std::string("Add a client") : "Change " + E(old_key)) + "</h1>\n";
  if (!errors.empty())
    body += "<p class=\"banner\" id=\"refused\">Nothing was saved: see the messages beside the fields.</p>\n";
  body += "<form class=\"client\" id=\"client-form\" method=\"post\" action=\"" +
          std::string(adding ? "/client/new" : "/client/edit") + "\">" + CsrfField(f);
  if (!adding) body += "<input type=\"hidden\" name=\"old_key\" value=\"" + E(old_key) + "\">";
  for (const FieldInfo& info : ClientFieldList()) {
    auto err = errors.find(info.name);
    const std::string name = info.name;
    body += "<label for=\"f-" + name + "\">" + E(info.label) + "</label><input type=\"text\" id=\"f-" +
            name + "\" name=\"" + name + "\" value=\"" + E(fields.*info.value) + "\"" +
            (name == "place" ? " autocomplete=\"off\" role=\"combobox\" aria-autocomplete=\"list\" "
                               "aria-controls=\"place-list\" aria-expanded=\"false\""
                             : "") +
            // The hint, and the error when there is one, are what a screen reader says with it.
            " aria-describedby=\"hint-" + name + (err != errors.end() ? " error-" + name : "") + "\"" +
            (err != errors.end() ? " class=\"bad\" aria-invalid=\"true\"" : "") +
            "> <span class=\"hint\" id=\"hint-" + name + "\">" + E(info.hint) + "</span>";
    // The places suggested as the name is typed (filled by the page's script).
    if (name == "place") body += "<ul id=\"place-list\" class=\"suggestions\" role=\"listbox\" hidden></ul>";
    if (err != errors.end())
      body += "<div class=\"error\" id=\"error-" + name + "\">" + E(err->second) + "</div>";
    body += "\n";
    // What the place, coordinates and zone come to, after the last of their fields.
    if (name == "lat")
      body += "<div id=\"check\" class=\"check\" aria-live=\"polite\">" + CheckPart(check, fields.dst, false) +
              "</div>\n";
  }
  body += "<p><button id=\"save\" type=\"submit\">Save</button> <button id=\"check-button\" "
          "type=\"submit\" name=\"action\" value=\"check\">Check</button> <a href=\"" +
          (adding ? std::string("/") : "/client?key=" + E(UrlEncode(old_key))) +
          "\">Cancel</a></p></form>\n";
  // The suggested places and their zones come from the atlas, whose data ask to be credited.
  body += "<p class=\"note\" id=\"credit\">" + E(kPlaceDataCredit) + "</p>\n";
  return Layout(f, adding ? "Add a client" : old_key, body);
}

std::string PackPage(const PageFrame& f, size_t deleted) {
  std::string body = "<h1>Pack the table</h1>\n";
  if (deleted == 0) {
    body += "<p id=\"message\">No client is marked deleted: there is nothing to remove.</p>\n"
            "<p><a href=\"/\">Back to the clients</a></p>\n";
    return Layout(f, "Pack", body);
  }
  body += fmt::format("<p id=\"message\">{} client{} marked deleted will be removed from the table "
                      "for good; they cannot be recalled afterwards.</p>\n",
                      deleted, deleted == 1 ? "" : "s");
  body += "<div class=\"actions\"><form method=\"post\" action=\"/pack\">" + CsrfField(f) +
          "<button id=\"confirm-pack\" type=\"submit\">Remove them for good</button></form>"
          "<a href=\"/?deleted=1\">Cancel</a></div>\n";
  return Layout(f, "Pack", body);
}

std::string ImportPage(const PageFrame& f, const std::string& message) {
  std::string body = "<h1>Import clients from a CSV file</h1>\n";
  if (!message.empty()) {
    // The import's lines (its bad rows, then its reason), one to a line.
    std::string lines;
    for (size_t at = 0; at <= message.size();) {
      size_t end = message.find('\n', at);
      if (end == std::string::npos) end = message.size();
      lines += (lines.empty() ? "" : "<br>") + E(message.substr(at, end - at));
      at = end + 1;
    }
    body += "<p class=\"banner\" id=\"refused\" role=\"alert\">Nothing was imported: <span id=\"import-error\">" +
            lines + "</span></p>\n";
  }
  body += "<p class=\"note\">A header row naming the columns key, name, place, country, date, time, "
          "zone, longitude, latitude, source, notes (in any order; place, country, source and notes "
          "may be left out), UTF-8, at most 4 MiB. Every row is checked first: one bad row, and "
          "nothing is imported.</p>\n"
          "<form method=\"post\" action=\"/import\" enctype=\"multipart/form-data\">" + CsrfField(f) +
          "<label for=\"csv\">CSV file</label> "
          "<input type=\"file\" id=\"csv\" name=\"csv\" accept=\".csv,text/csv\"" +
          std::string(message.empty() ? "" : " aria-describedby=\"import-error\"") + "> "
          "<button id=\"upload\" type=\"submit\">Import</button> <a href=\"/\">Cancel</a></form>\n";
  return Layout(f, "Import", body);
}

std::string MessagePage(const PageFrame& f, const std::string& title, const std::string& message) {
  return Layout(f, title, "<h1>" + E(title) + "</h1>\n<p id=\"message\">" + E(message) +
                              "</p>\n<p><a href=\"/\">Back to the clients</a></p>\n");
}

}  // namespace host::web
