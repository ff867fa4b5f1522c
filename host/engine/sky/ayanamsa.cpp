// SPDX-License-Identifier: MIT
// The ayanamsas; see ayanamsa.h.
#include "engine/sky/ayanamsa.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct Named {
  const char* key;
  const char* title;
  AyanamsaKind kind;
  int swiss_mode;
  double at_j2000;  // mean value at JD 2451545.0 (UT), degrees, as Swiss Ephemeris gives it
};

constexpr Named kNamed[] = {
    {"fagan-bradley", "Fagan-Bradley", AyanamsaKind::kFaganBradley, 0, 24.740299994435},
    {"lahiri", "Lahiri", AyanamsaKind::kLahiri, 1, 23.857092353709},
    {"raman", "Raman", AyanamsaKind::kRaman, 3, 22.410791040327},
    {"krishnamurti", "Krishnamurti", AyanamsaKind::kKrishnamurti, 5, 23.760240040326},
    {"yukteshwar", "Yukteshwar", AyanamsaKind::kYukteshwar, 7, 22.478803027808},
    {"true-chitra", "True Chitra", AyanamsaKind::kTrueChitra, 27, 23.840018014924},
    {"galactic-center", "Galactic Center", AyanamsaKind::kGalacticCenter, 17, 26.846047762725},
};
constexpr int kSwissUserMode = 255;
constexpr double kJ2000 = 2451545.0;

const Named* Find(AyanamsaKind k) {
  for (const Named& n : kNamed)
    if (n.kind == k) return &n;
  return nullptr;
}

// The IAU 2006 general precession in longitude from J2000, degrees (Capitaine et al. 2003,
// the polynomial Swiss Ephemeris moves its ayanamsas by).
double GeneralPrecession(double jd) {
  const double t = (jd - kJ2000) / 36525.0;
  return t * (5028.796195 + t * (1.1054348 + t * (0.00007964 + t * (-0.000023857)))) / 3600.0;
}

// The mean part of the library's own Fagan-Bradley offset, degrees, t in Julian centuries
// from 1900.0 (the library's formula without its two nutation terms; the library does not
// export it, and the shift to another ayanamsa must take exactly this part away).
double LibraryMeanFaganBradley(double jd) {
  const double t = (jd - 2415020.0) / 36525.0;
  return (84038.27 + (1.11 * t + 5025.64) * t) / 3600.0;
}

bool ReadNumber(const std::string& text, double lo, double hi, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

Ayanamsa ParseAyanamsa(const std::string& field, const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNamed)
    if (lower == n.key) return Ayanamsa{n.kind, 0, 0};
  if (lower.rfind("user:", 0) == 0) {
    const std::string rest = lower.substr(5);
    const size_t at = rest.find('@');
    Ayanamsa a{AyanamsaKind::kUser, 0, 0};
    if (at != std::string::npos && ReadNumber(rest.substr(0, at), -180, 180, &a.degrees) &&
        ReadNumber(rest.substr(at + 1), 0, 5e6, &a.epoch))
      return a;
    throw InputError(fmt::format(
        "{}: '{}' is not a user ayanamsa (user:DEG@JD: DEG degrees from -180 to 180 at the "
        "Julian day JD, 0 to 5000000, e.g. user:23.85@2451545)",
        field, Escaped(text)));
  }
  throw InputError(fmt::format("{}: '{}' is not an ayanamsa (one of {})", field, Escaped(text),
                               AyanamsaNames()));
}

std::string AyanamsaKey(const Ayanamsa& a) {
  if (a.kind == AyanamsaKind::kUser) return fmt::format("user:{:.6f}@{:.6f}", a.degrees, a.epoch);
  return Find(a.kind)->key;
}

std::string AyanamsaTitle(const Ayanamsa& a) {
  if (a.kind == AyanamsaKind::kUser)
    return fmt::format("user-defined, {:.4f} degrees at JD {:.1f}", a.degrees, a.epoch);
  return Find(a.kind)->title;
}

std::string AyanamsaNames() {
  std::string s;
  for (const Named& n : kNamed) s += std::string(n.key) + ", ";
  return s + "user:DEG@JD";
}

int SwissSiderealMode(const Ayanamsa& a) {
  return a.kind == AyanamsaKind::kUser ? kSwissUserMode : Find(a.kind)->swiss_mode;
}

bool TheoryHasAyanamsa(const Ayanamsa& a) {
  return a.kind != AyanamsaKind::kTrueChitra && a.kind != AyanamsaKind::kGalacticCenter;
}

double MeanAyanamsa(const Ayanamsa& a, double jd) {
  if (a.kind == AyanamsaKind::kUser) return a.degrees + GeneralPrecession(jd) - GeneralPrecession(a.epoch);
  return Find(a.kind)->at_j2000 + GeneralPrecession(jd);
}

double TheoryAyanamsaShift(const Ayanamsa& a, double jd) {
  if (a.kind == AyanamsaKind::kFaganBradley) return 0.0;
  return LibraryMeanFaganBradley(jd) - MeanAyanamsa(a, jd);
}

}  // namespace host
