// SPDX-License-Identifier: MIT
// Window messages and the constants that go with them.
#ifndef SAVER_CASEMENT_MESSAGES_H
#define SAVER_CASEMENT_MESSAGES_H

#include <cstdint>

namespace casement {

struct TMsg {
  uint16_t message = 0;
  uint16_t wParam = 0;
  int32_t lParam = 0;
};

constexpr uint16_t WM_ACTIVATE = 0x0006;
constexpr uint16_t WM_CLOSE = 0x0010;
constexpr uint16_t WM_ACTIVATEAPP = 0x001C;
constexpr uint16_t WM_KEYDOWN = 0x0100;
constexpr uint16_t WM_SYSKEYDOWN = 0x0104;
constexpr uint16_t WM_COMMAND = 0x0111;
constexpr uint16_t WM_SYSCOMMAND = 0x0112;
constexpr uint16_t WM_MOUSEMOVE = 0x0200;
constexpr uint16_t WM_LBUTTONDOWN = 0x0201;
constexpr uint16_t WM_RBUTTONDOWN = 0x0204;
constexpr uint16_t WM_MBUTTONDOWN = 0x0207;

constexpr uint16_t WA_INACTIVE = 0;
constexpr uint16_t WA_ACTIVE = 1;

constexpr uint16_t SC_CLOSE = 0xF060;
constexpr uint16_t SC_SCREENSAVE = 0xF140;

constexpr uint16_t IDOK = 1;
constexpr uint16_t IDCANCEL = 2;

// Mouse messages carry the client point in lParam: x in the low word, y in the high word.
constexpr int32_t MAKELPARAM(int16_t x, int16_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int16_t LOWORD_X(int32_t l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int16_t HIWORD_Y(int32_t l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

}  // namespace casement

#endif
