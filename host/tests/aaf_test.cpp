// SPDX-License-Identifier: MIT
// AAF files in and out of the chart table: the records this program writes come back byte for
// byte; the forms other programs write (short zones, local mean time, a Julian day that
// decides, unknown fields, continued comments, chunks the table cannot hold) are read and what
// is left out is named.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

TEST(Aaf, TwentyPeopleRoundTrip) {
  // In key order (the keys made from the names), as export writes them.
  const char* const records[] = {
      "#A93:Abel,Ana,f,21.03.1995g,14:30,Sao Paulo,BR\n#B93:*,23s33,46w38,3hw00,0\n",
      "#A93:Bauer,Bernd,m,01.01.1950g,00:00,Berlin,D\n#B93:*,52n31,13e24,1he00,0\n",
      "#A93:Costa,Clara,f,29.02.2000g,23:59:59,Lisboa,P\n#B93:*,38n43,9w08,0he00,0\n"
      "#COM:leap day\nsecond line\n",
      "#A93:Dupont,Denis,*,15.10.1582g,12:00,Paris,F\n#B93:*,48n51,2e21,0he09,0\n",
      "#A93:Eriksen,Eva,f,04.10.1582j,12:00,Oslo,N\n#B93:*,59n55,10e45,0he43,0\n"
      "#SRC:AA, birth record\n",
      "#A93:Fox,Frank,m,04.07.1976g,09:15,New York,USA\n#B93:*,40n43,74w00,4hw00,0\n",
      "#A93:Garcia,Gloria,f,12.12.1912g,*,Madrid,E\n#B93:*,40n25,3w42,0he15,0\n",
      "#A93:Hansen,Hans,m,30.06.1969g,05:05,Kobenhavn,DK\n#B93:*,55n41,12e34,1he00,0\n",
      "#A93:Ito,Izumi,f,11.11.1911g,11:11,Tokyo,J\n#B93:*,35n41,139e41,9he00,0\n",
      "#A93:Jones,Jack,m,31.12.1999g,23:30,Sydney,AUS\n#B93:*,33s52,151e13,11he00,0\n",
      "#A93:Kim,Kyung,f,01.05.1988g,06:00,Seoul,ROK\n#B93:*,37n34,126e59,10he00,0\n",
      "#A93:Lopez,Luis,m,20.07.1969g,20:17,Houston,USA\n#B93:*,29n46,95w22,5hw00,0\n",
      "#A93:Meier,Mia,f,15.08.1947g,00:01,Zurich,CH\n#B93:*,47n22,8e33,1he00,0\n"
      "#COM:kind of a note: not the kind\n",
      "#A93:Nguyen,Nam,m,02.09.1945g,14:00,Hanoi,VN\n#B93:*,21n02,105e51,7he00,0\n",
      "#A93:Okafor,Obi,m,01.10.1960g,12:00,Lagos,WAN\n#B93:*,6n27,3e24,1he00,0\n",
      "#A93:Patel,Priya,f,15.08.1947g,00:00,Delhi,IND\n#B93:*,28n39,77e13,5he30,0\n",
      "#A93:Quinn,Quentin,m,17.03.1980g,17:45,Dublin,IRL\n#B93:*,53n20,6w16,0he00,0\n",
      "#A93:Rossi,Rita,f,02.06.1946g,08:00,Roma,I\n#B93:*,41n54,12e29,2he00,0\n",
      "#A93:Smith,,e,01.01.2000g,12:00,London,GB\n#B93:*,51n30,0w07,0he00,0\n",
      "#A93:Tanaka,Taro,m,06.08.1945g,08:15,Hiroshima,J\n#B93:*,34n23,132e27,9he00,0\n",
  };
  // Written by another program without the Julian days; this program writes them.
  std::string aaf = "#: twenty people\n";
  for (const char* r : records) aaf += r;
  Sandbox box;
  WriteFile(box.Path("people.aaf"), aaf);
  Result imp = box.Run({"table", "import", "people.aaf"});
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_NE(imp.out.find("Imported 20 records"), std::string::npos) << imp.out;
  Result exp = box.Run({"table", "export", "out.aaf"});
  ASSERT_EQ(exp.status, 0) << exp.err;
  const std::string written = ReadFile(box.Path("out.aaf"));
  // Each record as it was given, but for the Julian day of universal time.
  std::string expected;
  for (const char* r : records) expected += r;
  std::string without_days = written;
  for (size_t at = without_days.find("#B93:"); at != std::string::npos;
       at = without_days.find("#B93:", at + 1))
    without_days.replace(at + 5, without_days.find(',', at) - at - 5, "*");
  EXPECT_EQ(without_days, expected);
  EXPECT_NE(written.find("#A93:Smith,,e,01.01.2000g,12:00,London,GB\n#B93:2451545.000000,"),
            std::string::npos) << written;
  EXPECT_NE(written.find("#A93:Abel,Ana,f,21.03.1995g,14:30,Sao Paulo,BR\n#B93:2449798.229167,"),
            std::string::npos) << written;
  // With the days, read back here byte for byte; and through CSV too.
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "create"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "import", "out.aaf"}).status, 0);
  EXPECT_EQ(box.Run({"--table", "second.dbf", "table", "export", "-", "--format", "aaf"}).out,
            written);
  ASSERT_EQ(box.Run({"table", "export", "out.csv"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "third.dbf", "table", "create"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "third.dbf", "table", "import", "out.csv"}).status, 0);
  EXPECT_EQ(box.Run({"--table", "third.dbf", "table", "export", "-", "--format", "aaf"}).out,
            written);
  // What the record holds of them.
  auto people = nlohmann::json::parse(box.Run({"table", "list", "--json"}).out);
  ASSERT_EQ(people.size(), 20u);
  EXPECT_EQ(people[0]["key"], "ABELANA");
  EXPECT_EQ(people[0]["name"], "Abel, Ana");
  EXPECT_EQ(people[0]["country"], "BR");
  EXPECT_EQ(people[1]["country"], "DE");
  EXPECT_EQ(people[1]["notes"], "kind: m");
  EXPECT_EQ(people[4]["date"], "1582-10-04");  // the Julian calendar's last day
  EXPECT_EQ(people[4]["source"], "AA, birth record");
  EXPECT_EQ(people[6]["time"], "12:00:00");
  EXPECT_EQ(people[6]["notes"], "kind: f\ntime unknown (taken as 12:00)");
  EXPECT_EQ(people[15]["zone"], "05e30");
}

