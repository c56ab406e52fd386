/*
 * Checks the run step that writes the conversion script, starts an interpreter on it, logs its
 * output and removes the script again. The first part compares script, path and command line texts
 * without starting anything. The second runs real scripts through /bin/sh with stub converters and
 * looks at the script, the buttons and the log during and after a run, at difficult names and at
 * failed starts. The last part presses ConvertAction and records the environment the started
 * process received. ScriptRun holds the shared process, step and state; the later fixtures derive
 * from it and change its folder, COMSPEC or state.
 */
#include "conversion/run_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conversion/convert_action.h"
#include "conversion/quoting.h"
#include "fakes.h"
#include "platform/os_error.h"
#include "platform/queue_ui_thread.h"

extern char** environ;

namespace qm {
namespace {

using testing::FakeEntryList;
using testing::FakeLog;
using testing::FakeMessageBox;
using testing::FakeProgress;
using testing::FakeSettings;
using testing::FakeStatus;
using testing::Journal;
using testing::TempTree;

namespace fs = std::filesystem;

// The starting values are those of an idle window, so a test can tell a button that was restored
// from one that was never touched only by looking during the run or by setting the opposite first.
struct FakeButtons : ConvertButtons {
    bool convertEnabled = true;
    bool captionRed = false;
    bool cancelEnabled = true;
    void setConvertEnabled(bool enabled) override { convertEnabled = enabled; }
    void setCancelCaptionRed(bool red) override { captionRed = red; }
    void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
};

// A file that cannot be opened gives an empty string, not an error; Press relies on this when no
// report was written.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Executable(const TempTree& tree, const std::string& name, const std::string& text) {
    std::string path = tree.file(name, text);
    // Replaces the mode rather than adding to it, so the owner can execute the file and nobody
    // else has access.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// ---------------------------------------------------------------------------------------------------------
// Texts of both profiles.

struct TextCase {
    const char* name;
    // A function, not a finished string, so the code under test runs inside the test body and not
    // while the static table is being built.
    std::function<std::string()> actual;
    std::string expected;
};

// The first two lines are both plain strings and easy to swap: PATH comes first, GS_LIB second,
// the order in which the script holds them.
ConversionState Lines(std::string path, std::string gsLib, std::string options, std::string files) {
    ConversionState state;
    state.PathLine = std::move(path);
    state.GsLibLine = std::move(gsLib);
    state.OptionString = std::move(options);
    state.FileArgs = std::move(files);
    return state;
}

const std::array kTextCases = {
    TextCase{"windows_script_with_both_set_lines",
             [] {
                 // An empty set line still takes up its own line in the script, as the next two
                 // cases show, so the converter's command is on the fourth line either way.
                 return ScriptText(WindowsProfile(),
                                   Lines("SET \"PATH=%PATH%;C:\\T\\gs\\gs7.07\\bin;C:\\T\\pdftohtml\\\"",
                                         "SET \"GS_LIB=C:\\T\\gs\\gs7.07\\lib;C:\\T\\gs\\fonts;\"",
                                         "\"pdftohtml.exe\" -c", "\"C:\\in\\a.pdf\""));
             },
             "@echo off\r\n"
             "SET \"PATH=%PATH%;C:\\T\\gs\\gs7.07\\bin;C:\\T\\pdftohtml\\\"\r\n"
             "SET \"GS_LIB=C:\\T\\gs\\gs7.07\\lib;C:\\T\\gs\\fonts;\"\r\n"
             "\"pdftohtml.exe\" -c \"C:\\in\\a.pdf\"\r\n"},
    TextCase{"windows_script_without_set_lines_has_two_empty_lines",
             [] { return ScriptText(WindowsProfile(), Lines("", "", "\"pdftohtml.exe\"", "\"a.pdf\"")); },
             "@echo off\r\n\r\n\r\n\"pdftohtml.exe\" \"a.pdf\"\r\n"},
    TextCase{"posix_script_without_tool_lines",
             [] { return ScriptText(PosixProfile(), Lines("", "", "'pdftohtml'", "'/in/a.pdf'")); },
             "#!/bin/sh\n\n\n'pdftohtml' '/in/a.pdf'\n"},
    TextCase{"windows_script_path_in_the_temporary_folder",
             [] { return ScriptPath(WindowsProfile(), "C:\\DOKUME~1\\anna\\LOKALE~1\\Temp"); },
             "C:\\DOKUME~1\\anna\\LOKALE~1\\Temp\\kvxConvert.bat"},
    TextCase{"windows_script_path_without_a_doubled_backslash",
             [] { return ScriptPath(WindowsProfile(), "C:\\Temp\\"); }, "C:\\Temp\\kvxConvert.bat"},
    TextCase{"windows_script_path_without_a_temporary_folder",
             [] { return ScriptPath(WindowsProfile(), ""); }, "\\kvxConvert.bat"},
    TextCase{"posix_script_path_in_the_runtime_folder",
             [] { return ScriptPath(PosixProfile(), "/run/user/1000"); }, "/run/user/1000/kvxConvert.sh"},
    TextCase{"windows_nt_command_line",
             [] {
                 // With /s, cmd strips the outermost pair of quotes after /c, which is why the
                 // script path carries two pairs. /d skips AutoRun commands, and /v:off keeps
                 // exclamation marks in names from being expanded.
                 return WindowsCommandLine(WindowsFamily::NT, "C:\\WINDOWS\\system32\\cmd.exe",
                                           "C:\\Temp\\kvxConvert.bat");
             },
             "\"C:\\WINDOWS\\system32\\cmd.exe\" /d /v:off /s /c \"\"C:\\Temp\\kvxConvert.bat\"\""},
    TextCase{"windows_9x_command_line",
             [] {
                 // COMMAND.COM does not know the NT switches and gets a single pair of quotes;
                 // /E:4096 sets the size of its environment in bytes.
                 return WindowsCommandLine(WindowsFamily::Windows9x, "C:\\WINDOWS\\COMMAND.COM",
                                           "C:\\WINDOWS\\TEMP\\kvxConvert.bat");
             },
             "\"C:\\WINDOWS\\COMMAND.COM\" /E:4096 /c \"C:\\WINDOWS\\TEMP\\kvxConvert.bat\""},
    TextCase{"windows_command_line_with_blanks_and_an_unset_comspec",
             [] {
                 // The Windows profile has no fallback for an unset COMSPEC, so the interpreter is
                 // an empty pair of quotes. The POSIX profile falls back to /bin/sh, for an empty
                 // value as well as an unset one.
                 return WindowsCommandLine(WindowsFamily::NT, InterpreterPath(WindowsProfile(), std::nullopt),
                                           "C:\\Dokumente und Einstellungen\\anna\\kvxConvert.bat");
             },
             "\"\" /d /v:off /s /c \"\"C:\\Dokumente und Einstellungen\\anna\\kvxConvert.bat\"\""},
    TextCase{"posix_interpreter_when_comspec_is_unset",
             [] { return InterpreterPath(PosixProfile(), std::nullopt); }, "/bin/sh"},
    TextCase{"posix_interpreter_when_comspec_is_empty",
             [] { return InterpreterPath(PosixProfile(), std::string()); }, "/bin/sh"},
    TextCase{"comspec_when_it_is_set", [] { return InterpreterPath(PosixProfile(), "/bin/dash"); },
             "/bin/dash"},
};

class RunStepTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(RunStepTexts, AreAsWritten) {
    EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RunStepTexts, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunStepFamily, EveryOtherSystemRedirectsAndHides) {
    QueueUiThread ui;
    // Both processes refer to ui, which therefore has to be declared before them and outlive them.
    ConversionProcess nt(ui), old(ui);
    ApplyFamilySettings(nt, WindowsFamily::NT);
    ApplyFamilySettings(old, WindowsFamily::Windows9x);
    EXPECT_EQ(nt.ConsoleOptions, (std::set<ConsoleOption>{coOwnerData, coRedirect}));
    EXPECT_EQ(nt.StartupInfo.ShowWindow, swHide);
    EXPECT_FALSE(nt.StartupInfo.DefaultWindowState);
    EXPECT_EQ(old.ConsoleOptions, (std::set<ConsoleOption>{coOwnerData}));
    EXPECT_EQ(old.StartupInfo.ShowWindow, swNormal);
    EXPECT_TRUE(old.StartupInfo.DefaultWindowState);
    // The family defaults to NT also on a host like this one, so the run tests below go through
    // the redirected, hidden form.
    EXPECT_EQ(HostWindowsFamily(), WindowsFamily::NT);
}

// ---------------------------------------------------------------------------------------------------------
// The run step with /bin/sh and a stub converter.

class ScriptRun : public ::testing::Test {
  protected:
    // Spells the name out instead of calling ScriptPath, so a changed script name makes these
    // tests fail.
    std::string scriptPath() const { return scripts.path("kvxConvert.sh"); }

