// SPDX-License-Identifier: MIT
// orbexa table ...: the chart table's upkeep.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/echo.h"
#include "engine/practice/aaf_format.h"
#include "engine/practice/csv_import.h"
#include "engine/practice/csv_rows.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "cli/person_from_flags.h"
#include "cli/streamed_output.h"
#include "engine/places/placed_person.h"
#include "engine/practice/person_search.h"
#include "engine/practice/progress.h"
#include "engine/practice/table_repair.h"
#include "engine/text/text_codec.h"
#include "engine/text/transliterate.h"

namespace fs = std::filesystem;

namespace host {
namespace {

struct TableCommand {
  std::string key, new_key, file;
  bool new_key_given = false;
  BirthFlags birth;
  bool json = false, deleted = false;
  bool key_only = false;  // find: only the keys, through the index
  // import
  std::string encoding = "utf-8", date_order;
  bool transliterate = false, skip_bad = false, update = false, skip_existing = false;
  std::string map, format;
  bool strict_places = false;
};

// The format of an import or export: --format, else the file's extension (.aaf, .json), else
// CSV. InputError for a format this program does not write.
std::string FileFormat(const TableCommand& c, bool json_flag) {
  if (!c.format.empty()) {
    if (c.format != "csv" && c.format != "json" && c.format != "aaf")
      throw InputError(fmt::format("--format: '{}' is not a format (csv, json, aaf)", Escaped(c.format)));
    return c.format;
  }
  if (json_flag) return "json";
  return IsAafPath(c.file) ? "aaf" : "csv";
}

// `text` and blanks up to `width` characters (the table's texts are of code page 1252, one
// column a character).
void AppendPadded(const std::string& text, size_t width, std::string* out) {
  out->append(text);
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters < width) out->append(width - characters, ' ');
}

// `text`, or for a field the record holds in no readable form "?" in its width.
std::string Shown(const Person& p, const char* field, std::string text) {
  if (p.unreadable.empty() || p.Unreadable(field) == nullptr) return text;
  std::string missing = "?";
  missing.resize(text.size(), ' ');
  return missing;
}

// One person in the listing: mark, key, name, birth and place in columns.
void AppendListLine(const Person& p, bool deleted, std::string* out) {
  out->push_back(deleted ? '*' : ' ');
  AppendPadded(p.key, 16, out);
  out->append("  ");
  AppendPadded(p.name, 40, out);
  out->append("  ");
  out->append(Shown(p, "birth date", ShowDate(p.date)));
  out->push_back(' ');
  out->append(Shown(p, "birth time", ShowTime(p.time)));
  out->append("  ");
  out->append(p.place);
  if (!p.country.empty()) out->append(" (").append(p.country).append(")");
}

std::string ShowPerson(const Person& p, bool deleted) {
  std::string s;
  auto line = [&](const char* label, const std::string& v) { s += fmt::format("{:<11}{}\n", label, v); };
  line("Key", p.key + (deleted ? "  (deleted)" : ""));
  line("Name", p.name);
  line("Born", fmt::format("{} {} {}", Shown(p, "birth date", ShowDate(p.date)),
                           Shown(p, "birth time", ShowTime(p.time)),
                           Shown(p, "zone", ShowZone(p.zone))));
  line("Place", p.place + (p.country.empty() ? "" : " (" + p.country + ")"));
  line("Longitude", Shown(p, "longitude",
                          fmt::format("{} ({})", ShowLongitude(p.lon), LongitudeText(p.lon))));
  line("Latitude", Shown(p, "latitude",
                         fmt::format("{} ({})", ShowLatitude(p.lat), LatitudeText(p.lat))));
  line("Source", p.source);
  std::string notes;  // the lines after the first under the first
  for (char ch : p.notes) notes += ch == '\n' ? std::string("\n") + std::string(11, ' ') : std::string(1, ch);
  line("Notes", notes);
  for (const UnreadableField& u : p.unreadable)
    line("Missing", u.why + " (a chart needs an edit: orbexa table edit " + p.key + ")");
  return s;
}

void RunCreate(const GlobalOptions& g) {
  TablePath where = g.Table();
  ChartTable::Create(where.path);
  Print(fmt::format("Created the chart table {}\n", where.path));
}

void RunAdd(const TableCommand& c, const GlobalOptions& g) {
  ToTableKey("key", c.key);  // an empty key, before anything else
  PlacedPerson placed = PersonFromFlags(c.birth, c.key);
  RecordBlock b = ToBlock(placed.person);
  ChartTable table(g.Table(), Access::kCreate);
  if (table.Seek(b.key))
    throw InputError(fmt::format("key: '{}' is already in the table '{}'{}", Escaped(c.key), table.path(),
                                 table.CurrentDeleted() ? " (deleted; recall or pack it first)" : ""));
  table.Append(b);
  std::string said = fmt::format("Added {} to {}\n", FromTableText(b.key, 16), table.path());
  for (const std::string& line : SourceLines(placed.source)) said += line + "\n";
  Print(said);
}

void RunList(const TableCommand& c, const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kRead);
  if (c.json) {
    StreamedOutput out("-", StreamedOutput::Form::kExact, "list");
    StreamedJsonArray a(&out);
    table.ForEach([&](const RecordBlock& b, bool deleted) {
      if (!deleted || c.deleted) a.Add(ListedJson(FromBlock(b, Unreadable::kKeep), deleted));
    });
    a.Finish();
    return out.Finish();
  }
  StreamedOutput out("-", StreamedOutput::Form::kForReader, "list");
  std::string line;
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (deleted && !c.deleted) return;
    line.clear();
    AppendListLine(FromBlock(b, Unreadable::kKeep), deleted, &line);
    line += '\n';
    out.Add(line);
  });
  out.Finish();
}

