/*
 * Ties the window built from the add-entry layout to a logic object that holds the dialog's
 * decisions. The constructor wraps the controls and the window in adapters, hands these to logic_
 * and sets click handlers that pass each button's click on to it. A window hook answers the
 * question of the default button and the close message. Closing only hides the window, which lives
 * until this object is destroyed.
 */
#include "win32/add_entry_dialog.h"

#include "win32/controls.h"
#include "win32/dialog_showing.h"
#include "win32/ui_thread.h"

// Members are initialised in the header's order: window_ must come before the handles looked up in
// it, and the adapters before logic_, which receives them. A name the layout lacks makes control()
// throw.
AddEntryDialog::AddEntryDialog(HWND mainWindow)
    : mainWindow_(mainWindow),
      window_(qm::BuildWindow(qm::FormId::addEntryDialog, mainWindow)),
      promptLabel(window_->control("promptLabel")),
      edtFilename(window_->control("edtFilename")),
      okButton(window_->control("okButton")),
      cancelButton(window_->control("cancelButton")),
      searchButton(window_->control("searchButton")),
      folderButton(window_->control("folderButton")),
      edtFilenameText_(edtFilename),
      okButtonFocus_(okButton),
      // The picker has no file-type filter of its own.
      picker_(window_->window()),
      messages_(window_->window()),
      shown_(window_->window()),
      logic_({edtFilenameText_, edtFilenameText_, okButtonFocus_, picker_, messages_, shown_}) {
    HWND window = window_->window();
    SendMessageW(okButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    qm::SetClickHandler(searchButton, [this] { SearchClicked(); });
    qm::SetClickHandler(folderButton, [this] { logic_.FolderClicked(); });
    qm::SetClickHandler(okButton, [this] { OkClicked(); });
    qm::SetClickHandler(cancelButton, [this] { CancelClicked(); });
    qm::SetWindowHook(window, [this, window](UINT message, WPARAM, LPARAM, LRESULT& result) {
        switch (message) {
            case DM_GETDEFID:
                result = DefaultButtonForEnter(window, okButton);
                return true;
            case WM_CLOSE:
                // The close box, and the close of "&OK" and "&Abbrechen": the dialog hides.
                ShowWindow(window, SW_HIDE);
                // Reporting the message as handled keeps the default processing from destroying
                // the window.
                return true;
            default:
                break;
        }
        return false;
    });
    qm::AddModelessWindow(window);
    SetFocus(edtFilename);
}

AddEntryDialog::~AddEntryDialog() {
    // The hook captures this, and window_ destroys its window only after the members declared
    // below it are gone, so the hook goes first.
    qm::SetWindowHook(window_->window(), nullptr);
    qm::RemoveModelessWindow(window_->window());
}

void AddEntryDialog::setAddEntry(qm::AddEntryDialogLogic::AddEntry add) {
    logic_.setAddEntry(std::move(add));
}

void AddEntryDialog::SearchClicked() {
    logic_.SearchClicked();
}

void AddEntryDialog::OkClicked() {
    logic_.OkClicked();
}

void AddEntryDialog::CancelClicked() {
    logic_.CancelClicked();
}
