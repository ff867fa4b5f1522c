// SPDX-License-Identifier: MIT
// The wheel as files (SVG, PNG, PDF: one picture at the sizes asked for), the aspects in the
// chart's JSON, the settings file, and bad wheel or aspect input refused with exit status 2.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

const std::vector<std::string> kAna = {"chart",  "--date", "1995-03-21", "--time", "14:30",
                                       "--zone", "-3",     "--lon",      "-46.633", "--lat",
                                       "-23.55", "--name", "Ana"};

std::vector<std::string> Ana(std::vector<std::string> more) {
  std::vector<std::string> a = kAna;
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

void WriteSettings(const Sandbox& box, const std::string& text) {
  std::filesystem::create_directories(box.Path("config/orbexa"));
  hosttest::WriteFile(box.Path("config/orbexa/settings.ini"), text);
}

uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s.at(at + i));
  return v;
}

// The width and height attributes of the SVG root.
std::pair<double, double> SvgSize(const std::string& svg) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(svg, m, std::regex("<svg[^>]* width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
  return {std::stod(m[1]), std::stod(m[2])};
}

TEST(WheelFiles, PngAndPdfOfTheSvgsSize) {
  Sandbox box;
  Result r = box.Run(Ana({"--svg", "w.svg", "--png", "w.png", "--pdf", "w.pdf", "--size", "640"}));
  ASSERT_EQ(r.status, 0) << r.err;
  auto [w, h] = SvgSize(ReadFile(box.Path("w.svg")));
  ASSERT_GT(w, 600);
  std::string png = ReadFile(box.Path("w.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 640u);
  EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(std::lround(h * 640 / w)));
  std::string pdf = ReadFile(box.Path("w.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]")));
  EXPECT_NEAR(std::stod(m[1]), w * 0.75, 0.5);
  EXPECT_NEAR(std::stod(m[2]), h * 0.75, 0.5);
  // Without --size the PNG has the wheel's own size.
  r = box.Run(Ana({"--png", "own.png"}));
  ASSERT_EQ(r.status, 0) << r.err;
  png = ReadFile(box.Path("own.png"));
  EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(std::lround(w)));
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(box.dir()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(WheelFiles, SymbolsAreTextPresentationAndTheBlocksAreThere) {
  Sandbox box;
  Result r = box.Run(Ana({"--svg", "w.svg", "--place", "S\u00E3o Paulo"}));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string svg = ReadFile(box.Path("w.svg"));
  // Every symbol of the Miscellaneous Symbols block (the signs, the planets) is followed by
  // U+FE0E, so that no viewer shows a coloured emoji.
  size_t symbols = 0;
  for (size_t i = 0; i + 2 < svg.size(); ++i) {
    unsigned char a = svg[i], b = svg[i + 1];
    if (a == 0xE2 && (b == 0x98 || b == 0x99 || b == 0x9A)) {
      ++symbols;
      EXPECT_EQ(svg.substr(i + 3, 3), "\uFE0E") << "symbol at byte " << i;
    }
  }
  EXPECT_GT(symbols, 40u);
  // The data block, the cusps, the angles, the grid and the legend.
  for (const char* text : {"Ana", "S\u00E3o Paulo", "Universal time 17:30:00", "placidus",
                           "tropical zodiac", "true node", ">AC<", ">MC<", ">DC<", ">IC<",
                           "Aspect lines", "Sesquiquadrate 135", "Biquintile 144"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(WheelFiles, AspectsInTheJsonFollowTheSettingsFile) {
  Sandbox box;
  Result r = box.Run(Ana({"--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  json j = json::parse(r.out);
  bool to_angle = false, minor = false;
  for (const json& a : j["aspects"]) {
    to_angle = to_angle || a["b"] == "ascendant" || a["b"] == "midheaven";
    minor = minor || a["aspect"] == "semi-square" || a["aspect"] == "quincunx";
    EXPECT_LE(std::fabs(a["orb"].get<double>()), a["orb_allowed"].get<double>());
    EXPECT_LE(a["orb_allowed"].get<double>(), 10.0);
  }
  EXPECT_TRUE(to_angle);
  EXPECT_TRUE(minor);

  WriteSettings(box, "[aspects]\nuse = major\n[orbs]\ntrine = 0.5\n");
  r = box.Run(Ana({"--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  json major = json::parse(r.out);
  for (const json& a : major["aspects"]) {
    std::string k = a["aspect"];
    EXPECT_TRUE(k == "conjunction" || k == "opposition" || k == "trine" || k == "square" ||
                k == "sextile") << k;
    if (k == "trine") {
      EXPECT_LE(std::fabs(a["orb"].get<double>()), 0.5 * 1.25);
    }
  }
  // --aspects overrides the file's choice.
  r = box.Run(Ana({"--json", "--aspects", "semi-square"}));
  ASSERT_EQ(r.status, 0) << r.err;
  json chosen = json::parse(r.out);
  EXPECT_FALSE(chosen["aspects"].empty());
  for (const json& a : chosen["aspects"]) EXPECT_EQ(a["aspect"], "semi-square");
}

TEST(WheelFiles, BadInputExitsTwoNamingTheField) {
  struct Case {
    std::vector<std::string> args;
    std::string settings;  // written first when not empty
    const char* message;
  };
  const Case cases[] = {
      {{"--png", "w.png", "--size", "10"}, "", "--size: '10'"},
      {{"--png", "w.png", "--size", "9000"}, "", "--size: '9000'"},
      {{"--png", "no/such/w.png"}, "", "--png: "},
      {{"--pdf", "."}, "", "--pdf: "},
      {{"--aspects", "trines"}, "", "--aspects: 'trines' is not an aspect"},
      {{}, "[orbs]\nsquare = wide\n", "settings.ini line 2: [orbs] square: 'wide'"},
      {{}, "[classes]\nmoon = 2\n", "[classes] moon: not a body class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Sandbox box;
    if (!c.settings.empty()) WriteSettings(box, c.settings);
    Result r = box.Run(Ana(c.args));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(box.Path("w.png")));
  }
}

TEST(WheelFiles, HelpStatesTheDefaultOrbs) {
  Sandbox box;
  Result r = box.Run({"chart", "--help"});
  ASSERT_EQ(r.status, 0);
  for (const char* text : {"--png", "--pdf", "--size", "--aspects", "settings.ini",
                           "conjunction 8", "biquintile 1.5", "luminaries 1.25"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

}  // namespace
