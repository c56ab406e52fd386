/*
 * Uses the running timer as a gate: meanwhile show() only replaces the waiting report, and tick()
 * paints it or, finding none, stops the timer so that the next report shows at once.
 */
#include "window_logic/progress_display.h"

#include "conversion/convert_action.h"

namespace qm {

void ProgressDisplay::show(int done, int total, const std::string& text) {
    const Shown shown{ProgressShare(done, total), text};
    if (timer_.active()) {
        waiting_ = shown;
        return;
    }
    apply(shown);
    timer_.start();
}

void ProgressDisplay::tick() {
    if (!waiting_) {
        timer_.stop();
        return;
    }
    apply(*waiting_);
    waiting_.reset();
}

void ProgressDisplay::drop() {
    waiting_.reset();
    timer_.stop();
}

void ProgressDisplay::apply(const Shown& shown) {
    bar_.setPosition(shown.position);
    // An empty text moves only the bar.
    if (!shown.text.empty()) status_.setText(shown.text);
}

}  // namespace qm
