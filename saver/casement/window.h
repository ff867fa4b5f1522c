// SPDX-License-Identifier: MIT
// Windows: the window object with its attributes, window class, response table and message
// handling, the frame window, and alias objects for native windows of other programs.
//
// A window's response table is a static array of entries; the virtual Find() searches the
// class's own table and then its base's, so a derived class adds or replaces handlers without
// touching the base. Messages that no entry takes go to DefaultProcessing().
#ifndef SAVER_CASEMENT_WINDOW_H
#define SAVER_CASEMENT_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "messages.h"
#include "module.h"
#include "surface.h"

namespace casement {

class TApplication;
class NativeWindow;

using TResult = int32_t;
class TWindow;
using THandler = TResult (*)(TWindow& window, const TMsg& msg);

// An entry answers one message; for WM_COMMAND, only the command `id` (the control's id).
struct TResponseEntry {
  uint16_t message;
  uint16_t id;
  THandler handler;
};

// Searches `table` for the entry that takes `msg`; null when it has none.
const TResponseEntry* FindEntry(const TResponseEntry* table, size_t count, const TMsg& msg);

constexpr uint16_t CS_SAVEBITS = 0x0800;
constexpr uint16_t CS_DEFAULT = 0x0003;  // CS_HREDRAW | CS_VREDRAW

struct TWindowClass {
  uint16_t style = CS_DEFAULT;
  int icon = 1;              // 0: none
  int background = 0;        // a stock object number (WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH)
  std::string name;
};

struct TWindowAttr {
  uint32_t style = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

using THandle = uint32_t;  // 0: no window

class TWindow {
 public:
  TWindow(TWindow* parent, const char* title, TProgramModule* module);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // An alias: refers to an existing native window of another program without owning it.
  static std::unique_ptr<TWindow> Alias(uintptr_t native);

  TWindowAttr Attr;

  const std::string& GetTitle() const { return title_; }
  TWindow* GetParent() const { return parent_; }
  void SetParent(TWindow* parent) { parent_ = parent; }
  TProgramModule* GetModule() const { return module_; }
  TApplication* GetApplication() const;
  THandle GetHandle() const { return handle_; }
  bool IsAlias() const { return alias_; }
  uintptr_t GetNativeHandle() const;

  // Makes the native window (the class from the two class hooks), then runs SetupWindow().
  virtual bool Create();
  void Show();
  // Destroys the native window; the object stays.
  void Destroy(int ret = 0);

  virtual void SetupWindow() {}
  virtual const TResponseEntry* Find(const TMsg& msg);
  virtual const char* GetClassName();
  virtual void GetWindowClass(TWindowClass& wc);
  virtual TResult DefaultProcessing(const TMsg& msg);
  // Closing by WM_CLOSE: destroys the window; the main window's closing ends the application.
  virtual void CloseWindow(int ret = 0);

  // Hands a message to the window at once (the native events arrive this way).
  TResult HandleMessage(const TMsg& msg);
  // Queues a message for the window; it is handled when the message loop next runs.
  bool PostMessage(uint16_t message, uint16_t wParam, int32_t lParam);

  void MoveWindow(int x, int y, int w, int h, bool repaint);
  TRect GetWindowRect() const { return {Attr.x, Attr.y, Attr.x + Attr.w, Attr.y + Attr.h}; }

  // The client drawing surface; null while the window has none.
  Surface* ClientSurface() { return client_.get(); }
  // Puts the rectangles of the client surface on the screen, returning at the display's next
  // refresh (a window without a native window puts nothing).
  void PresentClient(const std::vector<TRect>& rects);
  bool IsCursorHidden() const;

 protected:
  // Makes the window without a native one: its client area is an off-screen surface of
  // w x h pixels (a dialog's message target; what a window draws, without a display).
  bool CreateOffscreen(int w, int h);
  // The native window, for the framework's own use.
  NativeWindow* Native() { return native_.get(); }

 private:
  friend class TApplication;
  friend struct WindowInternals;
  friend void ApplyCursor();
  TWindow* parent_;
  std::string title_;
  TProgramModule* module_;
  THandle handle_ = 0;
  bool alias_ = false;
  uintptr_t alias_native_ = 0;
  std::unique_ptr<NativeWindow> native_;
  std::unique_ptr<Surface> client_;
  uint32_t background_pixel_ = 0;
  long presents_ = 0;
  long default_syscommands_ = 0;
};

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title, TWindow* client_window = nullptr,
               bool shrink_to_client = false, TProgramModule* module = nullptr);
  const TResponseEntry* Find(const TMsg& msg) override;
};

// The window whose handle is `h`, or null once it is destroyed.
TWindow* WindowFromHandle(THandle h);

// The cursor's display count: shown while it is 0 or more. Returns the new count.
int ShowCursor(bool show);

}  // namespace casement

#endif
