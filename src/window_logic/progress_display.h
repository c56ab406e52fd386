#pragma once
// The press's progress on the screen: the bar's share and the status line's "Datei k von n" shown at once
// for the first file, then at most once a tick of a timer, so that a batch of quick files repaints them
// twice a second rather than once a file. A system status bar's repaint costs about a millisecond under
// Wine: at ten a second it was a third of the program's own time in a batch.

#include <optional>
#include <string>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr unsigned kProgressDisplayMilliseconds = 500;

class ProgressDisplay {
  public:
    // `timer` ticks every kProgressDisplayMilliseconds and calls tick().
    ProgressDisplay(ProgressBar& bar, StatusLine& status, Timer& timer)
        : bar_(bar), status_(status), timer_(timer) {}

    void show(int done, int total, const std::string& text);
    void tick();
    // What waits is dropped: the press has ended, and its summary or the empty bar stands.
    void drop();

  private:
    struct Shown {
        int position;
        std::string text;
    };
    void apply(const Shown& shown);

    ProgressBar& bar_;
    StatusLine& status_;
    Timer& timer_;
    std::optional<Shown> waiting_;
};

}  // namespace qm
