#include "ui/Forms.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : frmMain(ui, keys, secrets, toolFolder),
      frmSelectFiles(&frmMain),
      frmOptions(&frmMain, keys, secrets),
      frmInfo(&frmMain),
      formTerminate(&frmMain, [this] { return frmMain.ProcessesReady(); }) {
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);
}
