#pragma once
// The add-entry dialog: one PDF file or folder mask, typed or picked, checked for its form and appended
// to the main window's entry list.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <memory>

#include "win32/built_window.h"
#include "win32/role_adapters.h"
#include "window_logic/add_entry_dialog_logic.h"

class AddEntryDialog {
  public:
    // Created hidden, owned by `mainWindow`, over which it is first centred.
    explicit AddEntryDialog(HWND mainWindow);
    ~AddEntryDialog();
    AddEntryDialog(const AddEntryDialog&) = delete;
    AddEntryDialog& operator=(const AddEntryDialog&) = delete;

    // The list an accepted entry is appended to.
    // Where an accepted entry goes.
    void setAddEntry(qm::AddEntryDialogLogic::AddEntry add);
    qm::BuiltWindow& window() { return *window_; }
    HWND mainWindow() const { return mainWindow_; }

  private:
    HWND mainWindow_;
    std::unique_ptr<qm::BuiltWindow> window_;

  public:
    HWND promptLabel;
    HWND edtFilename;
    HWND okButton;
    HWND cancelButton;
    HWND searchButton;
    HWND folderButton;  // "O&rdner…"

    void SearchClicked();
    void OkClicked();
    void CancelClicked();

  private:
    qm::EditText edtFilenameText_;
    qm::ControlFocus okButtonFocus_;
    qm::OpenFilePicker picker_;
    qm::ErrorMessageBox messages_;
    qm::TopLevelWindow shown_;
    qm::AddEntryDialogLogic logic_;
};
