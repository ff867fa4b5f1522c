// SPDX-License-Identifier: MIT
// The chart's further points; see points.h.
#include "engine/sky/points.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "engine/sky/swiss_sky.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct PointName {
  int index;
  const char* key;
};
constexpr PointName kPoints[] = {
    {kBodyChiron, "chiron"}, {kBodyPholus, "pholus"},       {kBodyCeres, "ceres"},
    {kBodyPallas, "pallas"}, {kBodyJuno, "juno"},           {kBodyVesta, "vesta"},
    {kBodyMeanLilith, "lilith"}, {kBodyTrueLilith, "true-lilith"},
};

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

double Circle(double deg) {
  double v = std::fmod(deg, 360.0);
  if (v < 0) v += 360.0;
  return v >= 360.0 ? 0.0 : v;
}

}  // namespace

std::vector<int> ParsePoints(const std::string& field, const std::string& list) {
  std::string lower;
  for (char c : list) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<int> out;
  if (Trim(lower) == "none") return out;
  std::stringstream in(lower);
  std::string item;
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    int found = 0;
    for (const PointName& p : kPoints)
      if (item == p.key) found = p.index;
    if (found == 0)
      throw InputError(fmt::format("{}: '{}' is not a point (none, or a comma list of: {})", field,
                                   Escaped(item), PointKeys()));
    bool again = false;
    for (int i : out) again = again || i == found;
    if (!again) out.push_back(found);
  }
  if (out.empty())
    throw InputError(fmt::format("{}: '{}' names no point (none, or a comma list of: {})", field,
                                 Escaped(list), PointKeys()));
  return out;
}

const char* PointKey(int index) {
  for (const PointName& p : kPoints)
    if (p.index == index) return p.key;
  return "?";
}

std::string PointKeys() {
  std::string s;
  for (const PointName& p : kPoints) s += (s.empty() ? "" : ", ") + std::string(p.key);
  return s;
}

bool TheoryHasPoint(int index) { return index == kBodyMeanLilith; }

void MeanLunarApogee(double jd, double* lon, double* lat) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  constexpr double kInclination = 5.1453964 * kDegree;  // of the lunar orbit to the ecliptic
  const double t = (jd - 2451545.0) / 36525.0;
  const double perigee =
      83.3532465 + t * (4069.0137287 + t * (-0.0103200 + t * (-1.0 / 80053.0 + t / 18999000.0)));
  const double node =
      125.0445479 + t * (-1934.1362891 + t * (0.0020754 + t * (1.0 / 467441.0 - t / 60616000.0)));
  // The apogee's longitude is counted along the ecliptic to the node, then along the orbit:
  // its place on the ecliptic is that point of the orbit seen from the ecliptic's pole.
  const double u = (perigee + 180.0 - node) * kDegree;
  *lon = Circle(node + std::atan2(std::cos(kInclination) * std::sin(u), std::cos(u)) / kDegree);
  *lat = std::asin(std::sin(kInclination) * std::sin(u)) / kDegree;
}

std::vector<SkyPoint> ComputePoints(const SkyChoice& c, const std::vector<int>& which, double jd,
                                    double sid_offset) {
  std::vector<SkyPoint> out;
  for (int index : which) {
    SkyPoint p;
    p.index = index;
    if (c.source == SkySource::kTheory) {
      double later = 0, earlier = 0, unused = 0;
      MeanLunarApogee(jd, &p.lon, &p.lat);
      p.lon = Circle(p.lon + sid_offset);
      MeanLunarApogee(jd + 0.5, &later, &unused);
      MeanLunarApogee(jd - 0.5, &earlier, &unused);
      p.speed = Circle(later - earlier + 180.0) - 180.0;
    } else {
      static constexpr int kSwissCode[] = {15, 16, 17, 18, 19, 20, 12, 13};  // Chiron .. true apogee
      SwissPointPosition(c, kSwissCode[index - kFirstPoint], jd, PointKey(index), &p.lon, &p.lat,
                         &p.speed);
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace host
