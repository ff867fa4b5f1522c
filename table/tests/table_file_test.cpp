// SPDX-License-Identifier: MIT
// Creating, opening and closing tables: the bytes on disk, the refusal of damaged files and the
// limits of paths and field lists.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;
using tabletest::WriteBytes;

void ExpectClosed(const Table& t) {
  EXPECT_EQ(t.isopen, 0);
  EXPECT_EQ(t.nfields, 0);
  EXPECT_EQ(t.fieldbuf[0], nullptr);
  EXPECT_EQ(t.ndxname[0], '\0');
}

TEST(TableFile, SingleFieldTableIs65Bytes) {
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 10)});
  Table t;
  ASSERT_EQ(t.Create(dir.File("one.dbf"), fields), 0);
  EXPECT_EQ(t.isopen, 1);
  EXPECT_EQ(t.nfields, 1);
  EXPECT_EQ(t.DB_reccount(), 0);
  EXPECT_EQ(t.DB_recno(), 0);
  auto b = ReadBytes(dir.File("one.dbf"));
  ASSERT_EQ(b.size(), 65u);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 0);  // no date before the first close
  EXPECT_EQ(tabletest::I32At(b, 4), 0);
  EXPECT_EQ(tabletest::U16At(b, 8), 65);
  EXPECT_EQ(tabletest::U16At(b, 10), 11);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[32])), "NAME");
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[32 + 16], 10);
  EXPECT_EQ(b[64], 0x0D);

  EXPECT_EQ(t.DB_close(), 0);
  EXPECT_EQ(t.DB_close(), -1);
  b = ReadBytes(dir.File("one.dbf"));
  EXPECT_EQ(b.size(), 65u);  // no end-of-file byte
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(b[1], static_cast<uint8_t>(local.tm_year));
  EXPECT_EQ(b[2], local.tm_mon + 1);
  EXPECT_EQ(b[3], local.tm_mday);
}

TEST(TableFile, RecordsAreBytesOfTheFieldsInOrder) {
  TempDir dir;
  auto fields = Fields({Field("A", 'C', 3), Field("B", 'N', 4)});
  Table t;
  ASSERT_EQ(t.Create(dir.File("t.dbf"), fields), 0);
  t.Append({"XY", "12"});
  std::strcpy(t.fieldbuf[0], "Q");  // shorter than the width: zero padded in the file
  std::strcpy(t.fieldbuf[1], "7");
  t.DB_append();
  t.DB_delete();
  ASSERT_EQ(t.DB_close(), 0);
  auto b = ReadBytes(dir.File("t.dbf"));
  const int h = 32 * 3 + 1;
  ASSERT_EQ(b.size(), static_cast<size_t>(h + 2 * 8));
  EXPECT_EQ(std::string(b.begin() + h, b.begin() + h + 8), std::string(" XY 12  "));
  EXPECT_EQ(std::string(b.begin() + h + 8, b.end()), std::string("*Q\0\0" "7\0\0\0", 8));

  // Read back: a zero byte ends the text, the buffer is terminated after the width.
  ASSERT_EQ(t.Use(dir.File("t.dbf")), 0);
  EXPECT_EQ(t.DB_reccount(), 2);
  t.DB_goto(1);
  EXPECT_EQ(t.DB_deleted(), 1);
  EXPECT_STREQ(t.fieldbuf[0], "Q");
  EXPECT_EQ(std::memcmp(t.fieldbuf[0], "Q\0\0\0", 4), 0);
  t.DB_goto(0);
  EXPECT_EQ(t.DB_deleted(), 0);
  EXPECT_STREQ(t.fieldbuf[0], "XY ");
  EXPECT_STREQ(t.fieldbuf[1], "12  ");
}

TEST(TableFile, MissingFileAndMemoTableLeaveTheObjectClosed) {
  TempDir dir;
  Table t;
  EXPECT_EQ(t.Use(dir.File("missing.dbf")), -1);
  ExpectClosed(t);
  auto fields = Fields({Field("NAME", 'C', 10)});
  ASSERT_EQ(t.Create(dir.File("memo.dbf"), fields), 0);
  ASSERT_EQ(t.DB_close(), 0);
  auto b = ReadBytes(dir.File("memo.dbf"));
  b[0] = 0x83;
  WriteBytes(dir.File("memo.dbf"), b);
  EXPECT_EQ(t.Use(dir.File("memo.dbf")), -2);
  ExpectClosed(t);
  EXPECT_EQ(t.DB_close(), -1);
}

