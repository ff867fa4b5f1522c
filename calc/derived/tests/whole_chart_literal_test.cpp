// SPDX-License-Identifier: MIT
// calcmap against a literal evaluation of the whole chart on random birth texts: the texts read
// with their fixed patterns, the angles and cusps by the line-by-line house reference, the Sun
// and planets body by body with the library functions' sines, the Moon term by term at half a
// day after, half a day before and at the instant. Every computed field must agree within 1e-9
// degrees (radians and days correspondingly), and every other byte of the record must be the
// host's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ephemeris_internal.h"
#include "literal_reference.h"
#include "moon_literal.h"
#include "orbexa.h"
#include "planets_literal.h"

namespace {

constexpr double kDegrees = 1e-9;
constexpr double kRadians = kDegrees * 3.141592653589793 / 180;

// The lunar theory's fundamental arguments, written out as they are defined (reduction with
// floor, each polynomial as it stands).
orbexa::ephemeris::MoonArguments moon_arguments(double jd) {
  constexpr double kTwoPi = 6.283185307179586;
  const auto moc = [](double x) {
    const double q = x / kTwoPi;
    double f = (q - std::floor(q)) * kTwoPi;
    f = f + kTwoPi * ((f < -kTwoPi) + (f < 0) - (f >= kTwoPi));
    return f;
  };
  orbexa::ephemeris::MoonArguments a;
  const double T = (jd - 0.5) / 36525;
  a.T = T;
  a.L0 = moc(4.83495 + 8399.70914 * T - 0.00002 * T * T);
  a.N = moc(4.52314 - 33.75715 * T + 0.000036 * T * T);
  a.F = a.L0 - a.N;
  a.l = a.L0 - moc(5.8362 + 71.01804 * T + 0.00018 * T * T);
  a.lp = moc(6.266 + 628.302 * T);
  a.D = a.L0 - moc(4.8901 + 628.332 * T - 0.000042 * T * T);
  return a;
}

// The Moon, the node and the derived points at the record's jd.
void calc_moon(RADIX& r, const DEFAULTS& d) {
  using orbexa::ephemeris::kArcsecond;
  using orbexa::ephemeris::kMoonDegree;
  using orbexa::ephemeris::kMoonTwoPi;
  using orbexa::ephemeris::reduce;
  const orbexa::ephemeris::MoonArguments a = moon_arguments(r.jd);
  const orbexa::ephemeris::MoonSums s = moon_literal::series(a);
  r.lon[2] = todeg(reduce(a.L0 + s.s1 * kArcsecond, kMoonTwoPi));
  if (r.sid_offset != 0) r.lon[2] = modcircle(r.sid_offset + r.lon[2]);
  r.lat[2] = todeg(s.s3 * kArcsecond);
  double node = a.N;
  if (d.mean_node == 0) node = reduce(a.N + (s.s4 / 3600) * kMoonDegree, kMoonTwoPi);
  r.lon[11] = todeg(node);
  if (r.sid_offset != 0) r.lon[11] = modcircle(r.sid_offset + r.lon[11]);
  for (int i = 11; i <= 15; ++i) {
    r.lat[i] = 0;
    r.speed[i] = 0;
    r.retro[i] = 0;
  }
  r.lon[12] = std::fmod(r.asc + 360 + r.lon[2] - r.lon[1], 360);
  r.lon[13] = r.asc;
  r.lon[14] = r.mc;
  r.lon[15] = std::fmod(r.lon[11] + 180, 360);
}

double daily_motion(double after, double before) {
  double d = after - before;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The birth texts read with their patterns; returns the planet theory's time argument.
double literal_parse(RADIX& r) {
  int16_t day = 0, month = 0, year = 0;
  stod(r.date_txt, &day, &month, &year);
  int hours = 0, minutes = 0, seconds = 0, zh = 0, zm = 0, lond = 0, lonm = 0, latd = 0,
      latm = 0;
  char zl = 0, lonl = 0, latl = 0;
  std::sscanf(r.time_txt, "%2d%2d%2d", &hours, &minutes, &seconds);
  std::sscanf(r.zone_txt, "%2d%c%2d", &zh, &zl, &zm);
  std::sscanf(r.lon_txt, "%3d%c%2d", &lond, &lonl, &lonm);
  std::sscanf(r.lat_txt, "%2d%c%2d", &latd, &latl, &latm);
  const auto i16 = [](int v) { return static_cast<int16_t>(v); };
  r.zone = todecimal(i16(zh), i16(zm), 0);
  if (zl == 'e') r.zone = -r.zone;
  r.ut = todecimal(i16(hours), i16(minutes), i16(seconds)) + r.zone;
  r.geolon = todecimal(i16(lond), i16(lonm), 0);
  if (lonl == 'e') r.geolon = -r.geolon;
  r.geolat = torad(todecimal(i16(latd), i16(latm), 0));
  if (latl == 's') r.geolat = -r.geolat;
  r.jd = to_julian(r.ut, day, month, year);
  RADIX scratch;
  PlanPos calendar(&scratch, 0, 0);
  return (calendar.dsew(day, month, year) + r.ut / 24) / 36525;
}

// The whole chart as it is defined, step by step.
void literal_calcmap(RADIX& r, const DEFAULTS& d) {
  const double t = literal_parse(r);

  literal::angles(r, d);
  literal::houses(r, d);
  planets_literal::Earth earth;
  planets_literal::planpos(r, earth, 1, t, 0);
  for (int k = 3; k <= 10; ++k) planets_literal::planpos(r, earth, k, t, 0);

  const double instant = r.jd;
  r.jd = instant + 0.5;
  calc_moon(r, d);
  const double moon_after = r.lon[2], node_after = r.lon[11];
  r.jd = instant - 0.5;
  calc_moon(r, d);
  const double moon_before = r.lon[2], node_before = r.lon[11];
  r.jd = instant;  // the chart's instant again, exactly
  calc_moon(r, d);
  r.speed[2] = daily_motion(moon_after, moon_before);
  r.speed[11] = daily_motion(node_after, node_before);
  r.chart_state = 1;
}

// Difference of two angles along the circle, degrees.
double arc(double a, double b) {
  const double d = std::fabs(a - b);
  return std::fmin(d, 360 - d);
}

// A double field of a packed record by its offset, copied out.
double at(const RADIX& r, size_t offset) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, sizeof v);
  return v;
}

