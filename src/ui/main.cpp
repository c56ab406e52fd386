#include <QApplication>
#include <QIcon>

#include "platform/process.h"
#include "settings/registry_file.h"
#include "settings/secret_store.h"
#include "ui/QtUiThread.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/frmTerminate.h"
#include "ui/untInfo.h"
#include "widgets/Fonts.h"

int main(int argc, char* argv[]) {
    // A write to a pipe whose reader has gone must fail, not end the program.
    qm::IgnoreSigpipe();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(quillmere);
    qm::RegisterFonts();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addFile(QString(":/icon-%1.png").arg(size));
    app.setWindowIcon(icon);
    // Closing the main window ends the program, also while the wait dialog is on screen.
    app.setQuitOnLastWindowClosed(false);

    QtUiThread ui;
    auto keys = qm::UserSettingsFile();
    auto secrets = qm::UserSecretStore();

    // Created in this order and destroyed in the reverse one, the main window last.
    TfrmMain frmMain(ui, keys, secrets);
    TfrmSelectFiles frmSelectFiles(&frmMain);
    TfrmOptions frmOptions(&frmMain, keys, secrets);
    TfrmInfo frmInfo(&frmMain);
    TformTerminate formTerminate(
        &frmMain, [&frmMain] { return frmMain.JvCreateProcess1.State() == qm::TJvProcessState::ready; });
    frmMain.setDialogs(&frmSelectFiles, &frmOptions, &frmInfo, &formTerminate);

    frmMain.show();
    return app.exec();
}