// A valid table of two fields (widths 10 and 8) and three records, as bytes.
std::vector<uint8_t> GoodTable(const TempDir& dir) {
  auto fields = Fields({Field("NAME", 'C', 10), Field("BORN", 'D', 8)});
  Table t;
  EXPECT_EQ(t.Create(dir.File("good.dbf"), fields), 0);
  t.Append({"ANA", "19700101"});
  t.Append({"BETO", "19800202"});
  t.Append({"CARLOS", "19900303"});
  t.DB_close();
  return ReadBytes(dir.File("good.dbf"));
}

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(TableFile, DamagedHeadersAreRefused) {
  TempDir dir;
  const std::vector<uint8_t> good = GoodTable(dir);
  ASSERT_EQ(good.size(), 97u + 3 * 19);
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"header length over 4128", [](std::vector<uint8_t>& b) { Put16(b, 8, 5000); b.resize(6000, ' '); }},
      {"header length cuts the descriptors", [](std::vector<uint8_t>& b) { Put16(b, 8, 40); }},
      {"header length below 33", [](std::vector<uint8_t>& b) { Put16(b, 8, 20); }},
      {"no terminator", [](std::vector<uint8_t>& b) { b[96] = 'X'; }},
      {"record length unequal to the fields", [](std::vector<uint8_t>& b) { Put16(b, 10, 12); }},
      {"record length over 256", [](std::vector<uint8_t>& b) { Put16(b, 10, 300); }},
      {"negative record count", [](std::vector<uint8_t>& b) { Put32(b, 4, -1); }},
      {"record count beyond the file", [](std::vector<uint8_t>& b) { Put32(b, 4, 1000000); }},
      {"huge record count", [](std::vector<uint8_t>& b) { Put32(b, 4, 0x7FFFFFFF); }},
      {"file shorter than its header", [](std::vector<uint8_t>& b) { b.resize(60); }},
      {"file shorter than 32 bytes", [](std::vector<uint8_t>& b) { b.resize(10); }},
      {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"more than 127 fields", [](std::vector<uint8_t>& b) {
         // 128 descriptors of width 1 fill the 4128 bytes with no room for the terminator.
         b.assign(4128 + 10, 0);
         b[0] = 3;
         Put16(b, 8, 4128);
         Put16(b, 10, 129);
         for (int i = 0; i < 128; ++i) {
           b[32 + 32 * i] = 'F';
           b[32 + 32 * i + 11] = 'C';
           b[32 + 32 * i + 16] = 1;
         }
       }},
      {"fields summing over 256", [](std::vector<uint8_t>& b) {
         b[32 + 16] = 200;
         b[64 + 16] = 200;
         Put16(b, 10, 401);
         Put32(b, 4, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = good;
    c.damage(b);
    WriteBytes(dir.File("bad.dbf"), b);
    Table t;
    EXPECT_EQ(t.Use(dir.File("bad.dbf")), -2);
    ExpectClosed(t);
    t.DB_goto(0);
    t.DB_append();
    EXPECT_EQ(t.DB_close(), -1);
    EXPECT_EQ(ReadBytes(dir.File("bad.dbf")), b);  // nothing written
  }
  // A longer header than the descriptors need is accepted: records start at its length.
  std::vector<uint8_t> padded(good.begin(), good.begin() + 97);
  padded.push_back(0);
  padded.insert(padded.end(), good.begin() + 97, good.end());
  Put16(padded, 8, 98);
  WriteBytes(dir.File("padded.dbf"), padded);
  Table t;
  ASSERT_EQ(t.Use(dir.File("padded.dbf")), 0);
  t.DB_goto(2);
  EXPECT_EQ(t.Get(0), "CARLOS");
}

TEST(TableFile, FieldListLimits) {
  TempDir dir;
  Table t;
  std::vector<FIELD> many;
  for (int i = 0; i < 127; ++i) many.push_back(Field("F", 'C', 2));
  auto fields127 = many;
  fields127.push_back(Fields({}).back());
  ASSERT_EQ(t.Create(dir.File("wide.dbf"), fields127), 0);
  EXPECT_EQ(t.nfields, 127);
  EXPECT_EQ(tabletest::U16At(ReadBytes(dir.File("wide.dbf")), 8), 32 * 128 + 1);
  t.DB_close();

  auto fields128 = many;
  fields128.push_back(Field("F", 'C', 1));
  fields128.push_back(Fields({}).back());
  EXPECT_EQ(t.Create(dir.File("toowide.dbf"), fields128), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("toowide.dbf")));

  auto long_record = Fields({Field("A", 'C', 255), Field("B", 'C', 1)});
  EXPECT_EQ(t.Create(dir.File("long.dbf"), long_record), -1);
  auto just_fits = Fields({Field("A", 'C', 254), Field("B", 'C', 1)});
  EXPECT_EQ(t.Create(dir.File("fits.dbf"), just_fits), 0);
}

