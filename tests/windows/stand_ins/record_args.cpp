// A stand-in converter: appends the arguments it was given, one per line in UTF-8 and a blank line after
// them, to "record.txt" beside itself, and prints "converting" with its last argument.
// "--sleep MS" only waits that long: a converter that takes its time; so does a recording one with a
// "sleep.txt" beside it. "--window" opens a top-level window
// and waits for a quit message, then ends with exit code 7.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

void Write(HANDLE file, const std::string& text) {
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr) return 2;
    if (count == 2 && std::wstring(args[1]) == L"--window") {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuillmereStandIn";
        ::RegisterClassW(&windowClass);
        ::CreateWindowExW(0, L"QuillmereStandIn", L"stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                          nullptr, windowClass.hInstance, nullptr);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        return 7;
    }
    if (count == 3 && std::wstring(args[1]) == L"--sleep") {
        ::Sleep(static_cast<DWORD>(std::stoul(args[2])));
        return 0;
    }
    // Also from a folder deeper than MAX_PATH.
    std::wstring record(32768, L'\0');
    record.resize(::GetModuleFileNameW(nullptr, record.data(), static_cast<DWORD>(record.size())));
    record.resize(record.find_last_of(L'\\') + 1);
    record += L"record.txt";
    // Runs at once append one after the other.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 500 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = ::CreateFileW(record.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (file == INVALID_HANDLE_VALUE) ::Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE) return 3;
    std::string text;
    for (int i = 0; i < count; ++i) text += Utf8(args[i]) + "\n";
    Write(file, text + "\n");
    ::CloseHandle(file);
    Write(::GetStdHandle(STD_OUTPUT_HANDLE), "converting " + Utf8(args[count - 1]) + "\r\n");
    ::LocalFree(args);
    // "sleep.txt" beside it (a number of milliseconds): a converter that takes its time after it has
    // recorded. A file, as the conversion gives the converter an environment of its own.
    record.resize(record.find_last_of(L'\\') + 1);
    HANDLE pause = ::CreateFileW((record + L"sleep.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (pause != INVALID_HANDLE_VALUE) {
        char digits[16] = {};
        DWORD read = 0;
        ::ReadFile(pause, digits, sizeof digits - 1, &read, nullptr);
        ::CloseHandle(pause);
        ::Sleep(static_cast<DWORD>(std::strtoul(digits, nullptr, 10)));
    }
    return 0;
}
