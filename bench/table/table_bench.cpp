// SPDX-License-Identifier: MIT
// The table library on a chart-like table of 100,000 records (a 16-character key, a name of
// 40 characters, date, time, zone, longitude and latitude texts): index build, seeks, a full
// scan beside shapelib's reader over the same file, indexed appends, pack and bulk import; and
// beside SQLite holding the same records with an index on the key: a seek, a scan in key order
// and an indexed insert of one transaction each (neither side syncs to the disk).
//
// Medians of single operations are reported as counters (median_us); the comparisons report the
// peer's time and the ratio peer / ours (at least 1 means at least as fast as the peer).
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bulk_append.h"
#include "ledrix.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Must stay a multiple of 10, because the pack benchmark marks records 0, 10, 20 and so on and
// then expects exactly kRecords - kRecords / 10 left. The label of the key-order scan also spells
// the number 100000 out.
constexpr int kRecords = 100000;

// Lets the benchmarks pass std::string where the library takes char*, hence the const_casts. An
// empty index name, the default, is how the callers open a table without an index.
class Table : public TLedrix {
 public:
  Table() : TLedrix(nullptr) {}
  int16_t Use(const std::string& t, const std::string& i = "") {
    return DB_use(const_cast<char*>(t.c_str()), const_cast<char*>(i.c_str()));
  }
  // Text longer than the field is cut at fieldlen. The terminator goes at index fieldlen, so each
  // buffer needs fieldlen + 1 bytes, and it must be in place before strsetsz gets the buffer,
  // since strncpy leaves a full-width text unterminated.
  void Set(int f, const std::string& s) {
    std::strncpy(fieldbuf[f], s.c_str(), static_cast<size_t>(fieldlen[f]));
    fieldbuf[f][fieldlen[f]] = '\0';
    strsetsz(fieldbuf[f], fieldlen[f]);
  }
};

FIELD Field(const char* name, char type, int length) {
  FIELD f;
  // Zeroing first keeps the name terminated, as strncpy adds no NUL to a name of 10 characters,
  // and leaves the members not set here at 0.
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.name, name, 10);
  f.type = type;
  // The length is narrowed to one byte, so a width above 255 would wrap.
  f.length = static_cast<uint8_t>(length);
  return f;
}

// The order here fixes the field numbers 0 to 6 that FillRecord writes, and the seven columns of
// the SQLite table follow it too. A field added or moved has to change in all three places.
std::vector<FIELD> ChartFields() {
  std::vector<FIELD> v = {Field("KEY", 'C', 16),  Field("NAME", 'C', 40), Field("DATE", 'D', 8),
                          Field("TIME", 'C', 6),  Field("ZONE", 'C', 5),  Field("LON", 'C', 7),
                          Field("LAT", 'C', 6)};
  FIELD end;
  std::memset(&end, 0, sizeof end);
  // DB_creat gets a bare pointer and no count, so the list carries its own end: an entry whose
  // name starts with 0x0D. It has to remain the last element.
  end.name[0] = 0x0D;
  v.push_back(end);
  return v;
}

// The letter and 15 zero-padded digits fill the 16 characters of KEY exactly: 42 gives
// K000000000000042. The padding makes text order the same as numeric order, which the ascending
// appends rely on.
std::string KeyOf(uint32_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "K%015u", n);
  return buf;
}

// Fills the field buffers with record `n` of key `key`.
void FillRecord(Table& t, uint32_t n, const std::string& key) {
  // Everything below is derived from `n` alone, so a record can be made again from its number.
  // Nothing is stored until the caller appends.
  char buf[64];
  t.Set(0, key);
  // The fixed words take 33 characters, which leaves 7 digits within the 40 of NAME. The largest
  // numbers used, from 2000000 up, just fit.
  std::snprintf(buf, sizeof buf, "PERSON NUMBER %u OF THE CHART TABLE", n);
  t.Set(1, buf);
  // Days stop at 28 so that the date exists in every month. For n = 7919: 1900 + 119, 1 + 11 and 1
  // + 23 give 20191224.
  std::snprintf(buf, sizeof buf, "%04u%02u%02u", 1900 + n % 120, 1 + n % 12, 1 + n % 28);
  t.Set(2, buf);
  // Minutes and seconds come from the same remainder and are therefore equal: n = 7919 gives
  // 235959.
  std::snprintf(buf, sizeof buf, "%02u%02u%02u", n % 24, n % 60, n % 60);
  t.Set(3, buf);
  t.Set(4, "03:00");
  t.Set(5, "046W38");
  t.Set(6, "23S32");
}

