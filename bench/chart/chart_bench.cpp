// SPDX-License-Identifier: MIT
// Whole charts: calcmap on random charts against a Swiss Ephemeris full chart (Sun to Pluto and
// the true node with speeds, Placidus houses, with its data files), measured in the same run
// with the ratio printed; and the solar return, the lunar return and the meld of 15 charts read
// from a chart table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "orbexa.h"
#include "swephexp.h"

namespace {

struct Birth {
  int16_t day, month, year;
  char time[7], zone[6], lon[7], lat[6];
};

std::vector<Birth> RandomBirths(size_t n) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> year(1900, 2040), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59), zone(0, 11), lon(0, 179), lat(0, 60), letter(0, 1);
  std::vector<Birth> births(n);
  for (Birth& b : births) {
    b.day = static_cast<int16_t>(day(rng));
    b.month = static_cast<int16_t>(month(rng));
    b.year = static_cast<int16_t>(year(rng));
    std::snprintf(b.time, sizeof b.time, "%02d%02d%02d", hour(rng), minute(rng), minute(rng));
    std::snprintf(b.zone, sizeof b.zone, "%02d%c00", zone(rng), letter(rng) ? 'e' : 'w');
    std::snprintf(b.lon, sizeof b.lon, "%03d%c%02d", lon(rng), letter(rng) ? 'e' : 'w',
                  minute(rng));
    std::snprintf(b.lat, sizeof b.lat, "%02d%c%02d", lat(rng), letter(rng) ? 's' : 'n',
                  minute(rng));
  }
  return births;
}

RADIX Record(const Birth& b) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  dtos(r.date_txt, b.day, b.month, b.year);
  std::memcpy(r.time_txt, b.time, sizeof r.time_txt);
  std::memcpy(r.zone_txt, b.zone, sizeof r.zone_txt);
  std::memcpy(r.lon_txt, b.lon, sizeof r.lon_txt);
  std::memcpy(r.lat_txt, b.lat, sizeof r.lat_txt);
  return r;
}

DEFAULTS Placidus() {
  DEFAULTS d;
  std::memset(&d, 0, sizeof d);
  d.house_system = 8;
  return d;
}

void BM_Calcmap(benchmark::State& state) {
  const std::vector<Birth> births = RandomBirths(1024);
  std::vector<RADIX> records;
  for (const Birth& b : births) records.push_back(Record(b));
  DEFAULTS d = Placidus();
  size_t i = 0;
  for (auto _ : state) {
    RADIX& r = records[i++ & 1023];
    calcmap(&r, &d);
    benchmark::DoNotOptimize(r.lon[BODY_MOON]);
  }
}
BENCHMARK(BM_Calcmap);

// The same charts with Swiss Ephemeris: the ten bodies and the true node with speeds, and
// Placidus houses.
void BM_SwissEphemerisChart(benchmark::State& state) {
  char path[] = SWE_EPHE_DIR;
  swe_set_ephe_path(path);
  const std::vector<Birth> births = RandomBirths(1024);
  std::vector<double> jd_ut, lat, lon;
  for (const Birth& b : births) {
    RADIX r = Record(b);
    DEFAULTS d = Placidus();
    { AngPlanMoon parse(&r, &d, 0); }
    jd_ut.push_back(r.jd + 2415020.0);
    lat.push_back(r.geolat * 180 / 3.141592653589793);
    lon.push_back(-r.geolon);
  }
  const int bodies[] = {SE_SUN,     SE_MOON,   SE_MERCURY, SE_VENUS,   SE_MARS,  SE_JUPITER,
                        SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO,  SE_TRUE_NODE};
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    double x[6], cusps[13], ascmc[10];
    char serr[256];
    for (int body : bodies) {
      swe_calc_ut(jd_ut[k], body, SEFLG_SWIEPH | SEFLG_SPEED, x, serr);
      benchmark::DoNotOptimize(x[0]);
    }
    swe_houses_ex(jd_ut[k], 0, lat[k], lon[k], 'P', cusps, ascmc);
    benchmark::DoNotOptimize(cusps[1]);
  }
}
BENCHMARK(BM_SwissEphemerisChart);

