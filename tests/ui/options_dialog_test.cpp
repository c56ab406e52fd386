// The options dialog: its controls, the masked passwords, the file fields that take no typing but a
// picked or dropped file, and its settings store (restored at creation and at every show, saved on close
// and at program end).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "conversion/profile.h"
#include "layout_support.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/dialog_showing.h"
#include "ui/forms.h"
#include "ui/options_dialog.h"
#include "ui/ui_thread.h"
#include "ui_support.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/fonts.h"
#include "widgets/text_spin_box.h"

using qm::DialogRequest;
using qm::PreparedDialogs;

namespace {

// Where the dialog keeps its settings in the key store. The tests seed and read the same place, so
// the path must match the one the dialog uses.
constexpr char kKey[] = "Software\\Kestrova\\Quillmere";

void MakeFile(const QString& path) {
    // A failing QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // caller runs on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Each test gets a new main window and empty stores from init(). It may then put values into the
// stores, calls create() and, where it needs the visible dialog, showAndWait(). The dialog is not
// made in init() because it reads the stores while it is created, so a value to be restored has to
// be there before.
class OptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void focusOrder();
    void noEnablingRule();
    void passwordsMasked_data();
    void passwordsMasked();
    void restoredAtCreationAndEveryShow();
    void savedOnClose_data();
    void savedOnClose();
    void savedAtProgramEndWhileOpen();
    void failingSaveReportedAndStillHides();
    void typedKeyChangesNothing_data();
    void typedKeyChangesNothing();
    void droppedFilesGiveFirstPath_data();
    void droppedFilesGiveFirstPath();
    void browsePutsChosenPath();
    void browseCancelledKeepsPath();
    void enterAndEscape();
    void typedPasswordUsedByNextConversion();
    void jobsKeptAsText_data();
    void jobsKeptAsText();

  private:
    void create();
    void showAndWait();
    // A missing key and a missing value both give nullopt, so a test cannot tell them apart here.
    std::optional<std::string> stored(const std::string& name) {
        auto key = keys_->key(kKey, false);
        return key ? key->readText(name) : std::nullopt;
    }

    std::unique_ptr<QWidget> main_;
    std::shared_ptr<qm::MemoryKeyStore> keys_;
    std::shared_ptr<qm::MemorySecretStore> secrets_;
    // What the dialog reported through its callback; empty as long as saving works. The dialog
    // also saves when it is destroyed, so this must stand before dialog_ and outlive it.
    std::vector<std::string> reports_;
    // Null until create().
    std::unique_ptr<OptionsDialog> dialog_;
};

void OptionsTest::initTestCase() {
    // Once for the whole run and before the first dialog, since window() checks the font's family
    // and the width of its letters.
    QVERIFY(qm::RegisterFonts());
}

void OptionsTest::init() {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(200, 150, 662, 460);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    // init() runs before each data row as well, so what one row saved is not restored in the next.
    keys_ = std::make_shared<qm::MemoryKeyStore>();
    secrets_ = std::make_shared<qm::MemorySecretStore>();
    reports_.clear();
}

void OptionsTest::cleanup() {
    // The dialog goes first: it was built with a pointer to the main window, and destroying it
    // still saves into the stores.
    dialog_.reset();
    main_.reset();
}

void OptionsTest::create() {
    dialog_ = std::make_unique<OptionsDialog>(main_.get(), keys_, secrets_,
                                              [this](const std::string& text) { reports_.push_back(text); });
}

void OptionsTest::showAndWait() {
    ShowDialog(dialog_.get(), main_.get());
    // Key clicks and focus checks need the active window, and activation arrives through the event
    // loop. Without the wait the tests would depend on the speed of the window system.
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
}

void OptionsTest::layout_data() {
    qm::testing::AddLayoutRows(qm::LayoutOf(qm::FormId::optionsDialog));
}

void OptionsTest::layout() {
    // Compared without being shown, so the layout must be complete when the constructor returns.
    create();
    qm::testing::CompareWithLayoutRow(dialog_.get());
}

void OptionsTest::window() {
    // With empty stores and no showing, this checks the dialog's starting state.
    create();
    OptionsDialog& d = *dialog_;
    QVERIFY(!d.isVisible());
    QVERIFY(d.isWindow());
    QCOMPARE(d.windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(d.size(), QSize(345, 230));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) QVERIFY(!box->isChecked());
    // Captions are set letter by letter: "HTML" keeps its four letters, not the face's "TM" ligature.
    const QFontMetrics metrics(d.chkPDFto->font());
    // A ligature would make the word's width differ from the sum of its letters, so equal sums
    // show that none is formed.
    int letters = 0;
    for (const QChar letter : QStringLiteral("HTML")) letters += metrics.horizontalAdvance(letter);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("HTML")), letters);
    // Other tests look these fields up by object name, so the names are part of what must not
    // change.
    QVERIFY(d.findChild<qm::FileField*>("edtGS"));
    QVERIFY(d.findChild<qm::FileField*>("edtPDFto"));
    QVERIFY(!d.okButton->isDefault());
    // The range the restore relies on: jobsKeptAsText expects 1 for stored texts outside 1 to 64.
    QCOMPARE(d.edtJobs->minimum(), 1);
    QCOMPARE(d.edtJobs->maximum(), 64);
    QCOMPARE(d.edtJobs->value(), 1);
}

