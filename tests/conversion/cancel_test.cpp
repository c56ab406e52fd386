/*
 * Checks that cancelling or closing takes its visible steps in a fixed order, waits for the
 * running process and leaves the rest of a press unconverted. The fixture's recording roles append
 * to one list of steps, and CancelRoles ties them to the process and the state. The first cases
 * call the handlers directly, with or without a child process. The later ones run a whole Convert
 * press and act from inside the log's callback while a shell converter blocks on a fifo, so that
 * cancel and press work on the same process, buttons and state.
 */
#include "conversion/cancel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "conversion/convert_action.h"
#include "conversion/quoting.h"
#include "conversion/run_step.h"
#include "fakes.h"
#include "platform/queue_ui_thread.h"
#include "window_logic/wait_dialog_logic.h"

namespace qm {
namespace {

using testing::FakeEntryList;
using testing::FakeLog;
using testing::FakeMessageBox;
using testing::FakeSettings;
using testing::Journal;
using testing::TempTree;
using Lines = std::vector<std::string>;

namespace fs = std::filesystem;

// Every role writes into one list, so that the order of the steps shows.
struct Steps {
    std::vector<std::string> seen;
};

struct StepStatus : StatusLine {
    explicit StepStatus(Steps& s) : steps(s) {}
    void setText(const std::string& text) override {
        steps.seen.push_back("status " + text);
        current = text;
    }
    Steps& steps;
    std::string current;
};

struct StepProgress : ProgressAnimation {
    explicit StepProgress(Steps& s) : steps(s) {}
    void start() override { steps.seen.push_back("progress start"); }
    void stop() override { steps.seen.push_back("progress stop"); }
    void reset() override { steps.seen.push_back("progress reset"); }
    // The caption argument is left out of the record, so fill(1, 3, ...) is listed as "progress
    // 1/3" whatever file it names.
    void fill(int done, int total, const std::string&) override {
        steps.seen.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    Steps& steps;
};

struct StepButtons : ConvertButtons {
    explicit StepButtons(Steps& s) : steps(s) {}
    void setConvertEnabled(bool enabled) override { convertEnabled = enabled; }
    void setCancelCaptionRed(bool red) override { captionRed = red; }
    void setCancelEnabled(bool enabled) override {
        steps.seen.push_back(enabled ? "cancel on" : "cancel off");
        cancelEnabled = enabled;
    }
    Steps& steps;
    bool convertEnabled = true, captionRed = false, cancelEnabled = true;
};

// The wait dialog without its window: the product's rule, shown by the handlers, hidden at a tick.
struct StepWaitDialog : WaitDialog {
    StepWaitDialog(Steps& s, std::function<bool()> ready) : steps(s), rule(std::move(ready)) {}
    void show() override {
        steps.seen.push_back("dialog show");
        rule.Shown();
        visible = true;
    }
    // Ticks while hidden don't reach the rule. While shown, the dialog goes away at the first tick
    // at which the rule answers true, so a test decides when that can happen by calling this.
    void tick() {
        if (visible && rule.Tick()) visible = false;
    }
    Steps& steps;
    WaitDialogLogic rule;
    bool visible = false;
};

class CancelFixture : public ::testing::Test {
  protected:
    // The order of the members matters: the roles keep references to steps, and process takes ui,
    // so both have to be constructed first and, since members are destroyed in reverse, outlive
    // their users.
    Steps steps;
    QueueUiThread ui;
    ConversionProcess process{ui};
    ConversionState state;
    StepStatus status{steps};
    StepProgress progress{steps};
    StepButtons buttons{steps};
    // The lambda reads roles, which is declared after the dialog, so it must not be called before
    // the fixture is fully constructed.
    StepWaitDialog dialog{steps, [this] { return AllReady(roles.processes); }};
    CancelRoles roles{state, status, progress, buttons, {&process}, dialog};
};

enum class Action { Cancel, Close };

struct StepsCase {
    const char* name;
    Action action;
    bool processWaiting;
    std::vector<std::string> expected;
};

// The two orders differ in where the status text comes: a cancel sets it first, a close only after
// the animation has stopped and Cancel is off. Both show the dialog last.
const std::vector<std::string> kCancelSteps = {"status Abbrechen. Bitte warten....", "progress stop",
                                               "cancel off", "dialog show"};
const std::vector<std::string> kCloseSteps = {"progress stop", "cancel off",
                                              "status Beenden. Bitte warten....", "dialog show"};

const std::array kStepsCases = {
    StepsCase{"cancel_while_idle", Action::Cancel, false, kCancelSteps},
    StepsCase{"cancel_while_a_process_runs", Action::Cancel, true, kCancelSteps},
    StepsCase{"close_while_idle", Action::Close, false, kCloseSteps},
    StepsCase{"close_while_a_process_runs", Action::Close, true, kCloseSteps},
};

class CancelSteps : public CancelFixture, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(CancelSteps, RunInTheirOrderAndAskOnlyARunningProcessToClose) {
    const StepsCase& c = GetParam();
    int exitCode = -1;
    if (c.processWaiting) {
        process.ConsoleOptions.insert(coRedirect);
        process.CommandLine = {"/bin/cat"};  // ends only when asked to
        // The callback writes to a local of this test, so the process has to end before the test
        // returns; the wait for ready below sees to that.
        process.OnTerminate = [&](ConversionProcess&, int code) { exitCode = code; };
        process.Run();
    }
    // While ready, a close request would be refused with "Process is not running".
    if (c.action == Action::Cancel)
        RequestCancel(roles);
    else
        CloseDuringPress(roles);

