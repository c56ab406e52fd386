// The keys of the windows beyond their controls: the first field's focus, F1 in every window, Esc in the
// add-entry and the info dialog.

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/ui_thread.h"
#include "widgets/credits_panel.h"
#include "widgets/dialogs.h"
#include "widgets/flat_button.h"

namespace {

// Stands where the desktop would open a local file. The handler is looked up by slot name, so open
// must stay a slot taking one QUrl. Since urls keeps each call in order, comparing it with a
// one-element list also proves that F1 opened the manual just once.
class OpenedUrls : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> urls;

  public slots:
    void open(const QUrl& url) { urls << url; }
};

// Members are built top down and destroyed bottom up: forms holds on to ui, so ui has to stand
// above it, and dialogs covers the whole life of the windows.
struct Program {
    qm::PreparedDialogs dialogs;  // no modal box blocks a test
    QtUiThread ui;
    Forms forms{ui, std::make_shared<qm::MemoryKeyStore>(), std::make_shared<qm::MemorySecretStore>()};

    // The positions are the numbers used in the test rows, so a reordering here must be matched
    // there: 3 is the info dialog, 4 the wait window.
    QWidget* window(int index) {
        const QList<QWidget*> windows{&forms.mainWindow, &forms.addEntryDialog, &forms.optionsDialog,
                                      &forms.infoDialog, &forms.waitWindow};
        return windows[index];
    }

    // Keyboard focus belongs to the active window, so focusWidget() means something only once this
    // has returned true. It returns false when the window does not become active in time.
    bool activate(QWidget* window) {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }
};

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

  private slots:
    void eachWindowOpensWithTheFocusInItsFirstFieldAndGetsItBack() {
        Program p;
        QVERIFY(p.activate(&p.forms.mainWindow));
        QCOMPARE(QApplication::focusWidget(), p.forms.mainWindow.edtStart);
        const QList<std::pair<QWidget*, QWidget*>> firsts{
            std::pair<QWidget*, QWidget*>{&p.forms.addEntryDialog, p.forms.addEntryDialog.edtFilename},
            {&p.forms.optionsDialog, p.forms.optionsDialog.chkOwnerPWD},
            {&p.forms.infoDialog, p.forms.infoDialog.okButton}};
        for (const auto& [window, first] : firsts) {
            QVERIFY(p.activate(window));
            QCOMPARE(QApplication::focusWidget(), first);
        }
        // edtEnc is greyed until its box is ticked, and a disabled field cannot take the focus.
        p.forms.mainWindow.chkEnc->setChecked(true);
        QVERIFY(p.activate(&p.forms.mainWindow));
        p.forms.mainWindow.edtEnc->setFocus();
        // Going away to another window and back must return to edtEnc, where the user was, and not
        // to edtStart.
        QVERIFY(p.activate(&p.forms.optionsDialog));
        QVERIFY(p.activate(&p.forms.mainWindow));
        QCOMPARE(QApplication::focusWidget(), p.forms.mainWindow.edtEnc);
    }

    void f1OpensTheManualAndEscClosesTheAddEntryAndTheInfoDialog_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("escCloses");
        QTest::newRow("main window") << 0 << false;
        QTest::newRow("add-entry dialog") << 1 << true;
        QTest::newRow("options dialog") << 2 << false;
        QTest::newRow("info dialog") << 3 << true;
        QTest::newRow("wait dialog") << 4 << false;
    }
    void f1OpensTheManualAndEscClosesTheAddEntryAndTheInfoDialog() {
        QFETCH(int, window);
        QFETCH(bool, escCloses);
        QTemporaryDir tools;
        QFile(tools.filePath("Quillmere.html")).open(QIODevice::WriteOnly);
        OpenedUrls opened;
        QDesktopServices::setUrlHandler("file", &opened, "open");
        Program p;
        p.forms.mainWindow.ToolFolder = (tools.path() + "/").toStdString();
        // Text that an accepted dialog would add to the list. Esc must leave the list empty and
        // the text as typed.
        p.forms.addEntryDialog.edtFilename->setText("x.pdf");
        QWidget* shown = p.window(window);
        QVERIFY(p.activate(shown));
        // A window without a focused control gets the keys itself.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown;

        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(tools.filePath("Quillmere.html"))});
        QDesktopServices::unsetUrlHandler("file");
        if (window == 4) return;  // the wait dialog hides by itself once no run waits

        // The roll is started so that the check after Esc can tell a proper close from a mere
        // hiding.
        if (window == 3) p.forms.infoDialog.creditsPanel->setActive(true);
        QTest::keyClick(focus, Qt::Key_Escape);
        QCOMPARE(shown->isVisible(), !escCloses);
        if (window == 3) QVERIFY(!p.forms.infoDialog.creditsPanel->active());  // closed as its close box does
        QCOMPARE(p.forms.mainWindow.entryList->count(), 0);                    // nothing added
        QCOMPARE(p.forms.addEntryDialog.edtFilename->text(), QString("x.pdf"));
        QVERIFY(p.dialogs.requests().empty());
    }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
