// SPDX-License-Identifier: MIT
// Where the Sun, the Moon, the planets and the lunar node stand at any instant, through the
// calculation library's own theory or Swiss Ephemeris (sky/swiss_sky.h): the positions the forecasting charts (transits,
// progressions) search and compare with a natal chart.
//
// Instants are day numbers: the Julian day minus 2415020.0, universal time (the chart record's
// jd). Longitudes are ecliptic, of date, degrees in [0, 360), with the sidereal offset of the
// instant when the settings are sidereal; daily motions are degrees per day.
#ifndef HOST_SKY_POSITIONS_H
#define HOST_SKY_POSITIONS_H

#include <memory>

#include "engine/sky/sky_source.h"
#include "orbexa.h"

namespace host {

// Bodies of the sky, by the chart record's body index.
inline constexpr int kFirstSkyBody = 1;   // the Sun
inline constexpr int kLastSkyBody = 11;   // the north node

struct SkySettings {
  bool sidereal = false;
  bool mean_node = false;
  // The theory's optional solar terms (nutation and the Sun's perturbations) on the Sun and
  // the planets; they do not touch the Moon or the node.
  bool solar_terms = false;
  // Swiss Ephemeris instead of the theory (solar_terms then unread), and the ayanamsa of a
  // sidereal sky (Fagan-Bradley: the library's own offset).
  SkySource source = SkySource::kTheory;
  Ayanamsa ayanamsa;
};

class Sky {
public:
  explicit Sky(const SkySettings& settings);
  ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  // Longitude of body 1 .. 11 (Sun, Moon, Mercury .. Pluto, north node) at day number `jd`.
  // Each call computes that one body (a planet also needs the Earth, which is computed with
  // it); the Moon and the node are one evaluation of the lunar theory.
  double Longitude(int body, double jd);
  // Daily motion of body 1 .. 11 at `jd`: the theory's own for the Sun and the planets, the
  // motion over the day centred on `jd` for the Moon and the node (as a natal chart takes it).
  double Speed(int body, double jd);
  // Every body 1 .. 11 at once: lon[body] for body in [1, 11] (lon[0] is not written).
  void AllLongitudes(double jd, double lon[kLastSkyBody + 1]);

private:
  void Frame(double jd);
  void Earth();
  void Moon();

  SkySettings settings_;
  std::unique_ptr<RADIX> radix_;
  DEFAULTS defaults_;
  std::unique_ptr<PlanPos> planets_;
  std::unique_ptr<MoonPos> moon_;
  std::unique_ptr<Angles> angles_;
};

}  // namespace host

#endif
