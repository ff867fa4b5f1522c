// SPDX-License-Identifier: MIT
// Dialog units: a template's places and sizes are in quarters of the dialog font's average
// character width (x) and eighths of its height (y).
#ifndef SAVER_CASEMENT_DIALOG_UNITS_H
#define SAVER_CASEMENT_DIALOG_UNITS_H

#include "geometry.h"

namespace casement {

struct BaseUnits {
  int cx;  // average character width in pixels
  int cy;  // character height in pixels
};

// The average width the dialog manager takes: (width of "A".."Z" "a".."z" / 26 + 1) / 2.
int AverageCharWidth(int width_of_52_letters);

// A template rectangle (x, y, width, height in dialog units) in pixels, each value rounded
// as MulDiv does.
TRect DialogToPixels(int x, int y, int cx, int cy, BaseUnits base);

}  // namespace casement

#endif
