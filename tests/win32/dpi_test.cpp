/*
 * Checks that windows built by BuildWindow come out in real pixels at the layout's sizes
 * multiplied by the system DPI over 96. For each form it compares the client area first, then each
 * control's rectangle relative to its parent.
 */
#include <gtest/gtest.h>

#include "win32/built_window.h"
#include "window_logic/window_layout.h"

namespace qm {
namespace {

// Run at a larger system setting by Windows.win32_dpi; at 96 DPI there is nothing to scale.
TEST(Win32Dpi, EachWindowScalesItsLayoutBySystemDpiOver96) {
    // Windows reports 96 DPI to a process that is not DPI aware, so this comes before the DPI is
    // read; otherwise the test would skip itself.
    SetProcessDPIAware();  // as the program's manifest declares it
    const int dpi = SystemDpi();
    if (dpi == 96) GTEST_SKIP() << "the display is at 96 DPI";
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    for (FormId form : {FormId::mainWindow, FormId::addEntryDialog, FormId::optionsDialog, FormId::infoDialog,
                        FormId::waitWindow}) {
        const WindowLayout& layout = LayoutOf(form);
        SCOPED_TRACE(std::string(layout.name));
        const auto built = BuildWindow(form);
        RECT client;
        GetClientRect(built->window(), &client);
        EXPECT_EQ(client.right, scaled(layout.clientWidth));
        EXPECT_EQ(client.bottom, scaled(layout.clientHeight));
        for (const ControlLayout& control : layout.controls) {
            if (control.kind == ControlKind::ShadowLabel) continue;  // as large as its text
            SCOPED_TRACE(std::string(control.name));
            RECT place;
            GetWindowRect(built->control(control.name), &place);
            // GetWindowRect answers in screen coordinates, the layout in the parent's; the RECT is
            // mapped as two points.
            MapWindowPoints(nullptr, GetParent(built->control(control.name)),
                            reinterpret_cast<POINT*>(&place), 2);
            EXPECT_EQ(place.left, scaled(control.rect.left));
            EXPECT_EQ(place.top, scaled(control.rect.top));
            // The edge is scaled as one sum, since MulDiv rounds: at 120 DPI, left 10 and width 10
            // give 25, not 13 + 13.
            EXPECT_EQ(place.right, scaled(control.rect.left + control.rect.width));
            EXPECT_EQ(place.bottom, scaled(control.rect.top + control.rect.height));
        }
    }
}

}  // namespace
}  // namespace qm
