// SPDX-License-Identifier: MIT
// Importing CSV into the chart table; see csv_import.h.
#include "engine/practice/csv_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/practice/csv_input.h"
#include "engine/practice/csv_rows.h"
#include "engine/practice/record_spool.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "ledrix.h"

namespace host {
namespace {

// Bad rows listed at most, so that a file of the wrong kind does not flood the terminal.
constexpr size_t kRowsListed = 100;

// The bad rows of an import in the order of their rows: the first kRowsListed of them (all
// that is ever shown) and how many there are, whatever the size of the file.
class BadRows {
 public:
  void Add(BadRow bad) {
    ++total_;
    kept_.push_back(std::move(bad));
    if (kept_.size() >= 4 * kRowsListed) Trim();
  }
  size_t total() const { return total_; }
  bool empty() const { return total_ == 0; }
  // The first rows, in their order.
  const std::vector<BadRow>& First() {
    Trim();
    return kept_;
  }

 private:
  void Trim() {
    std::stable_sort(kept_.begin(), kept_.end(),
                     [](const BadRow& a, const BadRow& b) { return a.row < b.row; });
    if (kept_.size() > kRowsListed) kept_.resize(kRowsListed);
  }
  std::vector<BadRow> kept_;
  size_t total_ = 0;
};

// The bad rows as lines for standard error, at most kRowsListed of them, each as `label` says.
std::string BadRowLines(BadRows& bad, const char* label) {
  std::string out;
  for (const BadRow& b : bad.First())
    out += fmt::format("orbexa: {}: {}\n", label, EscapedInFull(b.message));
  if (bad.total() > kRowsListed)
    out += fmt::format("orbexa: {}: ... and {} more rows\n", label, bad.total() - kRowsListed);
  return out;
}

// The good rows of a file as they are kept while the file is imported: a few numbers and the
// key of each (its record block is in a temporary file).
struct GoodRows {
  enum Fate : uint8_t { kFresh, kRepeated, kInTable, kReplace, kKeep };
  std::vector<int32_t> row;
  std::vector<FoldedKey> folded;
  std::string key_texts;          // the keys as the file gives them, one after another
  std::vector<uint32_t> key_end;  // where each ends in key_texts
  std::vector<Fate> fate;
  // The rows whose letters --transliterate replaced (few, as a rule).
  std::vector<std::pair<size_t, std::vector<Transliteration>>> transliterated;

