#include "host_window.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "display.h"
#include "messages.h"
#include "native_window.h"
#include "window.h"

namespace casement {
namespace {

Window g_host = 0;
double g_scale = 1.0;
TSize g_screen{};

// X errors are reported asynchronously. Those on the host window (it has gone) end the
// hosted window; a failed shared-memory attach turns the transfer to the connection. Other
// errors are ignored, as the toolkit does.
bool g_host_gone = false;
bool g_attach_failed = false;
int g_shm_opcode = -1;

int OnXError(Display*, XErrorEvent* e) {
  if (e->resourceid == g_host && (e->error_code == BadWindow || e->error_code == BadDrawable)) g_host_gone = true;
  if (g_shm_opcode >= 0 && e->request_code == g_shm_opcode) g_attach_failed = true;
  return 0;
}

// Host pixel X shows the program's pixel floor(X / scale) (the last ones clamped to the last
// pixel): per axis, `start`[c] is the first host pixel that shows pixel c, and `start`[n] the
// host window's size, for a screen of n pixels.
std::vector<int> HostStarts(int host, int screen, double scale) {
  std::vector<int> start(static_cast<size_t>(screen) + 1, host);
  for (int x = host - 1; x >= 0; --x)
    start[static_cast<size_t>(std::min(static_cast<int>(x / scale), screen - 1))] = x;
  // A pixel that no host pixel shows (a scale below 1) starts where the next one does.
  for (int c = screen - 1; c >= 0; --c)
    start[static_cast<size_t>(c)] = std::min(start[static_cast<size_t>(c)], start[static_cast<size_t>(c) + 1]);
  return start;
}

// Rows of the program's screen are compared with what the host window shows in blocks of
// this many pixels: a frame rewrites the whole canvas, but only the blocks that changed are
// enlarged and sent, which keeps the processor's share small on a large screen.
constexpr int kBlock = 32;

class HostedWindow : public NativeWindow {
 public:
  HostedWindow(TWindow& owner, const XWindowAttributes& attr) : owner_(owner), w_(attr.width), h_(attr.height) {
    dpy_ = fl_display;
    gc_ = XCreateGC(dpy_, g_host, 0, nullptr);
    visual_ = attr.visual;
    depth_ = attr.depth;
    xstart_ = HostStarts(w_, g_screen.cx, g_scale);
    ystart_ = HostStarts(h_, g_screen.cy, g_scale);
    shown_ = Surface(g_screen.cx, g_screen.cy);
    fast_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
            visual_->blue_mask == 0xFF && ImageByteOrder(dpy_) == LSBFirst;
    if (!MakeSharedImage()) MakePlainImage();
    // Pixels written as whole words only where the image holds them so.
    fast_ = fast_ && image_ != nullptr && image_->bits_per_pixel == 32;
    // Told when the host window goes away, and when a part of it must be drawn again.
    XSelectInput(dpy_, g_host, StructureNotifyMask | ExposureMask);
    Fl::add_system_handler(OnEvent, this);
    XSync(dpy_, False);
  }

  ~HostedWindow() override {
    Fl::remove_system_handler(OnEvent);
    if (!g_host_gone) XSelectInput(dpy_, g_host, NoEventMask);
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
    XSync(dpy_, False);
  }

  void Show() override {}
  void Move(const TRect&) override {}  // the host window keeps its place and size
  void SetCursorHidden(bool) override {}  // the cursor is the host's
  uintptr_t Handle() const override { return g_host; }

  void Put(const Surface& s, const TRect& rect) override {
    if (image_ == nullptr || g_host_gone) return;
    // After an exposure the whole screen goes again, drawn in this frame or not.
    const bool all = repaint_all_;
    repaint_all_ = false;
    const TRect whole{0, 0, s.width, s.height};
    const TRect& want = all ? whole : rect;
    const int l = std::max(want.left, 0), t = std::max(want.top, 0);
    const int r = std::min({want.right, s.width, shown_.width});
    const int b = std::min({want.bottom, s.height, shown_.height});
    if (l >= r || t >= b) return;
    // The host rectangle that changed.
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
    if (hl >= hr || ht >= hb) return;
    const auto w = static_cast<unsigned>(hr - hl), h = static_cast<unsigned>(hb - ht);
    if (shm_) XShmPutImage(dpy_, g_host, gc_, image_, hl, ht, hl, ht, w, h, False);
    else XPutImage(dpy_, g_host, gc_, image_, hl, ht, hl, ht, w, h);
  }

