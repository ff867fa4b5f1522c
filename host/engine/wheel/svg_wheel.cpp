// SPDX-License-Identifier: MIT
// The chart wheel; see svg_wheel.h.
#include "engine/wheel/svg_wheel.h"
#include "engine/chart/bodies.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "engine/chart/aspects.h"
#include "engine/text/errors.h"
#include "engine/text/markup_escape.h"
#include "engine/wheel/wheel_layout.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

// The column beside the wheel: data block, aspect grid, legend.
constexpr double kColumnWidth = 430, kMargin = 16, kCell = 26, kDataLine = 15;
constexpr size_t kWrapAt = 58, kTitleWrapAt = 40;  // characters of a data line, of the title


std::string LeftText(double x, double y, double size, const std::string& text, const char* style) {
  return fmt::format("<text x=\"{:.2f}\" y=\"{:.2f}\" font-size=\"{:g}\" {}>{}</text>\n", x, y,
                     size, style, MarkupEscaped(text));
}

std::string Line(double x0, double y0, double x1, double y1, const std::string& style) {
  return fmt::format("<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" {}/>\n", x0,
                     y0, x1, y1, style);
}

std::string Circle(double r, const char* style) {
  return fmt::format("<circle cx=\"{:g}\" cy=\"{:g}\" r=\"{:.2f}\" {}/>\n", kCentreX, kCentreY, r,
                     style);
}

const char* ElementFill(int sign) {
  static const char* const kFills[] = {"#f9d9d3", "#e2efd6", "#fbf3cf", "#d8e6f5"};
  return kFills[sign % 4];
}

struct LineStyle {
  const char* colour;
  double width;
  const char* dash;  // "" solid
};
// One look per aspect, for the lines in the wheel and the legend.
LineStyle AspectLook(int kind) {
  switch (kind) {
    case kConjunction: return {"#555555", 1.2, ""};
    case kOpposition: return {"#c0392b", 1.4, ""};
    case kTrine: return {"#2471a3", 1.2, ""};
    case kSquare: return {"#c0392b", 1.1, ""};
    case kSextile: return {"#2471a3", 1.0, "5 3"};
    case kQuincunx: return {"#27ae60", 1.0, "5 3"};
    case kSemiSextile: return {"#27ae60", 0.9, "2 2"};
    case kSemiSquare: return {"#d35400", 0.9, "2 2"};
    case kSesquiquadrate: return {"#d35400", 1.0, "5 3"};
    case kQuintile: return {"#8e44ad", 0.9, "2 2"};
    default: return {"#8e44ad", 1.0, "5 3"};
  }
}

std::string StrokeOf(int kind) {
  LineStyle s = AspectLook(kind);
  std::string out = fmt::format("stroke=\"{}\" stroke-width=\"{:g}\"", s.colour, s.width);
  if (*s.dash) out += fmt::format(" stroke-dasharray=\"{}\"", s.dash);
  return out;
}

// The aspect's symbol centred on (x, y), `h` half its height: as text where the wheel's font
// has the symbol, else drawn as lines.
std::string AspectSymbol(int kind, double x, double y, double h) {
  const std::string pen = fmt::format("stroke=\"{}\" stroke-width=\"1.1\" fill=\"none\"",
                                      AspectLook(kind).colour);
  auto seg = [&](double ax, double ay, double bx, double by) {
    return Line(x + ax * h, y + ay * h, x + bx * h, y + by * h, pen);
  };
  switch (kind) {
    case kSextile:  // six-rayed star
      return seg(0, -1, 0, 1) + seg(-0.87, -0.5, 0.87, 0.5) + seg(-0.87, 0.5, 0.87, -0.5);
    case kSemiSextile:  // a V standing on a bar
      return seg(-0.8, 1, 0.8, 1) + seg(0, 1, -0.7, -1) + seg(0, 1, 0.7, -1);
    case kQuincunx:  // a bar with an inverted V hanging from it
      return seg(-0.8, -1, 0.8, -1) + seg(0, -1, -0.7, 1) + seg(0, -1, 0.7, 1);
    case kSesquiquadrate:  // a square over an angle
      return fmt::format("<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" {}/>\n",
                         x - 0.1 * h, y - h, 0.8 * h, 0.8 * h, pen) +
             seg(-1, 1, 1, 1) + seg(-1, 1, 0.3, -0.1);
    default: {
      std::string style = fmt::format("fill=\"{}\"", AspectLook(kind).colour);
      return SvgCentredText(x, y, 2 * h, SymbolText(Aspect(kind).glyph), style.c_str());
    }
  }
}

