#include "conversion/cancel.h"

namespace qm {

namespace {

// Each component that waits for a run is asked to close it; a ready one would refuse the request.
void CloseRunningProcesses(const CancelRoles& roles) {
    for (TJvCreateProcess* process : roles.processes) {
        if (process->State() != TJvProcessState::ready) process->CloseRequest();
    }
}

}  // namespace

bool AllReady(const std::vector<TJvCreateProcess*>& processes) {
    for (const TJvCreateProcess* process : processes) {
        if (process->State() != TJvProcessState::ready) return false;
    }
    return true;
}

void JvTransparentButton26Click(const CancelRoles& roles) {
    roles.state.CancelRequested = true;
    roles.status.setText(kCancelStatusText);
    roles.progress.stop();
    CloseRunningProcesses(roles);
    roles.buttons.setCancelEnabled(false);
    roles.waitDialog.show();
}

void FormClose(const CancelRoles& roles) {
    roles.state.CancelRequested = true;
    roles.progress.stop();
    roles.buttons.setCancelEnabled(false);
    roles.status.setText(kCloseStatusText);
    CloseRunningProcesses(roles);
    roles.waitDialog.show();
}

bool CloseAfterPress::closeNow() {
    if (pressesRunning_ == 0) return true;
    closePending_ = true;
    return false;
}

bool CloseAfterPress::pressReturned() {
    if (pressesRunning_ > 0) --pressesRunning_;
    return pressesRunning_ == 0 && closePending_;
}

}  // namespace qm
