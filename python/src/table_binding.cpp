// SPDX-License-Identifier: MIT
// The chart table for Python, as the `orbexa table` commands keep it: each call opens the table
// for its own work (readers share it, a writer has it alone) and leaves it closed, so a Python
// program and the command line may use one table side by side.
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "engine/practice/chart_table.h"
#include "engine/practice/csv_dialect.h"
#include "engine/practice/csv_import.h"
#include "engine/practice/csv_rows.h"
#include "engine/practice/person_lookup.h"
#include "engine/practice/person_search.h"
#include "engine/reports/json_report.h"
#include "engine/text/errors.h"
#include "engine/text/echo.h"
#include "engine/text/text_codec.h"
#include "python/src/bindings.h"
#include "python/src/native_atlas.h"

namespace py = pybind11;

namespace orbexa_python {
namespace {

class NativeTable {
 public:
  explicit NativeTable(const std::optional<std::string>& path) {
    if (!path) {
      where_ = host::TablePath{host::DefaultTablePath(), true};
    } else {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::absolute(*path, ec);
      where_ = host::TablePath{ec ? *path : p.lexically_normal().string(), false};
    }
  }

  std::string Path() const { return where_.path; }

  static void Create(const std::string& path) { host::ChartTable::Create(path); }

  std::string List(bool deleted) {
    host::ChartTable table(where_, host::Access::kRead);
    nlohmann::json a = nlohmann::json::array();
    table.ForEach([&](const host::RecordBlock& b, bool is_deleted) {
      if (!is_deleted || deleted) a.push_back(host::ListedJson(host::FromBlock(b), is_deleted));
    });
    return DocumentText(a);
  }

  std::string Find(const std::string& text, bool deleted) {
    const std::string folded = host::SearchText(text);
    host::ChartTable table(where_, host::Access::kRead);
    nlohmann::json found = nlohmann::json::array();
    table.ForEach([&](const host::RecordBlock& b, bool is_deleted) {
      if (is_deleted && !deleted) return;
      const host::Person p = host::FromBlock(b);
      const std::vector<std::string> matched = host::MatchedFields(p, folded);
      if (matched.empty()) return;
      nlohmann::json o = host::ListedJson(p, is_deleted);
      o["matched"] = matched;
      found.push_back(o);
    });
    return DocumentText(found);
  }

  std::string Get(const std::string& key) {
    host::ChartTable table(where_, host::Access::kRead);
    host::RecordBlock block;
    return DocumentText(host::ListedJson(host::LoadPerson(table, key, &block), false));
  }

  // As `table add`: the key checked first, the person settled from the keywords, the key
  // looked up and the record appended under one hold of the table.
  std::string Add(const py::dict& birth) {
    const std::string key = birth.contains("key") && !birth["key"].is_none()
                                ? py::cast<std::string>(birth["key"]) : std::string();
    host::ToTableKey("key", key);
    host::PlacedPerson placed = PersonFromKeywords(birth);
    placed.person.key = key;
    const host::RecordBlock b = host::ToBlock(placed.person);
    host::ChartTable table(where_, host::Access::kCreate);
    if (table.Seek(b.key))
      throw host::InputError(fmt::format("key: '{}' is already in the table '{}'{}", host::Escaped(key),
                                         table.path(),
                                         table.CurrentDeleted() ? " (deleted; recall or pack it first)" : ""));
    table.Append(b);
    return DocumentText(host::ListedJson(host::FromBlock(b), false));
  }

  std::unique_ptr<CastResult> Chart(const std::string& key, const py::dict& options) {
    const ChartOptions o = ReadChartOptions(options);
    host::RecordBlock block;
    host::Person person;
    {
      host::ChartTable table(where_, host::Access::kRead);
      person = host::LoadPerson(table, key, &block);
    }
    return NatalCast(person, block, host::BirthSource{}, o);
  }

  std::unique_ptr<CastResult> Combined(const std::vector<std::string>& keys, bool meld,
                                       const py::dict& place, const py::dict& options) {
    auto text = [&](const char* k) -> std::optional<std::string> {
      if (!place.contains(k) || place[k].is_none()) return std::nullopt;
      return py::cast<std::string>(place[k]);
    };
    const ChartOptions o = ReadChartOptions(options);
    host::ChartTable table(where_, host::Access::kRead);
    return TableCombined(table, keys, meld,
                         host::MeldPlaceText{text("place"), text("country"), text("zone"),
                                             text("lon"), text("lat")}, o);
  }

  py::dict Import(const std::string& csv_text, const std::string& source, const py::dict& keywords) {
    host::ImportOptions o;
    for (auto item : keywords) {
      const std::string k = py::cast<std::string>(item.first);
      if (item.second.is_none()) continue;
      if (k == "encoding") o.encoding = py::cast<std::string>(item.second);
      else if (k == "date_order") o.date_order = py::cast<std::string>(item.second);
      else if (k == "transliterate") o.transliterate = py::cast<bool>(item.second);
      else if (k == "skip_bad") o.skip_bad = py::cast<bool>(item.second);
      else if (k == "update") o.update = py::cast<bool>(item.second);
      else if (k == "skip_existing") o.skip_existing = py::cast<bool>(item.second);
      else throw py::type_error("unexpected keyword argument '" + k + "'");
    }
    const host::ImportOutcome r = host::ImportCsv([&] { return csv_text; }, source, where_, o, nullptr);
    if (r.status == 2) throw host::InputError(r.refusal);
    if (r.status != 0) throw host::MachineError(r.refusal);
    py::dict out;
    out["imported"] = r.imported;
    out["replaced"] = r.replaced;
    out["kept"] = r.kept;
    out["skipped"] = r.skipped;
    out["said"] = r.said;
    out["listed"] = r.listed;
    return out;
  }

  // The CSV text of `table export FILE`.
  py::bytes ExportCsv(bool deleted) {
    host::ChartTable table(where_, host::Access::kRead);
    std::string text = host::CsvLine(host::CsvHeader());
    table.ForEach([&](const host::RecordBlock& b, bool is_deleted) {
      if (!is_deleted || deleted) host::AppendCsvRow(host::FromBlock(b), &text);
    });
    return py::bytes(text);
  }

  int Count() {
    host::ChartTable table(where_, host::Access::kRead);
    int n = 0;
    table.ForEach([&](const host::RecordBlock&, bool is_deleted) { n += is_deleted ? 0 : 1; });
    return n;
  }

 private:
  host::TablePath where_;
};

}  // namespace

void AddTable(py::module_& m) {
  py::class_<NativeTable>(m, "NativeTable")
      .def(py::init<const std::optional<std::string>&>(), py::arg("path"))
      .def_property_readonly("path", &NativeTable::Path)
      .def_static("create", &NativeTable::Create, py::arg("path"))
      .def("list", &NativeTable::List, py::arg("deleted"))
      .def("find", &NativeTable::Find, py::arg("text"), py::arg("deleted"))
      .def("get", &NativeTable::Get, py::arg("key"))
      .def("add", &NativeTable::Add, py::arg("birth"))
      .def("chart", &NativeTable::Chart, py::arg("key"), py::arg("options"))
      .def("import_csv", &NativeTable::Import, py::arg("text"), py::arg("source"), py::arg("options"))
      .def("export_csv", &NativeTable::ExportCsv, py::arg("deleted"))
      .def("combined", &NativeTable::Combined, py::arg("keys"), py::arg("meld"), py::arg("place"),
           py::arg("options"))
      .def("count", &NativeTable::Count);
}

}  // namespace orbexa_python