// Gives n distinct numbers below 1000003 in an order set by the seed. The set depends only on n,
// so keys drawn with seed 2 or 3 for kRecords are all in the big table, which was written with
// seed 1.
std::vector<uint32_t> ShuffledNumbers(int n, unsigned seed) {
  std::vector<uint32_t> v(static_cast<size_t>(n));
  // 1000003 is prime, so no two values of i below it give the same number; i = 127 gives 1005713 -
  // 1000003 = 5710. The product fits in 32 bits up to i = 542362; a larger n would wrap and could
  // bring duplicates.
  for (int i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i) * 7919u % 1000003u;
  std::shuffle(v.begin(), v.end(), std::mt19937(seed));
  return v;
}

struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/ledrix-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a literal.
    dir = mkdtemp(pattern);
  }
  ~Scratch() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string File(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

Scratch& Dir() {
  // Made at the first call and destroyed at exit, which removes every table, index and database of
  // the run together.
  static Scratch scratch;
  return scratch;
}

// Writes a table of `n` records in random key order without an index.
void MakeTable(const std::string& path, int n) {
  auto fields = ChartFields();
  Table t;
  t.DB_creat(const_cast<char*>(path.c_str()), fields.data());
  // Records go in shuffled, so file order and key order differ and a walk through the index is not
  // simply a walk along the file.
  for (uint32_t k : ShuffledNumbers(n, 1)) {
    FillRecord(t, k, KeyOf(k));
    t.DB_append();
  }
  t.DB_close();
}

// The 100,000-record table, made once.
const std::string& BigTable() {
  // The lambda runs at the first call only, and whoever calls first pays for the build. A
  // benchmark that asks for the path before its loop keeps that cost out of its times.
  static const std::string path = [] {
    std::string p = Dir().File("big.dbf");
    MakeTable(p, kRecords);
    return p;
  }();
  return path;
}

// The same table with its index on KEY.
const std::string& BigIndex() {
  static const std::string path = [] {
    std::string p = Dir().File("big.ndx");
    Table t;
    // Opened without an index, since the index is about to be created. BigTable() builds the table
    // first if nothing has asked for it yet.
    t.Use(BigTable());
    char key_fields[] = "\x01";
    t.DB_creat_index(const_cast<char*>(p.c_str()), key_fields);
    t.DB_close();
    return p;
  }();
  return path;
}

// Reorders the caller's samples, as nth_element only puts the middle one in its place, which is
// cheaper than a full sort. An even count gives the upper of the two middle values: for 1, 2, 3, 4
// it is 3. No samples give 0.
double MedianMicros(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

// The timed part is opening the table and building the index; DB_close is left out. Each pass
// writes to the same index file.
void BM_CreateIndex(benchmark::State& state) {
  const std::string& table = BigTable();
  const std::string index = Dir().File("build.ndx");
  char key_fields[] = "\x01";
  for (auto _ : state) {
    Table t;
    t.Use(table);
    t.DB_creat_index(const_cast<char*>(index.c_str()), key_fields);
    state.PauseTiming();
    t.DB_close();
    state.ResumeTiming();
  }
  // The target is only shown beside the result; no code compares the two.
  state.counters["target_s"] = 0.5;
}
BENCHMARK(BM_CreateIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each seek is timed by its own clock readings, so making the key text and storing the sample stay
// out of median_us, though they count in the time the framework prints.
void BM_SeekRandomKeys(benchmark::State& state) {
  Table t;
  t.Use(BigTable(), BigIndex());
  std::vector<uint32_t> keys = ShuffledNumbers(kRecords, 2);
  std::vector<double> samples;
  size_t next = 0;
  int16_t found = 1;
  for (auto _ : state) {
    const std::string key = KeyOf(keys[next++ % keys.size()]);
    const auto start = Clock::now();
    t.DB_seek(const_cast<char*>(key.c_str()));
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // One miss clears the flag for good, so a single test after the loop covers every seek and no
    // branch is needed inside it.
    found &= t.DB_found();
  }
  if (!found) state.SkipWithError("a key was not found");
  state.counters["median_us"] = MedianMicros(samples);
  state.counters["target_us"] = 2;
  t.DB_close();
}
BENCHMARK(BM_SeekRandomKeys)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// One pass over every record: ours with DB_goto(0) then DB_skip(1), shapelib's reader over the
// same file, each field read as text.
void BM_FullScanVsShapelib(benchmark::State& state) {
  const std::string& table = BigTable();
  double ours = 0, peer = 0;
  size_t checksum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      // The inner block ends the table's life before the clock is read, so opening, closing and
      // destruction all count, as opening and closing do for the peer below.
      Table t;
      t.Use(table);
      const int32_t n = t.DB_reccount();
      t.DB_goto(0);
      for (int32_t i = 0; i < n; ++i) {
        // Only the first byte of each field is added. The sum has no meaning; with DoNotOptimize
        // it keeps the reads from being dropped as unused.
        for (int f = 0; f < t.nfields; ++f) checksum += static_cast<unsigned char>(t.fieldbuf[f][0]);
        t.DB_skip(1);
      }
      t.DB_close();
    }
    ours += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    {
      DBFHandle h = DBFOpen(table.c_str(), "rb");
      const int n = DBFGetRecordCount(h);
      const int fields = DBFGetFieldCount(h);
      for (int i = 0; i < n; ++i) {
        for (int f = 0; f < fields; ++f) {
          checksum += static_cast<unsigned char>(DBFReadStringAttribute(h, i, f)[0]);
        }
      }
      DBFClose(h);
    }
    peer += std::chrono::duration<double>(Clock::now() - start).count();
  }
  benchmark::DoNotOptimize(checksum);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1000 * ours / iterations;
  state.counters["shapelib_ms"] = 1000 * peer / iterations;
  state.counters["ratio_shapelib_over_ours"] = peer / ours;
  std::printf("full scan of %d records: ours %.1f ms, shapelib %.1f ms, ratio %.2f\n", kRecords,
              1000 * ours / iterations, 1000 * peer / iterations, peer / ours);
}
BENCHMARK(BM_FullScanVsShapelib)->Unit(benchmark::kMillisecond)->Iterations(3);

// Appends with the index attached into a table of 10,000 records, keys ascending or random.
void IndexedAppend(benchmark::State& state, bool random_order) {
  // Each order has its own files, so neither variant starts from the records the other has
  // appended.
  const std::string table = Dir().File(random_order ? "append-r.dbf" : "append-a.dbf");
  const std::string index = Dir().File(random_order ? "append-r.ndx" : "append-a.ndx");
  MakeTable(table, 10000);
  Table t;
  t.Use(table);
  char key_fields[] = "\x01";
  t.DB_creat_index(const_cast<char*>(index.c_str()), key_fields);
  std::mt19937 rng(5);
  // Every key made by MakeTable is below 1000003, so numbers from 2000000 up sort after all
  // existing ones and each append lands at the end of the index. The random keys fall among the
  // existing ones instead.
  uint32_t ascending = 2000000;
  std::vector<double> samples;
  for (auto _ : state) {
    const uint32_t k = random_order ? static_cast<uint32_t>(rng() % 1000003u) : ascending++;
    FillRecord(t, k, KeyOf(k));
    const auto start = Clock::now();
    t.DB_append();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["median_us"] = MedianMicros(samples);
  if (random_order) state.counters["target_us"] = 100;
  t.DB_close();
}
void BM_IndexedAppendAscending(benchmark::State& state) { IndexedAppend(state, false); }
void BM_IndexedAppendRandom(benchmark::State& state) { IndexedAppend(state, true); }
BENCHMARK(BM_IndexedAppendAscending)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_IndexedAppendRandom)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_PackTenPercentDeleted(benchmark::State& state) {
  const std::string table = Dir().File("pack.dbf");
  const std::string index = Dir().File("pack.ndx");
  for (auto _ : state) {
    state.PauseTiming();
    // Packing changes the files, so each pass starts from fresh copies and the shared big table
    // stays whole for the other benchmarks.
    fs::copy_file(BigTable(), table, fs::copy_options::overwrite_existing);
    fs::copy_file(BigIndex(), index, fs::copy_options::overwrite_existing);
    Table t;
    t.Use(table);  // marked in record order
    for (int32_t i = 0; i < kRecords; i += 10) {
      t.DB_goto(i);
      t.DB_delete();
    }
    t.DB_close();
    // Reopened with the index so that DB_pack runs with it attached; the marking and the opening
    // are not timed.
    t.Use(table, index);
    state.ResumeTiming();
    t.DB_pack();
    state.PauseTiming();
    // Marking 0, 10, ... 99990 deletes 10,000 records, so 90,000 must remain.
    if (t.DB_reccount() != kRecords - kRecords / 10) state.SkipWithError("wrong count");
    t.DB_close();
    // The timer has to run again at the end of a pass, because the next one begins with
    // PauseTiming.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PackTenPercentDeleted)->Unit(benchmark::kMillisecond)->Iterations(3);

// A bulk import: 100,000 appends without an index, then one rebuild of the index.
void BM_BulkAppendThenReindex(benchmark::State& state) {
  const std::string table = Dir().File("bulk.dbf");
  const std::string index = Dir().File("bulk.ndx");
  const std::vector<uint32_t> keys = ShuffledNumbers(kRecords, 9);
  auto fields = ChartFields();
  for (auto _ : state) {
    state.PauseTiming();
    {
      Table t;
      t.DB_creat(const_cast<char*>(table.c_str()), fields.data());
      char key_fields[] = "\x01";
      t.DB_creat_index(const_cast<char*>(index.c_str()), key_fields);
      t.DB_close();
    }
    Table t;
    t.Use(table);  // appends go without the index
    // Bulk work that can be run again from its source: the appends skip their syncs, the
    // close syncs the table once.
    DB_relax_sync(&t, 1);
    state.ResumeTiming();
    for (uint32_t k : keys) {
      FillRecord(t, k, KeyOf(k));
      t.DB_append();
    }
    t.DB_close();
    t.Use(table);
    char key_fields[] = "\x01";
    t.DB_creat_index(const_cast<char*>(index.c_str()), key_fields);
    t.DB_reindex();
    state.PauseTiming();
    if (t.DB_reccount() != kRecords) state.SkipWithError("wrong count");
    t.DB_close();
    state.ResumeTiming();
  }
  state.counters["target_s"] = 2;
}
BENCHMARK(BM_BulkAppendThenReindex)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// The same records in an SQLite database, with an index on the key.
const std::string& SqliteDatabase() {
  static const std::string path = [] {
    std::string p = Dir().File("big.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    // One transaction spans all the inserts, which spares a commit for each of the 100,000 rows.
    sqlite3_exec(db,
                 "PRAGMA synchronous=OFF; CREATE TABLE people(key TEXT, name TEXT, date TEXT, "
                 "time TEXT, zone TEXT, lon TEXT, lat TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO people VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
    Table t;
    t.Use(BigTable());
    t.DB_goto(0);
    for (int32_t i = 0, n = t.DB_reccount(); i < n; ++i) {
      // SQLite numbers parameters from 1, hence f + 1. SQLITE_TRANSIENT makes it copy the text, so
      // the next DB_skip may overwrite the buffers.
      for (int f = 0; f < 7; ++f) sqlite3_bind_text(insert, f + 1, t.fieldbuf[f], -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      t.DB_skip(1);
    }
    sqlite3_finalize(insert);
    // The index is created after the load, which costs less than updating it at each insert.
    sqlite3_exec(db, "COMMIT; CREATE INDEX people_key ON people(key);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

// The synchronous setting belongs to the connection and is not kept in the file, so it is set
// again at each opening. The caller owns the handle and must finalize its statements before
// sqlite3_close.
sqlite3* OpenSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  return db;
}

// Both times must be in `unit`, which also becomes part of the counter names, such as ours_us.
// With ours at 2 and the peer at 10 the ratio is 5: above 1, the table library is faster.
void Report(benchmark::State& state, const char* what, double ours, double peer, const char* unit) {
  state.counters[std::string("ours_") + unit] = ours;
  state.counters[std::string("sqlite_") + unit] = peer;
  state.counters["ratio_sqlite_over_ours"] = peer / ours;
  std::printf("%s: ours %.2f %s, SQLite %.2f %s, ratio %.2f\n", what, ours, unit, peer, unit,
              peer / ours);
}

// Median of one seek of a random key, each side reading the found record's fields.
void BM_SeekVsSqlite(benchmark::State& state) {
  Table t;
  t.Use(BigTable(), BigIndex());
  sqlite3* db = OpenSqlite(SqliteDatabase());
  sqlite3_stmt* find = nullptr;
  // Prepared once, outside the clock, so the samples hold the lookup and not the parsing of the
  // SQL.
  sqlite3_prepare_v2(db, "SELECT * FROM people WHERE key = ?", -1, &find, nullptr);
  std::vector<uint32_t> keys = ShuffledNumbers(kRecords, 3);
  std::vector<double> ours, peer;
  size_t next = 0, checksum = 0;
  for (auto _ : state) {
    std::string key = KeyOf(keys[next++ % keys.size()]);
    auto start = Clock::now();
    t.DB_seek(key.data());
    for (int f = 0; f < t.nfields; ++f) checksum += static_cast<unsigned char>(t.fieldbuf[f][0]);
    ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    start = Clock::now();
    // SQLITE_STATIC makes no copy, so `key` must live until the statement is done with it; it
    // does, as each pass binds its own key before stepping.
    sqlite3_bind_text(find, 1, key.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(find) == SQLITE_ROW) {
      for (int f = 0; f < 7; ++f) checksum += sqlite3_column_text(find, f)[0];
    }
    // A statement that has been stepped must be reset before it can be bound again.
    sqlite3_reset(find);
    peer.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  benchmark::DoNotOptimize(checksum);
  sqlite3_finalize(find);
  sqlite3_close(db);
  t.DB_close();
  Report(state, "seek of a random key (median)", MedianMicros(ours), MedianMicros(peer), "us");
}
BENCHMARK(BM_SeekVsSqlite)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Every record in key order: ours through the index, SQLite's SELECT ... ORDER BY key.
void BM_KeyOrderScanVsSqlite(benchmark::State& state) {
  double ours = 0, peer = 0;
  size_t checksum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      Table t;
      // With the index attached, DB_goto(0) and DB_skip(1) follow key order, not record order.
      t.Use(BigTable(), BigIndex());
      const int32_t n = t.DB_reccount();
      t.DB_goto(0);
      for (int32_t i = 0; i < n; ++i) {
        for (int f = 0; f < t.nfields; ++f) checksum += static_cast<unsigned char>(t.fieldbuf[f][0]);
        t.DB_skip(1);
      }
      t.DB_close();
    }
    ours += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    {
      sqlite3* db = OpenSqlite(SqliteDatabase());
      sqlite3_stmt* all = nullptr;
      sqlite3_prepare_v2(db, "SELECT * FROM people ORDER BY key", -1, &all, nullptr);
      while (sqlite3_step(all) == SQLITE_ROW) {
        for (int f = 0; f < 7; ++f) checksum += sqlite3_column_text(all, f)[0];
      }
      sqlite3_finalize(all);
      sqlite3_close(db);
    }
    peer += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  benchmark::DoNotOptimize(checksum);
  const double n = static_cast<double>(state.iterations());
  Report(state, "scan of 100000 records in key order", ours / n, peer / n, "ms");
}
BENCHMARK(BM_KeyOrderScanVsSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Median of one append of a random key into the indexed 100,000 records, beside SQLite's
// insert into its indexed table as a transaction of its own. Both durable (each append on the
// device before it returns; SQLite with synchronous=FULL), or both relaxed (DB_relax_sync;
// SQLite with synchronous=OFF).
void BM_IndexedAppendVsSqlite(benchmark::State& state) {
  const bool durable = state.range(0) != 0;
  const std::string table = Dir().File("grow.dbf"), index = Dir().File("grow.ndx");
  const std::string database = Dir().File("grow.sqlite");
  fs::copy_file(BigTable(), table, fs::copy_options::overwrite_existing);
  fs::copy_file(BigIndex(), index, fs::copy_options::overwrite_existing);
  fs::copy_file(SqliteDatabase(), database, fs::copy_options::overwrite_existing);
  Table t;
  t.Use(table, index);
  if (!durable) DB_relax_sync(&t, 1);
  sqlite3* db = OpenSqlite(database);
  if (durable) sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO people VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
  std::mt19937 rng(4);
  std::vector<double> ours, peer;
  for (auto _ : state) {
    // A key anywhere among the existing ones, so that half the index moves on average.
    const uint32_t k = static_cast<uint32_t>(rng() % 1000003u);
    FillRecord(t, k, KeyOf(k));
    auto start = Clock::now();
    t.DB_append();
    ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    start = Clock::now();
    for (int f = 0; f < 7; ++f) sqlite3_bind_text(insert, f + 1, t.fieldbuf[f], -1, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    peer.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  t.DB_close();
  Report(state,
         durable ? "durable indexed append of a random key (median)"
                 : "relaxed indexed append of a random key (median)",
         MedianMicros(ours), MedianMicros(peer), "us");
}
BENCHMARK(BM_IndexedAppendVsSqlite)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(300);

BENCHMARK_MAIN();
