#pragma once
// What the info dialog does, apart from its toolkit: the keys that arm the credits roll, the double-click
// that starts it and the close that stops it, and the roll's lines.

#include <string>
#include <vector>

#include "window_logic/controls.h"

// Whether the last key pressed in the info dialog came with exactly Ctrl and Alt held. One value for the
// whole program: it outlives the dialog's closing.
extern bool CreditsArmed;

namespace qm {

// The credits roll's twelve lines.
const std::vector<std::string>& RollLines();

// The modifier keys held at a key press.
struct HeldModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Which modifier key the pressed key is itself, if any.
enum class ModifierKey { None, Shift, Ctrl, Alt };

// Whether a key press arms the roll: exactly Ctrl and Alt held, Shift not. A modifier key's own press
// counts as held, as window systems differ in whether they already report it so.
bool ArmsCredits(HeldModifiers held, ModifierKey pressed);

// The information panel's roll (its `Active`): started, the labels give way to the rising lines; stopped,
// everything returns as it was. Setting it to what it already is changes nothing.
class CreditsRoll {
  public:
    virtual ~CreditsRoll() = default;
    virtual void setActive(bool active) = 0;
};

class InfoDialogLogic {
  public:
    InfoDialogLogic(CreditsRoll& roll, Window& window) : creditsRoll(roll), window_(window) {}

    // Every key pressed while the dialog is active, before the control with the focus sees it.
    void KeyPressed(HeldModifiers held, ModifierKey pressed);
    // On the panel itself, not on one of its labels: starts the roll once armed.
    void CreditsPanelDoubleClicked();
    void OkClicked();
    // The dialog closes, by "OK" or the close box: the roll stops.
    void DialogClosed();
    void DialogShown() {}

  private:
    CreditsRoll& creditsRoll;
    Window& window_;
};

}  // namespace qm
