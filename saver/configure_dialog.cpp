#include "configure_dialog.h"

#include <iterator>

namespace quorin {
namespace {

using namespace casement;

// In tab order. The radio ids of a group are consecutive: a setting v is control 111 + v
// (objects) or 121 + v (speed).
const DialogItem kItems[] = {
    {1, "BorBtn", "Button", 81, 6, 37, 25, 0x50010001},
    {2, "BorBtn", "Button", 81, 39, 37, 25, 0x50010000},
    {-1, "BorShade", "Screen Objects", 6, 6, 69, 51, 0x50008001},
    {-2, "BorShade", "Speed", 6, 63, 69, 51, 0x50008001},
    {121, "BorRadio", "Slow", 9, 75, 60, 12, 0x50030009},
    {122, "BorRadio", "Medium", 9, 87, 60, 12, 0x50010009},
    {123, "BorRadio", "Fast", 9, 99, 60, 12, 0x50010009},
    {111, "BorRadio", "Signs", 9, 19, 58, 10, 0x50030009},
    {112, "BorRadio", "Planets", 9, 31, 58, 10, 0x50010009},
    {113, "BorRadio", "Aspects", 9, 44, 57, 10, 0x50010009},
};

}  // namespace

const DialogTemplate kConfigureDialog = {
    "IDD_CONFIGURE_BWCC", 0x90C800C0, 22, 27, 125, 121, "bordlg", "QUORIN Screen Saver",
    8, "MS Sans Serif", kItems, std::size(kItems)};

}  // namespace quorin
