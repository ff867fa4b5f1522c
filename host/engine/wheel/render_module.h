// SPDX-License-Identifier: MIT
// The seam between the program and its drawing module (liborbexa-render.so, librsvg and cairo
// inside), loaded only by a command that writes a PNG or PDF wheel. Both sides are built
// together by the same compiler, so standard strings may cross; exceptions may not: the program
// carries its own copy of the C++ runtime and the module uses the system's, and neither can
// catch what the other throws. A failure comes back as the call's result and its message.
#ifndef HOST_RENDER_MODULE_H
#define HOST_RENDER_MODULE_H

#include <string>

namespace host {

// Given an SVG document (UTF-8), the file to write, the width in pixels (0: the document's
// own) and the flag that named the file; writes the PNG (replacing the file atomically) and
// returns true; or returns false with the reason in `error`, naming the flag and the file.
using RenderPngFunction = bool (*)(const std::string& svg, const std::string& path, int width,
                                   const std::string& flag, std::string* error);
// The same for a one-page PDF, the page the document's size at 96 pixels to the inch.
using RenderPdfFunction = bool (*)(const std::string& svg, const std::string& path,
                                   const std::string& flag, std::string* error);

inline constexpr char kRenderModuleFile[] = "liborbexa-render.so";
inline constexpr char kRenderPngSymbol[] = "orbexa_render_png";
inline constexpr char kRenderPdfSymbol[] = "orbexa_render_pdf";

}  // namespace host

#endif
