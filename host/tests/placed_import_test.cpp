// SPDX-License-Identifier: MIT
// CSV import and table edit with zones by name and places from the atlas, through the built
// program: the texts that reach the record for a table of rows, the refusals that name the row
// and write nothing, and an export that imports back unchanged.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

const std::string kHeader = "key,name,place,country,date,time,zone,longitude,latitude\n";

struct Row {
  const char* what;
  std::string row;  // after the header; the key is K
  const char* place;
  const char* country;
  const char* zone;  // the record's texts
  const char* lon;
  const char* lat;
};

TEST(PlacedImport, ZoneNamesAndPlacesReachTheRecord) {
  const Row rows[] = {
      // Lisbon kept Central European Time from 1992 to 1996, UTC+1 in winter.
      {"an IANA zone in winter 1993", "K,A,Lisbon,PT,1993-01-15,12:00,Europe/Lisbon,-9.1333,38.7167",
       "Lisbon", "PT", "01e00", "009w08", "38n43"},
      {"an IANA zone after the autumn change", "K,A,,,1972-11-03,23:10,America/New_York,-74,40.7167",
       "", "", "05w00", "074w00", "40n43"},
      {"an empty zone with a place: everything from the atlas", "K,A,New York,,1972-11-03,23:10,,,",
       "New York City", "US", "05w00", "074w00", "40n43"},
      {"an empty zone with a place and a country", "K,A,Lisbon,PT,1993-01-15,12:00,,,",
       "Lisbon", "PT", "01e00", "009w08", "38n43"},
      {"typed coordinates win over the place", "K,A,Lisbon,,2015-01-15,12:00,,-46.6333,-23.55",
       "Lisbon", "PT", "00w00", "046w38", "23s33"},
      {"a typed offset with a place: no atlas", "K,A,Atlantis,XX,1990-06-01,12:00,-3,-46.6333,-23.55",
       "Atlantis", "XX", "03w00", "046w38", "23s33"},
      {"a decimal comma offset still reads", "K,A,,,1990-06-01,12:00,\"5,5\",77,28",
       "", "", "05e30", "077e00", "28n00"},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    WriteFile(box.Path("in.csv"), kHeader + c.row + "\n");
    Result r = box.Run({"table", "import", "in.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = box.Run({"table", "show", "K", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["place"], c.place);
    EXPECT_EQ(j["country"], c.country);
    EXPECT_EQ(j["zone"], c.zone);
    EXPECT_EQ(j["longitude"], c.lon);
    EXPECT_EQ(j["latitude"], c.lat);
    // The export holds offsets and imports back as it was.
    Result exp = box.Run({"table", "export", "-"});
    ASSERT_EQ(exp.status, 0) << exp.err;
    WriteFile(box.Path("back.csv"), exp.out);
    ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "create"}).status, 0);
    Result again = box.Run({"--table", "second.dbf", "table", "import", "back.csv"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(box.Run({"--table", "second.dbf", "table", "export", "-"}).out, exp.out);
  }
}

TEST(PlacedImport, RefusalsNameTheRowAndWriteNothing) {
  const std::pair<std::string, const char*> refusals[] = {
      {"K,A,Chicago,,1980-04-27,02:30,,,",
       ": row 3: time: '02:30' in America/Chicago does not exist"},
      {"K,A,,,2021-10-31,02:30,Europe/Berlin,13.4,52.5",
       ": row 3: time: '02:30' in Europe/Berlin happened twice: the clocks went back over it; it "
       "reads as 2021-10-31 00:30:00 UT at UTC+02:00 (CEST, daylight time) or as 2021-10-31 "
       "01:30:00 UT at UTC+01:00 (CET, standard time); give the offset meant in the zone column"},
      {"K,A,Xyzzyville,,2000-01-01,12:00,,,", ": row 3: place: 'Xyzzyville' is not a place"},
      {"K,A,,,2000-01-01,12:00,Europe/Lisbo,0,0", ": row 3: zone: 'Europe/Lisbo' is neither"},
      {"K,A,,,2000-01-01,12:00,+1,,10", ": row 3: longitude: missing"},
  };
  for (const auto& [row, message] : refusals) {
    SCOPED_TRACE(message);
    Sandbox box;
    WriteFile(box.Path("in.csv"), kHeader + "G,Good,,,2000-01-01,12:00,0,0,0\n" + row + "\n");
    Result r = box.Run({"table", "import", "in.csv"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(box.DefaultTable()));
  }
}

TEST(PlacedImport, TableEditPlaceFillsWhatItChanges) {
  Sandbox box;
  ASSERT_EQ(box.Run({"table", "add", "k", "--date", "1993-01-15", "--time", "12:00", "--zone",
                     "0", "--lon", "0", "--lat", "0", "--place", "Nowhere"})
                .status,
            0);
  Result r = box.Run({"table", "edit", "k", "--place", "Lisbon"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Zone: Europe/Lisbon UTC+01:00"), std::string::npos) << r.out;
  nlohmann::json j = nlohmann::json::parse(box.Run({"table", "show", "k", "--json"}).out);
  EXPECT_EQ(j["place"], "Lisbon");
  EXPECT_EQ(j["country"], "PT");
  EXPECT_EQ(j["zone"], "01e00");
  EXPECT_EQ(j["longitude"], "009w08");
  EXPECT_EQ(j["latitude"], "38n43");

  // A zone by name alone keeps the stored coordinates; a gap is refused and nothing changes.
  ASSERT_EQ(box.Run({"table", "edit", "k", "--zone", "America/New_York", "--date", "1972-11-03",
                     "--time", "23:10"}).status, 0);
  j = nlohmann::json::parse(box.Run({"table", "show", "k", "--json"}).out);
  EXPECT_EQ(j["zone"], "05w00");
  EXPECT_EQ(j["longitude"], "009w08");
  r = box.Run({"table", "edit", "k", "--place", "Chicago", "--date", "1980-04-27", "--time",
               "02:30"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--time: '02:30' in America/Chicago does not exist"), std::string::npos)
      << r.err;
  EXPECT_EQ(nlohmann::json::parse(box.Run({"table", "show", "k", "--json"}).out), j);
}

}  // namespace
