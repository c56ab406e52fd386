#pragma once
// What the command interpreter of the conversion script needs of the system.

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// One character, given as its UTF-8 bytes, in that code page; nullopt when the code page has no such
// character (no near look-alike is taken: "Č" is not "C"). POSIX shells read UTF-8: the bytes stay.
std::optional<std::string> ScriptCodePageCharacter(std::string_view character);

// The interpreter when the environment names none: cmd.exe in the system folder on Windows, where the
// system's own settings may lack COMSPEC; empty on POSIX, where the profile names /bin/sh.
std::string SystemCommandInterpreter();

}  // namespace qm
