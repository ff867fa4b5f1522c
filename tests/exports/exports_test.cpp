// SPDX-License-Identifier: MIT
// Each library exports exactly the names of its export table, each under the symbol version of
// its own edition. The tables below are written as the interface states them (16-bit int,
// unsigned, 32-bit long); they are translated to the types of this platform before comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kLedrixCommon = {
    "WEP", "setdf", "getdf", "fstod", "stod", "dtos", "dtofs", "strsetsz", "strblank",
    "pack_date", "unpack_date", "pack_time", "unpack_time", "pack_phone", "unpack_phone",
    "packaccent",
    "", /* 17: the constructor, per edition */
    "TLedrix::~TLedrix()", "TLedrix::DB_use(char*, char*)", "TLedrix::DB_close()",
    "TLedrix::DB_reccount()", "TLedrix::DB_recno()", "TLedrix::DB_write()", "TLedrix::DB_read()",
    "TLedrix::DB_deleted()", "TLedrix::DB_found()", "TLedrix::DB_delete()",
    "TLedrix::DB_recall()", "TLedrix::DB_bof()", "TLedrix::DB_eof()", "TLedrix::DB_goto(long)",
    "TLedrix::DB_skip(long)", "TLedrix::DB_seek(char*)", "TLedrix::DB_index(long, long)",
    "TLedrix::DB_reindex()", "TLedrix::DB_pack()", "TLedrix::DB_append()",
    "TLedrix::DB_creat(char*, FIELD*)", "TLedrix::DB_zap()",
    "TLedrix::DB_setup(char*, char*, FIELD*, char*)", "TLedrix::DB_DBFtoC(char*)",
    "TLedrix::DB_CtoDBF(char*)", "TLedrix::DB_read_index(long)",
    "TLedrix::swap_index(long, long)", "TLedrix::get_index(long)", "TLedrix::make_index()",
    "TLedrix::DB_creat_index(char*, char*)", "TLedrix::DB_saveheader()",
    "TLedrix::DB_loadheader()"};

std::vector<std::string> LedrixTable(int edition) {
  std::vector<std::string> t = kLedrixCommon;
  t[16] = edition == 3 ? "TLedrix::TLedrix(TModule*)" : "TLedrix::TLedrix()";
  if (edition == 3) {
    t.push_back("MyMessageBox");  // 50
    t.push_back("MsgLoop");       // 51
  } else {
    t.push_back("MsgLoop");  // 50
  }
  t.push_back("DB_append_records");  // 52 / 51: many records in one call, for the host
  t.push_back("DB_relax_sync");      // 53 / 52: record writes without syncs, for bulk work
  return t;
}

const std::vector<std::string> kOrbexa = {
    "WEP", "Angles::Angles(RADIX*, DEFAULTS*)", "Angles::~Angles()", "Angles::ramc()",
    "Angles::ascendant()", "Angles::midheaven()", "Angles::vertex()", "Angles::eastpoint()",
    "Angles::angles()", "Angles::houses()", "Angles::func_1670(RADIX*, double, double)",
    "Angles::func_1770(RADIX*, char, double*, double)",
    "AngPlanMoon::AngPlanMoon(RADIX*, DEFAULTS*, unsigned)", "rec_to_pol", "pol_to_rec",
    "coord_conv", "eclip_to_equa", "local_space", "prime_vertical", "calcmap", "todecimal",
    "torad", "todeg", "modcircle", "modcircle2", "distcircle", "circsmaller", "circgreater",
    "round2", "INT", "FRAC", "SGN", "from_julian", "to_julian", "copyradix",
    "RltMeld::calc_rltship()", "RltMeld::calc_meld()", "MRltMeld::calc_mrltship()",
    "MRltMeld::calc_mmeld()", "MoonPos::MoonPos(RADIX*, DEFAULTS*)", "MoonPos::calc_moon()",
    "MoonPos::modulus(double, double)", "MoonPos::moc(double)",
    "PlanPos::PlanPos(RADIX*, double, unsigned)", "PlanPos::~PlanPos()", "PlanPos::getflag()",
    "PlanPos::getjd()", "PlanPos::planets_position()", "PlanPos::setjd(double)",
    "PlanPos::setflag(unsigned)", "PlanPos::dsew(int, int, int)", "PlanPos::planpos(int)",
    "PlanPos::jdEE_t()", "PlanPos::intg(double)", "PlanPos::modulus(double, double)",
    "PlanPos::moc(double)", "PlanPos::mic(double)", "PlanPos::itom(int)",
    "PlanPos::round(double)", "PlanPos::intang(double)", "PlanPos::rtp(double*, double*)",
    "PlanPos::mtt(int, int, double)", "PlanPos::pert(int, int, double)", "PlanPos::pertsun()",
    "SolRet::solar_ret()", "SolRet::new_sun()", "SolRet::sid_prec(double, double*, double*)",
    "LunRet::lunar_ret()", "LunRet::new_moon()", "LunRet::sid_prec(double, double*, double*)"};

