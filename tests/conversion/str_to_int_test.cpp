/*
 * Checks StrToInt against a table of texts, each with the number it must give or no number where
 * it must throw ConversionError. One parameterized test handles both outcomes and also compares
 * the wording of the error.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "conversion/conversion_error.h"

namespace qm {
namespace {

struct IntCase {
    const char* name;
    const char* text;
    std::optional<int> value;  // nullopt: the conversion error
};

// "0x1a" is 1 * 16 + 10 = 26. Hex digits give a magnitude, not a bit pattern: "-$80000000" is
// minus 2147483648, the smallest int, while "$80000000" without the sign is one past the largest
// and must fail instead of wrapping to a negative number. The smallest value is written as a
// subtraction because the literal 2147483648 does not fit in an int.
constexpr std::array kIntCases{
    IntCase{"decimal", "12", 12},
    IntCase{"zero", "0", 0},
    IntCase{"leading_zeros", "007", 7},
    IntCase{"leading_blanks", "  5", 5},
    IntCase{"plus_sign", "+5", 5},
    IntCase{"minus_sign", "-3", -3},
    IntCase{"blanks_then_sign", " -3", -3},
    IntCase{"hex_after_dollar", "$1F", 31},
    IntCase{"hex_after_x", "x10", 16},
    IntCase{"hex_after_capital_x", "Xff", 255},
    IntCase{"hex_after_0x", "0x1a", 26},
    IntCase{"signed_hex", "-$10", -16},
    IntCase{"largest", "2147483647", 2147483647},
    IntCase{"smallest", "-2147483648", -2147483647 - 1},
    IntCase{"largest_hex", "$7FFFFFFF", 2147483647},
    IntCase{"smallest_hex", "-$80000000", -2147483647 - 1},
    IntCase{"empty", "", std::nullopt},
    IntCase{"blanks_only", "   ", std::nullopt},
    IntCase{"trailing_blank", "5 ", std::nullopt},
    IntCase{"letters", "abc", std::nullopt},
    IntCase{"digits_then_letters", "12a", std::nullopt},
    IntCase{"sign_alone", "-", std::nullopt},
    IntCase{"blank_after_sign", "- 3", std::nullopt},
    IntCase{"two_signs", "--3", std::nullopt},
    IntCase{"dollar_alone", "$", std::nullopt},
    IntCase{"hex_digit_without_prefix", "1F", std::nullopt},
    IntCase{"capital_0X_is_not_a_prefix", "0X1F", std::nullopt},
    IntCase{"decimal_point", "1.5", std::nullopt},
    IntCase{"tab_is_no_blank", "\t5", std::nullopt},
    IntCase{"one_past_largest", "2147483648", std::nullopt},
    IntCase{"one_below_smallest", "-2147483649", std::nullopt},
    IntCase{"hex_past_largest", "$80000000", std::nullopt},
    IntCase{"hex_all_bits", "$FFFFFFFF", std::nullopt},
    IntCase{"far_too_long", "99999999999999999999999", std::nullopt},
};

class WholeNumber : public ::testing::TestWithParam<IntCase> {};

TEST_P(WholeNumber, ReadsOrRaisesTheConversionError) {
    const IntCase& c = GetParam();
    // Asks whether a number is expected at all, not whether it is nonzero, so the case with 0
    // takes this branch too.
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    try {
        StrToInt(c.text);
        // Reached only when StrToInt returned normally; FAIL records the failure and leaves the
        // test.
        FAIL() << "no error for '" << c.text << "'";
    } catch (const ConversionError& e) {
        // The message must quote the text exactly as given, blanks included: "5 " is reported as
        // '5 '.
        EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(PageFields, WholeNumber, ::testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
