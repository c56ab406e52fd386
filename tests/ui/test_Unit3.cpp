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

#include "conversion/convert_action.h"
#include "conversion/profile.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/DialogShowing.h"
#include "ui/Unit3.h"
#include "widgets/Dialogs.h"
#include "widgets/FilenameEdit.h"
#include "widgets/Fonts.h"

using qm::DialogRequest;
using qm::PreparedDialogs;

namespace {

constexpr char kKey[] = "Software\\Kestrova\\Quillmere";

// Drags `paths` onto `target` and drops them there, as the file manager does.
void DropFiles(QWidget* target, const QStringList& paths) {
    // The events carry only a pointer to this data. That is enough because sendEvent delivers them
    // before it returns, while the data is still alive.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the drag gets no drop from Qt, so the drop is sent only after the drag
    // was accepted.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The main window's side of a conversion, reduced to what a press needs: every main-window setting at
// its first-start value, the options read from the dialog's controls at the moment they are asked for,
// as the main window reads them.
class DialogReadingSettings : public qm::ConversionSettings {
  public:
    // Keeps a reference and copies nothing, so the dialog must outlive this object. Each getter
    // reads the control anew, which lets two presses in a row see different passwords.
    explicit DialogReadingSettings(const TfrmOptions& options) : options_(options) {}

    std::string edtStart() const override { return {}; }
    std::string edtEnd() const override { return {}; }
    bool chkComplex() const override { return false; }
    bool chkFrames() const override { return false; }
    bool chkImages() const override { return false; }
    bool chkHidden() const override { return false; }
    bool chkPdfLinks() const override { return false; }
    bool chkMerge() const override { return false; }
    bool chkZoom() const override { return false; }
    std::string edtZoom() const override { return {}; }
    bool chkEnc() const override { return false; }
    std::string edtEnc() const override { return {}; }
    bool chkXML() const override { return false; }
    bool chkGSDevice() const override { return false; }
    std::string edtGSDevice() const override { return {}; }
    bool chkOutPath() const override { return false; }
    std::string edtOutDir() const override { return {}; }
    bool chkSubDirs() const override { return false; }
    bool chkNewFolder() const override { return false; }
    bool chkSelected() const override { return false; }
    // The output folder is dropped: edtOutDir stays empty whatever is set here.
    void setEdtOutDir(const std::string&) override {}

    bool chkOwnerPWD() const override { return options_.chkOwnerPWD->isChecked(); }
    std::string edtOwner() const override { return options_.edtOwner->text().toStdString(); }
    bool chkUser() const override { return options_.chkUser->isChecked(); }
    std::string edtUser() const override { return options_.edtUser->text().toStdString(); }
    bool chkGS() const override { return options_.chkGS->isChecked(); }
    std::string edtGS() const override { return options_.edtGS->text().toStdString(); }
    bool chkPDFto() const override { return options_.chkPDFto->isChecked(); }
    std::string edtPDFto() const override { return options_.edtPDFto->text().toStdString(); }

  private:
    const TfrmOptions& options_;
};

struct NoLog : qm::Log {
    void append(const std::string&) override {}
};
// Collects the error texts, so that a test can show that a conversion raised none.
struct Errors : qm::MessageBox {
    void showError(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};
// A list of exactly one file with nothing selected; item returns that file whatever index is asked
// for.
struct OneEntry : qm::EntryList {
    std::string entry;
    int count() const override { return 1; }
    std::string item(int) const override { return entry; }
    int selected() const override { return -1; }
};
struct NoProgress : qm::ProgressAnimation {
    void start() override {}
    void stop() override {}
    void reset() override {}
};
// Takes the command the converter would be run with, instead of running it.
struct CommandRecorder : qm::RunStep {
    // Copies the option string at the moment of the run, because the same state object serves the
    // next press too. The commands stay in the order of the presses.
    void Run(const qm::ConversionState& state) override { commands.push_back(state.OptionString); }
    std::vector<std::string> commands;
};

// Makes an empty file along with its missing parent folders. It returns void because a failing
// QVERIFY leaves the function with a bare return.
void MakeFile(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all tests; the font has to be registered before a dialog is built, as
    // layout checks the family and the letter widths.
    void initTestCase();
    void init();
    void cleanup();

    void layout();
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

  private:
    void create();
    void showAndWait();
    // A missing key and a missing value both come back as nullopt. A test that expects nullopt
    // should therefore also find another value under the same key, as savedOnClose does.
    std::optional<std::string> stored(const std::string& name) {
        auto key = keys_->key(kKey, false);
        return key ? key->readText(name) : std::nullopt;
    }

    std::unique_ptr<QWidget> main_;
    // Both stores are shared with the dialog: a test writes here what the dialog is to restore,
    // and still reads here what was saved after the dialog is gone.
    std::shared_ptr<qm::MemoryKeyStore> keys_;
    std::shared_ptr<qm::MemorySecretStore> secrets_;
    std::vector<std::string> reports_;
    // Declared last, so it is destroyed before the members it uses; its destructor still saves and
    // may report into reports_.
    std::unique_ptr<TfrmOptions> dialog_;
};

void OptionsTest::initTestCase() {
    QVERIFY(qm::RegisterFonts());
}

// Qt Test calls this before every test function and every data row, so no row finds settings or
// reports of the one before.
void OptionsTest::init() {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(200, 150, 662, 460);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    keys_ = std::make_shared<qm::MemoryKeyStore>();
    secrets_ = std::make_shared<qm::MemorySecretStore>();
    reports_.clear();
}

void OptionsTest::cleanup() {
    // The dialog has to go before the window it was created with: a Qt parent deletes its
    // children, and dialog_ would then delete the same object again.
    dialog_.reset();
    main_.reset();
}

// Builds the dialog without showing it. Values it should find at creation must be in the stores
// before this call.
void OptionsTest::create() {
    dialog_ = std::make_unique<TfrmOptions>(main_.get(), keys_, secrets_,
                                            [this](const std::string& text) { reports_.push_back(text); });
}

void OptionsTest::showAndWait() {
    ShowDialog(dialog_.get(), main_.get());
    // Key events and focus depend on the active window, so the tests wait here until the window
    // system has activated the dialog.
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
}

void OptionsTest::layout() {
    create();
    TfrmOptions& d = *dialog_;
    QVERIFY(!d.isVisible());
    QVERIFY(d.isWindow());
    QCOMPARE(d.windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(d.size(), QSize(345, 204));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
    auto* group = d.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Weitere Optionen"));
    QCOMPARE(group->geometry(), QRect(8, 8, 329, 145));
    const std::pair<const char*, const char*> boxes[] = {{"chkOwnerPWD", "Besitzer-Kennwort"},
                                                         {"chkUser", "Anwender-Kennwort"},
                                                         {"chkGS", "Ghostscript-Pfad"},
                                                         {"chkPDFto", "PDFtoHTML-Pfad"}};
    for (const auto& [name, caption] : boxes) {
        auto* box = d.findChild<QCheckBox*>(name);
        QVERIFY2(box, name);
        QCOMPARE(box->text(), QString::fromUtf8(caption));
        QVERIFY(!box->isChecked());
    }
    // Captions are set letter by letter: "HTML" keeps its four letters, not the face's "TM" ligature.
    const QFontMetrics metrics(d.chkPDFto->font());
    int letters = 0;
    for (const QChar letter : QStringLiteral("HTML")) letters += metrics.horizontalAdvance(letter);
    // A ligature or kerning would give the whole word a width other than the sum of its four
    // letters.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("HTML")), letters);
    QVERIFY(d.findChild<qm::FilenameEdit*>("edtGS"));
    QVERIFY(d.findChild<qm::FilenameEdit*>("edtPDFto"));
    QCOMPARE(d.findChild<QLineEdit*>("edtOwner")->geometry(), QRect(145, 26, 149, 21));
    auto* ok = d.findChild<QPushButton*>("btnOK");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(24, 168, 75, 25));
    QVERIFY(!ok->isDefault());
}

void OptionsTest::focusOrder() {
    create();
    showAndWait();
    // Focus may arrive a little after the activation, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->chkOwnerPWD);
    // The eight stops after chkOwnerPWD. The browse buttons of the file fields are no stops of
    // their own: edtGS is followed directly by chkPDFto.
    const QStringList order = {"edtOwner", "chkUser",  "edtUser",  "chkGS",
                               "edtGS",    "chkPDFto", "edtPDFto", "btnOK"};
    for (const QString& next : order) {
        // Tab goes to whichever control has the focus now, so the test fails at the first wrong
        // stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void OptionsTest::noEnablingRule() {
    create();
    showAndWait();
    const QList<QWidget*> all = {dialog_->chkOwnerPWD, dialog_->edtOwner, dialog_->chkUser,
                                 dialog_->edtUser,     dialog_->chkGS,    dialog_->edtGS,
                                 dialog_->chkPDFto,    dialog_->edtPDFto, dialog_->btnOK};
    // The boxes start unchecked, so the first round clicks nothing and looks at the initial state;
    // the second checks all four and the third unchecks them again.
    for (bool checked : {false, true, false}) {
        for (QCheckBox* box : {dialog_->chkOwnerPWD, dialog_->chkUser, dialog_->chkGS, dialog_->chkPDFto}) {
            if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->isChecked(), checked);
        }
        // All nine controls are looked at after each round: a field stays usable even while the
        // box beside it is unchecked.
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
    if (storedBefore) {
        // Stored before create, because the dialog fetches its passwords while it is constructed.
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
        const QString shown = field->displayText();
        QCOMPARE(shown.size(), password.size());
        // The shown text must be one character repeated: "geheim" has to appear as six equal
        // characters, and the next check makes sure that this character is not its own "g".
        QCOMPARE(shown, QString(shown.size(), shown.front()));
        QVERIFY(shown.front() != password.front());
    }
}

void OptionsTest::restoredAtCreationAndEveryShow() {
    {
        // The key is held in a block of its own, so it is released before the dialog opens the
        // same one.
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

    // Changed behind the dialog's back between creation and first showing. A dialog that restored
    // only in its constructor would still hold the poppler path.
    keys_->key(kKey)->writeText("edtPDFto_Text", "/opt/other/pdftohtml");
    showAndWait();
    QCOMPARE(dialog_->edtPDFto->text(), QStringLiteral("/opt/other/pdftohtml"));

    // Shown again while open: only brought to the front, nothing restored over what was typed.
    dialog_->edtOwner->setText(QStringLiteral("neu"));
    // Called directly, as the dialog is already open and active; the typed "neu" is not in the
    // secret store, so a restore would bring back "geheim".
    ShowDialog(dialog_.get(), main_.get());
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
    // Set from code, because the field takes no typing.
    dialog_->edtGS->setText(QStringLiteral("/opt/gs"));
    if (closeBox) {
        QVERIFY(dialog_->close());
    } else {
        QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);
    }
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(stored("chkOwnerPWD_Checked"), std::optional<std::string>("TRUE"));
    // An untouched box is saved as well, with FALSE as text instead of a missing value.
    QCOMPARE(stored("chkGS_Checked"), std::optional<std::string>("FALSE"));
    QCOMPARE(stored("edtGS_Text"), std::optional<std::string>("/opt/gs"));
    QCOMPARE(secrets_->entry("edtOwner_Text"), std::optional<std::string>("geheim"));
    // The password must not appear among the plain settings. The values read above prove that the
    // key exists, so nullopt here means that this one entry is missing.
    QCOMPARE(stored("edtOwner_Text"), std::nullopt);
    QVERIFY(reports_.empty());

    // The same window, with its values, the next time.
    TfrmOptions* const same = dialog_.get();
    showAndWait();
    QCOMPARE(dialog_.get(), same);
    // Showing restores from the stores, so this also proves that the saved password can be read
    // back.
    QCOMPARE(dialog_->edtOwner->text(), QStringLiteral("geheim"));
    QVERIFY(dialog_->chkOwnerPWD->isChecked());
}

void OptionsTest::savedAtProgramEndWhileOpen() {
    create();
    showAndWait();
    dialog_->chkUser->setChecked(true);
    dialog_->edtUser->setText(QStringLiteral("offen"));
    // Destroying the dialog while it is open plays the end of the program: no close and no OK
    // comes first, so the saving has to happen during destruction.
    dialog_.reset();
    QCOMPARE(stored("chkUser_Checked"), std::optional<std::string>("TRUE"));
    QCOMPARE(secrets_->entry("edtUser_Text"), std::optional<std::string>("offen"));
}

void OptionsTest::failingSaveReportedAndStillHides() {
    create();
    showAndWait();
    // Makes the store fail for this one value; the dialog is closed with OK afterwards and has to
    // hide all the same.
    keys_->failChangesOf("edtGS_Text");
    QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(reports_.size(), std::size_t{1});
    // The report must name the value that could not be saved, not just say that something failed.
    QVERIFY2(reports_.front().find("edtGS_Text") != std::string::npos, reports_.front().c_str());
}

void OptionsTest::typedKeyChangesNothing_data() {
    QTest::addColumn<QString>("field");
    // Key and modifiers travel as plain int and are turned back into Qt's types where the key is
    // sent.
    QTest::addColumn<int>("key");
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
    auto* edit = dialog_->findChild<qm::FilenameEdit*>(field);
    QVERIFY(edit);
    edit->setText(QStringLiteral("/usr/bin/tool"));
    // Differs from the field's text, so a paste that got through would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("/tmp/evil"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The key is tried twice: first with the whole text selected, then, after End has dropped the
    // selection, with the cursor behind the last letter. A Backspace that worked would empty the
    // field the first time.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->text(), QStringLiteral("/usr/bin/tool"));
}

void OptionsTest::droppedFilesGiveFirstPath_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("edtGS") << "edtGS";
    QTest::newRow("edtPDFto") << "edtPDFto";
}

void OptionsTest::droppedFilesGiveFirstPath() {
    QFETCH(QString, field);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    create();
    showAndWait();
    auto* edit = dialog_->findChild<qm::FilenameEdit*>(field);
    edit->setText(QStringLiteral("/usr/bin/tool"));
    // Neither file has to exist, as only the paths are dropped. The exact comparison below rules
    // out that the path is inserted into the old text or that the second file wins.
    DropFiles(edit, {folder.filePath("erste"), folder.filePath("zweite")});
    QCOMPARE(edit->text(), folder.filePath("erste"));
}

void OptionsTest::browsePutsChosenPath() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PreparedDialogs prepared;
    // Queued before the click, because the file picker is asked and answered while the click is
    // still being handled.
    prepared.answerChoose(QStringLiteral("/opt/gs 10/bin/gs"));
    create();
    showAndWait();
    // This path gives the picker its starting point: it is split into the temporary folder as
    // start folder and "gs" as file name, although no such file exists.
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
    // Shows that the picker was really asked; otherwise a button without effect would pass the
    // next check too.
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
    // A plain QDialog closes on Escape, so the dialog has to stay visible here against Qt's usual
    // behaviour.
    QTest::keyClick(dialog_->edtOwner, Qt::Key_Escape);
    QVERIFY(dialog_->isVisible());
    // With the focus on the button itself, Return does count as a press, and OK hides the dialog.
    dialog_->btnOK->setFocus();
    QTRY_VERIFY(dialog_->btnOK->hasFocus());
    QTest::keyClick(dialog_->btnOK, Qt::Key_Return);
    QVERIFY(!dialog_->isVisible());
}

// Typed into the open dialog, not closed, not saved: the next press of "&Konvertieren" uses it, with the
// converter the dialog names.
void OptionsTest::typedPasswordUsedByNextConversion() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The trailing slash matters, since the file names below are simply appended to this text.
    const QString tools = folder.filePath(QStringLiteral("tools/"));
    MakeFile(tools + "pdftohtml/pdftohtml");
    MakeFile(tools + "gs/gs7.07/bin/gs");
    // Lies outside the tools folder and has a name of its own, so the commands show which of the
    // two converters was taken.
    const QString converter = folder.filePath(QStringLiteral("eigener/mein-pdftohtml"));
    MakeFile(converter);
    OneEntry entries;
    entries.entry = folder.filePath(QStringLiteral("bericht.pdf")).toStdString();
    MakeFile(QString::fromStdString(entries.entry));

    create();
    showAndWait();
    // Everything handed to the action is declared before it and so outlives it. The test reads
    // errors and run after the presses.
    DialogReadingSettings settings(*dialog_);
    NoLog log;
    Errors errors;
    NoProgress progress;
    CommandRecorder run;
    std::vector<std::string> environment;
    qm::ConversionState state;
    qm::ConvertAction action({settings, log, errors, entries, progress, run, environment, state},
                             qm::PosixProfile(), tools.toStdString(), [] { return std::string("/usr/bin"); });

    QTest::mouseClick(dialog_->chkPDFto, Qt::LeftButton);
    dialog_->edtPDFto->setText(converter);
    QTest::mouseClick(dialog_->chkOwnerPWD, Qt::LeftButton);
    QTest::keyClicks(dialog_->edtOwner, QStringLiteral("ge heim"));
    // The dialog is still open and nothing has been saved, so the password can only come from the
    // control itself.
    action.Press();
    QVERIFY(dialog_->isVisible());
    // Takes the "m" off the end: "ge heim" becomes "ge hei", and the two typed characters make it
    // "ge hei'M".
    QTest::keyClick(dialog_->edtOwner, Qt::Key_Backspace);
    QTest::keyClicks(dialog_->edtOwner, QStringLiteral("'M"));
    action.Press();

    QVERIFY(errors.shown.empty());
    QCOMPARE(run.commands.size(), std::size_t{2});
    // The converter appears by its file name only, without its folder. The quotes keep the
    // password with its blank one argument, and no user password is passed because chkUser is
    // unchecked.
    QCOMPARE(QString::fromStdString(run.commands[0]), QStringLiteral("'mein-pdftohtml' -opw 'ge heim'"));
    // Nothing can be escaped inside single quotes in a POSIX shell, so the quoting is closed, an
    // escaped quote is added and the quoting is opened again; the shell reads ge hei'M. The
    // doubled backslash is C++ spelling for one.
    QCOMPARE(QString::fromStdString(run.commands[1]), QStringLiteral("'mein-pdftohtml' -opw 'ge hei'\\''M'"));
}

QTEST_MAIN(OptionsTest)
#include "test_Unit3.moc"
