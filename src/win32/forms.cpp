#include "win32/forms.h"

#include "win32/window_keys.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : mainWindow(ui, keys, secrets, toolFolder),
      addEntryDialog(mainWindow.Handle()),
      optionsDialog(mainWindow.Handle(), keys, secrets),
      infoDialog(mainWindow.Handle()),
      waitWindow(mainWindow.Handle(), [this] { return mainWindow.ProcessesReady(); }) {
    mainWindow.setDialogs(&addEntryDialog, &optionsDialog, &infoDialog, &waitWindow);
    // F1 presses "&Hilfe" from whichever window has it.
    const auto openManual = [this] { SendMessageW(mainWindow.helpButton, BM_CLICK, 0, 0); };
    qm::SetWindowKeys(mainWindow.window(), qm::FormId::mainWindow, openManual);
    qm::SetWindowKeys(addEntryDialog.window(), qm::FormId::addEntryDialog, openManual);
    qm::SetWindowKeys(optionsDialog.window(), qm::FormId::optionsDialog, openManual);
    qm::SetWindowKeys(infoDialog.window(), qm::FormId::infoDialog, openManual);
    qm::SetWindowKeys(waitWindow.window(), qm::FormId::waitWindow, openManual);
}

Forms::~Forms() {
    for (HWND window :
         {mainWindow.Handle(), addEntryDialog.window().window(), optionsDialog.window().window(),
          infoDialog.window().window(), waitWindow.window().window()})
        qm::RemoveWindowKeys(window);
}
