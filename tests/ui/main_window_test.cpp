// The main window: its layout, the enabling rule, list editing, drops, the panels, and a conversion driven
// through its buttons with a stub converter.

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "conversion/profile.h"
#include "layout_support.h"
#include "settings/memory_key_store.h"
#include "settings/registry_file.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/startup.h"
#include "ui/ui_thread.h"
#include "ui_support.h"
#include "widgets/colours.h"
#include "widgets/dialogs.h"
#include "widgets/flat_button.h"
#include "widgets/folder_field.h"
#include "widgets/gradient_bar.h"
#include "widgets/log_view.h"
#include "widgets/status_bar.h"
#include "widgets/transparent_picture.h"

namespace {

// The five windows as the program creates them, on in-memory settings.
struct Program {
    // No modal box may block a test: an unexpected one is recorded and closed.
    qm::PreparedDialogs dialogs;
    // Members go in reverse order of declaration, so the windows in `forms` are destroyed before
    // the thread object, the stores and the prepared dialogs they work with. Keep `forms` below
    // everything that create() hands to it.
    QtUiThread ui;
    // Shared ownership lets a second Program take over the store of the first, which is how the
    // tests play a restart: the settings outlive the windows that wrote them.
    std::shared_ptr<qm::MemoryKeyStore> keys = std::make_shared<qm::MemoryKeyStore>();
    std::shared_ptr<qm::MemorySecretStore> secrets = std::make_shared<qm::MemorySecretStore>();
    std::unique_ptr<Forms> forms;
    // These five point into `*forms` and own nothing. After destroy() they dangle until the next
    // create() sets them again.
    MainWindow* main = nullptr;
    AddEntryDialog* selectFiles = nullptr;
    OptionsDialog* options = nullptr;
    InfoDialog* info = nullptr;
    WaitWindow* terminate = nullptr;

    // The windows exist from the start, built on fresh, empty stores. A test that wants other
    // stores assigns `keys` and `secrets`, then calls destroy() and create(); the assignment alone
    // does not reach windows already built.
    Program() { create(); }

    // Reads `keys` and `secrets` at the moment of the call. Called while windows still exist, it
    // would build the new set before the assignment drops the old one, so the tests call destroy()
    // first and never have two sets at once.
    void create() {
        forms = std::make_unique<Forms>(ui, keys, secrets);
        main = &forms->mainWindow;
        selectFiles = &forms->addEntryDialog;
        options = &forms->optionsDialog;
        info = &forms->infoDialog;
        terminate = &forms->waitWindow;
    }
    void destroy() { forms.reset(); }
};

// Makes the missing folders as well: "pdftohtml/pdftohtml" below an empty folder creates
// "pdftohtml" first. The file is closed before it becomes executable, since the text may sit in
// QFile's buffer until then and Linux refuses to run a file that is open for writing. A failing
// QVERIFY returns from this helper only; the failure is recorded, but the calling test goes on.
void WriteExecutable(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The texts from top to bottom, so that one comparison covers the content, the order and the
// number of the entries.
QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Log lines are gathered before they reach the document; the flush brings them in now, so that a
// test need not wait for the batch. Empty lines are kept, and an empty log gives one empty string,
// not an empty list.
QStringList LogLines(const MainWindow& w) {
    w.logMemo->flush();
    return w.logMemo->toPlainText().split('\n');
}

}  // namespace

// Stands in for the desktop's handler of local files.
class OpenedUrls : public QObject {
    Q_OBJECT

  public:
    // In the order of opening and with repeats, so a comparison with a list of one address also
    // shows that nothing was opened twice.
    QList<QUrl> urls;

  public slots:
    // setUrlHandler() finds this slot by the string "open" at run time. Renaming it, or changing
    // its single QUrl parameter, would still compile but no longer receive the addresses.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs the private slots in their order here; one whose name ends in _data supplies the
// rows for the slot of the same name, which then runs once per row. Each test builds its own
// windows and stores, so none depends on what another left in the settings. The address handler
// belongs to the whole process, so the tests that set it also take it back.
class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    // The expected values come from the program's own table, so a change to the table needs no
    // change here. What is tested is that the built window follows it.
    void layout_data() { qm::testing::AddLayoutRows(qm::LayoutOf(qm::FormId::mainWindow)); }
    // Builds all windows anew for each row and never shows the main one, so the geometry compared
    // is the one construction gave it, before any settings are restored.
    void layout() {
        Program p;
        qm::testing::CompareWithLayoutRow(p.main);
    }

    void startUpShowsOnlyTheMainWindow() {
        Program p;
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        const QList<QWidget*> dialogs = {p.selectFiles, p.options, p.info, p.terminate};
        for (QWidget* dialog : dialogs) {
            QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
            // Each dialog must be a window of its own; as a plain child it would be drawn inside
            // another window.
            QVERIFY(dialog->isWindow());
        }
        QCOMPARE(p.selectFiles->windowTitle(), QString("Ordner und Dateien"));
        QCOMPARE(p.options->windowTitle(), QString("Optionen"));
        QCOMPARE(p.info->windowTitle(), QString("Info"));
        QCOMPARE(p.terminate->windowTitle(), QString("Bitte warten..."));
    }