// Splits a line at spaces into pieces of at most `wrap_at` characters (code points).
std::vector<std::string> Wrap(const std::string& s, size_t wrap_at = kWrapAt) {
  std::vector<std::string> out;
  std::string line, word;
  auto width = [](const std::string& t) {
    size_t n = 0;
    for (unsigned char c : t) n += (c & 0xC0) != 0x80;
    return n;
  };
  auto flush_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && width(line) + 1 + width(word) > wrap_at) {
      out.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : s) {
    if (c == ' ') flush_word();
    else word += c;
  }
  flush_word();
  if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<std::string> DataLines(const ChartView& v) {
  std::vector<std::string> out;
  for (const std::string& l : v.lines)
    for (std::string& w : Wrap(l)) out.push_back(std::move(w));
  if (v.chart) {
    const DEFAULTS& d = v.chart->defaults;
    out.push_back(fmt::format("House system {}, {} zodiac, {} node", HouseSystemName(d.house_system),
                              d.sidereal ? "sidereal" : "tropical", d.mean_node ? "mean" : "true"));
    std::string note = HouseNote(*v.chart);
    for (std::string& w : Wrap(note)) out.push_back(std::move(w));
  }
  if (v.outer) {
    out.push_back("");
    for (std::string& w : Wrap("Outer ring: " + v.outer->label)) out.push_back(std::move(w));
    for (const std::string& l : v.outer->lines)
      for (std::string& w : Wrap(l)) out.push_back(std::move(w));
  }
  return out;
}

// Glyph of a point for the grid's headers.
std::string PointGlyph(int body) { return SymbolText(BodyGlyph(body)); }

// The grid of aspects: a triangle for one chart's points, a full table (ring bodies down,
// chart points across) for a bi-wheel. Returns its height.
double AspectGrid(const ChartView& v, double x0, double y0, std::string* s) {
  const RADIX& r = v.chart->radix;
  std::vector<int> cols;
  for (const AspectPoint& p : AspectPointsOf(r)) cols.push_back(p.body);
  const bool bi = v.outer.has_value();
  std::vector<int> rows = cols;
  if (bi) {
    // The ring's bodies, and its angles when an aspect comes from them.
    rows.clear();
    for (const BodyView& b : v.outer->bodies) rows.push_back(b.index);
    for (int angle : {13, 14})
      for (const AspectView& h : v.outer->aspects)
        if (h.a == angle && std::find(rows.begin(), rows.end(), angle) == rows.end())
          rows.push_back(angle);
  }
  const std::vector<AspectView>& hits = bi ? v.outer->aspects : v.aspects;
  const char* cell_style = "fill=\"#ffffff\" stroke=\"#bbbbbb\" stroke-width=\"0.6\"";
  const char* head_style = "fill=\"#1a1a6e\"";
  *s += LeftText(x0, y0 - 6, 12, bi ? "Aspects: outer ring to chart" : "Aspects", "font-weight=\"bold\" fill=\"#222222\"");
  auto cell = [&](double x, double y) {
    *s += fmt::format("<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:g}\" height=\"{:g}\" {}/>\n", x,
                      y, kCell, kCell, cell_style);
  };
  auto find_kind = [&](int a, int b, bool in_declination) -> const AspectView* {
    for (const AspectView& h : hits)
      if (InDeclination(h.kind) == in_declination &&
          ((h.a == a && h.b == b) || (!bi && h.a == b && h.b == a)))
        return &h;
    return nullptr;
  };
  // A cell shows the pair's aspect in longitude, else its aspect in declination; where the
  // pair has both, the one in declination stands small in the cell's corner.
  auto find = [&](int a, int b) -> std::pair<const AspectView*, const AspectView*> {
    const AspectView* lon = find_kind(a, b, false);
    const AspectView* decl = find_kind(a, b, true);
    return lon ? std::pair{lon, decl} : std::pair{decl, static_cast<const AspectView*>(nullptr)};
  };
  auto mark = [&](std::pair<const AspectView*, const AspectView*> found, double x, double y) {
    const AspectView* h = found.first;
    if (!h) return;
    if (found.second) *s += AspectSymbol(found.second->kind, x + kCell - 4, y + 5, 2.8);
    *s += AspectSymbol(h->kind, x + kCell / 2, y + kCell / 2 - 4, 5.5);
    long m = std::lround(std::fabs(h->orb) * 60);
    *s += SvgCentredText(x + kCell / 2, y + kCell - 5, 7,
                      fmt::format("{}\u00B0{:02d}{}", m / 60, m % 60, h->applying ? "a" : "s"),
                      "fill=\"#444444\"");
  };
  if (!bi) {
    // Row i holds the aspects of point i with the points before it; the point's glyph ends
    // the row.
    for (size_t i = 0; i < cols.size(); ++i) {
      double y = y0 + i * kCell;
      for (size_t j = 0; j < i; ++j) {
        double x = x0 + j * kCell;
        cell(x, y);
        mark(find(cols[j], cols[i]), x, y);
      }
      *s += SvgCentredText(x0 + i * kCell + kCell / 2, y + kCell / 2, 13, PointGlyph(cols[i]), head_style);
    }
    return cols.size() * kCell;
  }
  for (size_t j = 0; j < cols.size(); ++j)
    *s += SvgCentredText(x0 + (j + 1) * kCell + kCell / 2, y0 + kCell / 2, 13, PointGlyph(cols[j]), head_style);
  for (size_t i = 0; i < rows.size(); ++i) {
    double y = y0 + (i + 1) * kCell;
    *s += SvgCentredText(x0 + kCell / 2, y + kCell / 2, 13, PointGlyph(rows[i]), "fill=\"#7b1f1f\"");
    for (size_t j = 0; j < cols.size(); ++j) {
      double x = x0 + (j + 1) * kCell;
      cell(x, y);
      mark(find(rows[i], cols[j]), x, y);
    }
  }
  return (rows.size() + 1) * kCell;
}

