// SPDX-License-Identifier: MIT
// The wheel as PNG and PDF: the SVG document of svg_wheel.h drawn by librsvg on a cairo
// surface, so the three files show the same picture.
#ifndef HOST_WHEEL_RENDER_H
#define HOST_WHEEL_RENDER_H

#include <string>

#include "engine/chart/chart_view.h"

namespace host {

// Draws an SVG document (`svg`, UTF-8) to a PNG file of `width` pixels (0: the document's own
// width; the height keeps the document's proportions), white behind. The file is replaced
// atomically; MachineError naming `flag` and `path` when the document cannot be drawn or the file
// cannot be written.
void RenderSvgToPng(const std::string& svg, const std::string& path, int width,
                    const std::string& flag = "--png");
// Draws an SVG document to a one-page PDF file, the page the document's size at 96 pixels to
// the inch (a pixel is 0.75 point). Same failures as RenderSvgToPng.
void RenderSvgToPdf(const std::string& svg, const std::string& path,
                    const std::string& flag = "--pdf");

// The chart's wheel (SvgWheel) as PNG of `width` pixels (0: the wheel's own) and as PDF.
void WritePngWheel(const ChartView& view, const std::string& path, int width);
void WritePdfWheel(const ChartView& view, const std::string& path);

}  // namespace host

#endif