// Consecutive dates: the same place, an hour apart, one chart after the other (what a host
// stepping a chart through time asks for; the peer's caches are at their best there).
std::vector<RADIX> ConsecutiveRecords(size_t n) {
  std::vector<RADIX> records;
  for (size_t i = 0; i < n; ++i) {
    const double jd = 36525.0 + static_cast<double>(i) / 24.0;
    double hours;
    int16_t day, month, year;
    from_julian(jd, &hours, &day, &month, &year);
    Birth b{day, month, year, "", "00w00", "013w24", "52n31"};
    const int hour = static_cast<int>(hours) % 24;
    b.time[0] = static_cast<char>('0' + hour / 10);
    b.time[1] = static_cast<char>('0' + hour % 10);
    std::memcpy(b.time + 2, "0000", 5);
    records.push_back(Record(b));
  }
  return records;
}

void BM_CalcmapConsecutive(benchmark::State& state) {
  std::vector<RADIX> records = ConsecutiveRecords(1024);
  DEFAULTS d = Placidus();
  size_t i = 0;
  for (auto _ : state) {
    RADIX& r = records[i++ & 1023];
    calcmap(&r, &d);
    benchmark::DoNotOptimize(r.lon[BODY_MOON]);
  }
}
BENCHMARK(BM_CalcmapConsecutive);

void BM_SwissEphemerisChartConsecutive(benchmark::State& state) {
  char path[] = SWE_EPHE_DIR;
  swe_set_ephe_path(path);
  std::vector<RADIX> records = ConsecutiveRecords(1024);
  std::vector<double> jd_ut;
  for (RADIX& r : records) {
    DEFAULTS d = Placidus();
    { AngPlanMoon parse(&r, &d, 0); }
    jd_ut.push_back(r.jd + 2415020.0);
  }
  const int bodies[] = {SE_SUN,     SE_MOON,   SE_MERCURY, SE_VENUS,   SE_MARS,  SE_JUPITER,
                        SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO,  SE_TRUE_NODE};
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    double x[6], cusps[13], ascmc[10];
    char serr[256];
    for (int body : bodies) {
      swe_calc_ut(jd_ut[k], body, SEFLG_SWIEPH | SEFLG_SPEED, x, serr);
      benchmark::DoNotOptimize(x[0]);
    }
    swe_houses_ex(jd_ut[k], 0, 52.5167, -13.4, 'P', cusps, ascmc);
    benchmark::DoNotOptimize(cusps[1]);
  }
}
BENCHMARK(BM_SwissEphemerisChartConsecutive);

RADIX NatalChart() {
  Birth b{4, 7, 1976, "153000", "04w00", "074w00", "40n43"};
  RADIX r = Record(b);
  DEFAULTS d = Placidus();
  calcmap(&r, &d);
  return r;
}

// A start date within a few days of the birthday of a random year.
void BM_SolarReturn(benchmark::State& state) {
  const RADIX natal = NatalChart();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> year(1977, 2040), day(1, 8);
  SolRet s;
  char start[9], date[9], time[7];
  s.start_date = start;
  s.ret_date = date;
  s.ret_time = time;
  s.precess = 0;
  for (auto _ : state) {
    s.radix = natal;
    s.defaults = Placidus();
    dtos(start, static_cast<int16_t>(day(rng)), 7, static_cast<int16_t>(year(rng)));
    s.solar_ret();
    benchmark::DoNotOptimize(date[0]);
  }
}
BENCHMARK(BM_SolarReturn)->Unit(benchmark::kMicrosecond);

