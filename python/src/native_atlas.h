// SPDX-License-Identifier: MIT
// The atlas and the natal cast shared by the parts of the native module.
#ifndef ORBEXA_PYTHON_NATIVE_ATLAS_H
#define ORBEXA_PYTHON_NATIVE_ATLAS_H

#include <memory>

#include <string>
#include <vector>

#include "engine/atlas/atlas.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/practice/chart_table.h"
#include "engine/places/placed_person.h"
#include "python/src/cast_result.h"

namespace orbexa_python {

// The atlas (Atlas::DefaultPath), opened at the first call. Called with the GIL held.
// MachineError (OSError) when it cannot be read.
host::Atlas& SharedAtlas();

// The natal chart of `person`, cast from its record `block`, as `orbexa chart` shows it: kind
// "natal", the birth line, the lines of `source`, universal time; JSON with "birth_source"
// when `source` says anything. ValueError (InputError) for a block whose texts do not read.
std::unique_ptr<CastResult> NatalCast(const host::Person& person, const host::RecordBlock& block,
                                      const host::BirthSource& source, const ChartOptions& options);

// The person of the birth keywords date, time, zone, lon, lat, place, country, dst, name, key,
// source, notes (texts or None), as the command line's birth flags make one (PersonFromFlags):
// the fields of its messages are the keywords. ValueError (InputError), OSError (MachineError).
host::PlacedPerson PersonFromKeywords(const pybind11::dict& birth);

// The relationship (or meld, at `place_text`) chart of the people `keys` (2 to 15) of the open
// `table`, as `orbexa relationship|meld KEY KEY ...` casts it. ValueError (InputError) for a
// count out of range, a key not in the table, a bad place.
std::unique_ptr<CastResult> TableCombined(host::ChartTable& table, const std::vector<std::string>& keys,
                                          bool meld, const host::MeldPlaceText& place_text,
                                          const ChartOptions& o);

}  // namespace orbexa_python

#endif
