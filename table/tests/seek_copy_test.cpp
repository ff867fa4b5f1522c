// Seeks served from the copy of the index in memory: once the copy is in use, every change that
// another object makes to the index (with or without a change of its header or size) is seen by
// the very next seek, exactly as a fresh object sees it.
#include <unistd.h>

#include <functional>

#include "table_fixture.h"
#include "table_internal.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

struct SeekResult {
  int16_t found;
  int32_t recno;
  int32_t position;
  std::string name;
  bool operator==(const SeekResult&) const = default;
};

// What a seek gives (a seek that finds nothing leaves the object as it was).
SeekResult SeekIn(Table& t, const std::string& key) {
  t.Seek(key);
  if (!t.DB_found()) return {0, -1, -1, ""};
  return {1, t.recno, t.ndxpos, t.Get(0)};
}

// True when the next seek of `t` takes the index from the copy in memory (the file has stood
// unchanged long enough, and two seeks looked at it).
bool SeeksFromCopy(Table& t) {
  usleep(150 * 1000);
  t.Seek("");
  t.Seek("");
  uint8_t header[16];
  int32_t count = 0;
  return ledrix::internal::CachedEntries(t, header, &count) != nullptr;
}

TEST(SeekCopy, AnotherObjectsChangesAreSeenAtOnce) {
  const std::vector<std::string> keys = {"A", "B", "C", "D", "E", "F", "Z", ""};
  struct Case {
    const char* what;
    std::function<void(Table&)> change;  // made through another object on the same files
  } cases[] = {
      {"entries swapped (header and size unchanged)", [](Table& w) { w.swap_index(0, 4); }},
      {"range sorted after a swap",
       [](Table& w) {
         w.swap_index(1, 3);
         w.DB_index(0, 5);
       }},
      {"a key changed, then the index rebuilt (header and size unchanged)",
       [](Table& w) {
         w.Seek("C");
         w.Set({"Z", "9"});
         w.DB_write();
         w.DB_reindex();
       }},
      {"an append", [](Table& w) { w.Append({"BB", "7"}); }},
      {"a pack",
       [](Table& w) {
         w.Seek("B");
         w.DB_delete();
         w.DB_pack();
       }},
      {"an empty-out", [](Table& w) { w.DB_zap(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
    auto fields = Fields({Field("NAME", 'C', 4), Field("CODE", 'C', 2)});
    {
      Table w;
      ASSERT_EQ(w.Create(table, fields), 0);
      int i = 0;
      for (const char* name : {"E", "C", "A", "F", "B", "D"}) w.Append({name, std::to_string(i++)});
      ASSERT_EQ(w.CreateIndex(index, "\x01"), 0);
      ASSERT_EQ(w.DB_close(), 0);
    }
    Table reader;
    ASSERT_EQ(reader.Use(table, index), 0);
    ASSERT_TRUE(SeeksFromCopy(reader));
    for (const std::string& k : keys) SeekIn(reader, k);

    Table writer;
    ASSERT_EQ(writer.Use(table, index), 0);
    c.change(writer);
    for (const std::string& k : keys) {
      Table fresh;
      ASSERT_EQ(fresh.Use(table, index), 0);
      EXPECT_EQ(SeekIn(reader, k), SeekIn(fresh, k)) << "key " << k;
      EXPECT_EQ(reader.DB_reccount(), fresh.DB_reccount());
    }
    writer.DB_close();
    // The reader's own change ends the copy too.
    ASSERT_TRUE(SeeksFromCopy(reader) || reader.DB_reccount() == 0);
    reader.Append({"AA", "8"});
    Table fresh;
    ASSERT_EQ(fresh.Use(table, index), 0);
    for (const char* k : {"A", "AA", "B"}) {
      EXPECT_EQ(SeekIn(reader, k), SeekIn(fresh, k)) << "key " << k;
    }
  }
}

}  // namespace
