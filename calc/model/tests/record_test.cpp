// SPDX-License-Identifier: MIT
// The chart record as a host sees it: the text block of 264 bytes is contiguous, from the first
// table field after chart_state to the end of lat_txt.
#include <gtest/gtest.h>

#include "orbexa.h"

namespace {

TEST(Record, TextBlockIsTheImageOfOneTableRecord) {
  EXPECT_EQ(offsetof(RADIX, lat_txt) + sizeof(RADIX::lat_txt) - offsetof(RADIX, block_front),
            264u);
  EXPECT_EQ(offsetof(RADIX, jd), offsetof(RADIX, lat_txt) + sizeof(RADIX::lat_txt));
  EXPECT_EQ(sizeof(RADIX::cusp) / sizeof(double), 14u);
  EXPECT_EQ(sizeof(RADIX::retro), 17u);
}

TEST(Record, BodyAndHeliocentricIndexes) {
  EXPECT_EQ(BODY_SUN, 1);
  EXPECT_EQ(BODY_MOON, 2);
  EXPECT_EQ(BODY_PLUTO, 10);
  EXPECT_EQ(BODY_SOUTH_NODE, 15);
  EXPECT_EQ(HELIO_EARTH, 1);
  EXPECT_EQ(HELIO_MERCURY, BODY_MERCURY - 1);
  EXPECT_EQ(HELIO_PLUTO, BODY_PLUTO - 1);
}

}  // namespace
