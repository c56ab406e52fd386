// The main window at sizes from its designed one up: what keeps to which edge, checked against the layout
// table's own rectangles at every size.

#include "window_logic/main_window_geometry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qm {
namespace {

struct Size {
    int width, height;
};

// The rectangle each control has at that size: the placed ones, else the table's.
struct Placed {
    Placed(int width, int height, bool log) {
        for (const PlacedControl& control : MainWindowGeometry(width, height, log))
            rects[control.name] = control.rect;
    }
    Rect operator[](std::string_view name) const {
        auto found = rects.find(name);
        return found != rects.end() ? found->second : LayoutOf(FormId::mainWindow).control(name).rect;
    }
    std::map<std::string_view, Rect, std::less<>> rects;
};

int Right(const Rect& r) {
    return r.left + r.width;
}
int Bottom(const Rect& r) {
    return r.top + r.height;
}

class MainWindowSizes : public ::testing::TestWithParam<Size> {};

TEST_P(MainWindowSizes, EveryEdgeKeepsToItsSideAndTheListAndLogTakeTheHeight) {
    const Size size = GetParam();
    const int width = std::max(size.width, SmallestMainWidth());
    const int height = std::max(size.height, SmallestMainHeight());
    const Placed designed(0, 0, false);
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "log in front" : "settings in front");
        const Placed at(size.width, size.height, log);
        // The bands fill the window: banner, work area and right strip, status line at the bottom.
        EXPECT_EQ(Right(at["bannerPanel"]), width);
        EXPECT_EQ(Bottom(at["statusLine"]), height);
        EXPECT_EQ(Right(at["statusLine"]), width);
        EXPECT_EQ(Right(at["rightStrip"]), width);
        EXPECT_EQ(Bottom(at["rightStrip"]), at["statusLine"].top);
        EXPECT_EQ(Right(at["workArea"]), at["rightStrip"].left);
        EXPECT_EQ(Bottom(at["workArea"]), at["statusLine"].top);
        // The list area above the stripe, the settings panel below it down to the bottom.
        const Rect work = at["workArea"];
        EXPECT_EQ(Bottom(at["listPanel"]), at["listDivider"].top);
        EXPECT_EQ(Bottom(at["entryList"]), at["listPanel"].height);
        EXPECT_EQ(at["settingsPanel"].top, Bottom(at["listDivider"]));
        EXPECT_EQ(Bottom(at["settingsPanel"]), work.height);
        // Buttons: as far from the right edge as designed.
        EXPECT_EQ(Right(at["listButtons"]), work.width);
        EXPECT_EQ(Right(at["entryList"]), at["listButtons"].left);
        for (const char* button : {"optionsButton", "showLogButton", "helpButton"})
            EXPECT_EQ(at["settingsPanel"].width - Right(at[button]), 654 - Right(designed[button])) << button;
        for (const char* button : {"hideLogButton", "openOutputButton"})
            EXPECT_EQ(at["logPanel"].width - Right(at[button]), 657 - Right(designed[button])) << button;
        EXPECT_EQ(at["progress"].width, at["logPanel"].width);
        // The log panel lies over the settings panel below its top strip, its memo in the work area.
        EXPECT_EQ(at["logPanel"].top, at["settingsPanel"].top + 16);
        EXPECT_LE(at["logPanel"].top + Bottom(at["logMemo"]), work.height);
        // The settings panel's own controls stay where they were.
        for (const char* control : {"edtStart", "chkComplex", "chkXML", "edtOutDir", "chkNewFolder"})
            EXPECT_EQ(at[control], designed[control]) << control;
        // Who takes the extra height.
        const int taller = height - SmallestMainHeight();
        const int logShare = log ? taller / 2 : 0;
        EXPECT_EQ(at["entryList"].height - designed["entryList"].height, taller - logShare);
        EXPECT_EQ(at["logMemo"].height - designed["logMemo"].height, logShare);
        EXPECT_EQ(at["logMemo"].width - designed["logMemo"].width, width - SmallestMainWidth());
    }
}

// Smaller than designed counts as designed; odd sizes leave no gap.
INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowSizes,
                         ::testing::Values(Size{662, 460}, Size{300, 200}, Size{663, 461}, Size{1024, 768},
                                           Size{1920, 1017}, Size{700, 3000}));

TEST(MainWindowGeometry, AtTheDesignedSizeEveryControlKeepsTheTablesRectangle) {
    for (const bool log : {false, true})
        for (const PlacedControl& control : MainWindowGeometry(662, 460, log))
            EXPECT_EQ(control.rect, LayoutOf(FormId::mainWindow).control(control.name).rect) << control.name;
}

}  // namespace
}  // namespace qm
