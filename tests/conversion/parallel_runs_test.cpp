// Several runs at once: a press with the real run step, /bin/sh and a stub converter, with one job and with
// three, converts the same files; with three, each file's lines stand together in the log. Suites named
// Tsan... also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "converting_program.h"
#include "fakes.h"
#include "platform/os_error.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"
#include "window_logic/wait_dialog_logic.h"

namespace qm {
namespace {

using testing::ConvertingProgram;
using testing::FakeRoles;
using testing::PressBothAtOnce;
using testing::TempTree;
using Lines = std::vector<std::string>;

namespace fs = std::filesystem;

struct Buttons : ConvertButtons {
    bool convertEnabled = true, captionRed = false, cancelEnabled = true;
    int convertDisabledTimes = 0;
    void setConvertEnabled(bool enabled) override {
        if (convertEnabled && !enabled) ++convertDisabledTimes;
        convertEnabled = enabled;
    }
    void setCancelCaptionRed(bool red) override { captionRed = red; }
    void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
};

struct Dialog : WaitDialog {
    explicit Dialog(std::function<bool()> ready) : rule(std::move(ready)) {}
    void show() override {
        rule.Shown();
        visible = true;
    }
    void tick() {
        if (visible && rule.Tick()) visible = false;
    }
    WaitDialogLogic rule;
    bool visible = false;
};

class TsanParallelRuns : public ::testing::Test, public FakeRoles {
  protected:
    TsanParallelRuns() {
        tools.file("pdftohtml/pdftohtml", "");
        tools.file("gs/gs7.07/bin/gs", "");
        // Records each file it converts, waits a little so that runs overlap, and prints two lines.
        const std::string converter =
            tools.file("conv", "#!/bin/sh\necho \"converting $1\"\necho \"$1\" >> '" + record +
                                   "'\nsleep 0.05\necho \"converted $1\"\n");
        fs::permissions(converter, fs::perms::owner_all);
        settings.pdfToOn = true;
        settings.pdfTo = converter;
        settings.outPath = true;
        settings.newFolder = true;
        settings.outDir = data.folder("out");
        for (const char* name : {"many/a.pdf", "many/b.pdf", "many/c.pdf", "many/d.pdf", "blocked/x.pdf",
                                 "blocked/y.pdf", "single.pdf"})
            data.file(name);
        data.file("out/x", "a file where the folder for x.pdf would go");
        entries.items = {data.path("many/*.pdf"), data.path("none/*.pdf"), data.path("blocked/*.pdf"),
                         data.path("single.pdf")};
    }

    // The files the converter was started on, sorted: runs going at once record in any order.
    Lines Converted() const {
        Lines files;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) files.push_back(line);
        std::sort(files.begin(), files.end());
        return files;
    }

    std::size_t Count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }

    TempTree tools;
    TempTree data;
    TempTree scripts;
    std::string record = tools.path("record");
    QueueUiThread ui;
    ConversionProcess process{ui};
    Buttons buttons;
    ConversionState state;
    int jobs = 3;
    ScriptRunStep step{process,
                       ui,
                       buttons,
                       PosixProfile(),
                       [this] { return scripts.path(); },
                       [](const std::string&) { return std::optional<std::string>(); },
                       WindowsFamily::NT,
                       [this] { return jobs; }};
    Dialog dialog{[this] { return step.AllReady(); }};
    CancelRoles roles() { return CancelRoles{state, status, progress, buttons, step.Processes(), dialog}; }
    ConvertAction action{Roles(step, process.Environment, state), PosixProfile(), tools.path(),
                         [] { return std::optional<std::string>("/usr/bin:/bin"); }};
};

