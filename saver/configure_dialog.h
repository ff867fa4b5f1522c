// SPDX-License-Identifier: MIT
// The dialog template "IDD_CONFIGURE_BWCC" of the configuration dialog.
#ifndef SAVER_CONFIGURE_DIALOG_H
#define SAVER_CONFIGURE_DIALOG_H

#include "casement/dialog_template.h"

namespace quorin {

extern const casement::DialogTemplate kConfigureDialog;

}  // namespace quorin

#endif
