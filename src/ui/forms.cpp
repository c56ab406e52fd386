/*
 * Creates the windows, makes the dialogs known to the main window and gives each window its F1 and
 * Esc shortcuts. The bindings come last because the F1 shortcut is connected to a button of the
 * finished main window.
 */
#include "ui/forms.h"

#include <QShortcut>
#include <utility>

#include "widgets/flat_button.h"
#include "window_logic/window_keys.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : mainWindow(ui, keys, secrets, toolFolder),
      addEntryDialog(&mainWindow),
      optionsDialog(&mainWindow, keys, secrets),
      infoDialog(&mainWindow),
      waitWindow(&mainWindow, [this] { return mainWindow.ProcessesReady(); }) {
    // The main window gets plain addresses of members, so a Forms object has to stay where it was
    // built.
    mainWindow.setDialogs(&addEntryDialog, &optionsDialog, &infoDialog, &waitWindow);
    BindWindowKeys(&mainWindow, qm::FormId::mainWindow);
    BindWindowKeys(&addEntryDialog, qm::FormId::addEntryDialog);
    BindWindowKeys(&optionsDialog, qm::FormId::optionsDialog);
    BindWindowKeys(&infoDialog, qm::FormId::infoDialog);
    BindWindowKeys(&waitWindow, qm::FormId::waitWindow);
}

void Forms::BindWindowKeys(QWidget* window, qm::FormId form) {
    for (const auto& [sequence, key] :
         {std::pair{Qt::Key_F1, qm::WindowKey::F1}, std::pair{Qt::Key_Escape, qm::WindowKey::Escape}}) {
        const qm::KeyCommand command = qm::CommandForKey(form, key);
        // No shortcut is made in this case, so the key still reaches the focused control.
        if (command == qm::KeyCommand::None) continue;
        // While the window is active, ahead of its controls.
        auto* shortcut = new QShortcut(QKeySequence(sequence), window);
        if (command == qm::KeyCommand::OpenManual) {
            // F1 presses "&Hilfe" from whichever window has it.
            QObject::connect(shortcut, &QShortcut::activated, mainWindow.helpButton, &qm::FlatButton::click);
        } else {
            // Esc asks for a normal close: the window's close handling runs and may refuse it.
            QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
        }
    }
}
