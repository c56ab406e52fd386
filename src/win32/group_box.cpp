/*
 * Paints an etched frame whose top edge is broken by the caption, and passes messages to
 * ContainerMessage before the default procedure. Painting goes from back to front: the parent's
 * background, the frame, a cleared gap, then the text.
 */
#include "win32/group_box.h"

#include <string>

#include "win32/control_parts.h"

namespace qm {
namespace {

// A frame with its caption in the top edge, around the controls it holds.
struct GroupBox {
    void paint(HWND group, HDC dc) const {
        RECT area = ShowThrough(group, dc);
        SelectedFont selected(dc, FontOf(group));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        RECT frame = area;
        // Half a text height down, the edge runs through the caption's middle: a height of 13 puts
        // it at 6.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        const std::wstring text = WindowText(group);
        if (text.empty()) return;
        RECT caption{8, 0, area.right - 8, metrics.tmHeight};
        // DT_CALCRECT draws nothing; it shrinks `caption` to the text, which is then widened by 2
        // pixels on each side for the gap.
        DrawTextW(dc, text.c_str(), -1, &caption, DT_CALCRECT | DT_SINGLELINE);
        InflateRect(&caption, 2, 0);
        FillRect(dc, &caption, BackgroundOf(GetParent(group)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(group) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), -1, &caption, DT_CENTER | DT_SINGLELINE);
    }

    LRESULT handle(HWND group, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (ContainerMessage(group, message, wParam, lParam, result)) return result;
        return DefWindowProcW(group, message, wParam, lParam);
    }
};

}  // namespace

void RegisterGroupBox() {
    RegisterControlClass(kGroupBoxClass, ControlProcedure<GroupBox>, CS_HREDRAW | CS_VREDRAW);
}

}  // namespace qm
