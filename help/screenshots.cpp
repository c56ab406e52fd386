// Draws the manual's pictures of the program's windows: the real windows, built by the program's own code
// with their real font, filled as a user would fill them, and rendered offscreen into PNG files.
//   screenshots <folder>     writes hauptfenster.png, protokoll.png, zusammenfassung.png, gross.png,
//                            hinzufuegen.png, optionen.png, info.png and warten.png into the folder

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/startup.h"
#include "ui/ui_thread.h"
#include "widgets/file_field.h"
#include "widgets/flat_button.h"
#include "widgets/folder_field.h"
#include "widgets/fonts.h"
#include "widgets/gradient_bar.h"
#include "widgets/log_view.h"
#include "widgets/status_bar.h"
#include "widgets/text_spin_box.h"

namespace {

// The window, or only the part `area` of it.
bool Save(QWidget& window, const QString& folder, const char* name, const QRect& area = QRect()) {
    window.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const QString path = folder + "/" + QString::fromLatin1(name);
    if (window.grab(area.isNull() ? window.rect() : area).save(path, "PNG")) return true;
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

// What a user's list and settings might hold.
void Fill(MainWindow& main) {
    for (const char* entry :
         {"/home/anna/Berichte/*.pdf", "/home/anna/Jahresbericht 2026.pdf", "/home/anna/Handbücher/*pdf"})
        main.AppendEntry(QString::fromUtf8(entry));
    main.entryList->setCurrentRow(1);
    main.chkComplex->setChecked(true);
    main.chkSubDirs->setChecked(true);
    main.chkOutPath->setChecked(true);
    main.edtOutDir->setText(QStringLiteral("/home/anna/Web/"));
    main.chkNewFolder->setChecked(true);
}

const char kLocked[] = "/home/anna/Berichte/Quartal 3.pdf";

// The window's log as the conversion writes it.
struct WindowLog : qm::Log {
    explicit WindowLog(MainWindow& window) : main(window) {}
    void append(const std::string& line) override { main.AppendLog(QString::fromStdString(line)); }
    MainWindow& main;
};

// The log of a press of two files while the second one runs: the first converted its three pages, the
// second is locked by a password the options do not hold.
void LogWhileRunning(MainWindow& main) {
    WindowLog log(main);
    for (const char* line : {qm::kBannerRule, "Beginne Konvertierung...", qm::kBannerRule,
                             "/home/anna/Berichte/Jahresbericht.pdf", "Page-1", "Page-2", "Page-3"})
        log.append(line);
    qm::AppendEndBanner(log);
    log.append(kLocked);
    log.append("Command Line Error: Incorrect password");
    main.logMemo->flush();
    main.logMemo->verticalScrollBar()->setValue(0);  // from the start banner on
}

// The same press once both runs have ended, the second with the converter's exit code 1: its end banner,
// then the press's summary in the log and in the status line, as the program writes them.
void LogAtTheEnd(MainWindow& main) {
    WindowLog log(main);
    qm::AppendEndBanner(log);
    const std::vector<std::string> summary =
        qm::PressSummary({.converted = 1, .unconverted = {{1, kLocked}}}, false);
    for (const std::string& line : summary) log.append(line);
    main.logMemo->flush();
    main.logMemo->verticalScrollBar()->setValue(main.logMemo->verticalScrollBar()->maximum());
    main.statusLine->setText(QString::fromStdString(summary.front()));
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
    MainWindow& main = forms.mainWindow;
    bool saved = true;

    main.show();
    Fill(main);
    saved &= Save(main, folder, "hauptfenster.png");

    // While a conversion runs: the bar and the status line tell which file of the press has started,
    // "Konvertieren" is greyed and "Abbrechen" written in red.
    LogWhileRunning(main);
    main.showLogButton->click();
    main.progress->setPosition(qm::ProgressShare(2, 2));
    main.statusLine->setText(QString::fromStdString(qm::ProgressText(2, 2, "Quartal 3.pdf")));
    main.convertButton->setEnabled(false);
    main.cancelButton->setCaptionColor(Qt::red);
    saved &= Save(main, folder, "protokoll.png");
    // The press has ended; only the log and the status line below it are drawn.
    LogAtTheEnd(main);
    main.progress->setPosition(0);
    main.convertButton->setEnabled(true);
    main.cancelButton->setCaptionColor(Qt::black);
    main.openOutputButton->show();  // the press converted a file
    const QPoint logCorner = main.logPanel->mapTo(&main, QPoint(0, 0));
    saved &= Save(main, folder, "zusammenfassung.png", QRect(logCorner, main.rect().bottomRight()));
    // Larger, the list and the log share the extra height; the list scrolls sideways to its long entry.
    main.AppendEntry(
        QStringLiteral("/home/anna/Projekte/Kundenakten/2026/Stadtwerke Nord/Ausschreibung "
                       "Netzausbau/Anlagen/Anlage 7 – Lageplan.pdf"));
    main.resize(790, 620);
    QCoreApplication::processEvents();
    saved &= Save(main, folder, "gross.png");
    main.resize(662, 460);
    QCoreApplication::processEvents();
    delete main.entryList->takeItem(main.entryList->count() - 1);
    main.hideLogButton->click();
    main.statusLine->setText(QString());

    AddEntryDialog& add = forms.addEntryDialog;
    add.edtFilename->setText(QStringLiteral("/home/anna/Berichte/*.pdf"));
    saved &= Save(add, folder, "hinzufuegen.png");
    add.hide();

    OptionsDialog& options = forms.optionsDialog;
    options.chkOwnerPWD->setChecked(true);
    options.edtOwner->setText(QStringLiteral("geheim"));
    options.chkPDFto->setChecked(true);
    options.edtPDFto->setText(QStringLiteral("/usr/bin/pdftohtml"));
    options.edtJobs->setValue(2);
    saved &= Save(options, folder, "optionen.png");
    options.hide();

    saved &= Save(forms.infoDialog, folder, "info.png");
    forms.infoDialog.hide();

    WaitWindow& wait = forms.waitWindow;
    wait.show();
    for (int tick = 0; tick < 12; ++tick) wait.waitProgress->setPosition(2 * (tick + 1));
    saved &= Save(wait, folder, "warten.png");
    wait.hide();
    return saved ? 0 : 1;
}