TEST_F(TsanParallelRuns, ThreeJobsConvertWhatOneJobConvertsEachFileABlockOfItsOwn) {
    jobs = 1;
    action.Press();
    const Lines oneJob = Converted();
    const Lines oneJobLog = journal.lines;
    fs::remove(record);
    journal.lines.clear();

    jobs = 3;
    action.Press();
    const Lines threeJobs = Converted();

    EXPECT_EQ(threeJobs, oneJob);
    EXPECT_EQ(oneJob, (Lines{data.path("many/a.pdf"), data.path("many/b.pdf"), data.path("many/c.pdf"),
                             data.path("many/d.pdf"), data.path("single.pdf")}));
    EXPECT_EQ(step.Processes().size(), 3u) << "a component per run going at once";
    // The messages as with one job: the entry without matches, the folder that cannot be made.
    for (const std::string& line :
         {"Keine PDF-Dateien in " + data.path("none/*.pdf"),
          "[box] Konnte Verzeichnis " + data.path("out/x") + " nicht anlegen. Abbruch."}) {
        EXPECT_EQ(std::count(oneJobLog.begin(), oneJobLog.end(), line), 1) << line;
        EXPECT_EQ(Count(line), 1u) << line;
    }
    // Every file's block whole: its path, its own converter lines, then the end banner.
    std::set<std::string> blocks;
    for (std::size_t i = 0; i < journal.lines.size(); ++i) {
        const std::string& line = journal.lines[i];
        if (std::find(oneJob.begin(), oneJob.end(), line) == oneJob.end()) continue;
        blocks.insert(line);
        std::size_t j = i + 1;
        for (; j < journal.lines.size() && journal.lines[j] != "=============================="; ++j) {
            const std::string& inner = journal.lines[j];
            EXPECT_TRUE(inner.empty() || inner == "converting " + line || inner == "converted " + line)
                << "line " << j << " of " << line << "'s block: " << inner;
        }
        ASSERT_LT(j + 2, journal.lines.size());
        EXPECT_EQ(journal.lines[j + 1], "Konvertierung beendet");
        EXPECT_EQ(journal.lines[j + 2], "==============================");
    }
    EXPECT_EQ(blocks.size(), oneJob.size());
    EXPECT_EQ(Count("Konvertierung beendet"), oneJob.size());
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_FALSE(buttons.captionRed);
    EXPECT_TRUE(step.AllReady());
    EXPECT_TRUE(fs::is_empty(scripts.path())) << "every script is gone";
}

TEST_F(TsanParallelRuns, ConvertStaysDisabledUntilTheLastRunOfThePressHasEnded) {
    entries.items = {data.path("many/*.pdf")};
    settings.outPath = false;
    bool enabledWhileRunning = false;
    log.onAppend = [&](const std::string&) {
        if (step.Active() > 0 && buttons.convertEnabled) enabledWhileRunning = true;
    };
    action.Press();
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_EQ(buttons.convertDisabledTimes, 1);
    // Three at once: the count is of the files started, one by one up to all of them.
    ASSERT_EQ(progress.fills.size(), 5u);
    EXPECT_EQ(progress.fills[0], "0/4");
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_TRUE(progress.fills[k].starts_with(n + "/4 Datei " + n + " von 4: ")) << progress.fills[k];
    }
    EXPECT_EQ(status.text, "Fertig: 4 Dateien umgewandelt");
    EXPECT_TRUE(buttons.convertEnabled);
}

TEST_F(TsanParallelRuns, CancelLetsTheRunsGoingFinishAndStartsNoFurtherFile) {
    entries.items = {data.path("many/*.pdf"), data.path("single.pdf")};
    std::string firstEnded;
    bool dialogStayedWhileRunning = false;
    log.onAppend = [&](const std::string& line) {
        if (!line.starts_with(data.path("many/")) || state.CancelRequested) return;
        // The first file's block comes into the log as its run ends: the others of the entry still run.
        firstEnded = line;
        RequestCancel(roles());
        dialog.tick();
        dialogStayedWhileRunning = dialog.visible || step.AllReady();
    };
    action.Press();
    // The three runs going finish; neither the rest of the entry nor the later one begins. (A close
    // request may end an interpreter before it has started its converter: the run still ends.)
    EXPECT_EQ(Count("Konvertierung beendet"), 3u);
    for (const std::string& file : Converted()) EXPECT_LT(file, data.path("many/d.pdf"));
    EXPECT_EQ(Count(data.path("many/d.pdf")), 0u);
    EXPECT_EQ(Count(data.path("single.pdf")), 0u);
    EXPECT_TRUE(dialogStayedWhileRunning);
    dialog.tick();
    EXPECT_FALSE(dialog.visible);
    EXPECT_TRUE(buttons.cancelEnabled);
    // The first file had ended; each of the two others counts as interrupted unless its run ended before
    // the close request came.
    std::size_t interrupted = 0;
    while (interrupted < journal.lines.size() &&
           journal.lines.rbegin()[static_cast<std::ptrdiff_t>(interrupted)].starts_with("Unterbrochen: "))
        ++interrupted;
    const std::map<std::size_t, std::string> summaries{
        {0, "Abgebrochen: 3 Dateien umgewandelt"},
        {1, "Abgebrochen: 2 Dateien umgewandelt, 1 unterbrochen"},
        {2, "Abgebrochen: 1 Datei umgewandelt, 2 unterbrochen"}};
    ASSERT_LE(interrupted, 2u);
    ASSERT_GT(journal.lines.size(), interrupted);
    EXPECT_EQ(journal.lines.rbegin()[static_cast<std::ptrdiff_t>(interrupted)], summaries.at(interrupted));
    EXPECT_EQ(status.text, summaries.at(interrupted));
    EXPECT_EQ(Count("Unterbrochen: " + firstEnded), 0u);
}

