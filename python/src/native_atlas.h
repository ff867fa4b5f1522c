// The atlas and the natal cast shared by the parts of the native module.
#ifndef ORBEXA_PYTHON_NATIVE_ATLAS_H
#define ORBEXA_PYTHON_NATIVE_ATLAS_H

#include <memory>

#include "engine/atlas/atlas.h"
#include "engine/places/placed_person.h"
#include "python/src/cast_result.h"

namespace orbexa_python {

// The atlas (Atlas::DefaultPath), opened at the first call. Called with the GIL held.
// MachineError (OSError) when it cannot be read.
host::Atlas& SharedAtlas();

// The natal chart of `person` as `orbexa chart` shows it: kind "natal", the birth line, the
// lines of `source`, universal time; JSON with "birth_source" when `source` says anything.
// ValueError (InputError) for a person whose texts do not fit the record.
std::unique_ptr<CastResult> NatalCast(const host::Person& person, const host::BirthSource& source,
                                      const ChartOptions& options);

}  // namespace orbexa_python

#endif
