#include "ui/Forms.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets)
    : frmMain(ui, keys, secrets),
      frmSelectFiles(&frmMain),
      frmOptions(&frmMain, keys, secrets),
      frmInfo(&frmMain),
      formTerminate(&frmMain,
                    [this] { return frmMain.JvCreateProcess1.State() == qm::TJvProcessState::ready; }) {
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);
}
