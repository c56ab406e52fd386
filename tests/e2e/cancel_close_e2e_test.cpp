// Cancel and closing the window in the middle of a press, on the program's own windows: the real main
// window, its wait dialog and settings store, /bin/sh, and a stub converter that finishes a file only when
// the test lets it. Also run with Qt's own event dispatcher (QT_NO_GLIB=1) by its own ctest entry.

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <string>

#include "program_windows.h"
#include "widgets/flat_button.h"
#include "widgets/status_bar.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

class InterruptedPress : public ProgramWindows {
  protected:
    InterruptedPress() {
        tools.file("pdftohtml/pdftohtml");
        gate = tools.path("go");
        // Marks each file it begins; every file but the first then waits until the gate opens.
        UseConverter(tools.executable(
            "conv",
            "#!/bin/sh\necho \"converting $1\"\n: > \"$1.started\"\ncase \"$1\" in *a.pdf) ;; *)\n"
            "  while [ ! -e '" +
                gate + "' ]; do sleep 0.02; done ;;\nesac\necho \"converted $1\"\n"));
        for (const char* name : {"many/a.pdf", "many/b.pdf", "many/c.pdf", "d.pdf"}) data.file(name);
        main.AppendEntry(QString::fromStdString(data.path("many/*.pdf")));
        main.AppendEntry(QString::fromStdString(data.path("d.pdf")));
    }

    // Once the converter has begun the second file (inside the wait of its run): `during` acts, then the
    // converter may finish that file and the rest.
    void WhenSecondFileBegins(std::function<void()> during) {
        When([this] { return fs::exists(data.path("many/b.pdf.started")); },
             [this, during] {
                 during();
                 tools.file("go");
             });
    }

    std::string gate;
};

TEST_F(InterruptedPress, CancelLetsTheRunGoingFinishAndStartsNoFurtherFile) {
    bool dialogShown = false;
    WhenSecondFileBegins([&] {
        main.CancelClicked();
        dialogShown = forms.waitWindow.isVisible();
    });

    main.ConvertClicked();

    EXPECT_TRUE(dialogShown);
    for (const char* file : {"many/a.pdf", "many/b.pdf"})
        EXPECT_EQ(Count("converted " + data.path(file)), 1u) << file;
    EXPECT_EQ(Count("Konvertierung beendet"), 2u);
    for (const char* file : {"many/c.pdf", "d.pdf"}) {
        EXPECT_EQ(Count(data.path(file)), 0u) << file;
        EXPECT_FALSE(fs::exists(data.path(file) + ".started")) << file;
    }
    // The second file's interpreter was ended by the close request: its run counts as interrupted.
    const auto log = LogLines();
    const auto summary =
        std::find(log.begin(), log.end(), "Abgebrochen: 1 Datei umgewandelt, 1 unterbrochen");
    ASSERT_NE(summary, log.end()) << "the summary counts the converted and the interrupted file apart";
    ASSERT_NE(summary + 1, log.end());
    EXPECT_EQ(summary[1], "Unterbrochen: " + data.path("many/b.pdf"));
    EXPECT_EQ(main.statusLine->text(), QStringLiteral("Abgebrochen: 1 Datei umgewandelt, 1 unterbrochen"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return main.cancelButton->isEnabled(); }, 5000));
    EXPECT_TRUE(main.convertButton->isEnabled());
    // The wait dialog hides at its next tick, now that no process is waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !forms.waitWindow.isVisible(); }, 5000));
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
    EXPECT_EQ(main.statusLine->text(), QStringLiteral("Abgebrochen: 1 Datei umgewandelt, 1 unterbrochen"));
    EXPECT_EQ(Count("Unterbrochen: " + data.path("many/b.pdf")), 1u);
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
    EXPECT_EQ(main.statusLine->text(), QStringLiteral("Beenden. Bitte warten...."));
}

}  // namespace
}  // namespace qm::e2e
