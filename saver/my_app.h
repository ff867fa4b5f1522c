// SPDX-License-Identifier: MIT
// The QUORIN application: the saver window of the symbol animations and the configuration
// dialog of its template.
#ifndef SAVER_MY_APP_H
#define SAVER_MY_APP_H

#include "scrnsav_app.h"

namespace quorin {

class TMyScrnSavApp : public scrnsav::TScrnSavApp {
 public:
  TMyScrnSavApp(const char* name, std::string cmd_line);
  void MakeSaverWindow() override;
  void MakeConfigDialog() override;
};

}  // namespace quorin

#endif
