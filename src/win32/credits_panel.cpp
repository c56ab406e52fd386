/*
 * A bevelled container panel that can swap its visible child controls for a bitmap and a roll of
 * text lines moved along by a window timer. The state sits with the window through
 * ControlProcedure, so the free functions at the end first fetch it with CheckedState, which
 * throws for a window of another class. Starting the roll hides the children and sets the timer; a
 * tick stores a new offset and invalidates the panel, and paint places the lines from that offset.
 * When no next offset comes back, the roll stops itself and the children return.
 */
#include "win32/credits_panel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows_text.h"
#include "win32/control_parts.h"
#include "window_logic/credits_roll.h"

namespace qm {
namespace {

constexpr UINT_PTR kRollTimer = 1;

struct CreditsPanel {
    Bitmap glyph;
    std::vector<std::string> lines;
    bool active = false;
    int offset = 0;
    std::vector<HWND> hidden;  // the children that were visible when the roll started

    static RECT inner(HWND panel) {
        RECT area;
        GetClientRect(panel, &area);
        // A client area of 200 by 100 becomes 1, 1, 199, 99, so 198 by 98 remain for the roll.
        InflateRect(&area, -1, -1);  // inside the lowered bevel
        return area;
    }

    static int lineHeight(HWND panel) {
        HDC dc = GetDC(panel);
        TEXTMETRICW metrics{};
        {
            // The inner block puts the old font back before the device context is released.
            SelectedFont selected(dc, FontOf(panel));
            GetTextMetricsW(dc, &metrics);
        }
        ReleaseDC(panel, dc);
        return metrics.tmHeight;
    }

    int rollLength(HWND panel) const {
        const RECT area = inner(panel);
        // Counts the lines that ShownRollLines yields, as paint does, so the roll's length matches
        // what is drawn.
        return RollLength(area.bottom - area.top, static_cast<int>(ShownRollLines(lines).size()),
                          lineHeight(panel));
    }

    void paint(HWND panel, HDC dc) const {
        RECT area;
        GetClientRect(panel, &area);
        FillRect(dc, &area, BackgroundOf(panel));
        DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
        if (!active) return;
        const RECT box = inner(panel);
        const int height = box.bottom - box.top;
        const RollPlaces places =
            PlaceRoll({box.left, box.top, box.right - box.left, height}, glyph.width(), glyph.height());
        glyph.draw(dc, places.glyph.left, places.glyph.top);
        const int step = lineHeight(panel);
        // The clip region, font, background mode and text colour set below are undone by
        // RestoreDC, since on WM_PRINTCLIENT the device context belongs to the sender.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, FontOf(panel));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::vector<std::string> shown = ShownRollLines(lines);
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const int top = RollLineTop(height, offset, i, step);
            if (!RollLineShows(top, step, height)) continue;
            // The line's top is relative to the box: with box.top 1, top 20 and step 13 it spans
            // 21 to 34.
            RECT line{places.text.left, box.top + top, places.text.left + places.text.width,
                      box.top + top + step};
            const std::wstring text = Wide(shown[static_cast<std::size_t>(i)]);
            DrawTextW(dc, text.c_str(), -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        RestoreDC(dc, saved);
    }

    void setActive(HWND panel, bool on) {
        // A repeated start must not get past here: the children are hidden by then, so the list
        // would be refilled with nothing and they would stay hidden after the stop.
        if (on == active) return;
        active = on;
        offset = 0;
        if (on) {
            hidden.clear();
            for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                // Shown within the panel, whether or not the window itself is shown yet.
                if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
                hidden.push_back(child);
                ShowWindow(child, SW_HIDE);
            }
            SetTimer(panel, kRollTimer, kRollInterval, nullptr);
        } else {
            KillTimer(panel, kRollTimer);
            for (HWND child : hidden) {
                // A child may have been destroyed during the roll; SW_SHOWNA shows the rest
                // without activating them.
                if (IsWindow(child)) ShowWindow(child, SW_SHOWNA);
            }
            hidden.clear();
        }
        InvalidateRect(panel, nullptr, TRUE);
    }

    LRESULT handle(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
        // Sent in the form of a button's click, with the panel's own id and handle, because
        // ContainerMessage compares the two before it looks up the handler set by SetClickHandler.
        if (message == WM_LBUTTONDBLCLK) {
            // Its click, to its window, is the double-click on the panel itself; its labels take their own.
            SendMessageW(GetParent(panel), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(panel), BN_CLICKED),
                         reinterpret_cast<LPARAM>(panel));
            return 0;
        }
        if (message == WM_TIMER && wParam == kRollTimer) {
            const std::optional<int> next = NextRollOffset(offset, rollLength(panel), kRollCycled);
            if (!next) {
                setActive(panel, false);
            } else {
                offset = *next;
                InvalidateRect(panel, nullptr, FALSE);
            }
            return 0;
        }
        LRESULT result = 0;
        if (ContainerMessage(panel, message, wParam, lParam, result)) return result;
        return DefWindowProcW(panel, message, wParam, lParam);
    }
};

}  // namespace

void RegisterCreditsPanel() {
    RegisterControlClass(kCreditsPanelClass, ControlProcedure<CreditsPanel>,
                         CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

void SetCreditsLines(HWND panel, std::vector<std::string> lines) {
    CreditsPanel& state = CheckedState<CreditsPanel>(panel, kCreditsPanelClass);
    state.lines = std::move(lines);
    // Comes after the new lines are stored, because rollLength reads them; a running roll thus
    // goes on with an offset fitted to the new length.
    state.offset = RollOffsetWithin(state.offset, state.rollLength(panel));
    InvalidateRect(panel, nullptr, FALSE);
}

void SetCreditsActive(HWND panel, bool active) {
    CheckedState<CreditsPanel>(panel, kCreditsPanelClass).setActive(panel, active);
}

bool CreditsActive(HWND panel) {
    return CheckedState<CreditsPanel>(panel, kCreditsPanelClass).active;
}

int CreditsOffset(HWND panel) {
    return CheckedState<CreditsPanel>(panel, kCreditsPanelClass).offset;
}

void SetCreditsGlyph(HWND panel, Bitmap glyph) {
    CheckedState<CreditsPanel>(panel, kCreditsPanelClass).glyph = std::move(glyph);
    InvalidateRect(panel, nullptr, FALSE);
}

}  // namespace qm