TEST(TableFile, PathsOf80CharactersAreRefused) {
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 10)});
  const std::string base = dir.Path() + "/";
  const std::string ok = base + std::string(79 - base.size(), 'a');
  const std::string too_long = base + std::string(80 - base.size(), 'b');
  ASSERT_EQ(ok.size(), 79u);
  Table t;
  ASSERT_EQ(t.Create(ok, fields), 0);
  EXPECT_STREQ(t.dbfname, ok.c_str());
  t.DB_close();
  EXPECT_EQ(t.Use(ok), 0);
  EXPECT_EQ(t.CreateIndex(too_long, "\x01"), -1);
  EXPECT_EQ(t.ndxname[0], '\0');
  EXPECT_EQ(t.Create(too_long, fields), -1);
  EXPECT_FALSE(std::filesystem::exists(too_long));
  std::filesystem::copy_file(ok, too_long);
  EXPECT_EQ(t.Use(too_long), -1);
  ExpectClosed(t);
  EXPECT_EQ(t.Use(ok, too_long), -1);
  ExpectClosed(t);
}

TEST(TableFile, CreatingOverAnOpenTableKeepsTheOldOne) {
  TempDir dir;
  auto first = Fields({Field("NAME", 'C', 10)});
  auto second = Fields({Field("X", 'C', 3), Field("Y", 'C', 3)});
  Table t;
  ASSERT_EQ(t.Create(dir.File("a.dbf"), first), 0);
  t.Append({"KEEP"});
  ASSERT_EQ(t.Create(dir.File("b.dbf"), second), 0);
  EXPECT_EQ(t.nfields, 2);
  t.DB_close();
  Table u;
  ASSERT_EQ(u.Use(dir.File("a.dbf")), 0);
  EXPECT_EQ(u.nfields, 1);
  EXPECT_EQ(u.DB_reccount(), 1);
  EXPECT_EQ(u.Get(0), "KEEP");
}

TEST(TableFile, SaveAndLoadHeaderSeeTheOtherObject) {
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 10)});
  Table a, b;
  ASSERT_EQ(a.Create(dir.File("s.dbf"), fields), 0);
  ASSERT_EQ(b.Use(dir.File("s.dbf")), 0);
  a.Append({"ONE"});
  a.Append({"TWO"});
  EXPECT_EQ(b.DB_reccount(), 2);  // re-reads the header
  b.DB_goto(1);
  EXPECT_EQ(b.Get(0), "TWO");
  // Closing the object that saw fewer records must not cut the count back.
  Table c;
  ASSERT_EQ(c.Use(dir.File("s.dbf")), 0);
  a.Append({"THREE"});
  EXPECT_EQ(c.DB_close(), 0);
  EXPECT_EQ(b.DB_reccount(), 3);
}

// A table that is only read is only open for reading: its files keep their bytes and times,
// and the handles are reopened for writing by the first write.
TEST(TableFile, ReadingLeavesTheFilesAlone) {
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 8)});
  const std::string table = dir.File("r.dbf"), index = dir.File("r.ndx");
  {
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    for (const char* n : {"CARLOS", "ANA", "BETO"}) t.Append({n});
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
    ASSERT_EQ(t.DB_close(), 0);
  }
  auto stamp = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::make_pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  const auto table_bytes = ReadBytes(table), index_bytes = ReadBytes(index);
  const auto table_time = stamp(table), index_time = stamp(index);
  auto writable = [](int handle) { return (::fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDWR; };
  Table t;
  ASSERT_EQ(t.Use(table, index), 0);
  EXPECT_EQ(t.Column0(), (std::vector<std::string>{"ANA", "BETO", "CARLOS"}));
  t.Seek("BETO");
  EXPECT_EQ(t.DB_found(), 1);
  EXPECT_FALSE(writable(t.hdbf));
  EXPECT_FALSE(writable(t.hndx));
  EXPECT_EQ(t.DB_close(), 0);
  EXPECT_EQ(ReadBytes(table), table_bytes);
  EXPECT_EQ(ReadBytes(index), index_bytes);
  EXPECT_EQ(stamp(table), table_time);
  EXPECT_EQ(stamp(index), index_time);

  ASSERT_EQ(t.Use(table, index), 0);
  t.Append({"DORA"});
  EXPECT_TRUE(writable(t.hdbf));
  EXPECT_TRUE(writable(t.hndx));
  EXPECT_EQ(t.Column0(), (std::vector<std::string>{"ANA", "BETO", "CARLOS", "DORA"}));
  EXPECT_EQ(t.DB_close(), 0);
}