  size_t size() const { return fate.size(); }
  std::string Key(size_t i) const {
    const uint32_t begin = i == 0 ? 0 : key_end[i - 1];
    return key_texts.substr(begin, key_end[i] - begin);
  }
  void Add(CsvPerson&& p, const RecordBlock& block) {
    if (!p.transliterated.empty()) transliterated.emplace_back(size(), std::move(p.transliterated));
    row.push_back(p.row);
    folded.push_back(FoldedKeyOf(block));
    key_texts += p.key;
    key_end.push_back(static_cast<uint32_t>(key_texts.size()));
    fate.push_back(kFresh);
  }
};

// What an import did beyond adding records, as lines for standard output.
std::string TransliteratedLines(const GoodRows& good) {
  std::vector<const std::pair<size_t, std::vector<Transliteration>>*> changed;
  for (const auto& t : good.transliterated)
    if (good.fate[t.first] != GoodRows::kRepeated) changed.push_back(&t);
  if (changed.empty()) return "";
  std::string out = fmt::format("Letters the table cannot hold were replaced in {} rows:\n",
                                changed.size());
  for (size_t i = 0; i < changed.size() && i < kRowsListed; ++i) {
    for (const Transliteration& t : changed[i]->second)
      out += fmt::format("  row {}: {}: '{}' stored as '{}'\n", good.row[changed[i]->first],
                         t.column, Escaped(t.before), Escaped(t.after));
  }
  if (changed.size() > kRowsListed)
    out += fmt::format("  ... and {} more rows\n", changed.size() - kRowsListed);
  return out;
}

// A key of the table as the import compares keys: without the blanks that pad it (another
// program's table may pad with blanks), accents folded.
FoldedKey TableKeyFolded(const RecordBlock& b) {
  RecordBlock k;
  std::memset(k.key, 0, sizeof k.key);
  size_t n = strnlen(b.key, sizeof b.key);
  while (n > 0 && b.key[n - 1] == ' ') --n;
  std::memcpy(k.key, b.key, n);
  return FoldedKeyOf(k);
}

bool Less(const FoldedKey& a, const FoldedKey& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) < 0;
}

// Which good rows' keys the table holds (and whether marked deleted), by whichever costs fewer
// reads: a look-up of each in the index, or one pass over the table beside the new keys
// sorted. `in_table[i]`: 0 not there, 1 there, 2 there and marked deleted.
std::vector<uint8_t> KeysInTable(ChartTable& table, RecordSpool& spool, const GoodRows& good) {
  std::vector<uint8_t> in_table(good.size(), 0);
  const int32_t count = table.Count();
  if (count == 0) return in_table;
  std::vector<uint32_t> wanted;
  for (size_t i = 0; i < good.size(); ++i)
    if (good.fate[i] != GoodRows::kRepeated) wanted.push_back(static_cast<uint32_t>(i));
  // A look-up reads about log2(count) + 4 entries and records; a pass two per record.
  if (static_cast<double>(wanted.size()) * (std::log2(count) + 4) > 2.0 * count) {
    std::sort(wanted.begin(), wanted.end(),
              [&](uint32_t a, uint32_t b) { return Less(good.folded[a], good.folded[b]); });
    table.ForEach([&](const RecordBlock& b, bool deleted) {
      const FoldedKey k = TableKeyFolded(b);
      auto at = std::lower_bound(wanted.begin(), wanted.end(), k, [&](uint32_t i, const FoldedKey& key) {
        return Less(good.folded[i], key);
      });
      // Keys given twice were dropped: a key is wanted once at most.
      if (at != wanted.end() && !Less(k, good.folded[*at]) && in_table[*at] == 0)
        in_table[*at] = deleted ? 2 : 1;
    });
    return in_table;
  }
  for (uint32_t i : wanted) {
    const RecordBlock b = spool.At(i);
    if (table.Seek(b.key)) in_table[i] = table.CurrentDeleted() ? 2 : 1;
  }
  return in_table;
}

// The import itself; refusals are thrown (InputError, MachineError) and bad rows listed into
// `out`. The text is read twice (CsvInput): once for the faults of the whole file and the order
// of its dates, once for the rows; the good rows' record blocks wait in a temporary file.
void Import(CsvInput& input, const std::string& source, const TablePath& where,
            const ImportOptions& o, Progress* progress, ImportOutcome* out) {
  CsvReadOptions options;
  options.encoding = EncodingNamed("--encoding", o.encoding);
  if (!o.date_order.empty()) options.date_order = DateOrderNamed("--date-order", o.date_order);
  options.transliterate = o.transliterate;
  options.map = ParseColumnMap("--map", o.map);
  options.strict_places = o.strict_places;

  // The table is opened for writing before the rows are read, so that a table that cannot be
  // written is refused before the work. A default table not made yet is made only once there
  // are rows for it; until then its folder must be one that can be written.
  std::unique_ptr<ChartTable> table;
  if (!where.is_default || ChartTable::Exists(where.path))
    table = std::make_unique<ChartTable>(where, Access::kWrite);
  else
    ChartTable::CheckCreatable(where.path);

  std::unique_ptr<Progress> own;
  if (progress == nullptr) progress = (own = std::make_unique<Progress>("reading rows", 0)).get();
  // Keys made from names miss the table's keys, unless the import is to replace or leave the
  // people there: then a name makes the key it made before.
  if (table && !o.update && !o.skip_existing)
    options.key_taken = [&](const std::string& key) { return table->Seek(key); };
  int64_t rows = 0;
  DateOrder order;
  {
    CsvReader check(input.Open(), options.encoding, source);
    order = CheckCsvFile(&check, source, options, &rows);
  }
  GoodRows good;
  BadRows bad;
  ChoiceReport choices;
  RecordSpool spool;
  {
    progress->Stage("reading rows", rows);
    CsvReader reader(input.Open(), options.encoding, source);
    CsvRowReader row_reader(&reader, source, options, order);
    CsvPerson person;
    RecordBlock block;
    BadRow bad_row;
    while (row_reader.Next(&person, &block, &bad_row)) {
      if (bad_row.row != 0) {
        bad.Add(std::move(bad_row));
      } else {
        choices.Add(person);
        good.Add(std::move(person), block);
        spool.Add(block);
      }
      progress->Step();
    }
  }
  const std::vector<uint32_t> first = FirstOfRepeatedKeys(good.folded);
  size_t people = good.size();
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] == UINT32_MAX) continue;
    good.fate[i] = GoodRows::kRepeated;
    --people;
    bad.Add({good.row[i], RepeatedKeyMessage(source, good.row[i], good.Key(i), good.row[first[i]])});
  }
  if (!table && (bad.empty() || o.skip_bad) && people > 0)
    table = std::make_unique<ChartTable>(where, Access::kCreate);
  const std::string table_path = table ? table->path() : ResolvedTablePath(where.path);

  // Rows whose key the table holds already.
  progress->Stage("looking up keys", 0);
  const std::vector<uint8_t> in_table =
      table ? KeysInTable(*table, spool, good) : std::vector<uint8_t>(good.size(), 0);
  std::vector<FoldedKey>().swap(good.folded);
  size_t fresh = 0, replaced = 0, kept = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    if (good.fate[i] == GoodRows::kRepeated) continue;
    if (in_table[i] == 0) {
      ++fresh;
    } else if (o.update) {
      good.fate[i] = GoodRows::kReplace;
      ++replaced;
    } else if (o.skip_existing) {
      good.fate[i] = GoodRows::kKeep;
      ++kept;
    } else {
      good.fate[i] = GoodRows::kInTable;
      bad.Add({good.row[i], fmt::format(
          "{}: row {}: key: '{}' is already in the table '{}'{}", source, good.row[i],
          Escaped(good.Key(i)), table_path,
          in_table[i] == 2 ? " (marked deleted; --update replaces it)"
                           : " (--update replaces it, --skip-existing leaves it)")});
    }
  }
  if (!bad.empty() && !o.skip_bad) {
    const size_t good_count = fresh + replaced + kept;
    if (bad.total() == 1) throw InputError(bad.First()[0].message + "; nothing was imported");
    out->listed = BadRowLines(bad, "error");
    throw InputError(fmt::format("{}: {} rows are bad; nothing was imported{}", source,
                                 bad.total(),
                                 good_count > 0
                                     ? fmt::format(" (--skip-bad imports the other {})", good_count)
                                     : std::string()));
  }
  if (!bad.empty()) out->listed = BadRowLines(bad, "skipped");
  // Every message is made: the keys go before the table library takes its share of memory.
  const std::string transliterated = TransliteratedLines(good);
  std::string().swap(good.key_texts);
  std::vector<uint32_t>().swap(good.key_end);
  std::vector<int32_t>().swap(good.row);

  // The new records, in the file's order, in one call.
  if (table && fresh > 0) {
    if (fresh == good.size()) {
      spool.AppendTo(table.get(), progress);
    } else {
      RecordSpool new_ones;
      for (size_t i = 0; i < good.size(); ++i)
        if (good.fate[i] == GoodRows::kFresh) new_ones.Add(spool.At(i));
      new_ones.AppendTo(table.get(), progress);
    }
  }
  progress->Stage("replacing", static_cast<int64_t>(replaced));
  for (size_t i = 0; i < good.size() && replaced > 0; ++i) {
    if (good.fate[i] != GoodRows::kReplace) continue;
    const RecordBlock block = spool.At(i);
    progress->Step();
    table->Seek(block.key);
    const bool deleted = table->CurrentDeleted();
    const bool key_changed =
        std::strncmp(table->Current().key, block.key, sizeof block.key) != 0;
    table->Rewrite(block, key_changed);
    if (deleted) {
      table->Seek(block.key);
      table->MarkDeleted(false);
    }
  }
  progress->Done();

  out->imported = fresh;
  out->replaced = replaced;
  out->kept = kept;
  out->skipped = bad.total();
  std::string said = fmt::format("Imported {} records into {}", fresh, table_path);
  if (o.update) said += fmt::format(", replaced {}", replaced);
  if (o.skip_existing) said += fmt::format(", left {} that were there", kept);
  if (o.skip_bad) said += fmt::format(", skipped {} bad rows", bad.total());
  out->said = said + "\n" + transliterated + choices.Lines();
}