    // One file's run, as Export performs it, waited for.
    void RunFile() {
        // The order matters: first wait until the process is free, then start, then Finish. The
        // checks after RunFile depend on the output being logged and the script being removed by
        // the time Finish returns.
        step.WaitForFreeRun();
        step.Run(state, FileRun{"output", std::make_shared<FileLog>(log, false), {}});
        step.Finish();
    }

    // Declaration order is part of the set-up: step refers to process, ui and buttons, process to
    // ui, and log to journal. Destruction runs backwards, so the temporary folders go last.
    TempTree scripts;
    TempTree tools;
    QueueUiThread ui;
    ConversionProcess process{ui};
    Journal journal;
    FakeLog log{journal};
    FakeButtons buttons;
    std::optional<std::string> comspec;
    // The step calls folder and reads comspec through lambdas that capture this, so a test can
    // replace either after the fixture is built and the next run sees it.
    std::function<std::string()> folder = [this] { return scripts.path(); };
    ScriptRunStep step{process,
                       ui,
                       buttons,
                       PosixProfile(),
                       [this] { return folder(); },
                       [this](const std::string& name) {
                           // Any other variable reads as unset, which keeps the real environment
                           // of the test run out of the step's decisions.
                           return name == "COMSPEC" ? comspec : std::optional<std::string>();
                       }};
    ConversionState state;
};

TEST_F(ScriptRun, ScriptHoldsItsFourLinesWhileItRunsAndIsGoneAfter) {
    std::string converter = Executable(tools, "conv", "#!/bin/sh\necho \"converting $1\"\n");
    // The ${PATH:+:$PATH} part adds a colon and the old PATH only if that is set and not empty;
    // otherwise a trailing colon would put the current folder on the search path.
    state = Lines("export PATH='/tools/gs/gs7.07/bin:/tools/pdftohtml/'\"${PATH:+:$PATH}\"",
                  "export GS_LIB='/tools/gs/gs7.07/lib:/tools/gs/fonts:'",
                  QuoteArgument(PosixProfile(), converter), QuotePath(PosixProfile(), "/in/a b.pdf"));
    std::string seenScript;
    mode_t seenMode = 0;
    bool convertEnabledDuring = true, redDuring = false, scriptAtEnd = false;
    log.onAppend = [&](const std::string& line) {
        // Only the first logged line takes the snapshot. It comes from the converter itself, so
        // the script, its mode and the buttons are seen while the run is under way.
        if (seenScript.empty()) {
            seenScript = Slurp(scriptPath());
            struct stat info {};
            ::stat(scriptPath().c_str(), &info);
            // Drops the file type bits and keeps the permissions together with the setuid, setgid
            // and sticky bits, so a stray special bit would also fail the comparison.
            seenMode = info.st_mode & 07777;
            convertEnabledDuring = buttons.convertEnabled;
            redDuring = buttons.captionRed;
        }
        if (line == "Konvertierung beendet") scriptAtEnd = fs::exists(scriptPath());
    };

    RunFile();

    EXPECT_EQ(seenScript, "#!/bin/sh\n" + state.PathLine + "\n" + state.GsLibLine + "\n" +
                              state.OptionString + " " + state.FileArgs + "\n");
    // Without an execute bit the script can only run by being read by the interpreter, and its
    // content, which may hold a password, stays readable to the owner alone.
    EXPECT_EQ(seenMode, 0600u);
    EXPECT_FALSE(convertEnabledDuring);
    EXPECT_TRUE(redDuring);
    EXPECT_TRUE(scriptAtEnd) << "the end banner comes before the script is removed";
    EXPECT_FALSE(fs::exists(scriptPath()));
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_FALSE(buttons.captionRed);
    // The line once, then the banner once.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"converting /in/a b.pdf", "==============================",
                                        "Konvertierung beendet", "=============================="}));
    EXPECT_EQ(process.State(), ProcessState::ready);
}

