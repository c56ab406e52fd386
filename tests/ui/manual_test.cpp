// The manuals the build writes from help/ for each system (scripts/help-for): in each, every local link
// and picture resolves (anchors included), every caption it quotes as a control of the program (marked
// <span class="ctl">) stands in the program's own windows, so that a renamed check box breaks this test
// instead of the manual silently, and nothing of the other system is left. And the writer itself: what it
// keeps and drops of the marked passages, and the marks it refuses.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>
#include <utility>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/ui_thread.h"
#include "ui_support.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/log_view.h"

namespace {

// Both this path and the one in Manual() come from macros set by the build, so the test needs the
// source tree and the build folder to stay where they were at compile time.
const QString kHelpFor = QStringLiteral(QM_SOURCE_DIR "/scripts/help-for");

// The manual of one system as the build wrote it.
QString Manual(const QString& system) {
    // Nothing here writes the manual: the build must have run first, or Pages() finds no page and
    // the tests fail on their first check or their count.
    return QStringLiteral(QM_BINARY_DIR "/help/") + system;
}

QStringList Pages(const QString& manual) {
    QStringList pages;
    // A missing folder gives an empty list and no error, which is why the callers also check how
    // much they have looked at. The iterator promises no order, hence the sort below.
    QDirIterator it(manual, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) pages << it.next();
    pages.sort();
    return pages;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads like an empty one. The comparisons below still notice it,
    // since the bytes they expect are not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Read(const QString& path) {
    return QString::fromUtf8(ReadBytes(path));
}

bool Write(const QString& path, const QByteArray& bytes) {
    // QFile::open creates no folders, so the parents are made first. The file is closed on return,
    // which puts the bytes on disk before a writer process reads them.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Run {
    // -1 stands for a run that did not start, crashed or took longer than a minute. It fails a
    // test that expects 0; a test that expects a refusal must look at the message as well, because
    // -1 is not 0 either.
    int exitCode = -1;
    QString errors;
};

// scripts/help-for on a manual in `source`, into `target`.
Run HelpFor(const QString& system, const QString& source, const QString& target) {
    QProcess process;
    process.start(kHelpFor, {system, source, target});
    // waitForFinished also returns false when the script could not be started, so that case ends
    // here too, with empty errors.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QSet<QString> Ids(const QString& html) {
    QSet<QString> ids;
    // The word boundary keeps an attribute such as grid="x" from counting as an id. Values in
    // single quotes are not seen.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const auto& match : id.globalMatch(html)) ids << match.captured(1);
    return ids;
}

// A caption as the user reads it: no "&" marker, no blanks at either end; a two-line label gives two.
QStringList Readable(const QString& caption) {
    // "&Eins\n Zwei " gives "Eins" and "Zwei"; a line with nothing but blanks or markers gives no
    // part, so an empty caption adds nothing to the set.
    QStringList parts;
    for (QString line : caption.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('&'));
        if (!line.trimmed().isEmpty()) parts << line.trimmed();
    }
    return parts;
}

// Every caption of the program's five windows: buttons, check boxes, labels, group boxes, window titles,
// and the entries of the file pickers' type lists.
QSet<QString> ReadProgramCaptions() {
    // The order of these three locals matters: they are destroyed in reverse, so the windows in
    // forms go before the ui object and the prepared dialogs they were built with.
    qm::PreparedDialogs noBoxes;
    QtUiThread ui;
    Forms forms(ui, std::make_shared<qm::MemoryKeyStore>(), std::make_shared<qm::MemorySecretStore>());
    QSet<QString> captions;
    const QList<QWidget*> windows = {&forms.mainWindow, &forms.addEntryDialog, &forms.optionsDialog,
                                     &forms.infoDialog, &forms.waitWindow};
    for (QWidget* window : windows) {
        for (const QString& part : Readable(window->windowTitle())) captions << part;
        // findChildren goes down through nested widgets, so controls inside group boxes are found
        // from the window alone. File fields and the log view hold further captions that are no
        // widget's own text, so they are asked for them separately.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (auto* file = qobject_cast<qm::FileField*>(control)) {
                // Filter captions go in as they are, without Readable(), so the manual has to
                // quote them character for character.
                for (const qm::FileFilter& filter : file->filters()) captions << filter.caption;
            }
            if (auto* log = qobject_cast<qm::LogView*>(control)) {
                // The menu is built just to be read and is not popped up. It lives until the end
                // of this block, and the set keeps its own copies of the texts.
                const std::unique_ptr<QMenu> menu = log->contextMenu({});
                for (const QAction* action : menu->actions())
                    for (const QString& part : Readable(action->text())) captions << part;
            }
            for (const QString& part : Readable(qm::testing::Caption(control))) captions << part;
        }
    }
    return captions;
}

