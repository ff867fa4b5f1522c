// SPDX-License-Identifier: MIT
// A person of the chart table by key.
#ifndef HOST_ENGINE_PRACTICE_PERSON_LOOKUP_H
#define HOST_ENGINE_PRACTICE_PERSON_LOOKUP_H

#include <string>

#include "engine/model/chart_record.h"
#include "engine/practice/chart_table.h"

namespace host {

// The person of `key` (as typed) in the open table, which becomes the current record; with
// `block`, the record as the table holds it is written there too. InputError when the key is
// not there or is marked deleted. A birth field that does not read is refused or kept as
// missing as `how` says (FromBlock).
Person LoadPerson(ChartTable& table, const std::string& key, RecordBlock* block,
                  Unreadable how = Unreadable::kRefuse);

}  // namespace host

#endif
