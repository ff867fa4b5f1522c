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
std::string SvgWheelAlone(const ChartView& view);

// Writes the wheel to `path` (replaced atomically); MachineError when it cannot be written.
void WriteSvgWheel(const ChartView& view, const std::string& path);

// A <text> element whose ink is centred on (x, y) (pixels), `size` the font size in pixels,
// `style` further attributes; the wheel writes every text of its layout this way.
std::string SvgCentredText(double x, double y, double size, const std::string& text,
                           const std::string& style);

}  // namespace host

#endif