// A header that another program changes under an open table into one that does not fit the file
// (a huge, a negative, a too large count) is not taken: the writers refuse with -2 and nothing
// grows, the readers keep to the records the file holds.
TEST(TableFile, HeaderChangedUnderAnOpenTable) {
  for (const int32_t count : {0x7FFFFFFF, -1, static_cast<int32_t>(0x80000000u), 9}) {
    SCOPED_TRACE(count);
    TempDir dir;
    auto fields = Fields({Field("NAME", 'C', 8)});
    const std::string table = dir.File("h.dbf"), index = dir.File("h.ndx");
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    for (const char* n : {"CARLOS", "ANA", "BETO"}) t.Append({n});
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
    std::vector<uint8_t> b = ReadBytes(table);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    WriteBytes(table, b);
    const size_t index_size = ReadBytes(index).size();
    EXPECT_EQ(t.DB_pack(), -2);
    EXPECT_EQ(t.DB_reindex(), -2);
    t.Set({"DORA"});
    EXPECT_EQ(t.DB_append(), -2);
    EXPECT_EQ(t.DB_zap(), -2);
    EXPECT_LE(t.DB_reccount(), 3);
    t.Seek("BETO");
    EXPECT_EQ(t.DB_found(), 1);
    EXPECT_EQ(t.Get(0), "BETO");
    EXPECT_EQ(t.DB_close(), -1);  // the header on disk is left as the other program made it
    EXPECT_EQ(ReadBytes(table), b);
    EXPECT_EQ(ReadBytes(index).size(), index_size);
  }
  // The header unchanged but the file cut short under it: an append does not write beyond.
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 8)});
  const std::string table = dir.File("c.dbf");
  Table t;
  ASSERT_EQ(t.Create(table, fields), 0);
  for (const char* n : {"CARLOS", "ANA", "BETO"}) t.Append({n});
  std::vector<uint8_t> b = ReadBytes(table);
  b.resize(b.size() - 2 * 9);
  WriteBytes(table, b);
  t.Set({"DORA"});
  EXPECT_EQ(t.DB_append(), -2);
  EXPECT_EQ(ReadBytes(table), b);
}

// Another program cuts the files of an open table (header unchanged): a reader's count, and
// the index's, are cut to what the files hold, and a write of a record beyond the new end
// fills no gap with zeros.
TEST(TableFile, FilesCutShortUnderAnOpenTable) {
  TempDir dir;
  auto fields = Fields({Field("NAME", 'C', 8)});
  const std::string table = dir.File("c.dbf"), index = dir.File("c.ndx");
  {
    Table w;
    ASSERT_EQ(w.Create(table, fields), 0);
    for (const char* n : {"ANA", "BETO", "CARLOS", "DORA", "EVA"}) w.Append({n});
    ASSERT_EQ(w.CreateIndex(index, "\x01"), 0);
  }
  for (const bool with_index : {false, true}) {
    SCOPED_TRACE(with_index);
    Table t;
    ASSERT_EQ(t.Use(table, with_index ? index : ""), 0);
    ASSERT_EQ(t.DB_reccount(), 5);
    t.DB_goto(4);  // the last record, read before the cut
    std::vector<uint8_t> b = ReadBytes(table);
    const std::vector<uint8_t> whole = b;
    b.resize(b.size() - 3 * 9);  // two records left
    WriteBytes(table, b);
    std::vector<uint8_t> n = ReadBytes(index);
    const std::vector<uint8_t> whole_index = n;
    if (with_index) {
      n.resize(n.size() - 3 * 12);
      WriteBytes(index, n);
    }
    t.DB_loadheader();
    EXPECT_EQ(tabletest::I32At(std::vector<uint8_t>(t.header, t.header + 8), 4), 2);
    if (with_index) {
      EXPECT_EQ(tabletest::I32At(std::vector<uint8_t>(t.ndxheader, t.ndxheader + 8), 4), 2);
    }
    EXPECT_EQ(t.DB_reccount(), 2);
    t.recno = 4;
    t.Set({"ZED"});
    EXPECT_EQ(t.DB_write(), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadBytes(table), b);  // no gap filled, no record written
    t.DB_close();
    WriteBytes(table, whole);
    WriteBytes(index, whole_index);
  }
}

}  // namespace
