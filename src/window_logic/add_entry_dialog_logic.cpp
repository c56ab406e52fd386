#include "window_logic/add_entry_dialog_logic.h"

#include <string>

#include "conversion/profile.h"

namespace qm {

void AddEntryDialogLogic::Button1Click() {
    OpenDialog1.fileName = kPdfMask;
    if (const auto chosen = c_.picker.pickFile(OpenDialog1)) c_.edtFilename.setText(*chosen);
    c_.btnOK.setFocus();
}

void AddEntryDialogLogic::btnOKClick() {
    const std::string text = c_.edtFilename.text();
    if (!IsPdfFileName(HostProfile(), text)) {
        c_.messages.showError(kNotAPdfEntryMessage);
        c_.edtFilenameFocus.setFocus();
        return;
    }
    if (addEntry_) addEntry_(text);
    c_.window.close();
}

void AddEntryDialogLogic::btnCancelClick() {
    c_.window.close();
}

}  // namespace qm
