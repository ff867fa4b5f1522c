// SPDX-License-Identifier: MIT
// The configuration dialog without a display: set-up from the profile, OK and Cancel, the
// radio groups, the template and its dialog units; and the choices of XScreenSaver's
// settings dialog (xscreensaver/quorin.xml), which the hack's command line carries.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "configure_dialog.h"
#include "host_options.h"
#include "casement/dialog_units.h"
#include "quorin_module.h"
#include "saver_test_env.h"
#include "scrnsav_dlg.h"

namespace {

class DialogTest : public saver_test::SaverEnv {
 protected:
  std::unique_ptr<scrnsav::TScrnSavDlg> Open() {
    auto d = std::make_unique<scrnsav::TScrnSavDlg>(nullptr, "IDD_CONFIGURE_BWCC", &quorin::Module());
    EXPECT_TRUE(d->Create());
    return d;
  }
  static std::string Checked(const scrnsav::TScrnSavDlg& d) {
    std::string s;
    for (int id : {111, 112, 113, 121, 122, 123}) s += d.IsDlgButtonChecked(id) ? '1' : '0';
    return s;
  }
};

TEST_F(DialogTest, SetUpFromTheProfile) {
  struct Case { const char* ini; const char* checked; };
  const Case cases[] = {
      {"", "100001"},  // no section: Signs and Fast
      {"[QUORINScreenSaver]\r\nObjects=1\r\nSpeed=0\r\n", "010100"},
      {"[quorinscreensaver]\r\nobjects=2\r\nspeed=1\r\n", "001010"},
      {"[QUORINScreenSaver]\r\nObjects=5\r\nSpeed=2\r\n", "000001"},   // no button 116
      {"[QUORINScreenSaver]\r\nObjects=-1\r\nSpeed=3\r\n", "000000"},
      {"[QUORINScreenSaver]\r\nObjects=\r\nSpeed=fast\r\n", "100001"},  // read as the defaults
  };
  for (const Case& c : cases) {
    WriteProfile(c.ini);
    auto d = Open();
    EXPECT_EQ(Checked(*d), c.checked) << c.ini;
  }
}

TEST_F(DialogTest, OkWritesObjectsThenSpeedAlways) {
  auto d = Open();
  d->ClickControl(casement::IDOK);
  EXPECT_TRUE(d->HasEnded());
  EXPECT_EQ(d->GetResult(), casement::IDOK);
  // A new file gets plain line ends.
  EXPECT_EQ(ReadProfile(), "[QUORINScreenSaver]\nObjects=0\nSpeed=2\n");
}

TEST_F(DialogTest, OkWritesTheChoiceAndOutOfRangeGroupsAs2) {
  struct Case { const char* ini; std::vector<int> clicks; const char* objects; const char* speed; };
  const Case cases[] = {
      {"", {113}, "2", "2"},
      {"", {112, 121}, "1", "0"},
      {"", {112, 113, 122}, "2", "1"},
      {"[QUORINScreenSaver]\r\nObjects=5\r\nSpeed=0\r\n", {}, "2", "0"},
      {"[QUORINScreenSaver]\r\nObjects=1\r\nSpeed=9\r\n", {}, "1", "2"},
      {"[QUORINScreenSaver]\r\nObjects=1\r\nSpeed=1\r\n", {}, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteProfile(c.ini);
    auto d = Open();
    for (int id : c.clicks) d->ClickControl(id);
    d->ClickControl(casement::IDOK);
    std::string text = ReadProfile();
    std::erase(text, '\r');
    const size_t o = text.find(std::string("Objects=") + c.objects + "\n");
    const size_t s = text.find(std::string("Speed=") + c.speed + "\n");
    EXPECT_NE(o, std::string::npos) << text;
    EXPECT_NE(s, std::string::npos) << text;
    EXPECT_LT(o, s) << text;
    EXPECT_EQ(text.find("Objects=", o + 1), std::string::npos) << text;
  }
}

TEST_F(DialogTest, CancelWritesNothing) {
  const std::string ini = "; mine\r\n[QUORINScreenSaver]\r\nObjects=1\r\n";
  WriteProfile(ini);
  auto d = Open();
  d->ClickControl(113);
  d->ClickControl(121);
  d->ClickControl(casement::IDCANCEL);
  EXPECT_TRUE(d->HasEnded());
  EXPECT_EQ(d->GetResult(), casement::IDCANCEL);
  EXPECT_EQ(ReadProfile(), ini);
  // Ending as the window manager's close button does: no writing either.
  auto e = Open();
  e->EndDialog(casement::IDCANCEL);
  EXPECT_EQ(ReadProfile(), ini);
}

TEST_F(DialogTest, AutoRadioButtonsKeepOneCheckedPerGroup) {
  auto d = Open();
  d->ClickControl(112);
  EXPECT_EQ(Checked(*d), "010001");
  d->ClickControl(112);
  EXPECT_EQ(Checked(*d), "010001");
  d->ClickControl(122);
  EXPECT_EQ(Checked(*d), "010010");
  d->ClickControl(113);
  EXPECT_EQ(Checked(*d), "001010");
  // The frames are no buttons.
  d->ClickControl(-1);
  EXPECT_EQ(Checked(*d), "001010");
}

TEST_F(DialogTest, TemplateAsData) {
  const casement::DialogTemplate& t = quorin::kConfigureDialog;
  EXPECT_STREQ(t.name, "IDD_CONFIGURE_BWCC");
  EXPECT_EQ(quorin::Module().FindDialog("IDD_CONFIGURE_BWCC"), &t);
  EXPECT_EQ(t.style, 0x90C800C0u);
  EXPECT_EQ(t.x, 22);
  EXPECT_EQ(t.y, 27);
  EXPECT_EQ(t.cx, 125);
  EXPECT_EQ(t.cy, 121);
  EXPECT_STREQ(t.caption, "QUORIN Screen Saver");
  EXPECT_STREQ(t.face, "MS Sans Serif");
  EXPECT_EQ(t.point_size, 8);
  ASSERT_EQ(t.item_count, 10u);
  struct Item { int id; const char* text; int x, y, cx, cy; uint32_t style; };
  const Item items[] = {
      {1, "Button", 81, 6, 37, 25, 0x50010001},          {2, "Button", 81, 39, 37, 25, 0x50010000},
      {-1, "Screen Objects", 6, 6, 69, 51, 0x50008001},  {-2, "Speed", 6, 63, 69, 51, 0x50008001},
      {121, "Slow", 9, 75, 60, 12, 0x50030009},          {122, "Medium", 9, 87, 60, 12, 0x50010009},
      {123, "Fast", 9, 99, 60, 12, 0x50010009},          {111, "Signs", 9, 19, 58, 10, 0x50030009},
      {112, "Planets", 9, 31, 58, 10, 0x50010009},       {113, "Aspects", 9, 44, 57, 10, 0x50010009},
  };
  for (size_t i = 0; i < 10; ++i) {
    const casement::DialogItem& it = t.items[i];
    EXPECT_EQ(it.id, items[i].id);
    EXPECT_STREQ(it.text, items[i].text);
    EXPECT_EQ(it.x, items[i].x);
    EXPECT_EQ(it.y, items[i].y);
    EXPECT_EQ(it.cx, items[i].cx);
    EXPECT_EQ(it.cy, items[i].cy);
    EXPECT_EQ(it.style, items[i].style);
  }
}

TEST(DialogUnits, ConversionWithTheFontsBaseUnits) {
  EXPECT_EQ(casement::AverageCharWidth(312), 6);  // 312 / 26 = 12, (12 + 1) / 2
  EXPECT_EQ(casement::AverageCharWidth(338), 7);
  const casement::TRect dlg = casement::DialogToPixels(22, 27, 125, 121, {6, 13});
  EXPECT_EQ(dlg.left, 33);
  EXPECT_EQ(dlg.top, 44);  // 27 * 13 / 8 = 43.875
  EXPECT_EQ(dlg.Width(), 188);  // 187.5 rounds up
  EXPECT_EQ(dlg.Height(), 197);
  const casement::TRect ok = casement::DialogToPixels(81, 6, 37, 25, {7, 14});
  EXPECT_EQ(ok.left, 142);
  EXPECT_EQ(ok.top, 11);
  EXPECT_EQ(ok.Width(), 65);
  EXPECT_EQ(ok.Height(), 44);
}

// Every choice that XScreenSaver's dialog shows reaches the hack as what its label says;
// only the one choice that adds nothing to the command line leaves the setting to the
// profile. (A choice without an argument would stand for the profile whatever its label.)
TEST(XScreenSaverSettings, EachChoiceDoesWhatItsLabelSays) {
  std::ifstream in(std::string(ORBEXA_SOURCE_DIR) + "/saver/xscreensaver/quorin.xml");
  ASSERT_TRUE(in) << "quorin.xml";
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  const std::map<std::string, std::pair<int, int>> wanted = {  // label: objects, speed
      {"Signs", {0, -1}}, {"Planets", {1, -1}}, {"Aspects", {2, -1}},
      {"Slow", {-1, 0}},  {"Medium", {-1, 1}},  {"Fast", {-1, 2}}};
  const std::regex select_re("<select id=\"([a-z]+)\">([\\s\\S]*?)</select>");
  const std::regex option_re("<option id=\"[a-z-]+\" +_label=\"([^\"]+)\"( +arg-set=\"([^\"]*)\")? */>");
  std::map<std::string, int> seen;
  int selects = 0;
  for (auto m = std::sregex_iterator(xml.begin(), xml.end(), select_re); m != std::sregex_iterator(); ++m) {
    ++selects;
    const std::string body = (*m)[2];
    int defaults = 0;
    for (auto o = std::sregex_iterator(body.begin(), body.end(), option_re); o != std::sregex_iterator(); ++o) {
      const std::string label = (*o)[1];
      SCOPED_TRACE(label);
      if (!(*o)[2].matched) {
        ++defaults;
        EXPECT_NE(label.find("as configured"), std::string::npos);
        continue;
      }
      ASSERT_EQ(wanted.count(label), 1u);
      ++seen[label];
      // The hack's command line as the daemon builds it: the command, then the arguments.
      std::vector<std::string> args = {"quorin", "--root"};
      std::istringstream words((*o)[3].str());
      for (std::string w; words >> w;) args.push_back(w);
      std::vector<const char*> argv;
      for (const std::string& a : args) argv.push_back(a.c_str());
      const quorin::HostOptions h = quorin::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), nullptr);
      EXPECT_TRUE(h.error.empty()) << h.error;
      EXPECT_TRUE(h.hosted);
      EXPECT_EQ(h.objects, wanted.at(label).first);
      EXPECT_EQ(h.speed, wanted.at(label).second);
    }
    EXPECT_EQ(defaults, 1) << (*m)[1];
  }
  EXPECT_EQ(selects, 2);
  for (const auto& [label, setting] : wanted) EXPECT_EQ(seen[label], 1) << label;
}

}  // namespace
