// SPDX-License-Identifier: MIT
// The birth flags read into a person; see person_from_flags.h.
#include "cli/person_from_flags.h"

#include <fmt/format.h>

#include "engine/text/errors.h"

namespace host {

PlacedPerson PersonFromFlags(const BirthFlags& f, const std::string& key) {
  for (const auto& [flag, value] : {std::pair{"--date", &f.date}, {"--time", &f.time}})
    if (!*value)
      throw InputError(fmt::format("{}: missing (the birth data need --date and --time, with "
                                   "--place or --lon and --lat)", flag));
  PlaceRequest r = PlaceRequestFromFlags(f, *f.time);
  PlacedPerson out;
  Person& p = out.person;
  p.key = key;
  // Everything but the coordinates and the zone as typed; those are settled below.
  BirthFlags rest = f;
  rest.zone.reset();
  rest.lon.reset();
  rest.lat.reset();
  rest.ApplyTo(&p);
  std::optional<Atlas> atlas;
  out.source = SettlePlace(r, PlaceFieldNames{}, &atlas, &p);
  return out;
}

PlaceRequest PlaceRequestFromFlags(const BirthFlags& f, const std::string& time_text) {
  PlaceRequest r;
  r.daylight = ParseDaylight("--dst", f.dst);
  if (f.lon) r.lon = ParseLongitude("--lon", *f.lon);
  if (f.lat) r.lat = ParseLatitude("--lat", *f.lat);
  if (f.zone) r.zone = ReadZone("--zone", *f.zone);
  r.place = f.place;
  r.country = f.country;
  r.time_text = time_text;
  return r;
}

}  // namespace host
