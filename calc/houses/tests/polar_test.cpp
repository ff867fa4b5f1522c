// SPDX-License-Identifier: MIT
// Beyond the polar circles Placidus is undefined for part of the day and Koch all day: those
// charts get Porphyry cusps, never NaN, and nothing else of the record changes. Where Placidus is
// defined it stays itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart_fixture.h"
#include "literal_reference.h"
#include "orbexa.h"

namespace {

using houses_test::arc;
using houses_test::Chart;

bool any_nan(const RADIX& r) {
  for (int k = 1; k <= 13; ++k)
    if (std::isnan(r.cusp[k])) return true;
  return false;
}

TEST(Polar, PlacidusAndKochFallBackToPorphyryWhereUndefined) {
  for (double lat : {70.0, -70.0, 80.0, -80.0}) {
    for (int system : {5, 8}) {
      int fallbacks = 0, defined = 0;
      for (int step = 0; step < 96; ++step) {  // a sidereal day, every quarter hour of ut
        SCOPED_TRACE(testing::Message() << "lat " << lat << " system " << system << " step "
                                        << step);
        Chart chart(36525, step * 0.25, 0, lat, step % 2 == 1, system);
        Angles a(&chart.radix, &chart.defaults);
        a.angles();
        RADIX before = chart.radix;
        a.houses();
        ASSERT_FALSE(any_nan(chart.radix));
        // Nothing but cusps 1..13 changed.
        RADIX masked = chart.radix;
        std::memcpy(masked.cusp + 1, before.cusp + 1, 13 * sizeof(double));
        EXPECT_EQ(std::memcmp(&masked, &before, sizeof masked), 0);

        RADIX literal_chart = before;
        literal::houses(literal_chart, chart.defaults);
        if (any_nan(literal_chart)) {
          ++fallbacks;
          Chart porphyry = chart;
          porphyry.defaults.house_system = 2;
          Angles(&porphyry.radix, &porphyry.defaults).houses();
          EXPECT_EQ(std::memcmp(chart.radix.cusp, porphyry.radix.cusp, sizeof chart.radix.cusp),
                    0);
        } else {
          ++defined;
          for (int k = 1; k <= 13; ++k)
            EXPECT_LE(arc(chart.radix.cusp[k], literal_chart.cusp[k]), 1e-9) << k;
        }
      }
      EXPECT_GT(fallbacks, 0) << lat << " " << system;
      // Koch is never cast beyond the polar circles (each of its cusps is an ascendant formula
      // that may give its setting point there).
      if (system == 5) {
        EXPECT_EQ(defined, 0) << lat;
      }
    }
  }
}

TEST(Polar, TheOtherSystemsStayDefined) {
  for (double lat : {70.0, -70.0, 80.0, -80.0, 89.5}) {
    for (int system : {0, 1, 2, 3, 4, 6, 7}) {
      for (int step = 0; step < 24; ++step) {
        Chart chart(36525, step, 0, lat, false, system);
        Angles a(&chart.radix, &chart.defaults);
        a.angles();
        a.houses();
        ASSERT_FALSE(any_nan(chart.radix)) << lat << " " << system << " " << step;
        for (int k = 1; k <= 13; ++k) {
          EXPECT_GE(double(chart.radix.cusp[k]), 0.0);
          EXPECT_LT(double(chart.radix.cusp[k]), 360.0);
        }
      }
    }
  }
}

}  // namespace
