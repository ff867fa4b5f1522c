// SPDX-License-Identifier: MIT
// The program's module object: the texts the table library shows when a chart table cannot be
// created or opened, and the capture of those messages into one line of the program's own.
#ifndef HOST_HOST_MODULE_H
#define HOST_HOST_MODULE_H

#include <string>

#include "ledrix.h"

namespace host {

// String identifiers of the program's string table that the table library loads.
enum : uint16_t {
  kStrTableError = 10001,       // caption
  kStrTableNotCreated = 10044,  // the table file could not be created
  kStrTableNotOpened = 10045,   // the table file could not be opened
  kStrIndexNotOpened = 10046,   // the table and its index could not be opened
};

// The module object, created on first use with its string table filled.
TModule* HostModule();

// Routes the table library's message boxes into LastTableMessage() instead of the terminal.
void CaptureTableMessages();
// "caption: text" of the last message box since the last call, converted to UTF-8; empty when
// none was shown. Clears it.
std::string TakeTableMessage();

}  // namespace host

#endif
