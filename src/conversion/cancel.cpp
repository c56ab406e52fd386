#include "conversion/cancel.h"

namespace qm {

void JvTransparentButton26Click(const CancelRoles& roles) {
    roles.state.CancelRequested = true;
    roles.status.setText(kCancelStatusText);
    roles.progress.stop();
    if (roles.process.State() != TJvProcessState::ready) roles.process.CloseRequest();
    roles.buttons.setCancelEnabled(false);
    roles.waitDialog.show();
}

void FormClose(const CancelRoles& roles) {
    roles.state.CancelRequested = true;
    roles.progress.stop();
    roles.buttons.setCancelEnabled(false);
    roles.status.setText(kCloseStatusText);
    if (roles.process.State() != TJvProcessState::ready) roles.process.CloseRequest();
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