TEST_F(TsanParallelRuns, CloseBoxWaitsForEveryRunThenEnds) {
    entries.items = {data.path("many/*.pdf"), data.path("single.pdf")};
    CloseAfterPress gate;
    bool endedEarly = false;
    log.onAppend = [&](const std::string& line) {
        if (!line.starts_with("converting") || state.CancelRequested) return;
        CloseDuringPress(roles());
        endedEarly = gate.closeNow();
    };
    gate.pressStarted();
    action.Press();
    EXPECT_FALSE(endedEarly);
    EXPECT_TRUE(step.AllReady()) << "the press returns only when every run has ended";
    EXPECT_EQ(Count(data.path("single.pdf")), 0u);
    EXPECT_TRUE(gate.pressReturned());
    EXPECT_EQ(Count("Konvertierung beendet"), 3u) << "only the runs going when the close came";
}

TEST_F(TsanParallelRuns, FailureToStartLetsTheRunsGoingFinishThenIsReportedOnce) {
    entries.items = {data.path("many/*.pdf")};
    settings.outPath = false;
    int scriptsWritten = 0;
    // The third script cannot be written: its folder is gone.
    ScriptRunStep failing{process,
                          ui,
                          buttons,
                          PosixProfile(),
                          [&]() -> std::string {
                              if (++scriptsWritten == 3) return scripts.path("gone");
                              return scripts.path();
                          },
                          [](const std::string&) { return std::optional<std::string>(); },
                          WindowsFamily::NT,
                          [] { return 3; }};
    ConvertAction press{Roles(failing, process.Environment, state), PosixProfile(), tools.path(),
                        [] { return std::optional<std::string>("/usr/bin:/bin"); }};
    EXPECT_THROW(press.Press(), InOutError);
    EXPECT_TRUE(failing.AllReady()) << "the two runs going had ended before the error came out";
    EXPECT_EQ(Count("Konvertierung beendet"), 2u);
    EXPECT_EQ(Converted().size(), 2u);
    EXPECT_EQ(Count(data.path("many/c.pdf")), 1u) << "the failing file's path stays in the log";
    EXPECT_EQ(journal.lines.back(), "Fertig: 2 Dateien umgewandelt");
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_EQ(progress.calls.back(), "stop");
}

// Files that would write the same output wait for each other: a stand-in converter that writes its output
// slowly in pieces leaves, with three jobs, exactly what one job leaves, file by file.
struct SharedOutputCase {
    const char* name;
    bool outPath;
    bool newFolder;
};

const std::array kSharedOutputs = {
    SharedOutputCase{"beside_the_pdf", false, false},
    SharedOutputCase{"one_output_folder", true, false},
    SharedOutputCase{"new_folder_per_file", true, true},
};

class TsanSharedOutput : public TsanParallelRuns, public ::testing::WithParamInterface<SharedOutputCase> {
  protected:
    // Every file below `folder` with its content.
    static std::map<std::string, std::string> Contents(const std::string& folder) {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".pdf") continue;
            std::ifstream in(entry.path());
            contents[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return contents;
    }
};