// The converter writes by plain names into the folder its run starts in.
TEST_F(ScriptRun, RunStartsInTheFilesRunFolder) {
    // The blank and the quotes check that the folder reaches the process start unharmed.
    const std::string out = tools.folder("out 'x'");
    state = Lines("", "", "pwd", "");
    state.RunFolder = out;
    RunFile();
    state.RunFolder.clear();
    RunFile();
    EXPECT_EQ(journal.lines.at(0), out);
    // Each run logs four lines, the output of pwd and three for the banner, so index 4 is the
    // first line of the second run.
    EXPECT_EQ(journal.lines.at(4), fs::current_path().string()) << "without one, the program's own";
}

TEST_F(ScriptRun, TerminateHandlerEnablesCancelAgain) {
    // Set against the expected result first; with the default of true the check would pass even if
    // nobody enabled the button.
    buttons.cancelEnabled = false;
    state = Lines("", "", "true", "");
    RunFile();
    EXPECT_TRUE(buttons.cancelEnabled);
}

struct HostileCase {
    const char* name;
    std::string text;  // CANARY stands for a file that must never be created
};

const std::array kHostileCases = {
    HostileCase{"single_quote", "it's here.pdf"},
    HostileCase{"command_substitution", "$(touch CANARY).pdf"},
    HostileCase{"backquote", "`touch CANARY`.pdf"},
    HostileCase{"percent_signs", "100%done%PATH%.pdf"},
    HostileCase{"line_break", "two\nlines; touch CANARY.pdf"},
    HostileCase{"leading_dash", "-rf.pdf"},
    HostileCase{"double_quote_and_dollar", "a\"$HOME\"${IFS}b.pdf"},
    HostileCase{"trailing_backslash", "end\\"},
    HostileCase{"separators_and_background", "a; touch CANARY & b | c.pdf"},
    HostileCase{"glob", "*"},
};

