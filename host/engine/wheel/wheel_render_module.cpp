// SPDX-License-Identifier: MIT
// The drawing side of PNG and PDF wheels, built as a module of its own (liborbexa-render.so):
// librsvg and cairo bring glib, pango, fontconfig and some forty other libraries with them, and
// loading those costs every command milliseconds of start-up; only a command that writes a PNG
// or PDF loads this module (wheel_render.cpp). See render_module.h for the seam.
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include "engine/text/errors.h"
#include "engine/wheel/render_module.h"

namespace host {
namespace {

struct GObjectFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

struct Document {
  Handle handle;
  double width = 0, height = 0;  // pixels
};

Document Parse(const std::string& svg, const std::string& flag, const std::string& path) {
  GError* error = nullptr;
  Document d;
  d.handle.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                           svg.size(), &error));
  if (!d.handle) {
    std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw MachineError(fmt::format("{}: '{}': the wheel cannot be drawn: {}", flag, path, why));
  }
  rsvg_handle_set_dpi(d.handle.get(), 96.0);
  if (!rsvg_handle_get_intrinsic_size_in_pixels(d.handle.get(), &d.width, &d.height) ||
      !(d.width > 0 && d.height > 0))
    throw MachineError(fmt::format("{}: '{}': the wheel has no size", flag, path));
  return d;
}

void Draw(const Document& d, cairo_t* cr, double scale, const std::string& flag,
          const std::string& path) {
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  RsvgRectangle viewport{0, 0, d.width, d.height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(d.handle.get(), cr, &viewport, &error)) {
    std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw MachineError(fmt::format("{}: '{}': the wheel cannot be drawn: {}", flag, path, why));
  }
}

// Moves a finished temporary file over `path`, or removes it and fails.
void Commit(const std::string& tmp, const std::string& path, const std::string& flag) {
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw MachineError(fmt::format("{}: '{}' cannot be written", flag, path));
  }
}

void DrawPng(const std::string& svg, const std::string& path, int width, const std::string& flag) {
  Document d = Parse(svg, flag, path);
  const double scale = width > 0 ? width / d.width : 1.0;
  const int w = width > 0 ? width : static_cast<int>(std::lround(d.width));
  const int h = static_cast<int>(std::lround(d.height * scale));
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw MachineError(fmt::format("{}: '{}': no memory for a {} x {} picture", flag, path, w, h));
  {
    Context cr(cairo_create(surface.get()));
    Draw(d, cr.get(), scale, flag, path);
  }
  const std::string tmp = path + ".tmp";
  if (cairo_surface_write_to_png(surface.get(), tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::remove(tmp.c_str());
    throw MachineError(fmt::format("{}: '{}' cannot be written", flag, path));
  }
  Commit(tmp, path, flag);
}

void DrawPdf(const std::string& svg, const std::string& path, const std::string& flag) {
  Document d = Parse(svg, flag, path);
  constexpr double kPointsPerPixel = 72.0 / 96.0;
  const std::string tmp = path + ".tmp";
  {
    Surface surface(cairo_pdf_surface_create(tmp.c_str(), d.width * kPointsPerPixel,
                                             d.height * kPointsPerPixel));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      std::remove(tmp.c_str());
      throw MachineError(fmt::format("{}: '{}' cannot be written", flag, path));
    }
    Context cr(cairo_create(surface.get()));
    try {
      Draw(d, cr.get(), kPointsPerPixel, flag, path);
    } catch (...) {
      cr.reset();
      surface.reset();
      std::remove(tmp.c_str());
      throw;
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      surface.reset();
      std::remove(tmp.c_str());
      throw MachineError(fmt::format("{}: '{}' cannot be written", flag, path));
    }
  }
  Commit(tmp, path, flag);
}

// Runs one drawing, keeping whatever it throws inside the module (see render_module.h).
template <typename Drawing>
bool Caught(std::string* error, Drawing draw) {
  try {
    draw();
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
  } catch (...) {
    *error = "the wheel cannot be drawn";
  }
  return false;
}

}  // namespace
}  // namespace host

extern "C" __attribute__((visibility("default"))) bool orbexa_render_png(
    const std::string& svg, const std::string& path, int width, const std::string& flag,
    std::string* error) {
  return host::Caught(error, [&] { host::DrawPng(svg, path, width, flag); });
}

extern "C" __attribute__((visibility("default"))) bool orbexa_render_pdf(
    const std::string& svg, const std::string& path, const std::string& flag,
    std::string* error) {
  return host::Caught(error, [&] { host::DrawPdf(svg, path, flag); });
}
