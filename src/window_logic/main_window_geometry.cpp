/*
 * Derives the main window's control rectangles by adding shares of the extra size to the designed
 * layout. Each row of kAnchors names a control and what its left, top, width and height gain.
 * MainWindowGeometry measures the extra width and height, divides the height between list and log,
 * and applies the rows in table order. Each call starts from the layout, so repeated resizing adds
 * up no rounding errors.
 */
#include "window_logic/main_window_geometry.h"

#include <algorithm>

namespace qm {
namespace {

// What an edge of a control gains: nothing, the extra width, or a share of the extra height.
enum class Gain { None, Width, List, Log, Height };

// A control that keeps to the right edge gains Width in `left` and None in `width`; one that
// stretches has it the other way round.
struct Anchor {
    std::string_view name;
    Gain left, top, width, height;
};

using enum Gain;

// clang-format off
constexpr Anchor kAnchors[] = {
    {"bannerPanel",             None,  None, Width, None},
    {"statusLine",         None,  Height, Width, None},
    {"rightStrip",             Width, None, None,  Height},
    {"workArea",             None,  None, Width, Height},
    {"listArea",             None,  None, Width, List},
    {"listPanel",             None,  None, Width, List},
    {"listCaption",             None,  None, Width, None},
    {"entryList",           None,  None, Width, List},
    {"listButtons",             Width, None, None,  List},
    {"listDivider",             None,  List, Width, None},
    {"settingsPanel",        None,  List, Width, Log},
    {"progress",           None,  None, Width, None},
    {"optionsButton",      Width, None, None,  None},
    {"showLogButton",         Width, None, None,  None},
    {"helpButton",            Width, None, None,  None},
    {"logPanel",             None,  List, Width, Log},
    {"logMemo",              None,  None, Width, Log},
    {"hideLogButton",         Width, None, None,  None},
    {"openOutputButton",   Width, None, None,  None},
};
// clang-format on

}  // namespace

int SmallestMainWidth() {
    return LayoutOf(FormId::mainWindow).clientWidth;
}

int SmallestMainHeight() {
    return LayoutOf(FormId::mainWindow).clientHeight;
}

std::vector<PlacedControl> MainWindowGeometry(int width, int height, bool logInFront) {
    const WindowLayout& layout = LayoutOf(FormId::mainWindow);
    const int wider = std::max(0, width - layout.clientWidth);
    const int taller = std::max(0, height - layout.clientHeight);
    // With 101 extra pixels and the log in front, Log is 50 and List is 51: taking List as the
    // remainder loses no odd pixel. A control that moves down by List and grows by Log therefore
    // has its bottom edge move by the full 101. With the log hidden, List gets everything.
    const int log = logInFront ? taller / 2 : 0;
    const auto gained = [&](Gain gain) {
        switch (gain) {
            case None:
                return 0;
            case Width:
                return wider;
            case List:
                return taller - log;
            case Log:
                return log;
            case Height:
                return taller;
        }
        return 0;
    };
    std::vector<PlacedControl> placed;
    for (const Anchor& anchor : kAnchors) {
        // A copy, so the gains never reach the shared layout that the next call reads.
        Rect rect = layout.control(anchor.name).rect;
        rect.left += gained(anchor.left);
        rect.top += gained(anchor.top);
        rect.width += gained(anchor.width);
        rect.height += gained(anchor.height);
        placed.push_back({anchor.name, rect});
    }
    return placed;
}

}  // namespace qm
