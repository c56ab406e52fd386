// The add-entry dialog: which texts join the list, the message box and the focus after a refusal, the
// picker, the keys, and the rule every dialog is shown by (first centred, afterwards where it was).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "layout_support.h"
#include "ui/add_entry_dialog.h"
#include "ui/dialog_showing.h"
#include "ui_support.h"
#include "widgets/dialogs.h"
#include "widgets/fonts.h"

using qm::DialogRequest;
using qm::PreparedDialogs;

namespace {

// The main window as far as the dialog sees it: a place to centre on and the entry list.
struct MainStandIn {
    // Declared before list, whose initializer takes its address as parent. The window then deletes
    // the list, so nothing here frees it.
    QWidget window;
    QListWidget* list = new QListWidget(&window);

    MainStandIn() {
        window.setGeometry(200, 150, 662, 460);
        list->setGeometry(0, 88, 557, 169);
    }

    // Top to bottom, so comparisons also check the order in which entries were added.
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
};

}  // namespace

// Each test function runs between init and cleanup and so gets its own window and dialog; in
// data-driven tests that holds for each row. A function ending in _data supplies the rows for the
// test named before it. What the dialog adds arrives in main_'s list through the callback set in
// init.
class SelectFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void fieldTakesNoDrops();
    void entryForms_data();
    void entryForms();
    void enterAddsAndHides();
    void textKeptBetweenShowings();
    void cancelKeepsText_data();
    void cancelKeepsText();
    void pickedFilesBecomeEntries();
    void pickedFolderBecomesItsMask();
    void cancelledPickKeepsText();
    void pickerListsPdfsAndTakesSeveral();
    void altLetters_data();
    void altLetters();
    void escapeDoesNothing();

    void firstShowCentred();
    void firstShowKeptOnScreen();
    void laterShowsWhereItWasLast();

  private:
    void showAndWait();

    // Declared before dialog_, so that members destroyed in reverse order take the dialog down
    // while the window it was built on still stands.
    std::unique_ptr<MainStandIn> main_;
    std::unique_ptr<AddEntryDialog> dialog_;
};

// Runs once, ahead of all dialogs, since window() expects the family "MS Sans Serif" and the
// layout checks compare finished dialogs.
void SelectFilesTest::initTestCase() {
    QVERIFY(qm::RegisterFonts());
}

// The main window is on screen before the dialog exists, so the centring has a real frame to
// measure against.
void SelectFilesTest::init() {
    main_ = std::make_unique<MainStandIn>();
    main_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_->window));
    dialog_ = std::make_unique<AddEntryDialog>(&main_->window);
    // main_ is looked up when an entry arrives, not when the callback is set. The entry travels as
    // UTF-8, which fromStdString turns back into Qt's text.
    dialog_->setAddEntry(
        [this](const std::string& entry) { main_->list->addItem(QString::fromStdString(entry)); });
}

// The dialog goes first because it was built on the main window and its callback writes to that
// window's list.
void SelectFilesTest::cleanup() {
    dialog_.reset();
    main_.reset();
}

// Waits for the window to be active, not merely visible, because the focus checks and the keys
// sent to focusWidget() depend on it.
void SelectFilesTest::showAndWait() {
    ShowDialog(dialog_.get(), &main_->window);
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
}

// The rows come from the layout table for this dialog, so a change in that table changes what
// layout() checks without an edit here.
void SelectFilesTest::layout_data() {
    qm::testing::AddLayoutRows(qm::LayoutOf(qm::FormId::addEntryDialog));
}

void SelectFilesTest::layout() {
    qm::testing::CompareWithLayoutRow(dialog_.get());
}

