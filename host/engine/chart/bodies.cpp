// The chart's points; see bodies.h.
#include "engine/chart/bodies.h"

#include "engine/chart/declinations.h"

namespace host {
namespace {

// name, key, glyph, orb class, shown, own aspects, cross aspects, fixed
const std::vector<BodyInfo> kBodies = {
    {BODY_SUN, "Sun", "sun", "\u2609", kClassLuminaries, true, true, true, false},
    {BODY_MOON, "Moon", "moon", "\u263D", kClassLuminaries, true, true, true, false},
    {BODY_MERCURY, "Mercury", "mercury", "\u263F", kClassPersonal, true, true, true, false},
    {BODY_VENUS, "Venus", "venus", "\u2640", kClassPersonal, true, true, true, false},
    {BODY_MARS, "Mars", "mars", "\u2642", kClassPersonal, true, true, true, false},
    {BODY_JUPITER, "Jupiter", "jupiter", "\u2643", kClassSocial, true, true, true, false},
    {BODY_SATURN, "Saturn", "saturn", "\u2644", kClassSocial, true, true, true, false},
    {BODY_URANUS, "Uranus", "uranus", "\u2645", kClassOuter, true, true, true, false},
    {BODY_NEPTUNE, "Neptune", "neptune", "\u2646", kClassOuter, true, true, true, false},
    {BODY_PLUTO, "Pluto", "pluto", "\u2647", kClassOuter, true, true, true, false},
    {BODY_NORTH_NODE, "North Node", "north_node", "\u260A", kClassPoints, true, false, true, false},
    {BODY_SOUTH_NODE, "South Node", "south_node", "\u260B", kClassPoints, true, false, false, false},
    {BODY_FORTUNE, "Fortune", "fortune", "\u2297", kClassPoints, true, false, false, false},
    {BODY_ASC, "Ascendant", "ascendant", "Asc", kClassAngles, false, true, true, true},
    {BODY_MC, "Midheaven", "midheaven", "MC", kClassAngles, false, true, true, true},
    {kFirstLotBody, "Lot of Fortune", "lot_fortune", "LFo", kClassPoints, false, false, false, false},
    {kFirstLotBody + 1, "Lot of Spirit", "lot_spirit", "LSp", kClassPoints, false, false, false, false},
    {kFirstLotBody + 2, "Lot of Eros", "lot_eros", "LEr", kClassPoints, false, false, false, false},
    {kFirstLotBody + 3, "Lot of Necessity", "lot_necessity", "LNe", kClassPoints, false, false, false, false},
    {kFirstLotBody + 4, "Lot of Courage", "lot_courage", "LCo", kClassPoints, false, false, false, false},
    {kFirstLotBody + 5, "Lot of Victory", "lot_victory", "LVi", kClassPoints, false, false, false, false},
    {kFirstLotBody + 6, "Lot of Nemesis", "lot_nemesis", "LNm", kClassPoints, false, false, false, false},
    {kFirstLotBody + 7, "Lot of Marriage", "lot_marriage", "LMa", kClassPoints, false, false, false, false},
};

std::vector<AspectPoint> PointsOf(const RADIX& r, bool angles, bool BodyInfo::*in_list) {
  std::vector<AspectPoint> points;
  for (const BodyInfo& b : kBodies) {
    if (!(b.*in_list) || (b.fixed && !angles)) continue;
    // The record is packed: its doubles are copied out one by one.
    AspectPoint p;
    if (b.fixed) p = {b.index, b.index == BODY_ASC ? r.asc : r.mc, 0.0};
    else p = {b.index, r.lon[b.index], r.speed[b.index]};
    const double lat = b.fixed ? 0.0 : r.lat[b.index];
    p.decl = EquatorialOf(r, p.lon, lat).decl;
    p.decl_speed = DeclinationSpeed(r, p.lon, lat, p.speed);
    points.push_back(p);
  }
  return points;
}

}  // namespace

const std::vector<BodyInfo>& Bodies() { return kBodies; }

const BodyInfo* FindBody(int body) {
  for (const BodyInfo& b : kBodies)
    if (b.index == body) return &b;
  return nullptr;
}

const char* BodyName(int body) { return FindBody(body) ? FindBody(body)->name : "?"; }
const char* BodyKey(int body) { return FindBody(body) ? FindBody(body)->key : "?"; }
const char* BodyGlyph(int body) { return FindBody(body) ? FindBody(body)->glyph : "?"; }
int BodyClassOf(int body) { return FindBody(body) ? FindBody(body)->orb_class : kClassPoints; }

const std::vector<int>& ShownBodies() {
  static const std::vector<int> shown = [] {
    std::vector<int> v;
    for (const BodyInfo& b : kBodies)
      if (b.shown) v.push_back(b.index);
    return v;
  }();
  return shown;
}

std::vector<AspectPoint> AspectPointsOf(const RADIX& r, bool angles) {
  return PointsOf(r, angles, &BodyInfo::own_aspects);
}

std::vector<AspectPoint> CrossAspectPointsOf(const RADIX& r, bool angles) {
  return PointsOf(r, angles, &BodyInfo::cross_aspects);
}

}  // namespace host