TEST(Aaf, OtherProgramsFormsAreReadAndWhatIsLeftOutNamed) {
  Sandbox box;
  WriteFile(box.Path("in.aaf"),
            "#:========= two records ============\r\n"
            "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\r\n"
            "#B93:*,49n05,8e11,1he,0\r\n"
            "#ZNAM:CET\r\n"
            "#COM:Programmer of a\r\n"
            "  useful library\r\n"
            "\r\n"
            "#A93: Cezanne , Paul ,m,19.1.1839,1:00,Aix-En-Provence,F\r\n"
            "#B93:2392758.526528,43n31,5e27,0e21:48,m\r\n"
            "#SRC:1*,Standesamt\r\n"
            "#LPOS:SO28CP19:16,MO12PI56:26,\r\n"
            "NN28PI01:00\r\n"
            "#A93:Summer,Sam,m,1.7.1983,10:00,Munich,D\r\n"
            "#B93:*,48n08,11e34,1he00,1\r\n"
            "#A93:Old,Olga,f,1.1.1900j,12:00,Moskva,RUS\r\n"
            "#B93:*,55n45,37e37,2he30:17,0\r\n");
  Result imp = box.Run({"table", "import", "in.aaf"});
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_NE(imp.out.find("record 1 (Ferber, Tobias): dropped #ZNAM"), std::string::npos) << imp.out;
  EXPECT_NE(imp.out.find("record 2 (Cezanne, Paul): dropped #LPOS"), std::string::npos) << imp.out;
  Result csv = box.Run({"table", "export", "-"});
  const std::string rows[] = {
      // The Julian day decides: a local mean time of 0:21:48 east, rounded to the minute.
      "CEZANNEPAUL,\"Cezanne, Paul\",Aix-En-Provence,FR,1839-01-19,01:00:00,00e22,005e27,43n31,"
      "\"1*, Standesamt\",\"kind: m\nzone 0e21:48 (local mean time)\"\n",
      "FERBERTOBIAS,\"Ferber, Tobias\",Kandel/Pfalz,DE,1970-09-27,11:04:00,01e00,008e11,49n05,,"
      "\"Programmer of a\nuseful library\nkind: m\"\n",
      // 1 January 1900 of the Julian calendar is 13 January of the Gregorian.
      "OLDOLGA,\"Old, Olga\",Moskva,RU,1900-01-13,12:00:00,02e30,037e37,55n45,,"
      "\"kind: f\nzone 2he30:17 (local mean time)\ndate 1.1.1900j of the Julian calendar\"\n",
      "SUMMERSAM,\"Summer, Sam\",Munich,DE,1983-07-01,10:00:00,02e00,011e34,48n08,,kind: m\n",
  };
  for (const std::string& row : rows) EXPECT_NE(csv.out.find(row), std::string::npos) << csv.out;
  // Refused as a whole: no record, or a chunk before the first; a bad field names itself.
  WriteFile(box.Path("none.aaf"), "key,name\n");
  EXPECT_NE(box.Run({"table", "import", "none.aaf"}).err.find("no '#A93:' record"), std::string::npos);
  WriteFile(box.Path("early.aaf"), "#B93:*,1n1,1e1,0,0\n#A93:X,Y,m,1.1.2000,12:00,P,D\n");
  EXPECT_NE(box.Run({"table", "import", "early.aaf"}).err.find("line 1: '#B93:' comes before"),
            std::string::npos);
  WriteFile(box.Path("bad.aaf"), "#A93:X,Y,m,31.2.2000,12:00,P,D\n#B93:*,1n1,1e1,0,0\n");
  Result bad = box.Run({"table", "import", "bad.aaf"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("date: '2000-02-31'"), std::string::npos) << bad.err;
}

}  // namespace