void SelectFilesTest::window() {
    AddEntryDialog& d = *dialog_;
    // Creating the dialog must not show it; that is left to ShowDialog.
    QVERIFY(!d.isVisible());
    QVERIFY(d.isWindow());
    QCOMPARE(d.windowTitle(), QStringLiteral("Ordner und Dateien"));
    QCOMPARE(d.size(), QSize(308, 119));
    // Equal minimum and maximum sizes fix the window at the 308 by 119 checked above.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(d.okButton->isDefault());

    // Focus order: field, OK, Cancel, Search, Folder, and round again.
    showAndWait();
    // Focus arrives through the event loop after activation, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), d.edtFilename);
    // Five names for five presses of Tab. The last is the starting field again, which proves that
    // the ring closes and holds no further stop.
    const QStringList order = {"okButton", "cancelButton", "searchButton", "folderButton", "edtFilename"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

// Like every plain field, the name field takes no drops: a dragged file would arrive as its address.
void SelectFilesTest::fieldTakesNoDrops() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("vorher.pdf"));
    // Refusing the drop is not enough: the text and the list must also be as before. The file is
    // never created, since its path alone is offered.
    QVERIFY(!qm::testing::DropFiles(dialog_->edtFilename, {folder.filePath(QStringLiteral("gezogen.pdf"))}));
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("vorher.pdf"));
    QVERIFY(main_->entries().isEmpty());
}

// The rows mark out one rule: the text must end in ".pdf", in any case, with at least one
// character before the dot in its last part. So "/home/anna/a*.pdf" passes, while
// "/home/anna/.pdf" fails with nothing left before the dot. Blanks in front are kept, but one
// after the ending spoils it. Whether the file exists plays no part.
void SelectFilesTest::entryForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("path of a file") << "/home/anna/Berichte/bericht.pdf" << true;
    QTest::newRow("extension in capitals, kept as typed") << "/home/anna/BERICHT.PDF" << true;
    QTest::newRow("extension in mixed case") << "bericht.Pdf" << true;
    QTest::newRow("folder with the mask for all PDFs") << "/home/anna/Berichte/*.pdf" << true;
    QTest::newRow("folder with another mask ending in .pdf") << "/home/anna/a*.pdf" << true;
    QTest::newRow("mask alone") << "*.pdf" << true;
    QTest::newRow("mask alone in capitals") << "*.PDF" << true;
    QTest::newRow("file name without folder") << "bericht.pdf" << true;
    QTest::newRow("blanks kept as typed") << "  /home/anna/mein bericht.pdf" << true;
    QTest::newRow("dot in the folder only") << "/home/anna/a.pdf/bericht" << false;
    QTest::newRow("folder alone") << "/home/anna/Berichte" << false;
    QTest::newRow("folder with trailing separator") << "/home/anna/Berichte/" << false;
    // Ends in "pdf" but lacks the dot, so it fails although it looks like a mask.
    QTest::newRow("the form a dropped folder yields") << "/home/anna/Berichte/*pdf" << false;
    QTest::newRow("nothing before the dot") << "/home/anna/.pdf" << false;
    QTest::newRow("only .pdf") << ".pdf" << false;
    QTest::newRow("another extension") << "/home/anna/bericht.txt" << false;
    QTest::newRow(".pdf followed by more") << "/home/anna/bericht.pdf.bak" << false;
    QTest::newRow("blank after .pdf") << "/home/anna/bericht.pdf " << false;
    QTest::newRow("empty field") << "" << false;
}

void SelectFilesTest::entryForms() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // Has to exist before the click, as the refusal asks for a message box that somebody must
    // answer. The answer is prepared for accepted texts as well, where an empty requests() then
    // proves that no box was wanted.
    PreparedDialogs prepared;
    prepared.answerOk();
    main_->list->addItem(QStringLiteral("earlier entry"));
    showAndWait();
    dialog_->edtFilename->setText(text);
    // Takes the focus away from the field, so that finding it there after a refusal shows that the
    // dialog put it back.
    dialog_->okButton->setFocus();
    QTest::mouseClick(dialog_->okButton, Qt::LeftButton);

    // Holds for both outcomes: neither adding nor refusing may alter what was typed.
    QCOMPARE(dialog_->edtFilename->text(), text);
    if (accepted) {
        QCOMPARE(main_->entries(), (QStringList{"earlier entry", text}));
        QVERIFY(!dialog_->isVisible());
        QVERIFY(prepared.requests().empty());
        return;
    }
    // The earlier entry is still the only one, so a refusal neither adds to the list nor clears
    // it.
    QCOMPARE(main_->entries(), QStringList{"earlier entry"});
    QVERIFY(dialog_->isVisible());
    QCOMPARE(prepared.requests().size(), std::size_t{1});
    const DialogRequest& box = prepared.requests().front();
    QCOMPARE(box.kind, DialogRequest::Kind::Error);
    QCOMPARE(box.text,
             QStringLiteral("Sie müssen eine PDF-Datei oder einen Pfad mit der Endung \"*.pdf\" angeben"));
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->edtFilename);
}

