// SPDX-License-Identifier: MIT
// Flag groups shared by the commands, and the checks that turn them into checked values.
#ifndef HOST_OPTIONS_H
#define HOST_OPTIONS_H

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/chart/chart_cast.h"
#include "engine/model/chart_record.h"
#include "engine/practice/chart_table.h"

namespace host {

// Options every command sees.
struct GlobalOptions {
  std::string table;  // --table FILE; empty: the default table
  TablePath Table() const;
};

// Birth data as flags (all optional on the command line; which are required depends on the
// command).
struct BirthFlags {
  std::optional<std::string> date, time, zone, lon, lat, name, place, country, source, notes;
  std::optional<std::string> dst;  // --dst yes|no (AddPlaceLookup)
  void Add(CLI::App* cmd, bool with_record_fields);
  // The flags of a birth that the atlas and the tz database complete (a new person: see
  // PersonFromFlags in place_birth.h): --dst, and the help of --place and --zone saying so.
  void AddPlaceLookup(CLI::App* cmd);
  bool AnyBirthData() const { return date || time || zone || lon || lat; }
  // `p` with the flags that were given applied as typed (--zone an offset).
  void ApplyTo(Person* p) const;
};

// Zodiac, node, house system and the sky source.
struct ChartFlags {
  std::string houses = "placidus";
  bool mean_node = false;
  // --sidereal alone ("fagan-bradley"), or --sidereal=NAME as --ayanamsa NAME; empty: not given.
  std::string sidereal;
  bool sect_fortune = false, no_solar_terms = false;
  // --ephemeris and --ayanamsa; not given: the settings file's [sky], else the theory and
  // (with --sidereal) Fagan-Bradley. An ayanamsa makes the chart sidereal.
  std::optional<std::string> ephemeris, ayanamsa;
  std::optional<std::string> bodies;  // --bodies; not given: the settings file's [sky] bodies
  bool stars = false;                 // --stars
  double star_orb = kDefaultStarOrb;  // --star-orb
  void Add(CLI::App* cmd);
  Settings ToSettings() const;
};

// What is printed and written besides the text.
struct OutputFlags {
  bool json = false, local_space = false, prime_vertical = false;
  std::string svg, png, pdf;  // wheel files (empty: not written)
  int size = 0;               // --size: the PNG's width in pixels (0: the wheel's own)
  std::string aspects;        // --aspects: all, major or a list (empty: the settings file's)
  // `chart`: the wheel files, --size and --aspects too; `places`: --local-space and
  // --prime-vertical too (the commands whose listing shows each body's place on the sky).
  void Add(CLI::App* cmd, bool chart, bool places = true);
  // Resolves the --svg, --png and --pdf paths (absolute, so that opening a table from its
  // directory leaves them valid), checks that their directories exist and --size's range.
  void Check();
};

// The place of a meld chart or of a return chart.
struct PlaceFlags {
  std::optional<std::string> place, country, zone, lon, lat;
  void Add(CLI::App* cmd, bool zone_flag);
};

// Absolute form of a path given on the command line ("-" stays "-").
std::string AbsolutePath(const std::string& path);

}  // namespace host

#endif
