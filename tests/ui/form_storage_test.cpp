// The settings store on real Qt windows: a test main window with the main window's control names and its
// dependent-field rule for chkZoom, and a test options dialog with the dialog's eight controls.
#include <QtTest/qtestspontaneevent.h>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QtTest/QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/memory_key_store.h"
#include "settings/persisted_layout.h"
#include "settings/registry_file.h"
#include "ui/form_binding.h"

namespace {

// The tests preset and read values under this path directly, so it must equal the one that the
// layouts store under.
const std::string kKey = "Software\\Kestrova\\Quillmere";

// One widget per stored entry, named as the entry's component.
void AddControls(QWidget* window, const qm::FormStorageLayout& layout) {
    // The object name is what ties a widget to its entry, for findChild here as for the store. The
    // prefix picks the widget type; a layout with a new kind of name needs its own line here,
    // since control would stay null.
    for (const std::string& entry : layout.storedProps) {
        const QString name = QString::fromStdString(entry.substr(0, entry.find('.')));
        QWidget* control = nullptr;
        if (name.startsWith("chk")) control = new QCheckBox(name, window);
        if (name.startsWith("edt")) control = new QLineEdit(window);
        if (name == "entryList") control = new QListWidget(window);
        control->setObjectName(name);
    }
}

// The storage that outlives a window: two windows made from one Stores see each other's saved
// values. The function from report() holds this object's address, so a Stores must stay in place
// and outlive its windows.
struct Stores {
    std::shared_ptr<qm::KeyStore> keys = std::make_shared<qm::MemoryKeyStore>();
    std::shared_ptr<qm::MemorySecretStore> secrets = std::make_shared<qm::MemorySecretStore>();
    QStringList reports;
    qm::ErrorReport report() {
        return [this](const std::string& text) { reports << QString::fromStdString(text); };
    }
    // Valid only while keys still holds the memory store it starts with. Tests that put a
    // RegistryFile there must not call it.
    qm::MemoryKeyStore& memory() { return static_cast<qm::MemoryKeyStore&>(*keys); }
};

class TestMainWindow : public QWidget {
  public:
    // The controls come first and the rule is connected next, so both are in place when the store
    // restores into them.
    explicit TestMainWindow(Stores& stores) {
        // A fixed size lets the tests tell place from size: a stored rectangle can move this
        // window but not resize it.
        setFixedSize(662, 460);
        move(270, 209);
        AddControls(this, qm::MainWindowLayout());
        zoom = findChild<QCheckBox*>("chkZoom");
        zoomField = findChild<QLineEdit*>("edtZoom");
        list = findChild<QListWidget*>("entryList");
        // The dependent-field rule listens to toggled, which a restore raises just as a click does.
        connect(zoom, &QCheckBox::toggled, this, [this] { zoomField->setEnabled(zoom->isChecked()); });
        // The signal comes on changes alone. A box that starts clear and is restored as clear
        // raises none, so the field's first state is set by hand.
        zoomField->setEnabled(zoom->isChecked());
        store = std::make_unique<QtSettingsStore>(this, qm::MainWindowLayout(), stores.keys, stores.secrets,
                                                  stores.report(), true);
    }

    QCheckBox* zoom;
    QLineEdit* zoomField;
    QListWidget* list;
    bool refuseClose = false;
    int closeEvents = 0;

  protected:
    // The window alone decides whether it closes. The store has to respect that decision, and must
    // not save on the mere arrival of a close event.
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        if (refuseClose) {
            event->ignore();
        } else {
            event->accept();
        }
    }

  private:
    std::unique_ptr<QtSettingsStore> store;  // last: its destroy-time save runs while the controls stand
};

// Unlike the main window, this dialog restores when it is created and again with each turn from
// hidden to shown, so its values can be read before it is ever visible.
class TestOptionsDialog : public QDialog {
  public:
    explicit TestOptionsDialog(Stores& stores) {
        AddControls(this, qm::OptionsDialogLayout());
        store = std::make_unique<QtSettingsStore>(this, qm::OptionsDialogLayout(), stores.keys,
                                                  stores.secrets, stores.report(), false,
                                                  QtSettingsStore::RestoreAt::CreationAndEveryShow);
    }
    // The result of findChild is used unchecked, so the name must be one of the dialog's edit
    // fields.
    QString text(const char* name) const { return findChild<QLineEdit*>(name)->text(); }
    void setText(const char* name, const QString& text) { findChild<QLineEdit*>(name)->setText(text); }

