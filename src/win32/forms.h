#pragma once
// The program's five windows: the main window first, so that it is the application's main window, then
// the dialogs; destroyed in the reverse order, the main window last. The program shows the main window
// before it makes the dialogs, so that its first frame does not wait for windows nobody sees yet.

#include <memory>
#include <optional>
#include <string>

#include "win32/add_entry_dialog.h"
#include "win32/info_dialog.h"
#include "win32/main_window.h"
#include "win32/options_dialog.h"
#include "win32/wait_dialog.h"

struct Forms {
    // `toolFolder`: the program's own folder with a trailing separator; empty: found from the program's
    // own file. Only the main window is made here.
    Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
          const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder = {});
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // The dialogs, with the options' stored settings; again does nothing. Until then the main window's
    // buttons that open them do nothing, and a press takes the options as they start.
    void MakeDialogs();
    // Shows the main window and draws it, then makes the dialogs.
    void ShowMainWindow();

    MainWindow mainWindow;
    std::optional<AddEntryDialog> addEntryDialog;
    std::optional<OptionsDialog> optionsDialog;
    std::optional<InfoDialog> infoDialog;
    std::optional<WaitWindow> waitWindow;

  private:
    std::shared_ptr<qm::KeyStore> keys_;
    std::shared_ptr<qm::SecretStore> secrets_;
};
