#pragma once
// The main window at any size from its designed one up: which controls move and grow, and by how much.
// The entry list takes the extra height; while the log is in front it shares it with the log, half each.
// The buttons keep to the right edge, the settings panel keeps its layout at the bottom.

#include <string_view>
#include <vector>

#include "window_logic/window_layout.h"

namespace qm {

struct PlacedControl {
    std::string_view name;
    Rect rect;  // in its parent, at 96 pixels per inch
    friend bool operator==(const PlacedControl&, const PlacedControl&) = default;
};

// The smallest client area, the designed one.
int SmallestMainWidth();
int SmallestMainHeight();

// The rectangles of the controls that follow the window's size, for a client area of `width` × `height`
// (at 96 pixels per inch; a smaller one counts as the smallest). The rest keep the layout's rectangles.
std::vector<PlacedControl> MainWindowGeometry(int width, int height, bool logInFront);

}  // namespace qm
