// SPDX-License-Identifier: MIT
// The calling program's pump and message box, as the libraries reach them.
#include <gtest/gtest.h>

#include <string>

#include "host_hooks.h"
#include "message_box.h"
#include "message_pump.h"

namespace {

TEST(Hooks, PumpIsTheRegisteredOneOrNothing) {
  EXPECT_EQ(platform::PumpWaitingMessages(), 0);
  int calls = 0;
  owlhost::SetMessagePump([&] { return ++calls; });
  EXPECT_EQ(platform::PumpWaitingMessages(), 1);
  EXPECT_EQ(platform::PumpWaitingMessages(), 2);
  owlhost::SetMessagePump(nullptr);
  EXPECT_EQ(platform::PumpWaitingMessages(), 0);
  EXPECT_EQ(calls, 2);
}

TEST(Hooks, MessageBoxGoesToTheHandlerOrStandardError) {
  std::string seen;
  owlhost::SetMessageBoxHandler([&](void*, const char* text, const char* caption, unsigned) {
    seen = std::string(caption) + "|" + text;
    return 7;
  });
  EXPECT_EQ(platform::MessageBox(nullptr, "Erro em abrir arquivo de \xEDndices", "Mensagem de erro", 0), 7);
  EXPECT_EQ(seen, "Mensagem de erro|Erro em abrir arquivo de \xEDndices");
  owlhost::SetMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::MessageBox(nullptr, "\xEDndices", "Caption", 0), platform::kIdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: \xc3\xadndices\n");
}

}  // namespace
