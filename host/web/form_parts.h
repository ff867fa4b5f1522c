// SPDX-License-Identifier: MIT
// The parts of the client form that change as it is filled in, rendered on the server as HTML
// fragments (the page's script puts them in place; without the script the form's Check button
// shows the same): the places of the atlas suggested for the text typed so far, and what the
// place, coordinates and zone were settled to, with the daylight-time question when the local
// time needs its answer. Every text is escaped here.
#ifndef HOST_WEB_FORM_PARTS_H
#define HOST_WEB_FORM_PARTS_H

#include <cstddef>
#include <string>
#include <vector>

#include "engine/atlas/atlas.h"
#include "web/client_fields.h"

namespace host::web {

// Suggestions shown for one text: enough to pick from, few enough to read at a glance.
constexpr size_t kMaxSuggestions = 8;
// The longest text looked up (a name with a region and a country after commas).
constexpr size_t kMaxSuggestionQueryBytes = 100;

// The place field's text that names `p` to the atlas as exactly as the form can: its name, and
// its region after a comma ("Springfield, Illinois"), the country going into its own field.
std::string PlaceFieldText(const Place& p);

// The list of suggested places: <li> items (role "option") each showing the place, its region
// and country and its zone, and carrying in data-place and data-country the texts that choosing
// it puts in the place and country fields. `total` matches in all; `note` (the atlas's message
// when nothing matched) is shown instead when there are no places. Empty for no places and no
// note.
std::string SuggestionList(const std::vector<Place>& places, size_t total, const std::string& note);

// What the check settled, one line each ("Place taken: ...", "Zone: ..."); the daylight-time
// question as a choice of two readings (radio buttons named "dst", `dst` the one chosen so far)
// when it was asked, else the answer given so far as a hidden field. With `with_errors`, also the
// messages of the fields that decide the place and the offset (date, time, place, country, zone,
// longitude, latitude), for a check shown apart from the fields.
std::string CheckPart(const ClientCheck& check, const std::string& dst, bool with_errors);

}  // namespace host::web

#endif
