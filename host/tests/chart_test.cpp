// SPDX-License-Identifier: MIT
// A chart printed by the program (text and JSON) holds the values of the library's own chart
// record for the same birth data; the wheel is well-formed SVG; polar fallbacks are noted.
#include <cmath>
#include <cstring>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "orbexa.h"
#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

// Ana: 1995-03-21 14:30 at São Paulo, typed the way people type it.
const std::vector<std::string> kAnaFlags = {"--date", "1995-03-21", "--time", "14:30",
                                            "--zone", "-3",         "--lon",  "-46.633",
                                            "--lat",  "-23.55"};

// The library's record for the same texts, computed here directly.
RADIX LibraryChart(const char* date_ddmmyyyy, const char* time, const char* zone, const char* lon,
                   const char* lat, signed char houses, bool sidereal) {
  setdf(1);
  RADIX r;
  std::memset(&r, 0, sizeof r);
  std::strcpy(r.date_txt, date_ddmmyyyy);
  std::strcpy(r.time_txt, time);
  std::strcpy(r.zone_txt, zone);
  std::strcpy(r.lon_txt, lon);
  std::strcpy(r.lat_txt, lat);
  DEFAULTS d;
  std::memset(&d, 0, sizeof d);
  d.house_system = houses;
  d.sidereal = sidereal ? 1 : 0;
  calcmap(&r, &d);
  // The host's default: the Sun and the planets again with the theory's solar terms, and the
  // part of fortune from that Sun.
  {
    AngPlanMoon work(&r, &d, 255);
    work.sunpert = 1;
    work.planets_position();
  }
  double fortune = std::fmod(r.asc + r.lon[2] - r.lon[1], 360.0);
  r.lon[12] = fortune < 0 ? fortune + 360.0 : fortune;
  return r;
}

const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                              "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// Longitude of a printed " 0°37' Ari".
double Printed(const std::string& deg, const std::string& min, const std::string& sign) {
  int s = 0;
  while (s < 12 && sign != kSigns[s]) ++s;
  return s * 30 + std::stoi(deg) + std::stoi(min) / 60.0;
}

struct Case {
  std::vector<std::string> extra;
  signed char houses;
  bool sidereal;
};

TEST(Chart, PrintedAndJsonValuesAreTheLibraryRecord) {
  Sandbox box;
  const Case cases[] = {{{}, 8, false},
                        {{"--houses", "koch", "--sidereal"}, 5, true},
                        {{"--houses", "Regiomontanus"}, 1, false},
                        {{"--houses", "meridian"}, 0, false}};
  for (const Case& c : cases) {
    RADIX r = LibraryChart("21031995", "143000", "03w00", "046w38", "23s33", c.houses, c.sidereal);
    std::vector<std::string> args = {"chart"};
    args.insert(args.end(), kAnaFlags.begin(), kAnaFlags.end());
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    std::vector<std::string> jargs = args;
    jargs.push_back("--json");
    Result jr = box.Run(jargs);
    ASSERT_EQ(jr.status, 0) << jr.err;
    json j = json::parse(jr.out);
    // The record is packed: its doubles are copied before the comparisons bind references.
    const double jd = r.jd, sid = r.sid_offset, ramc = r.ramc, asc = r.asc, mc = r.mc,
                 vertex = r.vertex, eastpoint = r.eastpoint;
    EXPECT_EQ(j["record"]["jd"].get<double>(), jd);
    EXPECT_EQ(j["record"]["sid_offset"].get<double>(), sid);
    EXPECT_EQ(j["record"]["ramc"].get<double>(), ramc);
    EXPECT_EQ(j["angles"]["ascendant"]["longitude"].get<double>(), asc);
    EXPECT_EQ(j["angles"]["midheaven"]["longitude"].get<double>(), mc);
    EXPECT_EQ(j["angles"]["vertex"]["longitude"].get<double>(), vertex);
    EXPECT_EQ(j["angles"]["east_point"]["longitude"].get<double>(), eastpoint);
    for (int k = 1; k <= 12; ++k) {
      const double cusp = r.cusp[k];
      EXPECT_EQ(j["cusps"][k - 1]["longitude"].get<double>(), cusp) << "cusp " << k;
    }
    ASSERT_EQ(j["bodies"].size(), 13u);
    for (const json& b : j["bodies"]) {
      int i = b["index"].get<int>();
      const double lon = r.lon[i], lat = r.lat[i], speed = r.speed[i];
      EXPECT_EQ(b["longitude"].get<double>(), lon) << b["name"];
      EXPECT_EQ(b["latitude"].get<double>(), lat) << b["name"];
      EXPECT_EQ(b["speed"].get<double>(), speed) << b["name"];
      // The nodes are retrograde when the north node's motion is negative.
      const double node_speed = r.speed[11];
      const bool retro = (i == 11 || i == 15) ? node_speed < 0 : r.retro[i] != 0;
      EXPECT_EQ(b["retrograde"].get<bool>(), retro) << b["name"];
    }

    // The text shows every body and cusp truncated to the minute of the same values.
    Result tr = box.Run(args);
    ASSERT_EQ(tr.status, 0) << tr.err;
    static const std::regex body_line(
        R"((Sun|Moon|Mercury|Venus|Mars|Jupiter|Saturn|Uranus|Neptune|Pluto)( R)? +(\d+)°(\d\d)' (\w{3}))");
    const char* const names[] = {"", "Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter",
                                 "Saturn", "Uranus", "Neptune", "Pluto"};
    int seen = 0;
    for (std::sregex_iterator it(tr.out.begin(), tr.out.end(), body_line), end; it != end; ++it) {
      const std::smatch& m = *it;
      int i = 1;
      while (m[1].str() != names[i]) ++i;
      double shown = Printed(m[3], m[4], m[5]);
      double lon = r.lon[i];
      EXPECT_LE(shown, lon + 1e-9) << m[0];
      EXPECT_LT(lon - shown, 1.0 / 60) << m[0];
      EXPECT_EQ(m[2].matched, r.retro[i] != 0) << m[0];
      ++seen;
    }
    EXPECT_GE(seen, 10);
  }
}