void RunShow(const TableCommand& c, const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kRead);
  std::string k = ToTableKey("key", c.key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", Escaped(c.key), table.path()));
  bool deleted = table.CurrentDeleted();
  Person p = FromBlock(table.Current(), Unreadable::kKeep);
  if (c.json) {
    PrintExact(JsonDocument(ListedJson(p, deleted)));
  } else {
    Print(ShowPerson(p, deleted));
  }
}

void RunFind(const TableCommand& c, const GlobalOptions& g) {
  const std::string text = SearchText(c.key);
  // --key: the beginning of a key as the index compares keys (one word, case and accents
  // folded), looked up in the index rather than read from every record.
  const std::string key_prefix = c.key_only ? ToTableKey("text", c.key) : std::string();
  ChartTable table(g.Table(), Access::kRead);
  StreamedOutput out("-", c.json ? StreamedOutput::Form::kExact : StreamedOutput::Form::kForReader,
                     "find");
  StreamedJsonArray found(&out);
  std::string line;
  auto show = [&](const RecordBlock& b, bool deleted) {
    if (deleted && !c.deleted) return;
    const Person p = FromBlock(b, Unreadable::kKeep);
    std::vector<std::string> matched;
    if (c.key_only) {
      matched.push_back("key");
    } else {
      matched = MatchedFields(p, text);
      if (matched.empty()) return;
    }
    if (c.json) {
      nlohmann::json o = ListedJson(p, deleted);
      o["matched"] = matched;
      found.Add(o);
    } else {
      line.clear();
      AppendListLine(p, deleted, &line);
      line += fmt::format("  [{}]\n", fmt::join(matched, ", "));
      out.Add(line);
    }
  };
  if (c.key_only) {
    table.ForEachWithKeyPrefix(key_prefix, show);
  } else {
    table.ForEachWanted(
        [&](const RecordBlock& b, bool deleted) {
          return (!deleted || c.deleted) &&
                 !MatchedFields(FromBlock(b, Unreadable::kKeep), text).empty();
        },
        show);
  }
  if (c.json) found.Finish();
  out.Finish();
}

void RunEdit(const TableCommand& c, const GlobalOptions& g) {
  std::string new_key;
  if (c.new_key_given) new_key = ToTableKey("--key", c.new_key);
  ChartTable table(g.Table(), Access::kWrite);
  Person p = LoadPerson(table, c.key, nullptr, Unreadable::kKeep);
  const BirthFlags& f = c.birth;
  // Everything but the coordinates and the zone as typed; those are settled below.
  BirthFlags rest = f;
  rest.zone.reset();
  rest.lon.reset();
  rest.lat.reset();
  rest.ApplyTo(&p);
  // A new --place, or a zone by name, is settled as `table add` settles it; the coordinates and
  // the zone not typed and not given by the new place stay as stored.
  PlaceRequest r = PlaceRequestFromFlags(f, f.time ? *f.time : ShowTime(p.time));
  BirthSource source;
  if (f.place || r.zone.zone) {
    if (!f.place) {
      if (!r.lon) r.lon = p.lon;
      if (!r.lat) r.lat = p.lat;
    }
    std::optional<Atlas> atlas;
    source = SettlePlace(r, PlaceFieldNames{}, &atlas, &p);
  } else {
    if (r.lon) p.lon = *r.lon;
    if (r.lat) p.lat = *r.lat;
    if (r.zone.minutes) p.zone = *r.zone.minutes;
  }
  // A field given now is no longer missing; one not given keeps its stored text.
  if (f.date) p.Given("birth date");
  if (f.time) p.Given("birth time");
  if (f.zone || f.place) p.Given("zone");
  if (f.lon || f.place) p.Given("longitude");
  if (f.lat || f.place) p.Given("latitude");
  std::string old_key = ToTableKey("key", p.key);
  bool key_changed = !new_key.empty() && new_key != old_key;
  if (key_changed) p.key = c.new_key;
  RecordBlock b = ToBlock(p);
  if (key_changed) {
    if (table.Seek(new_key))
      throw InputError(fmt::format("--key: '{}' is already in the table '{}'", Escaped(c.new_key),
                                   table.path()));
    LoadPerson(table, c.key, nullptr, Unreadable::kKeep);  // back to the record being edited
  }
  table.Rewrite(b, key_changed);
  std::string said = fmt::format("Changed {}\n", FromTableText(b.key, 16));
  for (const std::string& line : SourceLines(source)) said += line + "\n";
  Print(said);
}

