// SPDX-License-Identifier: MIT
// Midpoints, profections and lots as text and JSON; see technique_reports.h.
#include "engine/reports/technique_reports.h"

#include <fmt/format.h>

#include "engine/chart/bodies.h"
#include "engine/chart/chart_view.h"
#include "engine/chart/zodiac.h"
#include "engine/reports/json_report.h"

namespace host {
namespace {

nlohmann::json Position(double lon) {
  ZodiacPosition z = ToZodiac(lon);
  return {{"longitude", lon}, {"sign", SignName(z.sign)}, {"degree", z.degree}, {"minute", z.minute}};
}

// Degrees and minutes on a dial: "16°40'" (truncated, as the zodiac's places are).
std::string DialText(double d) {
  const long m = static_cast<long>(d * 60);
  return fmt::format("{:2d}\u00B0{:02d}'", m / 60, m % 60);
}

nlohmann::json StepJson(const ProfectionStep& s, const RADIX& natal) {
  const double ruler_lon = natal.lon[s.ruler];
  return {{"sign", SignName(s.sign)},
          {"house", s.house},
          {"ruler", BodyKey(s.ruler)},
          {"ruler_natal", {{"position", Position(ruler_lon)}, {"house", HouseOf(natal, ruler_lon)}}},
          {"from", ShowDate(s.from)}};
}

std::string StepText(const char* what, const ProfectionStep& s, const RADIX& natal) {
  const double ruler_lon = natal.lon[s.ruler];
  return fmt::format("{:<9}{:<12}house {:2d}  ruler {:<8} (natal {} in house {}), from {}\n", what,
                     SignName(s.sign), s.house, BodyName(s.ruler), ShowZodiac(ruler_lon),
                     HouseOf(natal, ruler_lon), ShowDate(s.from));
}

}  // namespace

std::string MidpointName(const Midpoint& m) { return fmt::format("{}/{}", BodyName(m.a), BodyName(m.b)); }

std::string MidpointsText(const MidpointList& list, double orb) {
  std::string s = "Midpoints on the 360\u00B0 dial           On the 90\u00B0 dial\n";
  for (size_t i = 0; i < list.by_longitude.size(); ++i) {
    const Midpoint& a = list.by_longitude[i];
    const Midpoint& b = list.by_dial90[i];
    s += fmt::format("{:<22}{}     {:<22}{}\n", MidpointName(a), ShowZodiac(a.lon), MidpointName(b),
                     DialText(OnDial(b.lon, 90)));
  }
  s += fmt::format("\nOn the 45\u00B0 dial, within {} of a midpoint\n", ShowSignedDm(orb).substr(1));
  if (list.contacts.empty()) s += "(none)\n";
  for (const MidpointContact& c : list.contacts)
    s += fmt::format("{:<22}= {:<10} {:>3}\u00B0  orb {}\n", MidpointName(Midpoint{c.a, c.b, 0}),
                     BodyName(c.point), c.angle, ShowSignedDm(c.orb));
  return s;
}

nlohmann::json MidpointsJson(const MidpointList& list, double orb, const Person& person,
                             const Chart& natal) {
  nlohmann::json factors = nlohmann::json::array(), by360 = nlohmann::json::array(),
                 by90 = nlohmann::json::array(), contacts = nlohmann::json::array();
  for (int f : list.factors) factors.push_back(BodyKey(f));
  for (const Midpoint& m : list.by_longitude) {
    nlohmann::json j = Position(m.lon);
    j["a"] = BodyKey(m.a);
    j["b"] = BodyKey(m.b);
    j["dial_90"] = OnDial(m.lon, 90);
    j["dial_45"] = OnDial(m.lon, 45);
    by360.push_back(j);
  }
  for (const Midpoint& m : list.by_dial90)
    by90.push_back({{"a", BodyKey(m.a)}, {"b", BodyKey(m.b)}, {"dial_90", OnDial(m.lon, 90)}});
  for (const MidpointContact& c : list.contacts)
    contacts.push_back({{"point", BodyKey(c.point)}, {"a", BodyKey(c.a)}, {"b", BodyKey(c.b)},
                        {"angle", c.angle}, {"orb", c.orb}});
  return {{"kind", "midpoints"}, {"person", PersonJson(person)}, {"settings", ChartSettingsJson(natal)},
          {"warnings", natal.warnings}, {"orb", orb}, {"factors", factors},
          {"midpoints", by360}, {"dial_90", by90}, {"contacts", contacts}};
}

std::vector<std::string> ProfectionsHeading(const Profection& p, const RADIX& natal,
                                            const CivilDate& date) {
  const double asc = natal.asc;  // the record is packed: a copy
  return {fmt::format("Profections on {}: age {} years and {} months", ShowDate(date), p.age, p.month),
          fmt::format("Natal ascendant {} (traditional rulers, whole signs from the ascendant's)",
                      ShowZodiac(asc))};
}

std::string ProfectionsText(const Profection& p, const RADIX& natal, const CivilDate& date) {
  std::string s;
  for (const std::string& line : ProfectionsHeading(p, natal, date)) s += line + "\n";
  s += "\n";
  s += StepText("Annual", p.annual, natal);
  s += StepText("Monthly", p.monthly, natal);
  return s;
}

nlohmann::json ProfectionsJson(const Profection& p, const Chart& chart, const CivilDate& date,
                               const Person& person) {
  const RADIX& natal = chart.radix;
  const double asc = natal.asc;
  return {{"kind", "profections"},
          {"person", PersonJson(person)},
          {"settings", ChartSettingsJson(chart)},
          {"warnings", chart.warnings},
          {"date", ShowDate(date)},
          {"age", p.age},
          {"month", p.month},
          {"natal_ascendant", Position(asc)},
          {"annual", StepJson(p.annual, natal)},
          {"monthly", StepJson(p.monthly, natal)}};
}

std::string LotsText(const std::vector<Lot>& lots, const RADIX& r) {
  std::string s = fmt::format("\nLots ({} chart)\n", IsDayChart(r) ? "day" : "night");
  for (const Lot& l : lots)
    s += fmt::format("{:<12}{}  house {:2d}  {}\n", l.name, ShowZodiac(l.lon), HouseOf(r, l.lon), l.formula);
  return s;
}

nlohmann::json LotsJson(const std::vector<Lot>& lots, const RADIX& r) {
  nlohmann::json list = nlohmann::json::array();
  for (const Lot& l : lots) {
    nlohmann::json j = Position(l.lon);
    j["lot"] = l.key;
    j["name"] = l.name;
    j["formula"] = l.formula;
    j["house"] = HouseOf(r, l.lon);
    list.push_back(j);
  }
  return {{"sect", IsDayChart(r) ? "day" : "night"}, {"list", list}};
}

}  // namespace host