double Legend(double x0, double y0, std::string* s) {
  *s += LeftText(x0, y0, 12, "Aspect lines", "font-weight=\"bold\" fill=\"#222222\"");
  const int per_column = (kAspectKinds + 1) / 2;
  for (int k = 0; k < kAspectKinds; ++k) {
    double x = x0 + (k / per_column) * 200, y = y0 + 18 + (k % per_column) * 17;
    *s += Line(x, y, x + 28, y, StrokeOf(k));
    *s += AspectSymbol(k, x + 42, y, 5.5);
    *s += LeftText(x + 54, y + 4, 11, fmt::format("{} {}\u00B0", Aspect(k).name, Aspect(k).angle),
                   "fill=\"#333333\"");
  }
  return 18 + per_column * 17;
}

WheelInput InputOf(const ChartView& v) {
  const RADIX& r = v.chart->radix;
  WheelInput in;
  in.asc = r.asc;
  in.mc = r.mc;
  for (int k = 1; k <= 12; ++k) in.cusp[k] = r.cusp[k];
  for (const BodyView& b : v.bodies) in.inner.push_back({b.index, b.lon, b.retro});
  for (const BodyView& b : v.extra_points) in.inner.push_back({b.index, b.lon, false});
  if (v.outer)
    for (const BodyView& b : v.outer->bodies) in.outer.push_back({b.index, b.lon, b.retro});
  return in;
}

// Longitude of an aspect's point: a body of the ring or of the chart, or an angle; nothing for a
// ring point the ring does not give.
std::optional<double> PointLon(const ChartView& v, int body, bool outer) {
  const std::vector<BodyView>& list = outer ? v.outer->bodies : v.bodies;
  for (const BodyView& b : list)
    if (b.index == body) return b.lon;
  if (outer) return body == BODY_ASC ? v.outer->asc : body == BODY_MC ? v.outer->mc : std::nullopt;
  const RADIX& r = v.chart->radix;
  // The record is packed: its doubles are copied out one by one, never bound to a reference.
  double lon = r.lon[body];
  if (body == BODY_ASC) lon = r.asc;
  if (body == BODY_MC) lon = r.mc;
  return lon;
}

