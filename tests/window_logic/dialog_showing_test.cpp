// Where a dialog goes the first time it is shown, and which button Enter presses.

#include "window_logic/dialog_showing.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace qm {
namespace {

struct PlaceCase {
    const char* name;
    Rect mainFrame;
    int width, height;
    Rect desktop;
    int left, top;
};

// Rects read left, top, width, height. The dialog's left edge is the main window's plus half the
// difference in width: 200 + (664 - 310) / 2 = 377. Halves drop towards zero, so a smaller main
// window gives 1000 + (80 - 149) / 2 = 1000 - 34 = 966. A result before the desktop's own left or
// top edge is moved to it, as -2050 becomes -1920, but 1705 + 310 = 2015 may pass the right edge
// at 1920.
const std::array kPlaceCases = {
    PlaceCase{"centred_over_the_main_window", {200, 150, 664, 490}, 310, 149, {0, 0, 1920, 1080}, 377, 320},
    PlaceCase{"odd_difference_rounds_towards_the_left", {0, 0, 101, 101}, 50, 50, {0, 0, 800, 600}, 25, 25},
    PlaceCase{"kept_inside_the_top_left", {10, 5, 200, 60}, 310, 149, {0, 0, 1920, 1080}, 0, 0},
    PlaceCase{"top_left_of_a_desktop_not_at_the_origin",
              {-1900, 20, 100, 100},
              400,
              300,
              {-1920, 0, 3840, 1080},
              -1920,
              0},
    PlaceCase{
        "may_reach_past_the_bottom_right", {1800, 1000, 120, 80}, 310, 149, {0, 0, 1920, 1080}, 1705, 966},
    PlaceCase{"main_window_without_area_gives_the_desktop", {}, 300, 100, {0, 0, 1000, 800}, 350, 350},
};

class FirstPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FirstPlace, CentredOverTheMainWindowInsideTheDesktop) {
    const PlaceCase& c = GetParam();
    const Rect place = FirstDialogPlace(c.mainFrame, c.width, c.height, c.desktop);
    // Comparing the whole rectangle also checks that the dialog keeps its size, whatever happens
    // to its position.
    EXPECT_EQ(place, (Rect{c.left, c.top, c.width, c.height}));
}

// The case name becomes part of the test name, so it must be unique in its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, FirstPlace, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr PushButtonState kPressable{.visible = true, .enabled = true};
constexpr PushButtonState kDisabled{.visible = true, .enabled = false};
constexpr PushButtonState kHidden{.visible = false, .enabled = true};

struct EnterCase {
    const char* name;
    // An empty optional means that no button has the focus, or that the dialog has no default
    // button. That differs from a button that exists but cannot be pressed.
    std::optional<PushButtonState> focused, defaultButton;
    EnterPresses presses;
};

// The default button counts only when no button has the focus at all. A focused button that is
// disabled therefore gives Nothing even beside a pressable default.
const std::array kEnterCases = {
    EnterCase{"focused_button_before_the_default", kPressable, kPressable, EnterPresses::FocusedButton},
    EnterCase{"focused_button_without_a_default", kPressable, std::nullopt, EnterPresses::FocusedButton},
    EnterCase{"default_when_no_button_has_the_focus", std::nullopt, kPressable, EnterPresses::DefaultButton},
    EnterCase{"disabled_default_nothing", std::nullopt, kDisabled, EnterPresses::Nothing},
    EnterCase{"hidden_default_nothing", std::nullopt, kHidden, EnterPresses::Nothing},
    EnterCase{"focused_but_disabled_takes_it_from_the_default", kDisabled, kPressable, EnterPresses::Nothing},
    EnterCase{"no_buttons_nothing", std::nullopt, std::nullopt, EnterPresses::Nothing},
};

class Enter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(Enter, PressesTheFocusedElseTheDefaultButton) {
    const EnterCase& c = GetParam();
    EXPECT_EQ(ButtonForEnter(c.focused, c.defaultButton), c.presses);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Enter, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
