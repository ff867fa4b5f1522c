// SPDX-License-Identifier: MIT
// The parts of the native module orbexa._native, each adding its functions and classes.
#ifndef ORBEXA_PYTHON_BINDINGS_H
#define ORBEXA_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

namespace orbexa_python {

void AddNatal(pybind11::module_& m);     // place, chart, the cast chart object
void AddForecast(pybind11::module_& m);  // returns, transits, progressions, synastry, combined
void AddTable(pybind11::module_& m);     // the chart table
void AddBatch(pybind11::module_& m);     // many charts into NumPy arrays

}  // namespace orbexa_python

#endif