    EXPECT_TRUE(state.CancelRequested);
    EXPECT_EQ(steps.seen, c.expected);
    EXPECT_FALSE(buttons.cancelEnabled);
    EXPECT_TRUE(dialog.visible);
    if (c.processWaiting) {
        // AllReady is still false here, so this tick must leave the dialog up. The tick at the end
        // can hide it only after the queued events have brought the process to ready.
        dialog.tick();
        EXPECT_TRUE(dialog.visible) << "the dialog stays while the process is waited for";
        ui.processEventsUntil([&] { return process.State() == ProcessState::ready; });
        // With SIGTERM as 15 this is 143, the shell's way of reporting a death by signal. It shows
        // that the close request ended cat and not an end of its input.
        EXPECT_EQ(exitCode, 128 + SIGTERM);
    }
    dialog.tick();
    EXPECT_FALSE(dialog.visible);
}

INSTANTIATE_TEST_SUITE_P(Handlers, CancelSteps, ::testing::ValuesIn(kStepsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CloseAfterPress, ClosingWhileIdleEndsAtOnce) {
    CloseAfterPress gate;
    EXPECT_TRUE(gate.closeNow());
}

TEST(CloseAfterPress, PressWithoutACloseEndsNothing) {
    CloseAfterPress gate;
    // pressReturned() tells whether the program should end now; without a closeNow() between the
    // two calls there is nothing to catch up on.
    gate.pressStarted();
    EXPECT_FALSE(gate.pressReturned());
    EXPECT_FALSE(gate.closePending());
}

// ---------------------------------------------------------------------------------------------------------
// A Convert press of three entries with the real run step, /bin/sh and a stub converter that goes on only
// when the test lets it.

class CancelDuringPress : public CancelFixture {
  protected:
    CancelDuringPress() {
        tools.file("pdftohtml/pdftohtml", "");
        tools.file("gs/gs7.07/bin/gs", "");
        fifo = tools.path("go");
        ::mkfifo(fifo.c_str(), 0600);
        // The read is where the run stands still: opening a fifo for reading blocks until someone
        // opens it for writing, so "converted" can't appear before the test has acted.
        std::string converter = tools.file(
            "conv", "#!/bin/sh\necho \"converting $1\"\nread line < '" + fifo + "'\necho \"converted $1\"\n");
        fs::permissions(converter, fs::perms::owner_all);
        settings.pdfToOn = true;
        settings.pdfTo = converter;
        entries.items = {data.file("a.pdf"), data.file("b.pdf"), data.file("c.pdf")};
    }

    ~CancelDuringPress() override {
        // Destroying a joinable std::thread calls std::terminate. Joining here also keeps fifo
        // alive for the thread, since the members go only after this body.
        if (writer.joinable()) writer.join();
    }

    // Inside the run's wait, at the converter's first line: `during` acts, then the converter may finish.
    void OnFirstOutput(std::function<void()> during) {
        log.onAppend = [this, during](const std::string& s) {
            if (acted || s.rfind("converting", 0) != 0) return;
            // Set before during() runs, so that a line logged by the action itself can't trigger
            // it again. It also keeps writer from being assigned twice, which would terminate the
            // program while the first thread is joinable.
            acted = true;
            during();
            // Opening the fifo for writing blocks too, until the shell reaches its read. Done in
            // the callback itself, it would hold up the press, which has to go on handling the
            // process's events.
            writer = std::thread([this] {
                int fd = ::open(fifo.c_str(), O_WRONLY);
                if (fd >= 0) {
                    (void)::write(fd, "go\n", 3);
                    ::close(fd);
                }
            });
        };
    }

    std::size_t Count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }

    TempTree tools;
    TempTree scripts;
    TempTree data;
    std::string fifo;
    FakeSettings settings;
    Journal journal;
    FakeLog log{journal};
    FakeMessageBox box{journal};
    FakeEntryList entries;
    ScriptRunStep step{process,
                       ui,
                       buttons,
                       PosixProfile(),
                       [this] { return scripts.path(); },
                       [](const std::string&) { return std::optional<std::string>(); }};
    // The press uses the same state object as RequestCancel, which is how its loop learns in the
    // middle of a run that no further file may start.
    ConvertAction action{
        ConvertRoles{settings, log, box, entries, progress, step, process.Environment, state, status},
        PosixProfile(), tools.path(), [] { return std::optional<std::string>("/usr/bin:/bin"); }};
    std::thread writer;
    bool acted = false;
};

TEST_F(CancelDuringPress, RunningConverterFinishesAndLaterEntriesAreSkipped) {
    OnFirstOutput([this] {
        RequestCancel(roles);
        dialog.tick();
        EXPECT_TRUE(dialog.visible);
    });

    action.Press();

    const std::string a = entries.items[0];
    EXPECT_EQ(Count("converting " + a), 1u);
    EXPECT_EQ(Count("converted " + a), 1u) << "the converter run in progress finishes";
    EXPECT_EQ(Count("Konvertierung beendet"), 1u);
    // An entry's path is logged as its turn comes, so a count of zero shows that the turn never
    // came.
    for (const std::string& later : {entries.items[1], entries.items[2]}) EXPECT_EQ(Count(later), 0u);
    EXPECT_TRUE(buttons.cancelEnabled) << "the end of the run enables Cancel again";
    EXPECT_TRUE(buttons.convertEnabled);
    // The close request ended the interpreter: no exit code tells how the converter fared.
    EXPECT_EQ(Lines(journal.lines.end() - 2, journal.lines.end()),
              (Lines{"Abgebrochen: keine Datei umgewandelt, 1 unterbrochen", "Unterbrochen: " + a}));
    EXPECT_EQ(status.current, "Abgebrochen: keine Datei umgewandelt, 1 unterbrochen")
        << "the summary replaces the cancel's text";
    // The cancel stopped the animation; the press's end reset and stopped it.
    EXPECT_EQ(steps.seen.back(), "progress stop");
    dialog.tick();
    EXPECT_FALSE(dialog.visible);
    EXPECT_FALSE(fs::exists(scripts.path("kvxConvert.sh")));
}

TEST_F(CancelDuringPress, CancelInsideAFolderEntryStartsNoFurtherFileOfIt) {
    for (const char* name : {"b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf"})
        data.file("many/" + std::string(name));
    const std::string first = data.file("many/a.pdf");
    // The right side is built in full before the assignment, so entries.items[1] still means b.pdf
    // of the old list.
    entries.items = {data.path("many/*.pdf"), entries.items[1]};
    OnFirstOutput([this] { RequestCancel(roles); });

    action.Press();

    EXPECT_EQ(Count("converted " + first), 1u);
    EXPECT_EQ(Count("Konvertierung beendet"), 1u) << "no further file of the entry starts";
    EXPECT_EQ(Count(entries.items[1]), 0u);
    EXPECT_EQ(Lines(journal.lines.end() - 2, journal.lines.end()),
              (Lines{"Abgebrochen: keine Datei umgewandelt, 1 unterbrochen", "Unterbrochen: " + first}));
}

TEST_F(CancelDuringPress, ClosingEndsTheProgramOnlyAfterThePressHasReturned) {
    CloseAfterPress gate;
    bool windowShown = true;
    bool programEnded = false;
    auto closeEvent = [&] {
        CloseDuringPress(roles);
        // During a press closeNow() answers false and keeps the close pending; the flags then
        // change after the press, through pressReturned().
        if (gate.closeNow()) windowShown = false, programEnded = true;
    };
    OnFirstOutput([&] {
        closeEvent();
        EXPECT_TRUE(windowShown);
        EXPECT_FALSE(programEnded);
        EXPECT_TRUE(gate.closePending());
    });

    // Has to come before Press(): without it the gate counts as idle, and closeNow() inside the
    // run would answer true and end the program with the press still on the stack.
    gate.pressStarted();
    action.Press();
    EXPECT_FALSE(programEnded) << "the window stays until the press has returned";
    EXPECT_NE(std::find(steps.seen.begin(), steps.seen.end(), "status Beenden. Bitte warten...."),
              steps.seen.end());
    EXPECT_EQ(Count("converted " + entries.items[0]), 1u);
    EXPECT_EQ(Count(entries.items[1]), 0u);
    if (gate.pressReturned()) windowShown = false, programEnded = true;
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(windowShown);
}

}  // namespace
}  // namespace qm
