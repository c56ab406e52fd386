/*
 * Draws a progress bar in two passes and keeps its position and four colours in a GradientBar
 * state per window. The setters fetch that state through CheckedState, change it and invalidate
 * the window; the next paint reads it.
 */
#include "win32/gradient_bar.h"

#include <algorithm>

#include "win32/control_parts.h"

namespace qm {
namespace {

// The bar's gradient runs over the whole width, white to dark red unless set otherwise; only the part up to
// the position shows it, the rest shows the background's gradient.
struct GradientBar {
    int position = 0;
    COLORREF barFrom = RGB(255, 255, 255);
    COLORREF barTo = RGB(128, 0, 0);
    COLORREF backFrom = RGB(255, 255, 255);
    COLORREF backTo = RGB(255, 255, 255);

    static void fill(HDC dc, const RECT& area, COLORREF from, COLORREF to) {
        // A vertex takes 16 bits per colour channel, so the 8-bit value moves to the high byte:
        // 128 becomes 0x8000.
        auto vertex = [](LONG x, LONG y, COLORREF c) {
            return TRIVERTEX{x,
                             y,
                             static_cast<COLOR16>(GetRValue(c) << 8),
                             static_cast<COLOR16>(GetGValue(c) << 8),
                             static_cast<COLOR16>(GetBValue(c) << 8),
                             0};
        };
        TRIVERTEX ends[2] = {vertex(area.left, area.top, from), vertex(area.right, area.bottom, to)};
        // Corners are named by their index in `ends`: 0 is the upper left, 1 the lower right.
        GRADIENT_RECT span{0, 1};
        GradientFill(dc, ends, 2, &span, 1, GRADIENT_FILL_RECT_H);
    }

    void paint(HWND bar, HDC dc) const {
        RECT area;
        GetClientRect(bar, &area);
        fill(dc, area, backFrom, backTo);
        // MulDiv rounds to the nearest pixel: a width of 250 at position 33 gives 82.5, so 83.
        const int filled = MulDiv(area.right, position, 100);
        if (filled <= 0) return;
        const int saved = SaveDC(dc);
        // Clipping instead of filling a narrower rectangle keeps each pixel's colour the same
        // while the bar grows.
        IntersectClipRect(dc, 0, 0, filled, area.bottom);
        fill(dc, area, barFrom, barTo);
        RestoreDC(dc, saved);
    }
};

}  // namespace

void RegisterGradientBar() {
    RegisterControlClass(kGradientBarClass, ControlProcedure<GradientBar>, CS_HREDRAW | CS_VREDRAW);
}

int GradientPosition(HWND bar) {
    return CheckedState<GradientBar>(bar, kGradientBarClass).position;
}

void SetGradientPosition(HWND bar, int position) {
    GradientBar& state = CheckedState<GradientBar>(bar, kGradientBarClass);
    const int clamped = std::clamp(position, 0, 100);
    if (clamped == state.position) return;
    state.position = clamped;
    // No erase is asked for, because paint() covers the client area itself.
    InvalidateRect(bar, nullptr, FALSE);
}

void SetGradientColours(HWND bar, COLORREF barFrom, COLORREF barTo, COLORREF backFrom, COLORREF backTo) {
    GradientBar& state = CheckedState<GradientBar>(bar, kGradientBarClass);
    state.barFrom = barFrom;
    state.barTo = barTo;
    state.backFrom = backFrom;
    state.backTo = backTo;
    InvalidateRect(bar, nullptr, FALSE);
}

}  // namespace qm
