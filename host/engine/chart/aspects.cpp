// SPDX-License-Identifier: MIT
// Aspects between chart points; see aspects.h.
#include "engine/chart/aspects.h"

#include "engine/chart/bodies.h"
#include "engine/model/angles.h"
#include "orbexa.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr AspectInfo kInfo[kAllAspectKinds] = {
    {"conjunction", "Conjunction", 0, 8, true, "\u260C"},
    {"opposition", "Opposition", 180, 8, true, "\u260D"},
    {"trine", "Trine", 120, 7, true, "\u25B3"},
    {"square", "Square", 90, 7, true, "\u25A1"},
    {"sextile", "Sextile", 60, 5, true, "\u26B9"},
    {"quincunx", "Quincunx", 150, 3, false, "\u26BB"},
    {"semi-sextile", "Semi-sextile", 30, 2, false, "\u26BA"},
    {"semi-square", "Semi-square", 45, 2, false, "\u2220"},
    {"sesquiquadrate", "Sesquiquadrate", 135, 2, false, "\u26BC"},
    {"quintile", "Quintile", 72, 1.5, false, "Q"},
    {"biquintile", "Biquintile", 144, 1.5, false, "bQ"},
    {"parallel", "Parallel", 0, 1, false, "\u2225"},
    {"contraparallel", "Contraparallel", 0, 1, false, "\u22D5"},
};

constexpr const char* kClassKeys[kBodyClasses] = {"luminaries", "personal", "social",
                                                  "outer",      "points",   "angles"};

// Rate of change of the separation, degrees per day: the separation is lon_b - lon_a while
// that difference lies in [0, 180], and its mirror otherwise.
double SeparationRate(const AspectPoint& a, const AspectPoint& b) {
  double d = modcircle(b.lon - a.lon);
  double rate = b.speed - a.speed;
  return d <= 180.0 ? rate : -rate;
}

bool BothAngles(int a, int b) { return BodyClassOf(a) == kClassAngles && BodyClassOf(b) == kClassAngles; }

}  // namespace

const AspectInfo& Aspect(int kind) { return kInfo[std::clamp(kind, 0, kAllAspectKinds - 1)]; }

std::optional<int> AspectByKey(const std::string& key) {
  for (int k = 0; k < kAllAspectKinds; ++k)
    if (key == kInfo[k].key) return k;
  return std::nullopt;
}

const char* BodyClassKey(int c) { return c >= 0 && c < kBodyClasses ? kClassKeys[c] : "?"; }

AspectSettings AspectSettings::Defaults() {
  AspectSettings s;
  for (int k = 0; k < kAllAspectKinds; ++k) {
    s.orb[k] = kInfo[k].default_orb;
    s.enabled[k] = true;
  }
  s.factor.fill(1.0);
  s.factor[kClassLuminaries] = 1.25;
  return s;
}

double AspectSettings::OrbFor(int kind, int a, int b) const {
  if (InDeclination(kind)) return orb[kind];
  return orb[kind] * std::max(factor[BodyClassOf(a)], factor[BodyClassOf(b)]);
}

AspectSettings AspectSettings::WithOneOrb(double one) const {
  AspectSettings s = *this;
  s.orb.fill(one);
  s.factor.fill(1.0);
  return s;
}

namespace {

// The hit of aspect kind `k` between two points, its orb and allowed orb found.
AspectHit HitOf(const AspectPoint& a, const AspectPoint& b, int k, double orb, double allowed,
                bool applying) {
  AspectHit h;
  h.a = a.body;
  h.b = b.body;
  h.kind = k;
  h.name = kInfo[k].key;
  h.angle = kInfo[k].angle;
  h.orb = orb;
  h.allowed = allowed;
  h.applying = applying;
  return h;
}

}  // namespace

std::optional<AspectHit> AspectBetween(const AspectPoint& a, const AspectPoint& b,
                                       const AspectSettings& settings) {
  const double sep = Separation(a.lon, b.lon);
  std::optional<AspectHit> best;
  for (int k = 0; k < kAspectKinds; ++k) {
    if (!settings.enabled[k]) continue;
    const double orb = sep - kInfo[k].angle;
    const double allowed = settings.OrbFor(k, a.body, b.body);
    if (std::fabs(orb) > allowed) continue;
    if (best && std::fabs(best->orb) <= std::fabs(orb)) continue;
    // Applying while |orb| shrinks: the orb and the separation's rate have opposite signs.
    best = HitOf(a, b, k, orb, allowed, orb * SeparationRate(a, b) < 0);
  }
  return best;
}

std::optional<AspectHit> ParallelBetween(const AspectPoint& a, const AspectPoint& b,
                                         const AspectSettings& settings) {
  if (std::isnan(a.decl) || std::isnan(b.decl)) return std::nullopt;
  std::optional<AspectHit> best;
  for (int k : {kParallel, kContraparallel}) {
    if (!settings.enabled[k]) continue;
    const bool contra = k == kContraparallel;
    const double orb = contra ? a.decl + b.decl : a.decl - b.decl;
    const double rate = contra ? a.decl_speed + b.decl_speed : a.decl_speed - b.decl_speed;
    const double allowed = settings.OrbFor(k, a.body, b.body);
    if (std::fabs(orb) > allowed) continue;
    if (best && std::fabs(best->orb) <= std::fabs(orb)) continue;
    best = HitOf(a, b, k, orb, allowed, orb * rate < 0);
  }
  return best;
}

std::vector<AspectHit> FindAspects(const std::vector<AspectPoint>& points,
                                   const AspectSettings& settings) {
  std::vector<AspectHit> out;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (BothAngles(points[i].body, points[j].body)) continue;
      if (auto h = AspectBetween(points[i], points[j], settings)) out.push_back(*h);
    }
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (BothAngles(points[i].body, points[j].body)) continue;
      if (auto h = ParallelBetween(points[i], points[j], settings)) out.push_back(*h);
    }
  return out;
}

std::vector<AspectHit> FindCrossAspects(const std::vector<AspectPoint>& outer,
                                        const std::vector<AspectPoint>& inner,
                                        const AspectSettings& settings) {
  std::vector<AspectHit> out;
  for (const AspectPoint& a : outer)
    for (const AspectPoint& b : inner)
      if (auto h = AspectBetween(a, b, settings)) out.push_back(*h);
  return out;
}

}  // namespace host