TEST_P(TsanSharedOutput, FilesWritingTheSameOutputRunOneAfterTheOther) {
    const std::string slow = tools.file("slow",
                                        "#!/bin/sh\nout=${2:-${1%.pdf}.html}\n: > \"$out\"\n"
                                        "for piece in 1 2 3 4 5; do echo \"$1 $piece\" >> \"$out\"; "
                                        "sleep 0.02; done\n");
    fs::permissions(slow, fs::perms::owner_all);
    settings.pdfTo = slow;
    settings.outPath = GetParam().outPath;
    settings.newFolder = GetParam().newFolder;
    fs::remove(data.path("out/x"));
    for (const char* name : {"dir/a.pdf", "dir/b.pdf", "one/same.pdf", "two/same.pdf"}) data.file(name);
    // a.pdf twice, and two PDFs of one name.
    entries.items = {data.path("dir/*.pdf"), data.path("dir/a.pdf"), data.path("one/same.pdf"),
                     data.path("two/same.pdf")};

    std::map<std::string, std::string> oneJob;
    Lines oneJobWarnings;
    for (int run : {1, 3}) {
        jobs = run;
        journal.lines.clear();
        fs::remove_all(data.path("out"));
        data.folder("out");
        for (const char* name : {"dir/a.html", "dir/b.html", "one/same.html", "two/same.html"})
            fs::remove(data.path(name));
        action.Press();
        Lines warnings;
        std::copy_if(journal.lines.begin(), journal.lines.end(), std::back_inserter(warnings),
                     [](const std::string& line) { return line.starts_with("Achtung: "); });
        const auto contents = Contents(data.path());
        if (run == 1) {
            oneJob = contents;
            oneJobWarnings = warnings;
            continue;
        }
        EXPECT_EQ(contents, oneJob);
        EXPECT_EQ(warnings, oneJobWarnings);
    }
    EXPECT_EQ(oneJobWarnings.size(), GetParam().outPath ? 2u : 1u);
    for (const auto& [file, content] : oneJob)
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 5) << file;
}

INSTANTIATE_TEST_SUITE_P(Tsan, TsanSharedOutput, ::testing::ValuesIn(kSharedOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A program of the machine's own: POSIX, its scripts below `runtime`.
struct Program : ConvertingProgram {
    Program(QueueUiThread& thread, const std::string& runtime, const std::string& tools)
        : ConvertingProgram(
              thread, PosixProfile(), tools, [runtime] { return runtime; },
              [](const std::string&) { return std::optional<std::string>(); },
              [] { return std::optional<std::string>("/usr/bin:/bin"); }) {}
};

// Two programs converting at once: each keeps its scripts in a folder of its own, so neither runs nor
// removes the other's script. The second press runs inside the first one's wait, as a second program's
// runs go on beside the first's.
TEST(TsanTwoPrograms, ConvertingAtOnceBothConvertEveryFile) {
    TempTree tools, data, runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    tools.file("pdftohtml/pdftohtml", "");
    tools.file("gs/gs7.07/bin/gs", "");
    const std::string record = tools.path("record");
    const std::string converter = tools.file(
        "conv", "#!/bin/sh\necho \"converting $1\"\nsleep 0.05\necho \"$1\" >> '" + record + "'\n");
    fs::permissions(converter, fs::perms::owner_all);
    QueueUiThread ui;
    Program first(ui, runtime.path(), tools.path()), second(ui, runtime.path(), tools.path());
    Lines expected;
    for (Program* program : {&first, &second}) {
        program->settings.pdfToOn = true;
        program->settings.pdfTo = converter;
        const std::string name = program == &first ? "first" : "second";
        for (const char* file : {"/a.pdf", "/b.pdf", "/c.pdf"}) {
            program->entries.items.push_back(data.file(name + file));
            expected.push_back(program->entries.items.back());
        }
    }
    EXPECT_TRUE(PressBothAtOnce(first, second, "converting"));

    std::ifstream in(record);
    Lines converted;
    for (std::string line; std::getline(in, line);) converted.push_back(line);
    std::sort(converted.begin(), converted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(converted, expected);
    for (Program* program : {&first, &second}) {
        EXPECT_TRUE(program->box.errors.empty());
        EXPECT_EQ(
            std::count(program->journal.lines.begin(), program->journal.lines.end(), "Konvertierung beendet"),
            3);
    }
}

}  // namespace
}  // namespace qm
