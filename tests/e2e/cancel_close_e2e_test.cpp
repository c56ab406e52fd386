// Cancel and closing the window in the middle of a press, on the program's own windows: the real main
// window, its wait dialog and settings store, /bin/sh, and a stub converter that finishes a file only when
// the test lets it. Also run with Qt's own event dispatcher (QT_NO_GLIB=1) by its own ctest entry.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/Forms.h"
#include "ui/QtUiThread.h"
#include "widgets/Dialogs.h"
#include "widgets/FilenameEdit.h"
#include "widgets/LogMemo.h"
#include "widgets/StatusBar.h"
#include "widgets/TransparentButton.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

class InterruptedPress : public ::testing::Test {
  protected:
    InterruptedPress() {
        tools.file("pdftohtml/pdftohtml");
        tools.file("gs/gs7.07/bin/gs");
        gate = tools.path("go");
        // Marks each file it begins; every file but the first then waits until the gate opens.
        const std::string converter = tools.executable(
            "conv",
            "#!/bin/sh\necho \"converting $1\"\n: > \"$1.started\"\ncase \"$1\" in *a.pdf) ;; *)\n"
            "  while [ ! -e '" +
                gate + "' ]; do sleep 0.02; done ;;\nesac\necho \"converted $1\"\n");
        for (const char* name : {"many/a.pdf", "many/b.pdf", "many/c.pdf", "d.pdf"}) data.file(name);
        // Shown first: its restore sets the list as the store holds it.
        main.show();
        main.AppendEntry(QString::fromStdString(data.path("many/*.pdf")));
        main.AppendEntry(QString::fromStdString(data.path("d.pdf")));
        forms.frmOptions.chkPDFto->setChecked(true);
        forms.frmOptions.edtPDFto->setText(QString::fromStdString(converter));
    }

    ~InterruptedPress() override { watch.stop(); }

    // Once the converter has begun the second file (inside the wait of its run): `during` acts, then the
    // converter may finish that file and the rest.
    void WhenSecondFileBegins(std::function<void()> during) {
        QObject::connect(&watch, &QTimer::timeout, [this, during] {
            if (acted || !fs::exists(data.path("many/b.pdf.started"))) return;
            acted = true;
            during();
            tools.file("go");
        });
        watch.start(10);
    }

    std::size_t Count(const std::string& line) {
        main.Memo1->flush();
        const QStringList lines = main.Memo1->toPlainText().split('\n');
        return static_cast<std::size_t>(lines.count(QString::fromStdString(line)));
    }

    TempDir tools;
    TempDir data;
    PreparedDialogs noBoxes;
    QtUiThread ui;
    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();
    Forms forms{ui, keys, std::make_shared<MemorySecretStore>(), tools.path()};
    TfrmMain& main = forms.frmMain;
    std::string gate;
    QTimer watch;
    bool acted = false;
};

TEST_F(InterruptedPress, CancelLetsTheRunGoingFinishAndStartsNoFurtherFile) {
    bool dialogShown = false;
    WhenSecondFileBegins([&] {
        main.JvTransparentButton26Click();
        dialogShown = forms.formTerminate.isVisible();
    });

    main.JvTransparentButton24Click();

    EXPECT_TRUE(dialogShown);
    for (const char* file : {"many/a.pdf", "many/b.pdf"})
        EXPECT_EQ(Count("converted " + data.path(file)), 1u) << file;
    EXPECT_EQ(Count("Konvertierung beendet"), 2u);
    for (const char* file : {"many/c.pdf", "d.pdf"}) {
        EXPECT_EQ(Count(data.path(file)), 0u) << file;
        EXPECT_FALSE(fs::exists(data.path(file) + ".started")) << file;
    }
    EXPECT_EQ(Count("Abgebrochen: 2 Dateien umgewandelt"), 1u);
    EXPECT_EQ(main.JvStatusBar1->text(), QStringLiteral("Abgebrochen: 2 Dateien umgewandelt"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return main.JvTransparentButton26->isEnabled(); }, 5000));
    EXPECT_TRUE(main.JvTransparentButton24->isEnabled());
    // The wait dialog hides at its next tick, now that no process is waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !forms.formTerminate.isVisible(); }, 5000));
    for (const DialogRequest& box : noBoxes.requests()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(InterruptedPress, ClosingEndsTheProgramAfterThePressAndKeepsWhatChangedMeanwhile) {
    bool stayedAtClose = false;
    WhenSecondFileBegins([&] {
        main.close();
        stayedAtClose = main.isVisible();
        // Whatever else tells the application to quit now must not cut the wait short.
        QCoreApplication::quit();
        // The window stays usable until the press returns: these changes must not be lost.
        main.AppendEntry(QStringLiteral("/nachher/e.pdf"));
        main.chkComplex->setChecked(true);
    });
    EXPECT_TRUE(PressUntilTheProgramEnds(main));
    EXPECT_TRUE(stayedAtClose) << "the window stays on screen while the press runs";
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(main.JvStatusBar1->text(), QStringLiteral("Abgebrochen: 2 Dateien umgewandelt"));
    EXPECT_EQ(Count("converted " + data.path("many/b.pdf")), 1u) << "the run going was waited for to its end";
    EXPECT_EQ(Count(data.path("many/c.pdf")), 0u);
    EXPECT_EQ(Count(data.path("d.pdf")), 0u);
    EXPECT_TRUE(main.ProcessesReady());
    const auto key = keys->key("Software\\Kestrova\\Quillmere", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readText("chkComplex_Checked"), "TRUE");
    const auto list = key->openSubKey("ListBox1_Items", false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->readInteger("Count"), 3);
    EXPECT_EQ(list->readText("Item2"), "/nachher/e.pdf");
}

TEST_F(InterruptedPress, ClosingWhileIdleEndsAtOnce) {
    main.close();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(main.State.CancelRequested);
    EXPECT_EQ(main.JvStatusBar1->text(), QStringLiteral("Beenden. Bitte warten...."));
}

}  // namespace
}  // namespace qm::e2e
