// The redirecting runner and the poll reader on Windows pipes and processes, with cmd.exe and the stand-in
// console program echo_lines.exe (stand_ins/echo_lines.cpp), which is built beside this test program.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/os_error.h"
#include "platform/queue_ui_thread.h"
#include "platform/win_process.h"
#include "platform/windows_text.h"
#include "redirect/console_runner.h"
#include "redirect/pipe_reader.h"

namespace qm {
namespace {

std::string ThisProgramsFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length);
    return Narrow(program.substr(0, program.find_last_of(L'\\')));
}

std::string StandIn() {
    return ThisProgramsFolder() + "\\echo_lines.exe";
}

// `@` stands for the stand-in's path, quoted.
std::string WithStandIn(const std::string& commandLine) {
    std::string out;
    for (char c : commandLine) out += c == '@' ? "\"" + StandIn() + "\"" : std::string(1, c);
    return out;
}

class WindowsRunner : public testing::Test {
  protected:
    void SetUp() override { Wire(runner); }

    void Wire(ConsoleRunner& r) {
        r.OnOutputText = [this](ConsoleRunner&, const std::string& st) { lines.push_back(st); };
        r.OnErrorText = [this](ConsoleRunner&, const std::string& st) { errorLines.push_back(st); };
        r.OnTerminate = [this](ConsoleRunner& sender) {
            EXPECT_FALSE(sender.Running());
            ++terminated;
        };
    }

    // Runs the command line, then serves events until every chunk of its output has been split into lines.
    void RunToEnd(const std::string& commandLine, const std::string& application = "",
                  const std::string& folder = "") {
        runner.Run(application, WithStandIn(commandLine), folder);
        ui.processEventsUntil([this] { return runner.OutputEnded(); });
    }

    QueueUiThread ui;  // outlives the runner, as the runner requires
    ConsoleRunner runner{ui};
    std::vector<std::string> lines;
    std::vector<std::string> errorLines;
    int terminated = 0;
};

struct RunCase {
    const char* name;
    const char* application;  // "@": the stand-in's path
    const char* commandLine;
    std::vector<std::string> lines;
    std::string partialLine;
    std::uint32_t exitCode;
};

const std::array<RunCase, 6> kRunCases{{
    {"cmd_echo", "", "cmd.exe /c echo Hallo Welt", {"Hallo Welt"}, "", 0},
    {"cmd_exit_code", "", "cmd.exe /c exit 7", {}, "", 7},
    {"cr_ends_a_line_lf_and_tab_dropped",
     "",
     R"(@ 0 eins\r\n a\tb\r\n lf\nallein\r\n \r\n rest)",
     {"eins", "ab", "lfallein", ""},
     "rest",
     0},
    {"standard_error_in_order_through_output",
     "",
     R"(@ 0 eins\r\n err:zwei\r\n drei\r\n)",
     {"eins", "zwei", "drei"},
     "",
     0},
    {"whole_dword_exit_code", "", "@ 3221225477", {}, "", 3221225477u},
    {"application_name_names_the_program", "@", R"(nicht-da.exe 5 x\r\n)", {"x"}, "", 5},
}};

class WindowsRunnerRuns : public WindowsRunner, public testing::WithParamInterface<RunCase> {};

TEST_P(WindowsRunnerRuns, GivesTheLinesAndTheExitCode) {
    const RunCase& c = GetParam();
    RunToEnd(c.commandLine, c.application == std::string("@") ? StandIn() : c.application);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(runner.Output().lines, c.lines);
    EXPECT_EQ(runner.Output().partialLine, c.partialLine);
    EXPECT_EQ(runner.ExitCode(), c.exitCode);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(errorLines.empty());
    EXPECT_TRUE(runner.Error().bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRunnerRuns, testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EnvironmentCase {
    const char* name;
    std::vector<std::string> environment;
};

const std::array<EnvironmentCase, 2> kEnvironmentCases{{
    {"empty_gives_no_variables", {}},
    {"entries_are_the_whole_environment", {"A=1", "B=zwei Wörter"}},
}};

class WindowsRunnerEnvironment : public WindowsRunner, public testing::WithParamInterface<EnvironmentCase> {};

// Wine adds its own variables (WINE..., SystemDrive, SystemRoot) to every process it starts; Windows
// adds none.
std::vector<std::string> WithoutWinesOwn(const std::vector<std::string>& entries) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        if (!entry.starts_with("WINE") && !entry.starts_with("SystemDrive=") &&
            !entry.starts_with("SystemRoot="))
            kept.push_back(entry);
    }
    return kept;
}

