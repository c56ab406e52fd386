/*
 * Fills the field from the picker or by typing, and adds its text to the entry list only once OK
 * has accepted it as a PDF name.
 */
#include "window_logic/select_files_logic.h"

#include <string>

#include "conversion/profile.h"

namespace qm {

void TfrmSelectFilesLogic::Button1Click() {
    OpenDialog1.fileName = kPdfMask;
    if (const auto chosen = c_.picker.pickFile(OpenDialog1)) c_.edtFilename.setText(*chosen);
    c_.btnOK.setFocus();
}

void TfrmSelectFilesLogic::btnOKClick() {
    const std::string text = c_.edtFilename.text();
    // A refused text stays in the field and the dialog stays open.
    if (!IsPdfFileName(HostProfile(), text)) {
        c_.messages.showError(kNotAPdfEntryMessage);
        c_.edtFilenameFocus.setFocus();
        return;
    }
    if (entryList_ != nullptr) entryList_->add(text);
    c_.window.close();
}

void TfrmSelectFilesLogic::btnCancelClick() {
    c_.window.close();
}

}  // namespace qm