void OptionsTest::focusOrder() {
    create();
    showAndWait();
    // The first control has the focus on showing, so the list below starts with the second.
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->chkOwnerPWD);
    // The browse buttons are no stops: Tab goes from edtGS straight to chkPDFto, and from edtPDFto
    // to edtJobs.
    const QStringList order = {"edtOwner", "chkUser",  "edtUser", "chkGS",   "edtGS",
                               "chkPDFto", "edtPDFto", "edtJobs", "okButton"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void OptionsTest::noEnablingRule() {
    create();
    showAndWait();
    const QList<QWidget*> all = {dialog_->chkOwnerPWD, dialog_->edtOwner, dialog_->chkUser,
                                 dialog_->edtUser,     dialog_->chkGS,    dialog_->edtGS,
                                 dialog_->chkPDFto,    dialog_->edtPDFto, dialog_->okButton};
    // Off, on and off again, so that a rule that acts on clearing a box would show too. In the
    // first pass the boxes are off already and are not clicked.
    for (bool checked : {false, true, false}) {
        for (QCheckBox* box : {dialog_->chkOwnerPWD, dialog_->chkUser, dialog_->chkGS, dialog_->chkPDFto}) {
            if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->isChecked(), checked);
        }
        // Checked after the four boxes of a pass have been switched, for fields and boxes alike: a
        // path or password can be entered while its box is off.
        for (QWidget* control : all) QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }
}

void OptionsTest::passwordsMasked_data() {
    QTest::addColumn<bool>("storedBefore");
    QTest::newRow("typed") << false;
    QTest::newRow("restored from the secret store") << true;
}

void OptionsTest::passwordsMasked() {
    QFETCH(bool, storedBefore);
    // A stored password must be there before create(); a typed one needs the visible dialog. Both
    // ways end in the same checks.
    if (storedBefore) {
        secrets_->store("edtOwner_Text", "geheim");
        secrets_->store("edtUser_Text", "offen");
    }
    create();
    showAndWait();
    if (!storedBefore) {
        QTest::keyClicks(dialog_->edtOwner, QStringLiteral("geheim"));
        QTest::keyClicks(dialog_->edtUser, QStringLiteral("offen"));
    }
    for (const auto& [field, password] : {std::pair{dialog_->edtOwner, QStringLiteral("geheim")},
                                          std::pair{dialog_->edtUser, QStringLiteral("offen")}}) {
        QCOMPARE(field->text(), password);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY2(!field->acceptDrops(), "a dropped path must not land in a password");
        // displayText() is what the field paints, text() what it holds. The mask has one character
        // per letter, the same throughout, and it is not the password's first letter.
        const QString shown = field->displayText();
        QCOMPARE(shown.size(), password.size());
        QCOMPARE(shown, QString(shown.size(), shown.front()));
        QVERIFY(shown.front() != password.front());
    }
}

void OptionsTest::restoredAtCreationAndEveryShow() {
    {
        // The braces let go of the key before the dialog is created.
        auto key = keys_->key(kKey);
        key->writeText("chkPDFto_Checked", "TRUE");
        key->writeText("edtPDFto_Text", "/opt/poppler/pdftohtml");
    }
    secrets_->store("edtOwner_Text", "geheim");
    create();
    // Before the first showing, so that a conversion finds them.
    QVERIFY(dialog_->chkPDFto->isChecked());
    QCOMPARE(dialog_->edtPDFto->text(), QStringLiteral("/opt/poppler/pdftohtml"));
    QCOMPARE(dialog_->edtOwner->text(), QStringLiteral("geheim"));

    // Changed behind the dialog's back after its creation, so the new path can only come from a
    // restore at showing.
    keys_->key(kKey)->writeText("edtPDFto_Text", "/opt/other/pdftohtml");
    showAndWait();
    QCOMPARE(dialog_->edtPDFto->text(), QStringLiteral("/opt/other/pdftohtml"));

    // Shown again while open: only brought to the front, nothing restored over what was typed.
    dialog_->edtOwner->setText(QStringLiteral("neu"));
    ShowDialog(dialog_.get(), main_.get());
    // The secret store still holds "geheim" at this point, so a second restore would bring that
    // back.
    QCOMPARE(dialog_->edtOwner->text(), QStringLiteral("neu"));
}

