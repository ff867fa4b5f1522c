// SPDX-License-Identifier: MIT
// The forecasting pages; see forecast_pages.h.
#include <algorithm>
#include "web/forecast_pages.h"
#include "engine/chart/bodies.h"

#include <fmt/format.h>

#include "engine/model/birth_data.h"
#include "engine/reports/chart_lines.h"
#include "engine/reports/technique_reports.h"
#include "engine/chart/zodiac.h"
#include "web/form.h"
#include "engine/text/markup_escape.h"

namespace host::web {
namespace {

// Keys, titles, field values and messages pass through here before being joined into markup, both
// as element text and inside quoted attributes. Literals fixed in this code, such as paths and
// field names, are joined as they stand.
std::string E(const std::string& s) { return MarkupEscaped(s); }

// Chooses the control FieldInput writes. The two partner kinds also make FieldsForm add the list
// of offered keys; they differ from each other just in the data-keys attribute.
enum class Input { kText, kCheckbox, kKind, kPartner, kPartners };

// One row of a page's form. The name does several jobs: it is the query parameter, the key into
// the fields and errors of a Forecast, and the tail of the element ids f-, hint- and error-, so it
// must match the name the desk reads.
struct PageField {
  const char* name;
  const char* label;
  const char* hint;
  // Rows of the table below that give three values get a plain text box.
  Input input = Input::kText;
};

// Everything that differs between the pages before a chart is made. The form, the links, the
// downloads and the query are all built from this record, so a new page needs a row here as well
// as a case in each switch over ForecastKind.
struct PageInfo {
  ForecastKind kind;
  const char* path;
  const char* link;       // in the link block of the chart page
  const char* heading;    // "Solar and lunar returns of"
  // Tells what the kind of page can draw, not what one request produced: returns say true, yet a
  // list of lunar returns has no wheel. Downloads therefore asks the Forecast too.
  bool wheel;             // a wheel to download besides the JSON
  // The order here is the order of the inputs in the form and of the parameters in ForecastQuery.
  std::vector<PageField> fields;
};

// The table is built on the first call and kept for the life of the program, so references and
// pointers into it stay valid. The order of the rows is the order of the links ForecastLinks
// writes.
const std::vector<PageInfo>& Pages() {
  static const std::vector<PageInfo> kPages = {
      {ForecastKind::kReturn, "/client/return", "Returns", "Solar and lunar returns of", true,
       {{"kind", "Return", "", Input::kKind},
        {"year", "Year", "of a solar return"},
        {"after", "After", "YYYY-MM-DD, the day a lunar return is sought from"},
        {"count", "Count", "lunar returns in a row, 1 to 240"},
        {"precess", "Precessed", "move the natal place by the precession since birth", Input::kCheckbox},
        {"place", "Place", "a place of the atlas for a relocated return (its coordinates and zone); "
                           "empty: the birth place"}}},
      {ForecastKind::kTransits, "/client/transits", "Transits", "Transits for", true,
       {{"date", "Date", "YYYY-MM-DD"},
        {"time", "Local time", "HH:MM, on the clock of the birth place"}}},
      {ForecastKind::kPeriod, "/client/period", "Transits of a period", "Exact transits to the natal chart of",
       false,
       {{"from", "From", "YYYY-MM-DD, the first day"},
        {"to", "To", "YYYY-MM-DD, the last day; at most five years after the first"},
        {"no_moon", "Without the Moon", "leave out the transiting Moon", Input::kCheckbox}}},
      {ForecastKind::kProgress, "/client/progress", "Progressions", "Progressions of", true,
       {{"date", "Date", "YYYY-MM-DD, the day progressed to"},
        {"time", "Local time", "HH:MM, on the clock of the birth place"}}},
      {ForecastKind::kDirections, "/client/directions", "Directions", "Directions of", true,
       {{"date", "Date", "YYYY-MM-DD, the day directed to"},
        {"time", "Local time", "HH:MM, on the clock of the birth place"},
        {"method", "Method", "solar-arc, naibod or one-degree"}}},
      {ForecastKind::kProgressPeriod, "/client/progress-period", "Progressions of a period",
       "Exact progressed aspects to the natal chart of", false,
       {{"from", "From", "YYYY-MM-DD, the first day"},
        {"to", "To", "YYYY-MM-DD, the last day; at most a century after the first"}}},
      {ForecastKind::kDirectionPeriod, "/client/direction-period", "Directions of a period",
       "Exact directed aspects to the natal chart of", false,
       {{"from", "From", "YYYY-MM-DD, the first day"},
        {"to", "To", "YYYY-MM-DD, the last day; at most a century after the first"},
        {"method", "Method", "solar-arc, naibod or one-degree"}}},
      {ForecastKind::kProfections, "/client/profections", "Profections", "Profections of", false,
       {{"date", "Date", "YYYY-MM-DD, on or after the birth"}}},
      {ForecastKind::kHarmonic, "/client/harmonic", "Harmonic chart", "Harmonic chart of", true,
       {{"n", "Harmonic", "1 to 360: every longitude times this number"}}},
      {ForecastKind::kSynastry, "/client/synastry", "Synastry", "Synastry of", true,
       {{"with", "With", "the key of the second client", Input::kPartner}}},
      {ForecastKind::kRelationship, "/client/relationship", "Relationship chart", "Relationship chart of",
       true,
       {{"with", "With", "the keys of the other clients, 1 to 14, separated by blanks or commas", Input::kPartners}}},
      {ForecastKind::kMeld, "/client/meld", "Meld chart", "Meld chart of", true,
       {{"with", "With", "the keys of the other clients, 1 to 14, separated by blanks or commas", Input::kPartners},
        {"place", "Place", "the name of the place the angles and houses are for"},
        {"country", "Country", "two letters"},
        {"zone", "Zone", "hours from UTC, east positive: -3, +5:30, or 03w00"},
        {"lon", "Longitude", "degrees, east positive: -46.633, 46W38, or 046w38"},
        {"lat", "Latitude", "degrees, north positive: -23.55, or 23s33"}}},
  };
  return kPages;
}

// A linear search is enough for a dozen rows. Each enumerator of ForecastKind has its row in
// Pages.
const PageInfo& InfoOf(ForecastKind kind) {
  for (const PageInfo& p : Pages())
    if (p.kind == kind) return p;
  // Reached just for a value without a row; the caller then gets the first row, the returns,
  // rather than a dangling reference.
  return Pages().front();
}

// Submitting a GET form replaces the query of its action address with the form's own inputs, so
// the key and the chart choice must travel as hidden inputs or they would be lost at the first
// Show. Defaults are left out: a tropical Placidus chart with the true node, the "theory"
// ephemeris and no ayanamsa or bodies given sends the key alone.
std::string ChoiceFields(const std::string& key, const ChartChoice& c) {
  std::string s = "<input type=\"hidden\" name=\"key\" value=\"" + E(key) + "\">";
  if (c.houses != "placidus") s += "<input type=\"hidden\" name=\"houses\" value=\"" + E(c.houses) + "\">";
  if (c.sidereal) s += "<input type=\"hidden\" name=\"sidereal\" value=\"1\">";
  if (c.mean_node) s += "<input type=\"hidden\" name=\"mean_node\" value=\"1\">";
  if (c.ephemeris != "theory") s += "<input type=\"hidden\" name=\"ephemeris\" value=\"" + E(c.ephemeris) + "\">";
  if (!c.ayanamsa.empty()) s += "<input type=\"hidden\" name=\"ayanamsa\" value=\"" + E(c.ayanamsa) + "\">";
  if (!c.bodies.empty()) s += "<input type=\"hidden\" name=\"bodies\" value=\"" + E(c.bodies) + "\">";
  return s;
}

// Writes the control alone; the label, hint and message around it come from FieldsForm, which must
// use the same ids. A refused value is written back as typed, so it can be corrected in place.
std::string FieldInput(const PageField& pf, const std::string& value, bool bad) {
  const std::string name = pf.name, id = "f-" + name;
  // The hint, and the error when there is one, are what a screen reader says with the field.
  const std::string invalid = " aria-describedby=\"hint-" + name + (bad ? " error-" + name : "") + "\"" +
                              (bad ? " class=\"bad\" aria-invalid=\"true\"" : "");
  switch (pf.input) {
    // A browser sends nothing for an unticked box and the value 1 for a ticked one, so 1 is the
    // one value that ticks it again when the page is redrawn.
    case Input::kCheckbox:
      return "<input type=\"checkbox\" id=\"" + id + "\" name=\"" + name + "\" value=\"1\"" +
             (value == "1" ? " checked" : "") + invalid + ">";
    // When the value is neither word, no option is marked and the browser shows the first one,
    // solar.
    case Input::kKind: {
      std::string s = "<select id=\"" + id + "\" name=\"" + name + "\"" + invalid + ">";
      for (const char* k : {"solar", "lunar"})
        s += std::string("<option value=\"") + k + "\"" + (value == k ? " selected" : "") + ">" + k + "</option>";
      return s + "</select>";
    }
    // The list attribute names the datalist that FieldsForm writes after the fields; the browser's
    // own completion is turned off so that it does not compete with those keys.
    case Input::kPartner:
    case Input::kPartners:
      return "<input type=\"text\" id=\"" + id + "\" name=\"" + name + "\" list=\"partners\" value=\"" +
             E(value) + "\" autocomplete=\"off\"" + (pf.input == Input::kPartners ? " data-keys=\"many\"" : "") +
             invalid + ">";
    // Falls out to the plain text box below. With no default label, a compiler can warn when a new
    // kind of input has no case here.
    case Input::kText:
      break;
  }
  return "<input type=\"text\" id=\"" + id + "\" name=\"" + name + "\" value=\"" + E(value) + "\"" +
         invalid + ">";
}

// Needs f.client to be set, since its key goes into the hidden inputs. It works the same whether
// the request was made, refused or is a first visit: values and messages are looked up by name,
// and a missing one means an empty box or no message.
std::string FieldsForm(const Forecast& f, const PageInfo& info, const std::vector<std::string>& partner_keys) {
  std::string s = "<form class=\"client\" method=\"get\" action=\"" + std::string(info.path) + "\">" +
                  ChoiceFields(f.client->person.key, f.choice);
  bool partner = false;
  for (const PageField& pf : info.fields) {
    auto v = f.fields.find(pf.name);
    auto err = f.errors.find(pf.name);
    const std::string name = pf.name;
    // Remembers whether a field of this page takes client keys, so that the list of keys is
    // written once after the loop and left out of pages that have no use for it.
    partner = partner || pf.input == Input::kPartner || pf.input == Input::kPartners;
    s += "<label for=\"f-" + name + "\">" + E(pf.label) + "</label>" +
         FieldInput(pf, v == f.fields.end() ? "" : v->second, err != f.errors.end()) +
         " <span class=\"hint\" id=\"hint-" + name + "\">" + E(pf.hint) + "</span>";
    // The test here must agree with the flag given to FieldInput above, which points
    // aria-describedby at this element's id.
    if (err != f.errors.end()) s += "<div class=\"error\" id=\"error-" + name + "\">" + E(err->second) + "</div>";
    s += "\n";
  }
  // The options are written even when a value was refused, so another key can be picked at once.
  if (partner) {
    s += "<datalist id=\"partners\">";
    for (const std::string& k : partner_keys) s += "<option value=\"" + E(k) + "\">";
    s += "</datalist>";
  }
  return s + "<p><button id=\"run\" type=\"submit\">Show</button></p></form>\n";
}

// The links repeat the request in full through ForecastQuery, so a download is cast from the same
// fields and choice as the page it stands on.
std::string Downloads(const Forecast& f, const PageInfo& info) {
  // Escaped once for use inside href, which turns each & of the query into an entity; that is why
  // the parameter added by hand below is written as &amp;download=1.
  const std::string q = E(ForecastQuery(f));
  std::string s = "<div class=\"actions\"><span class=\"note\">Download</span>";
  // Both tests matter: the first rules out the kinds of page that have no wheel, the second a
  // request that gave a list, such as several lunar returns.
  if (info.wheel && f.Wheel())
    s += "<a id=\"svg\" href=\"" + std::string(info.path) + ".svg?" + q + "&amp;download=1\">SVG</a>";
  s += "<a id=\"json\" href=\"" + std::string(info.path) + ".json?" + q + "\">JSON</a>";
  return s + "</div>\n";
}

// Gives an empty string when there is no wheel, so callers can join the result without asking
// first. The image is fetched from the page's own path with .svg added, under the same query as
// the downloads.
std::string WheelImage(const Forecast& f, const PageInfo& info) {
  if (!f.Wheel()) return "";
  return "<div class=\"chart\"><div class=\"wheel\">" +
         WheelFigure(*f.Wheel(), std::string(info.path) + ".svg?" + ForecastQuery(f)) + "</div></div>\n";
}

// One paragraph for each entry; an empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "<p class=\"line\">" + E(l) + "</p>\n";
  return s;
}

// The aspects between two charts: from a body of `outer` (the ring) to one of `inner`.
std::string HitsTable(const std::vector<AspectHit>& hits, const std::string& outer, const std::string& inner) {
  std::string s = "<h2>" + E(outer) + " to " + E(inner) + "</h2>";
  // The heading stays above the note, so the reader still sees which two charts were compared.
  if (hits.empty()) return s + "<p class=\"note\">None within orb.</p>\n";
  s += "<table id=\"hits\">";
  for (const AspectHit& h : hits) {
    // The word for the inner chart is put before its body to tell two bodies of the same name
    // apart: with "natal" a row reads like Sun, aspect, natal Sun.
    s += "<tr><td>" + E(BodyName(h.a)) + "</td><td>" + E(Aspect(h.kind).key) + "</td><td>" +
         E(inner + " " + BodyName(h.b)) + "</td><td class=\"num\">orb " + E(ShowSignedDm(h.orb)) +
         "</td><td>" + (h.applying ? "applying" : "separating") + "</td></tr>";
  }
  return s + "</table>\n";
}

// The bodies of a ring with the house of the inner chart each stands in.
std::string RingTable(const std::vector<BodyView>& bodies, const std::string& what, const RADIX& inner) {
  std::string s = "<h2>" + E(what) + "</h2><table id=\"ring\"><tr><th>Body</th><th>Position</th>"
                  "<th class=\"num\">Motion/day</th><th class=\"num\">Natal house</th></tr>\n";
  for (const BodyView& b : bodies) {
    // Bodies with an index above 11 get no row in this table; index 11 itself still does.
    if (b.index > 11) continue;
    // The position, speed and R mark are the ring body's own, while the house is looked up among
    // the cusps of the inner chart. Passing the ring's own chart as inner would show quite
    // different houses.
    s += "<tr><td>" + E(std::string(BodyName(b.index)) + (b.retro ? " R" : "")) + "</td><td>" +
         E(ShowZodiac(b.lon)) + "</td><td class=\"num\">" + E(ShowSignedDm(b.speed)) +
         "</td><td class=\"num\">" + std::to_string(HouseOf(inner, b.lon)) + "</td></tr>\n";
  }
  return s + "</table>\n";
}

// Both arguments are finished markup and are not escaped again.
std::string Tables(const std::string& a, const std::string& b) {
  return "<div class=\"chart\"><div class=\"tables\"><div>" + a + "</div><div>" + b + "</div></div></div>\n";
}

// A return has two forms: without a return_chart it is a table of moments, otherwise the full
// chart of one moment with its wheel.
std::string ReturnBody(const Forecast& f, const PageInfo& info) {
  if (!f.return_chart) {
    // The downloads are placed above this table, since a list can run to 240 rows.
    std::string s = fmt::format("<h2>{} lunar returns</h2><table class=\"list\" id=\"returns\">"
                                "<tr><th>Date</th><th>Time</th><th>Zone</th></tr>\n",
                                f.returns.size());
    for (const ReturnMoment& m : f.returns)
      s += "<tr><td>" + E(ShowDate(m.date)) + "</td><td>" + E(ShowTime(m.time)) + "</td><td>" +
           E(ShowZone(m.zone)) + "</td></tr>\n";
    return Downloads(f, info) + s + "</table>\n";
  }
  const ChartView& v = f.return_chart->view;
  const RADIX& r = v.chart->radix;
  const double asc = r.asc, mc = r.mc;  // the record is packed: copies
  // The moment comes first, then the chart's own lines and its two angles. Angles, positions and
  // aspects all come from the same view.
  return "<p class=\"line\" id=\"moment\">" + E(f.moment) + "</p>\n" + Lines(v.lines) +
         "<p class=\"line\">Ascendant <span id=\"asc\">" + E(ShowZodiac(asc)) +
         "</span>, midheaven <span id=\"mc\">" + E(ShowZodiac(mc)) + "</span></p>\n" + Downloads(f, info) +
         WheelImage(f, info) + Tables(PositionsTable(v), AspectsTable(v));
}

// The line over a period's list: its days, its clock and how many exact aspects it holds.
std::string PeriodLine(const CivilDate& from, const CivilDate& to, const std::string& clock_name, size_t count) {
  // The plural follows the count: 1 gives "1 exact aspect", while 0 and 2 give "0 exact aspects"
  // and "2 exact aspects".
  return "<p class=\"line\" id=\"period\">" +
         E(fmt::format("{} to {}, on the clock of {}; {} exact aspect{}", ShowDate(from), ShowDate(to),
                       clock_name, count, count == 1 ? "" : "s")) +
         "</p>\n";
}

// A period's list: its head and one row of cells (escaped here) for each exact aspect.
std::string EventsTable(const std::vector<const char*>& head, const std::vector<std::vector<std::string>>& rows) {
  // No empty table is drawn. PeriodLine above has already given the days searched and the count of
  // 0.
  if (rows.empty()) return "<p class=\"note\">None in the period.</p>\n";
  std::string s = "<table class=\"list\" id=\"events\"><tr>";
  // The heads are literals from the callers and are written unescaped, unlike the cells; text from
  // a request must not be passed here.
  for (const char* h : head) s += std::string("<th>") + h + "</th>";
  s += "</tr>\n";
  // Nothing checks the width of a row against the head. The three callers each give five heads and
  // five cells, in the same order.
  for (const std::vector<std::string>& row : rows) {
    s += "<tr>";
    for (const std::string& cell : row) s += "<td>" + E(cell) + "</td>";
    s += "</tr>\n";
  }
  return s + "</table>\n";
}

// Needs both f.period and f.clock: events are found as instants, and EventClock turns each into
// the local date and time shown. R marks a body whose speed is negative at the exact aspect.
std::string PeriodBody(const Forecast& f, const PageInfo& info) {
  const TransitPeriod& p = *f.period;
  std::vector<std::vector<std::string>> rows;
  for (const TransitEvent& e : p.events)
    rows.push_back({ShowMinute(EventClock(e, *f.clock)), std::string(BodyName(e.body)) + (e.speed < 0 ? " R" : ""),
                    Aspect(e.kind).key, BodyName(e.point), ShowZodiac(e.body_lon)});
  return PeriodLine(p.from, p.to, p.clock_name, p.events.size()) + Downloads(f, info) +
         EventsTable({"When", "Transiting", "Aspect", "Natal", "At"}, rows);
}

// Unlike transits, an event is given by its day alone, without a time. The last cell is the arc of
// direction at which the aspect is exact, not a zodiac position, and there is no R mark.
std::string DirectionPeriodBody(const Forecast& f, const PageInfo& info) {
  const DirectionPeriod& p = *f.direction_period;
  std::vector<std::vector<std::string>> rows;
  for (const DirectionEvent& e : p.events)
    rows.push_back({ShowDate(PeriodDay(e.jd, *f.clock)), BodyName(e.directed), Aspect(e.kind).key,
                    BodyName(e.natal), ShowSignedDm(e.arc)});
  return Lines({std::string("Method: ") + DirectionMethodText(p.method)}) +
         PeriodLine(p.from, p.to, p.clock_name, p.events.size()) + Downloads(f, info) +
         EventsTable({"Day", "Directed", "Aspect", "Natal", "Arc"}, rows);
}

// Shares the event type of the transit list, so the R mark and the longitude are read in the same
// way, but the date is cut to the day as for directions.
std::string ProgressPeriodBody(const Forecast& f, const PageInfo& info) {
  const ProgressedPeriod& p = *f.progressed_period;
  std::vector<std::vector<std::string>> rows;
  for (const TransitEvent& e : p.events)
    rows.push_back({ShowDate(PeriodDay(e.jd, *f.clock)), std::string(BodyName(e.body)) + (e.speed < 0 ? " R" : ""),
                    Aspect(e.kind).key, BodyName(e.point), ShowZodiac(e.body_lon)});
  return Lines({std::string("Method: ") + kProgressionMethod}) +
         PeriodLine(p.from, p.to, p.clock_name, p.events.size()) + Downloads(f, info) +
         EventsTable({"Day", "Progressed", "Aspect", "Natal", "At"}, rows);
}

// The source of the positions and the warnings of the theory's eras for what was made.
std::string SkyNotes(const Forecast& f) {
  // Without the client's chart there are no settings to name a source from, so the whole block is
  // left out.
  if (!f.client || !f.client->chart) return "";
  const Settings& s = f.client->chart->settings;
  std::vector<std::string> warnings;
  // Keeps the order of first appearance and drops repeats. For two synastry charts warning A, B
  // and B, C the page shows A, B, C, not B twice.
  auto add = [&](const std::vector<std::string>& more) {
    for (const std::string& w : more)
      if (std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(w);
  };
  // Each case reads the member that its own kind fills, without testing it, so this may be called
  // just for a Forecast that was made.
  switch (f.kind) {
    case ForecastKind::kReturn:
      // A single return has a chart that carries its warnings. A list has moments but no charts,
      // so its warnings are worked out from those moments and the client's settings.
      if (f.return_chart) add(f.return_chart->view.chart->warnings);
      else add(ReturnWarnings(s, f.returns));
      break;
    case ForecastKind::kPeriod: add(f.period->warnings); break;
    case ForecastKind::kTransits: add(f.transits->transits.chart->warnings); break;
    case ForecastKind::kProgress: add(f.progression->progressed_view.chart->warnings); break;
    // Both clients' charts count, as their births may lie in different eras.
    case ForecastKind::kSynastry:
      for (const auto& c : f.synastry->charts) add(c->warnings);
      break;
    // Directions move the natal points by an arc of the natal chart's own sky.
    case ForecastKind::kDirections: add(f.client->chart->warnings); break;
    case ForecastKind::kDirectionPeriod: add(f.direction_period->warnings); break;
    case ForecastKind::kProgressPeriod: add(f.progressed_period->warnings); break;
    case ForecastKind::kProfections: add(f.client->chart->warnings); break;
    case ForecastKind::kRelationship:
    case ForecastKind::kMeld:
    case ForecastKind::kHarmonic: add(f.combined_view->chart->warnings); break;
  }
  // The source is read from the first client's settings, also when the page shows two or more
  // people.
  std::string out = "<p class=\"line\" id=\"sky-source\">" +
                    E(fmt::format("Ephemeris: {}", SkySourceTitle(s.ephemeris))) + "</p>\n";
  for (const std::string& w : warnings) out += "<p class=\"note era-warning\">" + E(w) + "</p>\n";
  return out;
}

// Calls for f.made: the cases dereference the optional members of their kind unchecked. Each puts
// its text lines first, then the downloads, then the wheel if it has one, then the tables; in a
// list of returns the downloads lead.
std::string MadeKindBody(const Forecast& f, const PageInfo& info) {
  switch (f.kind) {
    case ForecastKind::kReturn: return ReturnBody(f, info);
    case ForecastKind::kPeriod: return PeriodBody(f, info);
    case ForecastKind::kDirectionPeriod: return DirectionPeriodBody(f, info);
    case ForecastKind::kProgressPeriod: return ProgressPeriodBody(f, info);
    case ForecastKind::kProfections:
      // The command's own opening lines.
      return Lines(ProfectionsHeading(*f.profection, f.client->chart->radix, f.profection_date)) +
             Downloads(f, info) + ProfectionsTable(*f.profection, f.profection_date);
    // The ring holds the transiting bodies, so their houses are taken from the natal chart, and
    // each hit runs from a transiting body to a natal one.
    case ForecastKind::kTransits: {
      const TransitCharts& t = *f.transits;
      return Lines(t.transits.lines) + Downloads(f, info) + WheelImage(f, info) +
             Tables(RingTable(t.transits.bodies, "Transiting", t.natal.chart->radix),
                    HitsTable(t.hits, "Transits", "natal"));
    }
    // The tables show the progressed chart with its own angles and cusps; the natal chart enters
    // through the hits alone.
    case ForecastKind::kProgress: {
      const Progression& p = *f.progression;
      return Lines(p.progressed_view.lines) + Downloads(f, info) + WheelImage(f, info) +
             Tables(PositionsTable(p.progressed_view),
                    AnglesAndCusps(*p.progressed_view.chart) + HitsTable(p.hits, "Progressed", "natal"));
    }
    // Builds its own table in place of RingTable, because a directed point is shown beside its
    // natal position and has no motion or house here. It takes the same id, ring, which stays
    // unique since a page holds one of the two.
    case ForecastKind::kDirections: {
      const DirectionChart& d = *f.directions;
      std::string points = "<h2>Directed</h2><table id=\"ring\"><tr><th>Point</th><th>Natal</th>"
                           "<th>Directed</th></tr>\n";
      for (const DirectedPoint& p : d.points)
        points += "<tr><td>" + E(BodyName(p.body)) + "</td><td>" + E(ShowZodiac(p.natal)) + "</td><td>" +
                  E(ShowZodiac(p.lon)) + "</td></tr>\n";
      // The age is rounded to two decimals: 30.456 is shown as 30.46 years.
      return Lines({std::string("Method: ") + DirectionMethodText(d.method),
                    fmt::format("Arc {} at age {:.2f} years", ShowSignedDm(d.arc), d.age)}) +
             Downloads(f, info) + WheelImage(f, info) +
             Tables(points + "</table>\n", HitsTable(d.hits, "Directed", "natal"));
    }
    case ForecastKind::kSynastry: {
      const SynastryCharts& s = *f.synastry;
      return Lines({s.views[0].lines[0] + " (" + s.views[0].title + ")",
                    s.views[1].lines[0] + " (" + s.views[1].title + ")"}) +
             Downloads(f, info) + WheelImage(f, info) +
             Tables(RingTable(s.views[0].bodies, s.views[0].title, s.charts[1]->radix),
                    HitsTable(s.hits, s.views[0].title, "their"));
    }
    // All three give one finished chart in combined_view, so they share the layout of a plain
    // chart.
    case ForecastKind::kRelationship:
    case ForecastKind::kMeld:
    case ForecastKind::kHarmonic: {
      const ChartView& v = *f.combined_view;
      return Lines(v.lines) + Downloads(f, info) + WheelImage(f, info) +
             Tables(PositionsTable(v), AspectsTable(v));
    }
  }
  return "";
}

std::string MadeBody(const Forecast& f, const PageInfo& info) {
  return SkyNotes(f) + MadeKindBody(f, info);
}

// An empty result means that nothing was made and tells ForecastPage to use the page's general
// heading. The test on made comes first because the cases below read members that are unset until
// then.
std::string MadeTitle(const Forecast& f) {
  if (!f.made) return "";
  switch (f.kind) {
    case ForecastKind::kReturn:
      return f.return_chart ? f.return_chart->view.title : "Lunar returns of " + PersonTitle(f.client->person);
    case ForecastKind::kTransits: return f.transits->transits.title;
    case ForecastKind::kProfections:
      return fmt::format("Profections of {} on {}", PersonTitle(f.client->person), ShowDate(f.profection_date));
    case ForecastKind::kPeriod:
    case ForecastKind::kDirectionPeriod:
    // The inner parentheses are needed: heading is a char pointer, and adding the literal blank to
    // it directly would not compile.
    case ForecastKind::kProgressPeriod: return InfoOf(f.kind).heading + (" " + PersonTitle(f.client->person));
    case ForecastKind::kProgress: return f.progression->progressed_view.title;
    case ForecastKind::kDirections:
      return fmt::format("Directions of {} to {}", PersonTitle(f.client->person),
                         ShowMinute(f.directions->target_clock));
    case ForecastKind::kSynastry:
      return "Synastry of " + f.synastry->views[0].title + " and " + f.synastry->views[1].title;
    case ForecastKind::kRelationship:
    case ForecastKind::kMeld:
    case ForecastKind::kHarmonic: return f.combined_view->title;
  }
  return "";
}

}  // namespace

// The pointer leads to a literal in the static table, so callers may keep it.
const char* ForecastPath(ForecastKind kind) { return InfoOf(kind).path; }

// Answers for the kind of page, not for a request; a list of lunar returns still answers true, and
// Forecast::Wheel tells whether there is something to draw.
bool ForecastDrawsWheel(ForecastKind kind) { return InfoOf(kind).wheel; }

// Rebuilds the query of a request from the client, the choice and the page's own fields. Values
// are encoded for an address but the joining & is left plain, so a caller placing the result in
// markup must escape it. As fields also holds defaults, a link made today keeps today's date when
// it is opened later.
std::string ForecastQuery(const Forecast& f) {
  std::string s = ChartQuery(f.client->person.key, f.choice);
  for (const PageField& pf : InfoOf(f.kind).fields) {
    auto v = f.fields.find(pf.name);
    // Empty values are dropped, which also covers an unticked box: a return with year 2024 and no
    // place adds &year=2024 and nothing for the place.
    if (v != f.fields.end() && !v->second.empty()) s += "&" + std::string(pf.name) + "=" + UrlEncode(v->second);
  }
  return s;
}

// Needs f.client to be set; a key that is not in the table must be dealt with before this call.
// The form is drawn in each case, and the result follows it when there is one.
std::string ForecastPage(const PageFrame& frame, const Forecast& f,
                         const std::vector<std::string>& partner_keys) {
  const PageInfo& info = InfoOf(f.kind);
  const Person& p = f.client->person;
  std::string title = MadeTitle(f);
  // Covers a first visit without a result and a refused request, so the page still names its
  // subject and the client.
  if (title.empty()) title = std::string(info.heading) + " " + PersonTitle(p);
  // The way back carries the chart choice, so the chart page opens with the same houses, zodiac
  // and bodies.
  std::string body = "<h1 id=\"title\">" + E(title) + "</h1>\n<p><a id=\"back\" href=\"/client?" +
                     E(ChartQuery(p.key, f.choice)) + "\">Back to the chart of " + E(PersonTitle(p)) +
                     "</a></p>\n";
  if (!f.errors.empty())
    body += "<p class=\"banner\" id=\"refused\">Nothing was made: see the messages beside the fields.</p>\n";
  body += FieldsForm(f, info, partner_keys);
  // Tests made rather than the absence of errors, because MadeBody reads members that are filled
  // when the chart or list exists.
  if (f.made) body += MadeBody(f, info);
  return Layout(frame, title, body);
}

// The links carry the client and the chart choice but no field of the target page, so each one
// opens with that page's defaults.
std::string ForecastLinks(const std::string& key, const ChartChoice& choice) {
  const std::string q = E(ChartQuery(key, choice));
  std::string s = "<div class=\"actions\" id=\"forecasts\"><span class=\"note\">Forecasts</span>";
  for (const PageInfo& p : Pages()) {
    const std::string path = p.path;
    // The id is the part of the path after its last slash, so /client/progress-period gives
    // to-progress-period. It stays unique as long as no two paths end alike.
    s += "<a id=\"to-" + path.substr(path.rfind('/') + 1) + "\" href=\"" + path + "?" + q + "\">" + E(p.link) + "</a>";
  }
  return s + "</div>\n";
}

}  // namespace host::web