enum Kind { kExact, kAngle, kRadian, kPlain };
struct Field {
  std::string name;
  size_t offset;
  Kind kind;
};

std::vector<Field> computed_fields() {
  std::vector<Field> f = {
      {"jd", offsetof(RADIX, jd), kExact},
      {"zone", offsetof(RADIX, zone), kExact},
      {"ut", offsetof(RADIX, ut), kExact},
      {"geolat", offsetof(RADIX, geolat), kExact},
      {"geolon", offsetof(RADIX, geolon), kExact},
      {"tcent", offsetof(RADIX, tcent), kExact},
      {"sid_offset", offsetof(RADIX, sid_offset), kPlain},
      {"obliq", offsetof(RADIX, obliq), kRadian},
      {"ramc", offsetof(RADIX, ramc), kRadian},
      {"mc", offsetof(RADIX, mc), kAngle},
      {"asc", offsetof(RADIX, asc), kAngle},
      {"vertex", offsetof(RADIX, vertex), kAngle},
      {"eastpoint", offsetof(RADIX, eastpoint), kAngle},
  };
  const auto add = [&f](const char* name, size_t base, int from, int to, Kind kind) {
    for (int k = from; k <= to; ++k)
      f.push_back({std::string(name) + "[" + std::to_string(k) + "]",
                   base + sizeof(double) * static_cast<size_t>(k), kind});
  };
  add("cusp", offsetof(RADIX, cusp), 1, 13, kAngle);
  add("hlon", offsetof(RADIX, hlon), 1, 9, kAngle);
  add("hlat", offsetof(RADIX, hlat), 1, 9, kPlain);
  add("hspeed", offsetof(RADIX, hspeed), 1, 9, kPlain);
  add("lon", offsetof(RADIX, lon), 1, 15, kAngle);
  add("lat", offsetof(RADIX, lat), 1, 15, kPlain);
  add("speed", offsetof(RADIX, speed), 1, 15, kPlain);
  return f;
}

// Random birth texts: dates 1800 to 2040, any clock time, zones and longitudes east and west,
// latitudes within the polar circles (to 65 degrees 59 minutes) north and south.
struct RandomBirth {
  std::mt19937_64 gen{20261222};
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }

  void fill(RADIX& r) {
    // The host's bytes everywhere: the library must leave what it does not compute.
    for (size_t i = 0; i < sizeof r; ++i)
      reinterpret_cast<unsigned char*>(&r)[i] = static_cast<unsigned char>(uniform(0, 255));
    dtos(r.date_txt, static_cast<int16_t>(uniform(1, 28)), static_cast<int16_t>(uniform(1, 12)),
         static_cast<int16_t>(uniform(1800, 2040)));
    std::snprintf(r.time_txt, sizeof r.time_txt, "%02d%02d%02d", uniform(0, 23), uniform(0, 59),
                  uniform(0, 59));
    std::snprintf(r.zone_txt, sizeof r.zone_txt, "%02d%c%02d", uniform(0, 12),
                  uniform(0, 1) ? 'e' : 'w', uniform(0, 3) * 15);
    std::snprintf(r.lon_txt, sizeof r.lon_txt, "%03d%c%02d", uniform(0, 179),
                  uniform(0, 1) ? 'e' : 'w', uniform(0, 59));
    std::snprintf(r.lat_txt, sizeof r.lat_txt, "%02d%c%02d", uniform(0, 65),
                  uniform(0, 1) ? 's' : 'n', uniform(0, 59));
  }
};

