// SPDX-License-Identifier: MIT
// The table library's frame: its module object, the library-wide date format and the
// messages DB_setup shows.
#ifndef TABLE_FRAME_H
#define TABLE_FRAME_H

#include <cstdint>

#include "ledrix.h"

namespace ledrix {

// Date format of the whole library (0 MDY, 1 DMY, 2 YMD); 1 until start-up reads WIN.INI.
extern int16_t date_format;

// The library's own module object (edition 01 holds its string table there).
TModule* LibraryModule();

// What DB_setup failed to do.
enum class SetupFailure { kCreateTable = 0, kOpenTable = 1, kOpenIndex = 2 };

// Shows DB_setup's message box for `failure` (owner none, style OK only).
void ShowSetupFailure(TLedrix* table, SetupFailure failure);

}  // namespace ledrix

#endif
