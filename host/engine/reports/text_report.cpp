// SPDX-License-Identifier: MIT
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

// The heading of the stars' parallels: the orbs of the aspects in declination looked for.
std::string StarParallelHeading(const AspectSettings& s) {
  const std::string parallel = ShowSignedDm(s.orb[kParallel]).substr(1);
  const std::string contra = ShowSignedDm(s.orb[kContraparallel]).substr(1);
  if (!s.enabled[kContraparallel]) return "Fixed stars parallel to the chart's points (orb " + parallel + ")";
  if (!s.enabled[kParallel])
    return "Fixed stars contraparallel to the chart's points (orb " + contra + ")";
  return "Fixed stars parallel or contraparallel to the chart's points (orb " +
         (parallel == contra ? parallel : parallel + " and " + contra) + ")";
}

}  // namespace

std::string SettingsLines(const Chart& c) {
  std::string out = SettingsTitle(c.settings) + "\n";
  for (const std::string& w : c.warnings) out += w + "\n";
  return out;
}

std::string TextReport(const ChartView& v) {
  const Chart& c = *v.chart;
  const RADIX& r = c.radix;
  std::string out = v.title + "\n";
  for (const std::string& line : v.lines) out += line + "\n";
  out += SettingsLines(c);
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
  if (c.settings.stars) {
    out += fmt::format("\nFixed stars conjunct the chart's points (orb {})\n",
                       ShowSignedDm(c.settings.star_orb).substr(1));
    const std::vector<StarHit> hits = StarConjunctions(v);
    if (hits.empty()) out += "(none within orb)\n";
    for (const StarHit& h : hits)
      out += Pad(h.star, 14) + Pad(ShowZodiac(h.star_lon), 12) + Pad(BodyName(h.body), 12) +
             "orb " + ShowSignedDm(h.orb) + "\n";
    const AspectSettings& aspects = v.aspect_settings;
    if (v.harmonic == 1 && (aspects.enabled[kParallel] || aspects.enabled[kContraparallel])) {
      out += "\n" + StarParallelHeading(aspects) + "\n";
      const std::vector<StarHit> parallels = StarParallels(v);
      if (parallels.empty()) out += "(none within orb)\n";
      for (const StarHit& h : parallels)
        out += Pad(h.star, 14) + Pad(ShowSignedDm(h.star_decl), 12) + Pad(BodyName(h.body), 12) +
               Pad(Aspect(h.kind).key, 16) + "orb " + ShowSignedDm(h.orb) + "\n";
    }
  }
  return out;
}

}  // namespace host
