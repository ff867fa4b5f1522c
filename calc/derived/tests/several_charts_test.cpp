// SPDX-License-Identifier: MIT
// The relationship and meld charts of several people, read from a real chart table through its
// index on the chart key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "derived_internal.h"

using namespace charttest;
using orbexa::derived::SpreadMean;

namespace {

FIELD Field(const char* name, int length) {
  FIELD f;
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.name, name, sizeof f.name - 1);
  f.type = 'C';
  f.length = static_cast<uint8_t>(length);
  return f;
}

// The chart table: its fields fill the record block of a chart record exactly (264 bytes), the
// chart key first. The birth date is a text field, eight digits in the date order.
std::vector<FIELD> ChartFields() {
  std::vector<FIELD> f = {Field("KEY", 16),   Field("NOTE", 20),  Field("NAME", 40),
                          Field("EXTRA", 105), Field("PLACE", 40), Field("CODE", 2),
                          Field("BDATE", 8),  Field("BTIME", 6),  Field("ZONE", 5),
                          Field("LON", 6),    Field("LAT", 5)};
  FIELD end;
  std::memset(&end, 0, sizeof end);
  end.name[0] = 0x0D;
  f.push_back(end);
  return f;
}

class ChartTable : public TLedrix {
 public:
#if LEDRIX_EDITION == 3
  ChartTable() : TLedrix(nullptr) {}
#else
  ChartTable() : TLedrix() {}
#endif
};

// A names slot without the blanks that pad the table's name field.
std::string Name(const char* slot) {
  std::string s(slot);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Person {
  const char* key;
  Birth birth;
};

// A temporary chart table with an index on the key, holding the people given.
class Group : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "charts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fields_ = ChartFields();
    std::string dbf = dir_ + "/charts.dbf", ndx = dir_ + "/charts.ndx";
    ASSERT_EQ(table_.DB_creat(dbf.data(), fields_.data()), 0);
    char keyspec[] = "\x01";
    ASSERT_EQ(table_.DB_creat_index(ndx.data(), keyspec), 0);
  }
  void TearDown() override {
    table_.DB_close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Add(const Person& p) {
    RADIX r = BirthRecord(p.birth);
    std::memset(r.block_front, 0, sizeof r.block_front);
    std::strcpy(r.block_front, p.key);
    std::strcpy(r.block_front + 17, "note");
    table_.DB_CtoDBF(reinterpret_cast<char*>(&r) + 2);
    table_.DB_append();
  }

  // An object of the host with the key list, the names list (one slot more than the 15, to see
  // that it is not touched) and the meld place.
  struct Host {
    MRltMeld object;
    char keys[15][17] = {};
    char names[16][41];
    Host(TLedrix* table, const std::vector<std::string>& list) {
      for (size_t k = 0; k < list.size() && k < 15; ++k) std::strcpy(keys[k], list[k].c_str());
      // Unused slots hold '#'; the last byte of a slot (never written) ends each text.
      std::memset(names, '#', sizeof names);
      for (auto& slot : names) slot[40] = '\0';
      object.keys = keys;
      object.names = names;
      object.table = table;
      std::memset(&object.radix, 0, sizeof object.radix);
      object.defaults = Settings();
      SetText(object.place_txt, sizeof object.place_txt, "Lisboa");
      SetText(object.placecode_txt, sizeof object.placecode_txt, "PT");
      SetText(object.zone_txt, sizeof object.zone_txt, "00w00");
      SetText(object.lon_txt, sizeof object.lon_txt, "009w08");
      SetText(object.lat_txt, sizeof object.lat_txt, "38n43");
    }
  };

  std::string dir_;
  std::vector<FIELD> fields_;
  ChartTable table_;
};

const Person kAna{"ANA", {"Ana Souza", 12, 8, 1964, "064500", "03w00", "043w10", "22s54"}};
const Person kBento{"BENTO", {"Bento Lima", 30, 1, 1968, "231000", "03w00", "046w38", "23s33"}};
const Person kCarla{"CARLA", {"Carla Dias", 5, 5, 1975, "120000", "01e00", "009w08", "38n43"}};

