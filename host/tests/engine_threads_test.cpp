// SPDX-License-Identifier: MIT
// The engine's natal casts on many threads at once, as the Python package's charts() runs
// them: a person's record block, the cast with the host's settings and the view (houses of the
// bodies, aspects), each thread with its own records. Under ThreadSanitizer (scripts/ci-tsan.sh)
// this finds shared state written by a cast; everywhere, the results equal one thread's.
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/chart/chart_view.h"
#include "engine/model/chart_record.h"

namespace host {
namespace {

struct Cast {
  RADIX radix;
  std::vector<BodyView> bodies;
  std::vector<AspectView> aspects;
};

Person PersonOf(int i) {
  Person p;
  p.date = CivilDate{1 + i % 28, 1 + i % 12, 1900 + (i * 7) % 150};
  p.time = ClockTime{i % 24, (i * 13) % 60, (i * 29) % 60};
  p.zone = 0;
  p.lon = ((i * 337) % 21600) - 10800;  // arc minutes, east positive
  p.lat = ((i * 211) % 7200) - 3600;
  return p;
}

Cast CastOf(int i, const Settings& s) {
  const Chart chart = CastChart(ToBlock(PersonOf(i)), s);
  ChartView view;
  view.chart = &chart;
  BuildView(&view);
  return Cast{chart.radix, view.bodies, view.aspects};
}

void ExpectSame(const Cast& a, const Cast& b, int i) {
  EXPECT_EQ(std::memcmp(&a.radix, &b.radix, sizeof(RADIX)), 0) << "chart " << i;
  ASSERT_EQ(a.bodies.size(), b.bodies.size());
  for (size_t k = 0; k < a.bodies.size(); ++k) {
    EXPECT_EQ(a.bodies[k].lon, b.bodies[k].lon);
    EXPECT_EQ(a.bodies[k].house, b.bodies[k].house);
  }
  ASSERT_EQ(a.aspects.size(), b.aspects.size()) << "chart " << i;
  for (size_t k = 0; k < a.aspects.size(); ++k) {
    EXPECT_EQ(a.aspects[k].kind, b.aspects[k].kind);
    EXPECT_EQ(a.aspects[k].orb, b.aspects[k].orb);
  }
}

TEST(EngineThreads, NatalCastsOnEightThreadsEqualOneThreads) {
  constexpr int kCharts = 400, kThreads = 8;
  Settings topocentric_sidereal;
  topocentric_sidereal.house_system = 6;
  topocentric_sidereal.sidereal = topocentric_sidereal.mean_node = topocentric_sidereal.sect_fortune = true;
  topocentric_sidereal.solar_terms = false;
  for (const Settings& s : {Settings{}, topocentric_sidereal}) {
    std::vector<Cast> alone;
    for (int i = 0; i < kCharts; ++i) alone.push_back(CastOf(i, s));
    std::vector<Cast> together(kCharts);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t)
      pool.emplace_back([&, t] {
        for (int i = t; i < kCharts; i += kThreads) together[i] = CastOf(i, s);
      });
    for (std::thread& t : pool) t.join();
    for (int i = 0; i < kCharts; ++i) ExpectSame(alone[i], together[i], i);
  }
}

}  // namespace
}  // namespace host