// The interface's 16-bit int and unsigned and its 32-bit long, as this platform spells them.
std::string Translate(std::string s) {
  s = std::regex_replace(s, std::regex("\\bint\\b"), "short");
  s = std::regex_replace(s, std::regex("\\blong\\b"), "int");
  s = std::regex_replace(s, std::regex("\\bunsigned\\b(?! short)"), "unsigned short");
  return s;
}

std::string BinaryDir() {
  return ORBEXA_BINARY_DIR;
}

std::set<std::string> ExpectedMissing() {
  std::set<std::string> out;
  std::ifstream in(std::string(ORBEXA_SOURCE_DIR) + "/tests/exports/expected_missing.txt");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.insert(line);
  return out;
}

// Defined dynamic symbols of a library (demangled) with their version.
std::map<std::string, std::string> DynamicSymbols(const std::string& lib) {
  std::map<std::string, std::string> out;
  std::string cmd = "nm -D --defined-only -C " + lib + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // "<address> <type> <name>[@@version]"
    size_t a = line.find(' ');
    if (a == std::string::npos || a + 2 >= line.size()) continue;
    const char type = line[a + 1];
    std::string name = line.substr(a + 3);
    if (type == 'A') continue;  // the version node itself
    std::string version;
    size_t at = name.rfind('@');
    if (at != std::string::npos) {
      version = name.substr(at + 1);
      name = name.substr(0, name.find('@'));
    }
    out[name] = version;
  }
  pclose(p);
  return out;
}

void CheckLibrary(const std::string& file, const std::string& version,
                  const std::vector<std::string>& table) {
  const std::set<std::string> missing_ok = ExpectedMissing();
  std::map<std::string, std::string> symbols = DynamicSymbols(BinaryDir() + "/lib/" + file);
  ASSERT_FALSE(symbols.empty()) << "no symbols read from " << file;

  std::set<std::string> expected;
  for (const std::string& name : table) {
    const std::string native = Translate(name);
    expected.insert(native);
    const bool exported = symbols.count(native) > 0;
    if (missing_ok.count(name) || missing_ok.count(native)) {
      EXPECT_FALSE(exported) << file << " exports " << name
                             << ": remove it from tests/exports/expected_missing.txt";
    } else {
      EXPECT_TRUE(exported) << file << " does not export " << name;
    }
    if (exported) {
      EXPECT_EQ(symbols[native], version) << name << " in " << file;
    }
  }
  for (const auto& [name, v] : symbols) {
    EXPECT_TRUE(expected.count(name)) << file << " exports " << name << ", not in its table";
  }
}

TEST(Exports, TableLibraryEdition03) { CheckLibrary("libLEDRIX03.so", "LEDRIX03", LedrixTable(3)); }
TEST(Exports, TableLibraryEdition01) { CheckLibrary("libLEDRIX01.so", "LEDRIX01", LedrixTable(1)); }
TEST(Exports, CalculationLibraryEdition03) { CheckLibrary("libORBEXA03.so", "ORBEXA03", kOrbexa); }
TEST(Exports, CalculationLibraryEdition01) { CheckLibrary("libORBEXA01.so", "ORBEXA01", kOrbexa); }

// What the calculation library takes from the table library: the five functions of its import
// list, each under the symbol version of the edition it belongs to.
std::set<std::string> TableImports(const std::string& lib, const std::string& version) {
  std::set<std::string> out;
  const std::string cmd = "nm -D --undefined-only -C " + BinaryDir() + "/lib/" + lib;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    const size_t at = line.rfind('@');
    if (at == std::string::npos || line.find("LEDRIX") == std::string::npos) continue;
    std::string name = line.substr(line.find(" U ") + 3);
    name = name.substr(0, name.find('@'));
    EXPECT_NE(line.find("@" + version), std::string::npos) << line;
    out.insert(name);
  }
  pclose(p);
  return out;
}

TEST(Exports, CalculationLibraryImportsFiveTableFunctions) {
  const std::set<std::string> expected = {"stod", "dtos", "TLedrix::DB_seek(char*)",
                                          "TLedrix::DB_DBFtoC(char*)", "MsgLoop"};
  EXPECT_EQ(TableImports("libORBEXA03.so", "LEDRIX03"), expected);
  EXPECT_EQ(TableImports("libORBEXA01.so", "LEDRIX01"), expected);
}

TEST(Exports, TablesHaveTheirLength) {
  EXPECT_EQ(LedrixTable(3).size(), 53u);
  EXPECT_EQ(LedrixTable(1).size(), 52u);
  EXPECT_EQ(kOrbexa.size(), 70u);
}

TEST(Exports, TranslationOfInterfaceTypes) {
  EXPECT_EQ(Translate("PlanPos::dsew(int, int, int)"), "PlanPos::dsew(short, short, short)");
  EXPECT_EQ(Translate("TLedrix::DB_index(long, long)"), "TLedrix::DB_index(int, int)");
  EXPECT_EQ(Translate("PlanPos::setflag(unsigned)"), "PlanPos::setflag(unsigned short)");
}

}  // namespace
