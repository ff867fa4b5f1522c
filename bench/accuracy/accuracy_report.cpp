// SPDX-License-Identifier: MIT
// accuracy_report: the geocentric positions of the library against Swiss Ephemeris from 1700 to
// 2110, written as a page of maximum errors per body and era (accuracy.md) and a plot of the
// error against the year (accuracy.svg).
//
//   accuracy_report [--out DIR] [--step DAYS] [--ephe DIR]
#include <swephexp.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orbexa.h"

namespace {

constexpr double kJulianDayOfDayZero = 2415020.0;
constexpr int kFirstYear = 1700, kLastYear = 2110;

struct Body {
  const char* name;
  int slot;    // lon/lat/speed slot of ours
  int32 swe;   // the oracle's body
  const char* colour;
};
const Body kBodies[] = {
    {"Sun", 1, SE_SUN, "#e6a100"},         {"Moon", 2, SE_MOON, "#7f7f7f"},
    {"Mercury", 3, SE_MERCURY, "#1f77b4"}, {"Venus", 4, SE_VENUS, "#2ca02c"},
    {"Mars", 5, SE_MARS, "#d62728"},       {"Jupiter", 6, SE_JUPITER, "#9467bd"},
    {"Saturn", 7, SE_SATURN, "#8c564b"},   {"Uranus", 8, SE_URANUS, "#17becf"},
    {"Neptune", 9, SE_NEPTUNE, "#393b79"}, {"Pluto", 10, SE_PLUTO, "#e377c2"},
    {"mean node", 11, SE_MEAN_NODE, "#bcbd22"}, {"true node", 11, SE_TRUE_NODE, "#637939"},
};
constexpr int kBodyCount = sizeof kBodies / sizeof kBodies[0];

struct Era {
  int from, to;  // years, [from, to)
  const char* note;
};
const Era kEras[] = {
    {1700, 1780, "outer-planet corrections fading in"},
    {1780, 1800, "full corrections"},
    {1800, 1900, "full corrections"},
    {1900, 2000, "full corrections"},
    {2000, 2040, "full corrections"},
    {2040, 2110, "outer-planet corrections fading out"},
};
constexpr int kEraCount = sizeof kEras / sizeof kEras[0];

double circle_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

struct Errors {
  double lon = 0, lat = 0, speed = 0;  // arcminutes, arcminutes, degrees per day
};

void usage(FILE* to) {
  std::fprintf(to,
               "usage: accuracy_report [--out DIR] [--step DAYS] [--ephe DIR]\n"
               "Compares the library's positions with Swiss Ephemeris from %d to %d and writes\n"
               "DIR/accuracy.md and DIR/accuracy.svg.\n"
               "  --out DIR    where the page and the plot go (default %s)\n"
               "  --step DAYS  days between instants (default 2.3)\n"
               "  --ephe DIR   Swiss Ephemeris data files (default %s)\n",
               kFirstYear, kLastYear, ORBEXA_DOCS_DIR, ORBEXA_EPHE_DIR);
}

// Writes text to path through a temporary file, so that a failed run leaves the old file.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "accuracy_report: cannot write %s: %s\n", temporary.c_str(),
                 std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "accuracy_report: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ORBEXA_DOCS_DIR, ephe = ORBEXA_EPHE_DIR;
  double step = 2.3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    if ((a == "--out" || a == "--step" || a == "--ephe") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (a == "--out") out = value;
      if (a == "--ephe") ephe = value;
      if (a == "--step") {
        char* end = nullptr;
        step = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end != '\0' || !(step >= 0.01 && step <= 365)) {
          std::fprintf(stderr, "accuracy_report: --step must be a number of days from 0.01 "
                               "to 365, not \"%s\"\n", value.c_str());
          return 2;
        }
      }
      continue;
    }
    std::fprintf(stderr, "accuracy_report: unknown or incomplete argument \"%s\"\n", a.c_str());
    usage(stderr);
    return 2;
  }

  std::vector<char> path(ephe.begin(), ephe.end());
  path.push_back('\0');
  swe_set_ephe_path(path.data());

  const int years = kLastYear - kFirstYear;
  std::vector<Errors> per_year(static_cast<size_t>(years) * kBodyCount);
  Errors per_era[kEraCount][kBodyCount];
  long instants = 0, from_files = 0;

  const double first = to_julian(0, 1, 1, kFirstYear), last = to_julian(0, 1, 1, kLastYear);
  int reported = -1;
  for (double jd = first; jd < last; jd += step) {
    int16_t day, month, year;
    double hours;
    from_julian(jd, &hours, &day, &month, &year);
    const int y = year - kFirstYear;
    if (y < 0 || y >= years) continue;
    if (y / 41 != reported) {
      reported = y / 41;
      std::fprintf(stderr, "\raccuracy_report: %d%%", y * 100 / years);
      std::fflush(stderr);
    }
    int era = 0;
    while (era + 1 < kEraCount && year >= kEras[era].to) ++era;

    RADIX r;
    std::memset(&r, 0, sizeof r);
    r.jd = jd;
    PlanPos planets(&r, 0.0, 255);
    planets.jdEE_t();
    planets.planets_position();
    DEFAULTS mean{}, true_node{};
    mean.mean_node = 1;
    MoonPos(&r, &mean).calc_moon();
    const double mean_node = r.lon[11];
    MoonPos(&r, &true_node).calc_moon();
    const double node[2] = {mean_node, r.lon[11]};

    ++instants;
    for (int b = 0; b < kBodyCount; ++b) {
      const Body& body = kBodies[b];
      double xx[6];
      char err[AS_MAXCH];
      const int32 rc = swe_calc_ut(jd + kJulianDayOfDayZero, body.swe,
                                   SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_NOGDEFL, xx, err);
      if (rc < 0) {
        std::fprintf(stderr, "\naccuracy_report: Swiss Ephemeris failed at JD %.2f: %s\n",
                     jd + kJulianDayOfDayZero, err);
        return 1;
      }
      if (b == 0 && (rc & SEFLG_SWIEPH)) ++from_files;
      const double lon = b >= 10 ? node[b - 10] : r.lon[body.slot];
      Errors e;
      e.lon = std::fabs(circle_difference(lon, xx[0])) * 60;
      if (b < 10) e.lat = std::fabs(r.lat[body.slot] - xx[1]) * 60;
      if (b != 1 && b < 10) e.speed = std::fabs(r.speed[body.slot] - xx[3]);
      for (Errors* target : {&per_year[static_cast<size_t>(y) * kBodyCount + b], &per_era[era][b]}) {
        target->lon = std::max(target->lon, e.lon);
        target->lat = std::max(target->lat, e.lat);
        target->speed = std::max(target->speed, e.speed);
      }
    }
  }
  std::fprintf(stderr, "\raccuracy_report: 100%%\n");
  swe_close();

  // The page.
  std::string md;
  md += "# Accuracy of the ephemeris\n\n";
  md += "The Sun, the Moon, the planets and the lunar node of the chart-calculation library come\n"
        "from a compact analytic theory: Keplerian mean elements with tabulated corrections for\n"
        "Jupiter to Pluto, and the leading terms of a trigonometric lunar theory. This page\n"
        "compares its geocentric positions with Swiss Ephemeris (apparent positions, without\n"
        "light deflection, which the theory does not model) from 1700 to 2110. The numbers are\n"
        "written by `accuracy_report` (`bench/accuracy/`, built with the benchmarks; run\n"
        "`build/bin/accuracy_report` to refresh this page and the plot).\n\n";
  md += format("Instants: %ld, every %.2f days, from %d January 1 to %d January 1 (UT). Swiss\n"
               "Ephemeris used its data files for %ld of them and its built-in analytic theory\n"
               "(accurate to about an arcsecond) where the files do not reach, before 1800.\n\n",
               instants, step, kFirstYear, kLastYear, from_files);
  md += "The outer-planet corrections are full from 1780 to 2040 and fade out along a half cosine\n"
        "to nothing at 1710 and 2110: outside that window Jupiter to Pluto fall back to their\n"
        "mean Keplerian orbits, and their errors grow by design. Inside it the errors stay at the\n"
        "level the theory was built for.\n\n";
  auto table = [&](const char* title, const char* unit, int which) {
    md += format("## %s (%s)\n\n| body |", title, unit);
    for (const Era& era : kEras) md += format(" %d-%d |", era.from, era.to);
    md += "\n|---|";
    for (int e = 0; e < kEraCount; ++e) md += "---:|";
    md += "\n";
    for (int b = 0; b < kBodyCount; ++b) {
      if (which == 1 && b >= 10) continue;
      if (which == 2 && (b == 1 || b >= 10)) continue;
      md += format("| %s |", kBodies[b].name);
      for (int e = 0; e < kEraCount; ++e) {
        const Errors& x = per_era[e][b];
        const double v = which == 0 ? x.lon : which == 1 ? x.lat : x.speed;
        md += which == 2 ? format(" %.4f |", v) : format(" %.2f |", v);
      }
      md += "\n";
    }
    md += "\n";
  };
  table("Largest error in longitude", "arcminutes", 0);
  table("Largest error in latitude", "arcminutes", 1);
  table("Largest error in daily motion", "degrees per day; the Moon's is taken over a day by the "
        "whole-chart routine and left out here", 2);
  md += "![Largest error in longitude per year and body](accuracy.svg)\n\n";
  md += "The house cusps are compared with Swiss Ephemeris in [houses-accuracy.md]"
        "(houses-accuracy.md).\n";

  // The plot: largest longitude error per year, logarithmic scale.
  const double width = 960, height = 540, left = 70, right = 150, top = 40, bottom = 50;
  const double plot_w = width - left - right, plot_h = height - top - bottom;
  const double lo = -2, hi = 2;  // log10 arcminutes
  auto xpos = [&](double year) { return left + (year - kFirstYear) / years * plot_w; };
  auto ypos = [&](double minutes) {
    const double v = std::clamp(std::log10(std::max(minutes, 1e-3)), lo, hi);
    return top + (hi - v) / (hi - lo) * plot_h;
  };
  std::string svg = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" "
                           "height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" "
                           "font-size=\"12\">\n", width, height, width, height);
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += format("<text x=\"%.0f\" y=\"22\" font-size=\"15\">Largest error in longitude per year "
                "against Swiss Ephemeris (arcminutes, logarithmic)</text>\n", left);
  // The window of full corrections.
  svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#f2f2f2\"/>\n",
                xpos(1780), top, xpos(2040) - xpos(1780), plot_h);
  for (int p = static_cast<int>(lo); p <= static_cast<int>(hi); ++p) {
    const double v = std::pow(10.0, p);
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ccc\"/>\n",
                  left, ypos(v), left + plot_w, ypos(v));
    svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%g'</text>\n", left - 6,
                  ypos(v) + 4, v);
  }
  for (int year = kFirstYear; year <= kLastYear; year += 50) {
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ccc\"/>\n",
                  xpos(year), top, xpos(year), top + plot_h);
    svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n", xpos(year),
                  top + plot_h + 18, year);
  }
  svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#666\">full "
                "outer-planet corrections</text>\n", (xpos(1780) + xpos(2040)) / 2, top + 14);
  for (int b = 0; b < kBodyCount; ++b) {
    svg += format("<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"1.3\" points=\"",
                  kBodies[b].colour);
    for (int y = 0; y < years; ++y)
      svg += format("%.1f,%.1f ", xpos(kFirstYear + y + 0.5),
                    ypos(per_year[static_cast<size_t>(y) * kBodyCount + b].lon));
    svg += "\"/>\n";
    const double ly = top + 10 + b * 18;
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                  "stroke-width=\"3\"/>\n", left + plot_w + 12, ly, left + plot_w + 32, ly,
                  kBodies[b].colour);
    svg += format("<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", left + plot_w + 38, ly + 4,
                  kBodies[b].name);
  }
  svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                "stroke=\"#333\"/>\n</svg>\n", left, top, plot_w, plot_h);

  const bool ok = write_file(out + "/accuracy.md", md) && write_file(out + "/accuracy.svg", svg);
  if (ok) std::fprintf(stderr, "accuracy_report: wrote %s/accuracy.md and accuracy.svg\n", out.c_str());
  return ok ? 0 : 1;
}
