// SPDX-License-Identifier: MIT
// The CSV reader that takes its text a block at a time gives the records, and the refusals,
// that the reading of the whole text gives, wherever the blocks end: here one and two bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/practice/csv_dialect.h"
#include "engine/text/errors.h"

namespace {

using host::CsvReader;
using host::CsvRecord;
using host::Encoding;

// The records as one text ("row: field|field" per record), or the refusal.
template <typename Read>
std::string Outcome(Read read) {
  std::string out;
  try {
    for (const CsvRecord& r : read()) {
      out += std::to_string(r.row) + ":";
      for (const std::string& f : r.fields) out += " [" + f + "]";
      out += "\n";
    }
  } catch (const host::InputError& e) {
    out += std::string("refused: ") + e.what();
  }
  return out;
}

TEST(CsvReader, BlocksOfAnySizeReadAsTheWholeText) {
  const std::string long_field(70000, 'x');
  const struct {
    const char* name;
    std::string text;
    Encoding encoding;
  } cases[] = {
      {"plain", "key,name\nA,Ana\nB,Bea\n", Encoding::kUtf8},
      {"no final line end", "key,name\nA,Ana", Encoding::kUtf8},
      {"CR LF and CR", "key;name\r\nA;Ana\r\rB;\"B\r\nea\"\r\n", Encoding::kUtf8},
      {"quotes", "k,n\n\"a,\"\"b\"\"\" , c \n  \" d \"  ,e\n", Encoding::kUtf8},
      {"tabs", "k\tn\tx\n a \t b\t\n", Encoding::kUtf8},
      {"byte order mark", "\xEF\xBB\xBFkey,name\nJ,Jo\xC3\xA3o\n", Encoding::kCp1252},
      {"empty lines counted", "k,n\n\n\nA,B\n\n", Encoding::kUtf8},
      {"header with a quoted line break", "\"k\nx\";n;o\nA;B;C\n", Encoding::kUtf8},
      {"cp1252", "k,n\nA,Jo\xE3o\n", Encoding::kCp1252},
      {"not UTF-8, looks cp1252", "k,n\nA,Jo\xE3o\nB,ok\n", Encoding::kUtf8},
      {"not UTF-8 nor cp1252 (late byte)", "k,n\nA,Jo\xE3o\nB,\x81\n", Encoding::kUtf8},
      {"latin1", "k,n\nA,\x80\xE3\n", Encoding::kLatin1},
      {"undefined in cp1252", "k,n\nA,\x81\n", Encoding::kCp1252},
      {"unclosed quote", "k,n\nA,\"open\nB,C\n", Encoding::kUtf8},
      {"zero byte", std::string("k,n\nA,B\0C\n", 10), Encoding::kUtf8},
      {"UTF-16", "\xFF\xFEk\0,\0", Encoding::kUtf8},
      {"empty", "", Encoding::kUtf8},
      {"a field longer than a block", "k,n\nA," + long_field + "\n", Encoding::kUtf8},
  };
  for (const auto& c : cases) {
    const std::string whole =
        Outcome([&] { return host::ReadCsv(c.text, c.encoding, "in.csv"); });
    for (size_t block : {size_t{1}, size_t{2}, size_t{7}}) {
      const std::string pieces = Outcome([&] {
        size_t at = 0;
        CsvReader reader(
            [&](char* buffer, size_t size) {
              const size_t n = std::min({size, block, c.text.size() - at});
              std::memcpy(buffer, c.text.data() + at, n);
              at += n;
              return n;
            },
            c.encoding, "in.csv");
        std::vector<CsvRecord> records;
        CsvRecord r;
        while (reader.Next(&r)) records.push_back(std::move(r));
        return records;
      });
      EXPECT_EQ(pieces, whole) << c.name << ", blocks of " << block;
    }
  }
  // What the whole text gives, for two of them.
  EXPECT_EQ(Outcome([] { return host::ReadCsv("k;n\r\nA;\"B\r\nx\"\r\n", Encoding::kUtf8, "f"); }),
            "1: [k] [n]\n2: [A] [B\nx]\n");
  EXPECT_NE(Outcome([] { return host::ReadCsv("k,n\nA,\xE3\nB,\x81\n", Encoding::kUtf8, "f"); })
                .find("nor Windows-1252"),
            std::string::npos);
}

}  // namespace
