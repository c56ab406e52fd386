// Draws the manual's pictures of the program's windows: the real windows, built by the program's own code
// with their real font, filled as a user would fill them, and rendered offscreen into PNG files.
//   screenshots <folder>     writes hauptfenster.png, protokoll.png, hinzufuegen.png, optionen.png,
//                            info.png and warten.png into the folder

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/Forms.h"
#include "ui/QtUiThread.h"
#include "ui/Startup.h"
#include "widgets/DirectoryEdit.h"
#include "widgets/FilenameEdit.h"
#include "widgets/Fonts.h"
#include "widgets/GradientProgressBar.h"
#include "widgets/LogMemo.h"
#include "widgets/StatusBar.h"
#include "widgets/TextSpinBox.h"
#include "widgets/TransparentButton.h"

namespace {

bool Save(QWidget& window, const QString& folder, const char* name) {
    window.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const QString path = folder + "/" + QString::fromLatin1(name);
    if (window.grab().save(path, "PNG")) return true;
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

// What a user's list and settings might hold.
void Fill(TfrmMain& main) {
    for (const char* entry :
         {"/home/anna/Berichte/*.pdf", "/home/anna/Jahresbericht 2026.pdf", "/home/anna/Handbücher/*pdf"})
        main.AppendEntry(QString::fromUtf8(entry));
    main.ListBox1->setCurrentRow(1);
    main.chkComplex->setChecked(true);
    main.chkSubDirs->setChecked(true);
    main.chkOutPath->setChecked(true);
    main.edtOutDir->setText(QStringLiteral("/home/anna/Web/"));
    main.chkNewFolder->setChecked(true);
}

// The log of a press as the converter writes it for one file of two pages.
void Log(TfrmMain& main) {
    const QString rule(30, QLatin1Char('='));
    const QStringList lines = {
        rule,
        QStringLiteral("Beginne Konvertierung..."),
        rule,
        QStringLiteral("/home/anna/Berichte/Jahresbericht.pdf"),
        QStringLiteral("Page-1"),
        QStringLiteral("Page-2"),
        QString(),
        rule,
        QStringLiteral("Konvertierung beendet"),
        rule,
        QStringLiteral("/home/anna/Berichte/Quartal 3.pdf"),
        QStringLiteral("Page-1"),
        QString(),
        rule,
        QStringLiteral("Konvertierung beendet"),
        rule,
    };
    for (const QString& line : lines) main.AppendLog(line);
    main.Memo1->flush();
    main.Memo1->verticalScrollBar()->setValue(0);  // from the start banner on
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    qm::RegisterFonts();
    LoadQtTranslations();

    QtUiThread ui;
    Forms forms(ui, std::make_shared<qm::MemoryKeyStore>(), std::make_shared<qm::MemorySecretStore>(),
                "/usr/lib/quillmere/");
    TfrmMain& main = forms.frmMain;
    bool saved = true;

    main.show();
    Fill(main);
    saved &= Save(main, folder, "hauptfenster.png");

    Log(main);
    main.btnShowLog->click();
    main.progress->setPosition(40);
    saved &= Save(main, folder, "protokoll.png");
    main.btnHideLog->click();
    main.progress->setPosition(0);

    TfrmSelectFiles& add = forms.frmSelectFiles;
    add.edtFilename->setText(QStringLiteral("/home/anna/Berichte/*.pdf"));
    saved &= Save(add, folder, "hinzufuegen.png");
    add.hide();

    TfrmOptions& options = forms.frmOptions;
    options.chkOwnerPWD->setChecked(true);
    options.edtOwner->setText(QStringLiteral("geheim"));
    options.chkPDFto->setChecked(true);
    options.edtPDFto->setText(QStringLiteral("/usr/bin/pdftohtml"));
    options.edtJobs->setValue(2);
    saved &= Save(options, folder, "optionen.png");
    options.hide();

    saved &= Save(forms.frmInfo, folder, "info.png");
    forms.frmInfo.hide();

    TformTerminate& wait = forms.formTerminate;
    wait.show();
    for (int tick = 0; tick < 12; ++tick) wait.JvgProgress1->setPosition(2 * (tick + 1));
    saved &= Save(wait, folder, "warten.png");
    wait.hide();
    return saved ? 0 : 1;
}
