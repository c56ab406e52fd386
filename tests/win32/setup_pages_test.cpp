// The setup program's pages as a user goes through them, with clicks on its buttons: the licence shows
// each paragraph as one line that the page wraps, and the finish page's "Quillmere starten" starts the
// program through the shell rather than as a child of the setup, which runs with administrator rights.
// Run by the installer test (tests/windows/installer_test.sh) with the setup in QM_SETUP_PROGRAM and the
// licence file it shows in QM_SETUP_LICENCE.
#include <windows.h>
// after windows.h, whose types they use
#include <richedit.h>
#include <tlhelp32.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "win32/forms_support.h"
#include "window_logic/window_layout.h"
#include "windows/windows_support.h"

namespace qm {
namespace {

// Polls until `done` holds; false when it still does not after that many seconds.
bool Eventually(const std::function<bool()>& done, int seconds = 20) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

// The first shown window below `parent` that `fits`.
HWND ShownChild(HWND parent, const std::function<bool(HWND)>& fits) {
    struct Search {
        const std::function<bool(HWND)>& fits;
        HWND found = nullptr;
    } search{fits};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) {
            auto& search = *reinterpret_cast<Search*>(data);
            if (!IsWindowVisible(child) || !search.fits(child)) return TRUE;
            search.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The shown top-level window of that process.
HWND ShownWindowOf(DWORD process, const std::wstring& className = L"#32770") {
    struct Search {
        DWORD process;
        const std::wstring& className;
        HWND found = nullptr;
    } search{process, className};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            if (owner != search.process || !IsWindowVisible(window) || !GetClassNameW(window, name, 64) ||
                search.className != name)
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Each running process's parent, by process id.
struct ProcessEntry {
    DWORD id;
    DWORD parent;
    std::string name;
};
std::vector<ProcessEntry> Processes() {
    std::vector<ProcessEntry> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        found.push_back({entry.th32ProcessID, entry.th32ParentProcessID, Narrow(entry.szExeFile)});
    CloseHandle(snapshot);
    return found;
}

// The lines of a text whose lines end in CR LF, LF or CR (as a rich edit gives them); no blank ones at the
// end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

TEST(Win32Setup, TheLicenceWrapsItsParagraphsAndTheFinishPageStartsTheProgramThroughTheShell) {
    const char* setup = std::getenv("QM_SETUP_PROGRAM");
    const char* licence = std::getenv("QM_SETUP_LICENCE");
    if (!setup || !licence) GTEST_SKIP() << "run by the installer test";
    const auto licenceText = testing::ReadFileText(licence);
    ASSERT_TRUE(licenceText.has_value()) << licence;

    std::wstring commandLine = L"\"" + Wide(setup) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << GetLastError();
    struct Ender {
        PROCESS_INFORMATION& process;
        ~Ender() {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    } ender{process};

    HWND wizard = nullptr;
    ASSERT_TRUE(Eventually([&] { return (wizard = ShownWindowOf(process.dwProcessId)) != nullptr; }))
        << "the setup's window";
    HWND next = GetDlgItem(wizard, IDOK);
    ASSERT_TRUE(next);
    const auto richEdit = [](HWND child) { return ClassOf(child).find("RichEdit") != std::string::npos; };
    const auto shownRichEdit = [&] { return ShownChild(wizard, richEdit); };

    // The welcome page, then the licence.
    ASSERT_FALSE(shownRichEdit());
    Click(next);
    HWND shown = nullptr;
    ASSERT_TRUE(Eventually([&] { return (shown = shownRichEdit()) != nullptr; })) << "the licence page";
    const std::vector<std::string> fileLines = Lines(*licenceText);
    EXPECT_EQ(Lines(Text(shown)), fileLines) << "the licence as its file has it, umlauts and all";
    // One line a paragraph: a line that is not blank is followed by a blank one, or by an item of a list.
    std::vector<std::string> brokenAfter;
    for (std::size_t i = 0; i + 1 < fileLines.size(); ++i) {
        if (!fileLines[i].empty() && !fileLines[i + 1].empty() && fileLines[i + 1].rfind("- ", 0) != 0)
            brokenAfter.push_back(fileLines[i]);
    }
    EXPECT_EQ(brokenAfter, std::vector<std::string>{}) << "paragraphs broken after these lines";
    // The page wraps them: more lines on the screen than in the text.
    EXPECT_GT(SendMessageW(shown, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(fileLines.size()));

    // "Annehmen", then "Installieren" on the folder page; the setup goes on to its finish page.
    Click(next);
    ASSERT_TRUE(Eventually([&] { return !shownRichEdit(); })) << "the folder page";
    Click(next);
    ASSERT_TRUE(Eventually([&] { return Text(next) == "&Fertigstellen" && IsWindowEnabled(next); }, 300))
        << "the finish page, after the installation";
    HWND start = ShownChild(
        wizard, [](HWND child) { return ClassOf(child) == "Button" && Text(child) == "Quillmere starten"; });
    ASSERT_TRUE(start) << "the finish page's box \"Quillmere starten\"";
    EXPECT_TRUE(Checked(start)) << "ticked as the page comes up";

    Click(next);
    DWORD exitCode = 1;
    ASSERT_TRUE(Eventually([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }))
        << "the setup ends";
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);

    // The program's main window comes up, from a process that the setup did not start itself.
    HWND main = nullptr;
    const std::wstring mainTitle = Wide(LayoutOf(FormId::mainWindow).title);
    ASSERT_TRUE(Eventually([&] {
        main = FindWindowW(L"QmWindow", mainTitle.c_str());
        return main && IsWindowVisible(main);
    })) << "the program's main window";
    DWORD programId = 0;
    GetWindowThreadProcessId(main, &programId);
    HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, programId);
    ASSERT_TRUE(program);
    bool listed = false;
    for (const ProcessEntry& entry : Processes()) {
        if (entry.id != programId) continue;
        listed = true;
        EXPECT_EQ(entry.name, "quillmere.exe");
        EXPECT_NE(entry.parent, process.dwProcessId) << "started by the setup itself, with its rights";
    }
    EXPECT_TRUE(listed) << "the program among the running processes";
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(WaitForSingleObject(program, 20000), WAIT_OBJECT_0) << "the program ends at its close box";
    CloseHandle(program);
}

}  // namespace
}  // namespace qm
