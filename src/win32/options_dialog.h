#pragma once
// The options dialog: the two passwords and the places of Ghostscript and the converter, each with the
// check box that switches it on, and how many conversions run at once. The conversion reads these
// controls directly, so a change counts at once.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <memory>

#include "settings/form_storage.h"
#include "win32/built_window.h"
#include "win32/form_binding.h"
#include "win32/role_adapters.h"
#include "window_logic/options_dialog_logic.h"

class OptionsDialog {
  public:
    // Created hidden, owned by `mainWindow`, over which it is first centred. Its settings store keeps its
    // values in `keys` and the passwords in `secrets`; a failing save goes to `report` (empty: the error
    // message box). The values are restored at once, and again each time the dialog turns from hidden to
    // shown.
    OptionsDialog(HWND mainWindow, std::shared_ptr<qm::KeyStore> keys,
                  std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report = {});
    ~OptionsDialog();
    OptionsDialog(const OptionsDialog&) = delete;
    OptionsDialog& operator=(const OptionsDialog&) = delete;

    qm::BuiltWindow& window() { return *window_; }

  private:
    std::unique_ptr<qm::BuiltWindow> window_;

  public:
    HWND optionsGroup;
    HWND chkOwnerPWD;
    HWND edtOwner;
    HWND chkUser;
    HWND edtUser;
    HWND chkGS;
    HWND edtGS;
    HWND chkPDFto;
    HWND edtPDFto;
    HWND lblJobs;
    HWND edtJobs;  // how many conversions run at once
    HWND okButton;

    void OkClicked();
    // The number in the jobs field, kept within its range.
    int Jobs() const;

  private:
    qm::TopLevelWindow shown_;
    qm::OptionsDialogLogic logic_;

  public:
    // Last, so that it goes first and makes its destroy-time save while the controls still stand.
    std::unique_ptr<qm::Win32SettingsStore> formStorage;
};
