// SPDX-License-Identifier: MIT
// orbexa._native: the practice engine for Python. The engine's two kinds of failure become
// Python's own: bad input a ValueError, a failure of the machine an OSError, each carrying the
// engine's one-line message.
#include <pybind11/pybind11.h>

#include "engine/model/chart_record.h"
#include "engine/text/errors.h"
#include "python/src/bindings.h"

namespace py = pybind11;

PYBIND11_MODULE(_native, m) {
  m.doc() = "The practice engine of orbexa (use the package orbexa, not this module).";
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const host::InputError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const host::MachineError& e) {
      PyErr_SetString(PyExc_OSError, e.what());
    }
  });
  // The table library's date order is read by every cast; a setting it cannot use is refused
  // here once, as the program does at its start.
  host::CheckDateOrder();
  orbexa_python::AddNatal(m);
  orbexa_python::AddForecast(m);
  orbexa_python::AddTable(m);
  orbexa_python::AddBatch(m);
}
