// The options dialog's rules without a toolkit: the number kept as text, and OK.

#include "window_logic/options_dialog_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dialog_fakes.h"

namespace qm {
namespace {

// Checks the rules behind the options dialog by calling them directly, with a fake in place of a
// window. Each row of the table pairs a stored text and a range with the number that must come
// back, and the parameterised suite runs one test per row. Two plain tests then pin the limits of
// the jobs field and what OK does to the window.
struct StoredCase {
    const char* name;
    const char* text;
    int minimum, maximum;
    int restored;
};

// A number here is plain ASCII digits, at most nine of them. Text that breaks this or falls
// outside the range gives the minimum, not the nearest limit: 65 in 1 to 64 becomes 1. Nine digits
// reach 999999999 at most, which fits a 32-bit int.
const std::array kStoredCases = {
    StoredCase{"number_within_range", "8", 1, 64, 8},
    StoredCase{"the_smallest", "1", 1, 64, 1},
    StoredCase{"the_largest", "64", 1, 64, 64},
    StoredCase{"above_the_range", "65", 1, 64, 1},
    StoredCase{"below_another_range", "4", 5, 10, 5},
    StoredCase{"within_another_range", "7", 5, 10, 7},
    StoredCase{"zero", "0", 1, 64, 1},
    StoredCase{"leading_zeros", "007", 1, 64, 7},
    StoredCase{"negative", "-2", 1, 64, 1},
    StoredCase{"plus_sign", "+3", 1, 64, 1},
    StoredCase{"hexadecimal", "0x3", 1, 64, 1},
    StoredCase{"blank_before", " 3", 1, 64, 1},
    StoredCase{"blank_after", "3 ", 1, 64, 1},
    StoredCase{"not_a_number", "viele", 1, 64, 1},
    StoredCase{"wide_digit", "\xef\xbc\x93", 1, 64, 1},  // U+FF13, a digit three of another script
    StoredCase{"empty", "", 1, 64, 1},
    StoredCase{"nine_digits", "999999999", 1, 64, 1},
    StoredCase{"nine_digits_within_a_wide_range", "123456789", 1, 999999999, 123456789},
    StoredCase{"ten_digits_even_within_range", "1000000000", 1, 2000000000, 1},
    StoredCase{"beyond_an_int", "99999999999999999999", 1, 64, 1},
};

class StoredNumbers : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredNumbers, RestoreAsTheNumberOrElseTheMinimum) {
    const StoredCase& c = GetParam();
    EXPECT_EQ(NumberFromStoredText(c.text, c.minimum, c.maximum), c.restored);
}

// gtest wants these names unique and made of letters, digits and underscores, so a new row's name
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Texts, StoredNumbers, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JobsField, RangeIsOneToSixtyFourStartingAtOne) {
    EXPECT_EQ(kJobsMinimum, 1);
    EXPECT_EQ(kJobsMaximum, 64);
    EXPECT_EQ(kJobsAtFirst, 1);
}

TEST(OptionsDialog, OkClosesTheDialog) {
    fakes::Lines trail;
    fakes::FakeWindow window{trail};
    OptionsDialogLogic logic{window};
    logic.OkClicked();
    // Comparing the whole trail also fails if OK makes the fake record anything besides the one
    // close.
    EXPECT_EQ(trail, fakes::Lines{"close"});
    EXPECT_FALSE(window.shown);
}

}  // namespace
}  // namespace qm