// The group of two gives the chart of the two-person methods: the same mean instant and place
// texts and so the same chart (the relationship), the same midpoints and angles up to the
// single precision of the sums (the meld).
TEST_F(Group, TwoPeopleAgreeWithTheTwoChartMethods) {
  Add(kCarla);
  Add(kAna);
  Add(kBento);
  RltMeld two;
  two.chart1 = Chart(kAna.birth);
  two.chart2 = Chart(kBento.birth);
  two.defaults = Settings();
  SetText(two.place_txt, sizeof two.place_txt, "Lisboa");
  SetText(two.placecode_txt, sizeof two.placecode_txt, "PT");
  SetText(two.zone_txt, sizeof two.zone_txt, "00w00");
  SetText(two.lon_txt, sizeof two.lon_txt, "009w08");
  SetText(two.lat_txt, sizeof two.lat_txt, "38n43");

  Host rel(&table_, {"ANA", "BENTO"});
  rel.object.calc_mrltship();
  two.calc_rltship();
  const RADIX& r = rel.object.radix;
  EXPECT_STREQ(r.date_txt, two.result.date_txt);
  EXPECT_STREQ(r.time_txt, two.result.time_txt);
  EXPECT_STREQ(r.zone_txt, two.result.zone_txt);
  EXPECT_STREQ(r.lat_txt, two.result.lat_txt);
  EXPECT_STREQ(r.lon_txt, two.result.lon_txt);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(V(r.lon[i]), V(two.result.lon[i])) << i;
  EXPECT_EQ(V(r.chart_state), 2);
  EXPECT_STREQ(r.name_txt, "");
  EXPECT_EQ(Name(rel.names[0]), "Ana Souza");
  EXPECT_EQ(Name(rel.names[1]), "Bento Lima");
  EXPECT_EQ(std::strlen(rel.names[0]), 40u);
  EXPECT_EQ(rel.names[2][0], '#');

  Host meld(&table_, {"ANA", "BENTO"});
  meld.object.calc_mmeld();
  two.calc_meld();
  const RADIX& m = meld.object.radix;
  for (int i = 1; i <= 15; ++i) {
    EXPECT_NEAR(CircleDiff(V(m.lon[i]), V(two.result.lon[i])), 0, 1e-4) << i;
    EXPECT_NEAR(V(m.lat[i]), V(two.result.lat[i]), 1e-5) << i;
    EXPECT_NEAR(V(m.speed[i]), V(two.result.speed[i]), 1e-5) << i;
    if (i != BODY_ASC && i != BODY_MC) {
      EXPECT_EQ(V(m.retro[i]), V(two.result.retro[i])) << i;
    }
  }
  EXPECT_EQ(V(m.jd) - V(m.ut) / 24, V(two.result.jd) - V(two.result.ut) / 24);
  EXPECT_NEAR(V(m.mc), V(two.result.mc), 1e-4);
  EXPECT_STREQ(m.place_txt, "Lisboa");
  EXPECT_STREQ(m.name_txt, "");
  EXPECT_STREQ(m.date_txt, "");
  EXPECT_EQ(V(m.chart_state), 2);
  EXPECT_EQ(meld.object.defaults.combined, 1);
}

// Fifteen keys with none empty: all fifteen read, nothing beyond the 15th slot touched. A third
// key empty: exactly two read, the names from the third slot on untouched. A key the index does
// not hold: skipped, its names slot empty, not counted.
TEST_F(Group, KeyLists) {
  std::vector<std::string> all;
  for (int k = 0; k < 15; ++k) {
    static char keys[15][8], names[15][16];
    std::snprintf(keys[k], sizeof keys[k], "P%02d", k);
    std::snprintf(names[k], sizeof names[k], "Person %02d", k);
    Add({keys[k], {names[k], 1 + k, 1 + k % 12, 1950 + 3 * k, "120000", "00w00", "000w00", "45n00"}});
    all.push_back(keys[k]);
  }
  {
    Host h(&table_, all);
    YieldCounter yields;
    h.object.calc_mmeld();
    for (int k = 0; k < 15; ++k) EXPECT_EQ(Name(h.names[k]), "Person " + std::string(all[k]).substr(1)) << k;
    EXPECT_EQ(h.names[15][0], '#');
    EXPECT_EQ(V(h.object.radix.chart_state), 2);
    EXPECT_GE(yields.count(), 15 * 17);
  }
  {
    // The yields of the table's own seeks, to tell them from the reading's.
    YieldCounter seeks;
    char p03[] = "P03", p07[] = "P07";
    table_.DB_seek(p03);
    table_.DB_seek(p07);
    const int seek_yields = seeks.count();
    Host h(&table_, {"P03", "P07"});
    YieldCounter yields;
    h.object.calc_mrltship();
    EXPECT_EQ(Name(h.names[0]), "Person 03");
    EXPECT_EQ(Name(h.names[1]), "Person 07");
    for (int k = 2; k < 16; ++k) EXPECT_EQ(h.names[k][0], '#') << k;
    // Three reading yields (the third finds the empty key), the seeks', one calcmap's.
    EXPECT_EQ(yields.count(), 3 + seek_yields + 16);
  }
  {
    Host with_missing(&table_, {"P03", "NOBODY", "P07"});
    with_missing.object.calc_mrltship();
    Host plain(&table_, {"P03", "P07"});
    plain.object.calc_mrltship();
    EXPECT_STREQ(with_missing.names[1], "");
    EXPECT_EQ(Name(with_missing.names[2]), "Person 07");
    EXPECT_EQ(V(with_missing.object.radix.jd), V(plain.object.radix.jd));
    EXPECT_STREQ(with_missing.object.radix.lat_txt, plain.object.radix.lat_txt);
    Host meld_missing(&table_, {"NOBODY", "P03", "P07"});
    meld_missing.object.calc_mmeld();
    Host meld_plain(&table_, {"P03", "P07"});
    meld_plain.object.calc_mmeld();
    EXPECT_EQ(V(meld_missing.object.radix.lon[BODY_SUN]), V(meld_plain.object.radix.lon[BODY_SUN]));
    EXPECT_EQ(V(meld_missing.object.radix.jd), V(meld_plain.object.radix.jd));
  }
}

