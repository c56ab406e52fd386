/*
 * Checks that changing case touches only the letters A to Z and a to z, first over strings from a
 * table with both expected results, then over single wide characters.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>

namespace qm {
namespace {

struct FoldCase {
    const char* name;
    const char* text;
    const char* lower;
    const char* upper;
};

// The neighbours row holds the characters just outside both ranges, '@' (0x40) and '[' (0x5B), '`'
// (0x60) and '{' (0x7B), so a bound off by one shows. Bytes above 0x7F stay as they are, even
// where they form no valid UTF-8.
constexpr std::array kFoldCases{
    FoldCase{"letters", "Quillmere.PDF", "quillmere.pdf", "QUILLMERE.PDF"},
    FoldCase{"ends_of_the_alphabet", "AZaz", "azaz", "AZAZ"},
    FoldCase{"neighbours_of_the_letters", "@[`{", "@[`{", "@[`{"},
    FoldCase{"digits_and_marks", "0-9 _*?", "0-9 _*?", "0-9 _*?"},
    FoldCase{"umlauts_stay", "Änderung ä", "Änderung ä", "ÄNDERUNG ä"},
    FoldCase{"other_bytes_stay", "\xC3\x28\xFF", "\xC3\x28\xFF", "\xC3\x28\xFF"},
    FoldCase{"empty", "", "", ""},
};

class AsciiLetters : public ::testing::TestWithParam<FoldCase> {};

TEST_P(AsciiLetters, OnlyAToZChangeCase) {
    EXPECT_EQ(LowerAsciiLetters(GetParam().text), GetParam().lower);
    EXPECT_EQ(UpperAsciiLetters(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Cases, AsciiLetters, ::testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Code points as the mask matching folds them: the same rule, wider characters.
TEST(AsciiLetters, WideCharactersFoldTheSameLettersOnly) {
    EXPECT_EQ(LowerAsciiLetter(U'Q'), U'q');
    EXPECT_EQ(UpperAsciiLetter(U'q'), U'Q');
    EXPECT_EQ(LowerAsciiLetter(U'\u00C4'), U'\u00C4');
    EXPECT_EQ(UpperAsciiLetter(U'\u00E4'), U'\u00E4');
    // 'Q' is 0x51, so this is 0x151; cut down to one byte it would look like 'Q' and be folded.
    EXPECT_EQ(LowerAsciiLetter(char32_t{'Q' + 0x100}), char32_t{'Q' + 0x100}) << "no wrap into A to Z";
}

}  // namespace
}  // namespace qm
