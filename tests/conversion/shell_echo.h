#pragma once
// Runs a script line through /bin/sh and returns the arguments that a program it calls received, so that
// tests see what a quoted text turns into, not what it looks like.

#include <string>
#include <vector>

namespace qm::testing {

// Runs `sh -c "<script>"` with the given extra environment (NAME=value) and returns everything it wrote
// to standard output.
std::string RunShell(const std::string& script, const std::vector<std::string>& environment = {});

// The arguments that `printf '%s\0'` receives when `arguments` follows it on a shell line.
std::vector<std::string> ShellWords(const std::string& arguments);

}  // namespace qm::testing
