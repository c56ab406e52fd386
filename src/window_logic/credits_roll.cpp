/*
 * Computes the credits roll's positions from its arguments alone; the caller keeps the offset and
 * passes it in again at each tick. RollLength sets the range that RollOffsetWithin and
 * NextRollOffset keep to.
 */
#include "window_logic/credits_roll.h"

#include <algorithm>

namespace qm {
namespace {

bool Blank(const std::string& line) {
    return line.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

}  // namespace

std::vector<std::string> ShownRollLines(const std::vector<std::string>& lines) {
    const auto first = std::find_if_not(lines.begin(), lines.end(), Blank);
    return {first, lines.end()};
}

int RollLength(int innerHeight, int shownLineCount, int lineHeight) {
    // Inner height 100 and 10 lines of 15 give 250. At that offset the last line's top would be
    // 100 - 250 + 9 * 15 = -15, its bottom exactly 0, so RollLineShows is false. The minimum of 1
    // keeps `rollLength - 1` from going negative.
    return std::max(1, innerHeight + shownLineCount * lineHeight);
}

int RollOffsetWithin(int offset, int rollLength) {
    return std::min(offset, rollLength - 1);
}

std::optional<int> NextRollOffset(int offset, int rollLength, bool cycled) {
    const int next = offset + 1;
    if (next < rollLength) return next;
    if (!cycled) return std::nullopt;
    return 0;
}

RollPlaces PlaceRoll(const Rect& inner, int glyphWidth, int glyphHeight) {
    if (glyphWidth <= 0 || glyphHeight <= 0) return {{}, inner};
    const Rect glyph{inner.left + kRollGlyphMargin, inner.top + (inner.height - glyphHeight) / 2, glyphWidth,
                     glyphHeight};
    const int textLeft = glyph.left + glyphWidth + kRollGlyphMargin;
    return {glyph, {textLeft, inner.top, inner.width - (textLeft - inner.left), inner.height}};
}

int RollLineTop(int innerHeight, int offset, int index, int lineHeight) {
    return innerHeight - offset + index * lineHeight;
}

bool RollLineShows(int top, int lineHeight, int innerHeight) {
    return top + lineHeight > 0 && top < innerHeight;
}

}  // namespace qm