  private:
    std::unique_ptr<QtSettingsStore> store;
};

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// Writes a list in its stored form: a subkey with "Count" and numbered texts. Two items give Count
// = 2, Item0 and Item1. The subkey is called ListBox1_Items although the widget is named
// entryList.
void StoreList(qm::MemoryKeyStore& keys, const QStringList& items) {
    auto list = keys.key(kKey + "\\ListBox1_Items");
    list->writeInteger("Count", items.size());
    for (int i = 0; i < items.size(); ++i)
        list->writeText("Item" + std::to_string(i), items[i].toStdString());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

class TestFormStorage : public QObject {
    Q_OBJECT

  private slots:
    void storedTrueEnablesTheZoomField() {
        Stores stores;
        stores.memory().key(kKey)->writeText("chkZoom_Checked", "TRUE");
        stores.memory().key(kKey)->writeText("edtZoom_Text", "1.5");
        TestMainWindow window(stores);
        // Still disabled here: the main window restores on being shown and not on creation. The
        // stored "TRUE" then checks the box, whose signal enables the field.
        QVERIFY(!window.zoomField->isEnabled());
        window.show();
        QVERIFY(window.zoom->isChecked());
        QVERIFY(window.zoomField->isEnabled());
        QCOMPARE(window.zoomField->text(), QString("1.5"));
        QVERIFY(stores.reports.isEmpty());
    }

    void restoresWhenShownNotWhenDeMinimised() {
        Stores stores;
        StoreList(stores.memory(), {"/a.pdf", "/b/*.pdf"});
        TestMainWindow window(stores);
        window.show();
        QCOMPARE(Items(window.list), QStringList({"/a.pdf", "/b/*.pdf"}));
        // This item is not saved, so it serves as a marker: three items mean that no restore ran,
        // two mean that one replaced the list.
        window.list->addItem("/c.pdf");

        QShowEvent deMinimise;  // what the window system sends when the window comes back from the task bar
        // Qt marks events from the window system as spontaneous, and the setter is not public;
        // QtTest's helper class reaches it. The event goes through notify because sendEvent would
        // clear the mark again.
        QSpontaneKeyEvent::setSpontaneous(&deMinimise);
        qApp->notify(&window, &deMinimise);
        window.show();  // already shown: no turn from hidden to shown
        QCOMPARE(Items(window.list).size(), 3);

        // A real turn from hidden to shown restores again, which drops the unsaved third item.
        window.hide();
        window.show();
        QCOMPARE(Items(window.list), QStringList({"/a.pdf", "/b/*.pdf"}));
    }

    void savesOnlyAnAllowedClose() {
        Stores stores;
        TestMainWindow window(stores);
        window.show();
        window.list->addItem("/a.pdf");
        window.refuseClose = true;
        // close() returns false when the close event was ignored. Nothing may have been committed
        // at that point.
        QVERIFY(!window.close());
        QCOMPARE(stores.memory().commits(), 0);
        window.refuseClose = false;
        QVERIFY(window.close());
        // Both attempts reached the window, yet only the accepted one led to a commit.
        QCOMPARE(window.closeEvents, 2);
        QCOMPARE(stores.memory().commits(), 1);
        QCOMPARE(stores.memory().key(kKey + "\\ListBox1_Items")->readText("Item0"),
                 std::optional<std::string>("/a.pdf"));
    }

    void mainWindowSavesOnceWhenClosedAndDestroyed() {
        Stores stores;
        {
            // The window is closed and then destroyed at the end of the block. Both moments can
            // save, and the second must notice that the first has done so.
            TestMainWindow window(stores);
            window.show();
            window.close();
        }
        QCOMPARE(stores.memory().commits(), 1);
    }

    void windowNeverShownSavesNothing() {
        Stores stores;
        stores.memory().key(kKey)->writeText("edtZoom_Text", "gespeichert");
        {
            // Without a showing there was no restore, so the field is still empty. Saving now
            // would overwrite "gespeichert" with that empty text.
            TestMainWindow window(stores);
            window.close();
        }
        QCOMPARE(stores.memory().commits(), 0);
        QCOMPARE(stores.memory().key(kKey)->readText("edtZoom_Text"),
                 std::optional<std::string>("gespeichert"));
    }

    void settingsFolderThatCannotBeWrittenIsReportedAndTheWindowStillCloses() {
        QTemporaryDir dir;
        const std::string plainFile = dir.filePath("Kestrova").toStdString();
        // A plain file takes the place where the settings folder would have to be, so nothing can
        // be created below it, whatever the user's rights. The temporary stream is closed at the
        // end of the statement, which puts the text on disk.
        std::ofstream(plainFile) << "kein Ordner";
        Stores stores;
        stores.keys = std::make_shared<qm::RegistryFile>(plainFile + "/Quillmere.reg");
        TestMainWindow window(stores);
        window.show();
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(stores.reports.size(), 1);
        QVERIFY2(stores.reports[0].contains(QString::fromStdString(plainFile)),
                 qPrintable(stores.reports[0]));
        // The obstacle itself must be left as it was, not replaced by a folder.
        QCOMPARE(ReadFile(plainFile), std::string("kein Ordner"));
    }

    void fileThatIsNotARegistryFileIsToldOnce() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("Quillmere.reg").toStdString();
        std::ofstream(path) << "Dies ist keine Einstellungsdatei.\n";
        Stores stores;
        stores.keys = std::make_shared<qm::RegistryFile>(path);
        TestMainWindow window(stores);
        window.show();
        // The first restore finds the unreadable file and sets its content aside under the name
        // with ".bad", which the one report mentions. Showing again and closing must not repeat
        // the report, hence the same count at the end.
        QCOMPARE(stores.reports.size(), 1);
        QVERIFY2(stores.reports[0].contains("Quillmere.reg.bad"), qPrintable(stores.reports[0]));
        window.hide();
        window.show();
        QVERIFY(window.close());
        QCOMPARE(stores.reports.size(), 1);
        QCOMPARE(ReadFile(path + ".bad"), std::string("Dies ist keine Einstellungsdatei.\n"));
    }

    void optionsDialogRestoredAtCreationAndSavedWhenOpenAtProgramEnd() {
        Stores stores;
        stores.memory().key(kKey)->writeText("edtPDFto_Text", "/opt/pdftohtml");
        stores.memory().key(kKey)->writeText("chkPDFto_Checked", "TRUE");
        // The password is preset in the secret store and the other values in the key store, and
        // the dialog must gather from both.
        stores.secrets->store("edtOwner_Text", "geheim");
        {
            TestOptionsDialog dialog(stores);
            QCOMPARE(dialog.text("edtPDFto"), QString("/opt/pdftohtml"));
            QCOMPARE(dialog.text("edtOwner"), QString("geheim"));
            QVERIFY(dialog.findChild<QCheckBox*>("chkPDFto")->isChecked());
            dialog.show();
            dialog.setText("edtGS", "/opt/gs/gs");
            dialog.show();  // "Optionen" again while open: the typed text stays
            QCOMPARE(dialog.text("edtGS"), QString("/opt/gs/gs"));
        }
        // The block above ended with the dialog still open and no close() called, so this value
        // was saved by its destruction.
        QCOMPARE(stores.memory().key(kKey)->readText("edtGS_Text"), std::optional<std::string>("/opt/gs/gs"));
        QCOMPARE(stores.secrets->entry("edtOwner_Text"), std::optional<std::string>("geheim"));
        // The password went back to the secret store alone; the key store must hold no value under
        // its name, not even an empty one.
        QVERIFY(!stores.memory().key(kKey)->readValue("edtOwner_Text"));
    }

    void optionsDialogClosedByOkIsSavedAndHidden() {
        Stores stores;
        TestOptionsDialog dialog(stores);
        dialog.show();
        dialog.setText("edtUser", "anwender");
        // Closing the dialog is what saves it. The check on the secret store follows while the
        // dialog still exists, so its destruction cannot have done the work.
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stores.secrets->entry("edtUser_Text"), std::optional<std::string>("anwender"));
    }

    void storedPositionForThisScreenIsTaken() {
        Stores stores;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // On a screen of 1024 by 768 this makes the name "NormPos(1024x768)". That value must win
        // over the plain "NormPos", which points to 300,300.
        const std::string sized =
            "(" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ")";
        stores.memory().key(kKey)->writeText("NormPos" + sized, "40,30,100,100");
        stores.memory().key(kKey)->writeText("NormPos", "300,300,900,900");
        TestMainWindow window(stores);
        window.show();
        QCOMPARE(window.pos(), QPoint(40, 30));
        QCOMPARE(window.size(), QSize(662, 460));
        QVERIFY(window.close());
        // rfind with position 0 tests the beginning of the text, so the saved value must start
        // with "40,30,". Its right and bottom are left open, as they follow from the window's real
        // size and not from the 100,100 preset above.
        QCOMPARE(stores.memory().key(kKey)->readText("NormPos" + sized).value_or("").rfind("40,30,", 0), 0u);
    }

    void changedPixelsPerInchKeepsTheDesignedPlace() {
        Stores stores;
        const int ppi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        stores.memory().key(kKey)->writeText("NormPos", "40,30,100,100");
        // Any mismatch would do; on a 96 ppi screen this stores 120. The stored place is then
        // passed over, and the window stays at 270,209, where its constructor put it.
        stores.memory().key(kKey)->writeInteger("PixelsPerInch", ppi + 24);
        TestMainWindow window(stores);
        window.show();
        QCOMPARE(window.pos(), QPoint(270, 209));
    }

    void closedWhileMinimisedStartsMinimised() {
        Stores stores;
        {
            TestMainWindow window(stores);
            window.show();
            window.showMinimized();
            // Minimising is up to the window system and may take a moment. Closing earlier could
            // save the window as a normal one.
            QTRY_VERIFY(window.isMinimized());
            QVERIFY(window.close());
        }
        QCOMPARE(stores.memory().key(kKey)->readInteger("ShowCmd"), std::optional<std::int32_t>(2));
        // A new window over the same stores, so the stored ShowCmd of 2 is what makes it start
        // minimised.
        TestMainWindow next(stores);
        next.show();
        QTRY_VERIFY(next.isMinimized());
    }
};

QTEST_MAIN(TestFormStorage)
#include "form_storage_test.moc"
