// The chart wheel; see svg_wheel.h.
#include "svg_wheel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "errors.h"
#include "zodiac.h"

namespace host {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCx = 320, kCy = 370;
constexpr double kOuter = 290, kZodiacIn = 245, kHouseIn = 222, kBody = 198, kDegree = 170,
                 kInner = 140;

double Mod360(double x) {
  double r = std::fmod(x, 360.0);
  return r < 0 ? r + 360.0 : r;
}

struct Wheel {
  double asc;
  // The ascendant lies at the left; longitudes grow counter-clockwise.
  double Angle(double lon) const { return (180.0 + lon - asc) * kPi / 180.0; }
  double X(double lon, double r) const { return kCx + r * std::cos(Angle(lon)); }
  double Y(double lon, double r) const { return kCy - r * std::sin(Angle(lon)); }
};

std::string Line(const Wheel& w, double lon, double r1, double r2, const char* style) {
  return fmt::format("<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" {}/>\n",
                     w.X(lon, r1), w.Y(lon, r1), w.X(lon, r2), w.Y(lon, r2), style);
}

std::string Text(double x, double y, const std::string& text, const char* style) {
  return fmt::format("<text x=\"{:.2f}\" y=\"{:.2f}\" {}>{}</text>\n", x, y, style,
                     XmlEscape(text));
}

// Angles at which the body glyphs are drawn: their longitudes, pushed apart where they crowd.
std::vector<double> SpreadPositions(std::vector<double> lons, double gap) {
  size_t n = lons.size();
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lons[a] < lons[b]; });
  std::vector<double> pos(n);
  for (size_t i = 0; i < n; ++i) pos[i] = lons[order[i]];
  for (int pass = 0; pass < 50; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < n && n > 1; ++i) {
      size_t j = (i + 1) % n;
      double d = Mod360(pos[j] - pos[i]);
      if (d < gap) {
        double push = (gap - d) / 2 + 0.01;
        pos[i] = Mod360(pos[i] - push);
        pos[j] = Mod360(pos[j] + push);
        moved = true;
      }
    }
    if (!moved) break;
  }
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) out[order[i]] = pos[i];
  return out;
}

const char* ElementFill(int sign) {
  static const char* const kFills[] = {"#f9d9d3", "#e2efd6", "#fbf3cf", "#d8e6f5"};
  return kFills[sign % 4];
}

