// Importing CSV into the chart table; see csv_import.h.
#include "engine/practice/csv_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/practice/csv_rows.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "ledrix.h"

namespace host {
namespace {

// Bad rows listed at most, so that a file of the wrong kind does not flood the terminal.
constexpr size_t kRowsListed = 100;

// The bad rows as lines for standard error, at most kRowsListed of them, each as `label` says.
std::string BadRowLines(const std::vector<BadRow>& bad, const char* label) {
  std::string out;
  for (size_t i = 0; i < bad.size() && i < kRowsListed; ++i)
    out += fmt::format("orbexa: {}: {}\n", label, EscapedInFull(bad[i].message));
  if (bad.size() > kRowsListed)
    out += fmt::format("orbexa: {}: ... and {} more rows\n", label, bad.size() - kRowsListed);
  return out;
}

// What an import did beyond adding records, as lines for standard output.
std::string TransliteratedLines(const std::vector<CsvPerson>& people) {
  std::vector<const CsvPerson*> changed;
  for (const CsvPerson& p : people)
    if (!p.transliterated.empty()) changed.push_back(&p);
  if (changed.empty()) return "";
  std::string out = fmt::format("Letters the table cannot hold were replaced in {} rows:\n",
                                changed.size());
  for (size_t i = 0; i < changed.size() && i < kRowsListed; ++i) {
    for (const Transliteration& t : changed[i]->transliterated)
      out += fmt::format("  row {}: {}: '{}' stored as '{}'\n", changed[i]->row, t.column,
                         Escaped(t.before), Escaped(t.after));
  }
  if (changed.size() > kRowsListed)
    out += fmt::format("  ... and {} more rows\n", changed.size() - kRowsListed);
  return out;
}

// A key as the table compares keys: without the blanks that pad it, accents folded.
std::string KeyFolded(const char* key, size_t size) {
  size_t n = strnlen(key, size);
  while (n > 0 && key[n - 1] == ' ') --n;
  std::string k(key, n);
  packaccent(k.data());
  return k;
}

// Which keys of `blocks` the table holds (and whether marked deleted), by whichever costs
// fewer reads: a look-up of each in the index, or one pass over the table.
std::unordered_map<std::string, bool> KeysInTable(ChartTable& table,
                                                  const std::vector<RecordBlock>& blocks) {
  std::unordered_map<std::string, bool> in_table;
  const int32_t count = table.Count();
  if (count == 0) return in_table;
  in_table.reserve(std::min<size_t>(static_cast<size_t>(count), blocks.size()));
  // A look-up reads about log2(count) + 4 entries and records; a pass two per record.
  if (static_cast<double>(blocks.size()) * (std::log2(count) + 4) > 2.0 * count) {
    table.ForEach([&](const RecordBlock& b, bool deleted) {
      in_table.emplace(KeyFolded(b.key, sizeof b.key), deleted);
    });
    return in_table;
  }
  for (const RecordBlock& b : blocks)
    if (table.Seek(b.key)) in_table.emplace(KeyFolded(b.key, sizeof b.key), table.CurrentDeleted());
  return in_table;
}

// The import itself; refusals are thrown (InputError, MachineError) and bad rows listed into
// `out`.
void Import(const std::function<std::string()>& read_text, const std::string& source,
            const TablePath& where, const ImportOptions& o, Progress* progress,
            ImportOutcome* out) {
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
  CsvPeople rows = PeopleFromCsv(read_text(), source, options, progress);
  if (!table && (rows.bad.empty() || o.skip_bad) && !rows.people.empty())
    table = std::make_unique<ChartTable>(where, Access::kCreate);
  const std::string table_path = table ? table->path() : ResolvedTablePath(where.path);

  // Rows whose key the table holds already. The others' blocks are moved together at the
  // front of the blocks (the new records, in the file's order).
  std::vector<RecordBlock>& fresh = rows.blocks;
  size_t fresh_count = 0;
  std::vector<RecordBlock> replaced;
  size_t kept = 0;
  progress->Stage("looking up keys", 0);
  const std::unordered_map<std::string, bool> in_table =
      table ? KeysInTable(*table, rows.blocks) : std::unordered_map<std::string, bool>();
  for (size_t i = 0; i < rows.people.size(); ++i) {
    const CsvPerson& person = rows.people[i];
    const RecordBlock& block = rows.blocks[i];
    const auto found =
        in_table.empty() ? in_table.end() : in_table.find(KeyFolded(block.key, sizeof block.key));
    if (found == in_table.end()) {
      if (fresh_count != i) fresh[fresh_count] = block;
      ++fresh_count;
    } else if (o.update) {
      replaced.push_back(block);
    } else if (o.skip_existing) {
      ++kept;
    } else {
      rows.bad.push_back({person.row, fmt::format(
          "{}: row {}: key: '{}' is already in the table '{}'{}", source, person.row,
          Escaped(person.key), table_path,
          found->second ? " (marked deleted; --update replaces it)"
                        : " (--update replaces it, --skip-existing leaves it)")});
    }
  }
  fresh.resize(fresh_count);
  std::stable_sort(rows.bad.begin(), rows.bad.end(),
                   [](const BadRow& a, const BadRow& b) { return a.row < b.row; });
  if (!rows.bad.empty() && !o.skip_bad) {
    const size_t good = fresh.size() + replaced.size() + kept;
    if (rows.bad.size() == 1)
      throw InputError(rows.bad[0].message + "; nothing was imported");
    out->listed = BadRowLines(rows.bad, "error");
    throw InputError(fmt::format("{}: {} rows are bad; nothing was imported{}", source,
                                 rows.bad.size(),
                                 good > 0 ? fmt::format(" (--skip-bad imports the other {})", good)
                                          : std::string()));
  }
  if (!rows.bad.empty()) out->listed = BadRowLines(rows.bad, "skipped");

  if (table) table->AppendMany(fresh, progress);
  progress->Stage("replacing", static_cast<int64_t>(replaced.size()));
  for (const RecordBlock& block : replaced) {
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

  out->imported = fresh.size();
  out->replaced = replaced.size();
  out->kept = kept;
  out->skipped = rows.bad.size();
  std::string said = fmt::format("Imported {} records into {}", fresh.size(), table_path);
  if (o.update) said += fmt::format(", replaced {}", replaced.size());
  if (o.skip_existing) said += fmt::format(", left {} that were there", kept);
  if (o.skip_bad) said += fmt::format(", skipped {} bad rows", rows.bad.size());
  out->said = said + "\n" + TransliteratedLines(rows.people) + ChoiceLines(rows.people);
}

}  // namespace

ImportOutcome ImportCsv(const std::function<std::string()>& read_text, const std::string& source,
                        const TablePath& where, const ImportOptions& options, Progress* progress) {
  ImportOutcome out;
  try {
    Import(read_text, source, where, options, progress, &out);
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

std::string RefusalLines(const ImportOutcome& outcome) {
  return outcome.listed + fmt::format("orbexa: {}: {}\n", outcome.status == 2 ? "error" : "failed",
                                      EscapedInFull(outcome.refusal));
}

}  // namespace host
