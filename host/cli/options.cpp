// SPDX-License-Identifier: MIT
// Shared flag groups; see options.h.
#include "cli/options.h"
#include "engine/chart/settings.h"
#include "engine/places/place_birth.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/chart/settings.h"

namespace fs = std::filesystem;

namespace host {

std::string AbsolutePath(const std::string& path) {
  if (path == "-" || path.empty()) return path;
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

TablePath GlobalOptions::Table() const {
  if (table.empty()) return TablePath{DefaultTablePath(), true};
  return TablePath{AbsolutePath(table), false};
}

void BirthFlags::Add(CLI::App* cmd, bool with_record_fields) {
  cmd->add_option("--date", date, "Birth date, YYYY-MM-DD (local calendar)");
  cmd->add_option("--time", time, "Local clock time of birth, HH:MM or HH:MM:SS");
  cmd->add_option("--zone", zone,
                  "Time zone in hours from UTC, east positive: -3, +5:30, or the table's 03w00");
  cmd->add_option("--lon", lon,
                  "Longitude in degrees, east positive: -46.633, 46W38, or the table's 046w38");
  cmd->add_option("--lat", lat, "Latitude in degrees, north positive: -23.55, or the table's 23s33");
  cmd->add_option("--name", name, "The person's name (at most 40 characters)");
  cmd->add_option("--place", place, "Birth place (at most 40 characters)");
  cmd->add_option("--country", country, "Two-letter code that goes with the place");
  if (with_record_fields) {
    cmd->add_option("--source", source, "Where the birth data come from (at most 20 characters)");
    cmd->add_option("--notes", notes, "Notes (at most 105 characters)");
  }
}

void BirthFlags::AddPlaceLookup(CLI::App* cmd) {
  cmd->get_option("--place")
      ->description("Birth place, looked up in the atlas (\"Lisbon\", \"Lisbon, PT\", "
                    "\"Springfield, IL\"; accents may be left out): gives the coordinates and "
                    "the time zone unless --lon, --lat or --zone say otherwise");
  cmd->get_option("--zone")
      ->description("Time zone: hours from UTC, east positive (-3, +5:30, the table's 03w00), or "
                    "an IANA zone (Europe/Lisbon) whose offset at the birth is taken; default: "
                    "the zone of --place, or of the atlas place nearest to --lon and --lat");
  cmd->add_option("--dst", dst,
                  "yes or no: whether daylight time was in force, for a clock time that happened "
                  "twice or not at all when the clocks changed");
  const std::string footer = cmd->get_footer();
  cmd->footer(footer.empty() ? std::string(kPlaceDataCredit) : footer + "\n" + kPlaceDataCredit);
}

void BirthFlags::ApplyTo(Person* p) const {
  if (date) p->date = ParseDate("--date", *date);
  if (time) p->time = ParseTime("--time", *time);
  if (zone) p->zone = ParseZone("--zone", *zone);
  if (lon) p->lon = ParseLongitude("--lon", *lon);
  if (lat) p->lat = ParseLatitude("--lat", *lat);
  if (name) p->name = *name;
  if (place) p->place = *place;
  if (country) p->country = *country;
  if (source) p->source = *source;
  if (notes) p->notes = *notes;
}

void ChartFlags::Add(CLI::App* cmd) {
  cmd->add_option("--houses", houses, "House system: " + HouseSystemNames())
      ->capture_default_str();
  cmd->add_flag("--sidereal{fagan-bradley}", sidereal,
                "Sidereal zodiac instead of the tropical one: Fagan-Bradley (the library's own "
                "offset) unless --ayanamsa names another (--sidereal=lahiri as --ayanamsa lahiri)");
  cmd->add_option("--ayanamsa", ayanamsa,
                  "Ayanamsa of the sidereal zodiac (implies --sidereal): " + AyanamsaNames() +
                      " (DEG degrees at the Julian day JD, moved by the precession); "
                      "true-chitra and galactic-center need --ephemeris swiss");
  cmd->add_option("--bodies", bodies,
                  "Points to add to the chart: none, or a comma list of " + PointKeys() +
                      " (lilith the mean lunar apogee; true-lilith the osculating one); all but "
                      "lilith need --ephemeris swiss; default: the settings file's [sky] bodies");
  cmd->add_flag("--stars", stars,
                "List the fixed stars (" + std::to_string(FixedStarCount()) +
                    " of them, Algol .. Achernar, from the star file of Swiss Ephemeris) conjunct "
                    "the chart's points within --star-orb, and those parallel or contraparallel "
                    "to them within the settings' orbs of those aspects; needs --ephemeris swiss");
  cmd->add_option("--star-orb", star_orb,
                  "Orb of the fixed stars' conjunctions, degrees, above 0 and at most 10")
      ->capture_default_str();
  cmd->add_option("--ephemeris", ephemeris,
                  "Where the positions come from: theory (the library's own, fast, documented "
                  "from 1780 to 2040: docs/accuracy.md) or swiss (Swiss Ephemeris, to the "
                  "arcsecond over its data files' span; its module is AGPL-3.0); default theory "
                  "or the settings file's [sky] ephemeris");
  cmd->add_flag("--mean-node", mean_node, "Mean lunar node instead of the true one");
  cmd->add_flag("--night-fortune", sect_fortune,
                "Part of fortune by the night formula (ascendant + Sun - Moon) when the Sun is "
                "below the horizon (default: ascendant + Moon - Sun always)");
  cmd->add_flag("--no-solar-terms", no_solar_terms,
                "Leave out the theory's solar terms (nutation and the Sun's perturbations; on "
                "by default, as they are the more accurate: docs/accuracy.md)");
}

Settings ChartFlags::ToSettings() const {
  Settings s;
  s.house_system = HouseSystemCode("--houses", houses);
  s.sidereal = !sidereal.empty();
  s.mean_node = mean_node;
  s.sect_fortune = sect_fortune;
  s.solar_terms = !no_solar_terms;
  std::optional<HostSettings> file;
  if (!ephemeris || !ayanamsa || !bodies) file = LoadSettings();
  if (bodies) s.points = ParsePoints("--bodies", *bodies);
  else s.points = file->points;
  if (ephemeris) s.ephemeris = ParseSkySource("--ephemeris", *ephemeris);
  else if (file->ephemeris) s.ephemeris = *file->ephemeris;
  std::string ayanamsa_field = "--ayanamsa";
  if (ayanamsa && !sidereal.empty() && sidereal != "fagan-bradley")
    throw InputError(fmt::format("--sidereal: '{}' and --ayanamsa '{}': name the ayanamsa once",
                                 Escaped(sidereal), Escaped(*ayanamsa)));
  if (!sidereal.empty() && sidereal != "fagan-bradley" && !ayanamsa) {
    s.ayanamsa = ParseAyanamsa("--sidereal", sidereal);
  } else if (ayanamsa) {
    s.ayanamsa = ParseAyanamsa("--ayanamsa", *ayanamsa);
    s.sidereal = true;
  } else if (file->ayanamsa) {
    s.ayanamsa = *file->ayanamsa;
    s.sidereal = true;
    ayanamsa_field = SettingsPath() + ": [sky] ayanamsa";
  }
  if (!(star_orb > 0 && star_orb <= kLargestStarOrb))
    throw InputError(fmt::format("--star-orb: '{}' is not an orb above 0 and at most {} degrees",
                                 star_orb, kLargestStarOrb));
  s.stars = stars;
  s.star_orb = star_orb;
  CheckAyanamsaSource(s, ayanamsa_field);
  return s;
}

void OutputFlags::Add(CLI::App* cmd, bool chart, bool places) {
  cmd->add_flag("--json", json, "Print JSON instead of text");
  if (chart) {
    cmd->add_option("--svg", svg, "Also write the chart wheel to this SVG file");
    cmd->add_option("--png", png, "Also write the chart wheel to this PNG file");
    cmd->add_option("--pdf", pdf, "Also write the chart wheel to this PDF file");
    cmd->add_option("--size", size, "Width of the PNG wheel in pixels, 200 to 8000 (default: the wheel's own)");
    cmd->add_option("--aspects", aspects,
                    "Aspects looked for: all, major, or a comma list (default: the settings file's)");
    cmd->footer(SettingsHelp());
  }
  if (chart && places) {
    cmd->add_flag("--local-space", local_space, "Add each body's azimuth and altitude");
    cmd->add_flag("--prime-vertical", prime_vertical,
                  "Add each body's prime vertical longitude and latitude");
  }
}

void OutputFlags::Check() {
  if (size != 0 && (size < 200 || size > 8000))
    throw InputError(fmt::format("--size: '{}' is not a width from 200 to 8000 pixels", size));
  for (auto [flag, path] : {std::pair<const char*, std::string*>{"--svg", &svg}, {"--png", &png},
                            {"--pdf", &pdf}}) {
    if (path->empty()) continue;
    *path = AbsolutePath(*path);
    fs::path dir = fs::path(*path).parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
      throw InputError(fmt::format("{}: '{}': the folder '{}' does not exist", flag,
                                   EscapedInFull(*path), EscapedInFull(dir.string())));
    if (fs::is_directory(*path, ec))
      throw InputError(fmt::format("{}: '{}' is a folder", flag, EscapedInFull(*path)));
  }
}

void PlaceFlags::Add(CLI::App* cmd, bool zone_flag) {
  cmd->add_option("--place", place, "Name of the place (at most 40 characters)");
  cmd->add_option("--country", country, "Two-letter code that goes with the place");
  if (zone_flag) cmd->add_option("--zone", zone, "Time zone of the place, hours from UTC, east positive");
  cmd->add_option("--lon", lon, "Longitude of the place, degrees east positive");
  cmd->add_option("--lat", lat, "Latitude of the place, degrees north positive");
}

}  // namespace host
