#pragma once
// A command line string split into argv the way the POSIX shell reads its words, with no expansion.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Blanks (space, tab, newline) separate words; single quotes keep everything up to the next single quote;
// double quotes keep everything but a backslash before $ ` " \ or newline; a backslash outside quotes keeps
// the next character; backslash-newline outside single quotes is removed. Nothing is expanded and no other
// character is special ($, *, ~, |, ;, # and the like reach the program as typed). An empty pair of quotes
// is an empty word. Throws OsError (EINVAL) for an unterminated quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace qm
