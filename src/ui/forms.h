#pragma once
// The program's five windows, created in their order (the main window first, so that it is the
// application's main window) and destroyed in the reverse one, the main window last.

#include <memory>
#include <string>

#include "ui/add_entry_dialog.h"
#include "ui/info_dialog.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/wait_dialog.h"
#include "window_logic/window_layout.h"

namespace qm {
class KeyStore;
class SecretStore;
class UiThread;
}  // namespace qm

struct Forms {
    // `toolFolder`: the program's own folder with a trailing separator; empty: found from the program's
    // own file.
    Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
          const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder = {});

    MainWindow mainWindow;
    AddEntryDialog addEntryDialog;
    OptionsDialog optionsDialog;
    InfoDialog infoDialog;
    WaitWindow waitWindow;

  private:
    // F1 and Esc in the window, by the windows' shared rule.
    void BindWindowKeys(QWidget* window, qm::FormId form);
};
