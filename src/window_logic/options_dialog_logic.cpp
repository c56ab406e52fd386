#include "window_logic/options_dialog_logic.h"

#include <algorithm>
#include <string>

namespace qm {

int NumberFromStoredText(std::string_view text, int minimum, int maximum) {
    // Nine digits at the most: every such number fits an int.
    const bool isNumber = !text.empty() && text.size() <= 9 &&
                          std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!isNumber) return minimum;
    const int number = std::stoi(std::string(text));
    return number >= minimum && number <= maximum ? number : minimum;
}

void OptionsDialogLogic::OkClicked() {
    window_.close();
}

}  // namespace qm
