#include "settings/persisted_layout.h"

namespace qm {

FormStorageLayout MainWindowLayout() {
    FormStorageLayout layout;
    layout.keepsPlacement = true;
    layout.storedProps = {
        "chkComplex.Checked",   "chkEnc.Checked",      "chkFrames.Checked",   "chkHidden.Checked",
        "chkImages.Checked",    "chkMerge.Checked",    "chkPdfLinks.Checked", "chkXML.Checked",
        "chkZoom.Checked",      "edtEnc.Text",         "edtEnd.Text",         "edtStart.Text",
        "edtZoom.Text",         "ListBox1.Items",      "chkSubDirs.Checked",  "edtOutDir.Text",
        "chkNewFolder.Checked", "chkGSDevice.Checked", "chkOutPath.Checked",  "edtGSDevice.Text",
        "chkSelected.Checked",
    };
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