const QSet<QString>& ProgramCaptions() {
    // Built at the first call and shared by both manuals. It must not become a global: the windows
    // need the QApplication, which exists only once the test's main has started.
    static const QSet<QString> captions = ReadProgramCaptions();
    return captions;
}

// Shared by the tests that need no more than the manual's folder; the row name says in a failure
// which system's manual it was.
void AddManualRows() {
    QTest::addColumn<QString>("manual");
    for (const char* system : {"linux", "windows"})
        QTest::newRow(system) << Manual(QString::fromLatin1(system));
}

}  // namespace

// Qt Test runs the private slots as tests and calls a slot with the ending _data first, to fill
// the rows for the slot of the same name. The first three tests read the manuals of the build; the
// others run the writer on small sources in a temporary folder, so they do not depend on the text
// of the real help.
class ManualTest : public QObject {
    Q_OBJECT

  private slots:
    void everyLocalLinkAndPictureResolves_data() { AddManualRows(); }
    void everyLocalLinkAndPictureResolves() {
        QFETCH(QString, manual);
        const QStringList pages = Pages(manual);
        QVERIFY2(pages.contains(manual + "/Quillmere.html"), "the start page the program opens");
        static const QRegularExpression reference(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
        int checked = 0;
        for (const QString& page : pages) {
            const QString html = Read(page);
            for (const auto& match : reference.globalMatch(html)) {
                const QString target = match.captured(1);
                // A colon anywhere in the target skips it, so a file of the manual with a colon in
                // its name would go unchecked.
                if (target.contains(QLatin1Char(':'))) continue;  // an address, not a file of the manual
                // "hilfe/seite.html#oben" splits into the file "hilfe/seite.html", taken from the
                // folder of the page, and the anchor "oben". For "#oben" the file part is empty
                // and the page itself is searched for the anchor.
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString path = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
                QVERIFY2(QFileInfo::exists(path), qPrintable(page + ": " + target + " does not exist"));
                if (!anchor.isEmpty())
                    QVERIFY2(Ids(Read(path)).contains(anchor), qPrintable(page + ": no anchor " + target));
                ++checked;
            }
        }
        // Without a lower bound the test would pass if the pattern no longer matched the way the
        // pages write their links. Skipped addresses do not count.
        QVERIFY(checked > 50);
    }

    void quotedCaptionsStandInTheWindows_data() { AddManualRows(); }
    void quotedCaptionsStandInTheWindows() {
        QFETCH(QString, manual);
        const QSet<QString>& captions = ProgramCaptions();
        // The lazy match stops at the first </span>, so a caption must hold no span of its own.
        // The option lets a caption run over a line break in the source.
        static const QRegularExpression quoted(QStringLiteral("<span class=\"ctl\">(.*?)</span>"),
                                               QRegularExpression::DotMatchesEverythingOption);
        int checked = 0;
        for (const QString& page : Pages(manual)) {
            for (const auto& match : quoted.globalMatch(Read(page))) {
                // Entities are decoded, inner tags dropped and line breaks turned into single
                // blanks: "&Ouml;ffnen\n  <b>als</b>" becomes "Öffnen als".
                const QString caption =
                    QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
                // The match is exact, case included. A label of two lines must be quoted one line
                // at a time, because Readable() put its lines into the set separately.
                QVERIFY2(captions.contains(caption), qPrintable(QFileInfo(page).fileName() + ": \"" +
                                                                caption + "\" is no caption of the program"));
                ++checked;
            }
        }
        QVERIFY(checked > 50);
    }

    // A passage left unmarked shows up in the wrong manual; a mark the writer missed shows up as itself.
    void eachManualSpeaksOfItsOwnSystemOnly_data() {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QStringList>("foreign");
        // The marks are given without their closing "-->", so that one with a blank or a typing
        // error at its end is found as well.
        const QStringList marks = {"<!--linux", "<!--/linux", "<!--windows", "<!--/windows"};
        QTest::newRow("linux") << Manual("linux")
                               << marks + QStringList{"C:\\", "Registrierungs-Editor", "Startmenü",
                                                      "Anmeldeinformationsverwaltung", "Setup-Programm"};
        QTest::newRow("windows") << Manual("windows")
                                 << marks + QStringList{"/home/",        "/usr/",       "Terminal",
                                                        "Schlüsselbund", "apt install", "poppler-utils",
                                                        "XDG_"};
    }
    void eachManualSpeaksOfItsOwnSystemOnly() {
        QFETCH(QString, manual);
        QFETCH(QStringList, foreign);
        QDirIterator it(manual, QDir::Files, QDirIterator::Subdirectories);
        int checked = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            // Pictures in PNG form are bytes, not text. The other files are searched too, not just
            // the pages, since an SVG picture can hold words.
            if (file.endsWith(QLatin1String(".png"))) continue;
            const QString text = Read(file);
            for (const QString& word : foreign)
                QVERIFY2(!text.contains(word), qPrintable(file + " speaks of " + word));
            ++checked;
        }
        QVERIFY(checked > 10);
    }

