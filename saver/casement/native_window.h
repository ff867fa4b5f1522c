// SPDX-License-Identifier: MIT
// The native side of a window: an X window made with FLTK. It turns the X events into window
// messages for its owner and puts the owner's client surface on the screen.
#ifndef SAVER_CASEMENT_NATIVE_WINDOW_H
#define SAVER_CASEMENT_NATIVE_WINDOW_H

#include <cstdint>
#include <memory>
#include <string>

#include "geometry.h"
#include "surface.h"

namespace casement {

class TWindow;
struct TWindowClass;

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void Show() = 0;
  virtual void Move(const TRect& r) = 0;
  // Copies `rect` of `s` to the window.
  virtual void Put(const Surface& s, const TRect& rect) = 0;
  // Returns once the server has drawn everything sent so far.
  virtual void Sync() = 0;
  virtual void SetCursorHidden(bool hidden) = 0;
  virtual uintptr_t Handle() const = 0;
};

// Shows or hides the system's own cursor with the framework's cursor count (Windows; the X
// windows hide theirs through SetCursorHidden).
void ShowSystemCursor(bool show);

// A borderless top-level window (a popup) or a framed one, of class `wc`.
std::unique_ptr<NativeWindow> CreateNativeWindow(TWindow& owner, const TWindowClass& wc,
                                                 const std::string& title, const TRect& r,
                                                 bool popup);

}  // namespace casement

#endif
