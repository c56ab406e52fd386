// Cancel and closing the window in the middle of a press, with the Qt event loop, the real wait dialog and
// a stub converter that finishes only when the test lets it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <filesystem>
#include <string>
#include <thread>

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "e2e_support.h"
#include "ui/QtUiThread.h"
#include "ui/frmTerminate.h"
#include "widgets/Dialogs.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

// The main window's part in a close: FormClose, then the close goes ahead, but the program ends only once
// the press has returned.
class Window : public QWidget {
  public:
    std::function<void()> formClose;
    CloseAfterPress gate;

    void Press(const std::function<void()>& press) {
        gate.pressStarted();
        RunReportingErrors(this, press);
        visibleWhenPressReturned = isVisible();
        if (gate.pressReturned()) {
            hide();
            QCoreApplication::quit();
        }
    }

    bool visibleWhenPressReturned = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        RunReportingErrors(this, formClose);
        if (gate.closeNow())
            event->accept();
        else
            event->ignore();
    }
};

class InterruptedPress : public ::testing::Test {
  protected:
    InterruptedPress() {
        tools.file("pdftohtml/pdftohtml");
        tools.file("gs/gs7.07/bin/gs");
        fifo = tools.path("go");
        ::mkfifo(fifo.c_str(), 0600);
        settings.pdfToOn = true;
        settings.pdfTo = tools.executable(
            "conv", "#!/bin/sh\necho \"converting $1\"\nread line < '" + fifo + "'\necho \"converted $1\"\n");
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) entries.items.push_back(data.file(name));
        ConnectProcessEvents(process, log, buttons);
        window.formClose = [this] { FormClose(roles); };
        window.show();
    }

    ~InterruptedPress() override {
        if (writer.joinable()) writer.join();
    }

    // At the converter's first line, inside the run's wait: `during` acts, then the converter may finish.
    void OnFirstOutput(std::function<void()> during) {
        log.onAppend = [this, during](const std::string& line) {
            if (acted || line.rfind("converting", 0) != 0) return;
            acted = true;
            during();
            writer = std::thread([this] {
                int fd = ::open(fifo.c_str(), O_WRONLY);
                if (fd >= 0) {
                    (void)::write(fd, "go\n", 3);
                    ::close(fd);
                }
            });
        };
    }

    TempDir tools;
    TempDir data;
    TempDir runtime;
    std::string fifo;
    QtUiThread ui;
    TJvCreateProcess process{ui};
    Settings settings;
    Lines log;
    Boxes boxes;
    Entries entries;
    Progress progress;
    Buttons buttons;
    Status status;
    ConversionState state;
    Window window;
    TformTerminate dialog{&window, [this] { return process.State() == TJvProcessState::ready; }};
    CancelRoles roles{state, status, progress, buttons, process, dialog};
    ScriptRunStep step{process, ui, buttons, PosixProfile(), [this] { return runtime.path(); }};
    ConvertAction action{
        ConvertRoles{settings, log, boxes, entries, progress, step, process.Environment, state},
        PosixProfile(), tools.path()};
    std::thread writer;
    bool acted = false;
};

TEST_F(InterruptedPress, CancelLetsTheRunningConverterFinishAndSkipsTheLaterEntries) {
    OnFirstOutput([this] {
        JvTransparentButton26Click(roles);
        EXPECT_TRUE(dialog.isVisible());
    });

    action.Press();

    EXPECT_EQ(log.count("converted " + entries.items[0]), 1u);
    EXPECT_EQ(log.count("Konvertierung beendet"), 1u);
    EXPECT_EQ(log.count(entries.items[1]), 0u);
    EXPECT_EQ(log.count(entries.items[2]), 0u);
    EXPECT_EQ(status.text, "Abbrechen. Bitte warten....");
    EXPECT_TRUE(buttons.cancelEnabled);
    EXPECT_FALSE(progress.running);
    // The dialog hides at its next tick, now that no process is waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog.isVisible(); }));
    EXPECT_FALSE(dialog.Timer1->isActive());
}

TEST_F(InterruptedPress, ClosingEndsTheProgramOnlyAfterThePressHasReturned) {
    bool stayedAtClose = false;
    OnFirstOutput([this, &stayedAtClose] {
        window.close();
        stayedAtClose = window.isVisible();
        // Whatever else tells the application to quit now must not cut the wait short.
        QCoreApplication::quit();
    });
    bool pressReturned = false;
    QTimer::singleShot(0, &window, [&] {
        window.Press([&] { action.Press(); });
        pressReturned = true;
    });

    QCoreApplication::exec();

    EXPECT_TRUE(pressReturned);
    EXPECT_TRUE(stayedAtClose) << "the window stays on screen while the press runs";
    EXPECT_TRUE(window.visibleWhenPressReturned);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(status.text, "Beenden. Bitte warten....");
    EXPECT_EQ(log.count("converted " + entries.items[0]), 1u) << "the run was waited for to its end";
    EXPECT_EQ(log.count("Konvertierung beendet"), 1u);
    EXPECT_EQ(log.count(entries.items[1]), 0u);
    EXPECT_FALSE(fs::exists(runtime.path("kvxConvert.sh")));
    EXPECT_EQ(process.State(), TJvProcessState::ready);
}

TEST_F(InterruptedPress, ClosingWhileIdleEndsAtOnce) {
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(state.CancelRequested);
    EXPECT_EQ(status.text, "Beenden. Bitte warten....");
}

}  // namespace
}  // namespace qm::e2e
