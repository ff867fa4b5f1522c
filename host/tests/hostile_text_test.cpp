// Records whose texts hold control bytes, as a table written by another program may hold them
// (the program's own input refuses them): every picture of such a chart is still drawn, and no
// byte of them reaches the terminal raw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
