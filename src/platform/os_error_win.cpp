/*
 * Turns Windows error codes into exceptions and text; ThrowLastOsError has to run before another
 * call replaces the thread's last error.
 */
#include <windows.h>

#include "platform/os_error.h"
#include "platform/windows_text.h"

namespace qm {

void ThrowLastOsError() {
    throw OsError(static_cast<int>(::GetLastError()));
}
void ThrowLastOsError(const std::string& what) {
    throw OsError(static_cast<int>(::GetLastError()), what);
}

std::string SystemMessage(int code) {
    wchar_t* text = nullptr;
    // The system allocates the text, so LocalFree releases it after the copy. Placeholders such as
    // %1 stay as written, since no values are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "Error " + std::to_string(code);
    std::wstring message(text, length);
    ::LocalFree(text);
    // The system's texts end in a line break.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return Narrow(message);
}

}  // namespace qm
