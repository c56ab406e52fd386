#pragma once

#include <functional>
#include <utility>

namespace qm {

// The wait dialog's rule apart from its window: each showing starts the bar at 0; at every tick of its
// one-second timer the bar climbs 2 (up to 100), then the dialog hides once no process is waited for.
class WaitDialogLogic {
  public:
    // `ready`: no process component of the conversion waits for a run.
    explicit WaitDialogLogic(std::function<bool()> ready) : ready_(std::move(ready)) {}

    void Shown() { percent_ = 0; }
    // One tick; true when the dialog hides now.
    bool Tick() {
        if (percent_ < 100) percent_ += 2;
        return ready_();
    }
    int Percent() const { return percent_; }

  private:
    std::function<bool()> ready_;
    int percent_ = 0;
};

}  // namespace qm