void RunMark(const TableCommand& c, const GlobalOptions& g, bool deleted) {
  ChartTable table(g.Table(), Access::kWrite);
  std::string k = ToTableKey("key", c.key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", Escaped(c.key), table.path()));
  if (table.CurrentDeleted() == deleted)
    throw InputError(fmt::format("key: '{}' is {}", Escaped(c.key),
                                 deleted ? "deleted already" : "not deleted"));
  table.MarkDeleted(deleted);
  Print(fmt::format("{} {}{}\n", deleted ? "Deleted" : "Recalled", c.key,
                    deleted ? " (orbexa table pack removes it for good)" : ""));
}

void RunPack(const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kWrite);
  int32_t before = table.Count();
  table.Pack();
  int32_t after = table.Count();
  Print(fmt::format("Packed {}: {} records, {} removed\n", table.path(), after, before - after));
}

void RunReindex(const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kWrite);
  table.Reindex();
  Print(fmt::format("Rebuilt the index of {} ({} records)\n", table.path(), table.Count()));
}

void RunCheck(const GlobalOptions& g) {
  const std::string path = ResolvedTablePath(g.Table().path);
  const TableState s = ExamineTable(path);
  std::string out = fmt::format("Table {}: {} records ({} marked deleted)\n", path, s.count,
                                s.deleted);
  out += fmt::format("Index {}: {}\n", IndexPathFor(path),
                     s.index_problem.empty() ? "complete"
                     : s.index_exists        ? s.index_problem
                                             : "missing (the first change makes it)");
  for (const std::string& p : s.problems) out += "  damaged: " + p + "\n";
  // Records another program wrote with a blank or impossible birth field: no damage of the
  // file, but each needs an edit before it can be charted.
  if (s.problems.empty())
    for (const std::string& line : UnreadableRecords(path))
      out += "  cannot be charted until edited: " + line + "\n";
  Print(out);
  if (!s.problems.empty())
    throw MachineError(fmt::format("table: '{}' needs repair ('orbexa table repair' mends it)", path));
}

void RunRepair(const GlobalOptions& g) {
  const std::string path = ResolvedTablePath(g.Table().path);
  const std::vector<std::string> done = RepairTable(path);
  if (done.empty()) return Print(fmt::format("Nothing to repair in {}\n", path));
  std::string out = fmt::format("Repaired {}:\n", path);
  for (const std::string& d : done) out += "  " + d + "\n";
  Print(out);
}

// The whole of an AAF file (or standard input): its records become CSV rows in memory, read
// as one text (CSV files stream instead, ImportCsvFile).
std::string ReadInput(const std::string& path) {
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    return ss.str();
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw InputError(fmt::format("import: '{}' is not a file that exists", EscapedInFull(path)));
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(fs::file_size(path, ec)), '\0');
  if (!in || ec || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw MachineError(fmt::format("import: '{}' cannot be read: {}", EscapedInFull(path),
                                   std::strerror(errno)));
  return text;
}

