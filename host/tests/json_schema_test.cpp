// SPDX-License-Identifier: MIT
// The JSON of every command against the schema in docs/schema (validated by python's
// jsonschema), and docs/json.md against the schema, so that neither can go stale.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

const std::string kSchema = std::string(ORBEXA_SOURCE_DIR) + "/docs/schema/orbexa.schema.json";

// Every field name the schema defines.
void FieldNames(const nlohmann::json& s, std::set<std::string>* names) {
  if (!s.is_object()) return;
  if (s.contains("properties"))
    for (const auto& [name, sub] : s["properties"].items()) {
      names->insert(name);
      FieldNames(sub, names);
    }
  if (s.contains("items")) FieldNames(s["items"], names);
  if (s.contains("$defs"))
    for (const auto& [name, sub] : s["$defs"].items()) FieldNames(sub, names);
}

TEST(JsonSchema, EveryCommandsJsonIsValid) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"));
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  ASSERT_EQ(box.Run({"table", "delete", "LENA"}).status, 0);
  // A record another program wrote with a blank date.
  std::string t = ReadFile(box.DefaultTable());
  const size_t at = t.find("AROHA ");
  ASSERT_NE(at, std::string::npos);
  t.replace(at + 16 + 20 + 40 + 105 + 40 + 2, 8, std::string(8, ' '));
  WriteFile(box.DefaultTable(), t);
  struct Case {
    std::vector<std::string> args;
    const char* definition;
  };
  const Case cases[] = {
      {{"chart", "ANA"}, "chart"},
      {{"chart", "ANA", "--local-space", "--prime-vertical", "--sidereal", "--houses", "koch"}, "chart"},
      {{"chart", "ANA", "--lots"}, "chart"},
      {{"chart", "ANA", "--harmonic", "5"}, "chart"},
      {{"chart", "ANA", "--ephemeris", "swiss", "--bodies", "chiron,lilith", "--stars"}, "chart"},
      {{"chart", "--date", "1990-01-01", "--time", "12:00", "--place", "Lisbon"}, "chart"},
      {{"chart", "--date", "1990-01-01", "--time", "12:00", "--lon", "-9.1", "--lat", "38.7"}, "chart"},
      {{"chart", "--date", "1990-01-01", "--time", "12:00", "--zone", "0", "--lon", "0", "--lat",
        "80", "--houses", "koch"}, "chart"},
      {{"relationship", "ANA", "AMARA"}, "chart"},
      {{"meld", "ANA", "AMARA", "--zone", "0", "--lon", "0", "--lat", "0"}, "chart"},
      {{"return", "solar", "ANA", "--year", "2020"}, "return_moment"},
      {{"return", "solar", "ANA", "--year", "2020", "--place", "Paris"}, "return_moment"},
      {{"return", "solar", "ANA", "--year", "2020", "--chart"}, "chart"},
      {{"return", "lunar", "ANA", "--after", "2020-01-01"}, "return_moment"},
      {{"return", "lunar", "ANA", "--after", "2020-01-01", "--count", "3"}, "lunar_returns"},
      {{"return", "lunar", "ANA", "--after", "2020-01-01", "--chart"}, "chart"},
      {{"transits", "ANA", "--date", "2020-01-01"}, "transits"},
      {{"transits", "ANA", "--date", "2020-01-01", "--place", "Paris"}, "transits"},
      {{"transits", "ANA", "--from", "2020-01-01", "--to", "2020-01-20", "--tz", "Europe/Lisbon"},
       "transit_period"},
      {{"progress", "ANA", "--date", "2020-01-01"}, "progression"},
      {{"progress", "ANA", "--from", "2020-01-01", "--to", "2022-01-01"}, "progression_period"},
      {{"directions", "ANA", "--date", "2020-01-01"}, "directions"},
      {{"directions", "ANA", "--from", "2020-01-01", "--to", "2022-01-01"}, "direction_period"},
      {{"midpoints", "ANA"}, "midpoints"},
      {{"profections", "ANA", "--date", "2020-01-01"}, "profections"},
      {{"synastry", "ANA", "AMARA"}, "synastry"},
      {{"place", "Springfield"}, "place_search"},
      {{"place", "--lat", "38.7", "--lon", "-9.1"}, "place_nearest"},
      {{"table", "list", "--deleted"}, "person_list"},
      {{"table", "show", "ANA"}, "person_listed"},
      {{"table", "show", "AROHA"}, "person_listed"},
      {{"table", "find", "a", "--deleted"}, "person_found_list"},
      {{"table", "export", "-"}, "person_list"},
  };
  const std::string validate =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1]))\n"
      "doc = json.load(sys.stdin)\n"
      "v = jsonschema.Draft202012Validator({'$ref': '#/$defs/' + sys.argv[2], '$defs': schema['$defs']})\n"
      "errors = sorted(v.iter_errors(doc), key=lambda e: list(e.absolute_path))\n"
      "for e in errors[:5]: print('/'.join(map(str, e.absolute_path)), e.message)\n"
      "sys.exit(1 if errors else 0)\n";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    Result r = box.Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    const nlohmann::json& first = doc.is_array() ? doc.at(0) : doc;
    EXPECT_EQ(first.at("schema_version"), 1);
    Result v = box.Exec({"/usr/bin/python3", "-c", validate, kSchema, c.definition}, r.out);
    EXPECT_EQ(v.status, 0) << v.out << v.err;
  }
}

// docs/json.md names every field of the schema, and every field its tables name is in the
// schema: a field added, renamed or dropped in one and not the other fails here.
TEST(JsonSchema, TheDocumentationNamesTheSchemasFields) {
  const nlohmann::json schema = nlohmann::json::parse(ReadFile(kSchema));
  EXPECT_EQ(schema.at("schema_version"), 1);
  std::set<std::string> fields;
  FieldNames(schema, &fields);
  const std::string doc = ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/docs/json.md");
  for (const std::string& f : fields)
    EXPECT_NE(doc.find("`" + f + "`"), std::string::npos) << "docs/json.md does not name " << f;
  // The first column of every table: the fields it describes (a path names its last part).
  const std::regex row(R"(^\|([^|]*)\|)"), name("`([^`]+)`");
  size_t start = 0;
  while (start < doc.size()) {
    size_t end = doc.find('\n', start);
    if (end == std::string::npos) end = doc.size();
    const std::string line = doc.substr(start, end - start);
    start = end + 1;
    std::smatch cell;
    if (!std::regex_search(line, cell, row)) continue;
    const std::string first = cell[1];
    for (std::sregex_iterator it(first.begin(), first.end(), name), stop; it != stop; ++it) {
      std::string field = (*it)[1];
      field = field.substr(field.rfind('.') + 1);
      EXPECT_TRUE(fields.count(field)) << "docs/json.md describes " << field
                                       << ", which the schema does not have";
    }
  }
}

}  // namespace
