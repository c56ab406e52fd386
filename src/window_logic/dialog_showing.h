#pragma once
// What the dialogs share, apart from their toolkit: the error box's title, where a dialog goes the first
// time it is shown, and which button Enter presses.

#include <optional>

#include "window_logic/window_layout.h"

namespace qm {

// The title of the error message box.
inline constexpr char kErrorTitle[] = "Fehler";

// Where a dialog's frame goes the first time it is shown: centred over the main window's frame (over the
// desktop when that frame has no area), its left and top edges not above or left of the desktop's.
// `width` and `height` are the dialog's outer size.
Rect FirstDialogPlace(const Rect& mainFrame, int width, int height, const Rect& desktop);

// A push button as the Enter rule sees it.
struct PushButtonState {
    bool visible = false;
    bool enabled = false;
};

enum class EnterPresses { Nothing, FocusedButton, DefaultButton };

// Enter and Return in a dialog press the push button that has the keyboard focus, or else the default
// button; either only while visible and enabled. Nothing where there is no such button.
EnterPresses ButtonForEnter(const std::optional<PushButtonState>& focused,
                            const std::optional<PushButtonState>& defaultButton);

}  // namespace qm
