// SPDX-License-Identifier: MIT
// The lunar series written out term by term, one sine per term, as a reference for the fast
// evaluation of the library.
#ifndef ORBEXA_EPHEMERIS_TESTS_MOON_LITERAL_H
#define ORBEXA_EPHEMERIS_TESTS_MOON_LITERAL_H

#include "ephemeris_internal.h"

namespace moon_literal {

orbexa::ephemeris::MoonSums series(const orbexa::ephemeris::MoonArguments& a);

// Moon longitude and latitude and the node, degrees, tropical, as calc_moon forms them from
// the literal sums.
struct Result {
  double lon, lat, true_node, mean_node;
};
Result evaluate(double jd);

}  // namespace moon_literal

#endif