void OptionsTest::savedOnClose_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

void OptionsTest::savedOnClose() {
    QFETCH(bool, closeBox);
    create();
    showAndWait();
    QTest::mouseClick(dialog_->chkOwnerPWD, Qt::LeftButton);
    QTest::keyClicks(dialog_->edtOwner, QStringLiteral("geheim"));
    // Set from code because the field takes no typing.
    dialog_->edtGS->setText(QStringLiteral("/opt/gs"));
    if (closeBox) {
        // close() returns false if the dialog refuses to close, so a failing save must not hold it
        // open here either.
        QVERIFY(dialog_->close());
    } else {
        QTest::mouseClick(dialog_->okButton, Qt::LeftButton);
    }
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(stored("chkOwnerPWD_Checked"), std::optional<std::string>("TRUE"));
    // Boxes left off are written as well, as "FALSE".
    QCOMPARE(stored("chkGS_Checked"), std::optional<std::string>("FALSE"));
    QCOMPARE(stored("edtGS_Text"), std::optional<std::string>("/opt/gs"));
    QCOMPARE(secrets_->entry("edtOwner_Text"), std::optional<std::string>("geheim"));
    // The password must reach the secret store alone and leave no copy among the plain settings.
    QCOMPARE(stored("edtOwner_Text"), std::nullopt);
    QVERIFY(reports_.empty());

    // The same window, with its values, the next time.
    OptionsDialog* const same = dialog_.get();
    // Closing hides the dialog and leaves the object in place; showing it restores the values just
    // saved.
    showAndWait();
    QCOMPARE(dialog_.get(), same);
    QCOMPARE(dialog_->edtOwner->text(), QStringLiteral("geheim"));
    QVERIFY(dialog_->chkOwnerPWD->isChecked());
}

void OptionsTest::savedAtProgramEndWhileOpen() {
    create();
    showAndWait();
    dialog_->chkUser->setChecked(true);
    dialog_->edtUser->setText(QStringLiteral("offen"));
    // Destroyed while visible, without a close before it: the destructor has to do the saving. The
    // stores survive because the fixture shares their ownership.
    dialog_.reset();
    QCOMPARE(stored("chkUser_Checked"), std::optional<std::string>("TRUE"));
    QCOMPARE(secrets_->entry("edtUser_Text"), std::optional<std::string>("offen"));
}

void OptionsTest::failingSaveReportedAndStillHides() {
    create();
    showAndWait();
    // Makes the change of this one value fail. The user must get one report that names the value,
    // and the dialog must still go away instead of trapping him in it.
    keys_->failChangesOf("edtGS_Text");
    QTest::mouseClick(dialog_->okButton, Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(reports_.size(), std::size_t{1});
    QVERIFY2(reports_.front().find("edtGS_Text") != std::string::npos, reports_.front().c_str());
}

void OptionsTest::typedKeyChangesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    // The key and its modifiers travel as int, a type the test data can hold without further
    // registration, and are cast back at the click.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter in edtGS") << "edtGS" << int(Qt::Key_X) << int(Qt::NoModifier);
    QTest::newRow("Backspace in edtGS") << "edtGS" << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Delete in edtPDFto") << "edtPDFto" << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("paste in edtPDFto") << "edtPDFto" << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("cut in edtGS") << "edtGS" << int(Qt::Key_X) << int(Qt::ControlModifier);
}

void OptionsTest::typedKeyChangesNothing() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    create();
    showAndWait();
    auto* edit = dialog_->findChild<qm::FileField*>(field);
    QVERIFY(edit);
    edit->setText(QStringLiteral("/usr/bin/tool"));
    // Gives the paste row something to insert; with an empty clipboard it would prove nothing.
    QApplication::clipboard()->setText(QStringLiteral("/tmp/evil"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    // Sent twice, since a key acts differently on a selection: on the selected text Backspace
    // would empty the field, at the end it would leave "/usr/bin/too".
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->text(), QStringLiteral("/usr/bin/tool"));
}

