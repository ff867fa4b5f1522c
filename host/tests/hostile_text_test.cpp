// SPDX-License-Identifier: MIT
// Records whose texts hold control bytes, as a table written by another program may hold them
// (the program's own input refuses them): every picture of such a chart is still drawn, and no
// byte of them reaches the terminal raw, nor a bidirectional control echoed from a value.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;

namespace {

// Adds `key` with the name, place and notes blanks-padded stand-ins, then writes `name`,
// `place` and `notes` (code page 1252 bytes, at most the fields' widths) over them in the table
// file, as another program would.
void AddRecordHolding(const Sandbox& box, const std::string& key, const std::string& name,
                      const std::string& place = "Lisboa", const std::string& notes = "") {
  const std::string name_slot(40, 'N'), place_slot(40, 'P'), notes_slot(105, 'T');
  Result r = box.Run({"table", "add", key, "--name", name_slot, "--place", place_slot, "--notes",
                      notes_slot, "--date", "1995-03-21", "--time", "14:30", "--zone", "-3",
                      "--lon", "-46.633", "--lat", "-23.55"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string bytes = ReadFile(box.DefaultTable());
  for (const auto& [slot, text] : {std::pair{&name_slot, &name}, {&place_slot, &place},
                                   {&notes_slot, &notes}}) {
    ASSERT_LE(text->size(), slot->size());
    const size_t at = bytes.find(*slot);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, slot->size(), *text + std::string(slot->size() - text->size(), ' '));
  }
  hosttest::WriteFile(box.DefaultTable(), bytes);
}

TEST(HostileText, ControlBytesInANameDrawEveryPicture) {
  const std::string names[] = {"Ana\x01", "Ana \x1b[31mred\x1b[0m", "Ana\x7f", "Ana\rBea",
                               std::string("Ana\0Bea", 7)};
  for (const std::string& name : names) {
    const std::string shown = "name " + std::to_string(&name - names);
    Sandbox box;
    AddRecordHolding(box, "EVE", name, "Lis\x02" "boa", "line\x1b]0;title\x07");
    Result r = box.Run({"chart", "EVE", "--svg", "w.svg", "--png", "w.png", "--pdf", "w.pdf"});
    ASSERT_EQ(r.status, 0) << shown << "\n" << r.err;
    Result lint = box.Exec({"xmllint", "--noout", box.Path("w.svg")});
    EXPECT_EQ(lint.status, 0) << shown << "\n" << lint.err;
    EXPECT_EQ(ReadFile(box.Path("w.png")).substr(1, 3), "PNG") << shown;
    EXPECT_EQ(ReadFile(box.Path("w.pdf")).substr(0, 5), "%PDF-") << shown;
  }
}

// The first byte of `text` that would drive a terminal (a control byte other than the line
// feed, a C1 control or a bidirectional embedding, override or isolate), or npos.
size_t FirstRawControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
    if (c == 0xC2 && i + 1 < text.size() && (text[i + 1] & 0xE0) == 0x80) return i;  // U+0080..9F
    if (c == 0xE2 && text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 2]) >= 0xAA && static_cast<unsigned char>(text[i + 2]) <= 0xAE)
      return i;
    if (c == 0xE2 && text.compare(i, 2, "\xE2\x81") == 0 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 2]) >= 0xA6 && static_cast<unsigned char>(text[i + 2]) <= 0xA9)
      return i;
  }
  return std::string::npos;
}

// What the commands print for a reader shows a record's control bytes as escapes, as the
// messages show a value's; JSON and CSV keep the texts exact, in their own quoting.
TEST(HostileText, RecordTextsReachTheTerminalEscaped) {
  Sandbox box;
  // A name that recolours the terminal, raw UTF-8 of a right-to-left override (which the code
  // page reads as three letters), a place that clears the screen, notes that set the window
  // title.
  const std::string name = "Eve \x1b[31mRed\x1b[0m \xE2\x80\xAE" "evE\x7f";
  AddRecordHolding(box, "EVE", name, "Lis\x1b[2Jboa", "one\x1b]0;owned\x07\ntwo\rthree");
  const std::vector<std::vector<std::string>> commands = {
      {"table", "list"}, {"table", "show", "EVE"}, {"table", "find", "eve"}, {"chart", "EVE"},
      {"return", "solar", "EVE", "--year", "2020"}};
  for (const auto& args : commands) {
    Result r = box.Run(args);
    ASSERT_EQ(r.status, 0) << args[1] << "\n" << r.err;
    EXPECT_EQ(FirstRawControl(r.out), std::string::npos) << args[1] << "\n" << r.out;
    EXPECT_NE(r.out.find("Eve \\x1b[31mRed\\x1b[0m"), std::string::npos) << args[1] << "\n" << r.out;
  }
  Result show = box.Run({"table", "show", "EVE"});
  EXPECT_NE(show.out.find("Lis\\x1b[2Jboa"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("one\\x1b]0;owned\\x07\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("two\\rthree"), std::string::npos) << show.out;

  Result json = box.Run({"table", "show", "EVE", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json person = nlohmann::json::parse(json.out);
  EXPECT_EQ(person["name"], "Eve \x1b[31mRed\x1b[0m \xC3\xA2\xE2\x82\xAC\xC2\xAE" "evE\x7f");
  EXPECT_EQ(person["notes"], "one\x1b]0;owned\x07\ntwo\rthree");
  Result csv = box.Run({"table", "export", "-"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("Eve \x1b[31mRed\x1b[0m"), std::string::npos);

  // A bidirectional override in a value that a message echoes.
  Result refused = box.Run({"table", "show", "\xE2\x80\xAE" "EVE"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(FirstRawControl(refused.err), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("'\\u202eEVE'"), std::string::npos) << refused.err;
}

}  // namespace
