// SPDX-License-Identifier: MIT
// The library keeps no state of its own between or during calculations: charts, returns and
// relationship charts cast on eight threads at once, each on its own records, give exactly the
// records one thread gives. Built also with ThreadSanitizer (ORBEXA_SANITIZE_THREAD), where a
// shared write would show as a race.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "chart_fixture.h"
#include "return_fixture.h"

using namespace charttest;

namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kChartsPerThread = 60;
#else
constexpr int kChartsPerThread = 400;
#endif
constexpr int kThreads = 8;

struct Work {
  RADIX chart;
  DEFAULTS settings;
  char start[9];
};

// Random births in every house system, tropical and sidereal, mean and true node.
std::vector<Work> MakeWork(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> year(1800, 2100), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59), zone(0, 11), lon(0, 179), lat(0, 70), coin(0, 1), system(0, 8);
  std::vector<Work> work(static_cast<size_t>(n));
  for (Work& w : work) {
    char time[16], zone_txt[16], lon_txt[16], lat_txt[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", hour(rng), minute(rng), minute(rng));
    std::snprintf(zone_txt, sizeof zone_txt, "%02d%c00", zone(rng), coin(rng) ? 'e' : 'w');
    std::snprintf(lon_txt, sizeof lon_txt, "%03d%c%02d", lon(rng), coin(rng) ? 'e' : 'w',
                  minute(rng));
    std::snprintf(lat_txt, sizeof lat_txt, "%02d%c%02d", lat(rng), coin(rng) ? 's' : 'n',
                  minute(rng));
    w.chart = BirthRecord({"", day(rng), month(rng), year(rng), time, zone_txt, lon_txt,
                           lat_txt});
    w.settings = Settings(static_cast<unsigned char>(coin(rng)),
                          static_cast<signed char>(system(rng)));
    w.settings.mean_node = static_cast<unsigned char>(coin(rng));
    dtos(w.start, static_cast<int16_t>(day(rng)), static_cast<int16_t>(month(rng)),
         static_cast<int16_t>(year(rng)));
  }
  return work;
}

// The whole chart, its solar and lunar returns and the relationship chart with the next
// chart of the list, each into its own records.
struct Result {
  RADIX chart, solar, lunar, relationship;
  char solar_date[9], solar_time[7], lunar_date[9], lunar_time[7];
};

void Cast(const std::vector<Work>& work, size_t i, Result& out) {
  const Work& w = work[i];
  DEFAULTS d = w.settings;
  out.chart = w.chart;
  calcmap(&out.chart, &d);

  SolarReturn s(out.chart, d, w.start, "01e00");
  s.run();
  out.solar = s.object.radix;
  std::memcpy(out.solar_date, s.date, sizeof s.date);
  std::memcpy(out.solar_time, s.time, sizeof s.time);

  LunarReturn l(out.chart, d, w.start, "03w00");
  l.run();
  out.lunar = l.object.radix;
  std::memcpy(out.lunar_date, l.date, sizeof l.date);
  std::memcpy(out.lunar_time, l.time, sizeof l.time);

  RltMeld m;
  m.chart1 = out.chart;
  m.chart2 = work[(i + 1) % work.size()].chart;
  DEFAULTS d2 = w.settings;
  calcmap(&m.chart2, &d2);
  m.defaults = d;
  m.calc_rltship();
  out.relationship = m.result;
}

TEST(Threads, EightThreadsGiveWhatOneThreadGives) {
  const std::vector<Work> work = MakeWork(kThreads * kChartsPerThread, 8);
  std::vector<Result> alone(work.size()), together(work.size());
  for (size_t i = 0; i < work.size(); ++i) Cast(work, i, alone[i]);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kChartsPerThread; ++n) {
        const size_t i = static_cast<size_t>(t) * kChartsPerThread + static_cast<size_t>(n);
        Cast(work, i, together[i]);
      }
    });
  }
  for (std::thread& th : threads) th.join();

  for (size_t i = 0; i < work.size(); ++i)
    ASSERT_EQ(std::memcmp(&alone[i], &together[i], sizeof(Result)), 0) << "chart " << i;
}

}  // namespace
