#pragma once
// What the main window's and the options dialog's stores keep, in the order they write it.

#include "settings/form_storage.h"

namespace qm {

// The 21 properties of the main window, with its placement.
FormStorageLayout MainWindowLayout();

// The 8 properties of the options dialog; its two passwords live in the secret store.
FormStorageLayout OptionsDialogLayout();

}  // namespace qm
