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
    Focusable& okButton;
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

    // "&Suchen": each PDF picked becomes an entry and the dialog closes; cancelled, the field keeps its
    // text. The picker starts in the folder of the field's path, else in the folder last picked.
    void SearchClicked();
    // "O&rdner…": the folder picked becomes the entry "<folder>/*.pdf" and the dialog closes.
    void FolderClicked();
    // "&OK": a text of the form of a PDF file or a mask ending in ".pdf" is appended as typed and the
    // dialog closes; any other gets the message box and the focus goes back to the field.
    void OkClicked();
    // "&Abbrechen", and the close box: the dialog closes; the field keeps its text.
    void CancelClicked();

  private:
    std::string StartFolder() const;
    void Picked(const std::string& folder, const std::vector<std::string>& entries);

    SelectFilesControls c_;
    AddEntry addEntry_;
    std::string lastFolder_;  // picked while the program runs; not kept
};

}  // namespace qm
