// SPDX-License-Identifier: MIT
#include "configure_dialog.h"

#include <iterator>

#include "configure_dialog_layout.h"

namespace quorin {
namespace {

using namespace casement;

#define QUORIN_TEMPLATE_ITEM(id, cls, text, x, y, cx, cy, style, std_text, std_style) \
  {id, cls, text, x, y, cx, cy, style},
const DialogItem kItems[] = {QUORIN_DIALOG_ITEMS(QUORIN_TEMPLATE_ITEM)};
#undef QUORIN_TEMPLATE_ITEM

}  // namespace

const DialogTemplate kConfigureDialog = {
    "IDD_CONFIGURE_BWCC", QUORIN_DIALOG_STYLE, QUORIN_DIALOG_PLACE, QUORIN_DIALOG_CLASS, QUORIN_DIALOG_CAPTION,
    QUORIN_DIALOG_FONT, kItems, std::size(kItems)};

}  // namespace quorin
