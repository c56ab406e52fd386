#pragma once
// What the options dialog does, apart from its toolkit: nothing is checked or confirmed on closing, and
// the field of how many conversions run at once keeps its number within its range.

#include <string_view>

#include "window_logic/controls.h"

namespace qm {

// How many conversions run at once: the jobs field's range and its value at first start.
inline constexpr int kJobsMinimum = 1;
inline constexpr int kJobsMaximum = 64;
inline constexpr int kJobsAtFirst = 1;

// A number field's value as its settings store keeps it, as decimal text. Only plain decimal digits
// count: "+3", " 3" or "0x3" are not what the field ever wrote. A text that is not a whole number within
// the range restores as the minimum.
int NumberFromStoredText(std::string_view text, int minimum, int maximum);

class OptionsDialogLogic {
  public:
    explicit OptionsDialogLogic(Window& window) : window_(window) {}

    // "OK", and the close box: the dialog closes.
    void OkClicked();

  private:
    Window& window_;
};

}  // namespace qm
