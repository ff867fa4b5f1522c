// SPDX-License-Identifier: MIT
// PNG and PDF wheels; see wheel_render.h. The drawing itself is in the render module
// (wheel_render_module.cpp), loaded at the first picture.
#include "engine/wheel/wheel_render.h"

#include "engine/text/errors.h"
#include "engine/modules/module_loader.h"
#include "engine/wheel/render_module.h"
#include "engine/wheel/svg_wheel.h"

namespace host {

void RenderSvgToPng(const std::string& svg, const std::string& path, int width,
                    const std::string& flag) {
  auto draw = reinterpret_cast<RenderPngFunction>(
      ModuleEntry(kRenderModuleFile, kRenderPngSymbol, "picture"));
  std::string error;
  if (!draw(svg, path, width, flag, &error)) throw MachineError(error);
}

void RenderSvgToPdf(const std::string& svg, const std::string& path, const std::string& flag) {
  auto draw = reinterpret_cast<RenderPdfFunction>(
      ModuleEntry(kRenderModuleFile, kRenderPdfSymbol, "picture"));
  std::string error;
  if (!draw(svg, path, flag, &error)) throw MachineError(error);
}

void WritePngWheel(const ChartView& view, const std::string& path, int width) {
  RenderSvgToPng(SvgWheel(view), path, width);
}

void WritePdfWheel(const ChartView& view, const std::string& path) {
  RenderSvgToPdf(SvgWheel(view), path);
}

}  // namespace host
