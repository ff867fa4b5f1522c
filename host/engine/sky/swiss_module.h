// SPDX-License-Identifier: MIT
// The seam between the program and its Swiss Ephemeris module (liborbexa-swiss.so, Debian's
// libswe inside), loaded only by a command given `--ephemeris swiss`: the program itself never
// links libswe, whose licence (AGPL-3.0) then applies to a build only where the module is
// shipped with it (README, "The Swiss Ephemeris source").
//
// As with the zone module, only plain C data crosses the seam and nothing is thrown through it:
// every call reports its failure by its result. Instants are Julian days of universal time
// (the chart record's jd + 2415020.0); angles are degrees; body and flag codes are libswe's own
// (restated below so that nothing outside the module includes its headers).
//
// libswe keeps its settings (the data folder, the sidereal mode) per thread: every function
// below sets what it needs on the calling thread first, so the web server's threads may call it.
#ifndef HOST_SKY_SWISS_MODULE_H
#define HOST_SKY_SWISS_MODULE_H

#include <cstddef>
#include <cstdint>

namespace host {

// libswe's body numbers.
inline constexpr int32_t kSweSun = 0, kSweMoon = 1, kSweMercury = 2, kSwePluto = 9,
                         kSweMeanNode = 10, kSweTrueNode = 11, kSweMeanApogee = 12,
                         kSweOscuApogee = 13, kSweEarth = 14, kSweChiron = 15, kSwePholus = 16,
                         kSweCeres = 17, kSwePallas = 18, kSweJuno = 19, kSweVesta = 20;
// libswe's flags for `position`.
inline constexpr int32_t kSweFlagSpeed = 256, kSweFlagHeliocentric = 8,
                         kSweFlagSidereal = 64 * 1024;

struct SwissFunctions {
  // Opens the data files of folder `path` (NUL-terminated) for every later call, and names the
  // span they cover: from the Julian day `*first` to `*last` (universal time), the widest span
  // without a gap for which both the planet and the Moon files are there. Returns 1, or 0 with
  // the reason in `error` (NUL-terminated, cut to `error_size` bytes) when the folder holds no
  // pair of such files.
  int (*open)(const char* path, double* first, double* last, char* error, size_t error_size);
  // The sidereal mode used by later calls with kSweFlagSidereal on this thread: libswe's mode
  // number; for its user mode (255) the ayanamsa `degrees` at the Julian day `epoch`.
  void (*set_sidereal)(int32_t mode, double epoch, double degrees);
  // Body `body` at `jd`, with `flags` (kSweFlag...; the data files are always used):
  // out[0..5] longitude, latitude (degrees), distance (AU), and their daily motions. Returns 1,
  // or 0 with the reason in `error`.
  int (*position)(double jd, int32_t body, int32_t flags, double out[6], char* error,
                  size_t error_size);
  // The angles and cusps at `jd` for geographic latitude `lat` and longitude `lon_east`
  // (degrees, north and east positive), house system `letter` (libswe's letters), sidereal
  // with the mode set when `sidereal`: cusps[1..12], ascmc[0] ascendant, [1] midheaven, [2]
  // right ascension of the midheaven, [3] vertex, [4] equatorial ascendant (east point), all
  // from the true sidereal time and the true obliquity. Returns 1, or 0 where the system is not
  // defined at that latitude (the cusps are then Porphyry's, the angles still right).
  int (*houses)(double jd, double lat, double lon_east, int32_t letter, int sidereal,
                double cusps[13], double ascmc[10]);
  // The ayanamsa of the mode set at `jd`, degrees: with `true_value` including the nutation in
  // longitude (what a sidereal position is taken from), without it the mean value.
  double (*ayanamsa)(double jd, int true_value);
  // The true obliquity of the ecliptic at `jd`, degrees.
  double (*true_obliquity)(double jd);
  // The apparent sidereal time at Greenwich at `jd`, hours in [0, 24).
  double (*sidereal_time)(double jd);
  // The first instant after `jd` at which the Sun (`moon` 0) or the Moon (`moon` 1) reaches
  // longitude `target` (sidereal, in the mode set, with `sidereal`). Returns the Julian day,
  // or a value below `jd` with the reason in `error`.
  double (*crossing)(int moon, double target, double jd, int sidereal, char* error,
                     size_t error_size);
  // The fixed star `name` (a traditional name or ",alTau" by its Bayer designation, as the
  // star file sefstars.txt has it) at `jd`: out[0..5] as `position`, sidereal with `sidereal`.
  // Returns 1, or 0 with the reason in `error`.
  int (*star)(const char* name, double jd, int sidereal, double out[6], char* error,
              size_t error_size);
};

// The module's file name, found through the program's library path, and its entry point
// (extern "C", no arguments, returning `const SwissFunctions*`).
inline constexpr char kSwissModuleFile[] = "liborbexa-swiss.so";
inline constexpr char kSwissModuleSymbol[] = "orbexa_swiss_functions";
using SwissModuleEntry = const SwissFunctions* (*)();

}  // namespace host

#endif
