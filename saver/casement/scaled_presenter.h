// SPDX-License-Identifier: MIT
// Showing the program's screen in an X window of another size: every pixel of the screen
// enlarged (or reduced) by one scale in both axes, nearest neighbour, in the rectangle that
// FitScreen (screen_fit.h) gives; the margins around it black. A frame rewrites the whole
// canvas, but only the blocks that changed since the last frame are enlarged and sent, which
// keeps the processor's share small on a large screen. Frames go through shared memory
// (MIT-SHM) where the server offers it to this client, else through the connection.
#ifndef SAVER_CASEMENT_SCALED_PRESENTER_H
#define SAVER_CASEMENT_SCALED_PRESENTER_H

#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "geometry.h"
#include "screen_fit.h"
#include "surface.h"

namespace casement {

class ScaledPresenter {
 public:
  // Given: the open display `dpy`, the window `target` (of `window` pixels, existing on the
  // server) and the program's screen size `screen`. Without memory for the window's image the
  // presenter puts nothing (Put does nothing).
  ScaledPresenter(Display* dpy, Window target, TSize window, TSize screen);
  ~ScaledPresenter();
  ScaledPresenter(const ScaledPresenter&) = delete;
  ScaledPresenter& operator=(const ScaledPresenter&) = delete;

  // Sends the part `rect` (program pixels) of `s`, a surface of the screen's size, to the
  // window, where it differs from what the window shows. After RepaintAll() the next Put sends
  // the whole window, margins included, whatever `rect` says. The caller syncs with the server
  // (XSync) before the next Put, so that a shared image is not written while it is read.
  void Put(const Surface& s, const TRect& rect);
  void RepaintAll() { repaint_all_ = true; }
  const TScreenFit& Fit() const { return fit_; }
  // Whether the frames go through shared memory.
  bool Shared() const { return shm_; }

 private:
  void Enlarge(const uint32_t* src, int c0, int c1, int y0, int y1);
  unsigned long Pixel(uint32_t p) const;
  bool MakeSharedImage();
  bool DropImage();
  void MakePlainImage();

  Display* dpy_;
  Window target_;
  GC gc_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int w_, h_;
  TScreenFit fit_;
  bool fast_ = false;
  bool shm_ = false;
  bool repaint_all_ = true;  // what the window shows is not known yet
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_info_{};
  std::vector<int> xstart_, ystart_;
  Surface shown_;  // what the window shows, at the program's size
};

}  // namespace casement

#endif
