/*
 * Builds the program's windows and ties them together: the main window first, the others on its
 * handle, then the main window learns of them and each window gets its key handling.
 */
#include "win32/Forms.h"

#include "win32/WindowKeys.h"

// Members are built in the order of their declaration, so frmMain has to be declared before the
// others, which take its handle.
Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : frmMain(ui, keys, secrets, toolFolder),
      frmSelectFiles(frmMain.Handle()),
      frmOptions(frmMain.Handle(), keys, secrets),
      frmInfo(frmMain.Handle()),
      formTerminate(frmMain.Handle(), [this] { return frmMain.ProcessesReady(); }) {
    // These pointers lead into this object, so it has to stay where it is.
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);
    // F1 presses "&Hilfe" from whichever window has it.
    const auto openManual = [this] { SendMessageW(frmMain.btnHelp, BM_CLICK, 0, 0); };
    qm::SetWindowKeys(frmMain.window(), qm::FormId::frmMain, openManual);
    qm::SetWindowKeys(frmSelectFiles.window(), qm::FormId::frmSelectFiles, openManual);
    qm::SetWindowKeys(frmOptions.window(), qm::FormId::frmOptions, openManual);
    qm::SetWindowKeys(frmInfo.window(), qm::FormId::frmInfo, openManual);
    qm::SetWindowKeys(formTerminate.window(), qm::FormId::formTerminate, openManual);
}

Forms::~Forms() {
    // The destructor's body runs before the members are destroyed, so their handles can still be
    // asked for.
    for (HWND window : {frmMain.Handle(), frmSelectFiles.window().window(), frmOptions.window().window(),
                        frmInfo.window().window(), formTerminate.window().window()})
        qm::RemoveWindowKeys(window);
}
