#pragma once
// The conversion texts and the cancel flag that the main window holds between the steps of a press, and
// the run step that the press hands each file to.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "conversion/window_roles.h"

namespace qm {

struct ConversionState {
    bool CancelRequested = false;  // cleared by every press, set by Cancel and by closing the window
    std::string OptionString;      // converter file name and switches
    std::string PathLine;          // script line that puts the tool folders on the search path
    std::string GsLibLine;         // script line that sets Ghostscript's library path
    std::string FileArgs;          // path arguments of the current PDF
    // The current PDF's output folder, where its run starts so that the converter names its pictures and
    // its title by a plain name. Empty when the folder cannot be a run's current folder: the output
    // argument is then a whole path, and the run starts as below.
    std::string RunFolder;
    // The checked converter's folder. Without a RunFolder each run on Windows starts there.
    std::string ConverterFolder;
};

// One file's run as the press hands it to the run step.
struct FileRun {
    // What the converter writes: no two runs writing the same output go at once.
    std::string output;
    // The file's lines: its path, the converter's output and the end banner.
    std::shared_ptr<FileLog> lines;
    // Called once the run's end banner is in `lines`, with the run's exit code; nullopt when a close
    // request ended the interpreter, which says nothing of how the converter's run went.
    std::function<void(std::optional<int> exitCode)> ended;
};

// The second half of Export: writes the script for a file, starts its run and reports its end. Every
// wait of a press for its runs is here; each handles the window's events meanwhile, so Cancel and the
// close box act during it.
class RunStep {
  public:
    virtual ~RunStep() = default;
    // Waits until a further run may start: fewer runs going than the jobs allow, read now. Returns that
    // number of jobs.
    virtual int WaitForFreeRun() = 0;
    // Waits until no run going writes `output`.
    virtual void WaitForOutput(const std::string& output) = 0;
    // Writes the script and starts the run; returns once it is going. A failure passes out after the
    // clean-up, the file's lines already in the log.
    virtual void Run(const ConversionState& state, FileRun run) = 0;
    // Waits until every run that was started has ended.
    virtual void Finish() = 0;
};

}  // namespace qm