void RunImport(const TableCommand& c, const GlobalOptions& g) {
  const std::string path = AbsolutePath(c.file);
  const std::string source = path == "-" ? "standard input" : EscapedInFull(path);
  ImportOptions options;
  options.encoding = c.encoding;
  options.date_order = c.date_order;
  options.transliterate = c.transliterate;
  options.skip_bad = c.skip_bad;
  options.update = c.update;
  options.skip_existing = c.skip_existing;
  options.map = c.map;
  options.strict_places = c.strict_places;
  const std::string format = FileFormat(c, false);
  if (format == "json") throw InputError("--format: json is written by export, not read by import");
  // An AAF file reaches the import as the CSV rows of its records (row N + 1 is record N); a
  // CSV file is read as it streams.
  std::vector<std::string> aaf_notes;
  const ImportOutcome r =
      format == "aaf"
          ? ImportCsv([&] { return AafToCsv(ReadInput(path), source, &aaf_notes); }, source,
                      g.Table(), options, nullptr)
          : ImportCsvFile(path, source, g.Table(), options, nullptr);
  // The listing names the rows as the file holds them: escaped as every text for a reader.
  std::fputs(EscapedLines(r.listed).c_str(), stderr);
  if (r.status == 2) throw InputError(r.refusal);
  if (r.status != 0) throw MachineError(r.refusal);
  std::string said = r.said;
  if (!aaf_notes.empty()) said += "Kept apart from the AAF records (the table has no field for them):\n";
  for (const std::string& n : aaf_notes) said += "  " + n + "\n";
  Print(said);
}

void RunExport(const TableCommand& c, const GlobalOptions& g) {
  std::string path = AbsolutePath(c.file);
  const std::string format = FileFormat(c, c.json);
  ChartTable table(g.Table(), Access::kRead);
  StreamedOutput out(path, StreamedOutput::Form::kExact, "export");
  if (format == "json") {
    StreamedJsonArray a(&out);
    table.ForEach([&](const RecordBlock& b, bool deleted) {
      if (!deleted || c.deleted) a.Add(ListedJson(FromBlock(b, Unreadable::kKeep), deleted));
    });
    a.Finish();
    return out.Finish();
  }
  if (format == "aaf") {
    std::string record;
    std::vector<std::string> notes;
    table.ForEach([&](const RecordBlock& b, bool deleted) {
      if (deleted && !c.deleted) return;
      record.clear();
      AppendAafRecord(FromBlock(b, Unreadable::kKeep), &record, &notes);
      out.Add(record);
    });
    for (const std::string& n : notes) std::fprintf(stderr, "orbexa: note: %s\n", EscapedInFull(n).c_str());
    return out.Finish();
  }
  out.Add(CsvLine(CsvHeader()));
  std::string row;
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (deleted && !c.deleted) return;
    row.clear();
    AppendCsvRow(FromBlock(b, Unreadable::kKeep), &row);
    out.Add(row);
  });
  out.Finish();
}

}  // namespace