TEST_P(WindowsRunnerEnvironment, ChildSeesExactlyTheGivenEnvironment) {
    ASSERT_NE(::GetEnvironmentVariableW(L"PATH", nullptr, 0), 0u) << "the test's own variables must not leak";
    runner.Environment = GetParam().environment;
    RunToEnd("@ 0 --env");
    EXPECT_EQ(WithoutWinesOwn(lines), GetParam().environment);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRunnerEnvironment, testing::ValuesIn(kEnvironmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsRunner, StartsInTheGivenFolderOrInTheProgramsOwn) {
    const std::string folder = ThisProgramsFolder();
    const std::string parent = folder.substr(0, folder.find_last_of('\\'));
    RunToEnd("@ 0 --cwd", "", parent);
    RunToEnd("@ 0 --cwd");
    wchar_t own[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, own);
    ASSERT_NE(Narrow(std::wstring(own, length)), parent);
    EXPECT_EQ(lines, (std::vector<std::string>{parent, Narrow(std::wstring(own, length))}));
}

TEST_F(WindowsRunner, InputLinesGetCrLfAndCtrlZEndsTheInput) {
    // Added while the child waits for the end of its input: the wait serves the event.
    ui.post([this] { runner.AddInputLines({"quit", "x\x1Ay", "z"}); });
    RunToEnd("@ 0 --echo");
    EXPECT_EQ(runner.Output().bytes, "quit\r\nxz\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"quit", "xz"}));
    EXPECT_FALSE(runner.InputPipeOpen());
    EXPECT_TRUE(runner.InputLines().empty());
}

TEST(WindowsRunnerInputPipe, ReaderGoneIsIgnoredOtherFailuresRaise) {
    ChildPipe pipe = MakeChildPipe(false);
    pipe.childs.reset();  // the reader
    std::vector<std::string> lines{"a", "b\x1A"};
    EXPECT_TRUE(WriteInputLines(pipe.ours.get(), lines));
    EXPECT_TRUE(lines.empty());

    lines = {"a"};
    try {
        WriteInputLines(nullptr, lines);
        ADD_FAILURE() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), ERROR_INVALID_HANDLE);
    }
}

struct StartFailureCase {
    const char* name;
    const char* application;
    const char* commandLine;
    const char* folder;
    DWORD code;
};

const std::array<StartFailureCase, 3> kStartFailureCases{{
    {"program_not_found", "", "quillmere-kein-programm.exe /x", "", ERROR_FILE_NOT_FOUND},
    {"application_missing", R"(C:\quillmere-kein-ordner\x.exe)", "x", "", ERROR_PATH_NOT_FOUND},
    {"current_directory_missing", "", "@ 0", R"(C:\quillmere-kein-ordner)", ERROR_DIRECTORY},
}};

class WindowsRunnerStartFailure : public WindowsRunner,
                                  public testing::WithParamInterface<StartFailureCase> {};