std::string Wheel(const ChartView& v, const WheelLayout& l) {
  const RADIX& r = v.chart->radix;
  const double asc = r.asc;
  auto X = [&](double lon, double rad) { return WheelX(asc, lon, rad); };
  auto Y = [&](double lon, double rad) { return WheelY(asc, lon, rad); };
  const double zi = kZodiacInner, zo = l.radii.zodiac_outer;
  std::string s;
  // Zodiac ring: twelve sectors tinted by element, each with its glyph; degree ticks inside.
  for (int sign = 0; sign < 12; ++sign) {
    double a = sign * 30.0, b = a + 30.0;
    s += fmt::format(
        "<path d=\"M {:.2f} {:.2f} A {} {} 0 0 0 {:.2f} {:.2f} L {:.2f} {:.2f} A {} {} 0 0 1 "
        "{:.2f} {:.2f} Z\" fill=\"{}\" stroke=\"#555555\" stroke-width=\"0.8\"/>\n",
        X(a, zo), Y(a, zo), zo, zo, X(b, zo), Y(b, zo), X(b, zi), Y(b, zi), zi, zi, X(a, zi), Y(a, zi), ElementFill(sign));
    double mid = a + 15.0, rm = (zo + zi) / 2;
    s += SvgCentredText(X(mid, rm), Y(mid, rm), l.sign_size, SymbolText(SignGlyph(sign)), "fill=\"#333333\"");
  }
  for (int deg = 0; deg < 360; ++deg) {
    double len = deg % 10 == 0 ? 7 : deg % 5 == 0 ? 5 : 2.5;
    s += Line(X(deg, zi), Y(deg, zi), X(deg, zi + len), Y(deg, zi + len), "stroke=\"#555555\" stroke-width=\"0.5\"");
  }
  if (l.radii.outer_ring_outer > 0)
    s += Circle(l.radii.outer_ring_outer, "fill=\"none\" stroke=\"#bbbbbb\" stroke-width=\"0.8\"");
  s += Circle(l.radii.body_band_inner, "fill=\"none\" stroke=\"#999999\" stroke-width=\"0.8\"");
  s += Circle(l.radii.house_ring_inner, "fill=\"#ffffff\" stroke=\"#555555\" stroke-width=\"0.9\"");

  // House cusps (those on an angle are the angle lines, drawn over them).
  for (int k : l.plain_cusps) {
    double c = r.cusp[k];
    s += Line(X(c, l.radii.house_ring_inner), Y(c, l.radii.house_ring_inner), X(c, zi), Y(c, zi),
              "stroke=\"#b0b0b0\" stroke-width=\"0.8\"");
    s += Line(X(c, zo), Y(c, zo), X(c, l.radii.angle_line_outer),
              Y(c, l.radii.angle_line_outer), "stroke=\"#777777\" stroke-width=\"0.8\"");
  }
  for (const Segment& a : l.angle_lines)
    s += Line(a.x0, a.y0, a.x1, a.y1, "stroke=\"#111111\" stroke-width=\"2\"");

  // Aspect lines between the true places, inside the house ring.
  const bool bi = v.outer.has_value();
  const double ra = l.radii.house_ring_inner;
  for (const AspectView& a : bi ? v.outer->aspects : v.aspects) {
    // A conjunction is the two glyphs side by side; an aspect in declination has no place on
    // the zodiac to draw between.
    if (a.kind == kConjunction || InDeclination(a.kind)) continue;
    std::optional<double> la = PointLon(v, a.a, bi), lb = PointLon(v, a.b, false);
    if (!la || !lb) continue;
    s += Line(X(*la, ra), Y(*la, ra), X(*lb, ra), Y(*lb, ra), StrokeOf(a.kind) + " class=\"aspect\"");
  }

  // Bodies: a tick at the true degree, the pointer to the glyph.
  for (const PlacedBody& b : l.bodies) {
    double edge = b.outer ? zo : zi, tick = b.outer ? 6 : -6;
    s += Line(X(b.lon, edge), Y(b.lon, edge), X(b.lon, edge + tick), Y(b.lon, edge + tick),
              "stroke=\"#111111\" stroke-width=\"1.4\"");
    s += Line(b.pointer.x0, b.pointer.y0, b.pointer.x1, b.pointer.y1,
              "stroke=\"#999999\" stroke-width=\"0.7\"");
    double at = l.radii.house_ring_inner;
    if (!b.outer)
      s += Line(X(b.lon, at), Y(b.lon, at), X(b.lon, at + 5), Y(b.lon, at + 5),
                "stroke=\"#111111\" stroke-width=\"1.2\"");
  }
  const char* halo = "stroke=\"#ffffff\" stroke-width=\"2.5\" paint-order=\"stroke\"";
  for (const PlacedText& t : l.texts) {
    std::string style;
    switch (t.role) {
      case TextRole::kGlyph: style = t.outer ? "fill=\"#7b1f1f\"" : "fill=\"#1a1a6e\""; break;
      case TextRole::kDegreeSign:
      case TextRole::kMinute: style = fmt::format("fill=\"#333333\" {}", halo); break;
      case TextRole::kHouseNumber: style = "fill=\"#777777\""; break;
      case TextRole::kCuspLabel: style = "fill=\"#555555\""; break;
      case TextRole::kAngleDegree:
      case TextRole::kAngleName: style = "fill=\"#111111\" font-weight=\"bold\""; break;
    }
    s += SvgCentredText(t.x, t.y, t.size, t.text, style.c_str());
  }
  return s;
}

}  // namespace