TEST(WholeChartLiteral, EveryFieldOfRandomChartsAgreesWithTheLiteralEvaluation) {
  const std::vector<Field> fields = computed_fields();
  // Placidus as 8 and as a negative code; the other eight systems by their codes.
  const signed char systems[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
  RandomBirth births;
  double worst = 0;
  std::string worst_field;
  for (int chart = 0; chart < 1500; ++chart) {
    RADIX host;
    births.fill(host);
    for (const signed char system : systems) {
      DEFAULTS d;
      d.combined = 0;
      d.sidereal = static_cast<unsigned char>(births.uniform(0, 1) * births.uniform(1, 255));
      d.host_option = static_cast<unsigned char>(births.uniform(0, 255));
      d.mean_node = static_cast<unsigned char>(births.uniform(0, 1));
      d.house_system = system;
      const DEFAULTS settings = d;

      RADIX ours = host, reference = host;
      calcmap(&ours, &d);
      DEFAULTS reference_settings = settings;
      literal_calcmap(reference, reference_settings);
      ASSERT_EQ(0, std::memcmp(&d, &settings, sizeof d)) << "settings changed";

      const auto context = [&] {
        return "chart " + std::to_string(chart) + " system " + std::to_string(system) +
               " sidereal " + std::to_string(settings.sidereal) + " mean node " +
               std::to_string(settings.mean_node) + " texts " + host.date_txt + " " +
               host.time_txt + " " + host.zone_txt + " " + host.lon_txt + " " + host.lat_txt;
      };
      for (const Field& f : fields) {
        const double a = at(ours, f.offset), b = at(reference, f.offset);
        double diff = 0, bound = 0;
        switch (f.kind) {
          case kExact: bound = 0; diff = a == b ? 0 : std::fabs(a - b); break;
          case kAngle: bound = kDegrees; diff = arc(a, b); break;
          case kRadian: bound = kRadians; diff = std::fabs(a - b); break;
          case kPlain: bound = kDegrees; diff = std::fabs(a - b); break;
        }
        if (f.kind != kExact && f.kind != kRadian && diff > worst) {
          worst = diff;
          worst_field = f.name;
        }
        ASSERT_LE(diff, bound) << f.name << ": " << a << " vs " << b << ", " << context();
        // The comparison is done; give the reference our bits so that the bytes compare below.
        std::memcpy(reinterpret_cast<char*>(&reference) + f.offset,
                    reinterpret_cast<const char*>(&ours) + f.offset, sizeof(double));
      }
      // chart_state, the retrograde flags (Sun and Moon keep the host's bytes) and every byte
      // the library does not compute.
      ASSERT_EQ(0, std::memcmp(&ours, &reference, sizeof ours)) << context();
    }
  }
  std::printf("worst difference %.2e (%s)\n", worst, worst_field.c_str());
}

// Texts that are not in the written form (blanks, signs, short texts, capitals, letters or
// blanks in place of digits) are read as their patterns read them, like the written ones.
TEST(WholeChartLiteral, OddBirthTextsAreReadAsTheirPatternsReadThem) {
  struct Texts {
    const char *time, *zone, *lon, *lat;
  };
  const Texts cases[] = {
      {"123045", "05e30", "043w15", "22s54"},   // the written form
      {"1230", "5e30", "43w15", "2s54"},        // short and unpadded
      {" 93045", " 5e30", " 43e15", " 2s54"},   // leading blanks
      {"12 3 4", "05e 3", "043e 5", "22s 4"},   // blanks before minutes and seconds
      {"-13045", "-5e30", "-43e15", "-2s54"},   // signs
      {"+13045", "+5w30", "+43w15", "+2n54"},
      {"12a045", "05E30", "043E15", "22S54"},   // a letter in a number; capital letters
      {"123045", "05530", "043515", "22554"},   // a digit where the letter stands
      {"1", "05", "043", "22"},                 // numbers without a letter
      {"12304", "05e", "043e", "22s"},          // no minutes
      {"1x", "x5e30", "x43e15", "x2s54"},       // nothing to read
  };
  for (const Texts& c : cases) {
    RADIX ours, reference;
    std::memset(&ours, 0, sizeof ours);
    dtos(ours.date_txt, 17, 6, 1987);
    std::snprintf(ours.time_txt, sizeof ours.time_txt, "%s", c.time);
    std::snprintf(ours.zone_txt, sizeof ours.zone_txt, "%s", c.zone);
    std::snprintf(ours.lon_txt, sizeof ours.lon_txt, "%s", c.lon);
    std::snprintf(ours.lat_txt, sizeof ours.lat_txt, "%s", c.lat);
    reference = ours;
    DEFAULTS d;
    std::memset(&d, 0, sizeof d);
    AngPlanMoon chart(&ours, &d, 255);
    const double t = literal_parse(reference);
    const std::string texts =
        std::string(c.time) + " " + c.zone + " " + c.lon + " " + c.lat;
    const double chart_t = chart.t;  // a packed member, copied before the macro binds it
    EXPECT_EQ(chart_t, t) << texts;
    EXPECT_EQ(0, std::memcmp(&ours, &reference, sizeof ours))
        << texts << ": zone " << double(ours.zone) << " vs " << double(reference.zone) << ", ut "
        << double(ours.ut) << " vs " << double(reference.ut) << ", geolon "
        << double(ours.geolon) << " vs " << double(reference.geolon) << ", geolat "
        << double(ours.geolat) << " vs " << double(reference.geolat);
  }
}

}  // namespace
