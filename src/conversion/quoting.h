#pragma once
// Writing a value or a path into a script line as one argument, whatever characters it holds.

#include <string>
#include <string_view>

#include "conversion/profile.h"

namespace qm {

// Any value (page texts, zoom, encoding, device, passwords, the converter's file name): POSIX single
// quotes; on Windows quoted for the converter's argument parser, then escaped for cmd.
std::string QuoteArgument(const Profile& profile, std::string_view value);

// The path as a path argument is written: a relative path that begins with "-" gets "." and a separator
// in front, so that the converter cannot take it for a switch.
std::string GuardedPath(const Profile& profile, std::string_view path);

// A path argument. A relative path that begins with "-" gets "." and a separator in front, so that the
// converter cannot take it for a switch.
std::string QuotePath(const Profile& profile, std::string_view path);

// The converter's file name as the command word: POSIX single quotes; on Windows in plain double quotes
// (with % doubled), the form cmd takes as one command name even when it holds a blank.
std::string QuoteCommandName(const Profile& profile, std::string_view name);

// Each % written twice, as cmd reads it inside a script's quoted text.
std::string PercentDoubled(std::string_view text);

}  // namespace qm