void AddTableCommands(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<TableCommand>();
  const GlobalOptions* g = &global;
  CLI::App* table = app.add_subcommand("table", "Keep the chart table: create, add, list, show, "
                                                "find, edit, delete, recall, pack, reindex, import, export, "
                                                "check, repair");
  table->require_subcommand(1);

  table->add_subcommand("create", "Create an empty chart table (the default one, or --table FILE)")
      ->callback([g] { RunCreate(*g); });

  CLI::App* add = table->add_subcommand("add", "Add a person (KEY and the birth data)");
  add->add_option("KEY", c->key, "Key of the person: one word of at most 16 characters")->required();
  c->birth.Add(add, true);
  c->birth.AddPlaceLookup(add);
  add->callback([c, g] { RunAdd(*c, *g); });

  CLI::App* list = table->add_subcommand("list", "List the people in key order");
  list->add_flag("--deleted", c->deleted, "Also list the records marked deleted (marked *)");
  list->add_flag("--json", c->json, "Print JSON");
  list->callback([c, g] { RunList(*c, *g); });

  CLI::App* show = table->add_subcommand("show", "Show every field of one person");
  show->add_option("KEY", c->key, "Key of the person")->required();
  show->add_flag("--json", c->json, "Print JSON");
  show->callback([c, g] { RunShow(*c, *g); });

  CLI::App* find = table->add_subcommand(
      "find", "List the people whose key begins with TEXT, or whose name, place or notes have a "
              "word that begins with it (accents and case do not matter); says which matched");
  find->add_option("TEXT", c->key, "Beginning of a key, a name, a place or a word")->required();
  find->add_flag("--deleted", c->deleted, "Also list the records marked deleted");
  find->add_flag("--key", c->key_only,
                 "Only the people whose key begins with TEXT (one word; case and accents do not "
                 "matter), looked up in the index: quick on a large table");
  find->add_flag("--json", c->json, "Print JSON");
  find->callback([c, g] { RunFind(*c, *g); });

  CLI::App* edit = table->add_subcommand("edit", "Change fields of a person");
  edit->add_option("KEY", c->key, "Key of the person")->required();
  edit->add_option("--key", c->new_key, "A new key")->each([c](const std::string&) {
    c->new_key_given = true;
  });
  c->birth.Add(edit, true);
  c->birth.AddPlaceLookup(edit);
  edit->get_option("--zone")->description(
      "Time zone: hours from UTC, east positive (-3, +5:30, the table's 03w00), or an IANA zone "
      "(Europe/Lisbon) whose offset at the birth is taken; default: the zone of a new --place "
      "at the birth, else the stored one");
  edit->callback([c, g] { RunEdit(*c, *g); });

  CLI::App* del = table->add_subcommand("delete", "Mark a person deleted (pack removes the record)");
  del->add_option("KEY", c->key, "Key of the person")->required();
  del->callback([c, g] { RunMark(*c, *g, true); });

  CLI::App* recall = table->add_subcommand("recall", "Take back the deletion mark of a person");
  recall->add_option("KEY", c->key, "Key of the person")->required();
  recall->callback([c, g] { RunMark(*c, *g, false); });

  table->add_subcommand("pack", "Remove the records marked deleted for good")
      ->callback([g] { RunPack(*g); });
  table->add_subcommand("reindex", "Rebuild the index on the key")->callback([g] { RunReindex(*g); });

  table->add_subcommand("check", "Report the state of the table and its index (exit 1 when "
                                 "damaged)")
      ->callback([g] { RunCheck(*g); });
  table->add_subcommand("repair", "Bring a damaged table back to a usable state, keeping every "
                                  "intact record, and say what was done")
      ->callback([g] { RunRepair(*g); });

  CLI::App* imp = table->add_subcommand(
      "import", "Add the people of a CSV file (- for standard input): comma, semicolon or tab "
                "separated, with a header row naming the columns date, time and name or key (and "
                "key, place, country, zone, longitude, latitude, source, notes; without a key "
                "column keys are made from the names). The zone is an "
                "offset or an IANA name (Europe/Lisbon), or empty with a place, which the atlas "
                "looks up as table add --place does (and fills empty coordinates). Every bad "
                "row is listed, and nothing is imported unless all are good (or --skip-bad)");
  imp->add_option("FILE", c->file, "CSV file with a header row")->required();
  imp->add_option("--encoding", c->encoding,
                  "utf-8 (the default), cp1252 or latin1; a file that begins with a UTF-8 byte "
                  "order mark is read as UTF-8")
      ->capture_default_str();
  imp->add_option("--date-order", c->date_order,
                  "dmy or mdy: how to read slashed dates such as 03/04/1990 when no date of the "
                  "file tells (DD.MM.YYYY is always day first)");
  imp->add_flag("--transliterate", c->transliterate,
                "Store letters the table cannot hold as their plain letters (ł as l, ş as s) and "
                "say which rows changed");
  imp->add_option("--map", c->map,
                  "The file's own column names: \"name=Full Name,date=Birth Date,...\" (common "
                  "names such as Full Name, Date of Birth, City, Lat, Lng, Time Zone are known "
                  "without it)");
  imp->add_flag("--strict-places", c->strict_places,
                "Refuse a row whose place of the atlas shares its name with other places "
                "(without it the first is taken and the report lists the row)");
  imp->add_option("--format", c->format,
                  "csv or aaf (AAF records: #A93 and #B93 lines); default: aaf for a file "
                  "ending in .aaf, else csv");
  imp->add_flag("--skip-bad", c->skip_bad, "Import the good rows and list the bad ones");
  CLI::Option* update =
      imp->add_flag("--update", c->update, "Replace the people whose key is in the table already");
  imp->add_flag("--skip-existing", c->skip_existing,
                "Leave the people whose key is in the table already as they are")
      ->excludes(update);
  imp->callback([c, g] { RunImport(*c, *g); });

  CLI::App* exp = table->add_subcommand("export", "Write the people to a CSV file (- for standard output)");
  exp->add_option("FILE", c->file, "CSV file")->required();
  exp->add_flag("--deleted", c->deleted, "Also write the records marked deleted");
  exp->add_option("--format", c->format,
                  "csv, json or aaf; default: aaf for a file ending in .aaf, json with --json, "
                  "else csv");
  exp->add_flag("--json", c->json, "Write JSON (one object per person, the fields named as the "
                                   "CSV columns)");
  exp->callback([c, g] { RunExport(*c, *g); });
}

}  // namespace host
