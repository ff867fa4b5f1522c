// Returns, transits, progressions, synastry, relationship and meld charts.
#include "python/src/bindings.h"

namespace orbexa_python {
void AddForecast(pybind11::module_&) {}
}  // namespace orbexa_python
