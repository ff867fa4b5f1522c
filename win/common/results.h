// SPDX-License-Identifier: MIT
// The chart results as a file: the Linux build writes them, the Windows build compares its own
// with them. Each result is its label, the whole chart record and the two return texts.
#ifndef WIN_COMMON_RESULTS_H
#define WIN_COMMON_RESULTS_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charts.h"

namespace wincmp {

inline bool WriteResults(const char* path, const std::vector<ChartResult>& results) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = true;
  for (const ChartResult& c : results) {
    const uint32_t n = static_cast<uint32_t>(c.label.size());
    ok = ok && std::fwrite(&n, sizeof n, 1, f) == 1 &&
         std::fwrite(c.label.data(), 1, n, f) == n &&
         std::fwrite(&c.radix, sizeof c.radix, 1, f) == 1 &&
         std::fwrite(c.ret_date, sizeof c.ret_date, 1, f) == 1 &&
         std::fwrite(c.ret_time, sizeof c.ret_time, 1, f) == 1;
  }
  return std::fclose(f) == 0 && ok;
}

inline bool ReadResults(const char* path, std::vector<ChartResult>* results) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  results->clear();
  uint32_t n = 0;
  while (std::fread(&n, sizeof n, 1, f) == 1) {
    ChartResult c{};
    if (n > 1000) break;
    c.label.resize(n);
    if (std::fread(c.label.data(), 1, n, f) != n ||
        std::fread(&c.radix, sizeof c.radix, 1, f) != 1 ||
        std::fread(c.ret_date, sizeof c.ret_date, 1, f) != 1 ||
        std::fread(c.ret_time, sizeof c.ret_time, 1, f) != 1) {
      std::fclose(f);
      return false;
    }
    results->push_back(c);
  }
  std::fclose(f);
  return !results->empty();
}

// The computed values of the chart record: every double from `jd` to the end of `speed`.
constexpr size_t kFirstDouble = offsetof(RADIX, jd);
constexpr size_t kEndDoubles = offsetof(RADIX, retro);

// Compares two results; returns an empty text when they agree (texts and flags exactly, every
// value within `bound`, angles across 0/360 included), else what differs. *largest receives the
// largest difference seen.
inline std::string Compare(const ChartResult& a, const ChartResult& b, double bound,
                           double* largest) {
  if (a.label != b.label) return "label '" + a.label + "' against '" + b.label + "'";
  const auto* pa = reinterpret_cast<const unsigned char*>(&a.radix);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b.radix);
  if (std::memcmp(pa, pb, kFirstDouble) != 0) return a.label + ": birth texts or state differ";
  if (std::memcmp(pa + kEndDoubles, pb + kEndDoubles, sizeof(RADIX) - kEndDoubles) != 0)
    return a.label + ": retrograde flags differ";
  if (std::memcmp(a.ret_date, b.ret_date, sizeof a.ret_date) != 0 ||
      std::memcmp(a.ret_time, b.ret_time, sizeof a.ret_time) != 0)
    return a.label + ": return date or time differ (" + std::string(a.ret_date) + " " +
           a.ret_time + " against " + b.ret_date + " " + b.ret_time + ")";
  for (size_t at = kFirstDouble; at < kEndDoubles; at += sizeof(double)) {
    double x, y;
    std::memcpy(&x, pa + at, sizeof x);
    std::memcpy(&y, pb + at, sizeof y);
    if (std::isnan(x) && std::isnan(y)) continue;
    double d = std::fabs(x - y);
    if (d > 180.0 && std::fabs(d - 360.0) < d) d = std::fabs(d - 360.0);
    if (!(d <= bound)) {
      char text[200];
      std::snprintf(text, sizeof text, ": value at byte %u: %.17g against %.17g",
                    static_cast<unsigned>(at), x, y);
      return a.label + text;
    }
    if (d > *largest) *largest = d;
  }
  return std::string();
}

}  // namespace wincmp

#endif
