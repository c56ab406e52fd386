#pragma once
// The credits roll's arithmetic, apart from its painting: which lines it shows, where each stands, how far
// one tick moves them and where the roll starts again. Distances are pixels; the lines rise from the
// bottom edge of the panel's inner area by one pixel a tick.

#include <optional>
#include <string>
#include <vector>

#include "window_logic/window_layout.h"

namespace qm {

inline constexpr int kRollInterval = 30;    // milliseconds a tick
inline constexpr bool kRollCycled = true;   // the roll starts again after its end
inline constexpr int kRollGlyphMargin = 4;  // between the bevel and the picture, and picture and text

// The lines the roll shows: the lines given, blank ones at the start skipped.
std::vector<std::string> ShownRollLines(const std::vector<std::string>& lines);

// The rise at which the last line has left the top edge: the inner height and the shown lines' block,
// at least 1.
int RollLength(int innerHeight, int shownLineCount, int lineHeight);

// The offset kept within a roll of that length, as when its lines change under it.
int RollOffsetWithin(int offset, int rollLength);

// The offset after one tick. At the roll's length a cycled roll is back at 0, the lines just below the
// bottom edge; an uncycled one has ended (nothing).
std::optional<int> NextRollOffset(int offset, int rollLength, bool cycled);

// Where the roll's picture and its text stand in the inner area: the picture at the left, vertically
// centred; the text to the right of it. No picture (0 by 0): the text takes the whole area.
struct RollPlaces {
    Rect glyph;
    Rect text;
};
RollPlaces PlaceRoll(const Rect& inner, int glyphWidth, int glyphHeight);

// The top of shown line `index` (from 0) at `offset`, counted from the inner area's top.
int RollLineTop(int innerHeight, int offset, int index, int lineHeight);

// Whether a line at that top shows at all in an inner area of that height.
bool RollLineShows(int top, int lineHeight, int innerHeight);

}  // namespace qm
