// A console program for the runner's tests: writes what it is told, echoes its input, leaves a process
// behind, and exits with the code it is given.
//
//   echo_lines EXIT-CODE [ITEM]...
//
// The items, in order:
//   --echo        copies standard input to standard output until the input ends
//   --env         writes each environment variable as a line
//   --cwd         writes the current folder as a line
//   --spawn NAME  starts a copy of itself with "--hold NAME" on the same standard streams, writes its
//                 process id as a line and goes on without waiting for it
//   --hold NAME   waits until the event NAME is set, then makes empty writes to standard output until one
//                 fails: until no reader holds the pipe any more
//   err:TEXT      writes TEXT to standard error
//   TEXT          writes TEXT to standard output
// In a TEXT, \r, \n, \t and \\ stand for CR, LF, TAB and a backslash; nothing else is added. A line that
// this program makes ends in CR LF. Only the Windows calls are used: no C runtime translates line ends.

#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

namespace {

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                          nullptr);
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Write(DWORD stream, std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(stream);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void WriteLine(std::string_view text) {
    Write(STD_OUTPUT_HANDLE, std::string(text) + "\r\n");
}

void Echo() {
    char buffer[512];
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (!Write(STD_OUTPUT_HANDLE, std::string_view(buffer, got))) return;
    }
}

void WriteEnvironment() {
    wchar_t* block = ::GetEnvironmentStringsW();
    if (block == nullptr) return;
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1)
        WriteLine(Utf8(entry));
    ::FreeEnvironmentStringsW(block);
}

void WriteCurrentFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    WriteLine(Utf8(std::wstring_view(folder, length)));
}

int Spawn(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" 0 --hold " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &info))
        return 1;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    WriteLine(std::to_string(info.dwProcessId));
    return 0;
}

int Hold(const wchar_t* name) {
    const HANDLE go = ::OpenEventW(SYNCHRONIZE, FALSE, name);
    if (go == nullptr || ::WaitForSingleObject(go, INFINITE) != WAIT_OBJECT_0) return 1;
    // Empty writes tell whether a reader still holds the pipe without giving it anything to read.
    DWORD written = 0;
    while (::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "", 0, &written, nullptr)) {
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const auto exitCode = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    for (int i = 2; i < argc; ++i) {
        const std::wstring_view item = argv[i];
        if (item == L"--echo") {
            Echo();
        } else if (item == L"--env") {
            WriteEnvironment();
        } else if (item == L"--cwd") {
            WriteCurrentFolder();
        } else if ((item == L"--spawn" || item == L"--hold") && i + 1 < argc) {
            const wchar_t* name = argv[++i];
            if ((item == L"--spawn" ? Spawn(name) : Hold(name)) != 0) return 3;
        } else if (item.substr(0, 4) == L"err:") {
            Write(STD_ERROR_HANDLE, Unescaped(Utf8(item.substr(4))));
        } else {
            Write(STD_OUTPUT_HANDLE, Unescaped(Utf8(item)));
        }
    }
    ::ExitProcess(exitCode);
}
