// The info dialog's rules without a toolkit: the keys that arm the roll, the double-click that starts it,
// the close that stops it, and its lines.

#include "window_logic/info_dialog_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dialog_fakes.h"

namespace qm {
namespace {

using namespace fakes;

struct FakePanel : CreditsRoll {
    explicit FakePanel(Lines& trail) : trail_(trail) {}
    void setActive(bool active) override { trail_.push_back(active ? "start roll" : "stop roll"); }

  private:
    Lines& trail_;
};

// CreditsArmed lives outside the logic object and survives it, so it is reset before and after
// each test; otherwise one test's keys would arm the next. The trail is declared first because
// panel and window refer to it, and the logic last because it is built from both.
class Info : public ::testing::Test {
  protected:
    void SetUp() override { CreditsArmed = false; }
    void TearDown() override { CreditsArmed = false; }

    Lines trail;
    FakePanel panel{trail};
    FakeWindow window{trail};
    InfoDialogLogic logic{panel, window};
};

// A press is described by the modifiers reported as held and by the modifier key that went down,
// with None for any other key.
struct KeyCase {
    const char* name;
    HeldModifiers held;
    ModifierKey pressed;
    bool arms;
};

constexpr HeldModifiers kNone{};
constexpr HeldModifiers kCtrl{.ctrl = true};
constexpr HeldModifiers kAlt{.alt = true};
constexpr HeldModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr HeldModifiers kAll{.shift = true, .ctrl = true, .alt = true};
constexpr HeldModifiers kShift{.shift = true};

// What counts is held and pressed taken together: they must make Ctrl and Alt and nothing else.
// Ctrl held plus Alt pressed arms; adding Shift on either side does not. Alt already reported as
// held during its own press changes nothing.
const std::array kKeyCases = {
    KeyCase{"alt_pressed_while_ctrl_held", kCtrl, ModifierKey::Alt, true},
    KeyCase{"ctrl_pressed_while_alt_held", kAlt, ModifierKey::Ctrl, true},
    KeyCase{"alt_reported_with_itself_held", kCtrlAlt, ModifierKey::Alt, true},
    KeyCase{"a_letter_with_ctrl_and_alt", kCtrlAlt, ModifierKey::None, true},
    KeyCase{"ctrl_alone", kNone, ModifierKey::Ctrl, false},
    KeyCase{"alt_alone", kNone, ModifierKey::Alt, false},
    KeyCase{"a_letter_with_ctrl_only", kCtrl, ModifierKey::None, false},
    KeyCase{"shift_pressed_while_ctrl_and_alt_held", kCtrlAlt, ModifierKey::Shift, false},
    KeyCase{"a_letter_with_all_three", kAll, ModifierKey::None, false},
    KeyCase{"alt_pressed_while_shift_and_ctrl_held", {.shift = true, .ctrl = true}, ModifierKey::Alt, false},
    KeyCase{"shift_with_a_letter", kShift, ModifierKey::None, false},
    KeyCase{"a_letter_alone", kNone, ModifierKey::None, false},
};

class Keys : public Info, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ArmOnlyWithExactlyCtrlAndAlt) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(ArmsCredits(c.held, c.pressed), c.arms);
    // Starting from both states proves that a press sets the flag as well as clears it. From false
    // alone, a press that failed to clear it would go unnoticed.
    for (const bool before : {false, true}) {
        CreditsArmed = before;
        logic.KeyPressed(c.held, c.pressed);
        EXPECT_EQ(CreditsArmed, c.arms) << "armed before: " << before;
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, Keys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Info, DoubleClickStartsTheRollOnlyOnceArmed) {
    logic.CreditsPanelDoubleClicked();
    EXPECT_TRUE(trail.empty());

    // The first press has nothing held and so does not arm; the second, Alt with Ctrl held, does.
    logic.KeyPressed(kNone, ModifierKey::Ctrl);
    logic.KeyPressed(kCtrl, ModifierKey::Alt);
    logic.CreditsPanelDoubleClicked();
    EXPECT_EQ(trail, Lines{"start roll"});

    // Another key clears it again.
    trail.clear();
    logic.KeyPressed(kNone, ModifierKey::None);
    logic.CreditsPanelDoubleClicked();
    EXPECT_TRUE(trail.empty());
}

TEST_F(Info, ClosingStopsTheRollAndArmedOutlivesIt) {
    CreditsArmed = true;
    logic.CreditsPanelDoubleClicked();
    // OkClicked only closes the window. The roll stops in DialogClosed, which the test calls
    // itself as the toolkit would, hence "close" before "stop roll" in the trail.
    logic.OkClicked();
    logic.DialogClosed();
    logic.DialogShown();
    // No key is pressed since the dialog was closed, so this second start can only come from the
    // flag that stayed set.
    logic.CreditsPanelDoubleClicked();
    EXPECT_EQ(trail, (Lines{"start roll", "close", "stop roll", "start roll"}));
    EXPECT_TRUE(CreditsArmed);
}

TEST(RollLines, TwelveLinesWithTheirBlanksAndTheGivenTexts) {
    const std::vector<std::string>& lines = RollLines();
    // An assertion rather than an expectation, because the fixed indexes up to 10 below need the
    // lines to exist.
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool blank = i == 1 || i == 3 || i == 9;
        EXPECT_EQ(lines[i].empty(), blank) << "line " << i + 1;
    }
    EXPECT_EQ(lines[2], "Thanks to:");
    EXPECT_EQ(lines[10], "an last but not least:");
}

}  // namespace
}  // namespace qm
