#pragma once
// The conversion texts and the cancel flag that the main window holds between the steps of a press.

#include <string>

namespace qm {

struct ConversionState {
    bool CancelRequested = false;  // cleared by every press, set by Cancel and by closing the window
    std::string OptionString;      // converter file name and switches
    std::string PathLine;          // script line that puts the tool folders on the search path
    std::string GsLibLine;         // script line that sets Ghostscript's library path
    std::string FileArgs;          // path arguments of the current PDF
};

// The second half of Export: writes the script for the current file, runs it and waits for its end.
class RunStep {
  public:
    virtual ~RunStep() = default;
    virtual void Run(const ConversionState& state) = 0;
};

}  // namespace qm
