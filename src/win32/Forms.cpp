#include "win32/Forms.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : frmMain(ui, keys, secrets, toolFolder),
      frmSelectFiles(frmMain.Handle()),
      frmOptions(frmMain.Handle(), keys, secrets),
      frmInfo(frmMain.Handle()),
      formTerminate(frmMain.Handle(), [this] { return frmMain.ProcessesReady(); }) {
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);
}
