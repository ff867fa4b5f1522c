// The aspects of the forecasting commands; see aspect_bridge.h.
#include "aspect_bridge.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace host::bridge {
namespace {

struct KindRow {
  Kind kind;
  double orb;  // degrees, before the factor of the luminaries
};
constexpr KindRow kKinds[] = {
    {{"conjunction", "Conjunction", 0, true}, 8},
    {{"opposition", "Opposition", 180, true}, 8},
    {{"trine", "Trine", 120, true}, 7},
    {{"square", "Square", 90, true}, 7},
    {{"sextile", "Sextile", 60, true}, 5},
    {{"quincunx", "Quincunx", 150, false}, 3},
    {{"semi-sextile", "Semi-sextile", 30, false}, 2},
    {{"semi-square", "Semi-square", 45, false}, 2},
    {{"sesquiquadrate", "Sesquiquadrate", 135, false}, 2},
    {{"quintile", "Quintile", 72, false}, 1.5},
    {{"biquintile", "Biquintile", 144, false}, 1.5},
};
constexpr int kCount = sizeof kKinds / sizeof kKinds[0];
// The Sun and the Moon hold an aspect a quarter further.
constexpr double kLuminaryFactor = 1.25;

double Mod360(double x) {
  double r = std::fmod(x, 360.0);
  return r < 0 ? r + 360.0 : r;
}

double Separation(double a, double b) {
  double d = Mod360(b - a);
  return d > 180.0 ? 360.0 - d : d;
}

std::optional<Hit> Between(const Point& a, const Point& b) {
  double sep = Separation(a.lon, b.lon);
  bool luminary = a.body <= 2 || b.body <= 2;
  std::optional<Hit> best;
  for (int k = 0; k < kCount; ++k) {
    double allowed = kKinds[k].orb * (luminary ? kLuminaryFactor : 1.0);
    double orb = sep - kKinds[k].kind.angle;
    if (std::fabs(orb) > allowed) continue;
    if (best && std::fabs(best->orb) <= std::fabs(orb)) continue;
    constexpr double kHour = 1.0 / 24.0;
    double later = Separation(a.lon + a.speed * kHour, b.lon + b.speed * kHour) - kKinds[k].kind.angle;
    best = Hit{a.body, b.body, k, kKinds[k].kind.angle, orb, allowed,
               std::fabs(later) < std::fabs(orb)};
  }
  return best;
}

}  // namespace

int KindCount() { return kCount; }
const Kind& KindOf(int kind) { return kKinds[kind].kind; }

std::vector<Hit> CrossAspects(const std::vector<Point>& outer, const std::vector<Point>& inner) {
  std::vector<Hit> out;
  for (const Point& a : outer)
    for (const Point& b : inner)
      if (auto h = Between(a, b)) out.push_back(*h);
  return out;
}

std::string OrbsHelp() {
  std::string s = "Orbs in degrees:";
  for (int k = 0; k < kCount; ++k)
    s += fmt::format("{} {} {:g}", k ? "," : "", kKinds[k].kind.key, kKinds[k].orb);
  return s + fmt::format("; {:g} times these when the Sun or the Moon takes part.", kLuminaryFactor);
}

}  // namespace host::bridge
