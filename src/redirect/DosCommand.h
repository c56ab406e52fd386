#pragma once
// The least of the platform's second console component that the main window holds: its new-line and end
// events. Nothing starts it, so it has no process of its own.

#include <functional>
#include <string>

namespace qm {

class TDosCommand {
  public:
    using TNewLineEvent = std::function<void(TDosCommand& sender, const std::string& NewLine)>;
    using TTerminatedEvent = std::function<void(TDosCommand& sender)>;

    TNewLineEvent OnNewLine;
    TTerminatedEvent OnTerminated;
};

}  // namespace qm
