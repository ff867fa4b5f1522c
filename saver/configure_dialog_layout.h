// SPDX-License-Identifier: MIT
/* The configuration dialog "IDD_CONFIGURE_BWCC", written once for the program's template
   (configure_dialog.cpp) and for the DIALOG resource of QUORIN.SCR (quorin.rc): both include
   this file, so it holds only definitions that the resource compiler reads too.

   The dialog: style, place and size in dialog units, class, caption, font. */
#define QUORIN_DIALOG_STYLE 0x90C800C0
#define QUORIN_DIALOG_PLACE 22, 27, 125, 121
#define QUORIN_DIALOG_CLASS "bordlg"
#define QUORIN_DIALOG_CAPTION "QUORIN Screen Saver"
#define QUORIN_DIALOG_FONT 8, "MS Sans Serif"

/* The controls in tab order, X(id, class, text, x, y, width, height, style, standard text,
   standard style): the BWCC control, then the standard control that stands in for it where
   there is no BWCC (a push button with the standard face, a group box, an auto radio button).
   The radio ids of a group are consecutive: a setting v is control 111 + v (objects) or
   121 + v (speed). */
#define QUORIN_DIALOG_ITEMS(X) \
  X(1, "BorBtn", "Button", 81, 6, 37, 25, 0x50010001, "OK", 0x50010001) \
  X(2, "BorBtn", "Button", 81, 39, 37, 25, 0x50010000, "Cancel", 0x50010000) \
  X(-1, "BorShade", "Screen Objects", 6, 6, 69, 51, 0x50008001, "Screen Objects", 0x50000007) \
  X(-2, "BorShade", "Speed", 6, 63, 69, 51, 0x50008001, "Speed", 0x50000007) \
  X(121, "BorRadio", "Slow", 9, 75, 60, 12, 0x50030009, "Slow", 0x50030009) \
  X(122, "BorRadio", "Medium", 9, 87, 60, 12, 0x50010009, "Medium", 0x50010009) \
  X(123, "BorRadio", "Fast", 9, 99, 60, 12, 0x50010009, "Fast", 0x50010009) \
  X(111, "BorRadio", "Signs", 9, 19, 58, 10, 0x50030009, "Signs", 0x50030009) \
  X(112, "BorRadio", "Planets", 9, 31, 58, 10, 0x50010009, "Planets", 0x50010009) \
  X(113, "BorRadio", "Aspects", 9, 44, 57, 10, 0x50010009, "Aspects", 0x50010009)