// A text already in memory (the web application's upload).
class TextInput : public CsvInput {
 public:
  explicit TextInput(const std::function<std::string()>& read_text) : read_text_(read_text) {}
  CsvReader::Read Open() override {
    if (!read_) {
      text_ = read_text_();
      read_ = true;
    }
    return TextReader(text_);
  }

 private:
  const std::function<std::string()>& read_text_;
  std::string text_;
  bool read_ = false;
};

ImportOutcome Outcome(CsvInput& input, const std::string& source, const TablePath& where,
                      const ImportOptions& options, Progress* progress) {
  ImportOutcome out;
  try {
    Import(input, source, where, options, progress, &out);
  } catch (const InputError& e) {
    out.status = 2;
    out.refusal = e.what();
  } catch (const MachineError& e) {
    out.status = 1;
    out.refusal = e.what();
  } catch (const std::exception& e) {
    out.status = 1;
    out.refusal = e.what();
  }
  if (out.status != 0) out.said.clear();
  return out;
}

}  // namespace

ImportOutcome ImportCsv(const std::function<std::string()>& read_text, const std::string& source,
                        const TablePath& where, const ImportOptions& options, Progress* progress) {
  TextInput input(read_text);
  return Outcome(input, source, where, options, progress);
}

ImportOutcome ImportCsvFile(const std::string& path, const std::string& source,
                            const TablePath& where, const ImportOptions& options,
                            Progress* progress) {
  FileInput input(path);
  return Outcome(input, source, where, options, progress);
}

std::string RefusalLines(const ImportOutcome& outcome) {
  return outcome.listed + fmt::format("orbexa: {}: {}\n", outcome.status == 2 ? "error" : "failed",
                                      EscapedInFull(outcome.refusal));
}

}  // namespace host
