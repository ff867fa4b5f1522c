// SPDX-License-Identifier: MIT
// The bi-wheel: a second chart's bodies as a ring outside the zodiac, the aspects from them to
// the chart's points in the grid and as lines, drawn as SVG and PNG from charts the library cast.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/chart/chart_view.h"
#include "engine/chart/bodies.h"
#include "orbexa.h"
#include "engine/model/angles.h"
#include "engine/wheel/svg_wheel.h"
#include "engine/wheel/wheel_render.h"

using namespace host;

namespace {

std::unique_ptr<Chart> Cast(const char* date, const char* time, const char* zone, const char* lon,
                            const char* lat) {
  setdf(1);
  auto c = std::make_unique<Chart>();
  std::memset(&c->radix, 0, sizeof c->radix);
  std::memset(&c->defaults, 0, sizeof c->defaults);
  std::strcpy(c->radix.date_txt, date);
  std::strcpy(c->radix.time_txt, time);
  std::strcpy(c->radix.zone_txt, zone);
  std::strcpy(c->radix.lon_txt, lon);
  std::strcpy(c->radix.lat_txt, lat);
  calcmap(&c->radix, &c->defaults);
  return c;
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The ring's nodes are flagged retrograde by the north node's daily motion, as the chart's own
// are (the record keeps no flag for them).
TEST(BiWheel, RingNodesAreRetrogradeByTheNodesMotion) {
  auto natal = Cast("21031995", "14:30", "03w00", "046w38", "23s33");
  auto transit = Cast("24122026", "13:00", "00e00", "046w38", "23s33");
  for (double node_speed : {-0.053, 0.02}) {
    transit->radix.speed[11] = node_speed;
    ChartView own;
    own.chart = transit.get();
    BuildView(&own);
    const OuterRing ring = RingOf(transit->radix, natal->radix, AspectSettings::Defaults(), "Transits");
    ASSERT_EQ(ring.bodies.size(), own.bodies.size());
    for (size_t k = 0; k < ring.bodies.size(); ++k) {
      const int i = ring.bodies[k].index;
      EXPECT_EQ(ring.bodies[k].retro, own.bodies[k].retro) << "body " << i;
      if (i == 11 || i == 15) {
        EXPECT_EQ(ring.bodies[k].retro, node_speed < 0) << "body " << i;
      }
    }
  }
}

TEST(BiWheel, RingGridAndLinesFromTheSecondChart) {
  auto natal = Cast("21031995", "14:30", "03w00", "046w38", "23s33");
  auto transit = Cast("24122026", "13:00", "00e00", "046w38", "23s33");
  ChartView v;
  v.kind = "transits";
  v.title = "Transits for Ana";
  v.chart = natal.get();
  BuildView(&v);
  v.outer = RingOf(transit->radix, natal->radix, AspectSettings::Defaults(), "Transits 2026-12-24 13:00 UTC");
  const OuterRing& ring = *v.outer;
  ASSERT_EQ(ring.bodies.size(), ShownBodies().size());
  ASSERT_FALSE(ring.aspects.empty());
  for (const AspectView& a : ring.aspects) {
    EXPECT_LE(a.a, 10) << "from the ring's Sun .. Pluto";
    const double lon_a = transit->radix.lon[a.a];
    const double lon_b = a.b == 13 ? natal->radix.asc : a.b == 14 ? natal->radix.mc : natal->radix.lon[a.b];
    EXPECT_NEAR(Separation(lon_a, lon_b) - a.angle, a.orb, 1e-9);
  }
  std::string svg = SvgWheel(v);
  EXPECT_NE(svg.find("Aspects: outer ring to chart"), std::string::npos);
  EXPECT_NE(svg.find("Outer ring: Transits 2026-12-24 13:00 UTC"), std::string::npos);
  // The ring's glyphs in their own colour, one per body; a line per aspect but conjunctions.
  EXPECT_EQ(Count(svg, "fill=\"#7b1f1f\">"), 2 * ring.bodies.size());  // ring and grid
  size_t lines = 0;
  for (const AspectView& a : ring.aspects) lines += a.kind != kConjunction;
  EXPECT_EQ(Count(svg, "class=\"aspect\""), lines);
  // An aspect from the ring's ascendant (as synastry finds them): a line from the ring's own
  // ascendant and a row of the grid; without the ring's angles, no line at all.
  AspectView from_asc = ring.aspects.front();
  from_asc.a = 13;
  from_asc.kind = kTrine;
  v.outer->aspects.push_back(from_asc);
  std::string with_angle = SvgWheel(v);
  EXPECT_EQ(Count(with_angle, "class=\"aspect\""), lines + 1);
  EXPECT_EQ(Count(with_angle, "fill=\"#7b1f1f\">"), 2 * ring.bodies.size() + 1);
  v.outer->asc.reset();
  EXPECT_EQ(Count(SvgWheel(v), "class=\"aspect\""), lines);
  std::string path = testing::TempDir() + "/bi_wheel.png";
  RenderSvgToPng(svg, path, 800);
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
  std::filesystem::remove(path);
}

}  // namespace