void OptionsTest::droppedFilesGiveFirstPath_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("dropped");  // below a temporary folder; "/" at the end marks a folder
    QTest::addColumn<QString>("taken");        // the field's text afterwards; empty: unchanged
    // Three rows for each of the two fields, six in all.
    for (const char* field : {"edtGS", "edtPDFto"}) {
        QTest::addRow("%s: first of two files", field) << field << QStringList{"erste", "zweite"} << "erste";
        QTest::addRow("%s: a folder is refused", field) << field << QStringList{"ordner/"} << "";
        // The first path decides: the file behind the folder is not taken in its place.
        QTest::addRow("%s: a folder first refuses the drop", field)
            << field << QStringList{"ordner/", "datei"} << "";
    }
}

void OptionsTest::droppedFilesGiveFirstPath() {
    QFETCH(QString, field);
    QFETCH(QStringList, dropped);
    QFETCH(QString, taken);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList paths;
    for (const QString& name : dropped) {
        if (name.endsWith('/')) {
            QVERIFY(QDir(folder.path()).mkpath(name));
            // The mark is cut off again, "ordner/" to "ordner", to give the path a folder would
            // have when dropped.
            paths << folder.filePath(name.chopped(1));
        } else {
            MakeFile(folder.filePath(name));
            paths << folder.filePath(name);
        }
    }
    create();
    showAndWait();
    auto* edit = dialog_->findChild<qm::FileField*>(field);
    edit->setText(QStringLiteral("/usr/bin/tool"));
    const bool accepted = qm::testing::DropFiles(edit, paths);
    // The answer to the drop and the text must agree: a refused drop leaves the old path, an
    // accepted one puts in the first file.
    QCOMPARE(accepted, !taken.isEmpty());
    QCOMPARE(edit->text(), taken.isEmpty() ? QStringLiteral("/usr/bin/tool") : folder.filePath(taken));
}

void OptionsTest::browsePutsChosenPath() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PreparedDialogs prepared;
    // The answer must be ready before the click that asks for it. The blank in the path is there
    // to provoke quoting.
    prepared.answerChoose(QStringLiteral("/opt/gs 10/bin/gs"));
    create();
    showAndWait();
    // The path in the field decides where the picker opens: it is split into the temporary folder
    // and the name "gs". The folder exists, the file does not.
    dialog_->edtGS->setText(folder.filePath("gs"));
    QTest::mouseClick(dialog_->edtGS->button(), Qt::LeftButton);
    QCOMPARE(prepared.requests().size(), std::size_t{1});
    const DialogRequest& asked = prepared.requests().front();
    QCOMPARE(asked.kind, DialogRequest::Kind::OpenFile);
    QCOMPARE(asked.filters, (QStringList{"EXE-Files (*.EXE)", "All files (*.*)"}));
    QCOMPARE(asked.startFolder, folder.path());
    QCOMPARE(asked.fileName, QStringLiteral("gs"));
    // Taken as chosen, no quotes added.
    QCOMPARE(dialog_->edtGS->text(), QStringLiteral("/opt/gs 10/bin/gs"));
}

void OptionsTest::browseCancelledKeepsPath() {
    PreparedDialogs prepared;
    prepared.answerCancel();
    create();
    showAndWait();
    dialog_->edtPDFto->setText(QStringLiteral("/usr/bin/pdftohtml"));
    QTest::mouseClick(dialog_->edtPDFto->button(), Qt::LeftButton);
    // Shows that the picker was really asked; an unchanged path alone would also result from a
    // dead button.
    QCOMPARE(prepared.requests().size(), std::size_t{1});
    QCOMPARE(dialog_->edtPDFto->text(), QStringLiteral("/usr/bin/pdftohtml"));
}

// No default button: Enter in a field and Escape leave the dialog open; Enter on the focused button
// presses it.
void OptionsTest::enterAndEscape() {
    create();
    showAndWait();
    dialog_->edtOwner->setFocus();
    QTRY_VERIFY(dialog_->edtOwner->hasFocus());
    QTest::keyClick(dialog_->edtOwner, Qt::Key_Return);
    QTest::keyClick(dialog_->edtOwner, Qt::Key_Escape);
    // Checked after both keys, so either one closing the dialog fails here.
    QVERIFY(dialog_->isVisible());
    dialog_->okButton->setFocus();
    QTRY_VERIFY(dialog_->okButton->hasFocus());
    QTest::keyClick(dialog_->okButton, Qt::Key_Return);
    QVERIFY(!dialog_->isVisible());
}

