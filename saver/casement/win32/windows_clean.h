// SPDX-License-Identifier: MIT
// <windows.h> for the framework's Win32 backend. The framework declares the interface's names
// itself (messages, styles, stock objects, colours, TextOut, PostMessage, GetClassName as
// members); the header's macros of the same names are taken back here, so that both can be
// used in one source. Calls of the system use the ...A functions and the framework's
// constants, which have the system's values.
#ifndef SAVER_CASEMENT_WIN32_WINDOWS_CLEAN_H
#define SAVER_CASEMENT_WIN32_WINDOWS_CLEAN_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef WM_ACTIVATE
#undef WM_CLOSE
#undef WM_ACTIVATEAPP
#undef WM_KEYDOWN
#undef WM_SYSKEYDOWN
#undef WM_COMMAND
#undef WM_SYSCOMMAND
#undef WM_MOUSEMOVE
#undef WM_LBUTTONDOWN
#undef WM_RBUTTONDOWN
#undef WM_MBUTTONDOWN
#undef WA_INACTIVE
#undef WA_ACTIVE
#undef SC_CLOSE
#undef SC_SCREENSAVE
#undef IDOK
#undef IDCANCEL
#undef MAKELPARAM
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef SRCCOPY
#undef TRANSPARENT
#undef OPAQUE
#undef WHITE_BRUSH
#undef BLACK_BRUSH
#undef NULL_BRUSH
#undef BLACK_PEN
#undef CS_SAVEBITS
#undef WS_POPUP
#undef WS_CHILD
#undef WS_VISIBLE
#undef WS_CAPTION
#undef WS_SYSMENU
#undef WS_GROUP
#undef WS_TABSTOP
#undef DS_SETFONT
#undef DS_MODALFRAME
#undef BS_PUSHBUTTON
#undef BS_DEFPUSHBUTTON
#undef BS_AUTORADIOBUTTON
#undef BS_TYPEMASK
#undef SM_CXSCREEN
#undef SM_CYSCREEN
#undef GetCurrentTime
#undef TextOut
#undef PostMessage
#undef GetClassName

#endif
