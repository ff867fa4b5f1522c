// SPDX-License-Identifier: MIT
// The fixed stars; see fixed_stars.h.
#include "engine/sky/fixed_stars.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/sky/swiss_sky.h"

namespace host {
namespace {

struct Star {
  const char* name;
  const char* designation;  // Bayer's, as the star file knows it: one star per name
};

constexpr Star kStars[] = {
    {"Algol", ",bePer"},        {"Alcyone", ",etTau"},      {"Menkar", ",alCet"},
    {"Hamal", ",alAri"},        {"Aldebaran", ",alTau"},    {"Rigel", ",beOri"},
    {"Capella", ",alAur"},      {"Bellatrix", ",gaOri"},    {"Betelgeuse", ",alOri"},
    {"Sirius", ",alCMa"},       {"Canopus", ",alCar"},      {"Castor", ",alGem"},
    {"Pollux", ",beGem"},       {"Procyon", ",alCMi"},      {"Acubens", ",alCnc"},
    {"Alphard", ",alHya"},      {"Regulus", ",alLeo"},      {"Denebola", ",beLeo"},
    {"Vindemiatrix", ",epVir"}, {"Algorab", ",deCrv"},      {"Spica", ",alVir"},
    {"Arcturus", ",alBoo"},     {"Alkaid", ",etUMa"},       {"Zubenelgenubi", ",al-2Lib"},
    {"Alphecca", ",alCrB"},     {"Antares", ",alSco"},      {"Vega", ",alLyr"},
    {"Altair", ",alAql"},       {"Deneb Algedi", ",deCap"}, {"Deneb", ",alCyg"},
    {"Fomalhaut", ",alPsA"},    {"Scheat", ",bePeg"},       {"Markab", ",alPeg"},
    {"Polaris", ",alUMi"},      {"Achernar", ",alEri"},
};

}  // namespace

int FixedStarCount() { return static_cast<int>(sizeof kStars / sizeof kStars[0]); }
const char* FixedStarName(int k) { return kStars[k].name; }

std::vector<StarPlace> FixedStars(const SkyChoice& c, double jd) {
  std::vector<StarPlace> out;
  for (const Star& s : kStars) {
    StarPlace p{s.name, s.designation};
    SwissStarPosition(c, s.designation, jd, s.name, &p.lon, &p.lat);
    out.push_back(p);
  }
  return out;
}

}  // namespace host
