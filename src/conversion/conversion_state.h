#pragma once
// The conversion texts and the cancel flag that the main window holds between the steps of a press.

#include <memory>
#include <string>

#include "conversion/window_roles.h"

namespace qm {

struct ConversionState {
    bool CancelRequested = false;  // cleared by every press, set by Cancel and by closing the window
    std::string OptionString;      // converter file name and switches
    std::string PathLine;          // script line that puts the tool folders on the search path
    std::string GsLibLine;         // script line that sets Ghostscript's library path
    std::string FileArgs;          // path arguments of the current PDF
};

// The second half of Export: writes the script for the current file, runs it and waits as long as no
// further run may start. With one run at a time that is until this run has ended and its script is gone.
class RunStep {
  public:
    virtual ~RunStep() = default;
    // Waits until the next file may start and gives the log its lines go to.
    virtual std::shared_ptr<FileLog> NextFile(Log& log) = 0;
    virtual void Run(const ConversionState& state, std::shared_ptr<FileLog> lines) = 0;
    // Waits until every run that was started has ended.
    virtual void Finish() = 0;
};

}  // namespace qm
