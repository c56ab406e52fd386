// The engine's Windows seams on their own: files and folders, the environment, the script's folder and
// code page, and the process component.
#include <gtest/gtest.h>

#include <array>

#include "conversion/expand_entry.h"
#include "conversion/profile.h"
#include "platform/command_interpreter.h"
#include "platform/conversion_process.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"
#include "platform/win_process.h"
#include "platform/windows_text.h"
#include "process_run.h"
#include "windows_support.h"

namespace qm {
namespace {

using namespace testing;

struct CodePageCase {
    const char* name;
    const char* character;
    std::optional<std::string> bytes;
};

// A German Windows' console code page is 850: no euro sign, and no look-alike is ever taken.
const std::array kCodePageCases{
    CodePageCase{"ascii_letter", "A", "A"},     CodePageCase{"a_umlaut", "ä", "\x84"},
    CodePageCase{"sharp_s", "ß", "\xE1"},       CodePageCase{"euro_sign", "€", std::nullopt},
    CodePageCase{"c_caron", "Č", std::nullopt}, CodePageCase{"han", "中", std::nullopt},
};

class ScriptCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(ScriptCodePage, CharacterInTheConsoleCodePageOrNone) {
    EXPECT_EQ(ScriptCodePageCharacter(GetParam().character), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScriptCodePage, ::testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsFiles, FolderSearchLeavesHiddenAndSystemFoldersOutAndKeepsEveryName) {
    TempTree tree;
    tree.file("a €.pdf");
    tree.file("Ünter\\b ß.pdf");
    tree.file("versteckt\\c.pdf");
    tree.file("system\\d.pdf");
    tree.file("e.PDF");
    ::SetFileAttributesW(Wide(tree.path("versteckt")).c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW(Wide(tree.path("system")).c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW(Wide(tree.path("e.PDF")).c_str(), FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(
        ExpandEntry(tree.path("*.pdf"), true),
        (std::vector<std::string>{tree.path("a €.pdf"), tree.path("e.PDF"), tree.path("Ünter\\b ß.pdf")}));
    EXPECT_TRUE(FolderExists(tree.path("Ünter")));
    EXPECT_FALSE(FolderExists(tree.path("a €.pdf")));
    EXPECT_TRUE(EntryExists(tree.path("a €.pdf")));
    EXPECT_FALSE(EntryExists(""));
}

TEST(WindowsFiles, OneFolderByAnySpellingIsOneFolder) {
    TempTree tree;
    tree.folder("Ä\\b");
    const auto plain = IdentifyFolder(tree.path("Ä\\b"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(IdentifyFolder(tree.path("ä\\B\\..\\b\\")), plain);
    EXPECT_NE(IdentifyFolder(tree.path("Ä")), plain);
    EXPECT_EQ(ResolvedPath(tree.path("ä\\B\\..\\b\\x.html")), ResolvedPath(tree.path("Ä\\b\\x.html")));
}

TEST(WindowsFiles, PathTextsCompareRegardlessOfCase) {
    EXPECT_TRUE(SamePathText("C:\\Daten\\Bericht Ä.PDF", "c:\\daten\\bericht ä.pdf"));
    EXPECT_FALSE(SamePathText("C:\\Daten\\a.pdf", "C:\\Daten\\a.pdf "));
    EXPECT_FALSE(SamePathText("C:\\Daten\\a.pdf", "C:\\Daten\\b.pdf"));
}

TEST(WindowsFiles, EnvironmentAndOwnPath) {
    ::SetEnvironmentVariableW(L"QM_TEST_VALUE", Wide("Ä € 中").c_str());
    EXPECT_EQ(EnvironmentVariable("QM_TEST_VALUE"), "Ä € 中");
    ::SetEnvironmentVariableW(L"QM_TEST_VALUE", L"");
    EXPECT_EQ(EnvironmentVariable("QM_TEST_VALUE"), "");
    ::SetEnvironmentVariableW(L"QM_TEST_VALUE", nullptr);
    EXPECT_EQ(EnvironmentVariable("QM_TEST_VALUE"), std::nullopt);

    const std::string own = OwnExecutablePath();
    EXPECT_TRUE(own.ends_with("\\test_windows_seams.exe")) << own;
    EXPECT_EQ(ToolFolder(WindowsProfile(), own), own.substr(0, own.size() - 22));
}

TEST(WindowsRuntimeFolder, OwnFolderInTheTemporaryFolderGoesWithItsFiles) {
    std::string folder;
    {
        OwnRuntimeFolder own;
        folder = own.path();
        EXPECT_TRUE(folder.starts_with(PrivateRuntimeFolder() + "\\quillmere.")) << folder;
        const std::string script = folder + "\\kvxConvert.bat";
        WritePrivateFile(script, "alt\r\n");
        WritePrivateFile(script, "@echo off\r\n");
        EXPECT_EQ(ReadFileText(script), "@echo off\r\n");
        OwnRuntimeFolder other;
        EXPECT_NE(other.path(), folder);
    }
    EXPECT_FALSE(EntryExists(folder));
    EXPECT_THROW(WritePrivateFile(folder + "\\fehlt\\x.bat", "x"), InOutError);
}

// The process component on cmd.exe: output lines, exit code, a start that fails, and a component that goes
// while its process still runs.
using testing::Cmd;
using testing::ProcessRun;

TEST(WindowsProcess, OutputLinesAndExitCodeOfTheInterpreter) {
    ProcessRun run(Cmd() + " /c \"echo erste& echo zweite ä& exit 3\"");
    run.RunToEnd();
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"erste", "zweite \x84"}));  // the console's bytes as they come
    EXPECT_EQ(run.exitCode, 3);
}

TEST(WindowsProcess, EnvironmentIsExactlyTheListWithTheAddedEntries) {
    ProcessRun run(Cmd() + " /c \"echo %EINS%-%ZWEI%-%PATH%\"");
    run.process.Environment = {"EINS=1", "PATH=C:\\nirgends"};
    run.process.AddedEnvironment = {"ZWEI=€"};
    run.RunToEnd();
    ASSERT_EQ(run.lines.size(), 1u);
    // cmd writes its output in the console's code page, which has no euro sign.
    EXPECT_TRUE(run.lines[0].starts_with("1-")) << run.lines[0];
    EXPECT_TRUE(run.lines[0].ends_with("-C:\\nirgends")) << run.lines[0];
}

TEST(WindowsProcess, StartThatFailsRaisesTheSystemErrorAndStaysReady) {
    ProcessRun run("\"C:\\gibt es nicht\\programm.exe\"");
    try {
        run.process.Run();
        FAIL() << "started";
    } catch (const OsError& error) {
        EXPECT_EQ(error.code(), ERROR_FILE_NOT_FOUND) << error.what();
    }
    EXPECT_EQ(run.process.State(), ProcessState::ready);
    EXPECT_FALSE(run.exitCode);
}

// A start whose new process died in the system's own start-up is tried again; any other failure, or
// that one every time, is reported as it came.
TEST(WindowsProcess, StartIsTriedAgainOnlyAfterTheSystemsInternalError) {
    struct Case {
        const char* name;
        std::vector<DWORD> failures;  // GetLastError of each failing call; after them the start succeeds
        DWORD result;
        std::size_t calls;
    };
    const Case cases[] = {
        {"first start", {}, ERROR_SUCCESS, 1},
        {"internal error once", {ERROR_INTERNAL_ERROR}, ERROR_SUCCESS, 2},
        {"internal error every time", std::vector<DWORD>(kStartAttempts + 2, ERROR_INTERNAL_ERROR),
         ERROR_INTERNAL_ERROR, kStartAttempts},
        {"no such program", {ERROR_FILE_NOT_FOUND}, ERROR_FILE_NOT_FOUND, 1},
        {"internal error, then no such program",
         {ERROR_INTERNAL_ERROR, ERROR_FILE_NOT_FOUND},
         ERROR_FILE_NOT_FOUND,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t calls = 0;
        const DWORD result = CreateRetryingTransientFailure([&] {
            if (calls < c.failures.size()) {
                ::SetLastError(c.failures[calls++]);
                return false;
            }
            ++calls;
            return true;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(WindowsProcess, CloseRequestLetsAConsoleRunEndAndAComponentThatGoesLeavesItRunning) {
    const std::string sleeper = BuildFile("tests/windows/record_args.exe") + " --sleep ";
    {
        ProcessRun run(sleeper + "300");
        run.process.Run();
        run.process.CloseRequest();  // a console program has no window to ask
        run.ui.processEventsUntil([&] { return run.process.State() == ProcessState::ready; });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.process.EndedOnCloseRequest());
    }
    auto run = std::make_unique<ProcessRun>(sleeper + "5000");
    run->process.Run();
    const pid_t id = run->process.ProcessId();
    run.reset();  // returns without waiting for the process
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(::WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ::CloseHandle(process);
}

BOOL CALLBACK FindWindowOf(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<std::pair<DWORD, bool>*>(found);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->first) search->second = true;
    return TRUE;
}

TEST(WindowsProcess, CloseRequestAsksAProcessWithAWindowToQuit) {
    ProcessRun run(BuildFile("tests/windows/record_args.exe") + " --window");
    run.process.Run();
    std::pair<DWORD, bool> search{static_cast<DWORD>(run.process.ProcessId()), false};
    // Whatever fails below, the stand-in does not outlive the test (it would keep the test run waiting).
    struct Ender {
        HANDLE process;
        ~Ender() {
            ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
    } ender{::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, search.first)};
    ASSERT_NE(ender.process, nullptr);
    // The request reaches only a window that exists: wait until the stand-in has opened its own.
    for (int tries = 0; tries < 1000 && !search.second; ++tries) {
        ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
        if (!search.second) ::Sleep(10);
    }
    ASSERT_TRUE(search.second) << "no window of the stand-in (is there a display?)";
    run.process.CloseRequest();
    // Bounded, so that a request that goes astray fails the test instead of hanging the run.
    ASSERT_EQ(::WaitForSingleObject(ender.process, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    run.ui.processEventsUntil([&] { return run.process.State() == ProcessState::ready; });
    EXPECT_EQ(run.exitCode, 7);
}

}  // namespace
}  // namespace qm
