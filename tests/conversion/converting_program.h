#pragma once
// One program's conversion as the program wires it, on a user-interface thread that several such programs
// may share: its own process component, run step and folder for its scripts.

#include <functional>
#include <string>

#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "fakes.h"
#include "platform/conversion_process.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"

namespace qm::testing {

struct QuietButtons : ConvertButtons {
    void setConvertEnabled(bool) override {}
    void setCancelCaptionRed(bool) override {}
    void setCancelEnabled(bool) override {}
};

struct ConvertingProgram : FakeRoles {
    // `runtime` gives the folder that the program's own script folder goes into.
    ConvertingProgram(QueueUiThread& thread, const Profile& profile, const std::string& tools,
                      std::function<std::string()> runtime, ScriptRunStep::VariableReader variables,
                      ConvertAction::PathReader path)
        : ui(thread),
          folder(std::move(runtime)),
          step(
              process, ui, buttons, profile, [this] { return folder.path(); }, std::move(variables)),
          action(Roles(step, process.Environment, state), profile, tools, std::move(path)) {}

    QueueUiThread& ui;
    OwnRuntimeFolder folder;
    ConversionProcess process{ui};
    QuietButtons buttons;
    ConversionState state;
    ScriptRunStep step;
    ConvertAction action;
};

}  // namespace qm::testing