// ScriptRun already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class HostileNames : public ScriptRun, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileNames, ArriveIntactAndRunNothing) {
    std::string canary = tools.path("canary");
    std::string text = GetParam().text;
    // Starts over from the beginning after each replacement. It ends because the file's own name,
    // canary, is in small letters and does not match again.
    for (std::size_t at; (at = text.find("CANARY")) != std::string::npos;) text.replace(at, 6, canary);
    std::string record = tools.path("argv");
    // The stub ends each argument with a NUL, the one character an argument cannot contain, so a
    // line break inside a name is not mistaken for a boundary.
    std::string converter = Executable(
        tools, "conv", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record + "'\n");
    const Profile& posix = PosixProfile();
    // The value goes through QuoteArgument and must arrive unchanged even with a leading dash:
    // -rf.pdf gets no ./ in front, as a path would.
    state.OptionString = QuoteArgument(posix, converter) + " -opw " + QuoteArgument(posix, text);
    state.FileArgs = QuotePath(posix, "/in/" + text) + " " + QuotePath(posix, "/out/" + text + ".HTML");

    RunFile();

    std::string expected = "-opw";
    for (const std::string& arg : {text, "/in/" + text, "/out/" + text + ".HTML"}) {
        expected += '\0';
        expected += arg;
    }
    expected += '\0';
    EXPECT_EQ(Slurp(record), expected);
    EXPECT_FALSE(fs::exists(canary));
}

INSTANTIATE_TEST_SUITE_P(RunStep, HostileNames, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first two fail before an interpreter is started and surface as InOutError. The third gets as
// far as the process start and surfaces as OsError with ENOENT.
enum class Failure { NoFolder, MissingFolder, NoInterpreter };

struct FailureCase {
    const char* name;
    Failure failure;
};

const std::array kFailureCases = {
    FailureCase{"no_private_folder", Failure::NoFolder},
    FailureCase{"folder_gone", Failure::MissingFolder},
    FailureCase{"comspec_naming_no_program", Failure::NoInterpreter},
};

class RunStepFailure : public ScriptRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunStepFailure, ReachesTheCallerAfterTheCleanUp) {
    Failure failure = GetParam().failure;
    if (failure == Failure::NoFolder)
        folder = []() -> std::string {
            throw InOutError(EACCES, "No private folder for the conversion script");
        };
    // The folder function succeeds here but names a folder that was never created, so it is the
    // writing of the script that fails.
    if (failure == Failure::MissingFolder) folder = [this] { return scripts.path("gone"); };
    if (failure == Failure::NoInterpreter) comspec = scripts.path("no-such-interpreter");
    state = Lines("", "", "true", "");
    bool seenInOut = false, seenOs = false;
    try {
        RunFile();
    } catch (const InOutError&) {
        seenInOut = true;
    } catch (const OsError& e) {
        seenOs = e.code() == ENOENT;
    }
    EXPECT_EQ(seenInOut, failure != Failure::NoInterpreter);
    EXPECT_EQ(seenOs, failure == Failure::NoInterpreter);
    EXPECT_FALSE(fs::exists(scriptPath()));
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_FALSE(buttons.captionRed);
    EXPECT_EQ(process.State(), ProcessState::ready);
    // Runs whatever is still queued for the UI thread; a banner posted late would otherwise escape
    // the next check.
    ui.processPending();
    EXPECT_TRUE(journal.lines.empty()) << "no run, no banner";
}

