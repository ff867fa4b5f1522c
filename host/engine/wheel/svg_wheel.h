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
// The wheel's square alone, without the column beside it (title, data, aspect grid, legend):
// for a page that shows those as text, so that the wheel can take the page's whole width.
// kPage: every text half as large again as in the file, for a wheel shown about 860 CSS px
// wide; kLarge: the glyphs, house numbers and angle names 2.6 times as large and no degrees
// (the page lists them), for a wheel shown 350 to 980 px wide. Either way the smallest text is
// at least 11 CSS px at those widths.
enum class WheelText { kPage, kLarge };
std::string SvgWheelAlone(const ChartView& view, WheelText text);

// Writes the wheel to `path` (replaced atomically); MachineError when it cannot be written.
void WriteSvgWheel(const ChartView& view, const std::string& path);

// A <text> element whose ink is centred on (x, y) (pixels), `size` the font size in pixels,
// `style` further attributes; the wheel writes every text of its layout this way.
std::string SvgCentredText(double x, double y, double size, const std::string& text,
                           const std::string& style);

}  // namespace host

#endif
