// Flag groups shared by the commands, and the checks that turn them into checked values.
#ifndef HOST_OPTIONS_H
#define HOST_OPTIONS_H

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "chart_cast.h"
#include "chart_record.h"
#include "chart_table.h"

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
  void Add(CLI::App* cmd, bool with_record_fields);
  bool AnyBirthData() const { return date || time || zone || lon || lat; }
  // A new person: date, time, zone, longitude and latitude are required.
  Person NewPerson(const std::string& key) const;
  // `p` with the flags that were given applied.
  void ApplyTo(Person* p) const;
};

// Zodiac, node and house system.
struct ChartFlags {
  std::string houses = "placidus";
  bool sidereal = false, mean_node = false;
  bool sect_fortune = false, no_solar_terms = false;
  void Add(CLI::App* cmd);
  Settings ToSettings() const;
};

// What is printed and written besides the text.
struct OutputFlags {
  bool json = false, local_space = false, prime_vertical = false;
  std::string svg, png, pdf;  // wheel files (empty: not written)
  int size = 0;               // --size: the PNG's width in pixels (0: the wheel's own)
  std::string aspects;        // --aspects: all, major or a list (empty: the settings file's)
  void Add(CLI::App* cmd, bool chart);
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
