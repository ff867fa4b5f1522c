// orbexa table ...: the chart table's upkeep.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "chart_output.h"
#include "commands.h"
#include "csv_rows.h"
#include "errors.h"
#include "json_report.h"
#include "progress.h"
#include "table_repair.h"
#include "text_codec.h"

namespace fs = std::filesystem;

namespace host {
namespace {

struct TableCommand {
  std::string key, new_key, file;
  BirthFlags birth;
  bool json = false, deleted = false;
};

std::string ListLine(const Person& p, bool deleted) {
  std::string place = p.place + (p.country.empty() ? "" : " (" + p.country + ")");
  return fmt::format("{}{:<16}  {:<40}  {} {}  {}\n", deleted ? "*" : " ", p.key, p.name,
                     ShowDate(p.date), ShowTime(p.time), place);
}

void PrintPeople(const std::vector<std::pair<Person, bool>>& people, bool json) {
  if (json) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& [p, deleted] : people) {
      nlohmann::json o = PersonJson(p);
      o["deleted"] = deleted;
      a.push_back(o);
    }
    Print(a.dump(2) + "\n");
    return;
  }
  std::string out;
  for (const auto& [p, deleted] : people) out += ListLine(p, deleted);
  Print(out);
}

std::string ShowPerson(const Person& p, bool deleted) {
  std::string s;
  auto line = [&](const char* label, const std::string& v) { s += fmt::format("{:<11}{}\n", label, v); };
  line("Key", p.key + (deleted ? "  (deleted)" : ""));
  line("Name", p.name);
  line("Born", fmt::format("{} {} {}", ShowDate(p.date), ShowTime(p.time), ShowZone(p.zone)));
  line("Place", p.place + (p.country.empty() ? "" : " (" + p.country + ")"));
  line("Longitude", fmt::format("{} ({})", ShowLongitude(p.lon), LongitudeText(p.lon)));
  line("Latitude", fmt::format("{} ({})", ShowLatitude(p.lat), LatitudeText(p.lat)));
  line("Source", p.source);
  line("Notes", p.notes);
  return s;
}

std::string ReadInput(const std::string& path) {
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    return ss.str();
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw InputError(fmt::format("import: '{}' is not a file that exists", path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MachineError(fmt::format("import: '{}' cannot be read: {}", path, std::strerror(errno)));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteOutput(const std::string& path, const std::string& text) {
  if (path == "-") return Print(text);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw MachineError(fmt::format("export: '{}' cannot be written: {}", path, std::strerror(errno)));
    out << text;
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      throw MachineError(fmt::format("export: '{}' cannot be written", path));
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    std::remove(tmp.c_str());
    throw MachineError(fmt::format("export: '{}' cannot be written: {}", path, std::strerror(e)));
  }
}

void RunCreate(const GlobalOptions& g) {
  TablePath where = g.Table();
  ChartTable::Create(where.path);
  Print(fmt::format("Created the chart table {}\n", where.path));
}

void RunAdd(const TableCommand& c, const GlobalOptions& g) {
  Person p = c.birth.NewPerson(c.key);
  RecordBlock b = ToBlock(p);
  ChartTable table(g.Table(), Access::kCreate);
  if (table.Seek(b.key))
    throw InputError(fmt::format("key: '{}' is already in the table '{}'{}", c.key, table.path(),
                                 table.CurrentDeleted() ? " (deleted; recall or pack it first)" : ""));
  table.Append(b);
  Print(fmt::format("Added {} to {}\n", FromTableText(b.key, 16), table.path()));
}

void RunList(const TableCommand& c, const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kRead);
  std::vector<std::pair<Person, bool>> people;
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (deleted && !c.deleted) return;
    people.emplace_back(FromBlock(b), deleted);
  });
  PrintPeople(people, c.json);
}

