// The host's settings file; see settings.h.
#include "engine/chart/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/text/errors.h"

namespace host {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A whole decimal number in [lo, hi], or false.
bool ParseNumber(const std::string& text, double lo, double hi, double* out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(begin, &end);
  if (errno != 0 || end != begin + text.size() || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

std::string AspectKeys() {
  std::string keys;
  for (int k = 0; k < kAllAspectKinds; ++k) keys += std::string(k ? ", " : "") + Aspect(k).key;
  return keys;
}

std::string ClassKeys() {
  std::string keys;
  for (int c = 0; c < kBodyClasses; ++c) keys += std::string(c ? ", " : "") + BodyClassKey(c);
  return keys;
}

}  // namespace

std::string SettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/orbexa/settings.ini";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/orbexa/settings.ini";
}

void SelectAspects(const std::string& list, const std::string& field, AspectSettings* s) {
  std::string all = Lower(Trim(list));
  if (all == "all" || all == "major") {
    for (int k = 0; k < kAllAspectKinds; ++k) s->enabled[k] = all == "all" || Aspect(k).major;
    return;
  }
  std::array<bool, kAllAspectKinds> enabled{};
  std::stringstream in(all);
  std::string item;
  bool any = false;
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    std::optional<int> k = AspectByKey(item);
    if (!k)
      throw InputError(fmt::format("{}: '{}' is not an aspect (all, major, or a comma list of: {})",
                                   field, item, AspectKeys()));
    enabled[*k] = any = true;
  }
  if (!any)
    throw InputError(fmt::format("{}: '{}' names no aspect (all, major, or a comma list of: {})",
                                 field, list, AspectKeys()));
  s->enabled = enabled;
}

HostSettings ParseSettings(const std::string& text, const std::string& origin) {
  HostSettings out;
  AspectSettings& a = out.aspects;
  // A byte-order mark, as some editors write at the start, is not part of the first line.
  std::stringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    auto where = [&] { return fmt::format("{} line {}", origin, number); };
    if (t.front() == '[') {
      if (t.back() != ']')
        throw InputError(fmt::format("{}: '{}' is not a [section] line", where(), t));
      section = Lower(Trim(t.substr(1, t.size() - 2)));
      if (section != "orbs" && section != "classes" && section != "aspects")
        throw InputError(fmt::format("{}: unknown section [{}] (orbs, classes, aspects)", where(), section));
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos)
      throw InputError(fmt::format("{}: '{}' is not a 'name = value' line", where(), t));
    std::string key = Lower(Trim(t.substr(0, eq))), value = Trim(t.substr(eq + 1));
    std::string field = fmt::format("{}: [{}] {}", where(), section, key);
    if (section == "orbs") {
      // The orbs of the moving charts and of the midpoints stand beside those of the aspects.
      double* orb = key == "progressions" ? &a.progressed_orb
                    : key == "directions" ? &a.directed_orb
                    : key == "midpoints"  ? &a.midpoint_orb
                                          : nullptr;
      if (!orb) {
        std::optional<int> k = AspectByKey(key);
        if (!k)
          throw InputError(fmt::format("{}: not an aspect ({}) nor progressions, directions, midpoints",
                                       field, AspectKeys()));
        orb = &a.orb[*k];
      }
      if (!ParseNumber(value, 0, 30, orb))
        throw InputError(fmt::format("{}: '{}' is not an orb in degrees from 0 to 30", field, value));
    } else if (section == "classes") {
      int c = 0;
      while (c < kBodyClasses && key != BodyClassKey(c)) ++c;
      if (c == kBodyClasses)
        throw InputError(fmt::format("{}: not a body class ({})", field, ClassKeys()));
      if (!ParseNumber(value, 0, 3, &a.factor[c]))
        throw InputError(fmt::format("{}: '{}' is not a factor from 0 to 3", field, value));
    } else if (section == "aspects") {
      if (key != "use") throw InputError(fmt::format("{}: unknown name (use)", field));
      SelectAspects(value, field, &a);
    } else {
      throw InputError(fmt::format("{}: '{}' comes before any [section]", where(), t));
    }
  }
  return out;
}

HostSettings LoadSettings() {
  const std::string path = SettingsPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return HostSettings{};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MachineError(fmt::format("settings file '{}' cannot be read: {}", path, std::strerror(errno)));
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw MachineError(fmt::format("settings file '{}' cannot be read", path));
  return ParseSettings(text.str(), path);
}

std::string SettingsHelp() {
  const AspectSettings d = AspectSettings::Defaults();
  std::string s = fmt::format("Aspect orbs come from {} (missing: the defaults).\n", SettingsPath());
  s += "  [orbs] degrees per aspect; defaults:";
  for (int k = 0; k < kAllAspectKinds; ++k) s += fmt::format(" {} {:g},", Aspect(k).key, d.orb[k]);
  s += fmt::format(" progressions {:g}, directions {:g}, midpoints {:g}", d.progressed_orb,
                   d.directed_orb, d.midpoint_orb);
  s += "\n  [classes] factor per body class, the larger of a pair's two applies; defaults:";
  for (int c = 0; c < kBodyClasses; ++c) s += fmt::format(" {} {:g}{}", BodyClassKey(c), d.factor[c], c + 1 < kBodyClasses ? "," : "");
  s += "\n  [aspects] use = all | major | a comma list of aspects (default all)\n";
  return s;
}

}  // namespace host
