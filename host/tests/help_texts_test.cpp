// SPDX-License-Identifier: MIT
// The texts made from the program's help: --version, the manual page and the bash completion
// (run in bash as the shell would call it).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

using hosttest::Result;
using hosttest::Sandbox;

TEST(HelpTexts, VersionLine) {
  Sandbox box;
  const Result r = box.Run({"--version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_match(r.out, std::regex("orbexa [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
}

// Every command has its section, and every flag a command's --help lists is on the page.
TEST(HelpTexts, ManPageHoldsEveryCommandAndFlag) {
  Sandbox box;
  const Result page = box.Run({"--man-page"});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.rfind(".\\\" Made by orbexa --man-page", 0), 0u);
  for (const std::vector<std::string>& cmd :
       std::vector<std::vector<std::string>>{{"chart"}, {"table", "import"}, {"return", "lunar"},
                                             {"transits"}, {"place"}, {"serve"}}) {
    std::string path;
    for (const std::string& w : cmd) path += (path.empty() ? "" : " ") + w;
    EXPECT_NE(page.out.find(".SS " + path + "\n"), std::string::npos) << path;
    std::vector<std::string> args = cmd;
    args.push_back("--help");
    const Result help = box.Run(args);
    ASSERT_EQ(help.status, 0) << path;
    const std::regex flag("--[a-z][a-z-]*");
    std::set<std::string> flags;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), flag), end; it != end; ++it)
      flags.insert(it->str());
    ASSERT_FALSE(flags.empty()) << path;
    const size_t section = page.out.find(".SS " + path + "\n");
    const size_t next = page.out.find(".SS ", section + 1);
    const std::string text = page.out.substr(section, next - section);
    for (const std::string& f : flags) {
      std::string roff;
      for (char c : f) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(text.find(roff), std::string::npos) << path << " " << f;
    }
  }
}

TEST(HelpTexts, OnlyBashAndZsh) {
  Sandbox box;
  EXPECT_EQ(box.Run({"--completion", "zsh"}).status, 0);
  const Result r = box.Run({"--completion", "fish"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("'fish'"), std::string::npos) << r.err;
}

// What bash offers for the words typed (the last one being completed).
std::string Offered(const Sandbox& box, const std::string& script, const std::string& words) {
  const std::string program =
      "source " + script + "\nCOMP_WORDS=(" + words +
      ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_orbexa\necho \"${COMPREPLY[*]}\"\n";
  const Result r = box.Exec({"bash", "-c", program});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(HelpTexts, BashCompletesCommandsFlagsHousesAndKeys) {
  Sandbox box;
  const std::string script = box.Path("orbexa.bash");
  const Result made = box.Run({"--completion", "bash"});
  ASSERT_EQ(made.status, 0) << made.err;
  hosttest::WriteFile(script, made.out);
  const std::string exe = "'" + hosttest::Orbexa() + "'";
  EXPECT_EQ(Offered(box, script, exe + " ''"),
            "chart directions meld midpoints place profections progress relationship return serve "
            "synastry table transits\n");
  EXPECT_EQ(Offered(box, script, exe + " table re"), "recall reindex repair\n");
  EXPECT_EQ(Offered(box, script, exe + " return solar --pre"), "--precess\n");
  // The program's own option falls through to every command.
  EXPECT_EQ(Offered(box, script, exe + " table list --ta"), "--table\n");
  EXPECT_EQ(Offered(box, script, exe + " chart --houses 'p'"), "placidus porphyry\n");
  // Files where the help says a file goes, and only there.
  hosttest::WriteFile(box.Path("old-wheel.svg"), "");
  EXPECT_EQ(Offered(box, script, exe + " chart ANA --svg '" + box.Path("old-") + "'"),
            box.Path("old-wheel.svg") + "\n");
  EXPECT_EQ(Offered(box, script, exe + " table import '" + box.Path("old-") + "'"),
            box.Path("old-wheel.svg") + "\n");
  EXPECT_EQ(Offered(box, script, exe + " chart ANA --aspects '" + box.Path("old-") + "'"), "\n");

  // The keys come from the table named on the line (or the default one), deleted ones left out.
  const std::string table = box.Path("people.dbf");
  ASSERT_EQ(box.Run({"--table", table, "table", "create"}).status, 0);
  for (const char* key : {"ANA", "ANTON", "BEA"})
    ASSERT_EQ(box.Run({"--table", table, "table", "add", key, "--date", "1990-01-01", "--time",
                       "12:00", "--zone", "0", "--lon", "0", "--lat", "51"}).status, 0);
  ASSERT_EQ(box.Run({"--table", table, "table", "delete", "BEA"}).status, 0);
  EXPECT_EQ(Offered(box, script, exe + " --table '" + table + "' chart AN"), "ANA ANTON\n");
  EXPECT_EQ(Offered(box, script, exe + " synastry --table '" + table + "' ''"), "ANA ANTON\n");
  // A new person's key is not one of the table's.
  EXPECT_EQ(Offered(box, script, exe + " --table '" + table + "' table add AN"), "\n");
}

}  // namespace
