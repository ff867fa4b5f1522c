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
HostTransfer g_last_transfer = HostTransfer::kConnection;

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

// The span [first, last) of pixels of the host window that show pixels [from, to) of the
// program's screen: pixel X shows floor(X / scale), the last ones clamped to the last pixel.
struct Span {
  int first, last;
};

class HostedWindow : public NativeWindow {
 public:
  HostedWindow(TWindow& owner, const XWindowAttributes& attr) : owner_(owner), w_(attr.width), h_(attr.height) {
    dpy_ = fl_display;
    gc_ = XCreateGC(dpy_, g_host, 0, nullptr);
    visual_ = attr.visual;
    depth_ = attr.depth;
    // Where each host pixel takes its pixel from, per axis.
    col_.resize(static_cast<size_t>(w_));
    row_.resize(static_cast<size_t>(h_));
    for (int x = 0; x < w_; ++x) col_[static_cast<size_t>(x)] = std::min(static_cast<int>(x / g_scale), g_screen.cx - 1);
    for (int y = 0; y < h_; ++y) row_[static_cast<size_t>(y)] = std::min(static_cast<int>(y / g_scale), g_screen.cy - 1);
    fast_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
            visual_->blue_mask == 0xFF && ImageByteOrder(dpy_) == LSBFirst;
    if (!MakeSharedImage()) MakePlainImage();
    g_last_transfer = shm_ ? HostTransfer::kSharedMemory : HostTransfer::kConnection;
    // Told when the host window goes away.
    XSelectInput(dpy_, g_host, StructureNotifyMask);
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
    const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    const int r = std::min(rect.right, s.width), b = std::min(rect.bottom, s.height);
    if (l >= r || t >= b) return;
    const Span xs = HostSpan(col_, l, r), ys = HostSpan(row_, t, b);
    if (xs.first >= xs.last || ys.first >= ys.last) return;
    const int bpl = image_->bytes_per_line;
    int src_row = -1;
    for (int y = ys.first; y < ys.last; ++y) {
      char* dst = image_->data + static_cast<size_t>(y) * static_cast<size_t>(bpl);
      const int sy = row_[static_cast<size_t>(y)];
      if (sy == src_row) {  // the same row of the program's screen as the one above
        std::memcpy(dst + xs.first * 4, dst - bpl + xs.first * 4, static_cast<size_t>(xs.last - xs.first) * 4);
        continue;
      }
      src_row = sy;
      const uint32_t* src = s.Row(std::min(sy, s.height - 1));
      if (fast_) {
        uint32_t* out = reinterpret_cast<uint32_t*>(dst);
        for (int x = xs.first; x < xs.last; ++x) out[x] = src[std::min(col_[static_cast<size_t>(x)], s.width - 1)];
      } else {
        for (int x = xs.first; x < xs.last; ++x)
          XPutPixel(image_, x, y, Pixel(src[std::min(col_[static_cast<size_t>(x)], s.width - 1)]));
        // XPutPixel writes rows of its own layout: the copy of a row above is not valid.
        src_row = -1;
      }
    }
    const auto w = static_cast<unsigned>(xs.last - xs.first), h = static_cast<unsigned>(ys.last - ys.first);
    if (shm_) XShmPutImage(dpy_, g_host, gc_, image_, xs.first, ys.first, xs.first, ys.first, w, h, False);
    else XPutImage(dpy_, g_host, gc_, image_, xs.first, ys.first, xs.first, ys.first, w, h);
  }

  // The server has read the shared image once this returns, so the next frame may be
  // written into it.
  void Sync() override {
    XSync(dpy_, False);
    if (g_host_gone) Gone();
  }

 private:
  static Span HostSpan(const std::vector<int>& map, int from, int to) {
    const auto first = std::lower_bound(map.begin(), map.end(), from);
    const auto last = std::lower_bound(first, map.end(), to);
    return {static_cast<int>(first - map.begin()), static_cast<int>(last - map.begin())};
  }

  static int OnEvent(void* event, void* self) {
    const auto* e = static_cast<const XEvent*>(event);
    if (e->type == DestroyNotify && e->xdestroywindow.window == g_host) {
      g_host_gone = true;
      static_cast<HostedWindow*>(self)->Gone();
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
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps)) return false;
    int first_event = 0, first_error = 0;
    if (!XQueryExtension(dpy_, "MIT-SHM", &g_shm_opcode, &first_event, &first_error)) return false;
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
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_info_{};
  std::vector<int> col_, row_;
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
  // A little slack, so that a scale of exactly width / 640 gives 640 and not 639.
  g_screen = {static_cast<int16_t>(std::max(1.0, std::floor(size.cx / scale + 1e-9))),
              static_cast<int16_t>(std::max(1.0, std::floor(size.cy / scale + 1e-9)))};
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

HostTransfer LastHostTransfer() { return g_last_transfer; }

}  // namespace casement
