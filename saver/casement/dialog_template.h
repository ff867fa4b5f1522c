// SPDX-License-Identifier: MIT
// A dialog template as data: the dialog's style, place and size in dialog units, class,
// caption and font, and its controls in tab order.
#ifndef SAVER_CASEMENT_DIALOG_TEMPLATE_H
#define SAVER_CASEMENT_DIALOG_TEMPLATE_H

#include <cstddef>
#include <cstdint>

namespace casement {

constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
constexpr uint32_t DS_SETFONT = 0x00000040u;
constexpr uint32_t DS_MODALFRAME = 0x00000080u;

constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_TYPEMASK = 0xF;

struct DialogItem {
  int16_t id;
  const char* class_name;  // "BorBtn", "BorShade", "BorRadio"
  const char* text;
  int16_t x, y, cx, cy;    // dialog units
  uint32_t style;
};

struct DialogTemplate {
  const char* name;
  uint32_t style;
  int16_t x, y, cx, cy;    // dialog units
  const char* class_name;
  const char* caption;
  int16_t point_size;
  const char* face;
  const DialogItem* items;
  size_t item_count;
};

}  // namespace casement

#endif