std::string SvgCentredText(double x, double y, double size, const std::string& text,
                           const std::string& style) {
  return fmt::format("<text x=\"{:.2f}\" y=\"{:.2f}\" font-size=\"{:g}\" text-anchor=\"middle\" {}>{}</text>\n",
                     x, y + kBaselineDrop * size, size, style, MarkupEscaped(text));
}

std::string SvgWheel(const ChartView& v) {
  const WheelLayout l = LayOutWheel(InputOf(v));
  // The wheel's square, then the column.
  const double side = 2 * (l.radii.extent + kMargin);
  const double dx = side / 2 - kCentreX, dy = side / 2 - kCentreY;
  const double column_x = side + 4;
  std::string column;
  double y = kMargin;
  for (const std::string& line : Wrap(v.title, kTitleWrapAt)) {
    y += 19;
    column += LeftText(column_x, y, 16, line, "font-weight=\"bold\" fill=\"#222222\"");
  }
  y += 8;
  for (const std::string& line : DataLines(v)) {
    y += kDataLine;
    column += LeftText(column_x, y, 12, line, "fill=\"#333333\"");
  }
  y += 34;
  y += AspectGrid(v, column_x, y, &column) + 30;
  y += Legend(column_x, y, &column);
  const double width = column_x + kColumnWidth, height = std::max(side, y + kMargin);

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
                   "viewBox=\"0 0 {0:.0f} {1:.0f}\" font-family=\"DejaVu Sans, sans-serif\">\n",
                   width, height);
  s += fmt::format("<rect x=\"0\" y=\"0\" width=\"{:.0f}\" height=\"{:.0f}\" fill=\"#ffffff\"/>\n", width, height);
  s += fmt::format("<g transform=\"translate({:.2f} {:.2f})\">\n", dx, dy);
  s += Wheel(v, l);
  s += "</g>\n";
  s += column;
  s += "</svg>\n";
  return s;
}

std::string SvgWheelAlone(const ChartView& v, const PageWheel& shown) {
  WheelInput in = InputOf(v);
  in.text_scale = shown.text_scale;
  in.degree_labels = shown.degrees;
  // The texts shrink with the whole drawing, and larger texts make the drawing larger (the
  // angles' names stand outside the zodiac): the floor is raised until it holds at the
  // narrowest width, a few rounds, each closing most of what is left.
  WheelLayout l = LayOutWheel(in);
  for (int round = 0; round < 8 && shown.least_shown > 0; ++round) {
    const double side = 2 * (l.radii.extent + kMargin);
    const double needed = std::ceil(shown.least_text * side / shown.least_shown * 10) / 10;
    if (l.smallest_size >= needed) break;
    in.least_size = needed;
    l = LayOutWheel(in);
  }
  const double side = 2 * (l.radii.extent + kMargin);
  const double dx = side / 2 - kCentreX, dy = side / 2 - kCentreY;
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{0:.0f}\" "
                   "viewBox=\"0 0 {0:.0f} {0:.0f}\" font-family=\"DejaVu Sans, sans-serif\">\n",
                   side);
  s += fmt::format("<rect x=\"0\" y=\"0\" width=\"{0:.0f}\" height=\"{0:.0f}\" fill=\"#ffffff\"/>\n", side);
  s += fmt::format("<g transform=\"translate({:.2f} {:.2f})\">\n", dx, dy);
  s += Wheel(v, l);
  s += "</g>\n</svg>\n";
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
