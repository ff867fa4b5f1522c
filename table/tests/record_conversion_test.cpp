// SPDX-License-Identifier: MIT
// The current record to and from the caller's flat record, in every date format and in the
// edition this test is built for.
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getdf();
    fields_ = Fields({Field("NAME", 'C', 20), Field("BORN", 'D', 8)});
    ASSERT_EQ(t_.Create(dir_.File("c.dbf"), fields_), 0);
    t_.Append({"MARIA DA SILVA", "19950321"});
  }
  void TearDown() override { setdf(saved_); }
  TempDir dir_;
  std::vector<FIELD> fields_;
  Table t_;
  int16_t saved_ = 1;
};

#if LEDRIX_EDITION == 1
constexpr size_t kDateSlot = 10;
const char* const kSlots[3] = {"03/21/1995", "21/03/1995", "1995/03/21"};
#else
constexpr size_t kDateSlot = 8;
const char* const kSlots[3] = {"03211995", "21031995", "19950321"};
#endif

TEST_F(Conversion, DateSlotFollowsTheDateFormat) {
  for (int16_t format = 0; format <= 2; ++format) {
    SCOPED_TRACE(format);
    setdf(format);
    char flat[64];
    std::memset(flat, 'x', sizeof flat);
    t_.DB_DBFtoC(flat);
    const std::string expected = std::string("MARIA DA SILVA      ") + '\0' + kSlots[format] + '\0';
    ASSERT_EQ(expected.size(), 21 + kDateSlot + 1);
    EXPECT_EQ(std::string(flat, expected.size()), expected);
    EXPECT_EQ(flat[expected.size()], 'x');  // nothing beyond the record

    // And back: the buffers are restored exactly.
    std::strcpy(t_.fieldbuf[0], "OTHER");
    std::strcpy(t_.fieldbuf[1], "00000000");
    t_.DB_CtoDBF(flat);
    EXPECT_STREQ(t_.fieldbuf[0], "MARIA DA SILVA      ");
    EXPECT_STREQ(t_.fieldbuf[1], "19950321");
  }
}

TEST_F(Conversion, ShortSlotsArePaddedWithBlanks) {
  setdf(1);
  char flat[64] = {};
  std::memcpy(flat, "ANA\0garbage", 11);
  std::memcpy(flat + 21, kSlots[1], kDateSlot);
  t_.DB_CtoDBF(flat);
  EXPECT_STREQ(t_.fieldbuf[0], "ANA                 ");
  EXPECT_STREQ(t_.fieldbuf[1], "19950321");
  // An empty date slot stays empty: blanks in the field.
  std::memset(flat + 21, 0, kDateSlot);
  t_.DB_CtoDBF(flat);
  EXPECT_STREQ(t_.fieldbuf[1], "        ");
  t_.DB_write();
  t_.DB_goto(0);
  EXPECT_STREQ(t_.fieldbuf[0], "ANA                 ");
}

TEST_F(Conversion, UnknownDateFormatLeavesTheDateAlone) {
  setdf(7);
  char flat[64];
  std::memset(flat, 'x', sizeof flat);
  t_.DB_DBFtoC(flat);
  EXPECT_EQ(flat[20], '\0');
  EXPECT_EQ(std::string(flat + 21, kDateSlot), std::string(kDateSlot, 'x'));
  EXPECT_EQ(flat[21 + kDateSlot], '\0');
  std::memcpy(flat + 21, kSlots[0], kDateSlot);
  t_.DB_CtoDBF(flat);
  EXPECT_STREQ(t_.fieldbuf[1], "19950321");
}

}  // namespace
