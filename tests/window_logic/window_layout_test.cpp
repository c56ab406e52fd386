// The windows' layout tables on their own: each a consistent window, and the spot values the windows are
// known by.

#include "window_logic/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "window_logic/colours.h"

namespace qm {
namespace {

using Names = std::vector<std::string_view>;

// One row per window with the values its layout must hold. The suite runs all its tests once per
// row, so a new window gets every check by adding a row.
struct Window {
    const char* name;
    FormId form;
    std::string_view title;
    int width, height;
    std::optional<unsigned> colour;
    Names overhanging;  // controls the window lets reach past their parent's edge, in table order
};

const std::array kWindows = {
    // The log panel lies across the bottom of the work area, and the progress bar is as wide as it.
    Window{"mainWindow", FormId::mainWindow, "Quillmere", 662, 460, std::nullopt, {"progress", "logPanel"}},
    Window{"addEntryDialog", FormId::addEntryDialog, "Ordner und Dateien", 308, 119, std::nullopt, {}},
    Window{"optionsDialog", FormId::optionsDialog, "Optionen", 345, 230, std::nullopt, {}},
    Window{"infoDialog", FormId::infoDialog, "Info", 416, 290, kDarkBlue, {}},
    Window{"waitWindow", FormId::waitWindow, "Bitte warten...", 382, 85, kLightGreyBlue, {}},
};

class WindowLayoutTest : public ::testing::TestWithParam<Window> {
  protected:
    // Hands on a reference, so LayoutOf must return a layout that outlives this call.
    const WindowLayout& layout() const { return LayoutOf(GetParam().form); }
};

TEST_P(WindowLayoutTest, NameTitleSizeAndColour) {
    EXPECT_EQ(layout().name, GetParam().name);
    EXPECT_EQ(layout().title, GetParam().title);
    EXPECT_EQ(layout().clientWidth, GetParam().width);
    EXPECT_EQ(layout().clientHeight, GetParam().height);
    EXPECT_EQ(layout().colour, GetParam().colour);
}

TEST_P(WindowLayoutTest, NamesAreUniqueAndNoneIsTheWindows) {
    // Starts with the window's own name, so a control that shares it fails the insert just as a
    // duplicate among the controls does.
    std::set<std::string_view> seen{layout().name};
    for (const ControlLayout& c : layout().controls) EXPECT_TRUE(seen.insert(c.name).second) << c.name;
}

TEST_P(WindowLayoutTest, EveryParentIsMadeBeforeItsControls) {
    // Holds the controls already passed, so code that creates them in table order finds each
    // parent ready.
    std::set<std::string_view> made;
    for (const ControlLayout& c : layout().controls) {
        if (!c.parent.empty()) {
            EXPECT_TRUE(made.count(c.parent)) << c.name << " in " << c.parent;
        }
        // Added after the check, so a control that names itself as its parent fails.
        made.insert(c.name);
    }
}

TEST_P(WindowLayoutTest, TabOrderCountsFromZeroWithoutGaps) {
    std::vector<int> places;
    for (const ControlLayout& c : layout().controls) {
        // A negative tabOrder marks a control outside the tab order; it is left out of the count.
        if (c.tabOrder >= 0) places.push_back(c.tabOrder);
    }
    std::sort(places.begin(), places.end());
    // Once sorted, place i must equal i: 0, 1, 2 passes, while 0, 2 fails at the gap and 0, 1, 1
    // at the duplicate.
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i));
}

TEST_P(WindowLayoutTest, ControlsStayInsideTheirParents) {
    Names overhanging;
    for (const ControlLayout& c : layout().controls) {
        // A control's position counts from its parent's corner, so only the size of the outer
        // rectangle matters. Without a parent, the window's client area is the limit.
        const Rect outer = c.parent.empty() ? Rect{0, 0, layout().clientWidth, layout().clientHeight}
                                            : layout().control(c.parent).rect;
        const Rect& r = c.rect;
        // Touching the edge still counts as inside: a control at left 1 and 94 wide fits a parent
        // 95 wide.
        const bool inside =
            r.left >= 0 && r.top >= 0 && r.left + r.width <= outer.width && r.top + r.height <= outer.height;
        if (!inside) overhanging.push_back(c.name);
    }
    // Comparing the whole list also catches an expected overhang that has gone, which a check per
    // control would miss.
    EXPECT_EQ(overhanging, GetParam().overhanging);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowLayoutTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLayout, ControlIsFoundByNameAndAnUnknownNameThrows) {
    const WindowLayout& main = LayoutOf(FormId::mainWindow);
    const ControlLayout& convert = main.control("convertButton");
    EXPECT_EQ(convert.caption, "&Konvertieren");
    EXPECT_EQ(convert.rect, (Rect{1, 135, 94, 33}));
    EXPECT_EQ(convert.textColour, kRed);
    // The lookup gives a layout and not a pointer, so a wrong name has to be reported by throwing.
    EXPECT_THROW(main.control("okButton"), std::out_of_range);
}

}  // namespace
}  // namespace qm
