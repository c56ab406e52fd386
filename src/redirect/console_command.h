#pragma once
// The least of the platform's second console component that the main window holds: its new-line and end
// events. Nothing starts it, so it has no process of its own.

#include <functional>
#include <string>

namespace qm {

class ConsoleCommand {
  public:
    using TNewLineEvent = std::function<void(ConsoleCommand& sender, const std::string& NewLine)>;
    using TTerminatedEvent = std::function<void(ConsoleCommand& sender)>;

    TNewLineEvent OnNewLine;
    TTerminatedEvent OnTerminated;
};

}  // namespace qm
