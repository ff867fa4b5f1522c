#include "scrnsav_window.h"

#include <iterator>

#include "owl/dialog_template.h"
#include "owl/display.h"
#include "owl/gdi_objects.h"

namespace scrnsav {
namespace {

using owl::TMsg;
using owl::TResult;
using owl::TWindow;

TScrnSavWindow& Saver(TWindow& w) { return static_cast<TScrnSavWindow&>(w); }

TResult EvMouseMove(TWindow& w, const TMsg& m) {
  TScrnSavWindow& s = Saver(w);
  if (owl::LOWORD_X(m.lParam) != s.StartCursorPos.x || owl::HIWORD_Y(m.lParam) != s.StartCursorPos.y)
    s.CloseSaver();
  return 0;
}
TResult EvClose(TWindow& w, const TMsg&) {
  Saver(w).CloseSaver();
  return 0;
}
TResult EvActivate(TWindow& w, const TMsg& m) {
  if (m.wParam == owl::WA_INACTIVE) Saver(w).CloseSaver();
  return 0;
}
TResult EvActivateApp(TWindow& w, const TMsg& m) {
  if (m.wParam == 0) Saver(w).CloseSaver();
  return 0;
}
TResult EvSysCommand(TWindow& w, const TMsg& m) {
  if ((m.wParam & 0xFFF0) == owl::SC_SCREENSAVE) return 0;  // already saving the screen
  return w.DefaultProcessing(m);
}

const owl::TResponseEntry kResponseTable[] = {
    {owl::WM_MOUSEMOVE, 0, EvMouseMove},     {owl::WM_LBUTTONDOWN, 0, EvClose},
    {owl::WM_RBUTTONDOWN, 0, EvClose},       {owl::WM_MBUTTONDOWN, 0, EvClose},
    {owl::WM_ACTIVATE, 0, EvActivate},       {owl::WM_ACTIVATEAPP, 0, EvActivateApp},
    {owl::WM_KEYDOWN, 0, EvClose},           {owl::WM_SYSKEYDOWN, 0, EvClose},
    {owl::WM_SYSCOMMAND, 0, EvSysCommand},
};

}  // namespace

TScrnSavWindow::TScrnSavWindow(owl::TWindow* parent, const char* title, owl::TModule* module)
    : owl::TFrameWindow(parent, title, nullptr, false, module) {
  owl::ShowCursor(false);
  Attr.style = owl::WS_POPUP;
}

TScrnSavWindow::~TScrnSavWindow() { owl::ShowCursor(true); }

void TScrnSavWindow::SetupWindow() {
  owl::TFrameWindow::SetupWindow();
  StartCursorPos = owl::GetCursorPos();
  const owl::TRect r = owl::GetDesktopRect();
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

const owl::TResponseEntry* TScrnSavWindow::Find(const owl::TMsg& msg) {
  if (const owl::TResponseEntry* e = owl::FindEntry(kResponseTable, std::size(kResponseTable), msg)) return e;
  return owl::TFrameWindow::Find(msg);
}

void TScrnSavWindow::GetWindowClass(owl::TWindowClass& wc) {
  owl::TFrameWindow::GetWindowClass(wc);
  wc.icon = 0;
  wc.style |= owl::CS_SAVEBITS;
  wc.background = owl::NULL_BRUSH;
}

void TScrnSavWindow::CloseSaver() { PostMessage(owl::WM_CLOSE, 0, 0); }

}  // namespace scrnsav
