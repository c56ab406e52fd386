#include <QApplication>
#include <QIcon>

#include "platform/process.h"
#include "settings/registry_file.h"
#include "settings/secret_store.h"
#include "ui/Forms.h"
#include "ui/QtUiThread.h"
#include "widgets/Fonts.h"

int main(int argc, char* argv[]) {
    // A write to a pipe whose reader has gone must fail, not end the program.
    qm::IgnoreSigpipe();
    // The program runs on the glib event dispatcher, which every wait of it is tested with; Qt's own
    // dispatcher, chosen by this variable, has been seen to miss the wake-up at the end of a run.
    qunsetenv("QT_NO_GLIB");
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

    Forms forms(ui, keys, secrets);
    forms.frmMain.show();
    return app.exec();
}
