// The chart table.
#include "python/src/bindings.h"

namespace orbexa_python {
void AddTable(pybind11::module_&) {}
}  // namespace orbexa_python
