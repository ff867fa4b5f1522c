// SPDX-License-Identifier: MIT
#include "scrnsav_window.h"

#include <iterator>

#include "casement/dialog_template.h"
#include "casement/display.h"
#include "casement/gdi_objects.h"

namespace scrnsav {
namespace {

using casement::TMsg;
using casement::TResult;
using casement::TWindow;

TScrnSavWindow& Saver(TWindow& w) { return static_cast<TScrnSavWindow&>(w); }

TResult EvMouseMove(TWindow& w, const TMsg& m) {
  TScrnSavWindow& s = Saver(w);
  if (casement::LOWORD_X(m.lParam) != s.StartCursorPos.x || casement::HIWORD_Y(m.lParam) != s.StartCursorPos.y)
    s.CloseSaver();
  return 0;
}
TResult EvClose(TWindow& w, const TMsg&) {
  Saver(w).CloseSaver();
  return 0;
}
TResult EvActivate(TWindow& w, const TMsg& m) {
  if (m.wParam == casement::WA_INACTIVE) Saver(w).CloseSaver();
  return 0;
}
TResult EvActivateApp(TWindow& w, const TMsg& m) {
  if (m.wParam == 0) Saver(w).CloseSaver();
  return 0;
}
TResult EvSysCommand(TWindow& w, const TMsg& m) {
  if ((m.wParam & 0xFFF0) == casement::SC_SCREENSAVE) return 0;  // already saving the screen
  return w.DefaultProcessing(m);
}

const casement::TResponseEntry kResponseTable[] = {
    {casement::WM_MOUSEMOVE, 0, EvMouseMove},     {casement::WM_LBUTTONDOWN, 0, EvClose},
    {casement::WM_RBUTTONDOWN, 0, EvClose},       {casement::WM_MBUTTONDOWN, 0, EvClose},
    {casement::WM_ACTIVATE, 0, EvActivate},       {casement::WM_ACTIVATEAPP, 0, EvActivateApp},
    {casement::WM_KEYDOWN, 0, EvClose},           {casement::WM_SYSKEYDOWN, 0, EvClose},
    {casement::WM_SYSCOMMAND, 0, EvSysCommand},
};

}  // namespace

TScrnSavWindow::TScrnSavWindow(casement::TWindow* parent, const char* title, casement::TProgramModule* module)
    : casement::TFrameWindow(parent, title, nullptr, false, module) {
  casement::ShowCursor(false);
  Attr.style = casement::WS_POPUP;
}

TScrnSavWindow::~TScrnSavWindow() { casement::ShowCursor(true); }

void TScrnSavWindow::SetupWindow() {
  casement::TFrameWindow::SetupWindow();
  StartCursorPos = casement::GetCursorPos();
  const casement::TRect r = casement::GetDesktopRect();
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

const casement::TResponseEntry* TScrnSavWindow::Find(const casement::TMsg& msg) {
  if (const casement::TResponseEntry* e = casement::FindEntry(kResponseTable, std::size(kResponseTable), msg)) return e;
  return casement::TFrameWindow::Find(msg);
}

void TScrnSavWindow::GetWindowClass(casement::TWindowClass& wc) {
  casement::TFrameWindow::GetWindowClass(wc);
  wc.icon = 0;
  wc.style |= casement::CS_SAVEBITS;
  wc.background = casement::NULL_BRUSH;
}

void TScrnSavWindow::CloseSaver() { PostMessage(casement::WM_CLOSE, 0, 0); }

}  // namespace scrnsav
