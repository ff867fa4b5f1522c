// SPDX-License-Identifier: MIT
// The Swiss Ephemeris source; see swiss_sky.h.
#include "engine/sky/swiss_sky.h"
#include "engine/model/day_numbers.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/modules/module_loader.h"
#include "engine/sky/swiss_module.h"
#include "engine/text/errors.h"

namespace host {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Loaded {
  const SwissFunctions* f = nullptr;
  SwissSpan span;
};

// "1950-03-21" (astronomical year numbers; the Julian calendar before 1582-10-15).
std::string DateText(double jd) {
  double hours = 0;
  int16_t day = 0, month = 0, year = 0;
  from_julian(jd - kDayNumberEpoch, &hours, &day, &month, &year);
  return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

const Loaded& Module() {
  static const Loaded loaded = [] {
    Loaded l;
    auto entry = reinterpret_cast<SwissModuleEntry>(
        ModuleEntry(kSwissModuleFile, kSwissModuleSymbol, "Swiss Ephemeris"));
    l.f = entry();
    const std::string folder = SwissDataFolder();
    char error[512] = {0};
    if (!l.f->open(folder.c_str(), &l.span.first, &l.span.last, error, sizeof error))
      throw MachineError(fmt::format("the Swiss Ephemeris files cannot be used: {}", error));
    l.span.text = DateText(l.span.first) + " to " + DateText(l.span.last);
    return l;
  }();
  return loaded;
}

const SwissFunctions& F() { return *Module().f; }

void SetMode(const SkyChoice& c) {
  if (!c.sidereal) return;
  F().set_sidereal(SwissSiderealMode(c.ayanamsa), c.ayanamsa.epoch, c.ayanamsa.degrees);
}

int32_t SwissBody(const SkyChoice& c, int body) {
  if (body == 11) return c.mean_node ? kSweMeanNode : kSweTrueNode;
  return body - 1;  // Sun 0, Moon 1, Mercury 2 .. Pluto 9, as the record's 1 .. 10
}

void Position(double jd, int32_t body, int32_t flags, double out[6]) {
  char error[512] = {0};
  if (!F().position(jd, body, flags, out, error, sizeof error))
    throw MachineError(fmt::format("Swiss Ephemeris gives no position of body {} at JD {:.5f}: {}",
                                   body, jd, error));
}

double Circle(double deg) {
  double v = std::fmod(deg, 360.0);
  if (v < 0) v += 360.0;
  return v >= 360.0 ? 0.0 : v;
}

}  // namespace

std::string SwissDataFolder() {
  const char* env = std::getenv("ORBEXA_SWISS_EPHE");
  return env && *env ? env : "/usr/share/libswe/ephe";
}

const SwissSpan& SwissFilesSpan() { return Module().span; }

void CheckSwissSpan(const std::string& what, double jd) {
  const SwissSpan& s = SwissFilesSpan();
  if (jd >= s.first && jd < s.last) return;
  throw InputError(fmt::format("{}: {} is outside the span of the Swiss Ephemeris files ({})",
                               what, DateText(jd), s.text));
}

void SwissChart(RADIX* r, const SkyChoice& c, signed char house_code, bool bodies,
                bool* fell_back) {
  const double jd = r->jd + kDayNumberEpoch;
  CheckSwissSpan("the chart's instant", jd);
  SetMode(c);
  const int32_t flags = kSweFlagSpeed | (c.sidereal ? kSweFlagSidereal : 0);
  double x[6];
  if (bodies) {
    for (int body = 1; body <= 11; ++body) {
      Position(jd, SwissBody(c, body), flags, x);
      r->lon[body] = Circle(x[0]);
      r->lat[body] = x[1];
      r->speed[body] = x[3];
      r->retro[body] = x[3] < 0 ? 1 : 0;
    }
    const double node = r->lon[11], node_speed = r->speed[11];
    r->lon[15] = Circle(node + 180.0);
    r->lat[15] = 0;
    r->speed[15] = node_speed;
    r->retro[15] = node_speed < 0 ? 1 : 0;
    // Heliocentric, tropical: index 1 the Earth, 2 .. 9 Mercury .. Pluto.
    for (int k = 1; k <= 9; ++k) {
      Position(jd, k == 1 ? kSweEarth : k, kSweFlagSpeed | kSweFlagHeliocentric, x);
      r->hlon[k] = Circle(x[0]);
      r->hlat[k] = x[1];
      r->hspeed[k] = x[3];
    }
  }
  r->obliq = F().true_obliquity(jd) * kDegree;
  const double lon_east = -r->geolon;
  r->ramc = Circle(F().sidereal_time(jd) * 15.0 + lon_east) * kDegree;
  static constexpr char kLetter[] = {'X', 'R', 'O', 'E', 'M', 'K', 'T', 'C', 'P'};
  const char letter = house_code >= 0 && house_code <= 8 ? kLetter[house_code] : 'P';
  double cusps[13] = {0}, ascmc[10] = {0};
  const double lat = r->geolat / kDegree;
  *fell_back = !F().houses(jd, lat, lon_east, letter, c.sidereal ? 1 : 0, cusps, ascmc);
  for (int k = 1; k <= 12; ++k) r->cusp[k] = Circle(cusps[k]);
  r->cusp[13] = r->cusp[1];
  r->asc = Circle(ascmc[0]);
  r->mc = Circle(ascmc[1]);
  if (letter == 'R' || letter == 'C' || letter == 'T') {
    // Beyond the polar circles libswe gives these systems the lower meridian as midheaven;
    // the record's midheaven is the upper one, as the theory's.
    double meridian[13] = {0}, upper[10] = {0};
    F().houses(jd, lat, lon_east, 'X', c.sidereal ? 1 : 0, meridian, upper);
    r->mc = Circle(upper[1]);
  }
  r->vertex = Circle(ascmc[3]);
  r->eastpoint = Circle(ascmc[4]);
  r->lon[13] = r->asc;
  r->lon[14] = r->mc;
  r->sid_offset = c.sidereal ? -F().ayanamsa(jd, 1) : 0.0;
}

double SwissLongitude(const SkyChoice& c, int body, double jd, double* speed) {
  CheckSwissSpan("the instant", jd);
  SetMode(c);
  double x[6];
  Position(jd, SwissBody(c, body), kSweFlagSpeed | (c.sidereal ? kSweFlagSidereal : 0), x);
  if (speed) *speed = x[3];
  return Circle(x[0]);
}

void SwissPointPosition(const SkyChoice& c, int swe_body, double jd, const char* name,
                        double* lon, double* lat, double* speed) {
  SetMode(c);
  double x[6];
  char error[512] = {0};
  if (!F().position(jd, swe_body, kSweFlagSpeed | (c.sidereal ? kSweFlagSidereal : 0), x, error,
                    sizeof error))
    throw InputError(fmt::format("{}: Swiss Ephemeris has no position on {} ({})", name,
                                 DateText(jd), error));
  *lon = Circle(x[0]);
  *lat = x[1];
  *speed = x[3];
}

void SwissStarPosition(const SkyChoice& c, const char* designation, double jd, const char* name,
                       double* lon, double* lat) {
  SetMode(c);
  double x[6];
  char error[512] = {0};
  if (!F().star(designation, jd, c.sidereal ? 1 : 0, x, error, sizeof error))
    throw MachineError(fmt::format("the star file of Swiss Ephemeris ({}/sefstars.txt) gives no "
                                   "place of {}: {}",
                                   SwissDataFolder(), name, error));
  *lon = Circle(x[0]);
  *lat = x[1];
}

double SwissAyanamsa(const SkyChoice& c, double jd, bool true_value) {
  SkyChoice sidereal = c;
  sidereal.sidereal = true;
  SetMode(sidereal);
  return F().ayanamsa(jd, true_value ? 1 : 0);
}

double SwissCrossing(const SkyChoice& c, bool moon, double target, double jd) {
  CheckSwissSpan("the search's start", jd);
  SetMode(c);
  char error[512] = {0};
  const double found = F().crossing(moon ? 1 : 0, target, jd, c.sidereal ? 1 : 0, error, sizeof error);
  if (!(found >= jd))
    throw MachineError(fmt::format("the {} return search found no crossing: {}",
                                   moon ? "lunar" : "solar", error));
  return found;
}

}  // namespace host