void SelectFilesTest::enterAddsAndHides() {
    showAndWait();
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->edtFilename);
    QTest::keyClicks(dialog_->edtFilename, QStringLiteral("/home/anna/Berichte/*.pdf"));
    // The field has no need to handle Return itself: the key presses the default button, which
    // window() has checked to be OK.
    QTest::keyClick(dialog_->edtFilename, Qt::Key_Return);
    QCOMPARE(main_->entries(), QStringList{"/home/anna/Berichte/*.pdf"});
    QVERIFY(!dialog_->isVisible());
}

void SelectFilesTest::textKeptBetweenShowings() {
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("/home/anna/a.pdf"));
    QTest::keyClick(dialog_->edtFilename, Qt::Key_Return);
    QVERIFY(!dialog_->isVisible());

    // The dialog is hidden and not rebuilt between showings, which is what keeps the text.
    AddEntryDialog* const same = dialog_.get();
    showAndWait();
    QCOMPARE(dialog_.get(), same);
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("/home/anna/a.pdf"));
    // Showing it again while it is open changes nothing in it.
    dialog_->edtFilename->setText(QStringLiteral("/home/anna/b.pdf"));
    ShowDialog(dialog_.get(), &main_->window);
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("/home/anna/b.pdf"));
    dialog_->edtFilename->setText(QStringLiteral("/home/anna/a.pdf"));
    QTest::keyClick(dialog_->edtFilename, Qt::Key_Return);
    // The same path confirmed twice gives two entries; duplicates are not filtered out.
    QCOMPARE(main_->entries(), (QStringList{"/home/anna/a.pdf", "/home/anna/a.pdf"}));
}

void SelectFilesTest::cancelKeepsText_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("close box") << true;
}

// Both ways out must hide the dialog without adding anything. The object has to survive them,
// since the next showing uses it again and expects the typed text.
void SelectFilesTest::cancelKeepsText() {
    QFETCH(bool, closeBox);
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("/home/anna/a.pdf"));
    if (closeBox) {
        QVERIFY(dialog_->close());
    } else {
        QTest::mouseClick(dialog_->cancelButton, Qt::LeftButton);
    }
    QVERIFY(!dialog_->isVisible());
    QVERIFY(main_->entries().isEmpty());
    showAndWait();
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("/home/anna/a.pdf"));
}

