// The host's settings file: the orbs of the aspects and which aspects are looked for.
//
// Where: $XDG_CONFIG_HOME/orbexa/settings.ini, else $HOME/.config/orbexa/settings.ini. A
// missing file means the defaults. The form (every line optional; '#' or ';' starts a comment
// line; names without case):
//
//   [orbs]                 degrees in [0, 30], per aspect (keys as in aspects.h: conjunction,
//   trine = 6              opposition, ..., semi-sextile, biquintile, parallel, contraparallel);
//   progressions = 1       and the orbs of the progressed and the directed points to the natal
//   directions = 1         ones (every aspect alike) and of a point to a midpoint
//   midpoints = 1.5
//   [classes]              factors in [0, 3] applied to the orbs, per body class: luminaries,
//   luminaries = 1.5       personal, social, outer, points, angles (the larger of the pair's two)
//   [aspects]
//   use = major            "all", "major", or a comma list of aspect keys
#ifndef HOST_SETTINGS_H
#define HOST_SETTINGS_H

#include <string>

#include "engine/chart/aspects.h"

namespace host {

struct HostSettings {
  AspectSettings aspects = AspectSettings::Defaults();
};

// The path of the settings file (it need not exist).
std::string SettingsPath();

// Reads the settings file; the defaults when it does not exist. InputError (exit 2) naming the
// file, the line, the section and key, and the value, for anything it does not accept;
// MachineError when it exists but cannot be read.
HostSettings LoadSettings();

// Parses settings text; `origin` names it in errors ("settings.ini"). Starts from the defaults.
HostSettings ParseSettings(const std::string& text, const std::string& origin);

// Applies an aspect selection ("all", "major", or a comma list of aspect keys) to `s`;
// InputError naming `field` and the value otherwise.
void SelectAspects(const std::string& list, const std::string& field, AspectSettings* s);

// Lines for --help: the file's path and every default orb and factor.
std::string SettingsHelp();

}  // namespace host

#endif
