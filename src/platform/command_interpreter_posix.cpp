/*
 * Neither function asks the system: one copies its input, one returns nothing.
 */
#include "platform/command_interpreter.h"

namespace qm {

std::optional<std::string> ScriptCodePageCharacter(std::string_view character) {
    return std::string(character);
}

std::string SystemCommandInterpreter() {
    return {};
}

}  // namespace qm