void SelectFilesTest::pickedFilesBecomeEntries() {
    PreparedDialogs prepared;
    // A line break separates the chosen files, so this one answer stands for two picks.
    prepared.answerChoose(QStringLiteral("/daten/a.pdf\n/daten/b.pdf"));
    showAndWait();
    // With no text there is no folder to take from the field, and the picker is asked to start in
    // the documents folder instead, as checked below.
    dialog_->edtFilename->setText(QString());
    QTest::mouseClick(dialog_->searchButton, Qt::LeftButton);

    QCOMPARE(prepared.requests().size(), std::size_t{1});
    const DialogRequest& asked = prepared.requests().front();
    QCOMPARE(asked.kind, DialogRequest::Kind::OpenFile);
    QVERIFY(asked.many);
    QCOMPARE(asked.filters, (QStringList{"PDF-Dateien (*.pdf)", "Alle Dateien"}));
    QCOMPARE(asked.startFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Picked files go straight into the list, in the order chosen, and the dialog hides without a
    // press of OK.
    QCOMPARE(main_->entries(), (QStringList{"/daten/a.pdf", "/daten/b.pdf"}));
    QVERIFY(!dialog_->isVisible());
}

void SelectFilesTest::pickedFolderBecomesItsMask() {
    QTemporaryDir folder;
    PreparedDialogs prepared;
    prepared.answerChoose(folder.path());
    showAndWait();
    dialog_->edtFilename->setText(folder.filePath("x.pdf"));
    QTest::mouseClick(dialog_->folderButton, Qt::LeftButton);
    QCOMPARE(prepared.requests().size(), std::size_t{1});
    QCOMPARE(prepared.requests().front().kind, DialogRequest::Kind::Folder);
    QCOMPARE(prepared.requests().front().startFolder, folder.path());
    QCOMPARE(main_->entries(), QStringList{folder.filePath("*.pdf")});
}

void SelectFilesTest::cancelledPickKeepsText() {
    PreparedDialogs prepared;
    prepared.answerCancel();
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("vorher.pdf"));
    QTest::mouseClick(dialog_->searchButton, Qt::LeftButton);
    QCOMPARE(prepared.requests().size(), std::size_t{1});
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("vorher.pdf"));
    // After a cancelled pick the focus rests on OK and not on the button that was clicked, so the
    // kept text can be confirmed at once.
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->okButton);
    QVERIFY(main_->entries().isEmpty());
}

// Through "&Suchen" itself: Qt's own picker, whatever the desktop's theme, in the field's folder, listing
// PDFs of any case first, and taking several files at once.
void SelectFilesTest::pickerListsPdfsAndTakesSeveral() {
    // The files must really exist, because picking several existing files refuses names it cannot
    // find. The one in capitals shows that the case of the extension does not matter.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"a.pdf", "B.PDF", "c.txt"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    showAndWait();
    dialog_->edtFilename->setText(folder.filePath("irgendwas.pdf"));
    // These are filled in while the picker is open, because it is gone by the time the click
    // returns and the checks begin.
    bool ownPicker = false;
    QString startedIn;
    QStringList types;
    QTimer poll;
    int looks = 0;
    // The click on the search button does not return until the modal picker closes, so the picker
    // has to be worked from a timer that fires inside its event loop. Each tick looks for the
    // picker and, once it is there, reads its settings and types the names.
    connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (picker == nullptr) {
            // With a tick each 10 ms this gives up after about five seconds.
            if (++looks > 500) poll.stop();
            return;
        }
        // Stopped before the picker is touched, so that events handled below cannot start this
        // function a second time.
        poll.stop();
        ownPicker = picker->testOption(QFileDialog::DontUseNativeDialog);
        startedIn = picker->directory().absolutePath();
        types = picker->nameFilters();
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The field of that name belongs to Qt's own picker. If it is missing, the picker must
        // still be closed, or the click would wait for ever.
        if (name == nullptr) {
            picker->reject();
            return;
        }
        // Qt's picker reads names in quotes, separated by a blank, as several files of the current
        // folder.
        name->setText(QStringLiteral("\"a.pdf\" \"B.PDF\""));
        QTest::keyClick(name, Qt::Key_Return);
        // Return may leave the picker open if it dislikes a name. Rejecting it lets the click
        // return, and the comparison of the entries then fails instead of the test hanging.
        if (picker->isVisible()) picker->reject();
    });
    poll.start(10);
    QTest::mouseClick(dialog_->searchButton, Qt::LeftButton);

    QVERIFY(ownPicker);
    QCOMPARE(startedIn, QDir(folder.path()).absolutePath());
    QCOMPARE(types.size(), 2);
    // Only the beginning is compared, which leaves room for further patterns after the visible
    // text.
    QVERIFY(types[0].startsWith("PDF-Dateien (*.pdf)"));
    QCOMPARE(main_->entries(), (QStringList{folder.filePath("a.pdf"), folder.filePath("B.PDF")}));
}

