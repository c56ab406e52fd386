/*
 * A test constructs this, which sets up one redirected run without starting it, then calls
 * RunToEnd, or starts the process itself and calls WaitForEnd.
 */
#pragma once
// The process component on a hidden cmd.exe run, its output lines and exit code gathered.

#include <optional>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/conversion_process.h"
#include "platform/queue_ui_thread.h"

namespace qm::testing {

struct ProcessRun {
    // Declared before process, which is built on it: members are destroyed in reverse order, so it
    // outlives process.
    QueueUiThread ui;
    ConversionProcess process{ui};
    std::vector<std::string> lines;
    // Stays empty until OnTerminate comes, which tells a missing end from exit code 0.
    std::optional<int> exitCode;

    explicit ProcessRun(const std::string& commandLine) {
        process.CommandLine = {commandLine};
        process.ConsoleOptions.insert(coRedirect);
        process.StartupInfo.ShowWindow = swHide;
        process.StartupInfo.DefaultWindowState = false;
        // Both handlers capture this object's address, so it must stay where it was constructed.
        process.OnLine = [this](ConversionProcess&, const std::string& line) { lines.push_back(line); };
        process.OnTerminate = [this](ConversionProcess&, int code) { exitCode = code; };
    }
    void RunToEnd() {
        process.Run();
        WaitForEnd();
    }
    void WaitForEnd() {
        ui.processEventsUntil([this] { return process.State() == ProcessState::ready; });
    }
};

inline std::string Cmd() {
    return "\"" + SystemCommandInterpreter() + "\"";
}

}  // namespace qm::testing
