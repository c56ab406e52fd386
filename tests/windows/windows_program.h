#pragma once
// One program's conversion as the program has it on Windows, its scripts in the user's temporary folder.

#include <string>

#include "conversion/converting_program.h"
#include "conversion/profile.h"
#include "platform/files.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"

namespace qm::testing {

struct WindowsProgram : ConvertingProgram {
    WindowsProgram(QueueUiThread& thread, const std::string& tools)
        : ConvertingProgram(
              thread, WindowsProfile(), tools, [] { return PrivateRuntimeFolder(); },
              [](const std::string& name) { return EnvironmentVariable(name); },
              [] { return EnvironmentVariable("PATH"); }) {}
};

}  // namespace qm::testing
