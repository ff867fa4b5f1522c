// SPDX-License-Identifier: MIT
// Catches the message boxes of the calling thread: records the caption, the text and the
// buttons of each and closes it with OK, so that a test sees what the user would have seen.
#ifndef WIN_HOST_MESSAGE_CAPTURE_H
#define WIN_HOST_MESSAGE_CAPTURE_H

#include <string>
#include <vector>

namespace winhost {

struct CapturedBox {
  std::wstring caption;
  std::wstring text;
  bool has_ok = false;
  bool has_cancel = false;
};

// While one of these lives, message boxes of this thread are captured and closed.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  const std::vector<CapturedBox>& Boxes() const;

 private:
  void* hook_ = nullptr;
};

}  // namespace winhost

#endif
