#include "win32/add_entry_dialog.h"

#include "win32/DialogShowing.h"
#include "win32/Win32Controls.h"
#include "win32/Win32UiThread.h"

AddEntryDialog::AddEntryDialog(HWND mainWindow)
    : mainWindow_(mainWindow),
      window_(qm::BuildWindow(qm::FormId::addEntryDialog, mainWindow)),
      promptLabel(window_->control("promptLabel")),
      edtFilename(window_->control("edtFilename")),
      btnOK(window_->control("btnOK")),
      btnCancel(window_->control("btnCancel")),
      searchButton(window_->control("searchButton")),
      folderButton(window_->control("folderButton")),
      edtFilenameText_(edtFilename),
      btnOKFocus_(btnOK),
      // The picker has no file-type filter of its own.
      picker_(window_->window()),
      messages_(window_->window()),
      shown_(window_->window()),
      logic_({edtFilenameText_, edtFilenameText_, btnOKFocus_, picker_, messages_, shown_}) {
    HWND window = window_->window();
    SendMessageW(btnOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    qm::SetClickHandler(searchButton, [this] { SearchClicked(); });
    qm::SetClickHandler(folderButton, [this] { logic_.FolderClicked(); });
    qm::SetClickHandler(btnOK, [this] { OkClicked(); });
    qm::SetClickHandler(btnCancel, [this] { CancelClicked(); });
    qm::SetWindowHook(window, [this, window](UINT message, WPARAM, LPARAM, LRESULT& result) {
        switch (message) {
            case DM_GETDEFID:
                result = DefaultButtonForEnter(window, btnOK);
                return true;
            case WM_CLOSE:
                // The close box, and the close of "&OK" and "&Abbrechen": the dialog hides.
                ShowWindow(window, SW_HIDE);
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
