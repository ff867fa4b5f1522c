// SPDX-License-Identifier: MIT
// The table library's frame: the date order read from the profile at load, the module object
// of each edition with its name and string table, and the message pump.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "frame.h"
#include "host_hooks.h"
#include "ledrix.h"

namespace fs = std::filesystem;

namespace {

// Runs the probe of `edition` with a profile file holding `content` (none when null) and
// returns what it printed.
std::string DateOrderAtLoad(const char* edition, const char* content) {
  const fs::path dir = fs::temp_directory_path() / ("orbexa-frame-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path ini = dir / "win.ini";
  fs::remove(ini);
  if (content != nullptr) std::ofstream(ini) << content;
  const fs::path out = dir / "out.txt";
  const std::string cmd = "WININI=" + ini.string() + " " + ORBEXA_BINARY_DIR +
                          "/tests/date_order_probe_" + edition + " >" + out.string();
  std::string line;
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream in(out);
    std::getline(in, line);
  }
  fs::remove_all(dir);
  return line;
}

TEST(Frame, DateOrderComesFromTheProfileAtLoad) {
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {
      {nullptr, "1"},                       // no profile file
      {"[intl]\nsDate=/\n", "1"},           // no iDate key
      {"[intl]\niDate=2\n", "2"},
      {"[Intl]\r\niDate=0\r\n", "0"},
      {"[other]\niDate=2\n", "1"},
  };
  for (const char* edition : {"03", "01"}) {
    for (const Case& c : cases)
      EXPECT_EQ(DateOrderAtLoad(edition, c.content), c.expected)
          << edition << ": " << (c.content ? c.content : "(no file)");
  }
}

TEST(Frame, ModuleObjectOfTheEdition) {
  const TModule* module = ledrix::LibraryModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Status, 0);
#if LEDRIX_EDITION == 1
  EXPECT_STREQ(module->GetName(), "LEDRIX01");
  // The edition's own texts, in code page 1252.
  const struct {
    uint16_t id;
    const char* text;
  } strings[] = {
      {1, "Mensagem de erro"},
      {2, "Erro em criar arquivo de dados"},
      {3, "Erro em abrir arquivo de dados"},
      {4, "Erro em abrir arquivo de \xEDndices"},
      {20, "Um momento, por favor ..."},
  };
  char buf[128];
  for (const auto& s : strings) {
    EXPECT_GT(module->LoadString(s.id, buf, sizeof buf), 0) << s.id;
    EXPECT_STREQ(buf, s.text) << s.id;
  }
  EXPECT_EQ(module->LoadString(5, buf, sizeof buf), 0);
  EXPECT_EQ(module->LoadString(10001, buf, sizeof buf), 0);
#else
  EXPECT_STREQ(module->GetName(), "LEDRIX03");
  char buf[128];
  EXPECT_EQ(module->LoadString(1, buf, sizeof buf), 0);  // edition 03 carries no texts
#endif
}

TEST(Frame, DateOrderIsSetAndRead) {
  const int16_t old = getdf();
  EXPECT_EQ(setdf(2), 2);
  EXPECT_EQ(getdf(), 2);
  setdf(old);
}

TEST(Frame, MsgLoopReturnsAtOnceWithoutAPump) {
  owlhost::SetMessagePump(nullptr);
  EXPECT_EQ(MsgLoop(), 0);
  int waiting = 3;
  owlhost::SetMessagePump([&] {
    while (waiting > 0) --waiting;  // the program handles what waits, then returns
    return 1;
  });
  EXPECT_EQ(MsgLoop(), 1);
  EXPECT_EQ(waiting, 0);
  owlhost::SetMessagePump(nullptr);
}

TEST(Frame, WepSaysYes) { EXPECT_EQ(WEP(0), 1); }

#if LEDRIX_EDITION == 3
TEST(Frame, MyMessageBoxLoadsBothTextsFromTheModule) {
  TModule host("HOST");
  host.SetString(10001, "Error");
  host.SetString(10045, std::string(200, 'x'));  // cut to 127 characters
  std::string caption, text;
  owlhost::SetMessageBoxHandler([&](void*, const char* t, const char* c, unsigned style) {
    text = t;
    caption = c;
    return static_cast<int>(style) + 40;
  });
  EXPECT_EQ(MyMessageBox(nullptr, 10045, 10001, 0, &host), 40);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, std::string(127, 'x'));
  owlhost::SetMessageBoxHandler(nullptr);
}
#endif

}  // namespace
