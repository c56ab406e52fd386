#include "window_logic/dialog_showing.h"

#include <algorithm>

namespace qm {

Rect FirstDialogPlace(const Rect& mainFrame, int width, int height, const Rect& desktop) {
    const Rect& over = mainFrame.width > 0 && mainFrame.height > 0 ? mainFrame : desktop;
    const int left = over.left + (over.width - width) / 2;
    const int top = over.top + (over.height - height) / 2;
    return {std::max(left, desktop.left), std::max(top, desktop.top), width, height};
}

EnterPresses ButtonForEnter(const std::optional<PushButtonState>& focused,
                            const std::optional<PushButtonState>& defaultButton) {
    // A focused button that cannot be pressed takes Enter from the default one all the same.
    const auto& candidate = focused ? focused : defaultButton;
    if (!candidate || !candidate->visible || !candidate->enabled) return EnterPresses::Nothing;
    return focused ? EnterPresses::FocusedButton : EnterPresses::DefaultButton;
}

}  // namespace qm
