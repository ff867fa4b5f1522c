// SPDX-License-Identifier: MIT
// The page's drawings of the wheel; see page_wheels.h.
#include "web/page_wheels.h"

#include <iterator>

#include "engine/text/markup_escape.h"
#include "engine/wheel/svg_wheel.h"

namespace host::web {
namespace {

struct Drawing {
  const char* text;  // the address's `text` value; empty: the desktop's
  int max_window;    // CSS px: the widest window it is for (media query); 0: every wider one
  PageWheel wheel;
};

// Narrowest first: the first source whose media query holds is the one the browser takes.
constexpr Drawing kDrawings[] = {
    {"narrow", 399, {2.6, false, 280, 11}},
    {"large", 1000, {2.6, false, 360, 11}},
    {"", 0, {1.5, true, 856, 11}},
};

}  // namespace

std::string PageWheelSvg(const ChartView& view, const std::string& text) {
  const Drawing* d = std::end(kDrawings) - 1;
  for (const Drawing& each : kDrawings)
    if (each.max_window > 0 && text == each.text) d = &each;
  return SvgWheelAlone(view, d->wheel);
}

std::string PageWheelPicture(const std::string& svg_address, const std::string& alt) {
  std::string s = "<picture>";
  for (const Drawing& d : kDrawings)
    if (d.max_window > 0)
      s += "<source media=\"(max-width: " + std::to_string(d.max_window) + ".98px)\" srcset=\"" +
           MarkupEscaped(svg_address + "&part=wheel&text=" + d.text) + "\">";
  return s + "<img id=\"wheel\" alt=\"" + MarkupEscaped(alt) + "\" src=\"" +
         MarkupEscaped(svg_address + "&part=wheel") + "\"></picture>";
}

}  // namespace host::web