    void helpOpensTheHelpFileBesideTheProgramAndIsSilentWithoutIt() {
        QTemporaryDir tools;
        OpenedUrls opened;
        QDesktopServices::setUrlHandler("file", &opened, "open");
        Program p;
        // QTemporaryDir::path() has no slash at its end, so the tests add one to make the folder a
        // prefix for the names below it.
        p.main->ToolFolder = (tools.path() + "/").toStdString();
        p.main->helpButton->click();
        QVERIFY(opened.urls.isEmpty());
        // The unnamed QFile creates the file as it opens and closes it at the end of the
        // statement. An empty file is enough, because the button needs only its existence.
        QFile(tools.filePath("Quillmere.html")).open(QIODevice::WriteOnly);
        p.main->helpButton->click();
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(tools.filePath("Quillmere.html"))});
        // Covers both clicks: the one without the file must not have raised a message either.
        QVERIFY(p.dialogs.requests().empty());
        QDesktopServices::unsetUrlHandler("file");
    }

    // Alt with a button's underlined letter, typed on the main window, presses the button.
    void underlinedLettersPressTheButtons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("entries");  // the last one selected
        QTest::addColumn<QStringList>("effects");
        // The line for the list is added for every row, whatever the key did, so with no entries
        // it reads "Liste: " with nothing after it.
        const QString none = "Liste: ";
        // The test selects the last entry, b.pdf, so deleting the selection leaves a.pdf.
        QTest::newRow("Alt+L deletes the selected entry")
            << int(Qt::Key_L) << QStringList{"a.pdf", "b.pdf"} << QStringList{"Liste: a.pdf"};
        QTest::newRow("Alt+A empties the list")
            << int(Qt::Key_A) << QStringList{"a.pdf", "b.pdf"} << QStringList{none};
        // With an empty list the press ends in a message, which the prepared dialogs record
        // instead of showing. It appears in the effects with "Meldung: " before its text.
        QTest::newRow("Alt+K starts a conversion")
            << int(Qt::Key_K) << QStringList{}
            << QStringList{"Meldung: In der Liste sind keine Dateien/Ordner zum Konvertieren.", none};
        // With no press running there is nothing to cancel, and nothing changes.
        QTest::newRow("Alt+B with nothing to cancel") << int(Qt::Key_B) << QStringList{} << QStringList{none};
        QTest::newRow("Alt+O opens the options")
            << int(Qt::Key_O) << QStringList{} << QStringList{"Optionen", none};
        // "&Hilfe" underlines the H too, but F1 is its key.
        QTest::newRow("Alt+H adds") << int(Qt::Key_H) << QStringList{}
                                    << QStringList{"Ordner und Dateien", none};
    }
    // Gathers everything the key caused as text, in a fixed order: windows opened, addresses
    // opened, messages, the list, and the status line if it has text. The whole list is compared,
    // so an unexpected effect fails the row as surely as a missing one. Alt+O, for example, must
    // give exactly "Optionen" and "Liste: ".
    void underlinedLettersPressTheButtons() {
        QFETCH(int, key);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, effects);
        QTemporaryDir tools;
        // With both tools and the help file in place, no recorded effect can come from one of them
        // being absent.
        WriteExecutable(tools.filePath("pdftohtml/pdftohtml"), "#!/bin/sh\n");
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        QFile(tools.filePath("Quillmere.html")).open(QIODevice::WriteOnly);
        OpenedUrls opened;
        QDesktopServices::setUrlHandler("file", &opened, "open");
        Program p;
        MainWindow& w = *p.main;
        w.ToolFolder = (tools.path() + "/").toStdString();
        w.show();
        // Qt matches underlined letters only in the active window, so without this and the wait
        // the key would do nothing.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // After the show, whose restore fills the list from the settings.
        for (const QString& entry : entries) w.AppendEntry(entry);
        // With two entries this selects row 1; with none it passes -1, which selects nothing.
        w.entryList->setCurrentRow(w.entryList->count() - 1);

        // The key goes to the window and not to a button, so it takes the same way through Qt's
        // shortcut matching as a typed one.
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        QStringList seen;
        for (const auto& [dialog, caption] :
             {std::pair<QWidget*, const char*>{p.selectFiles, "Ordner und Dateien"},
              {p.options, "Optionen"},
              {p.terminate, "Bitte warten..."}}) {
            if (dialog->isVisible()) seen << caption;
        }
        for (const QUrl& url : opened.urls) seen << "Hilfe: " + url.fileName();
        for (const qm::DialogRequest& box : p.dialogs.requests()) seen << "Meldung: " + box.text;
        seen << "Liste: " + Items(w.entryList).join(", ");
        if (!w.statusLine->text().isEmpty()) seen << "Status: " + w.statusLine->text();
        // Must come before the comparison: a failing QCOMPARE returns at once and would leave the
        // handler pointing at `opened`, which ends with this function.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(seen, effects);
    }

    // A greyed button's letter does nothing: "&Konvertieren" is greyed while a press runs.
    void greyedButtonIgnoresItsLetter() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Greyed by hand, so no conversion is needed. The list is empty, and a press that got
        // through would raise the message about the empty list; no message therefore means no
        // press.
        w.convertButton->setEnabled(false);
        QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
        QVERIFY(p.dialogs.requests().empty());
        QCOMPARE(w.statusLine->text(), QString());
    }

    // Within each window every underlined letter names one control, but for the two the captions share.
    void underlinedLettersOfEachWindow() {
        Program p;
        QStringList shared;
        for (QWidget* window : QList<QWidget*>{p.main, p.selectFiles, p.options, p.info, p.terminate}) {
            // A new map for each window: the same letter may serve in two windows, since only the
            // active one answers to it.
            QMap<QKeySequence, QStringList> owners;
            for (QWidget* control : window->findChildren<QWidget*>()) {
                // Gives Alt with the letter after the "&", or an empty sequence for a caption
                // without one; those are left out, or all such controls would count as sharing one
                // key.
                const QKeySequence letter = QKeySequence::mnemonic(qm::testing::Caption(control));
                if (!letter.isEmpty()) owners[letter] << qm::testing::Caption(control);
            }
            // A QMap iterator's arrow reaches the value, so it->size() is the number of captions
            // under one letter. The keys are sorted, which makes the order of the result stable.
            for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
                if (it->size() > 1) shared << window->objectName() + ": " + it->join(" ");
            }
        }
        // The one permitted pair, in the order findChildren() meets the two buttons. Any new clash
        // adds an entry and fails here with the name of its window.
        QCOMPARE(shared, QStringList{QString::fromUtf8("mainWindow: &Hinzufügen &Hilfe")});
    }

    void windowFrameAndCaption() {
        Program p;
        QCOMPARE(p.main->windowTitle(), QString("Quillmere"));
        QCOMPARE(p.main->size(), QSize(662, 460));
        QCOMPARE(p.main->minimumSize(), QSize(662, 460));
        QVERIFY(p.main->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(p.main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(p.main->pos(), QPoint(270, 209));
        QCOMPARE(p.main->settingsPanel->palette().color(QPalette::Window), QColor(225, 229, 237));
        QCOMPARE(p.main->bannerPanel->palette().color(QPalette::Window), QColor(60, 87, 134));
        QCOMPARE(p.main->convertButton->captionColor(), QColor(Qt::red));
        p.main->AppendEntry("a");
        p.main->AppendEntry("b");
        // Two entries were added so that there is a row 1 to measure.
        QCOMPARE(p.main->entryList->visualItemRect(p.main->entryList->item(1)).height(), 13);
    }

    void focusOrderRunsThroughTheSettingsThenListThenLog() {
        Program p;
        MainWindow& w = *p.main;
        w.chkEnc->setChecked(true);
        w.chkZoom->setChecked(true);
        w.chkOutPath->setChecked(true);
        w.chkGSDevice->setChecked(true);
        // The focus chain also holds controls that are greyed at the time. That is why this list
        // has 22 names, while the walk with the Tab key further down has 19 and passes over
        // edtEnc, edtOutDir and chkNewFolder.
        const QList<QWidget*> expected = {
            w.edtStart,    w.edtEnd,      w.chkComplex, w.chkFrames,    w.chkImages,  w.chkHidden,
            w.chkPdfLinks, w.chkMerge,    w.chkZoom,    w.edtZoom,      w.chkEnc,     w.edtEnc,
            w.chkXML,      w.edtOutDir,   w.chkSubDirs, w.chkNewFolder, w.chkOutPath, w.chkGSDevice,
            w.edtGSDevice, w.chkSelected, w.entryList,  w.logMemo};
        for (int i = 1; i < expected.size(); ++i) {
            QWidget* next = expected[i - 1]->nextInFocusChain();
            // Children of a control (a field's browse button) take no focus of their own.
            while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
            // Names are compared instead of pointers so that a failure says which control came
            // instead; a missing neighbour counts as an empty name and does not crash the test.
            QCOMPARE(next ? next->objectName() : QString(), expected[i]->objectName());
        }
    }

    // Greying has two sides, the enabled state and the background colour, and both must follow the
    // box. The same box governs two controls here: chkOutPath switches edtOutDir as well as
    // chkNewFolder.
    void dependentFieldsFollowTheirBoxes() {
        Program p;
        MainWindow& w = *p.main;
        const QList<QWidget*> fields = {w.edtEnc, w.edtZoom, w.edtOutDir, w.edtGSDevice};
        for (QWidget* field : fields) {
            QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
            QCOMPARE(field->palette().color(QPalette::Base), qm::OffFieldGrey());
        }
        QVERIFY(!w.chkNewFolder->isEnabled());

        QTest::mouseClick(w.chkOutPath, Qt::LeftButton);
        QVERIFY(w.edtOutDir->isEnabled());
        QCOMPARE(w.edtOutDir->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        QVERIFY(w.chkNewFolder->isEnabled());

        // The tick of chkNewFolder must survive being greyed, so that switching chkOutPath off and
        // on again does not lose the user's choice.
        w.chkNewFolder->setChecked(true);
        QTest::mouseClick(w.chkOutPath, Qt::LeftButton);
        QVERIFY(!w.chkNewFolder->isEnabled());
        QVERIFY(w.chkNewFolder->isChecked());
    }

    void restoredBoxEnablesItsField() {
        Program first;
        first.main->show();
        first.main->chkZoom->setChecked(true);
        first.main->edtZoom->setText("1.5");
        // Closing the window is what saves the settings; destroying it without a close is not
        // relied on for that.
        first.main->close();
        auto keys = first.keys;
        auto secrets = first.secrets;
        first.destroy();

        Program second;
        // The constructor of `second` has already built windows on stores of its own, so they are
        // thrown away and built again on the stores taken from `first`.
        second.keys = keys;
        second.secrets = secrets;
        second.destroy();
        second.create();
        // Building the windows restores nothing yet; that happens at the show. The check before it
        // proves that the field is enabled by the restore and was not so from the start.
        QVERIFY(!second.main->edtZoom->isEnabled());
        second.main->show();
        QVERIFY(second.main->chkZoom->isChecked());
        QVERIFY(second.main->edtZoom->isEnabled());
        QCOMPARE(second.main->edtZoom->text(), QString("1.5"));
    }

    // Larger, the list and the log grow, the buttons keep to the right edge and the settings to the bottom;
    // the size comes back at the next start.
    void aLargerWindowGivesTheListAndLogTheRoomAndKeepsItsSize() {
        Program first;
        MainWindow& w = *first.main;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The distance from the control's right edge to the window's. mapTo() is needed because a
        // control may sit in a panel, where its own x counts from the panel's edge.
        const auto rightGap = [&w](QWidget* control) {
            return w.width() - control->mapTo(&w, QPoint(control->width(), 0)).x();
        };
        const auto bottomGap = [&w](QWidget* control) {
            return w.height() - control->mapTo(&w, QPoint(0, control->height())).y();
        };
        QList<QWidget*> right = {w.convertButton, w.addEntryButton, w.showLogButton,   w.helpButton,
                                 w.optionsButton, w.hideLogButton,  w.openOutputButton};
        // Measured at the designed size, so the test compares distances before and after and need
        // not know their values.
        QList<int> gaps;
        for (QWidget* control : right) gaps << rightGap(control);
        const int settingsGap = bottomGap(w.chkXML), listHeight = w.entryList->height();
        const int memoHeight = w.logMemo->height(), memoWidth = w.logMemo->width();

        // Within the test screen's 800 by 800.
        w.resize(780, 700);
        // The window grows from 460 to 700 in height, and all 240 go to the list while the log is
        // hidden. The layout may follow the resize only when events are handled, hence the waiting
        // form.
        QTRY_COMPARE(w.entryList->height(), listHeight + 240);
        for (int i = 0; i < right.size(); ++i) QCOMPARE(rightGap(right[i]), gaps[i]);
        QCOMPARE(bottomGap(w.chkXML), settingsGap);
        QCOMPARE(bottomGap(w.statusLine), 0);
        QCOMPARE(rightGap(w.statusLine), 0);
        // 557 is the list's designed width; 118 is the growth of the window from 662 to 780.
        QCOMPARE(w.entryList->width(), 557 + 118);
        // The log in front takes half the extra height; hidden again, the list has it all.
        w.showLogButton->click();
        // The extra 240 are now shared, 120 for the log and 120 for the list. The width is not
        // shared: the log gets the full 118.
        QCOMPARE(w.logMemo->height(), memoHeight + 120);
        QCOMPARE(w.logMemo->width(), memoWidth + 118);
        QCOMPARE(w.entryList->height(), listHeight + 120);
        w.hideLogButton->click();
        QCOMPARE(w.entryList->height(), listHeight + 240);
        // Never smaller than designed.
        w.resize(500, 300);
        QTRY_COMPARE(w.size(), QSize(662, 460));
        // Made large again because the close below saves the size the window has then, and the
        // designed size would not show that a size was restored.
        w.resize(780, 700);
        QTRY_COMPARE(w.size(), QSize(780, 700));
        w.close();

        Program second;
        // Taken over before first.destroy(); the stores are shared, so they stay alive when the
        // first program's windows go.
        second.keys = first.keys;
        second.secrets = first.secrets;
        // From here on `w` and the two distance functions that captured it refer to a window that
        // no longer exists. The rest of the test uses `second` only.
        first.destroy();
        second.destroy();
        second.create();
        auto key = second.keys->key("Software\\Kestrova\\Quillmere", false);
        // Read before the second window is shown, so these are the numbers the first one wrote
        // when it closed.
        QCOMPARE(key->readInteger("ClientWidth"), std::optional<std::int32_t>(780));
        QCOMPARE(key->readInteger("ClientHeight"), std::optional<std::int32_t>(700));
        second.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.main));
        QCOMPARE(second.main->size(), QSize(780, 700));
        QCOMPARE(second.main->entryList->height(), listHeight + 240);
    }

    // A placement kept by a version before the window could grow restores at the designed size; a
    // maximised window comes back maximised.
    void anEarlierPlacementKeepsTheDesignedSizeAndAMaximisedOneComesBack() {
        Program p;
        {
            // The inner block gives the key up before the window reads the same store. No
            // ClientWidth or ClientHeight is written, so the size can only come from the design.
            auto key = p.keys->key("Software\\Kestrova\\Quillmere");
            key->writeInteger("FormVersion", 0);
            key->writeText("NormPos", "40,50,708,539");
            key->writeInteger("ShowCmd", 3);
        }
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        QTRY_VERIFY(p.main->isMaximized());
        QTRY_VERIFY(p.main->entryList->width() > 557);
        // Leaving the maximised state uncovers the normal size kept beneath it, which must be the
        // designed 662 by 460 and not a size taken from the stored placement.
        p.main->showNormal();
        QTRY_COMPARE(p.main->size(), QSize(662, 460));
        QCOMPARE(p.main->entryList->width(), 557);
    }

    // Long entries are not cut: the list scrolls sideways.
    void aLongEntryScrollsTheListSideways() {
        Program p;
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        // A short entry first, to show that the list does not scroll sideways without need.
        p.main->AppendEntry("/kurz.pdf");
        QTRY_COMPARE(p.main->entryList->horizontalScrollBar()->maximum(), 0);
        const QString longEntry = "/" + QString(20, 'a') + "/" + QString(150, 'b') + "/Ende.pdf";
        // The long entry goes between two short ones, so the scroll range must follow the widest
        // row and not merely the one added last.
        p.main->AppendEntry(longEntry);
        p.main->AppendEntry("/kurz2.pdf");
        QTRY_VERIFY(p.main->entryList->horizontalScrollBar()->maximum() > 0);
        // visualItemRect() counts from the visible area and moves with the scrolling. Only at the
        // far end does the row's right edge, compared with the visible width below, show that the
        // end of the text can be reached.
        p.main->entryList->horizontalScrollBar()->setValue(
            p.main->entryList->horizontalScrollBar()->maximum());
        const QRect last = p.main->entryList->visualItemRect(p.main->entryList->item(1));
        const int textWidth = p.main->entryList->fontMetrics().horizontalAdvance(longEntry);
        QVERIFY2(last.width() >= textWidth, qPrintable(QString("%1 < %2").arg(last.width()).arg(textWidth)));
        QVERIFY(last.right() <= p.main->entryList->viewport()->width() + 2);
    }

    // The log's context menu, opened with the mouse: "Log speichern…" writes a UTF-8 file where the
    // picker says, "Log leeren" empties it.
    void theLogsMenuSavesAndClearsIt() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showLogButton->click();
        w.AppendLog("Datei 1 von 1: Bericht ä.pdf");
        w.AppendLog("Fertig");
        QTemporaryDir folder;
        const QString file = folder.filePath("Log ü.txt");
        // The answer has to be ready before the menu is opened, because choosing "Log speichern…"
        // asks for the file name straight away.
        p.dialogs.answerChoose(file);
        const auto choose = [&w](const QString& caption) {
            // Queued before the mouse press, since the press may not return while the menu is
            // open. The function then runs from the event loop, finds the open menu and works it
            // by keyboard. The caption is captured by value because the call to `choose` may be
            // over by then.
            QTimer::singleShot(0, [caption] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction* action : menu->actions()) {
                    if (action->text() == caption) {
                        QVERIFY(action->isEnabled());
                        menu->setActiveAction(action);
                    }
                }
                QCOMPARE(menu->activeAction()->text(), caption);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            const QPoint at = w.logMemo->viewport()->mapTo(&w, QPoint(20, 20));
            // Sent to the native window and not to the log, so Qt itself finds the control under
            // the point and turns the right button into a request for the menu.
            QTest::mousePress(w.windowHandle(), Qt::RightButton, {}, at);
            QTest::mouseRelease(w.windowHandle(), Qt::RightButton, {}, at);
        };
        choose(QString::fromUtf8("Log speichern…"));
        QTRY_VERIFY(QFileInfo::exists(file));
        QCOMPARE(p.dialogs.requests().back().kind, qm::DialogRequest::Kind::SaveFile);
        QCOMPARE(p.dialogs.requests().back().fileName, QString("Quillmere-Log.txt"));
        QCOMPARE(p.dialogs.requests().back().filters, (QStringList{"Textdateien (*.txt)", "Alle Dateien"}));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compared as bytes, so the encoding counts as well as the text. Every line ends with a
        // line feed, the last one included.
        QCOMPARE(saved.readAll(), QString::fromUtf8("Datei 1 von 1: Bericht ä.pdf\nFertig\n").toUtf8());
        QCOMPARE(w.statusLine->text(), "Log gespeichert: " + file);

        choose("Log leeren");
        QTRY_COMPARE(w.logMemo->toPlainText(), QString());
        // Shows that the log still takes lines after being emptied and that the first one starts
        // the document, with no empty line before it.
        w.AppendLog("danach");
        QTRY_COMPARE(w.logMemo->toPlainText(), QString("danach"));
    }

    // A settings file the version before the controls' renaming wrote, under their earlier names: every
    // control restores from it, and the next save keeps its names.
    void aSettingsFileOfTheVersionBeforeTheRenamingRestoresEveryControl() {
        // Built without Program, because the windows must run on a real settings file here and not
        // on the store in memory.
        qm::PreparedDialogs dialogs;
        QtUiThread ui;
        QTemporaryDir folder;
        const QString file = folder.filePath("Quillmere.reg");
        QVERIFY(QFile::copy(QM_SOURCE_DIR "/tests/settings/before_rename/Quillmere.reg", file));
        // QFile::copy() copies the permissions too. If the source is read-only the copy would be
        // as well, and the save at the close could not write it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        auto keys = std::make_shared<qm::RegistryFile>(file.toStdString());
        {
            // The windows end with this block, after the close has saved; only then is the key
            // store opened again to see what was written.
            Forms forms(ui, keys, std::make_shared<qm::MemorySecretStore>());
            MainWindow& w = forms.mainWindow;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(Items(w.entryList), (QStringList{"/home/anna/Berichte/*.pdf",
                                                      QString::fromUtf8("/home/anna/Jahresbericht ä.pdf")}));
            for (QCheckBox* box : {w.chkZoom, w.chkXML, w.chkOutPath, w.chkNewFolder, w.chkSubDirs})
                QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
            // The boxes that are off are checked as well, so a restore that simply ticked
            // everything would fail.
            for (QCheckBox* box : {w.chkComplex, w.chkEnc, w.chkFrames, w.chkHidden, w.chkImages, w.chkMerge,
                                   w.chkPdfLinks, w.chkGSDevice, w.chkSelected})
                QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
            QCOMPARE(w.edtZoom->text(), QString("1.5"));
            QCOMPARE(w.edtStart->text(), QString("2"));
            QCOMPARE(w.edtEnd->text(), QString("9"));
            QCOMPARE(w.edtOutDir->text(), QString("/tmp/ausgabe"));
            QCOMPARE(w.pos(), QPoint(270, 209));
            w.close();
        }
        auto batch = keys->begin();
        auto key = batch->openKey("Software\\Kestrova\\Quillmere", false);
        QVERIFY(key);
        // The exact list of sub-keys matters: a save that stored the entries a second time under
        // another name would add a key here.
        QCOMPARE(key->subKeyNames(), std::vector<std::string>{"ListBox1_Items"});
        // Items are numbered from 0, so Item1 is the second of the two entries.
        QCOMPARE(key->openSubKey("ListBox1_Items", false)->readText("Item1"),
                 std::optional<std::string>("/home/anna/Jahresbericht ä.pdf"));
    }

    void logLinesGoThroughTheBatchingLog() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Behind the settings panel the lines wait until the log comes to the front.
        w.AppendLog("eins");
        // Twice the batch time, so the empty document cannot be explained by the batch not being
        // due yet.
        QTest::qWait(2 * qm::LogView::kBatchMilliseconds);
        QCOMPARE(w.logMemo->toPlainText(), QString());
        // ...or until the keyboard enters it there: it is last in the tab order.
        w.edtStart->setFocus();
        // edtStart is first in the tab order, so one step back wraps round to the log, the last.
        // The line must be there as soon as the log has the focus, hence the plain comparison
        // after the wait for the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.logMemo));
        QCOMPARE(w.logMemo->toPlainText(), QString("eins"));

        w.showLogButton->click();
        w.AppendLog("zwei");
        // Gathered first: the document takes them together, a moment later.
        QCOMPARE(w.logMemo->toPlainText(), QString("eins"));
        QTRY_COMPARE(w.logMemo->toPlainText(), QString("eins\nzwei"));
    }

    void failingSaveAtCloseIsReportedAndTheWindowStillCloses() {
        Program p;
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        // Set after the show, so that the restore goes through undisturbed and only the save at
        // the close fails.
        p.keys->failCommits(true);
        p.main->close();
        QVERIFY(!p.main->isVisible());
        QCOMPARE(p.dialogs.requests().size(), std::size_t{1});
        QVERIFY(p.dialogs.requests()[0].kind == qm::DialogRequest::Kind::Error);
        QVERIFY(!p.dialogs.requests()[0].text.isEmpty());
    }

    void deleteRemovesTheSelectedEntryOnly() {
        Program p;
        MainWindow& w = *p.main;
        for (const char* e : {"a", "b", "c", "d", "e"}) w.AppendEntry(e);
        // Row 2 is "c", in the middle, so removing a neighbour by mistake would be seen.
        w.entryList->setCurrentRow(2);
        QTest::keyClick(w.entryList, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(Items(w.entryList), (QStringList{"a", "b", "d", "e"}));
        // Nothing is selected after the deletion. That is why the next Delete changes nothing and
        // four entries remain; holding the key down cannot eat up the list.
        QCOMPARE(w.entryList->selectedItems().size(), 0);
        QTest::keyClick(w.entryList, Qt::Key_Delete);
        QCOMPARE(w.entryList->count(), 4);
        w.clearEntriesButton->click();
        QCOMPARE(w.entryList->count(), 0);
    }

    void drops_data() {
        QTest::addColumn<QStringList>("dropped");  // names below a temporary folder; "/" marks folders
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("status");
        QTest::newRow("a folder") << QStringList{"F/"} << QStringList{"F/*pdf"} << "";
        QTest::newRow("folder, PDF, folder")
            << QStringList{"F/", "a.pdf", "G/"} << QStringList{"F/*pdf", "a.pdf", "G/*pdf"} << "";
        // The drop stops at the first file that is not a PDF: a.pdf, taken before it, stays in the
        // list, and b.pdf after it is not taken.
        QTest::newRow("PDF, text, PDF") << QStringList{"a.pdf", "t.txt", "b.pdf"} << QStringList{"a.pdf"}
                                        << "Fehler:Drop Dateien bitte nur *.PDF.";
        // The ending is compared without regard to case, and the name is listed as it was written.
        QTest::newRow("capitals") << QStringList{"C.PDF"} << QStringList{"C.PDF"} << "";
        QTest::newRow(".pdf.bak") << QStringList{"x.pdf.bak"} << QStringList{}
                                  << "Fehler:Drop Dateien bitte nur *.PDF.";
        // "@" stands for the drop's folder.
        QTest::newRow("same file twice")
            << QStringList{"a.pdf", "a.pdf"} << QStringList{"a.pdf"} << "Schon in der Liste: @a.pdf";
    }
    void drops() {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, entries);
        QFETCH(QString, status);
        QTemporaryDir dir;
        Program p;
        QStringList paths, expected;
        // A copy, because the marking slash is cut off: "F/" creates the folder "F" and is dropped
        // as a path without a slash at its end.
        for (QString name : dropped) {
            if (name.endsWith('/')) {
                name.chop(1);
                QDir(dir.path()).mkpath(name);
            } else {
                QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
            }
            paths << dir.filePath(name);
        }
        for (const QString& e : entries) expected << dir.filePath(e);
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        // Old text in the status line, so the rows that expect an empty status prove that a good
        // drop clears it.
        p.main->statusLine->setText("left over");
        // Over the list, which passes the drop to the window.
        qm::testing::DropFiles(p.main->entryList, paths);
        QCOMPARE(Items(p.main->entryList), expected);
        // Puts the temporary folder in for "@", which is not known when the rows are written:
        // "@a.pdf" becomes the full path of a.pdf.
        QCOMPARE(p.main->statusLine->text(), status.replace('@', dir.path() + '/'));
    }

    void onlyTheWindowAndTheOutputFolderTakeDrops() {
        Program p;
        for (QWidget* child : p.main->findChildren<QWidget*>()) {
            // The field counts together with the controls inside it; whatever else accepted drops
            // would take them away from the window.
            const bool outDir = child == p.main->edtOutDir || p.main->edtOutDir->isAncestorOf(child);
            if (!outDir) QVERIFY2(!child->acceptDrops(), qPrintable(child->objectName()));
        }
        QVERIFY(p.main->acceptDrops());
        QVERIFY2(!p.main->edtOutDir->acceptDrops(), "greyed while Ausgabe in is off");
        p.main->chkOutPath->setChecked(true);
        QVERIFY(p.main->edtOutDir->acceptDrops());
    }

    void dropOnTheOutputFolderFollowsItsBox_data() {
        QTest::addColumn<bool>("outPath");
        QTest::newRow("Ausgabe in on: the field takes the folder") << true;
        QTest::newRow("Ausgabe in off: a drop on the window") << false;
    }
    // The same file is dropped on the same place in both rows. With the box on, the field takes
    // the file's folder, with a slash at its end, and the list stays empty; with it off, the field
    // keeps its text and the window lists the file.
    void dropOnTheOutputFolderFollowsItsBox() {
        QFETCH(bool, outPath);
        QTemporaryDir dir;
        QFile(dir.filePath("a.pdf")).open(QIODevice::WriteOnly);
        Program p;
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        // Set after the show, because the restore that comes with it could change the box and the
        // text again.
        p.main->chkOutPath->setChecked(outPath);
        p.main->edtOutDir->setText("/vorher/");
        QVERIFY(qm::testing::DropFiles(p.main->edtOutDir, {dir.filePath("a.pdf")}));
        QCOMPARE(p.main->edtOutDir->text(), outPath ? dir.path() + "/" : QString("/vorher/"));
        QCOMPARE(Items(p.main->entryList), outPath ? QStringList{} : QStringList{dir.filePath("a.pdf")});
    }

    // Tab through the whole work area, as a keyboard user goes; greyed controls are passed over, and the
    // log is left again without a tab typed into it.
    void tabRunsThroughTheWorkAreaAndLeavesTheLog() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Only two of the boxes that govern a field are ticked, so edtZoom and edtGSDevice are on
        // the way while edtEnc, edtOutDir and chkNewFolder are greyed and skipped.
        w.chkZoom->setChecked(true);
        w.chkGSDevice->setChecked(true);
        w.AppendLog("Zeile");
        // Without the flush the line could still reach the document during the walk, and the
        // comparison with `logText` would fail although no tab was typed.
        w.logMemo->flush();
        const QString logText = w.logMemo->toPlainText();
        const QList<QWidget*> expected = {w.edtStart,    w.edtEnd,     w.chkComplex,  w.chkFrames,
                                          w.chkImages,   w.chkHidden,  w.chkPdfLinks, w.chkMerge,
                                          w.chkZoom,     w.edtZoom,    w.chkEnc,      w.chkXML,
                                          w.chkSubDirs,  w.chkOutPath, w.chkGSDevice, w.edtGSDevice,
                                          w.chkSelected, w.entryList,  w.logMemo};
        w.edtStart->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.edtStart));
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected[i]->objectName());
        }
        // A plain text field normally takes Tab as a character. Here it must move the focus on and
        // leave the text as it was.
        QTest::keyClick(w.logMemo, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w.logMemo);
        QCOMPARE(w.logMemo->toPlainText(), logText);
        w.logMemo->setFocus();
        QTest::keyClick(w.logMemo, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.entryList));
        QCOMPARE(w.logMemo->toPlainText(), logText);
    }

    void logMenuSpeaksGerman() {
        // Loaded before the menu is created, because Qt translates the captions at that moment.
        LoadQtTranslations();
        Program p;
        // createStandardContextMenu() hands the menu over to the caller, so the test has to delete
        // it.
        std::unique_ptr<QMenu> menu(p.main->logMemo->createStandardContextMenu());
        QStringList texts;
        // Strips the underline mark and the shortcut after the tab character, so that
        // "&Copy\tCtrl+C" would be compared as "Copy".
        for (const QAction* action : menu->actions()) texts << action->text().remove('&').section('\t', 0, 0);
        QVERIFY2(texts.contains(QString::fromUtf8("Alles auswählen")), qPrintable(texts.join(" | ")));
    }

    // Settings that could not be read at the restore are never overwritten by what the window holds.
    void unreadableSettingsAreLeftAlone() {
        Program p;
        {
            auto key = p.keys->key("Software\\Kestrova\\Quillmere");
            key->writeText("chkComplex_Checked", "TRUE");
            auto list = key->openSubKey("ListBox1_Items", true);
            list->writeInteger("Count", 1);
            list->writeText("Item0", "/home/anna/a.pdf");
        }
        // Switched on after the settings have been written, so the failure meets the restore at
        // the show.
        p.keys->failReads(1);
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        QCOMPARE(p.dialogs.requests().size(), std::size_t{1});
        QVERIFY(p.dialogs.requests()[0].text.contains("nicht gelesen"));
        // The window now holds "off" while the store says TRUE. A save at the close would
        // therefore replace the stored value, which the checks below would notice.
        QVERIFY(!p.main->chkComplex->isChecked());
        p.main->close();
        p.destroy();
        auto key = p.keys->key("Software\\Kestrova\\Quillmere", false);
        QCOMPARE(key->readText("chkComplex_Checked"), std::optional<std::string>("TRUE"));
        auto list = key->openSubKey("ListBox1_Items", false);
        QCOMPARE(list->readInteger("Count"), std::optional<std::int32_t>(1));
        QCOMPARE(list->readText("Item0"), std::optional<std::string>("/home/anna/a.pdf"));
    }

    void showLogKeepsTheProgressBarVisible() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // childAt() gives the topmost visible control at a point, so asking at a control's own
        // centre tells whether it is in front or covered by something else.
        auto at = [&w](QWidget* control) { return w.childAt(control->mapTo(&w, control->rect().center())); };
        QCOMPARE(at(w.chkComplex), static_cast<QWidget*>(w.chkComplex));
        w.showLogButton->click();
        QCOMPARE(at(w.progress), static_cast<QWidget*>(w.progress));
        QVERIFY(at(w.chkComplex) != w.chkComplex);
        w.hideLogButton->click();
        QCOMPARE(at(w.chkComplex), static_cast<QWidget*>(w.chkComplex));
    }

    void dialogsOpenWithoutBlockingAndComeToTheFront() {
        Program p;
        p.main->show();
        p.selectFiles->edtFilename->setText("typed before");
        p.main->addEntryButton->click();
        QVERIFY(p.selectFiles->isVisible());
        p.main->addEntryButton->click();
        // The second press on the button finds the dialog open and must bring it up as it is,
        // without clearing what has been typed.
        QCOMPARE(p.selectFiles->edtFilename->text(), QString("typed before"));
        QVERIFY(p.main->isEnabled());
        p.main->optionsButton->click();
        QVERIFY(p.options->isVisible());
        p.main->BannerClicked();
        QVERIFY(p.info->isVisible());
    }

    // After a press that converted a file, "Ausgabe öffnen" opens that output's folder; a change of the
    // output settings takes it away again.
    void openOutputAppearsAfterAConversionAndGoesWithAnOutputChange() {
        QTemporaryDir tools, data;
        WriteExecutable(tools.filePath("pdftohtml/pdftohtml"), "#!/bin/sh\nexit 0\n");
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        QDir(data.path()).mkpath("Berichte");
        const QString pdf = data.filePath("Berichte/a.pdf");
        QFile(pdf).open(QIODevice::WriteOnly);

        OpenedUrls opened;
        QDesktopServices::setUrlHandler("file", &opened, "open");
        Program p;
        p.main->ToolFolder = (tools.path() + "/").toStdString();
        p.main->show();
        // isVisible() is true only if everything around the button is shown too, so the log comes
        // to the front first. isHidden() asks about the button alone.
        p.main->showLogButton->click();
        QVERIFY(p.main->openOutputButton->isHidden());
        p.main->AppendEntry(pdf);
        // The click returns only when the conversion is over, so the button can be checked
        // directly after it.
        p.main->convertButton->click();
        QVERIFY(p.main->openOutputButton->isVisible());
        p.main->openOutputButton->click();
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(data.filePath("Berichte"))});
        p.main->chkOutPath->setChecked(true);
        QVERIFY(p.main->openOutputButton->isHidden());
        QDesktopServices::unsetUrlHandler("file");
    }

    // Through the real dialog: a path already listed is not added again, a missing one is, with a warning.
    void entriesTypedIntoTheDialogJoinOnceAndAMissingOneIsNamed() {
        QTemporaryDir dir;
        const QString present = dir.filePath("da.pdf"), missing = dir.filePath("fehlt.pdf");
        QFile(present).open(QIODevice::WriteOnly);
        Program p;
        p.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.main));
        // Goes through the dialog as a user does: open it, type, press OK. It must open again each
        // time and be gone after OK, whether or not the path was added.
        const auto add = [&](const QString& text) {
            p.main->addEntryButton->click();
            QVERIFY(p.selectFiles->isVisible());
            p.selectFiles->edtFilename->setText(text);
            QTest::mouseClick(p.selectFiles->okButton, Qt::LeftButton);
            QVERIFY(!p.selectFiles->isVisible());
        };
        add(present);
        QCOMPARE(p.main->statusLine->text(), QString());
        add(present);
        QCOMPARE(Items(p.main->entryList), QStringList{present});
        QCOMPARE(p.main->statusLine->text(), "Schon in der Liste: " + present);
        // The missing file is listed all the same; the status line only warns about it.
        add(missing);
        QCOMPARE(Items(p.main->entryList), (QStringList{present, missing}));
        QCOMPARE(p.main->statusLine->text(), "Nicht gefunden: " + missing);
    }

    void bannerOpensTheInfoDialogExceptThroughTheOverlaysPicture() {
        Program p;
        MainWindow& w = *p.main;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qm::TransparentPicture* overlay = w.overlayPicture;
        QPoint shown(-1, -1), clear(-1, -1);
        // Looks through the whole picture and keeps one point of each kind. Every pixel overwrites
        // either `clear` or `shown`, so the last of each remains; a kind that never occurs stays
        // at -1 and fails the check after the loops.
        for (int y = 0; y < overlay->picture().height(); ++y) {
            for (int x = 0; x < overlay->picture().width(); ++x) {
                (overlay->isTransparentAt({x, y}) ? clear : shown) = QPoint(x, y);
            }
        }
        QVERIFY(shown.x() >= 0 && clear.x() >= 0);
        // Hides the dialog first, so each click is judged by itself. The click goes to the native
        // window at the mapped point, leaving it to Qt which of the overlapping pictures receives
        // it.
        auto opensInfo = [&](QWidget* on, QPoint point) {
            p.info->hide();
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, on->mapTo(&w, point));
            return p.info->isVisible();
        };
        QVERIFY(opensInfo(w.bannerPicture, {5, 5}));
        QVERIFY(opensInfo(w.bannerPicture, {w.bannerPicture->width() - 5,
                                            w.bannerPicture->height() - 2}));  // beyond the picture
        // The same overlay, once at a transparent pixel and once at a drawn one: the first click
        // counts for the banner, the second does not.
        QVERIFY(opensInfo(overlay, clear));
        QVERIFY(!opensInfo(overlay, shown));
        QVERIFY(
            !opensInfo(overlay, {overlay->width() - 2, overlay->height() - 1}));  // bounds beyond the picture
    }

    void conversionThroughTheButtons() {
        QTemporaryDir tools;
        QTemporaryDir docs;
        // A stub converter that records its arguments, and a Ghostscript to be found.
        WriteExecutable(tools.filePath("pdftohtml/pdftohtml"),
                        "#!/bin/sh\necho \"converting $1\"\nprintf 'stub\\r\\n'\n");
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        for (const char* name : {"one.pdf", "two.pdf"}) QFile(docs.filePath(name)).open(QIODevice::WriteOnly);

        Program p;
        MainWindow& w = *p.main;
        w.ToolFolder = (tools.path() + "/").toStdString();
        w.show();
        w.AppendEntry(docs.filePath("one.pdf"));
        w.AppendEntry(docs.filePath("two.pdf"));

        bool sawRun = false;
        bool convertDisabled = false;
        bool cancelRed = false;
        // The press runs to its end inside click(), so its state in between can be seen only from
        // a timer that fires in the event loop during the run.
        QTimer probe;
        probe.setInterval(1);
        connect(&probe, &QTimer::timeout, [&] {
            if (w.conversionProcess.State() != qm::ProcessState::ready) {
                sawRun = true;
                // Once seen, the value stays true; a tick that comes before the button is greyed
                // or after it is released does not undo it.
                convertDisabled = convertDisabled || !w.convertButton->isEnabled();
                cancelRed = cancelRed || w.cancelButton->captionColor() == QColor(Qt::red);
            }
        });
        probe.start();
        w.convertButton->click();
        probe.stop();
        QVERIFY(p.dialogs.requests().empty());

        const QStringList log = LogLines(w);
        const QString rule(30, '=');
        const int start = log.indexOf("Beginne Konvertierung...");
        // Greater than 0 and not merely found, because the next line reads the entry before it.
        QVERIFY(start > 0);
        QCOMPARE(log[start - 1], rule);
        QCOMPARE(log.count("Konvertierung beendet"), 2);
        QVERIFY(log.contains("converting " + docs.filePath("one.pdf")));
        QVERIFY(log.contains("converting " + docs.filePath("two.pdf")));
        // The converter ends this line with a carriage return and a line feed. The list is
        // searched for a whole line, so neither may be left in the log.
        QVERIFY(log.contains("stub"));
        QVERIFY(log.indexOf(docs.filePath("one.pdf")) < log.indexOf(docs.filePath("two.pdf")));
        QVERIFY(sawRun);
        QVERIFY(convertDisabled);
        QVERIFY(cancelRed);
        QVERIFY(w.convertButton->isEnabled());
        QCOMPARE(w.cancelButton->captionColor(), QColor(Qt::black));
        QCOMPARE(w.progress->position(), 0);
        QVERIFY(!w.progressTimer->isActive());
    }

    void optionsTypedIntoTheOpenDialogApplyToTheNextPress() {
        QTemporaryDir tools;
        QTemporaryDir docs;
        // Prints every argument in brackets on a line of its own, which shows where one argument
        // ends and the next begins.
        WriteExecutable(tools.filePath("pdftohtml/pdftohtml"),
                        "#!/bin/sh\nfor a in \"$@\"; do echo \"arg[$a]\"; done\n");
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        QFile(docs.filePath("a.pdf")).open(QIODevice::WriteOnly);

        Program p;
        MainWindow& w = *p.main;
        w.ToolFolder = (tools.path() + "/").toStdString();
        w.show();
        w.AppendEntry(docs.filePath("a.pdf"));
        w.optionsButton->click();
        QVERIFY(p.options->isVisible());
        p.options->chkOwnerPWD->setChecked(true);
        // Spaces, quotes and a dollar sign are what a shell would split or replace. The text must
        // arrive as one argument, exactly as typed.
        QTest::keyClicks(p.options->edtOwner, "geheim 'wort' $x");
        w.convertButton->click();
        QVERIFY(p.options->isVisible());
        QStringList log = LogLines(w);
        // A block of output that ends at a line end adds an empty line: only the words count here.
        log.removeAll(QString());
        const int at = log.indexOf("arg[-opw]");
        QVERIFY(at >= 0);
        // value() gives an empty string beyond the end of the list, so a missing argument fails
        // the comparison and does not read out of range.
        QCOMPARE(log.value(at + 1), QString("arg[geheim 'wort' $x]"));
        QVERIFY(p.dialogs.requests().empty());
    }

    void redirectingRunnerReportsIntoTheLogAndStatusLine() {
        Program p;
        MainWindow& w = *p.main;
        // Sets the two buttons as they are during a press, so the checks after the run show that
        // ExecApp puts them back.
        w.convertButton->setEnabled(false);
        w.cancelButton->setCaptionColor(Qt::red);
        // The runner's child gets no environment at all: the shell is named by its full path.
        w.ExecApp("/bin/sh -c 'echo eins; echo zwei >&2; printf drei'");
        QCOMPARE(w.statusLine->text(), QString("Konvertieren beendet...."));
        QVERIFY(w.convertButton->isEnabled());
        QCOMPARE(w.cancelButton->captionColor(), QColor(Qt::black));
        // Lines end at LF; the last text without one is never reported.
        w.ExecApp("/bin/sh -c 'printf \"eins\\r\\nzwei\\ndrei\"'");
        // The output may reach the log after ExecApp has returned, so the test waits for its last
        // complete line before it looks at the rest.
        QTRY_VERIFY(LogLines(w).contains("zwei"));
        const QStringList log = LogLines(w);
        QVERIFY(log.contains("eins"));
        QVERIFY(!log.contains("drei"));
        QVERIFY(p.dialogs.requests().empty());
    }

    void execAppLogsOneLinePerEntry() {
        Program p;
        MainWindow& w = *p.main;
        w.ExecApp("/bin/ls /");
        QTRY_VERIFY(w.consoleRunner.OutputEnded());
        // Chosen to match plain ls: no names starting with a dot, but including special files and
        // broken links, which QDir leaves out without the System flag.
        QStringList entries = QDir("/").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList log = LogLines(w);
        log.removeAll(QString());
        // ls and QDir may order names differently, so both lists are sorted and only their content
        // is compared.
        std::sort(entries.begin(), entries.end());
        std::sort(log.begin(), log.end());
        QCOMPARE(log, entries);
    }

    void cancelInTheMiddleSkipsLaterEntries() {
        QTemporaryDir tools;
        QTemporaryDir docs;
        // The converter of the first entry waits until the test lets it go.
        const QString gate = docs.filePath("go");
        // The stub waits for the file `gate`, so the test and not the clock decides how long the
        // first conversion lasts. arg() replaces only %1; the $1 stays for the shell.
        WriteExecutable(
            tools.filePath("pdftohtml/pdftohtml"),
            QString("#!/bin/sh\necho \"converting $1\"\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n")
                .arg(gate)
                .toUtf8());
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
            QFile(docs.filePath(name)).open(QIODevice::WriteOnly);

        Program p;
        MainWindow& w = *p.main;
        w.ToolFolder = (tools.path() + "/").toStdString();
        w.show();
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) w.AppendEntry(docs.filePath(name));

        bool cancelled = false;
        // Queued before the click, which does not return until the press is over; the function
        // runs from the event loop in the meantime.
        QTimer::singleShot(0, [&] {
            // Once the converter runs: a cancel lets it finish.
            QTRY_VERIFY(LogLines(w).contains("converting " + docs.filePath("a.pdf")));
            w.cancelButton->click();
            cancelled = true;
            QCOMPARE(w.statusLine->text(), QString("Abbrechen. Bitte warten...."));
            QVERIFY(!w.cancelButton->isEnabled());
            QVERIFY(p.terminate->isVisible());
            // Opened last: the checks above need the converter still running, and without this
            // file it would never end.
            QFile(gate).open(QIODevice::WriteOnly);
        });
        w.convertButton->click();
        QVERIFY(cancelled);
        const QStringList log = LogLines(w);
        QVERIFY(log.contains("converting " + docs.filePath("a.pdf")));
        // The cancel takes effect between entries. The first is finished, which gives the single
        // "Konvertierung beendet" below, and the other two are never begun.
        QVERIFY(!log.contains(docs.filePath("b.pdf")));
        QVERIFY(!log.contains(docs.filePath("c.pdf")));
        QCOMPARE(log.count("Konvertierung beendet"), 1);
        QVERIFY(w.cancelButton->isEnabled());
        // The waiting window may go only after the press has returned, hence the waiting form.
        QTRY_VERIFY(!p.terminate->isVisible());
    }

    void closingInTheMiddleEndsAfterThePress() {
        QTemporaryDir tools;
        QTemporaryDir docs;
        const QString gate = docs.filePath("go");
        WriteExecutable(tools.filePath("pdftohtml/pdftohtml"),
                        QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n").arg(gate).toUtf8());
        WriteExecutable(tools.filePath("gs/gs7.07/bin/gs"), "#!/bin/sh\n");
        for (const char* name : {"a.pdf", "b.pdf"}) QFile(docs.filePath(name)).open(QIODevice::WriteOnly);

        Program p;
        MainWindow& w = *p.main;
        w.ToolFolder = (tools.path() + "/").toStdString();
        w.show();
        for (const char* name : {"a.pdf", "b.pdf"}) w.AppendEntry(docs.filePath(name));

        bool stayedDuringRun = false;
        // Runs inside the press started below. It asks for the close while the converter is held,
        // notes that the window is still there with its message, and only then lets the converter
        // finish.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(w.conversionProcess.State() != qm::ProcessState::ready);
            w.close();
            stayedDuringRun = w.isVisible() && w.statusLine->text() == "Beenden. Bitte warten....";
            QFile(gate).open(QIODevice::WriteOnly);
        });
        QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
        w.convertButton->click();
        QVERIFY(stayedDuringRun);
        // The close asked for during the run is carried out once the press has ended, without a
        // second request and without starting b.pdf.
        QVERIFY(!w.isVisible());
        const QStringList log = LogLines(w);
        QVERIFY(!log.contains(docs.filePath("b.pdf")));
        // The settings were saved when the close was asked for.
        auto key = p.keys->key("Software\\Kestrova\\Quillmere", false);
        QVERIFY(key);
        QCOMPARE(key->readText("edtZoom_Text"), std::optional<std::string>(""));
    }
};

// Defines main() with the application object the windows need. The include after it brings in
// moc's code for the two Q_OBJECT classes of this source file and has to follow their definitions.
QTEST_MAIN(TestMainWindow)
#include "main_window_test.moc"
