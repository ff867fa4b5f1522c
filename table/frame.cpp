// SPDX-License-Identifier: MIT
// Start-up and exit of the table library, its message texts and the message pump.
#include "frame.h"

#include <cstdio>

#include "message_box.h"
#include "message_pump.h"
#include "profile.h"

#define LEDRIX_STR2(x) #x
#define LEDRIX_STR(x) LEDRIX_STR2(x)

namespace ledrix {

int16_t date_format = 1;

namespace {

const char kModuleName[] = "LEDRIX0" LEDRIX_STR(LEDRIX_EDITION);

TModule* module_object = nullptr;

#if LEDRIX_EDITION == 1
// The edition's own string table, in code page 1252.
void FillStringTable(TModule* module) {
  module->SetString(1, "Mensagem de erro");
  module->SetString(2, "Erro em criar arquivo de dados");
  module->SetString(3, "Erro em abrir arquivo de dados");
  module->SetString(4, "Erro em abrir arquivo de \xEDndices");
  module->SetString(20, "Um momento, por favor ...");
}
#endif

// Creates the module object and reads the date order; 1 when the library may load.
int16_t LibraryStartup(void* instance, const char* cmdline) {
  TModule* module = new TModule(kModuleName, instance, cmdline);
  if (module->Status != 0) {
    delete module;
    return 0;
  }
#if LEDRIX_EDITION == 1
  FillStringTable(module);
#endif
  module_object = module;
  date_format = static_cast<int16_t>(platform::GetProfileInt("intl", "iDate", 1));
  return 1;
}

// The shared library's loader runs this once, before any export can be called.
struct StartUp {
  StartUp() {
    if (LibraryStartup(nullptr, "") == 0) {
      std::fprintf(stderr, "%s: module object could not be created\n", kModuleName);
    }
  }
  ~StartUp() {
    delete module_object;
    module_object = nullptr;
  }
} start_up;

// Loads both texts (each cut to 127 characters) from `module` and shows the box.
int16_t ShowBox(void* owner, uint16_t text_id, uint16_t caption_id, uint16_t style,
                const TModule* module) {
  char text[128] = "";
  char caption[128] = "";
  if (module != nullptr) {
    module->LoadString(text_id, text, sizeof text);
    module->LoadString(caption_id, caption, sizeof caption);
  }
  return static_cast<int16_t>(platform::MessageBox(owner, text, caption, style));
}

}  // namespace

TModule* LibraryModule() { return module_object; }

void ShowSetupFailure(TLedrix* table, SetupFailure failure) {
  const uint16_t kind = static_cast<uint16_t>(failure);
#if LEDRIX_EDITION == 3
  MyMessageBox(nullptr, static_cast<uint16_t>(10044 + kind), 10001, 0, table->module);
#else
  (void)table;
  ShowBox(nullptr, static_cast<uint16_t>(2 + kind), 1, 0, module_object);
#endif
}

}  // namespace ledrix

extern "C" {

int16_t WEP(int16_t) { return 1; }

#if LEDRIX_EDITION == 3
int16_t MyMessageBox(void* owner, uint16_t text_id, uint16_t caption_id, uint16_t style,
                     TModule* module) {
  return ledrix::ShowBox(owner, text_id, caption_id, style, module);
}
#endif

int16_t MsgLoop(void) { return static_cast<int16_t>(platform::PumpWaitingMessages()); }

int16_t setdf(int16_t format) {
  ledrix::date_format = format;
  return format;
}

int16_t getdf(void) { return ledrix::date_format; }

}  // extern "C"
