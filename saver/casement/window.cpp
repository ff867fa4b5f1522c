// SPDX-License-Identifier: MIT
#include "window.h"

#include <map>

#include "application.h"
#include "dialog_template.h"
#include "display.h"
#include "gdi_objects.h"
#include "native_window.h"
#include "test_hooks.h"

namespace casement {
namespace {

std::map<THandle, TWindow*>& Registry() {
  static std::map<THandle, TWindow*> windows;
  return windows;
}
THandle g_next_handle = 1;
int g_cursor_count = 0;

uint32_t StockPixel(int stock) {
  switch (stock) {
    case BLACK_BRUSH: return 0x000000;
    case WHITE_BRUSH: return 0xFFFFFF;
    default: return 0x000000;  // the null brush paints nothing; a new surface is black
  }
}

}  // namespace

const TResponseEntry* FindEntry(const TResponseEntry* table, size_t count, const TMsg& msg) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].message == msg.message && (msg.message != WM_COMMAND || table[i].id == msg.wParam))
      return &table[i];
  return nullptr;
}

TWindow* WindowFromHandle(THandle h) {
  auto it = Registry().find(h);
  return it == Registry().end() ? nullptr : it->second;
}

void ApplyCursor() {
  for (auto& [h, w] : Registry())
    if (w->native_) w->native_->SetCursorHidden(g_cursor_count < 0);
}

int ShowCursor(bool show) {
  g_cursor_count += show ? 1 : -1;
  ShowSystemCursor(show);
  ApplyCursor();
  return g_cursor_count;
}

// What the tests read of a window (test_hooks.h).
struct WindowInternals {
  static bool CreateOffscreen(TWindow& w, int width, int height) { return w.CreateOffscreen(width, height); }
  static long Presents(const TWindow& w) { return w.presents_; }
  static long DefaultSysCommands(const TWindow& w) { return w.default_syscommands_; }
};

namespace testing {
int CursorCount() { return g_cursor_count; }
bool CreateOffscreen(TWindow& w, int width, int height) { return WindowInternals::CreateOffscreen(w, width, height); }
long PresentCount(const TWindow& w) { return WindowInternals::Presents(w); }
long DefaultSysCommandCount(const TWindow& w) { return WindowInternals::DefaultSysCommands(w); }
}  // namespace testing

TWindow::TWindow(TWindow* parent, const char* title, TProgramModule* module)
    : parent_(parent), title_(title != nullptr ? title : ""), module_(module) {}

TWindow::~TWindow() {
  if (!alias_) Destroy();
  Registry().erase(handle_);
}

std::unique_ptr<TWindow> TWindow::Alias(uintptr_t native) {
  auto w = std::make_unique<TWindow>(nullptr, nullptr, nullptr);
  w->alias_ = true;
  w->alias_native_ = native;
  w->handle_ = g_next_handle++;
  Registry()[w->handle_] = w.get();
  return w;
}

uintptr_t TWindow::GetNativeHandle() const {
  if (alias_) return alias_native_;
  return native_ ? native_->Handle() : 0;
}

TApplication* TWindow::GetApplication() const { return GetApplicationObject(); }

const char* TWindow::GetClassName() { return "OWLWindow"; }

void TWindow::GetWindowClass(TWindowClass& wc) {
  wc.style = CS_DEFAULT;
  wc.icon = 1;
  wc.background = WHITE_BRUSH;
  wc.name = GetClassName();
}

bool TWindow::Create() {
  if (handle_ != 0) return true;
  TWindowClass wc;
  GetWindowClass(wc);
  wc.name = GetClassName();
  background_pixel_ = StockPixel(wc.background);
  if (HaveDisplay()) {
    native_ = CreateNativeWindow(*this, wc, title_, GetWindowRect(), (Attr.style & WS_POPUP) != 0);
    if (!native_) return false;
  }
  client_ = std::make_unique<Surface>(std::max(Attr.w, 1), std::max(Attr.h, 1), background_pixel_);
  handle_ = g_next_handle++;
  Registry()[handle_] = this;
  if (native_) native_->SetCursorHidden(g_cursor_count < 0);
  SetupWindow();
  return true;
}

bool TWindow::CreateOffscreen(int w, int h) {
  if (handle_ != 0) return true;
  Attr.w = w;
  Attr.h = h;
  TWindowClass wc;
  GetWindowClass(wc);
  background_pixel_ = StockPixel(wc.background);
  client_ = std::make_unique<Surface>(w, h, background_pixel_);
  handle_ = g_next_handle++;
  Registry()[handle_] = this;
  SetupWindow();
  return true;
}

void TWindow::Show() {
  if (native_) native_->Show();
}

void TWindow::Destroy(int) {
  if (alias_) return;
  native_.reset();
  client_.reset();
  if (handle_ != 0) Registry().erase(handle_);
  handle_ = 0;
}

bool TWindow::IsCursorHidden() const { return g_cursor_count < 0; }

const TResponseEntry* TWindow::Find(const TMsg&) { return nullptr; }

TResult TWindow::HandleMessage(const TMsg& msg) {
  if (const TResponseEntry* e = Find(msg)) return e->handler(*this, msg);
  return DefaultProcessing(msg);
}

TResult TWindow::DefaultProcessing(const TMsg& msg) {
  switch (msg.message) {
    case WM_CLOSE:
      CloseWindow(0);
      return 0;
    case WM_SYSCOMMAND:
      ++default_syscommands_;
      if ((msg.wParam & 0xFFF0) == SC_CLOSE) PostMessage(WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

void TWindow::CloseWindow(int ret) {
  TApplication* app = GetApplication();
  const bool main = app != nullptr && app->GetMainWindow() == this;
  Destroy(ret);
  if (main) app->PostQuitMessage(app->Status);
}

bool TWindow::PostMessage(uint16_t message, uint16_t wParam, int32_t lParam) {
  if (handle_ == 0) return false;
  PostToQueue(handle_, TMsg{message, wParam, lParam});
  return true;
}

void TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  Attr.x = x;
  Attr.y = y;
  Attr.w = w;
  Attr.h = h;
  if (client_ && (client_->width != w || client_->height != h) && w > 0 && h > 0)
    client_ = std::make_unique<Surface>(w, h, background_pixel_);
  if (native_) {
    native_->Move(GetWindowRect());
    if (repaint && client_) {
      native_->Put(*client_, {0, 0, w, h});
      native_->Sync();
    }
  }
}

void TWindow::PresentClient(const std::vector<TRect>& rects) {
  ++presents_;
  if (native_ && client_) {
    for (const TRect& r : rects) native_->Put(*client_, r);
    native_->Sync();
    // The copy to the screen completes when the frame is on the screen: at the display's
    // next refresh.
    WaitForRefresh();
  }
}

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow*, bool, TProgramModule* module)
    : TWindow(parent, title, module) {}

const TResponseEntry* TFrameWindow::Find(const TMsg& msg) { return TWindow::Find(msg); }

}  // namespace casement
