/*
 * Asks Windows for both answers; a failure comes back as nullopt or an empty string.
 */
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
    // Without best fit an unmappable character becomes a default one, and only the flag shows it.
    if (length <= 0 || defaulted) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(length));
}

std::string SystemCommandInterpreter() {
    const UINT size = ::GetSystemDirectoryW(nullptr, 0);
    if (size == 0) return {};
    std::wstring folder(size, L'\0');
    const UINT length = ::GetSystemDirectoryW(folder.data(), size);
    // The first call counts the terminating null and the second does not, so a length of size or
    // more did not fit.
    if (length == 0 || length >= size) return {};
    folder.resize(length);
    return Narrow(folder + L"\\cmd.exe");
}

}  // namespace qm