// Typed into the open dialog, not closed, not saved: the next press of "&Konvertieren" uses it, with the
// converter the dialog names.
// Through the program's own windows: the main window's Convert action reads the dialog's controls as they
// stand, and a stub converter reports the arguments it received.
void OptionsTest::typedPasswordUsedByNextConversion() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString tools = folder.filePath(QStringLiteral("tools/"));
    // Empty files at these places in the tools folder, which Forms gets as its last argument. The
    // converter named in the dialog must be run instead of the one here.
    MakeFile(tools + "pdftohtml/pdftohtml");
    MakeFile(tools + "gs/gs7.07/bin/gs");
    const QString record = folder.filePath(QStringLiteral("argv"));
    const QString converter = folder.filePath(QStringLiteral("eigener/mein-pdftohtml"));
    MakeFile(converter);
    {
        // The block closes the script before it is run: the text is then on disk, and Linux
        // refuses to execute a file still open for writing.
        QFile script(converter);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes each argument with a "|" after it and ends the line, so a blank inside
        // an argument can be told from the border between two. It appends, so two conversions
        // leave two lines.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" >> '%1'\necho >> '%1'\n").arg(record).toUtf8());
    }
    QVERIFY(QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString pdf = folder.filePath(QStringLiteral("bericht.pdf"));
    MakeFile(pdf);

    PreparedDialogs noBoxes;
    QtUiThread ui;
    Forms forms(ui, keys_, secrets_, tools.toStdString());
    forms.mainWindow.show();
    forms.mainWindow.AppendEntry(pdf);
    OptionsDialog& options = forms.optionsDialog;
    ShowDialog(&options, &forms.mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&options));

    // The box must be on for the named converter to be used, and the owner box below for the
    // password to be passed.
    QTest::mouseClick(options.chkPDFto, Qt::LeftButton);
    options.edtPDFto->setText(converter);
    QTest::mouseClick(options.chkOwnerPWD, Qt::LeftButton);
    QTest::keyClicks(options.edtOwner, QStringLiteral("ge heim"));
    // The converter must have finished when ConvertClicked() returns, because the password is
    // changed right after it and the record is read without waiting.
    forms.mainWindow.ConvertClicked();
    QVERIFY(options.isVisible());
    // Takes the "m" off "ge heim"; with the two keys that follow the field holds "ge hei'M". The
    // quote and the blank must reach the converter unchanged, within one argument.
    QTest::keyClick(options.edtOwner, Qt::Key_Backspace);
    QTest::keyClicks(options.edtOwner, QStringLiteral("'M"));
    forms.mainWindow.ConvertClicked();

    // No message box was asked for, so neither conversion stopped with a question or an error.
    QVERIFY(noBoxes.requests().empty());
    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // One line per conversion: the option, the password as it stood at that moment, the PDF and
    // the output name. arg() fills both places of %1.
    QCOMPARE(QString::fromUtf8(recorded.readAll()),
             QStringLiteral("-opw|ge heim|%1|bericht.HTML|\n-opw|ge hei'M|%1|bericht.HTML|\n").arg(pdf));
}

void OptionsTest::jobsKeptAsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("restored");
    QTest::newRow("a number within range") << "8" << 8;
    QTest::newRow("the largest") << "64" << 64;
    // A number out of range is not moved to the nearest limit: "65" gives 1 and not 64, just like
    // text that is no number.
    QTest::newRow("above the range") << "65" << 1;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-2" << 1;
    QTest::newRow("not a number") << "viele" << 1;
    QTest::newRow("a blank before") << " 3" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("huge") << "99999999999999999999" << 1;
}

void OptionsTest::jobsKeptAsText() {
    QFETCH(QString, text);
    QFETCH(int, restored);
    keys_->key(kKey)->writeText("edtJobs_Text", text.toStdString());
    create();
    // 5 is none of the values expected in the rows, so a restore that did nothing would be
    // noticed.
    dialog_->edtJobs->setValue(5);  // whatever it held: the restore at each show decides
    showAndWait();
    QCOMPARE(dialog_->edtJobs->value(), restored);
    dialog_->edtJobs->setValue(12);
    QVERIFY(dialog_->close());
    // The saved text replaces the old one, including text that could not be read as a number.
    QCOMPARE(stored("edtJobs_Text"), std::optional<std::string>("12"));
}

// The widgets need a QApplication, which this macro creates before initTestCase() runs; the
// include below brings in the code moc made for the class.
QTEST_MAIN(OptionsTest)
#include "options_dialog_test.moc"