void BM_LunarReturn(benchmark::State& state) {
  const RADIX natal = NatalChart();
  std::mt19937 rng(6);
  std::uniform_int_distribution<int> year(1977, 2040), month(1, 12), day(1, 28);
  DEFAULTS settings = Placidus();
  LunRet l(&settings);
  char start[9], date[9], time[7];
  l.start_date = start;
  l.ret_date = date;
  l.ret_time = time;
  l.sidereal_flag = 0;
  l.precess = 0;
  for (auto _ : state) {
    l.radix = natal;
    dtos(start, static_cast<int16_t>(day(rng)), static_cast<int16_t>(month(rng)),
         static_cast<int16_t>(year(rng)));
    l.lunar_ret();
    benchmark::DoNotOptimize(date[0]);
  }
}
BENCHMARK(BM_LunarReturn)->Unit(benchmark::kMicrosecond);

FIELD Field(const char* name, int length) {
  FIELD f;
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.name, name, sizeof f.name - 1);
  f.type = 'C';
  f.length = static_cast<uint8_t>(length);
  return f;
}

// The meld of 15 charts read from an indexed chart table.
void BM_MeldOf15FromTable(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "meldbench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::vector<FIELD> fields = {Field("KEY", 16),   Field("NOTE", 20),  Field("NAME", 40),
                               Field("EXTRA", 105), Field("PLACE", 40), Field("CODE", 2),
                               Field("BDATE", 8),  Field("BTIME", 6),  Field("ZONE", 5),
                               Field("LON", 6),    Field("LAT", 5)};
  FIELD end;
  std::memset(&end, 0, sizeof end);
  end.name[0] = 0x0D;
  fields.push_back(end);
  TLedrix table(nullptr);
  std::string dbf = dir + "/charts.dbf", ndx = dir + "/charts.ndx";
  char keyspec[] = "\x01";
  if (table.DB_creat(dbf.data(), fields.data()) != 0 ||
      table.DB_creat_index(ndx.data(), keyspec) != 0) {
    state.SkipWithError("chart table not created");
    return;
  }
  const std::vector<Birth> births = RandomBirths(15);
  static char keys[15][17];
  static char names[15][41];
  for (int k = 0; k < 15; ++k) {
    RADIX r = Record(births[static_cast<size_t>(k)]);
    std::snprintf(keys[k], sizeof keys[k], "K%02d", k);
    std::strcpy(r.block_front, keys[k]);
    std::snprintf(r.name_txt, sizeof r.name_txt, "Person %d", k);
    table.DB_CtoDBF(reinterpret_cast<char*>(&r) + 2);
    table.DB_append();
  }
  MRltMeld m;
  m.keys = keys;
  m.names = names;
  m.table = &table;
  m.defaults = Placidus();
  std::strcpy(m.place_txt, "Lisboa");
  std::strcpy(m.placecode_txt, "PT");
  std::strcpy(m.zone_txt, "00w00");
  std::strcpy(m.lon_txt, "009w08");
  std::strcpy(m.lat_txt, "38n43");
  for (auto _ : state) {
    m.calc_mmeld();
    benchmark::DoNotOptimize(m.radix.lon[BODY_SUN]);
  }
  table.DB_close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MeldOf15FromTable)->Unit(benchmark::kMicrosecond);

// Collects the time per iteration of each benchmark as it reports.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One time per benchmark: its only run, or the median of its repetitions.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* pairs[][3] = {
      {"BM_Calcmap", "BM_SwissEphemerisChart", "random dates"},
      {"BM_CalcmapConsecutive", "BM_SwissEphemerisChartConsecutive", "consecutive dates"}};
  for (const auto& pair : pairs) {
    const auto ours = reporter.times.find(pair[0]);
    const auto theirs = reporter.times.find(pair[1]);
    if (ours != reporter.times.end() && theirs != reporter.times.end() && ours->second > 0)
      std::printf("%s: calcmap is %.1fx faster than a Swiss Ephemeris full chart (target 30x)\n",
                  pair[2], theirs->second / ours->second);
  }
  swe_close();
  return 0;
}
