#include "settings/persisted_layout.h"

namespace qm {

// The stored names are data: settings written by earlier versions must read back, so they never change.
// Each value is named "<stored name>_<property>". The stored name is the control's own name, except where a
// control was renamed; those keep the name a form designer once gave them:
//
//   value name          control     property
//   ListBox1_Items      entryList   Items      (a subkey "ListBox1_Items" with "Count" and "Item0"...)
//
// Beside these the store keeps, under the same key: FormVersion, ShowCmd, Flags, PixelsPerInch,
// MinMaxPos, NormPos (each also with the screen size appended, "NormPos(1024x768)"), ClientWidth and
// ClientHeight. The two passwords are kept in the secret store under the value names edtOwner_Text and
// edtUser_Text (platform/secret_service_*.cpp names the keyring schema and the Credential Manager's
// targets).

FormStorageLayout MainWindowLayout() {
    FormStorageLayout layout;
    layout.keepsPlacement = true;
    layout.storedProps = {
        "chkComplex.Checked",   "chkEnc.Checked",      "chkFrames.Checked",   "chkHidden.Checked",
        "chkImages.Checked",    "chkMerge.Checked",    "chkPdfLinks.Checked", "chkXML.Checked",
        "chkZoom.Checked",      "edtEnc.Text",         "edtEnd.Text",         "edtStart.Text",
        "edtZoom.Text",         "entryList.Items",     "chkSubDirs.Checked",  "edtOutDir.Text",
        "chkNewFolder.Checked", "chkGSDevice.Checked", "chkOutPath.Checked",  "edtGSDevice.Text",
        "chkSelected.Checked",
    };
    layout.storedNames = {{"entryList", "ListBox1"}};
    return layout;
}

FormStorageLayout OptionsDialogLayout() {
    FormStorageLayout layout;
    layout.storedProps = {
        "chkOwnerPWD.Checked", "chkPDFto.Checked", "chkUser.Checked", "chkGS.Checked", "edtGS.Text",
        "edtOwner.Text",       "edtPDFto.Text",    "edtUser.Text",    "edtJobs.Text",
    };
    layout.secrets = {{"edtOwner_Text", "Besitzer-Kennwort"}, {"edtUser_Text", "Anwender-Kennwort"}};
    return layout;
}

}  // namespace qm