const char* AspectStyle(int angle) {
  switch (angle) {
    case 180: return "stroke=\"#c0392b\" stroke-width=\"1.2\"";
    case 90: return "stroke=\"#e74c3c\" stroke-width=\"1\"";
    case 120: return "stroke=\"#2471a3\" stroke-width=\"1\"";
    case 60: return "stroke=\"#27ae60\" stroke-width=\"1\" stroke-dasharray=\"4 3\"";
    default: return "stroke=\"#888888\" stroke-width=\"1\"";
  }
}

}  // namespace

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SvgWheel(const ChartView& v) {
  const RADIX& r = v.chart->radix;
  Wheel w{r.asc};
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"720\" "
       "viewBox=\"0 0 640 720\" font-family=\"DejaVu Sans, sans-serif\">\n";
  s += Text(kCx, 22, v.title, "text-anchor=\"middle\" font-size=\"15\" fill=\"#222222\"");
  if (!v.lines.empty())
    s += Text(kCx, 40, v.lines[0], "text-anchor=\"middle\" font-size=\"11\" fill=\"#444444\"");
  s += "<rect x=\"0\" y=\"0\" width=\"640\" height=\"720\" fill=\"none\"/>\n";

  // Zodiac ring: twelve sectors tinted by element, each with its glyph.
  for (int sign = 0; sign < 12; ++sign) {
    double a = sign * 30.0, b = a + 30.0;
    s += fmt::format(
        "<path d=\"M {:.2f} {:.2f} A {} {} 0 0 0 {:.2f} {:.2f} L {:.2f} {:.2f} A {} {} 0 0 1 "
        "{:.2f} {:.2f} Z\" fill=\"{}\" stroke=\"#555555\" stroke-width=\"0.8\"/>\n",
        w.X(a, kOuter), w.Y(a, kOuter), kOuter, kOuter, w.X(b, kOuter), w.Y(b, kOuter),
        w.X(b, kZodiacIn), w.Y(b, kZodiacIn), kZodiacIn, kZodiacIn, w.X(a, kZodiacIn),
        w.Y(a, kZodiacIn), ElementFill(sign));
    double mid = a + 15.0, rm = (kOuter + kZodiacIn) / 2;
    s += Text(w.X(mid, rm), w.Y(mid, rm) + 8, SignGlyph(sign),
              "text-anchor=\"middle\" font-size=\"22\" fill=\"#333333\"");
  }
  for (int deg = 0; deg < 360; deg += 5)
    s += Line(w, deg, kZodiacIn, kZodiacIn + (deg % 10 == 0 ? 7 : 4),
              "stroke=\"#555555\" stroke-width=\"0.6\"");
  s += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"none\" stroke=\"#555555\"/>\n",
                   kCx, kCy, kHouseIn);
  s += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"#ffffff\" stroke=\"#555555\"/>\n",
                   kCx, kCy, kInner);

  // House cusps and numbers; the four angles drawn heavier and named.
  for (int k = 1; k <= 12; ++k) {
    double c = r.cusp[k];
    bool angle = k == 1 || k == 4 || k == 7 || k == 10;
    s += Line(w, c, kInner, kZodiacIn,
              angle ? "stroke=\"#111111\" stroke-width=\"2\"" : "stroke=\"#777777\" stroke-width=\"0.8\"");
    double next = r.cusp[k + 1];
    double mid = c + Mod360(next - c) / 2;
    double rn = kHouseIn - 10;
    s += Text(w.X(mid, rn), w.Y(mid, rn) + 4, std::to_string(k),
              "text-anchor=\"middle\" font-size=\"10\" fill=\"#777777\"");
  }
  const double mc = r.mc;  // the record is packed: copy before binding references
  const std::pair<const char*, double> angles[] = {
      {"AC", w.asc}, {"MC", mc}, {"DC", Mod360(w.asc + 180)}, {"IC", Mod360(mc + 180)}};
  for (const auto& [name, lon] : angles) {
    s += Line(w, lon, kOuter, kOuter + 8, "stroke=\"#111111\" stroke-width=\"2\"");
    s += Text(w.X(lon, kOuter + 18), w.Y(lon, kOuter + 18) + 4, name,
              "text-anchor=\"middle\" font-size=\"11\" font-weight=\"bold\" fill=\"#111111\"");
  }

  // Aspect lines between the true places of the bodies.
  for (const AspectView& a : v.aspects) {
    if (a.angle == 0) continue;
    double la = r.lon[a.a], lb = r.lon[a.b];
    s += fmt::format("<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" {}/>\n",
                     w.X(la, kInner), w.Y(la, kInner), w.X(lb, kInner), w.Y(lb, kInner),
                     AspectStyle(a.angle));
  }

  // Bodies: a tick at the true place, the glyph and the degree where there is room.
  std::vector<double> lons;
  for (const BodyView& b : v.bodies) lons.push_back(b.lon);
  std::vector<double> shown = SpreadPositions(lons, 9.0);
  for (size_t i = 0; i < v.bodies.size(); ++i) {
    const BodyView& b = v.bodies[i];
    ZodiacPosition z = ToZodiac(b.lon);
    s += Line(w, b.lon, kInner, kInner + 6, "stroke=\"#111111\" stroke-width=\"1.2\"");
    s += Line(w, b.lon, kHouseIn, kHouseIn - 5, "stroke=\"#111111\" stroke-width=\"1.2\"");
    s += fmt::format("<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" "
                     "stroke=\"#bbbbbb\" stroke-width=\"0.6\"/>\n",
                     w.X(b.lon, kHouseIn - 5), w.Y(b.lon, kHouseIn - 5),
                     w.X(shown[i], kBody + 12), w.Y(shown[i], kBody + 12));
    s += Text(w.X(shown[i], kBody), w.Y(shown[i], kBody) + 7, BodyGlyph(b.index),
              "text-anchor=\"middle\" font-size=\"20\" fill=\"#1a1a6e\"");
    s += Text(w.X(shown[i], kDegree), w.Y(shown[i], kDegree) + 4,
              fmt::format("{}\u00B0{:02d}{}", z.degree, z.minute, b.retro ? "R" : ""),
              "text-anchor=\"middle\" font-size=\"9\" fill=\"#333333\" stroke=\"#ffffff\" "
              "stroke-width=\"3\" paint-order=\"stroke\"");
  }
  s += "</svg>\n";
  return s;
}

void WriteSvgWheel(const ChartView& view, const std::string& path) {
  std::string doc = SvgWheel(view);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw MachineError(fmt::format("--svg: '{}' cannot be written: {}", path, std::strerror(errno)));
    out << doc;
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      throw MachineError(fmt::format("--svg: '{}' cannot be written", path));
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    std::remove(tmp.c_str());
    throw MachineError(fmt::format("--svg: '{}' cannot be written: {}", path, std::strerror(e)));
  }
}

}  // namespace host
