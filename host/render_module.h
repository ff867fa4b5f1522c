// The seam between the program and its drawing module (liborbexa-render.so, librsvg and cairo
// inside), loaded only by a command that writes a PNG or PDF wheel. Both sides are built
// together by the same compiler, so C++ types and exceptions may cross.
#ifndef HOST_RENDER_MODULE_H
#define HOST_RENDER_MODULE_H

#include <string>

namespace host {

// Given an SVG document (UTF-8), the file to write, the width in pixels (0: the document's
// own) and the flag that named the file; writes the PNG (replacing the file atomically), or
// throws MachineError naming the flag and the file.
using RenderPngFunction = void (*)(const std::string& svg, const std::string& path, int width,
                                   const std::string& flag);
// The same for a one-page PDF, the page the document's size at 96 pixels to the inch.
using RenderPdfFunction = void (*)(const std::string& svg, const std::string& path,
                                   const std::string& flag);

inline constexpr char kRenderModuleFile[] = "liborbexa-render.so";
inline constexpr char kRenderPngSymbol[] = "orbexa_render_png";
inline constexpr char kRenderPdfSymbol[] = "orbexa_render_pdf";

}  // namespace host

#endif