void RunShow(const TableCommand& c, const GlobalOptions& g) {
  ChartTable table(g.Table(), Access::kRead);
  std::string k = ToTableKey("key", c.key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", c.key, table.path()));
  bool deleted = table.CurrentDeleted();
  Person p = FromBlock(table.Current());
  if (c.json) {
    nlohmann::json o = PersonJson(p);
    o["deleted"] = deleted;
    Print(o.dump(2) + "\n");
  } else {
    Print(ShowPerson(p, deleted));
  }
}

void RunFind(const TableCommand& c, const GlobalOptions& g) {
  std::string prefix = UpperCp1252(ToTableText("prefix", c.key, 16));
  if (prefix.empty()) throw InputError("prefix: empty");
  ChartTable table(g.Table(), Access::kRead);
  std::vector<std::pair<Person, bool>> people;
  for (const RecordBlock& b : table.FindPrefix(prefix, c.deleted)) {
    table.Seek(b.key);
    people.emplace_back(FromBlock(b), table.CurrentDeleted());
  }
  PrintPeople(people, c.json);
}

void RunEdit(const TableCommand& c, const GlobalOptions& g) {
  std::string new_key;
  if (!c.new_key.empty()) new_key = ToTableKey("--key", c.new_key);
  ChartTable table(g.Table(), Access::kWrite);
  Person p = LoadPerson(table, c.key, nullptr);
  c.birth.ApplyTo(&p);
  std::string old_key = ToTableKey("key", p.key);
  bool key_changed = !new_key.empty() && new_key != old_key;
  if (key_changed) p.key = c.new_key;
  RecordBlock b = ToBlock(p);
  if (key_changed) {
    if (table.Seek(new_key))
      throw InputError(fmt::format("--key: '{}' is already in the table '{}'", c.new_key, table.path()));
    LoadPerson(table, c.key, nullptr);  // back to the record being edited
  }
  table.Rewrite(b, key_changed);
  Print(fmt::format("Changed {}\n", FromTableText(b.key, 16)));
}

void RunMark(const TableCommand& c, const GlobalOptions& g, bool deleted) {
  ChartTable table(g.Table(), Access::kWrite);
  std::string k = ToTableKey("key", c.key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", c.key, table.path()));
  if (table.CurrentDeleted() == deleted)
    throw InputError(fmt::format("key: '{}' is {}", c.key, deleted ? "deleted already" : "not deleted"));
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
                     s.index_problem.empty() ? "complete" : s.index_problem);
  for (const std::string& p : s.problems) out += "  damaged: " + p + "\n";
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

void RunImport(const TableCommand& c, const GlobalOptions& g) {
  std::string path = AbsolutePath(c.file);
  std::string source = path == "-" ? "standard input" : path;
  std::vector<Person> people = PeopleFromCsv(ReadInput(path), source);
  std::vector<RecordBlock> blocks;
  std::set<std::string> keys;
  for (size_t i = 0; i < people.size(); ++i) {
    const std::string where = fmt::format("{}: row {}: ", source, i + 2);
    if (people[i].key.empty()) throw InputError(where + "key: the key is empty");
    blocks.push_back(ToBlock(people[i], where));
    std::string folded = blocks.back().key;
    packaccent(folded.data());
    if (!keys.insert(folded).second)
      throw InputError(fmt::format("{}key: '{}' is given twice", where, people[i].key));
  }
  ChartTable table(g.Table(), Access::kCreate);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (table.Seek(blocks[i].key))
      throw InputError(fmt::format("{}: row {}: key: '{}' is already in the table '{}'", source,
                                   i + 2, people[i].key, table.path()));
  }
  table.AppendMany(blocks);
  Print(fmt::format("Imported {} records into {}\n", blocks.size(), table.path()));
}

void RunExport(const TableCommand& c, const GlobalOptions& g) {
  std::string path = AbsolutePath(c.file);
  ChartTable table(g.Table(), Access::kRead);
  std::string text = CsvLine(CsvHeader());
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (!deleted || c.deleted) text += CsvLine(CsvRow(FromBlock(b)));
  });
  WriteOutput(path, text);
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
  add->callback([c, g] { RunAdd(*c, *g); });

  CLI::App* list = table->add_subcommand("list", "List the people in key order");
  list->add_flag("--deleted", c->deleted, "Also list the records marked deleted (marked *)");
  list->add_flag("--json", c->json, "Print JSON");
  list->callback([c, g] { RunList(*c, *g); });

  CLI::App* show = table->add_subcommand("show", "Show every field of one person");
  show->add_option("KEY", c->key, "Key of the person")->required();
  show->add_flag("--json", c->json, "Print JSON");
  show->callback([c, g] { RunShow(*c, *g); });

  CLI::App* find = table->add_subcommand("find", "List the people whose key begins with PREFIX "
                                                 "(accents and case do not matter)");
  find->add_option("PREFIX", c->key, "Beginning of the key")->required();
  find->add_flag("--deleted", c->deleted, "Also list the records marked deleted");
  find->add_flag("--json", c->json, "Print JSON");
  find->callback([c, g] { RunFind(*c, *g); });

  CLI::App* edit = table->add_subcommand("edit", "Change fields of a person");
  edit->add_option("KEY", c->key, "Key of the person")->required();
  edit->add_option("--key", c->new_key, "A new key");
  c->birth.Add(edit, true);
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

  CLI::App* imp = table->add_subcommand("import", "Add the people of a CSV file (- for standard input)");
  imp->add_option("FILE", c->file, "CSV file with a header row")->required();
  imp->callback([c, g] { RunImport(*c, *g); });

  CLI::App* exp = table->add_subcommand("export", "Write the people to a CSV file (- for standard output)");
  exp->add_option("FILE", c->file, "CSV file")->required();
  exp->add_flag("--deleted", c->deleted, "Also write the records marked deleted");
  exp->callback([c, g] { RunExport(*c, *g); });
}

}  // namespace host