    // What each system's manual keeps of a marked source.
    void writerKeepsOneSystem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("linux");
        QTest::addColumn<QByteArray>("windows");
        QTest::newRow("within a line")
            << "Quillmere.html"
            << QByteArray("a <!--linux-->/home<!--/linux--><!--windows-->C:\\<!--/windows--> b\n")
            << QByteArray("a /home b\n") << QByteArray("a C:\\ b\n");
        // A line that holds nothing but a mark disappears together with its line break, while the
        // blank line between l1 and l2 belongs to the passage and stays.
        QTest::newRow("over lines, the mark lines go")
            << "Quillmere.html"
            << QByteArray("x\n<!--linux-->\nl1\n\nl2\n<!--/linux-->\n<!--windows-->\nw\n<!--/windows-->\ny\n")
            << QByteArray("x\nl1\n\nl2\ny\n") << QByteArray("x\nw\ny\n");
        // Here the marks share their lines with text, so the line break stays even where the
        // passage goes: Windows loses "b" and "c" but keeps "a ", the break and " d".
        QTest::newRow("from inside one line into another")
            << "hilfe/seite.html" << QByteArray("a <!--linux-->b\nc<!--/linux--> d\n")
            << QByteArray("a b\nc d\n") << QByteArray("a \n d\n");
        QTest::newRow("unmarked text and other comments stay")
            << "hilfe/bild.svg" << QByteArray("<!-- note -->\n\n  text\n")
            << QByteArray("<!-- note -->\n\n  text\n") << QByteArray("<!-- note -->\n\n  text\n");
    }
    void writerKeepsOneSystem() {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, linux);
        QFETCH(QByteArray, windows);
        QTemporaryDir dir;
        // Two rows test another file than the start page, so a plain one is written first; in the
        // other rows the next line overwrites it. The two folders are made in case the row did not
        // need them, which gives the writer the same layout in each row.
        QVERIFY(Write(dir.filePath("help/Quillmere.html"), "start\n"));
        QVERIFY(Write(dir.filePath("help/" + name), source));
        QVERIFY(QDir().mkpath(dir.filePath("help/hilfe")));
        QVERIFY(QDir().mkpath(dir.filePath("help/windows")));
        for (const auto& [system, expected] : {std::pair{"linux", linux}, std::pair{"windows", windows}}) {
            const QString target = dir.filePath(system);
            const Run run = HelpFor(system, dir.filePath("help"), target);
            QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
            // Compared as bytes, so that blanks at line ends and the line breaks themselves count.
            QCOMPARE(ReadBytes(target + "/" + name), expected);
        }
    }

    // The pictures of the windows come from each system's own folder; one without a picture of its own
    // for Windows is left out there.
    void eachManualShowsItsOwnWindows() {
        QTemporaryDir dir;
        QVERIFY(Write(dir.filePath("help/Quillmere.html"), "start\n"));
        QVERIFY(Write(dir.filePath("help/hilfe/hauptfenster.png"), "linux main"));
        QVERIFY(Write(dir.filePath("help/hilfe/protokoll.png"), "linux log"));
        // A drawing without a counterpart in help/windows: unlike protokoll.png it must reach both
        // manuals.
        QVERIFY(Write(dir.filePath("help/hilfe/ordner.svg"), "<svg/>\n"));
        QVERIFY(Write(dir.filePath("help/windows/hauptfenster.png"), "windows main"));
        QCOMPARE(HelpFor("linux", dir.filePath("help"), dir.filePath("linux")).exitCode, 0);
        QCOMPARE(HelpFor("windows", dir.filePath("help"), dir.filePath("windows")).exitCode, 0);
        // In the order of entryList, which sorts by name unless told otherwise.
        const QStringList names = {"hauptfenster.png", "ordner.svg", "protokoll.png"};
        QCOMPARE(QDir(dir.filePath("linux/hilfe")).entryList(QDir::Files), names);
        QCOMPARE(ReadBytes(dir.filePath("linux/hilfe/hauptfenster.png")), QByteArray("linux main"));
        QCOMPARE(QDir(dir.filePath("windows/hilfe")).entryList(QDir::Files),
                 (QStringList{"hauptfenster.png", "ordner.svg"}));
        // The name alone would not show which folder the picture came from; the content does.
        QCOMPARE(ReadBytes(dir.filePath("windows/hilfe/hauptfenster.png")), QByteArray("windows main"));
    }

    // Marks the writer cannot pair are refused with the file and line, and leave no page behind.
    void writerRefusesUnpairedMarks_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("one inside the other")
            << QByteArray("a\n<!--linux--><!--windows-->b<!--/windows--><!--/linux-->\n")
            << "Quillmere.html:2: <!--windows--> inside <!--linux-->";
        // The line named is that of the opening mark, 2, and not the last line, where the lack is
        // noticed.
        QTest::newRow("never closed")
            << QByteArray("a\n<!--windows-->\nb\n") << "Quillmere.html:2: <!--windows--> is not closed";
        QTest::newRow("closing what is not open")
            << QByteArray("<!--linux-->a<!--/windows-->\n")
            << "Quillmere.html:1: <!--/windows--> closes no <!--windows-->";
    }
    void writerRefusesUnpairedMarks() {
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(Write(dir.filePath("help/Quillmere.html"), source));
        QVERIFY(QDir().mkpath(dir.filePath("help/hilfe")));
        QVERIFY(QDir().mkpath(dir.filePath("help/windows")));
        // Both systems must refuse the source, whether the faulty passage is one they would keep
        // or drop.
        for (const char* system : {"linux", "windows"}) {
            const QString target = dir.filePath(system);
            const Run run = HelpFor(system, dir.filePath("help"), target);
            QVERIFY2(run.exitCode != 0, system);
            // This check also catches a script that did not run at all: its exit code of -1 passes
            // the line above, but its errors are empty.
            QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
            QVERIFY(!QFileInfo::exists(target + "/Quillmere.html"));
        }
    }
};

// Creates the QApplication before the first test, which the windows need. The moc output is
// included below because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(ManualTest)
#include "manual_test.moc"
