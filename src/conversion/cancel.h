#pragma once
// Cancel ("A&bbrechen") and closing the main window during a conversion: both stop the handling of further
// entries, ask the started process to close and show the wait dialog until no process is waited for. The
// converter run in progress finishes.

#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/window_roles.h"
#include "platform/conversion_process.h"

namespace qm {

inline constexpr const char* kCancelStatusText = "Abbrechen. Bitte warten....";
inline constexpr const char* kCloseStatusText = "Beenden. Bitte warten....";

// Every one of the components is ready.
bool AllReady(const std::vector<ConversionProcess*>& processes);

// Each component that waits for a run is asked to close it (the close request, which never forces).
void CloseRunningProcesses(const std::vector<ConversionProcess*>& processes);

// The main window's parts that Cancel and Close change.
struct CancelRoles {
    ConversionState& state;
    StatusLine& status;
    ProgressAnimation& progress;
    ConvertButtons& buttons;
    // The conversion's process components: the window's own, then those of further runs at once.
    std::vector<ConversionProcess*> processes;
    WaitDialog& waitDialog;
};

// What Cancel does while a press runs: the cancel flag, the status text, the close request to every
// running interpreter, Cancel greyed and the wait dialog shown.
void RequestCancel(const CancelRoles& roles);

// What closing the main window does to a press that runs: as Cancel, with its own status text. The close
// itself goes ahead; see CloseAfterPress for when the program ends.
void CloseDuringPress(const CancelRoles& roles);

// A close that arrives while a Convert press runs (inside its wait for a process) is not vetoed, but the
// program ends only once the press has returned: the window stays on screen with its status text until
// then. The main window asks at its close event and again when a press returns.
class CloseAfterPress {
  public:
    void pressStarted() { ++pressesRunning_; }

    // At the close event, after CloseDuringPress: true when the program may end now; false when it ends as
    // soon as the press returns (the window then stays shown).
    bool closeNow();

    // When a press has returned (however it ended, its error already reported): true when a close came
    // meanwhile and the program is to end now.
    bool pressReturned();

    bool closePending() const { return closePending_; }
    bool pressRunning() const { return pressesRunning_ > 0; }

  private:
    int pressesRunning_ = 0;
    bool closePending_ = false;
};

}  // namespace qm