  // The server has read the shared image once this returns, so the next frame may be
  // written into it.
  void Sync() override {
    XSync(dpy_, False);
    if (g_host_gone) Gone();
  }

 private:
  // Pixels [c0, c1) of the program's row `src` into host rows [y0, y1): the first row pixel
  // by pixel, the others copied from it.
  void Enlarge(const uint32_t* src, int c0, int c1, int y0, int y1) {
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

  static int OnEvent(void* event, void* self) {
    const auto* e = static_cast<const XEvent*>(event);
    auto* w = static_cast<HostedWindow*>(self);
    if (e->type == DestroyNotify && e->xdestroywindow.window == g_host) {
      g_host_gone = true;
      w->Gone();
      return 1;
    }
    if (e->type == Expose && e->xexpose.window == g_host) {
      w->repaint_all_ = true;  // the next frame is sent whole
      return 1;
    }
    return 0;
  }

  // The host window has gone: the window closes as by WM_CLOSE, once.
  void Gone() {
    if (closing_) return;
    closing_ = true;
    owner_.PostMessage(WM_CLOSE, 0, 0);
  }

  unsigned long Pixel(uint32_t p) const {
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

  bool MakeSharedImage() {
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
    g_attach_failed = false;
    const bool sent = XShmAttach(dpy_, &shm_info_) != 0;
    XSync(dpy_, False);
    // Marked for removal at once: the segment goes with the last detach, however the
    // program ends.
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

  bool DropImage() {
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
    return false;
  }

  void MakePlainImage() {
    const int bpl = w_ * 4;
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(bpl) * static_cast<size_t>(h_), 1));
    if (data == nullptr) return;
    image_ = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                          static_cast<unsigned>(w_), static_cast<unsigned>(h_), 32, bpl);
    if (image_ == nullptr) std::free(data);
  }

  TWindow& owner_;
  Display* dpy_ = nullptr;
  GC gc_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int w_, h_;
  bool fast_ = false;
  bool shm_ = false;
  bool closing_ = false;
  bool repaint_all_ = true;  // what the host window shows is not known yet
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_info_{};
  std::vector<int> xstart_, ystart_;
  Surface shown_;  // what the host window shows, at the program's size
};

}  // namespace

uintptr_t RootWindowHandle() { return HaveDisplay() ? RootWindow(fl_display, fl_screen) : 0; }

bool HostWindowSize(uintptr_t native, TSize* size) {
  if (!HaveDisplay() || native == 0) return false;
  XErrorHandler old = XSetErrorHandler(OnXError);
  XWindowAttributes attr{};
  const Status ok = XGetWindowAttributes(fl_display, static_cast<Window>(native), &attr);
  XSync(fl_display, False);
  XSetErrorHandler(old);
  if (ok == 0 || attr.width <= 0 || attr.height <= 0) return false;
  *size = {static_cast<int16_t>(std::min(attr.width, 32767)), static_cast<int16_t>(std::min(attr.height, 32767))};
  return true;
}

bool UseHostWindow(uintptr_t native, double scale) {
  TSize size;
  if (!(scale > 0) || !HostWindowSize(native, &size)) return false;
  g_host = static_cast<Window>(native);
  g_scale = scale;
  g_screen = ScaledScreen(size, scale);
  g_host_gone = false;
  XSetErrorHandler(OnXError);
  return true;
}

bool InHostWindow() { return g_host != 0; }

TSize HostScreenSize() { return g_screen; }

std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner) {
  if (g_host == 0 || g_host_gone) return nullptr;
  XWindowAttributes attr{};
  if (XGetWindowAttributes(fl_display, g_host, &attr) == 0) return nullptr;
  return std::make_unique<HostedWindow>(owner, attr);
}

}  // namespace casement
