#pragma once
// Windows only: texts are UTF-8 inside the program and UTF-16 at every Windows call.

#include <string>
#include <string_view>

namespace qm {

// Malformed UTF-8 becomes U+FFFD; it cannot name an existing file anyway.
std::wstring Wide(std::string_view text);
// An unpaired surrogate (possible in a Windows file name) becomes U+FFFD.
std::string Narrow(std::wstring_view text);

}  // namespace qm
