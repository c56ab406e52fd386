/*
 * Collects what a shell child writes to a pipe, and cuts NUL-ended output back into separate
 * words.
 */
#include "shell_echo.h"

#include <unistd.h>

#include <stdexcept>

#include "platform/process.h"

namespace qm::testing {

std::string RunShell(const std::string& script, const std::vector<std::string>& environment) {
    Pipe out = MakePipe();
    SpawnRequest request;
    request.argv = {"/bin/sh", "-c", script};
    if (!environment.empty()) request.environment = environment;
    request.stdoutFd = out.write.get();
    Child child = Spawn(request);
    // While this process holds a write end itself, read() would never report end of file and the
    // loop below would hang.
    out.write.reset();
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out.read.get(), buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    if (Reap(child) != 0) throw std::runtime_error("shell failed: " + script);
    return text;
}

std::vector<std::string> ShellWords(const std::string& arguments) {
    // printf repeats its format for each argument, so 'a b' c comes back as "a b", NUL, "c", NUL
    // and blanks inside a word survive.
    std::string out = RunShell("printf '%s\\0' " + arguments);
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\0') {
            words.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

}  // namespace qm::testing
