/*
 * Draws a button that is only a caption and turns mouse input on it into the WM_COMMAND a standard
 * button would send its parent. ControlProcedure passes messages to FlatButton, whose handle()
 * keeps the three flags hot, pressed and down; a change of flag invalidates the window, and
 * paint() reads the flags to choose underline, colour and offset. Mouse release and BM_CLICK both
 * end in click().
 */
#include "win32/flat_button.h"

#include "win32/control_parts.h"

namespace qm {
namespace {

struct FlatButton {
    COLORREF caption = RGB(0, 0, 0);
    bool hot = false;
    bool pressed = false;  // the left button went down on it and is still down
    bool down = false;     // pressed and the mouse inside: the caption sinks by a pixel

    void paint(HWND button, HDC dc) const {
        RECT area = ShowThrough(button, dc);
        const bool enabled = IsWindowEnabled(button);
        const bool lit = hot && enabled;
        const bool ownColour = GetWindowLongPtrW(button, GWL_STYLE) & kKeepsCaptionColour;
        LOGFONTW look{};
        GetObjectW(FontOf(button), sizeof look, &look);
        look.lfWeight = FW_BOLD;
        look.lfUnderline = lit;
        HFONT font = CreateFontIndirectW(&look);
        {
            // The inner block ends before DeleteObject, because a font must not be deleted while a
            // device context has it selected.
            SelectedFont selected(dc, font);
            SetBkMode(dc, TRANSPARENT);
            // Disabled wins over everything; under the mouse a red caption turns to the window
            // text colour unless kKeepsCaptionColour is set.
            SetTextColor(dc, !enabled            ? GetSysColor(COLOR_GRAYTEXT)
                             : lit && !ownColour ? GetSysColor(COLOR_WINDOWTEXT)
                                                 : caption);
            if (down) OffsetRect(&area, 1, 1);
            const std::wstring text = WindowText(button);
            // Without DT_NOPREFIX, an ampersand in the text underlines the letter after it.
            DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        DeleteObject(font);
    }

    static void click(HWND button) {
        // BM_CLICK can be sent to a disabled button too, so the check stands here and not with the
        // mouse messages.
        if (!IsWindowEnabled(button)) return;
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }

    static bool inside(HWND button, LPARAM lParam) {
        RECT area;
        GetClientRect(button, &area);
        // While the mouse is captured, coordinates can be negative: 5 pixels left of the button
        // arrives as 65531, and the cast to short makes it -5 again.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return PtInRect(&area, point);
    }

    void set(HWND button, bool& flag, bool value) {
        // Mouse moves arrive in a stream; only a real change repaints.
        if (flag == value) return;
        flag = value;
        InvalidateRect(button, nullptr, FALSE);
    }

    LRESULT handle(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_SETTEXT: {
                const LRESULT result = DefWindowProcW(button, message, wParam, lParam);
                InvalidateRect(button, nullptr, FALSE);
                return result;
            }
            case WM_MOUSEMOVE:
                if (!hot) {
                    // A leave request is used up by the WM_MOUSELEAVE it brings, so it is made
                    // anew each time the mouse enters.
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
                    TrackMouseEvent(&track);
                }
                set(button, hot, true);
                // Dragging out during a press raises the caption, and dragging back sinks it
                // again.
                if (pressed) set(button, down, inside(button, lParam));
                return 0;
            case WM_MOUSELEAVE:
                set(button, hot, false);
                return 0;
            case WM_LBUTTONDOWN:
                pressed = true;
                set(button, down, true);
                // With the capture, the release is reported here even when it happens outside the
                // button.
                SetCapture(button);
                return 0;
            case WM_LBUTTONUP: {
                if (!pressed) return 0;
                const bool clicked = inside(button, lParam);
                // ReleaseCapture sends WM_CAPTURECHANGED straight back into this handler, so the
                // press is settled first. The click comes last because the parent may do anything
                // in response, even destroy the button.
                pressed = false;
                set(button, down, false);
                if (GetCapture() == button) ReleaseCapture();
                if (clicked) click(button);
                return 0;
            }
            case WM_CAPTURECHANGED:
                // Losing the capture to another window cancels the press, and a later release does
                // not click.
                pressed = false;
                set(button, down, false);
                return 0;
            case WM_ENABLE:
                pressed = false;
                down = false;
                // Disabling clears the hover; after enabling it returns with the next mouse move.
                hot = hot && wParam;
                InvalidateRect(button, nullptr, FALSE);
                return 0;
            case BM_CLICK:
                click(button);
                return 0;
            case WM_GETDLGCODE:
                // No button to the dialog manager, which would press it at a plain letter wherever the focus
                // takes no characters: only Alt and its letter press it (WindowKeys).
                return 0;
            case WM_SETCURSOR:
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            default:
                return DefWindowProcW(button, message, wParam, lParam);
        }
    }
};

}  // namespace

void RegisterFlatButton() {
    // The caption is centred, so any change of size must repaint the whole button.
    RegisterControlClass(kFlatButtonClass, ControlProcedure<FlatButton>, CS_HREDRAW | CS_VREDRAW);
}

void SetCaptionColour(HWND flatButton, COLORREF colour) {
    FlatButton& state = CheckedState<FlatButton>(flatButton, kFlatButtonClass);
    if (state.caption == colour) return;
    state.caption = colour;
    InvalidateRect(flatButton, nullptr, FALSE);
}

}  // namespace qm
