// PNG and PDF wheels; see wheel_render.h. The drawing itself is in the render module
// (wheel_render_module.cpp), loaded at the first picture.
#include "wheel_render.h"

#include "module_loader.h"
#include "render_module.h"
#include "svg_wheel.h"

namespace host {

void RenderSvgToPng(const std::string& svg, const std::string& path, int width,
                    const std::string& flag) {
  auto draw = reinterpret_cast<RenderPngFunction>(
      ModuleEntry(kRenderModuleFile, kRenderPngSymbol, "picture"));
  draw(svg, path, width, flag);
}

void RenderSvgToPdf(const std::string& svg, const std::string& path, const std::string& flag) {
  auto draw = reinterpret_cast<RenderPdfFunction>(
      ModuleEntry(kRenderModuleFile, kRenderPdfSymbol, "picture"));
  draw(svg, path, flag);
}

void WritePngWheel(const ChartView& view, const std::string& path, int width) {
  RenderSvgToPng(SvgWheel(view), path, width);
}

void WritePdfWheel(const ChartView& view, const std::string& path) {
  RenderSvgToPdf(SvgWheel(view), path);
}

}  // namespace host
