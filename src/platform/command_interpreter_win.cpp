#include <windows.h>

#include "platform/command_interpreter.h"
#include "platform/windows_text.h"

namespace qm {

std::optional<std::string> ScriptCodePageCharacter(std::string_view character) {
    // cmd reads a batch file in the console's code page, the OEM one (850 on a German system).
    const std::wstring wide = Wide(character);
    char bytes[8];
    BOOL defaulted = FALSE;
    const int length =
        ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                              bytes, sizeof bytes, nullptr, &defaulted);
    if (length <= 0 || defaulted) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(length));
}

std::string SystemCommandInterpreter() {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return Narrow(std::wstring(folder, length) + L"\\cmd.exe");
}

}  // namespace qm