TEST(Chart, TheTableAndTheFlagsGiveTheSameChart) {
  Sandbox box;
  std::vector<std::string> add = {"table", "add", "ana", "--name", "Ana Beatriz Souza",
                                  "--place", "São Paulo", "--country", "BR"};
  add.insert(add.end(), kAnaFlags.begin(), kAnaFlags.end());
  ASSERT_EQ(box.Run(add).status, 0);
  // The issue's forms: -46.633 is stored as 046w38, -23.55 as 23s33, -3 as 03w00.
  Result show = box.Run({"table", "show", "ANA"});
  EXPECT_NE(show.out.find("(046w38)"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("(23s33)"), std::string::npos) << show.out;
  Result from_table = box.Run({"chart", "ANA", "--json"});
  std::vector<std::string> flags = {"chart", "--json"};
  flags.insert(flags.end(), kAnaFlags.begin(), kAnaFlags.end());
  Result from_flags = box.Run(flags);
  ASSERT_EQ(from_table.status, 0) << from_table.err;
  ASSERT_EQ(from_flags.status, 0) << from_flags.err;
  json a = json::parse(from_table.out), b = json::parse(from_flags.out);
  EXPECT_EQ(a["bodies"], b["bodies"]);
  EXPECT_EQ(a["cusps"], b["cusps"]);
  EXPECT_EQ(a["person"]["name"], "Ana Beatriz Souza");
  EXPECT_EQ(a["person"]["place"], "São Paulo");
  EXPECT_EQ(a["person"]["zone"], "03w00");
}

// Altitude of a point from the spherical triangle, degrees.
double Altitude(double ra, double decl, double ramc_deg, double lat_deg) {
  const double d = 3.141592653589793 / 180;
  double h = (ramc_deg - ra) * d;
  return std::asin(std::sin(lat_deg * d) * std::sin(decl * d) +
                   std::cos(lat_deg * d) * std::cos(decl * d) * std::cos(h)) / d;
}

TEST(Chart, LocalSpaceAndPrimeVerticalComeFromTheTropicalPlace) {
  Sandbox box;
  // North of the equator: the library's transforms of each body's tropical place.
  Result res = box.Run({"chart", "--json", "--local-space", "--prime-vertical", "--sidereal",
                        "--date", "1979-11-30", "--time", "23:10", "--zone", "1", "--lon",
                        "10.75", "--lat", "59.91"});
  ASSERT_EQ(res.status, 0) << res.err;
  json j = json::parse(res.out);
  RADIX r = LibraryChart("30111979", "231000", "01e00", "010e45", "59n55", 8, true);
  for (const json& b : j["bodies"]) {
    int i = b["index"].get<int>();
    double ra = 0, decl = 0, az = 0, alt = 0, pl = 0, pb = 0;
    double tropical = std::fmod(r.lon[i] - r.sid_offset + 360.0, 360.0);
    const double lat = r.lat[i];
    eclip_to_equa(&r, tropical, lat, &ra, &decl);
    local_space(&r, ra, decl, &az, &alt);
    prime_vertical(&r, ra, decl, &pl, &pb);
    EXPECT_NEAR(b["local_space"]["azimuth"].get<double>(), az, 1e-9) << b["name"];
    EXPECT_NEAR(b["local_space"]["altitude"].get<double>(), alt, 1e-9) << b["name"];
    EXPECT_NEAR(b["prime_vertical"]["longitude"].get<double>(), pl, 1e-9) << b["name"];
    EXPECT_NEAR(b["prime_vertical"]["latitude"].get<double>(), pb, 1e-9) << b["name"];
    const double ramc = r.ramc * 180 / 3.141592653589793;
    EXPECT_NEAR(b["local_space"]["altitude"].get<double>(), Altitude(ra, decl, ramc, 59.91666666666666), 1e-6);
    const double d = 3.141592653589793 / 180;
    EXPECT_NEAR(pb, std::asin(std::cos(alt * d) * std::sin(az * d)) / d, 1e-6) << b["name"];
  }
  Result text = box.Run({"chart", "--local-space", "--date", "1995-03-21", "--time", "14:30",
                         "--zone", "-3", "--lon", "-46.633", "--lat", "-23.55"});
  EXPECT_NE(text.out.find("Azimuth"), std::string::npos);
}

TEST(Chart, SouthOfTheEquatorTheHorizonIsNotTurnedOver) {
  Sandbox box;
  // Ana was born at 14:30 in São Paulo: the Sun stood above the horizon.
  std::vector<std::string> args = {"chart", "--json", "--local-space", "--prime-vertical"};
  args.insert(args.end(), kAnaFlags.begin(), kAnaFlags.end());
  Result res = box.Run(args);
  ASSERT_EQ(res.status, 0) << res.err;
  json j = json::parse(res.out);
  RADIX r = LibraryChart("21031995", "143000", "03w00", "046w38", "23s33", 8, false);
  const double ramc = r.ramc * 180 / 3.141592653589793;
  const double geolat = -(23 + 33 / 60.0);
  for (const json& b : j["bodies"]) {
    int i = b["index"].get<int>();
    double ra = 0, decl = 0;
    const double lon = r.lon[i], lat = r.lat[i];
    eclip_to_equa(&r, lon, lat, &ra, &decl);
    EXPECT_NEAR(b["local_space"]["altitude"].get<double>(), Altitude(ra, decl, ramc, geolat), 1e-6)
        << b["name"];
    if (b["body"] == "sun") {
      EXPECT_GT(b["local_space"]["altitude"].get<double>(), 30.0);
    }
    // The prime vertical latitude is the distance from the east-west vertical circle, positive
    // towards the north point: asin(cos(altitude) sin(azimuth from east through north)).
    const double d = 3.141592653589793 / 180;
    double az = b["local_space"]["azimuth"].get<double>() * d;
    double alt = b["local_space"]["altitude"].get<double>() * d;
    EXPECT_NEAR(b["prime_vertical"]["latitude"].get<double>(),
                std::asin(std::cos(alt) * std::sin(az)) / d, 1e-6)
        << b["name"];
  }
}

TEST(Chart, PolarLatitudesSayTheHousesFellBack) {
  Sandbox box;
  struct Polar {
    const char* lat;
    const char* houses;
    bool note;
  };
  const Polar cases[] = {{"70", "placidus", true},   {"-70", "placidus", true},
                         {"80", "koch", true},       {"-80", "koch", true},
                         {"70", "porphyry", false},  {"70", "regiomontanus", false},
                         {"45", "placidus", false},  {"-45", "koch", false}};
  for (const Polar& c : cases) {
    Result res = box.Run({"chart", "--json", "--date", "1969-02-03", "--time", "10:20", "--zone",
                          "1", "--lon", "18.95", "--lat", c.lat, "--houses", c.houses});
    ASSERT_EQ(res.status, 0) << res.err;
    json j = json::parse(res.out);
    EXPECT_EQ(!j["house_note"].is_null(), c.note) << c.lat << " " << c.houses;
    for (const json& cusp : j["cusps"]) EXPECT_TRUE(std::isfinite(cusp["longitude"].get<double>()));
    Result text = box.Run({"chart", "--date", "1969-02-03", "--time", "10:20", "--zone", "1",
                           "--lon", "18.95", "--lat", c.lat, "--houses", c.houses});
    size_t cusps = text.out.find("House cusps"), note = text.out.find("Note: ");
    EXPECT_EQ(note != std::string::npos, c.note) << text.out;
    if (c.note) {
      EXPECT_GT(note, cusps);
    }
  }
}

TEST(Chart, WheelIsWellFormedSvg) {
  Sandbox box;
  std::vector<std::string> args = {"chart", "--svg", "wheel.svg", "--name", "A & <B>"};
  args.insert(args.end(), kAnaFlags.begin(), kAnaFlags.end());
  Result res = box.Run(args);
  ASSERT_EQ(res.status, 0) << res.err;
  Result lint = box.Exec({"xmllint", "--noout", box.Path("wheel.svg")});
  EXPECT_EQ(lint.status, 0) << lint.err;
  std::string svg = hosttest::ReadFile(box.Path("wheel.svg"));
  for (const char* glyph : {"\u2648", "\u2653", "\u2609", "\u263D", "\u2647"})
    EXPECT_NE(svg.find(glyph), std::string::npos) << glyph;
  EXPECT_NE(svg.find("A &amp; &lt;B&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("href"), std::string::npos) << "the wheel refers to nothing outside";
}

}  // namespace