TEST_P(WindowsRunnerStartFailure, RaisesTheSystemErrorWithoutTerminateAndStaysUsable) {
    const StartFailureCase& c = GetParam();
    try {
        runner.Run(c.application, WithStandIn(c.commandLine), c.folder);
        ADD_FAILURE() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), static_cast<int>(c.code)) << e.what();
        EXPECT_NE(std::string(e.what()).find(SystemMessage(static_cast<int>(c.code))), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(terminated, 0);

    RunToEnd("cmd.exe /c echo ok");
    EXPECT_EQ(lines, std::vector<std::string>{"ok"});
    EXPECT_EQ(terminated, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRunnerStartFailure, testing::ValuesIn(kStartFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The child leaves a grandchild behind that holds the output pipe. Once the run has been released, the
// grandchild learns, by empty writes, when the last reader of the pipe has gone: that is, when every thread
// of the released run has ended, none left waiting for output that may never come.
struct ReleaseCase {
    const char* name;
    bool destroyRunner;  // else a next run releases it
};

const std::array<ReleaseCase, 2> kReleaseCases{{
    {"next_run_set_up", false},
    {"runner_destroyed", true},
}};

class WindowsRunnerRelease : public WindowsRunner, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(WindowsRunnerRelease, ReleasedRunsThreadsEndThoughAGrandchildHoldsTheOutput) {
    const std::wstring name = L"quillmere-runner-test-" + std::to_wstring(::GetCurrentProcessId());
    Handle go(::CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(go);
    // A user-interface thread of its own, destroyed right after the runner: no thread of the released run
    // may post to it afterwards.
    auto ownUi = std::make_unique<QueueUiThread>();
    auto own = std::make_unique<ConsoleRunner>(*ownUi);
    Wire(*own);
    own->Run("", WithStandIn("@ 0 --spawn " + Narrow(name)), "");
    ownUi->processEventsUntil([this] { return !lines.empty(); });
    ASSERT_EQ(lines.size(), 1u);
    Handle grandchild(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(lines[0])));
    ASSERT_TRUE(grandchild);
    EXPECT_FALSE(own->OutputEnded());

    if (GetParam().destroyRunner) {
        own.reset();
        ownUi.reset();
    } else {
        own->Run("", "cmd.exe /c echo next", "");
        ownUi->processEventsUntil([&] { return own->OutputEnded(); });
    }
    ASSERT_TRUE(::SetEvent(go.get()));
    // Never returns while a thread of the released run still holds the pipe.
    ASSERT_EQ(::WaitForSingleObject(grandchild.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(grandchild.get()), 0u);
    if (ownUi) ownUi->processPending();
    EXPECT_EQ(lines.size(), GetParam().destroyRunner ? 1u : 2u);
    if (own) {
        EXPECT_EQ(lines.back(), "next");
        EXPECT_EQ(own->Output().lines, std::vector<std::string>{"next"});
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRunnerRelease, testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PollPipeCase {
    const char* name;
    bool overlapped;  // the kind the runner reads a child's output from
};

const std::array<PollPipeCase, 2> kPollPipeCases{{
    {"anonymous_pipe", false},
    {"overlapped_pipe", true},
}};

class WindowsRunnerPollReader : public testing::TestWithParam<PollPipeCase> {};

TEST_P(WindowsRunnerPollReader, GivesUpWhenNothingWaitsAndStopsAtANul) {
    ChildPipe pipe = MakeChildPipe(GetParam().overlapped);
    const HANDLE read = GetParam().overlapped ? pipe.ours.get() : pipe.childs.get();
    const HANDLE write = GetParam().overlapped ? pipe.childs.get() : pipe.ours.get();
    TRedirProcess process;
    process.OutputRead = read;
    process.ProcessId = ::GetCurrentProcessId();

    std::string text = "x";
    ReadPipeText(process, 0, text);  // nothing waiting: returns without blocking
    EXPECT_EQ(text, "x");

    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(write, bytes, sizeof bytes, &written, nullptr));
    ReadPipeText(process, 0, text);
    EXPECT_EQ(text, "xab");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRunnerPollReader, testing::ValuesIn(kPollPipeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsRunnerProcessTest, TrueWhileAProcessWithTheIdCanBeOpened) {
    TRedirProcess process;
    process.ProcessId = ::GetCurrentProcessId();
    EXPECT_TRUE(IsProcessRunning(process));

    // The stand-in runs until its input ends.
    ChildPipe input = MakeChildPipe(false);
    StartRequest request;
    request.commandLine = WithStandIn("@ 0 --echo");
    request.stdIn = input.childs.get();
    request.noWindow = true;
    StartedProcess child = StartProcess(request);
    input.childs.reset();
    process.ProcessId = child.id;
    EXPECT_TRUE(IsProcessRunning(process));

    // Ended, but the handle held here keeps the process, and so its id, in existence. (Once the last handle
    // is closed Wine frees the id only about half a second later, so that moment is not tested.)
    input.ours.reset();
    ASSERT_EQ(::WaitForSingleObject(child.process.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(IsProcessRunning(process));

    for (DWORD none : {DWORD{0}, DWORD{0xFFFFFFFC}}) {
        process.ProcessId = none;
        EXPECT_FALSE(IsProcessRunning(process)) << none;
    }
}

}  // namespace
}  // namespace qm
