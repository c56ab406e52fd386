/*
 * Gates the credits roll behind a key combination: KeyPressed records the outcome in the global
 * CreditsArmed, and a later double-click on the panel reads it. Closing stops the roll but does
 * not reset the flag.
 */
#include "window_logic/info_dialog_logic.h"

bool CreditsArmed = false;

namespace qm {

const std::vector<std::string>& RollLines() {
    static const std::vector<std::string> lines = {
        "Greetings from Quillmere!",
        "",
        "Thanks to:",
        "",
        "Qt",
        "Poppler",
        "Xpdf",
        "Ghostscript",
        "Debian",
        "",
        "an last but not least:",
        "everyone who uses Quillmere",
    };
    return lines;
}

bool ArmsCredits(HeldModifiers held, ModifierKey pressed) {
    // With Ctrl held and Alt just pressed, `held` may still lack Alt; adding the pressed key makes
    // both count.
    held.shift = held.shift || pressed == ModifierKey::Shift;
    held.ctrl = held.ctrl || pressed == ModifierKey::Ctrl;
    held.alt = held.alt || pressed == ModifierKey::Alt;
    return held.ctrl && held.alt && !held.shift;
}

void InfoDialogLogic::KeyPressed(HeldModifiers held, ModifierKey pressed) {
    // Assigned at each press, so a following key without both modifiers disarms the roll again.
    CreditsArmed = ArmsCredits(held, pressed);
}

void InfoDialogLogic::CreditsPanelDoubleClicked() {
    if (CreditsArmed) creditsRoll.setActive(true);
}

void InfoDialogLogic::OkClicked() {
    window_.close();
}

void InfoDialogLogic::DialogClosed() {
    creditsRoll.setActive(false);
}

}  // namespace qm
