// The aspects the forecasting and relationship commands (transits, progressions, synastry)
// look for: the eleven kinds with their angles, and the aspects between the points of two
// charts with their orbs. One seam, so that these commands follow the chart's own aspect
// rules wherever those are kept.
#ifndef HOST_ASPECT_BRIDGE_H
#define HOST_ASPECT_BRIDGE_H

#include <string>
#include <vector>

namespace host::bridge {

struct Kind {
  const char* key;   // "semi-sextile"
  const char* name;  // "Semi-sextile"
  int angle;         // exact angle, whole degrees in [0, 180]
  bool major;        // the five of Ptolemy
};
// The eleven kinds: conjunction, opposition, trine, square, sextile (the major five), then
// quincunx, semi-sextile, semi-square, sesquiquadrate, quintile, biquintile.
int KindCount();
const Kind& KindOf(int kind);  // kind in [0, KindCount())

struct Point {
  int body = 0;      // body index of the chart record (1 Sun .. 15 south node)
  double lon = 0;    // degrees
  double speed = 0;  // degrees per day (0: taken as fixed)
};

struct Hit {
  int a = 0, b = 0;       // body indexes: a of `outer`, b of `inner`
  int kind = 0;
  int angle = 0;
  double orb = 0;         // separation minus the angle, degrees
  double allowed = 0;     // the orb allowed for the pair, degrees
  bool applying = false;  // the separation moves towards the exact angle
};

// Every pair of one point of `outer` and one of `inner` that forms an aspect within its orb
// (the closest kind of each pair), in the order of outer, then inner.
std::vector<Hit> CrossAspects(const std::vector<Point>& outer, const std::vector<Point>& inner);

// "Orbs: conjunction 8, ..." for the help texts.
std::string OrbsHelp();

}  // namespace host::bridge

#endif