// An empty list, or one whose keys are all missing, computes nothing and leaves the record
// marked as not calculated.
TEST_F(Group, EmptyListComputesNothing) {
  Add(kAna);
  for (const std::vector<std::string>& list :
       {std::vector<std::string>{}, std::vector<std::string>{"NOBODY", "NONE"}}) {
    Host h(&table_, list);
    h.object.radix.chart_state = 2;
    h.object.radix.jd = 1234.5;
    h.object.calc_mrltship();
    EXPECT_EQ(V(h.object.radix.chart_state), 0);
    EXPECT_EQ(V(h.object.radix.jd), 1234.5);
    h.object.radix.chart_state = 2;
    h.object.calc_mmeld();
    EXPECT_EQ(V(h.object.radix.chart_state), 0);
    EXPECT_EQ(V(h.object.radix.jd), 1234.5);
  }
}

// Three meld charts: the means of the spread rule, through the charts of the table and on the
// accumulator itself (350, 355 and 5 give 56.67; midheavens 10, 20, 30 give 20).
TEST_F(Group, SpreadRuleOfThreeCharts) {
  SpreadMean sun;
  for (double x : {350.0, 355.0, 5.0}) sun.add(x);
  EXPECT_NEAR(sun.mean(3), 56.666666, 1e-4);
  SpreadMean mc;
  for (double x : {10.0, 20.0, 30.0}) mc.add(x);
  EXPECT_NEAR(mc.mean(3), 20, 1e-6);
  SpreadMean lat;
  for (double x : {-2.0, -3.0, 1.0}) lat.add(x);
  EXPECT_NEAR(lat.mean(3), -4.0 / 3, 1e-6);

  // Suns near 350, 355 and 5 degrees: births on 11, 16 and 26 March.
  Add({"X1", {"X1", 11, 3, 1980, "120000", "00w00", "000w00", "45n00"}});
  Add({"X2", {"X2", 16, 3, 1981, "120000", "00w00", "000w00", "45n00"}});
  Add({"X3", {"X3", 26, 3, 1982, "120000", "00w00", "000w00", "45n00"}});
  Host h(&table_, {"X1", "X2", "X3"});
  h.object.calc_mmeld();
  SpreadMean expected;
  for (const auto& b : {Birth{"", 11, 3, 1980, "120000", "00w00", "000w00", "45n00"},
                        Birth{"", 16, 3, 1981, "120000", "00w00", "000w00", "45n00"},
                        Birth{"", 26, 3, 1982, "120000", "00w00", "000w00", "45n00"}})
    expected.add(Chart(b).lon[BODY_SUN]);
  EXPECT_GT(expected.highest - expected.lowest, 180);
  EXPECT_EQ(V(h.object.radix.lon[BODY_SUN]), expected.mean(3));
  EXPECT_NEAR(V(h.object.radix.lon[BODY_SUN]), 56.5, 1.0);
}

}  // namespace
