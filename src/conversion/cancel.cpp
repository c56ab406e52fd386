/*
 * Stops a running conversion through a flag that the press checks between files, and through close
 * requests to busy processes. A count of running presses holds the program's end back until the
 * last one returns.
 */
#include "conversion/cancel.h"

namespace qm {

void CloseRunningProcesses(const std::vector<ConversionProcess*>& processes) {
    // A ready component would refuse the request.
    for (ConversionProcess* process : processes) {
        if (process->State() != ProcessState::ready) process->CloseRequest();
    }
}

bool AllReady(const std::vector<ConversionProcess*>& processes) {
    for (const ConversionProcess* process : processes) {
        if (process->State() != ProcessState::ready) return false;
    }
    // An empty list counts as ready.
    return true;
}

void RequestCancel(const CancelRoles& roles) {
    // Set before the close requests, so that a press coming back from its wait finds it and starts
    // no further file.
    roles.state.CancelRequested = true;
    roles.status.setText(kCancelStatusText);
    roles.progress.stop();
    CloseRunningProcesses(roles.processes);
    roles.buttons.setCancelEnabled(false);
    roles.waitDialog.show();
}

void CloseDuringPress(const CancelRoles& roles) {
    roles.state.CancelRequested = true;
    roles.progress.stop();
    roles.buttons.setCancelEnabled(false);
    roles.status.setText(kCloseStatusText);
    CloseRunningProcesses(roles.processes);
    roles.waitDialog.show();
}

bool CloseAfterPress::closeNow() {
    if (pressesRunning_ == 0) return true;
    closePending_ = true;
    return false;
}

bool CloseAfterPress::pressReturned() {
    // An unmatched return leaves the count at 0; below that, closeNow would put off a close with
    // no press running.
    if (pressesRunning_ > 0) --pressesRunning_;
    return pressesRunning_ == 0 && closePending_;
}

}  // namespace qm
