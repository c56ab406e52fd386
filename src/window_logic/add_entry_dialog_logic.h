#pragma once
// What the add-entry dialog does, apart from its toolkit: the check of a typed entry's form, appending it
// to the main window's entry list, and the picker's rule.

#include <functional>
#include <string>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr char kNotAPdfEntryMessage[] =
    "Sie müssen eine PDF-Datei oder einen Pfad mit der Endung \"*.pdf\" angeben";
inline constexpr char kPdfMask[] = "*.pdf";

// The add-entry dialog's controls that its rules read and change.
struct SelectFilesControls {
    TextField& edtFilename;
    Focusable& edtFilenameFocus;
    Focusable& btnOK;
    FilePicker& picker;
    MessageBox& messages;
    Window& window;
};

class AddEntryDialogLogic {
  public:
    explicit AddEntryDialogLogic(SelectFilesControls controls) : c_(controls) {}

    // Where an accepted entry goes (the main window's list); none: nowhere.
    using AddEntry = std::function<void(const std::string& entry)>;
    void setAddEntry(AddEntry add) { addEntry_ = std::move(add); }

    // "&Suchen": the chosen file's path into the field; either way Enter then adds what the field holds.
    void Button1Click();
    // "&OK": a text of the form of a PDF file or a mask ending in ".pdf" is appended as typed and the
    // dialog closes; any other gets the message box and the focus goes back to the field.
    void btnOKClick();
    // "&Abbrechen", and the close box: the dialog closes; the field keeps its text.
    void btnCancelClick();

    // The open-file picker's settings: no folder of its own, and a name that need not exist.
    FileQuestion OpenDialog1{.startFolder = {}, .fileName = kPdfMask, .mustExist = false};

  private:
    SelectFilesControls c_;
    AddEntry addEntry_;
};

}  // namespace qm
