/*
 * Builds the main window and its four dialogs as one set and gives each window its F1 and Escape
 * shortcuts. The dialogs are constructed with a pointer to the main window, which gets pointers to
 * them through setDialogs once all five exist.
 */
#include "ui/Forms.h"

#include <QShortcut>
#include <utility>

#include "widgets/TransparentButton.h"
#include "window_logic/window_keys.h"

Forms::Forms(qm::UiThread& ui, const std::shared_ptr<qm::KeyStore>& keys,
             const std::shared_ptr<qm::SecretStore>& secrets, const std::string& toolFolder)
    : frmMain(ui, keys, secrets, toolFolder),
      frmSelectFiles(&frmMain),
      frmOptions(&frmMain, keys, secrets),
      frmInfo(&frmMain),
      formTerminate(&frmMain, [this] { return frmMain.ProcessesReady(); }) {
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);
    BindWindowKeys(&frmMain, qm::FormId::frmMain);
    BindWindowKeys(&frmSelectFiles, qm::FormId::frmSelectFiles);
    BindWindowKeys(&frmOptions, qm::FormId::frmOptions);
    BindWindowKeys(&frmInfo, qm::FormId::frmInfo);
    BindWindowKeys(&formTerminate, qm::FormId::formTerminate);
}

// CommandForKey decides for each window and key: None leaves the key alone, OpenManual goes to the
// help button, and whatever else it answers closes the window. Each shortcut is a child of its
// window, which deletes it.
void Forms::BindWindowKeys(QWidget* window, qm::FormId form) {
    for (const auto& [sequence, key] :
         {std::pair{Qt::Key_F1, qm::WindowKey::F1}, std::pair{Qt::Key_Escape, qm::WindowKey::Escape}}) {
        const qm::KeyCommand command = qm::CommandForKey(form, key);
        if (command == qm::KeyCommand::None) continue;
        // While the window is active, ahead of its controls.
        auto* shortcut = new QShortcut(QKeySequence(sequence), window);
        if (command == qm::KeyCommand::OpenManual) {
            // F1 presses "&Hilfe" from whichever window has it.
            QObject::connect(shortcut, &QShortcut::activated, frmMain.btnHelp, &qm::TransparentButton::click);
        } else {
            QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
        }
    }
}
