// The credits roll's arithmetic: which lines show, where they stand, and how the roll moves and wraps.

#include "window_logic/credits_roll.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qm {
namespace {

using Lines = std::vector<std::string>;

struct ShownCase {
    const char* name;
    Lines lines;
    Lines shown;
};

// Lines of spaces or tabs count as blank like empty ones, but only the run before the first text
// is dropped. A list of nothing but blanks therefore ends up empty.
const std::array kShownCases = {
    ShownCase{
        "leading_blanks_skipped", {"", " ", "\t", "Hallo", "", "Thanks to:"}, {"Hallo", "", "Thanks to:"}},
    ShownCase{"inner_and_trailing_blanks_kept", {"a", "", "b", " "}, {"a", "", "b", " "}},
    ShownCase{"blank_lines_only", {"", "  "}, {}},
    ShownCase{"none", {}, {}},
};

class ShownLines : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownLines, SkipOnlyTheBlanksAtTheStart) {
    EXPECT_EQ(ShownRollLines(GetParam().lines), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Lists, ShownLines, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
    const char* name;
    int innerHeight, lineCount, lineHeight;
    int length;
};

// The length is the inner height plus the height of all lines, 224 + 10 * 13 = 354. It does not
// fall below 1, so offset 0 stays valid even for an empty roll.
const std::array kLengthCases = {
    LengthCase{"panel_height_and_the_block", 224, 10, 13, 354},
    LengthCase{"no_lines_the_panel_height", 60, 0, 13, 60},
    LengthCase{"nothing_at_all_still_one", 0, 0, 13, 1},
};

class Length : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Length, IsWhereTheLastLineHasLeftTheTop) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(RollLength(c.innerHeight, c.lineCount, c.lineHeight), c.length);
}

INSTANTIATE_TEST_SUITE_P(Panels, Length, ::testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RollMotion, OnePixelATickAndStraightBackToTheBottomWhenCycled) {
    constexpr int kLength = 5;
    std::vector<int> offsets;
    int offset = 0;
    // Two full rounds show that the wrap leaves nothing behind. Valid offsets are 0 to kLength -
    // 1, so 4 is followed by 0 and the value 5 never appears.
    for (int tick = 0; tick < 2 * kLength; ++tick) {
        const std::optional<int> next = NextRollOffset(offset, kLength, true);
        ASSERT_TRUE(next);
        offset = *next;
        offsets.push_back(offset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
}

TEST(RollMotion, AnUncycledRollEndsAtItsLength) {
    EXPECT_EQ(NextRollOffset(3, 5, false), std::optional<int>(4));
    // The step that would reach the length gives no offset at all, which is how the caller learns
    // that the roll is over.
    EXPECT_EQ(NextRollOffset(4, 5, false), std::nullopt);
}

TEST(RollMotion, OffsetKeptWithinAShorterRoll) {
    EXPECT_EQ(RollOffsetWithin(3, 10), 3);
    // An offset past the end becomes the last valid one, the length less 1, and does not wrap to
    // the start.
    EXPECT_EQ(RollOffsetWithin(12, 10), 9);
}

TEST(RollTiming, ThirtyMillisecondsATickCycled) {
    EXPECT_EQ(kRollInterval, 30);
    EXPECT_TRUE(kRollCycled);
}

struct PlaceCase {
    const char* name;
    Rect inner;
    int glyphWidth, glyphHeight;
    Rect glyph, text;
};

// The picture stands 4 from the left edge and the text 4 after it: 1 + 4 = 5, then 5 + 100 + 4 =
// 109, leaving 342 - 109 = 233 for the text. Its top is 1 + (224 - 69) / 2 = 78, the half rounded
// down. Without a picture both gaps go as well.
const std::array kPlaceCases = {
    PlaceCase{"picture_left_and_vertically_centred",
              {1, 1, 341, 224},
              100,
              69,
              {5, 78, 100, 69},
              {109, 1, 233, 224}},
    PlaceCase{
        "odd_difference_rounds_towards_the_top", {0, 0, 200, 60}, 10, 15, {4, 22, 10, 15}, {18, 0, 182, 60}},
    PlaceCase{"no_picture_text_takes_the_area", {1, 1, 341, 224}, 0, 0, {}, {1, 1, 341, 224}},
};

class Places : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Places, PictureAtTheLeftTextBesideIt) {
    const PlaceCase& c = GetParam();
    const RollPlaces places = PlaceRoll(c.inner, c.glyphWidth, c.glyphHeight);
    EXPECT_EQ(places.glyph, c.glyph);
    EXPECT_EQ(places.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Panels, Places, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    int offset, index;
    // Counted from the top of the inner area, so it is negative once the line sticks out above.
    int top;
    bool shows;
};

// An inner area 100 high, lines 13 high.
const std::array kLineCases = {
    LineCase{"first_line_just_below_the_bottom_at_the_start", 0, 0, 100, false},
    LineCase{"first_line_enters_after_one_tick", 1, 0, 99, true},
    LineCase{"second_line_follows_one_line_lower", 14, 1, 99, true},
    LineCase{"first_line_at_the_top", 100, 0, 0, true},
    LineCase{"first_line_with_one_pixel_left", 112, 0, -12, true},
    LineCase{"first_line_gone_above_the_top", 113, 0, -13, false},
};

class LinePlaces : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePlaces, RiseFromTheBottomEdge) {
    const LineCase& c = GetParam();
    // The top is the height less the offset plus the lines before it: 100 - 14 + 1 * 13 = 99.
    const int top = RollLineTop(100, c.offset, c.index, 13);
    EXPECT_EQ(top, c.top);
    // A line shows while at least one of its pixel rows is inside, so tops from -12 to 99 show,
    // and -13 and 100 are just outside.
    EXPECT_EQ(RollLineShows(top, 13, 100), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LinePlaces, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
