/*
 * Builds the options dialog once, hidden, and keeps it in step with its settings store for as long
 * as the object lives. The constructor sets up the controls first, then installs the window hook,
 * and creates the store last. From then on the hook tells the store when the dialog is shown or
 * closed. The destructor undoes this with the store first, while the controls still exist.
 */
#include "win32/options_dialog.h"

#include <commctrl.h>

#include "settings/persisted_layout.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/dialog_showing.h"
#include "win32/dialogs.h"
#include "win32/ui_thread.h"
#include "window_logic/path_fields.h"

// Members are initialised in the order the class declares them, so window_ must stay ahead of the
// handles looked up in it, and shown_ ahead of logic_, which is built on it.
OptionsDialog::OptionsDialog(HWND mainWindow, std::shared_ptr<qm::KeyStore> keys,
                             std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report)
    : window_(qm::BuildWindow(qm::FormId::optionsDialog, mainWindow)),
      optionsGroup(window_->control("optionsGroup")),
      chkOwnerPWD(window_->control("chkOwnerPWD")),
      edtOwner(window_->control("edtOwner")),
      chkUser(window_->control("chkUser")),
      edtUser(window_->control("edtUser")),
      chkGS(window_->control("chkGS")),
      edtGS(window_->control("edtGS")),
      chkPDFto(window_->control("chkPDFto")),
      edtPDFto(window_->control("edtPDFto")),
      lblJobs(window_->control("lblJobs")),
      edtJobs(window_->control("edtJobs")),
      okButton(window_->control("okButton")),
      shown_(window_->window()),
      logic_(shown_) {
    HWND window = window_->window();
    qm::SetFileFilter(edtGS, qm::kFileFieldFilter);
    qm::SetFileFilter(edtPDFto, qm::kFileFieldFilter);
    // The path fields are filled by their pickers and by drops, not by typing.
    SendMessageW(qm::FieldEdit(edtGS), EM_SETREADONLY, TRUE, 0);
    SendMessageW(qm::FieldEdit(edtPDFto), EM_SETREADONLY, TRUE, 0);
    HWND arrows = qm::NumberFieldArrows(edtJobs);
    SendMessageW(arrows, UDM_SETRANGE32, qm::kJobsMinimum, qm::kJobsMaximum);
    // Set before the store exists, so that a restored number replaces this first value and not the
    // other way round.
    qm::SetNumberFieldValue(arrows, qm::kJobsAtFirst);

    qm::SetClickHandler(okButton, [this] { OkClicked(); });
    qm::SetWindowHook(window, [this, window](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
            case DM_GETDEFID:
                // No default button: Enter presses only a button that has the focus.
                result = DefaultButtonForEnter(window, nullptr);
                return true;
            case WM_CLOSE:
                // "OK" and the close box: the dialog hides, and its settings are saved.
                ShowWindow(window, SW_HIDE);
                // The hook is installed before formStorage is made and outlives its reset, so the
                // pointer can be null here.
                if (formStorage) formStorage->closeAccepted();
                return true;
            case WM_SHOWWINDOW:
                // A zero lParam means a ShowWindow call caused the message. When the owner is
                // minimised or restored, lParam is nonzero and the field values are left alone.
                if (wParam && lParam == 0 && formStorage) formStorage->windowShown();
                return false;
            default:
                return false;
        }
    });
    qm::AddModelessWindow(window);
    SetFocus(chkOwnerPWD);

    // An empty std::function would throw when called, so a message box stands in for it.
    if (!report) {
        report = [window](const std::string& text) {
            // At program end the dialog may be hidden: the box then stands on its own.
            qm::ShowErrorMessage(IsWindowVisible(window) ? window : nullptr, text);
        };
    }
    formStorage = std::make_unique<qm::Win32SettingsStore>(
        *window_, qm::OptionsDialogLayout(), std::move(keys), std::move(secrets), std::move(report), false,
        qm::Win32SettingsStore::RestoreAt::CreationAndEveryShow);
}

OptionsDialog::~OptionsDialog() {
    formStorage.reset();
    // The hook captures this, so it has to go before the members do.
    qm::SetWindowHook(window_->window(), nullptr);
    qm::RemoveModelessWindow(window_->window());
}

void OptionsDialog::OkClicked() {
    logic_.OkClicked();
}

int OptionsDialog::Jobs() const {
    return qm::NumberFieldValue(qm::NumberFieldArrows(edtJobs));
}
