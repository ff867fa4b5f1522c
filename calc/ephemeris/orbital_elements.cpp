// SPDX-License-Identifier: MIT
// Mean orbital elements of the Earth and the planets Mercury to Pluto, referred to the mean
// ecliptic and equinox of date, as quadratic polynomials in Julian centuries from 1900
// January 1, 0h; and their evaluation.
#include <cmath>

#include "planet_theory.h"
#include "orbexa.h"

namespace orbexa::ephemeris {

namespace {
#define EARTH_ROW                                                                   \
  {{6.265184, 628.3019469, -0.000003},                                              \
   {0.01675, -0.000042, 0},                                                         \
   {1.76663, 0.030005, 0.000008},                                                   \
   {0, 0, 0},                                                                       \
   {0, 0, 0}}
}  // namespace

// Rows: M, e, omega, i, Omega; each c0, c1, c2.
const double kElements[11][5][3] = {
    EARTH_ROW,  // 0: not used
    EARTH_ROW,  // 1: Earth
    EARTH_ROW,  // 2: not used (the Moon has its own theory)
    // 3: Mercury
    {{1.82082, 2608.78753, 0},
     {0.20561, 0.00002, 0},
     {0.50185, 0.006463, 0.000002},
     {0.12222, 0.000032, 0},
     {0.82285, 0.020686, 0.000003}},
    // 4: Venus
    {{3.72461, 1021.328347, 0.0000225},
     {0.006821, -0.000048, 0.000001},
     {0.949183, 0.00887, -0.0000242},
     {0.05923, 0.000018, 0},
     {1.322674, 0.015705, 0.0000072}},
    // 5: Mars
    {{5.58141, 334.053549, 0.0000032},
     {0.093313, 0.000092, 0.0000001},
     {4.981724, 0.018671, 0.0000023},
     {0.032294, -0.000012, 0.0000002},
     {0.851484, 0.013456, 0}},
    // 6: Jupiter
    {{3.93345, 52.965366, -0.0000126},
     {0.048335, 0.000164, -0.0000047},
     {4.769593, 0.010462, 0.0000123},
     {0.022842, -0.000099, 0.0000001},
     {1.735615, 0.017637, 0.0000061}},
    // 7: Saturn
    {{3.06276, 21.320095, -0.0000088},
     {0.055892, -0.000345, 0.0000007},
     {5.904585, 0.018941, 0.0000171},
     {0.043503, -0.000068, 0.0000003},
     {1.968564, 0.01524, -0.0000027}},
    // 8: Uranus
    {{1.26806, 7.476626, 0.0000014},
     {0.046344, -0.000027, 0.0000001},
     {1.711672, 0.017205, -0.0000188},
     {0.013482, 0.000011, 0.0000007},
     {1.282417, 0.008704, 0.0000229}},
    // 9: Neptune
    {{0.65858, 3.81287, -0.0000012},
     {0.008997, 0.000006, 0},
     {4.81791, 0.005683, 0.0000025},
     {0.031054, -0.000167, 0.0000002},
     {2.28082, 0.01918, 0.0000044}},
    // 10: Pluto
    {{4.01047, 2.533836, 0},
     {0.247974, 0, 0},
     {1.981587, 0, 0},
     {0.299348, 0, 0},
     {1.901433, 0.02398, 0.0000054}},
};
#undef EARTH_ROW

const double kSemiMajorAxis[11] = {1.0,      1.0,     1.0,      0.3871,   0.723332, 1.523692,
                                   5.202561, 9.554747, 19.21814, 30.10957, 39.539035};

const double kSqrtSemiMajorAxis[11] = {
    std::sqrt(kSemiMajorAxis[0]), std::sqrt(kSemiMajorAxis[1]), std::sqrt(kSemiMajorAxis[2]),
    std::sqrt(kSemiMajorAxis[3]), std::sqrt(kSemiMajorAxis[4]), std::sqrt(kSemiMajorAxis[5]),
    std::sqrt(kSemiMajorAxis[6]), std::sqrt(kSemiMajorAxis[7]), std::sqrt(kSemiMajorAxis[8]),
    std::sqrt(kSemiMajorAxis[9]), std::sqrt(kSemiMajorAxis[10])};

}  // namespace orbexa::ephemeris

// Element n of body k at time t, reduced to [0, 2 pi).
double PlanPos::mtt(int16_t k, int16_t n, double t) {
  const double* c = orbexa::ephemeris::kElements[k][n];
  return moc(c[0] + t * (c[1] + t * c[2]));
}
