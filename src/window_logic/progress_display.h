#pragma once
// The press's progress on the screen: the bar's share and the status line's "Datei k von n" shown at once
// for the first file, then at most once a tick of a short timer, so that a batch of quick files repaints
// them a few times a second rather than once a file.

#include <optional>
#include <string>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr unsigned kProgressDisplayMilliseconds = 100;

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
