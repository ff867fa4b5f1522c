// SPDX-License-Identifier: MIT
// The chart wheel as a self-contained SVG document: the zodiac ring with the sign glyphs, the
// house cusps and numbers, the angles, the bodies with their glyphs and degrees, and the
// aspect lines.
#ifndef HOST_SVG_WHEEL_H
#define HOST_SVG_WHEEL_H

#include <string>

#include "engine/chart/chart_view.h"

namespace host {

std::string SvgWheel(const ChartView& view);
// How a page shows the wheel: its texts `text_scale` times the file's, with or without the
// degrees beside the glyphs and cusps (without: the page lists them), shown at least
// `least_shown` CSS pixels wide, where no text may be smaller than `least_text` CSS pixels.
struct PageWheel {
  double text_scale = 1;
  bool degrees = true;
  double least_shown = 0;  // > 0
  double least_text = 11;
};

// The wheel's square alone, without the column beside it (title, data, aspect grid, legend):
// for a page that shows those as text, so that the wheel can take the page's whole width.
// Drawn as `shown` says; where even the smallest text would come out under `least_text` at
// `least_shown` (a narrow screen, the wider bi-wheel), every smaller text is raised to the size
// that makes it so (the sign glyphs' ring widening to hold them).
std::string SvgWheelAlone(const ChartView& view, const PageWheel& shown);

// Writes the wheel to `path` (replaced atomically); MachineError when it cannot be written.
void WriteSvgWheel(const ChartView& view, const std::string& path);

// A <text> element whose ink is centred on (x, y) (pixels), `size` the font size in pixels,
// `style` further attributes; the wheel writes every text of its layout this way.
std::string SvgCentredText(double x, double y, double size, const std::string& text,
                           const std::string& style);

}  // namespace host

#endif