INSTANTIATE_TEST_SUITE_P(RunStep, RunStepFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// What the Convert action hands to the process start, seen by an interpreter that reports the environment
// it was started with (/proc/<pid>/environ holds it as given, before the shell adds or merges anything).

class PressEnvironment : public ScriptRun {
  protected:
    PressEnvironment() {
        tools.file("pdftohtml/pdftohtml", "");
        tools.file("gs/gs7.07/bin/gs", "");
        // COMSPEC makes this stub the interpreter. It ignores the script it is given and writes
        // its own starting environment, one entry per line. Calling tr by its full path keeps the
        // report independent of the PATH under test.
        comspec = Executable(tools, "report-environment",
                             "#!/bin/sh\n/usr/bin/tr '\\0' '\\n' < /proc/$$/environ > '" + report + "'\n");
        entries.items = {data.file("a.pdf")};
    }

    std::vector<std::string> Press() {
        // Without this, a press that started nothing would be judged by the report of the press
        // before it.
        fs::remove(report);
        // The report is read straight afterwards, so this depends on Press returning only once the
        // started process has ended.
        action.Press();
        std::vector<std::string> lines;
        std::istringstream in(Slurp(report));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempTree data;
    // Initialised from data, which must stay declared above it; the constructor body then uses
    // both.
    std::string report = data.path("environment");
    FakeSettings settings;
    FakeMessageBox box{journal};
    FakeEntryList entries;
    FakeProgress progress;
    FakeStatus status;
    // The action gets the very Environment list that process passes to its child, plus a fixed
    // PATH in place of the real one.
    ConvertAction action{
        ConvertRoles{settings, log, box, entries, progress, step, process.Environment, state, status},
        PosixProfile(), tools.path(), [] { return std::optional<std::string>("/usr/bin:/bin"); }};
};

TEST_F(PressEnvironment, TwoPressesHandTheStartExactlyTheirFourEntries) {
    // The entries add up: the first press leaves PATH and GS_LIB in the list and the second
    // appends its own pair. Both PATH values are built from the fixed /usr/bin:/bin, so the second
    // does not contain the first.
    Press();
    std::vector<std::string> seen = Press();
    const std::string toolFolder = tools.path();
    const std::string path =
        "PATH=" + toolFolder + "gs/gs7.07/bin:" + toolFolder + "pdftohtml/:/usr/bin:/bin";
    const std::string gsLib = "GS_LIB=" + toolFolder + "gs/gs7.07/lib:" + toolFolder + "gs/fonts:";
    EXPECT_EQ(seen, (std::vector<std::string>{path, gsLib, path, gsLib}));
}

TEST_F(PressEnvironment, GhostscriptOfTheUsersOwnStillPutsTheConverterFirst) {
    settings.gsOn = true;
    settings.gs = tools.path("gs/");
    // With the user's own Ghostscript, GS_LIB is not set and the bundled Ghostscript folder is
    // missing from PATH, which leaves a single entry.
    const std::string path = "PATH=" + tools.path("pdftohtml/") + ":/usr/bin:/bin";
    EXPECT_EQ(Press(), std::vector<std::string>{path});
}

TEST_F(PressEnvironment, FailedStartEndsThePressWithTheSystemError) {
    comspec = tools.path("no-such-interpreter");
    EXPECT_THROW(action.Press(), OsError);
    EXPECT_FALSE(fs::exists(scriptPath()));
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_FALSE(buttons.captionRed);
    // The stop call has to come even though Press leaves by an exception; otherwise the progress
    // display would keep running after the failure.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"start", "reset", "stop"}));
}

}  // namespace
}  // namespace qm
