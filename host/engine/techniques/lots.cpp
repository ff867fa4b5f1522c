// The lots; see lots.h.
#include "engine/techniques/lots.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/chart/bodies.h"

namespace host {
namespace {

// A factor of a formula: a body index, or one of the two lots the others are taken from.
constexpr int kFortune = -1, kSpirit = -2;

struct LotRule {
  const char* key;
  const char* name;
  int plus, minus;  // by day: Asc + plus - minus; by night the two exchange
};
constexpr LotRule kRules[] = {
    {"fortune", "Fortune", BODY_MOON, BODY_SUN},       {"spirit", "Spirit", BODY_SUN, BODY_MOON},
    {"eros", "Eros", BODY_VENUS, kSpirit},             {"necessity", "Necessity", kFortune, BODY_MERCURY},
    {"courage", "Courage", kFortune, BODY_MARS},       {"victory", "Victory", BODY_JUPITER, kSpirit},
    {"nemesis", "Nemesis", kFortune, BODY_SATURN},     {"marriage", "Marriage", BODY_VENUS, BODY_SATURN},
};

const char* FactorName(int f) {
  static const char* const kNames[] = {"", "Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn"};
  return f == kFortune ? "Fortune" : f == kSpirit ? "Spirit" : kNames[f];
}

}  // namespace

bool IsDayChart(const RADIX& r) {
  // Below the horizon the Sun lies in the 180 degrees that follow the ascendant.
  return modcircle(r.lon[BODY_SUN] - r.asc) >= 180.0;
}

std::vector<Lot> Lots(const RADIX& r) {
  const bool day = IsDayChart(r);
  const double asc = r.asc;
  double fortune = 0, spirit = 0;
  auto factor = [&](int f) {
    if (f == kFortune) return fortune;
    if (f == kSpirit) return spirit;
    const double lon = r.lon[f];
    return lon;
  };
  std::vector<Lot> out;
  static_assert(std::size(kRules) == kLotBodies);
  for (const LotRule& rule : kRules) {
    const int plus = day ? rule.plus : rule.minus, minus = day ? rule.minus : rule.plus;
    Lot lot{kFirstLotBody + static_cast<int>(out.size()), rule.key, rule.name, fmt::format("Asc + {} - {}", FactorName(plus), FactorName(minus)),
            modcircle(asc + factor(plus) - factor(minus))};
    // Fortune and Spirit come first: the others are taken from them.
    if (lot.key == std::string("fortune")) fortune = lot.lon;
    if (lot.key == std::string("spirit")) spirit = lot.lon;
    out.push_back(lot);
  }
  return out;
}

}  // namespace host
