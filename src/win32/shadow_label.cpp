#include "win32/shadow_label.h"

#include <string>

#include "win32/control_parts.h"

namespace qm {
namespace {

// Text in the light 3-D colour with the window text one pixel down and right over it; "&" shows as is.
struct ShadowLabel {
    void paint(HWND label, HDC dc) const {
        RECT area = ShowThrough(label, dc);
        SelectedFont selected(dc, FontOf(label));
        SetBkMode(dc, TRANSPARENT);
        const UINT format =
            DT_NOPREFIX | ((GetWindowLongPtrW(label, GWL_STYLE) & kCentredText) ? DT_CENTER : DT_LEFT);
        const std::wstring text = WindowText(label);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text.c_str(), -1, &area, format);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(label) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        OffsetRect(&area, 1, 1);
        DrawTextW(dc, text.c_str(), -1, &area, format);
    }
};

}  // namespace

void RegisterShadowLabel() {
    RegisterControlClass(kShadowLabelClass, ControlProcedure<ShadowLabel>, CS_HREDRAW | CS_VREDRAW);
}

SIZE ShadowLabelSize(HWND label) {
    const std::wstring text = WindowText(label);
    RECT needed{0, 0, 0, 0};
    HDC dc = GetDC(label);
    {
        SelectedFont selected(dc, FontOf(label));
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_NOPREFIX);
    }
    ReleaseDC(label, dc);
    return {needed.right + 1, needed.bottom + 1};  // and the shadow's pixel
}

}  // namespace qm
