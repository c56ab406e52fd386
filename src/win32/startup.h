#pragma once
// The program's start: the windows created in their order, the main window shown, the message loop run
// until the main window has closed.

#include <functional>
#include <memory>
#include <string>

namespace qm {
class KeyStore;
class SecretStore;
}  // namespace qm

// Where the program takes what it needs at start; tests give their own.
struct StartupSources {
    std::function<std::string()> executablePath;
    std::function<std::shared_ptr<qm::KeyStore>()> settings;
    std::function<std::shared_ptr<qm::SecretStore>()> secrets;

    static StartupSources Program();
};

// The program's exit code: 0 after the main window closed, 1 when it could not start.
int RunProgram(const StartupSources& sources);
