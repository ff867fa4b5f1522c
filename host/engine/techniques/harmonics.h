// Harmonic charts: every longitude of a chart multiplied by the harmonic's number and reduced
// to one turn, so that the aspects of angle 360 / N (and its multiples) become conjunctions.
#ifndef HOST_ENGINE_TECHNIQUES_HARMONICS_H
#define HOST_ENGINE_TECHNIQUES_HARMONICS_H

#include <string>

#include "engine/chart/chart_view.h"
#include "orbexa.h"

namespace host {

inline constexpr int kMostHarmonic = 360;

// Given: a longitude, degrees (any finite value); n in [1, kMostHarmonic]. Returned: n times
// the longitude reduced to [0, 360).
double HarmonicLongitude(double lon, int n);

// Turns a computed chart into its harmonic `n` (in [1, kMostHarmonic]; 1 leaves it as it is).
// Given: r a computed chart. Returned: lon[1 .. 15], asc, mc, vertex and eastpoint times n
// (HarmonicLongitude); speed[1 .. 15] times n (the harmonic places move n times as fast);
// cusp[1 .. 13] equal houses from the harmonic ascendant (the cusps of the chart's house
// system, multiplied, would no longer follow each other round the circle). Latitudes and the
// record's frame (obliq, ramc, jd) are kept.
void MakeHarmonic(RADIX* r, int n);

// InputError "FIELD: 'N' is not a harmonic from 1 to 360" for n out of range.
void CheckHarmonic(const std::string& field, int n);

// Turns the natal chart `*chart` of `*view` (its kind, title and lines set, bodies not yet
// built) into the harmonic n, for the command line and the pages alike: MakeHarmonic on the
// record (houses_fell_back cleared: the houses are equal ones), and the view's kind
// "harmonic", harmonic n, its title "Harmonic N chart of ..." and a line that says what it is
// after the first. n 1 leaves both as they are.
void MakeHarmonicChart(Chart* chart, ChartView* view, int n);

}  // namespace host

#endif
