#pragma once
// The program's five windows, created in their order (the main window first, so that it is the
// application's main window) and destroyed in the reverse one, the main window last.

#include <memory>
#include <string>

#include "win32/add_entry_dialog.h"
#include "win32/info_dialog.h"
#include "win32/main_window.h"
#include "win32/options_dialog.h"
#include "win32/wait_dialog.h"

struct Forms {
    // `toolFolder`: the program's own folder with a trailing separator; empty: found from the program's
    // own file.
    Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
          const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder = {});
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    MainWindow mainWindow;
    AddEntryDialog addEntryDialog;
    OptionsDialog optionsDialog;
    InfoDialog infoDialog;
    WaitWindow waitWindow;
};
