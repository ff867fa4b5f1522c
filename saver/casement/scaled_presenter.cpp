// SPDX-License-Identifier: MIT
#include "scaled_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <X11/Xutil.h>

namespace casement {
namespace {

// A failed shared-memory attach is reported asynchronously, as an error of the extension's
// request: the transfer then goes through the connection.
int g_shm_opcode = -1;
bool g_attach_failed = false;
int OnAttachError(Display*, XErrorEvent* e) {
  if (e->request_code == g_shm_opcode) g_attach_failed = true;
  return 0;
}

// One axis: the window pixels [first, first + len) show the n pixels of the screen, window
// pixel X showing pixel floor((X - first) / scale) (the last ones clamped to the last pixel).
// start[c] is the first window pixel that shows pixel c, start[n] = first + len.
std::vector<int> Starts(int first, int len, int n, double scale) {
  std::vector<int> start(static_cast<size_t>(n) + 1, first + len);
  for (int x = len - 1; x >= 0; --x)
    start[static_cast<size_t>(std::min(static_cast<int>(x / scale), n - 1))] = first + x;
  // A pixel that no window pixel shows (a scale below 1) starts where the next one does.
  for (int c = n - 1; c >= 0; --c)
    start[static_cast<size_t>(c)] = std::min(start[static_cast<size_t>(c)], start[static_cast<size_t>(c) + 1]);
  return start;
}

// Rows of the screen are compared with what the window shows in blocks of this many pixels.
constexpr int kBlock = 32;

}  // namespace

ScaledPresenter::ScaledPresenter(Display* dpy, Window target, TSize window, TSize screen)
    : dpy_(dpy), target_(target), w_(std::max<int>(window.cx, 1)), h_(std::max<int>(window.cy, 1)),
      fit_(FitScreen(window, screen)) {
  XWindowAttributes attr{};
  XGetWindowAttributes(dpy_, target_, &attr);
  gc_ = XCreateGC(dpy_, target_, 0, nullptr);
  visual_ = attr.visual != nullptr ? attr.visual : DefaultVisual(dpy_, DefaultScreen(dpy_));
  depth_ = attr.depth > 0 ? attr.depth : DefaultDepth(dpy_, DefaultScreen(dpy_));
  const int sw = std::max<int>(screen.cx, 1), sh = std::max<int>(screen.cy, 1);
  xstart_ = Starts(fit_.rect.left, fit_.rect.Width(), sw, fit_.scale);
  ystart_ = Starts(fit_.rect.top, fit_.rect.Height(), sh, fit_.scale);
  shown_ = Surface(sw, sh);
  fast_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
          visual_->blue_mask == 0xFF && ImageByteOrder(dpy_) == LSBFirst;
  if (!MakeSharedImage()) MakePlainImage();
  // Pixels written as whole words only where the image holds them so.
  fast_ = fast_ && image_ != nullptr && image_->bits_per_pixel == 32;
}

ScaledPresenter::~ScaledPresenter() {
  if (image_ != nullptr) {
    if (shm_) {
      XShmDetach(dpy_, &shm_info_);
      XSync(dpy_, False);
      shmdt(shm_info_.shmaddr);
    } else {
      std::free(image_->data);
    }
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  XFreeGC(dpy_, gc_);
}

void ScaledPresenter::Put(const Surface& s, const TRect& rect) {
  if (image_ == nullptr) return;
  const bool all = repaint_all_;
  repaint_all_ = false;
  const TRect whole{0, 0, s.width, s.height};
  const TRect& want = all ? whole : rect;
  const int l = std::max(want.left, 0), t = std::max(want.top, 0);
  const int r = std::min({want.right, s.width, shown_.width});
  const int b = std::min({want.bottom, s.height, shown_.height});
  // The window rectangle that changed.
  int hl = w_, ht = h_, hr = 0, hb = 0;
  for (int y = t; y < b; ++y) {
    const int y0 = ystart_[static_cast<size_t>(y)], y1 = ystart_[static_cast<size_t>(y) + 1];
    if (y0 >= y1) continue;
    const uint32_t* src = s.Row(y);
    uint32_t* seen = shown_.Row(y);
    if (!all && std::memcmp(src + l, seen + l, static_cast<size_t>(r - l) * 4) == 0) continue;
    for (int c0 = l; c0 < r; c0 += kBlock) {
      const int c1 = std::min(c0 + kBlock, r);
      const size_t bytes = static_cast<size_t>(c1 - c0) * 4;
      if (!all && std::memcmp(src + c0, seen + c0, bytes) == 0) continue;
      std::memcpy(seen + c0, src + c0, bytes);
      const int x0 = xstart_[static_cast<size_t>(c0)], x1 = xstart_[static_cast<size_t>(c1)];
      if (x0 >= x1) continue;
      Enlarge(src, c0, c1, y0, y1);
      hl = std::min(hl, x0);
      hr = std::max(hr, x1);
      ht = std::min(ht, y0);
      hb = std::max(hb, y1);
    }
  }
  // After an exposure the margins go too: the image holds them black from the start.
  if (all) hl = 0, ht = 0, hr = w_, hb = h_;
  if (hl >= hr || ht >= hb) return;
  const auto w = static_cast<unsigned>(hr - hl), h = static_cast<unsigned>(hb - ht);
  if (shm_) XShmPutImage(dpy_, target_, gc_, image_, hl, ht, hl, ht, w, h, False);
  else XPutImage(dpy_, target_, gc_, image_, hl, ht, hl, ht, w, h);
}

// Pixels [c0, c1) of the screen's row `src` into window rows [y0, y1): the first row pixel by
// pixel, the others copied from it.
void ScaledPresenter::Enlarge(const uint32_t* src, int c0, int c1, int y0, int y1) {
  const int bpl = image_->bytes_per_line;
  const int x0 = xstart_[static_cast<size_t>(c0)], x1 = xstart_[static_cast<size_t>(c1)];
  char* first = image_->data + static_cast<size_t>(y0) * static_cast<size_t>(bpl);
  if (fast_) {
    uint32_t* out = reinterpret_cast<uint32_t*>(first);
    const int* start = xstart_.data();
    for (int c = c0; c < c1; ++c) {
      const uint32_t v = src[c];
      uint32_t* o = out + start[c];
      switch (start[c + 1] - start[c]) {  // the runs of a scale up to 4 without a loop
        case 4: o[3] = v; [[fallthrough]];
        case 3: o[2] = v; [[fallthrough]];
        case 2: o[1] = v; [[fallthrough]];
        case 1: o[0] = v; [[fallthrough]];
        case 0: break;
        default: std::fill(o, out + start[c + 1], v);
      }
    }
    for (int y = y0 + 1; y < y1; ++y)
      std::memcpy(image_->data + static_cast<size_t>(y) * static_cast<size_t>(bpl) + x0 * 4, first + x0 * 4,
                  static_cast<size_t>(x1 - x0) * 4);
  } else {
    for (int y = y0; y < y1; ++y)
      for (int c = c0; c < c1; ++c)
        for (int x = xstart_[static_cast<size_t>(c)]; x < xstart_[static_cast<size_t>(c) + 1]; ++x)
          XPutPixel(image_, x, y, Pixel(src[c]));
  }
}

unsigned long ScaledPresenter::Pixel(uint32_t p) const {
  auto channel = [](uint32_t v, unsigned long mask) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return ((static_cast<unsigned long>(v) * max + 127) / 255) << shift;
  };
  return channel((p >> 16) & 0xFF, visual_->red_mask) | channel((p >> 8) & 0xFF, visual_->green_mask) |
         channel(p & 0xFF, visual_->blue_mask);
}

bool ScaledPresenter::MakeSharedImage() {
  int first_event = 0, first_error = 0;
  if (!XQueryExtension(dpy_, "MIT-SHM", &g_shm_opcode, &first_event, &first_error)) return false;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps)) return false;
  image_ = XShmCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_info_,
                           static_cast<unsigned>(w_), static_cast<unsigned>(h_));
  if (image_ == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(h_);
  shm_info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_info_.shmid < 0) return DropImage();
  shm_info_.shmaddr = static_cast<char*>(shmat(shm_info_.shmid, nullptr, 0));
  if (shm_info_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(shm_info_.shmid, IPC_RMID, nullptr);
    return DropImage();
  }
  image_->data = shm_info_.shmaddr;
  shm_info_.readOnly = False;
  XSync(dpy_, False);  // errors of earlier requests go to the handler they belong to
  g_attach_failed = false;
  XErrorHandler old = XSetErrorHandler(OnAttachError);
  const bool sent = XShmAttach(dpy_, &shm_info_) != 0;
  XSync(dpy_, False);
  XSetErrorHandler(old);
  // Marked for removal at once: the segment goes with the last detach, however the program
  // ends.
  shmctl(shm_info_.shmid, IPC_RMID, nullptr);
  if (!sent || g_attach_failed) {  // a server on another machine, or not allowed
    shmdt(shm_info_.shmaddr);
    image_->data = nullptr;
    return DropImage();
  }
  std::memset(image_->data, 0, bytes);
  shm_ = true;
  return true;
}

bool ScaledPresenter::DropImage() {
  if (image_ != nullptr) {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }
  return false;
}

void ScaledPresenter::MakePlainImage() {
  const int bpl = w_ * 4;
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(bpl) * static_cast<size_t>(h_), 1));
  if (data == nullptr) return;
  image_ = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                        static_cast<unsigned>(w_), static_cast<unsigned>(h_), 32, bpl);
  if (image_ == nullptr) std::free(data);
}

}  // namespace casement
