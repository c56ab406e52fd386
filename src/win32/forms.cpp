/*
 * Makes the main window at once and the four dialogs later, lends the dialogs to the main window
 * as plain pointers, and gives each of the five windows a key handler that clicks the main
 * window's help button. `waitWindow` is filled last, so it also serves as the sign that the other
 * three dialogs exist. Teardown goes backwards: key handlers off, the lent pointers cleared, then
 * the dialogs from the last made to the first.
 */
#include "win32/forms.h"

#include "win32/window_keys.h"

namespace {

// F1 presses "&Hilfe" from whichever window has it.
std::function<void()> OpenManual(MainWindow& mainWindow) {
    return [&mainWindow] { SendMessageW(mainWindow.helpButton, BM_CLICK, 0, 0); };
}

}  // namespace

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : mainWindow(ui, keys, secrets, toolFolder), keys_(keys), secrets_(secrets) {
    qm::SetWindowKeys(mainWindow.window(), qm::FormId::mainWindow, OpenManual(mainWindow));
}

void Forms::MakeDialogs() {
    if (waitWindow) return;
    addEntryDialog.emplace(mainWindow.Handle());
    optionsDialog.emplace(mainWindow.Handle(), keys_, secrets_);
    infoDialog.emplace(mainWindow.Handle());
    // The callback keeps `this`, so a Forms has to stay at its address; copying is ruled out in
    // the class.
    waitWindow.emplace(mainWindow.Handle(), [this] { return mainWindow.ProcessesReady(); });
    mainWindow.setDialogs(&*addEntryDialog, &*optionsDialog, &*infoDialog, &*waitWindow);
    qm::SetWindowKeys(addEntryDialog->window(), qm::FormId::addEntryDialog, OpenManual(mainWindow));
    qm::SetWindowKeys(optionsDialog->window(), qm::FormId::optionsDialog, OpenManual(mainWindow));
    qm::SetWindowKeys(infoDialog->window(), qm::FormId::infoDialog, OpenManual(mainWindow));
    qm::SetWindowKeys(waitWindow->window(), qm::FormId::waitWindow, OpenManual(mainWindow));
}

void Forms::ShowMainWindow() {
    mainWindow.Show();
    MakeDialogs();
}

Forms::~Forms() {
    if (waitWindow) {
        for (HWND window : {addEntryDialog->window().window(), optionsDialog->window().window(),
                            infoDialog->window().window(), waitWindow->window().window()})
            qm::RemoveWindowKeys(window);
        // The main window still points into the optionals here; the pointers are cleared before
        // the resets would leave them dangling.
        mainWindow.setDialogs(nullptr, nullptr, nullptr, nullptr);
        waitWindow.reset();
        infoDialog.reset();
        optionsDialog.reset();
        addEntryDialog.reset();
    }
    qm::RemoveWindowKeys(mainWindow.Handle());
}