// Each row gives the whole outcome of one letter: O adds and hides, A just hides, S and R ask for
// a picker and leave the dialog open because that picker is cancelled.
void SelectFilesTest::altLetters_data() {
    QTest::addColumn<int>("letter");
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("visible");
    QTest::newRow("Alt+O adds") << int(Qt::Key_O) << true << false << false;
    QTest::newRow("Alt+A cancels") << int(Qt::Key_A) << false << false << false;
    QTest::newRow("Alt+S searches") << int(Qt::Key_S) << false << true << true;
    QTest::newRow("Alt+R picks a folder") << int(Qt::Key_R) << false << true << true;
}

void SelectFilesTest::altLetters() {
    QFETCH(int, letter);
    QFETCH(bool, added);
    QFETCH(bool, picked);
    QFETCH(bool, visible);
    PreparedDialogs prepared;
    // Used by the two picker letters alone. For O and A no request may be made, which the count
    // below checks.
    prepared.answerCancel();
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("a.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
    // A mnemonic presses its button visibly first, so the click comes a moment later.
    QTRY_VERIFY(!dialog_->isVisible() || !prepared.requests().empty());
    QCOMPARE(main_->entries().size(), added ? 1 : 0);
    // The unsigned literals matter: braces refuse a narrowing conversion, and an int chosen at run
    // time would be one.
    QCOMPARE(prepared.requests().size(), std::size_t{picked ? 1u : 0u});
    QCOMPARE(dialog_->isVisible(), visible);
    QCOMPARE(dialog_->edtFilename->text(), QStringLiteral("a.pdf"));
}

// Qt dialogs close on Escape by default. This one must stay open, with nothing added to the list.
void SelectFilesTest::escapeDoesNothing() {
    showAndWait();
    dialog_->edtFilename->setText(QStringLiteral("a.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(dialog_->isVisible());
    QVERIFY(main_->entries().isEmpty());
}

void SelectFilesTest::firstShowCentred() {
    showAndWait();
    // Whole frames are compared, title bars included, since those are what the user sees as
    // centred. One pixel of slack covers odd differences: a frame 309 wide over one 662 wide would
    // need an offset of 176.5.
    const QRect over = main_->window.frameGeometry();
    const QRect frame = dialog_->frameGeometry();
    QVERIFY(qAbs(frame.center().x() - over.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - over.center().y()) <= 1);
}

void SelectFilesTest::firstShowKeptOnScreen() {
    // A main window smaller than the dialog, at the desktop's corner: centring would put the dialog's
    // top-left corner beyond it.
    main_->window.setGeometry(10, 5, 200, 60);
    QTRY_COMPARE(main_->window.geometry(), QRect(10, 5, 200, 60));
    const QPoint origin = main_->window.screen()->virtualGeometry().topLeft();
    // Leaving frames aside, centring 308 by 119 over this window gives x = 10 + (200 - 308) / 2 =
    // -44 and a y of about -24, both beyond the corner, so both are moved to the desktop's origin.
    // The place is asked for before the first showing, and the real showing must then agree with
    // it.
    const QPoint place = FirstDialogPlace(dialog_.get(), &main_->window);
    QCOMPARE(place, origin);
    showAndWait();
    QCOMPARE(dialog_->frameGeometry().topLeft(), origin);
}

void SelectFilesTest::laterShowsWhereItWasLast() {
    showAndWait();
    dialog_->move(40, 30);
    // The window system may carry out a move later than the call, so the place is awaited before
    // the dialog is closed on it.
    QTRY_COMPARE(dialog_->frameGeometry().topLeft(), QPoint(40, 30));
    QVERIFY(dialog_->close());
    // Moved so that a second centring would show: the dialog would then land near x = 300 + (662 -
    // 308) / 2 = 477 and not at 40.
    main_->window.move(300, 250);
    showAndWait();
    QCOMPARE(dialog_->frameGeometry().topLeft(), QPoint(40, 30));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(SelectFilesTest)
#include "add_entry_dialog_test.moc"
