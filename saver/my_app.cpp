// SPDX-License-Identifier: MIT
#include "my_app.h"

#include "my_window.h"
#include "quorin_module.h"
#include "scrnsav_dlg.h"

namespace quorin {

TMyScrnSavApp::TMyScrnSavApp(const char* name, std::string cmd_line)
    : scrnsav::TScrnSavApp(name, Module(), std::move(cmd_line)) {}

void TMyScrnSavApp::MakeSaverWindow() { SaverWindow = new TMyScrnSavWindow(nullptr, kAppName, nullptr); }

void TMyScrnSavApp::MakeConfigDialog() {
  ConfigDialog = new scrnsav::TScrnSavDlg(nullptr, "IDD_CONFIGURE_BWCC", &GetModule());
}

}  // namespace quorin
