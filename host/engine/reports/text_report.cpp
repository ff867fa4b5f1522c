// The chart as text; see text_report.h.
#include "engine/reports/text_report.h"
#include "engine/chart/bodies.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/chart/declinations.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

// fmt pads by code points only for ASCII; the degree sign is two bytes in UTF-8.
std::string Pad(const std::string& s, size_t width, bool right = false) {
  size_t chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  std::string pad(chars < width ? width - chars : 0, ' ');
  return right ? pad + s : s + pad;
}

std::string SettingsLine(const Chart& c) {
  std::string s = c.defaults.sidereal ? "Sidereal zodiac" : "Tropical zodiac";
  std::string hs = HouseSystemName(c.defaults.house_system);
  hs[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hs[0])));
  s += fmt::format(", {} houses, {} node", hs, c.defaults.mean_node ? "mean" : "true");
  return s;
}

}  // namespace

std::string TextReport(const ChartView& v) {
  const Chart& c = *v.chart;
  const RADIX& r = c.radix;
  std::string out = v.title + "\n";
  for (const std::string& line : v.lines) out += line + "\n";
  out += SettingsLine(c) + "\n";
  if (c.defaults.sidereal) {
    double off = r.sid_offset;
    out += fmt::format("Sidereal offset {} (ayanamsa {:.4f}\u00B0)\n", ShowSignedDm(off), -off);
  }
  out += "\n";

  // The declination's column ends in "OOB" for a body out of bounds.
  std::string head = Pad("Body", 14) + Pad("Position", 12) + Pad("Latitude", 10, true) +
                     Pad("Declination", 16, true) + Pad("Motion/day", 12, true) + "  House";
  if (v.local_space) head += Pad("Azimuth", 10, true) + Pad("Altitude", 10, true);
  if (v.prime_vertical) head += Pad("PV long", 10, true) + Pad("PV lat", 10, true);
  out += head + "\n";
  for (const BodyView& b : v.bodies) {
    std::string line = Pad(std::string(BodyName(b.index)) + (b.retro ? " R" : ""), 14) +
                       Pad(ShowZodiac(b.lon), 12) + Pad(ShowSignedDm(b.lat), 10, true) +
                       Pad(ShowSignedDm(b.decl) + (b.out_of_bounds ? " OOB" : "    "), 16, true) +
                       Pad(ShowSignedDm(b.speed), 12, true) + fmt::format("  {:5d}", b.house);
    if (v.local_space)
      line += fmt::format("{:>10.2f}{:>10.2f}", b.azimuth, b.altitude);
    if (v.prime_vertical)
      line += fmt::format("{:>10.2f}{:>10.2f}", b.pv_lon, b.pv_lat);
    out += line + "\n";
  }

  out += "\nAngles      Position     Declination\n";
  // The record is packed: copy its doubles before anything binds a reference to them.
  const double asc = r.asc, mc = r.mc, vertex = r.vertex, eastpoint = r.eastpoint;
  const std::pair<const char*, double> angles[] = {
      {"Ascendant", asc}, {"Midheaven", mc}, {"Vertex", vertex}, {"East point", eastpoint}};
  for (const auto& [name, value] : angles)
    out += Pad(name, 12) + Pad(ShowZodiac(value), 12) +
           Pad(ShowSignedDm(EquatorialOf(r, value, 0).decl), 12, true) + "\n";

  out += "\nHouse cusps\n";
  for (int k = 1; k <= 6; ++k) {
    out += fmt::format("{:2d}  ", k) + Pad(ShowZodiac(r.cusp[k]), 14) +
           fmt::format("{:2d}  ", k + 6) + ShowZodiac(r.cusp[k + 6]) + "\n";
  }
  std::string note = HouseNote(c);
  if (!note.empty()) out += note + "\n";

  out += "\nAspects\n";
  if (v.aspects.empty()) out += "(none within orb)\n";
  for (const AspectView& a : v.aspects) {
    out += Pad(BodyName(a.a), 10) + Pad(a.name, 15) + Pad(BodyName(a.b), 10) + "orb " +
           ShowSignedDm(a.orb) + (a.applying ? " applying" : " separating") + "\n";
  }
  return out;
}

}  // namespace host
