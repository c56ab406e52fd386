// The manual in help/: every local link and picture resolves (anchors included), and every caption it
// quotes as a control of the program (marked <span class="ctl">) stands in the program's own windows, so
// that a renamed check box breaks this test instead of the manual silently.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/Forms.h"
#include "ui/QtUiThread.h"
#include "ui_support.h"
#include "widgets/Dialogs.h"
#include "widgets/FilenameEdit.h"

namespace {

const QString kHelp = QStringLiteral(QM_SOURCE_DIR "/help");

QStringList Pages() {
    QStringList pages;
    QDirIterator it(kHelp, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) pages << it.next();
    pages.sort();
    return pages;
}

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> Ids(const QString& html) {
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const auto& match : id.globalMatch(html)) ids << match.captured(1);
    return ids;
}

// A caption as the user reads it: no "&" marker, no blanks at either end; a two-line label gives two.
QStringList Readable(const QString& caption) {
    QStringList parts;
    for (QString line : caption.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('&'));
        if (!line.trimmed().isEmpty()) parts << line.trimmed();
    }
    return parts;
}

// Every caption of the program's five windows: buttons, check boxes, labels, group boxes, window titles,
// and the entries of the file pickers' type lists.
QSet<QString> ProgramCaptions() {
    qm::PreparedDialogs noBoxes;
    QtUiThread ui;
    Forms forms(ui, std::make_shared<qm::MemoryKeyStore>(), std::make_shared<qm::MemorySecretStore>());
    QSet<QString> captions;
    const QList<QWidget*> windows = {&forms.frmMain, &forms.frmSelectFiles, &forms.frmOptions, &forms.frmInfo,
                                     &forms.formTerminate};
    for (QWidget* window : windows) {
        for (const QString& part : Readable(window->windowTitle())) captions << part;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (auto* file = qobject_cast<qm::FilenameEdit*>(control)) {
                for (const qm::FileFilter& filter : file->filters()) captions << filter.caption;
            }
            for (const QString& part : Readable(qm::testing::Caption(control))) captions << part;
        }
    }
    return captions;
}

}  // namespace

class ManualTest : public QObject {
    Q_OBJECT

  private slots:
    void everyLocalLinkAndPictureResolves() {
        const QStringList pages = Pages();
        QVERIFY2(pages.contains(kHelp + "/Quillmere.html"), "the start page the program opens");
        static const QRegularExpression reference(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
        int checked = 0;
        for (const QString& page : pages) {
            const QString html = Read(page);
            for (const auto& match : reference.globalMatch(html)) {
                const QString target = match.captured(1);
                if (target.contains(QLatin1Char(':'))) continue;  // an address, not a file of the manual
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString path = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
                QVERIFY2(QFileInfo::exists(path), qPrintable(page + ": " + target + " does not exist"));
                if (!anchor.isEmpty())
                    QVERIFY2(Ids(Read(path)).contains(anchor), qPrintable(page + ": no anchor " + target));
                ++checked;
            }
        }
        QVERIFY(checked > 50);
    }

    void quotedCaptionsStandInTheWindows() {
        const QSet<QString> captions = ProgramCaptions();
        static const QRegularExpression quoted(QStringLiteral("<span class=\"ctl\">(.*?)</span>"),
                                               QRegularExpression::DotMatchesEverythingOption);
        int checked = 0;
        for (const QString& page : Pages()) {
            for (const auto& match : quoted.globalMatch(Read(page))) {
                const QString caption =
                    QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
                QVERIFY2(captions.contains(caption), qPrintable(QFileInfo(page).fileName() + ": \"" +
                                                                caption + "\" is no caption of the program"));
                ++checked;
            }
        }
        QVERIFY(checked > 50);
    }
};

QTEST_MAIN(ManualTest)
#include "test_Manual.moc"
