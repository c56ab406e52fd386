/*
 * Supplies window classes whose C++ state hangs on a window's user data, while colours and fonts
 * hang on it as window properties. ControlProcedure makes and destroys that state with the window
 * and routes messages to it. Containers share ContainerMessage, which fills backgrounds, colours
 * children and passes notifications up parent by parent until the top-level window runs the
 * handler registered for the control. RegisterControlClasses has to run before a window of these
 * classes is created. Functions that reach into a control's state check its class first. The last
 * part wraps the system's file and folder dialogs.
 */
#include "win32/Win32Controls.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/windows_text.h"
#include "window_logic/add_entry_dialog_logic.h"
#include "window_logic/credits_roll.h"
#include "window_logic/dialog_showing.h"
#include "window_logic/path_fields.h"

namespace qm {
namespace {

// These properties hold borrowed handles or a number. Removing one frees no brush or font, but the
// system wants properties removed before their window is gone, so the procedures below do that at
// WM_NCDESTROY.
constexpr wchar_t kBackgroundProperty[] = L"QmBackground";
constexpr wchar_t kTextProperty[] = L"QmText";
constexpr wchar_t kFontProperty[] = L"QmFont";
// Child ids inside a path field; the field recognises its button by window handle, not by this id.
constexpr int kEditId = 1;
constexpr int kBrowseId = 2;
constexpr UINT_PTR kRollTimer = 1;

// Brushes by colour, made once and kept: a window uses a handful of colours.
HBRUSH BrushOf(COLORREF colour) {
    // No brush is deleted, so a handle kept in a window property stays valid after the window's
    // colour changes. The map has no lock: calls must come from one thread.
    static std::map<COLORREF, HBRUSH> brushes;
    // Inserting a null placeholder tells in one lookup whether the colour is new.
    auto [place, made] = brushes.try_emplace(colour, nullptr);
    if (made) place->second = CreateSolidBrush(colour);
    return place->second;
}

// The font the control last got by WM_SETFONT, which the procedures below keep as a property, or
// the stock font before that. The result is borrowed: the caller must not delete it.
HFONT FontOf(HWND control) {
    if (auto font = static_cast<HFONT>(GetPropW(control, kFontProperty))) return font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

// The reported length may exceed the real one, so the text is cut to the number of characters
// actually copied. The extra character is room for the terminating NUL, which the result does not
// count.
std::wstring WindowText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Class names ignore case in Windows, so a control created as "EDIT" matches "Edit" here. A null
// or destroyed window has no class name and gives false.
bool IsClass(HWND control, const wchar_t* name) {
    wchar_t found[64];
    return GetClassNameW(control, found, 64) && lstrcmpiW(found, name) == 0;
}

namespace {

// The font selected into a device context for as long as it lives.
class SelectedFont {
  public:
    // Callers end this object's scope before they delete the font or release the device context,
    // as a font that is still selected must not be deleted.
    SelectedFont(HDC dc, HFONT font) : dc_(dc), old_(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(dc_, old_); }
    // A copy would put the old font back a second time, perhaps after the device context is gone.
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

// Actions run inside window procedures, and an exception must not pass through the system code
// that called those, so it ends here as a message box.
void RunReportingErrors(HWND owner, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorMessage(owner, error.what());
    } catch (...) {
        ShowErrorMessage(owner, "Unbekannter Fehler");
    }
}

namespace {

// What a top-level window built from a layout keeps: the click handlers of its buttons, its own hook, and
// the control that had the focus when it was last deactivated.
struct WindowState {
    // Keyed by the control's handle, which a notification brings along in lParam, so controls in
    // different nested panels may share an id.
    std::map<HWND, std::function<void()>> clicks;
    std::map<HWND, std::function<void()>> changes;  // of edits' texts
    // Asked before all other handling of a message; true means it has answered and set the result.
    WindowHook hook;
    HWND focus = nullptr;

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool keepFocus(HWND window, UINT message, WPARAM wParam);
    void giveFocusBack(HWND window);
};

// The messages every container (window, panel, field, credits panel) answers alike: its background, its
// children's colours, and their notifications, which travel up to the top-level window.
bool ContainerMessage(HWND container, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // True means that result holds the answer; false leaves the message to the caller, which
    // passes it to DefWindowProcW.
    switch (message) {
        case WM_ERASEBKGND:
        // Both messages bring the device context in wParam, so one fill serves them.
        case WM_PRINTCLIENT: {
            RECT area;
            GetClientRect(container, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, BackgroundOf(container));
            // Nonzero reports the background as erased, so the system does not ask for it again at
            // BeginPaint.
            result = 1;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            auto dc = reinterpret_cast<HDC>(wParam);
            auto child = reinterpret_cast<HWND>(lParam);
            // Takes back the shift by one that SetTextColour stores; a null property means no
            // colour was set and leaves the default.
            if (HANDLE text = GetPropW(child, kTextProperty))
                SetTextColor(dc, static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(text) - 1));
            auto brush = static_cast<HBRUSH>(GetPropW(child, kBackgroundProperty));
            if (!brush && (IsClass(child, L"Edit") || IsClass(child, L"ListBox"))) {
                // Read-only and disabled edits ask as labels do, but stay white as fields.
                brush = GetSysColorBrush(COLOR_WINDOW);
            }
            // A child with a brush of its own gets its text on an opaque ground of the same
            // colour; one without shows the container's background behind its letters.
            if (brush) {
                SetBkColor(dc, ColourOf(brush));
            } else {
                brush = BackgroundOf(container);
                SetBkMode(dc, TRANSPARENT);
                SetBkColor(dc, ColourOf(brush));
            }
            // The system fills the child's background with this brush and does not delete it,
            // which suits the cached and system brushes used here.
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        case WM_NEXTDLGCTL:
            // A multi-line edit asks its parent to move the focus on at Tab; the window does it for all.
            if (GetWindowLongPtrW(container, GWL_STYLE) & WS_CHILD) {
                // Each container on the way does the same, so the request climbs to the top-level
                // window, whose tab order spans the nested panels.
                result = SendMessageW(GetParent(container), message, wParam, lParam);
            } else if (LOWORD(lParam)) {
                // The low word of lParam says how to read wParam: nonzero makes it the window to
                // focus, zero makes it a direction, where a nonzero wParam means the previous
                // control.
                SetFocus(reinterpret_cast<HWND>(wParam));
            } else {
                SetFocus(GetNextDlgTabItem(container, GetFocus(), wParam != 0));
            }
            return true;
        case WM_COMMAND:
        case WM_NOTIFY:
            // The message climbs with wParam and lParam unchanged, so the top-level window sees
            // the same id and handle as from a direct child.
            if (GetWindowLongPtrW(container, GWL_STYLE) & WS_CHILD) {
                result = SendMessageW(GetParent(container), message, wParam, lParam);
                return true;
            }
            // A click names its control by its id as well; the dialog manager's IDOK for Enter names the
            // focused control without being its click.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam &&
                LOWORD(wParam) == (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) & 0xFFFF)) {
                // The cast relies on a container without WS_CHILD being of kWindowClass, whose
                // user data is a WindowState.
                auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(container, GWLP_USERDATA));
                if (!state) return false;
                auto handler = state->clicks.find(reinterpret_cast<HWND>(lParam));
                if (handler != state->clicks.end()) {
                    const std::function<void()> action = handler->second;  // it may replace itself
                    // The copy also outlives the map if the action destroys this window, whose
                    // state is deleted at WM_NCDESTROY. Nothing after this call may read state
                    // again.
                    RunReportingErrors(container, action);
                }
                result = 0;
                return true;
            }
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && lParam) {
                auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(container, GWLP_USERDATA));
                if (!state) return false;
                auto handler = state->changes.find(reinterpret_cast<HWND>(lParam));
                // Unlike a click without a handler, which counts as answered, a change without one
                // goes on to default handling.
                if (handler == state->changes.end()) return false;
                const std::function<void()> action = handler->second;
                RunReportingErrors(container, action);
                result = 0;
                return true;
            }
            return false;
        case WM_SETFONT:
            // Noted for FontOf; the false below lets default handling follow. The font stays the
            // property of whoever made it.
            SetPropW(container, kFontProperty, reinterpret_cast<HANDLE>(wParam));
            return false;
        default:
            return false;
    }
}

// A transparent control's first step of painting: its parent's background over its whole area, which it
// returns. The parents are filled with one colour each, so this is what would show through.
RECT ShowThrough(HWND control, HDC dc) {
    RECT area;
    GetClientRect(control, &area);
    // The search starts at the parent, so a background colour set on the control itself does not
    // show here.
    FillRect(dc, &area, BackgroundOf(GetParent(control)));
    return area;
}

// A control's own state, made with its window and destroyed with it.
template <typename State>
State* StateOf(HWND control) {
    // The cast is unchecked and holds only for a window whose procedure is ControlProcedure with
    // this same State. Callers with a handle from elsewhere go through CheckedState. The result is
    // null outside the time between WM_NCCREATE and WM_NCDESTROY.
    return reinterpret_cast<State*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

// One procedure serves the classes that have state. What a State offers is found at compile time:
// one with paint is drawn from here, one with handle gets the remaining messages, and without
// handle they go to DefWindowProcW.
template <typename State>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The message still goes on below, since DefWindowProcW has to store the window's text. If
        // WM_CREATE fails later, WM_NCDESTROY follows all the same and frees this state.
        SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new State{}));
    }
    State* state = StateOf<State>(control);
    if (message == WM_NCDESTROY) {
        // The pointer is cleared before the state is deleted, so a message sent in between or
        // afterwards finds null and gets default handling.
        SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        RemovePropW(control, kBackgroundProperty);
        RemovePropW(control, kTextProperty);
        RemovePropW(control, kFontProperty);
        delete state;
        return DefWindowProcW(control, message, wParam, lParam);
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no
    // state yet.
    if (!state) return DefWindowProcW(control, message, wParam, lParam);
    // A control that paints itself does so whole, on WM_PAINT and WM_PRINTCLIENT alike, in its own font.
    if constexpr (requires(const State& drawn, HDC dc) { drawn.paint(control, dc); }) {
        // These messages end here. GroupBox and CreditsPanel are containers too, yet their handle
        // and ContainerMessage do not see them.
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                // BeginPaint also marks the area as up to date; without it the system would send
                // WM_PAINT again and again.
                HDC dc = BeginPaint(control, &ps);
                state->paint(control, dc);
                EndPaint(control, &ps);
                return 0;
            }
            case WM_PRINTCLIENT:
                state->paint(control, reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_ERASEBKGND:
                // The state's paint covers the whole area, so erasing first would add nothing but
                // flicker.
                return 1;
            case WM_SETFONT:
                SetPropW(control, kFontProperty, reinterpret_cast<HANDLE>(wParam));
                // WM_SETFONT says in lParam whether the control should redraw at once.
                if (lParam) InvalidateRect(control, nullptr, FALSE);
                return 0;
            default:
                break;
        }
    }
    if constexpr (requires { state->handle(control, message, wParam, lParam); }) {
        return state->handle(control, message, wParam, lParam);
    } else {
        return DefWindowProcW(control, message, wParam, lParam);
    }
}

template <typename State>
State& CheckedState(HWND control, const wchar_t* className) {
    // The class name vouches for the cast, so className and State must be paired as
    // RegisterControlClasses pairs them. A null handle, a destroyed window or another class ends
    // in the exception.
    State* state = IsClass(control, className) ? StateOf<State>(control) : nullptr;
    if (!state) throw std::logic_error("not a control of that kind");
    return *state;
}

// As the platform's dialog boxes do: the window keeps its focused control while it is inactive and gives it
// back when activated; without one, the first enabled control of its focus order takes the focus. The focus
// never stays on the window itself, where the dialog manager would take a typed letter for a button's.
bool WindowState::keepFocus(HWND window, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_ACTIVATE: {
            // The focus is still on the control at this moment, so it can be remembered. If it
            // lies outside the window, the control remembered earlier stays. False lets the rest
            // of the handling see the message.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused && IsChild(window, focused)) focus = focused;
                return false;
            }
            if (HIWORD(wParam)) return false;  // minimised
            giveFocusBack(window);
            // Answering here keeps the message from DefWindowProcW, which would put the focus on
            // the window itself.
            return true;
        }
        case WM_SETFOCUS:
            giveFocusBack(window);
            return true;
        default:
            return false;
    }
}

void WindowState::giveFocusBack(HWND window) {
    HWND target = focus;
    // The remembered control may have been destroyed, hidden or disabled meanwhile. A destroyed
    // one fails at IsChild, and each of these cases falls back to the first tab stop.
    if (!target || !IsChild(window, target) || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(window, nullptr, FALSE);
        // A first showing selects an edit's text, as a dialog's first focus does: typing replaces it.
        if (target && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessageW(target, EM_SETSEL, 0, -1);
    }
    // Without a control that can take the focus, target is null and the focus stays as it is;
    // SetFocus with null would leave no window to receive keys.
    if (target && target != GetFocus()) SetFocus(target);
}

// The order gives precedence: the hook can take over a message before the window's own focus
// handling, the common container part and the default see it.
LRESULT WindowState::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (hook) {
        const WindowHook own = hook;  // it may replace itself
        if (own(message, wParam, lParam, result)) return result;
    }
    if (keepFocus(window, message, wParam)) return 0;
    if (ContainerMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Panels have no C++ state and so no ControlProcedure. What they keep is in their window
// properties, which therefore have to be removed here.
LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ContainerMessage(panel, message, wParam, lParam, result)) return result;
    if (message == WM_NCDESTROY) {
        RemovePropW(panel, kBackgroundProperty);
        RemovePropW(panel, kTextProperty);
        RemovePropW(panel, kFontProperty);
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}

// A bold caption on its parent's background, underlined while the mouse is over it. It is not a
// system button, but it sends the same WM_COMMAND as one, so SetClickHandler works for both.
struct FlatButton {
    COLORREF caption = RGB(0, 0, 0);
    bool hot = false;
    bool pressed = false;  // the left button went down on it and is still down
    bool down = false;     // pressed and the mouse inside: the caption sinks by a pixel

    void paint(HWND button, HDC dc) const {
        RECT area = ShowThrough(button, dc);
        const bool enabled = IsWindowEnabled(button);
        const bool lit = hot && enabled;
        // With this style the caption keeps its set colour under the mouse; otherwise it changes
        // to the window text colour. Disabled grey goes before either.
        const bool ownColour = GetWindowLongPtrW(button, GWL_STYLE) & kKeepsCaptionColour;
        // The bold font is derived at each painting from the control's current one, so no copy has
        // to be renewed after WM_SETFONT or when the underline comes and goes.
        LOGFONTW look{};
        GetObjectW(FontOf(button), sizeof look, &look);
        look.lfWeight = FW_BOLD;
        look.lfUnderline = lit;
        HFONT font = CreateFontIndirectW(&look);
        {
            // The enclosing block puts the old font back before DeleteObject below, which a
            // selected font would not survive properly.
            SelectedFont selected(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, !enabled            ? GetSysColor(COLOR_GRAYTEXT)
                             : lit && !ownColour ? GetSysColor(COLOR_WINDOWTEXT)
                                                 : caption);
            // Shifted only after the background has been filled, so the whole area is covered in
            // both positions.
            if (down) OffsetRect(&area, 1, 1);
            const std::wstring text = WindowText(button);
            // DT_NOPREFIX is left out on purpose of the "&": it underlines the letter that presses
            // the button together with Alt.
            DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        DeleteObject(font);
    }

    // Id and handle are sent together because ContainerMessage accepts a click only if the two
    // match. The handler runs before SendMessageW returns.
    static void click(HWND button) {
        // The system keeps the mouse from a disabled button, but BM_CLICK can still be sent to it.
        if (!IsWindowEnabled(button)) return;
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }

    static bool inside(HWND button, LPARAM lParam) {
        RECT area;
        GetClientRect(button, &area);
        // While the mouse is captured, it can be left of the button or above it. The cast to short
        // keeps the sign: a low word of 0xFFFB is -5, not 65531. PtInRect counts the right and
        // bottom edges as outside.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return PtInRect(&area, point);
    }

    // Redraws only on a real change, as mouse moves arrive in quick succession with the same
    // value.
    void set(HWND button, bool& flag, bool value) {
        if (flag == value) return;
        flag = value;
        InvalidateRect(button, nullptr, FALSE);
    }

    LRESULT handle(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_SETTEXT: {
                // DefWindowProcW stores the new text but does not redraw this control, whose paint
                // reads the text back through WindowText.
                const LRESULT result = DefWindowProcW(button, message, wParam, lParam);
                InvalidateRect(button, nullptr, FALSE);
                return result;
            }
            case WM_MOUSEMOVE:
                // A request to track the mouse is used up by one WM_MOUSELEAVE. The hot flag,
                // cleared by that message, tells when a new one is needed.
                if (!hot) {
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
                    TrackMouseEvent(&track);
                }
                set(button, hot, true);
                // Moving off the button while it is held raises the caption, and moving back sinks
                // it again.
                if (pressed) set(button, down, inside(button, lParam));
                return 0;
            case WM_MOUSELEAVE:
                set(button, hot, false);
                return 0;
            case WM_LBUTTONDOWN:
                pressed = true;
                set(button, down, true);
                // With the capture the release arrives here even if it happens outside the button.
                SetCapture(button);
                return 0;
            case WM_LBUTTONUP: {
                if (!pressed) return 0;
                // The result is worked out and the press cleared before ReleaseCapture, which
                // sends WM_CAPTURECHANGED back into this procedure. The click goes last, as its
                // handler may destroy the button and this state with it.
                const bool clicked = inside(button, lParam);
                pressed = false;
                set(button, down, false);
                if (GetCapture() == button) ReleaseCapture();
                if (clicked) click(button);
                return 0;
            }
            // Another window can take the mouse during a press, as an opening dialog may. The
            // press then ends without a click.
            case WM_CAPTURECHANGED:
                pressed = false;
                set(button, down, false);
                return 0;
            // A disabled button gets no mouse input, so press and hover are dropped here rather
            // than by messages that may not come. Enabling leaves the hover as it was.
            case WM_ENABLE:
                pressed = false;
                down = false;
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
                // TRUE ends the handling; DefWindowProcW would set the arrow of the window class
                // again.
                return TRUE;
            default:
                return DefWindowProcW(button, message, wParam, lParam);
        }
    }
};

// The bar's gradient runs over the whole width, white to dark red unless set otherwise; only the part up to
// the position shows it, the rest shows the background's gradient.
struct GradientBar {
    // A percentage, kept from 0 to 100 by SetGradientPosition.
    int position = 0;
    COLORREF barFrom = RGB(255, 255, 255);
    COLORREF barTo = RGB(128, 0, 0);
    COLORREF backFrom = RGB(255, 255, 255);
    COLORREF backTo = RGB(255, 255, 255);

    static void fill(HDC dc, const RECT& area, COLORREF from, COLORREF to) {
        // Gradient colours have 16 bits per channel, so each 8-bit value moves to the high byte:
        // 128 becomes 0x8000 and 255 becomes 0xFF00.
        auto vertex = [](LONG x, LONG y, COLORREF c) {
            return TRIVERTEX{x,
                             y,
                             static_cast<COLOR16>(GetRValue(c) << 8),
                             static_cast<COLOR16>(GetGValue(c) << 8),
                             static_cast<COLOR16>(GetBValue(c) << 8),
                             0};
        };
        TRIVERTEX ends[2] = {vertex(area.left, area.top, from), vertex(area.right, area.bottom, to)};
        // The two numbers are indexes into ends: the upper left corner, then the lower right one.
        GRADIENT_RECT span{0, 1};
        GradientFill(dc, ends, 2, &span, 1, GRADIENT_FILL_RECT_H);
    }

    void paint(HWND bar, HDC dc) const {
        RECT area;
        GetClientRect(bar, &area);
        fill(dc, area, backFrom, backTo);
        // The client area starts at 0, so its right edge is its width. MulDiv rounds to the
        // nearest: 160 pixels at position 33 give 52.8, hence 53.
        const int filled = MulDiv(area.right, position, 100);
        if (filled <= 0) return;
        const int saved = SaveDC(dc);
        // The bar is clipped instead of being drawn narrower, so each pixel keeps its colour while
        // the position moves. At 50 the filled part ends in the colour halfway between barFrom and
        // barTo.
        IntersectClipRect(dc, 0, 0, filled, area.bottom);
        fill(dc, area, barFrom, barTo);
        // The clipping has to go again, since at WM_PRINTCLIENT the device context belongs to the
        // sender.
        RestoreDC(dc, saved);
    }
};

// Text in the light 3-D colour with the window text one pixel down and right over it; "&" shows as is.
struct ShadowLabel {
    void paint(HWND label, HDC dc) const {
        RECT area = ShowThrough(label, dc);
        SelectedFont selected(dc, FontOf(label));
        SetBkMode(dc, TRANSPARENT);
        // Without DT_SINGLELINE a line break in the text starts a new line, which is also how
        // ShadowLabelSize measures it.
        const UINT format =
            DT_NOPREFIX | ((GetWindowLongPtrW(label, GWL_STYLE) & kCentredText) ? DT_CENTER : DT_LEFT);
        const std::wstring text = WindowText(label);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text.c_str(), -1, &area, format);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(label) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        // The second drawing reaches one pixel further right and down, which is the pixel
        // ShadowLabelSize adds.
        OffsetRect(&area, 1, 1);
        DrawTextW(dc, text.c_str(), -1, &area, format);
    }
};

// A frame with its caption in the top edge, around the controls it holds.
struct GroupBox {
    void paint(HWND group, HDC dc) const {
        RECT area = ShowThrough(group, dc);
        SelectedFont selected(dc, FontOf(group));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        RECT frame = area;
        // The top edge runs through the middle of the caption's height: with a text height of 16
        // it lies at 8.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        const std::wstring text = WindowText(group);
        if (text.empty()) return;
        RECT caption{8, 0, area.right - 8, metrics.tmHeight};
        // DT_CALCRECT draws nothing and fits the rectangle to the text. A caption 40 pixels wide
        // gets 8 to 48, and 6 to 50 after the widening.
        DrawTextW(dc, text.c_str(), -1, &caption, DT_CALCRECT | DT_SINGLELINE);
        InflateRect(&caption, 2, 0);
        // This fill interrupts the frame's line behind the caption, so it must come after DrawEdge
        // and before the text.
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

// Pictures stand on their parent's background. A transparent one lets the mouse through where its picture
// leaves pixels out; elsewhere within its rectangle the mouse is its own.
struct Picture {
    Bitmap bitmap;
    bool pressed = false;

    void paint(HWND picture, HDC dc) const {
        ShowThrough(picture, dc);
        bitmap.draw(dc, 0, 0);
    }

    LRESULT handle(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
        const bool clickable = GetWindowLongPtrW(picture, GWL_STYLE) & kClickable;
        switch (message) {
            case WM_NCHITTEST: {
                if (!(GetWindowLongPtrW(picture, GWL_STYLE) & kSeeThrough)) return HTCLIENT;
                POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ScreenToClient(picture, &at);
                // The control may be larger than its bitmap, so opaqueAt is asked only for points
                // that lie on the picture.
                const bool onPicture = at.x < bitmap.width() && at.y < bitmap.height();
                // HTTRANSPARENT makes the system offer the mouse to the windows of the same thread
                // that lie beneath.
                return onPicture && !bitmap.opaqueAt(at.x, at.y) ? HTTRANSPARENT : HTCLIENT;
            }
            case WM_SETCURSOR:
                if (!clickable) break;
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            case WM_LBUTTONDOWN:
                // Without kClickable no press is noted, so the release sends nothing.
                pressed = clickable;
                return 0;
            case WM_LBUTTONUP:
                if (pressed) {
                    // Cleared before the click is sent, since its handler may destroy this
                    // picture.
                    pressed = false;
                    SendMessageW(GetParent(picture), WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(picture), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(picture));
                }
                return 0;
            default:
                break;
        }
        return DefWindowProcW(picture, message, wParam, lParam);
    }
};

// A container that can hide its children and roll lines of text in their place, beside a picture.
// setActive switches between the two, a timer moves offset on, and paint draws from offset. The
// geometry comes from PlaceRoll, RollLineTop and their kin, so measuring and drawing must give
// them the same values.
struct CreditsPanel {
    Bitmap glyph;
    std::vector<std::string> lines;
    bool active = false;
    int offset = 0;
    std::vector<HWND> hidden;  // the children that were visible when the roll started

    static RECT inner(HWND panel) {
        RECT area;
        GetClientRect(panel, &area);
        InflateRect(&area, -1, -1);  // inside the lowered bevel
        return area;
    }

    // Measured anew at each call, so a changed font takes effect at the next tick or painting. The
    // inner block restores the old font before the device context is released.
    static int lineHeight(HWND panel) {
        HDC dc = GetDC(panel);
        TEXTMETRICW metrics{};
        {
            SelectedFont selected(dc, FontOf(panel));
            GetTextMetricsW(dc, &metrics);
        }
        ReleaseDC(panel, dc);
        return metrics.tmHeight;
    }

    // Counts the lines that ShownRollLines returns, not the stored ones, as paint draws those as
    // well.
    int rollLength(HWND panel) const {
        const RECT area = inner(panel);
        return RollLength(area.bottom - area.top, static_cast<int>(ShownRollLines(lines).size()),
                          lineHeight(panel));
    }

    void paint(HWND panel, HDC dc) const {
        RECT area;
        GetClientRect(panel, &area);
        FillRect(dc, &area, BackgroundOf(panel));
        DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
        // At rest the children show themselves; the panel adds just its background and bevel.
        if (!active) return;
        const RECT box = inner(panel);
        const int height = box.bottom - box.top;
        const RollPlaces places =
            PlaceRoll({box.left, box.top, box.right - box.left, height}, glyph.width(), glyph.height());
        glyph.draw(dc, places.glyph.left, places.glyph.top);
        const int step = lineHeight(panel);
        const int saved = SaveDC(dc);
        // Lines that are partly rolled in or out would otherwise run over the bevel.
        IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        // Needs no SelectedFont, since RestoreDC below brings the old font back along with the
        // clipping and colours.
        SelectObject(dc, FontOf(panel));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::vector<std::string> shown = ShownRollLines(lines);
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            // The line's place counts from the top of the box, as does the test for showing;
            // box.top is added only where the line is drawn.
            const int top = RollLineTop(height, offset, i, step);
            if (!RollLineShows(top, step, height)) continue;
            RECT line{places.text.left, box.top + top, places.text.left + places.text.width,
                      box.top + top + step};
            const std::wstring text = Wide(shown[static_cast<std::size_t>(i)]);
            DrawTextW(dc, text.c_str(), -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        RestoreDC(dc, saved);
    }

    void setActive(HWND panel, bool on) {
        // A second start must not go on: the children are hidden by then, so the list would be
        // rebuilt empty and they would not come back at the end.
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
                // A child may have been destroyed during the roll. SW_SHOWNA shows it without
                // activating it.
                if (IsWindow(child)) ShowWindow(child, SW_SHOWNA);
            }
            hidden.clear();
        }
        InvalidateRect(panel, nullptr, TRUE);
    }

    LRESULT handle(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONDBLCLK) {
            // Its click, to its window, is the double-click on the panel itself; its labels take their own.
            SendMessageW(GetParent(panel), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(panel), BN_CLICKED),
                         reinterpret_cast<LPARAM>(panel));
            return 0;
        }
        if (message == WM_TIMER && wParam == kRollTimer) {
            // An empty result means the roll is over. It then stops itself just as
            // SetCreditsActive with false would, and the children return.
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

// An edit with a browse button at its right end, as tall as the field is high.
struct BrowseField {
    HWND edit = nullptr;
    HWND button = nullptr;
    // Used by file fields only. Both kinds share this state and are told apart by their window
    // class wherever they differ.
    std::string filter;

    // The button is a square as high as the field. A field of 300 by 22 gets an edit 278 wide and
    // the button at 278, 22 pixels wide.
    static void place(HWND field, HWND edit, HWND button) {
        RECT area;
        GetClientRect(field, &area);
        const int side = area.bottom;
        MoveWindow(edit, 0, 0, area.right - side, area.bottom, TRUE);
        MoveWindow(button, area.right - side, 0, side, side, TRUE);
    }

    void browse(HWND field) const {
        // The current text decides where the dialog starts, so browsing again continues from the
        // last choice.
        const std::string current = Narrow(WindowText(edit));
        std::optional<std::string> chosen;
        if (IsClass(field, kFolderFieldClass)) {
            chosen = PickFolder(field, FolderPickerStart(current, FolderExists(current)));
        } else {
            const auto isFolder = [](const std::string& path) { return FolderExists(path); };
            chosen = PickFile(GetAncestor(field, GA_ROOT), FilePickerStart(current, isFolder), filter);
        }
        // A cancelled dialog leaves the text alone. Setting it makes the edit send EN_CHANGE, so a
        // change handler runs as it does for typing.
        if (chosen) SetWindowTextW(edit, Wide(*chosen).c_str());
    }

    // The first dropped item, a file or folder, fills the field as its rules say. A greyed field is no
    // target: its drop goes to its window, as a drop on any other spot would.
    void drop(HWND field, HDROP dropped) const {
        if (!PathFieldTakesDrops(IsWindowEnabled(field))) {
            // The drop handle goes on with the message, and DragFinish below is not reached:
            // releasing it is then up to the receiver.
            SendMessageW(GetAncestor(field, GA_ROOT), WM_DROPFILES, reinterpret_cast<WPARAM>(dropped), 0);
            return;
        }
        std::vector<DroppedItem> items;
        for (std::string& path : DroppedPaths(dropped))
            items.push_back({.local = true, .path = std::move(path)});
        // Releases the drop's memory, so the paths must have been copied out before.
        DragFinish(dropped);
        const std::optional<std::string> offered = OfferedPath(items);
        if (!offered) return;
        const bool isFolder = FolderExists(*offered);
        if (IsClass(field, kFolderFieldClass)) {
            // Replaces the whole text of the field. A file field below instead keeps its text when
            // FileFieldTakes refuses the item.
            SetWindowTextW(edit, Wide(FolderFieldText(*offered, isFolder)).c_str());
        } else if (FileFieldTakes(isFolder)) {
            SetWindowTextW(edit, Wide(*offered).c_str());
        }
    }

    static std::optional<std::string> PickFolder(HWND field, const std::string& start) {
        // The top-level window becomes the owner, so all of it is blocked while the dialog is
        // open, not just this field.
        return PickFolderOf(GetAncestor(field, GA_ROOT), start);
    }

    LRESULT handle(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_CREATE: {
                HINSTANCE instance = GetModuleHandleW(nullptr);
                edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, field,
                                       reinterpret_cast<HMENU>(kEditId), instance, nullptr);
                button =
                    CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                    0, 0, 0, 0, field, reinterpret_cast<HMENU>(kBrowseId), instance, nullptr);
                // A return of -1 makes the creation of the field fail, and the system destroys it
                // along with the child that was made.
                if (!edit || !button) return -1;
                DragAcceptFiles(field, TRUE);
                place(field, edit, button);
                return 0;
            }
            case WM_SIZE:
                place(field, edit, button);
                return 0;
            case WM_SETFONT:
                // The children draw themselves and need the font as well. The break lets
                // ContainerMessage note it for the field.
                SendMessageW(edit, WM_SETFONT, wParam, lParam);
                SendMessageW(button, WM_SETFONT, wParam, lParam);
                break;
            case WM_ENABLE:
                // Disabling the field would block its children's input but not grey them, so they
                // are switched along with it.
                EnableWindow(edit, static_cast<BOOL>(wParam));
                EnableWindow(button, static_cast<BOOL>(wParam));
                return 0;
            case WM_SETFOCUS:
                // The field has nothing to type into itself, so focus given to it by code goes on
                // to the edit.
                SetFocus(edit);
                return 0;
            case WM_DROPFILES:
                drop(field, reinterpret_cast<HDROP>(wParam));
                return 0;
            case WM_COMMAND:
                // The field answers its own button here. Other notifications, such as the edit's
                // EN_CHANGE, go on to ContainerMessage and up to the window.
                if (reinterpret_cast<HWND>(lParam) == button && HIWORD(wParam) == BN_CLICKED) {
                    RunReportingErrors(GetAncestor(field, GA_ROOT), [&] { browse(field); });
                    return 0;
                }
                break;
            default:
                break;
        }
        LRESULT result = 0;
        if (ContainerMessage(field, message, wParam, lParam, result)) return result;
        return DefWindowProcW(field, message, wParam, lParam);
    }
};

void Register(const wchar_t* name, WNDPROC procedure, UINT style = 0) {
    // No background brush is set, which leaves erasing to the window procedure.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    // A class that exists already counts as success, and its first procedure stays in force.
    // CreateMessageWindow relies on this when it is called again with the same name.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) ThrowLastOsError();
}

}  // namespace

void RegisterControlClasses() {
    // The static makes this run once. If a registration throws, the value stays unset and the next
    // call tries again.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&common);
        Register(kWindowClass, ControlProcedure<WindowState>);
        Register(kPanelClass, PanelProcedure);
        Register(kFlatButtonClass, ControlProcedure<FlatButton>, CS_HREDRAW | CS_VREDRAW);
        Register(kGradientBarClass, ControlProcedure<GradientBar>, CS_HREDRAW | CS_VREDRAW);
        Register(kShadowLabelClass, ControlProcedure<ShadowLabel>, CS_HREDRAW | CS_VREDRAW);
        Register(kGroupBoxClass, ControlProcedure<GroupBox>, CS_HREDRAW | CS_VREDRAW);
        Register(kPictureClass, ControlProcedure<Picture>);
        // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, which this panel turns into
        // its click.
        Register(kCreditsPanelClass, ControlProcedure<CreditsPanel>, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
        Register(kFolderFieldClass, ControlProcedure<BrowseField>);
        Register(kFileFieldClass, ControlProcedure<BrowseField>);
        return true;
    }();
    (void)registered;
}

// A window under HWND_MESSAGE is invisible and gets no broadcasts; it serves to receive messages
// sent to it directly.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* data) {
    Register(className, procedure);
    HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) ThrowLastOsError("CreateWindowEx");
    // Set only after creation, so the procedure meets WM_NCCREATE and WM_CREATE with null user
    // data and must cope with that. The window keeps the bare pointer: data must outlive its use
    // there.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return window;
}

// Climbs from the control to its top-level window and takes the first brush set on the way, so a
// colour set on a panel holds for what lies in it. The brush is borrowed and must not be deleted.
HBRUSH BackgroundOf(HWND control) {
    for (HWND at = control; at; at = GetParent(at)) {
        if (auto brush = static_cast<HBRUSH>(GetPropW(at, kBackgroundProperty))) return brush;
        // For a window without WS_CHILD, GetParent may return its owner, whose colour must not
        // carry over to it.
        if (!(GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD)) break;
    }
    return GetSysColorBrush(COLOR_BTNFACE);
}

void SetBackgroundColour(HWND control, std::optional<COLORREF> colour) {
    if (colour) {
        SetPropW(control, kBackgroundProperty, BrushOf(*colour));
    } else {
        RemovePropW(control, kBackgroundProperty);
    }
    // A status bar paints its background itself and takes the colour by message; CLR_DEFAULT gives
    // it back the system's.
    if (IsClass(control, STATUSCLASSNAMEW))
        SendMessageW(control, SB_SETBKCOLOR, 0, colour ? *colour : CLR_DEFAULT);
    InvalidateRect(control, nullptr, TRUE);
}

void SetTextColour(HWND control, std::optional<COLORREF> colour) {
    if (colour) {
        // One is added because a stored zero could not be told from a missing property: black, 0,
        // is kept as 1, and RGB(255, 0, 0), which is 255, as 256.
        SetPropW(control, kTextProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(*colour) + 1));
    } else {
        RemovePropW(control, kTextProperty);
    }
    InvalidateRect(control, nullptr, TRUE);
}

// lbColor is a colour only for solid brushes, which BrushOf and GetSysColorBrush both supply.
COLORREF ColourOf(HBRUSH brush) {
    LOGBRUSH look{};
    GetObjectW(brush, sizeof look, &look);
    return look.lbColor;
}

void SetClickHandler(HWND button, std::function<void()> handler) {
    // The handler is kept by the top-level window, where the click ends up after climbing through
    // the panels. The button must therefore already stand in that window. A later handler replaces
    // the earlier one.
    HWND window = GetAncestor(button, GA_ROOT);
    CheckedState<WindowState>(window, kWindowClass).clicks[button] = std::move(handler);
}

void SetChangeHandler(HWND edit, std::function<void()> handler) {
    // For a path field the handle needed is that of its inner edit, which FieldEdit returns, since
    // the edit is what sends EN_CHANGE.
    HWND window = GetAncestor(edit, GA_ROOT);
    CheckedState<WindowState>(window, kWindowClass).changes[edit] = std::move(handler);
}

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of items instead of a path.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminating NUL, which the second call writes too, hence one
        // more character and the cut to the copied count. The drop handle stays the caller's to
        // finish.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Narrow(path));
    }
    return paths;
}

void SetWindowHook(HWND window, WindowHook hook) {
    // Replaces the previous hook; an empty one removes it, as WindowState::handle tests for that.
    CheckedState<WindowState>(window, kWindowClass).hook = std::move(hook);
}

void SetCaptionColour(HWND flatButton, COLORREF colour) {
    FlatButton& state = CheckedState<FlatButton>(flatButton, kFlatButtonClass);
    if (state.caption == colour) return;
    state.caption = colour;
    InvalidateRect(flatButton, nullptr, FALSE);
}

int GradientPosition(HWND bar) {
    return CheckedState<GradientBar>(bar, kGradientBarClass).position;
}

void SetGradientPosition(HWND bar, int position) {
    GradientBar& state = CheckedState<GradientBar>(bar, kGradientBarClass);
    // Clamped before the comparison, so 130 counts as 100 and causes no redraw when the bar is
    // already full.
    const int clamped = std::clamp(position, 0, 100);
    if (clamped == state.position) return;
    state.position = clamped;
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

void SetCreditsLines(HWND panel, std::vector<std::string> lines) {
    CreditsPanel& state = CheckedState<CreditsPanel>(panel, kCreditsPanelClass);
    state.lines = std::move(lines);
    // The length depends on the new lines, so they must be stored first. The offset is then fitted
    // to it, and a running roll carries on with the new text.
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

void SetPicture(HWND control, Bitmap picture) {
    // The credits panel keeps its picture as glyph, in another kind of state, so the class decides
    // where the bitmap goes.
    if (IsClass(control, kCreditsPanelClass)) {
        CheckedState<CreditsPanel>(control, kCreditsPanelClass).glyph = std::move(picture);
    } else {
        CheckedState<Picture>(control, kPictureClass).bitmap = std::move(picture);
    }
    InvalidateRect(control, nullptr, FALSE);
}

SIZE ShadowLabelSize(HWND label) {
    const std::wstring text = WindowText(label);
    RECT needed{0, 0, 0, 0};
    HDC dc = GetDC(label);
    {
        SelectedFont selected(dc, FontOf(label));
        // Measures with the font and the "&" rule that ShadowLabel::paint uses. Without word
        // breaks the empty rectangle grows to the longest line: text of 80 by 16 gives a size of
        // 81 by 17.
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_NOPREFIX);
    }
    ReleaseDC(label, dc);
    return {needed.right + 1, needed.bottom + 1};  // and the shadow's pixel
}

HWND FieldEdit(HWND field) {
    // Whatever is not a folder field must be a file field; anything else ends in CheckedState's
    // exception.
    if (!IsClass(field, kFolderFieldClass)) return CheckedState<BrowseField>(field, kFileFieldClass).edit;
    return CheckedState<BrowseField>(field, kFolderFieldClass).edit;
}

void SetFileFilter(HWND fileField, const std::string& filter) {
    CheckedState<BrowseField>(fileField, kFileFieldClass).filter = filter;
}

std::optional<std::string> PickFile(HWND owner, const FileQuestion& question, const std::string& filter) {
    // The filter's pairs stand between "|"; the dialog wants them between NULs, ending in two.
    std::wstring pairs = Wide(filter);
    // A filter "Text|*.txt" becomes Text, NUL, *.txt and, with the two appended, the double NUL at
    // which the dialog stops reading.
    for (wchar_t& c : pairs) {
        if (c == L'|') c = L'\0';
    }
    pairs.append(2, L'\0');
    std::wstring file = Wide(question.fileName);
    // One buffer carries the suggested name in and the chosen path out. It is filled up with NULs,
    // which end the name, and leaves room for long paths.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    const std::wstring folder = Wide(question.startFolder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The dialog structure holds bare pointers, so the strings behind them must live until
    // GetOpenFileNameW returns.
    dialog.lpstrFilter = filter.empty() ? nullptr : pairs.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // Without mustExist the user may also name a file that does not exist yet.
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | (question.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;  // cancelled, or a failure the dialog has shown
    // Drops the NUL padding, which would otherwise become part of the returned path.
    file.resize(wcslen(file.c_str()));
    return Narrow(file);
}

namespace {

// The system's current open or save dialog, its answers as file system paths. COM is the caller's.
class FileDialog {
  public:
    FileDialog(REFCLSID kind, FILEOPENDIALOGOPTIONS options) {
        // On failure dialog_ stays null. Callers must test get() before they use the other
        // methods; show alone tests it itself.
        if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog_)))) return;
        FILEOPENDIALOGOPTIONS own = 0;
        dialog_->GetOptions(&own);
        // Added to the dialog's own options, which would be lost if they were simply set.
        // FOS_FORCEFILESYSTEM limits the choice to items that have a path, which show asks for.
        dialog_->SetOptions(own | options | FOS_FORCEFILESYSTEM);
    }
    ~FileDialog() {
        if (dialog_) dialog_->Release();
    }
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    IFileDialog* get() const { return dialog_; }

    // Starts in the folder; an empty one, or one that is gone, means the user's documents folder.
    void startIn(const std::string& folder) {
        IShellItem* item = nullptr;
        if (folder.empty() ||
            FAILED(SHCreateItemFromParsingName(Wide(folder).c_str(), nullptr, IID_PPV_ARGS(&item))))
            SHGetKnownFolderItem(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, IID_PPV_ARGS(&item));
        // If the documents folder cannot be had either, the dialog opens where it chooses to.
        if (item == nullptr) return;
        // SetFolder goes before the folder the dialog remembers from its last use. The dialog
        // holds its own reference, so this one can be released.
        dialog_->SetFolder(item);
        item->Release();
    }

    // The first type of the list selected.
    void setTypes(const std::vector<std::pair<std::string, std::wstring>>& types) {
        std::vector<std::wstring> captions;
        // The captions are completed before the specs point into them: a growing vector moves its
        // strings, and pointers taken earlier would dangle.
        for (const auto& type : types) captions.push_back(Wide(type.first));
        std::vector<COMDLG_FILTERSPEC> specs;
        for (std::size_t i = 0; i < types.size(); ++i)
            specs.push_back({captions[i].c_str(), types[i].second.c_str()});
        dialog_->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // The dialog counts its types from 1.
        dialog_->SetFileTypeIndex(1);
    }

    // The chosen paths; none when the user cancelled or the dialog could not open.
    std::vector<std::string> show(HWND owner) {
        std::vector<std::string> chosen;
        // A cancelled dialog also comes back as a failure code, so it ends here with an empty
        // list.
        if (!dialog_ || FAILED(dialog_->Show(owner))) return chosen;
        // Takes over the item's reference and releases it in either case; an item without a file
        // system path is left out of the result.
        const auto take = [&chosen](IShellItem* item) {
            PWSTR name = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
                chosen.push_back(Narrow(name));
                CoTaskMemFree(name);
            }
            item->Release();
        };
        IFileOpenDialog* open = nullptr;
        // The save dialog has no IFileOpenDialog, so this query tells the two kinds apart: a save
        // gives a single result, an open dialog a list.
        if (FAILED(dialog_->QueryInterface(IID_PPV_ARGS(&open)))) {
            IShellItem* item = nullptr;
            if (SUCCEEDED(dialog_->GetResult(&item))) take(item);
            return chosen;
        }
        IShellItemArray* items = nullptr;
        if (SUCCEEDED(open->GetResults(&items))) {
            DWORD count = 0;
            items->GetCount(&count);
            for (DWORD index = 0; index < count; ++index) {
                IShellItem* item = nullptr;
                if (SUCCEEDED(items->GetItemAt(index, &item))) take(item);
            }
            items->Release();
        }
        open->Release();
        return chosen;
    }

  private:
    IFileDialog* dialog_ = nullptr;
};

}  // namespace

std::vector<std::string> PickPdfs(HWND owner, const std::string& startFolder) {
    FileDialog dialog(CLSID_FileOpenDialog, FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
    // Without the dialog object the result is empty, which the caller cannot tell from a cancelled
    // choice.
    if (!dialog.get()) return {};
    dialog.setTypes({{kPdfFilesType, L"*.pdf"}, {kAllFilesType, L"*.*"}});
    dialog.startIn(startFolder);
    return dialog.show(owner);
}

std::optional<std::string> PickFolderOf(HWND owner, const std::string& startFolder) {
    FileDialog dialog(CLSID_FileOpenDialog, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST);
    if (!dialog.get()) return std::nullopt;
    dialog.startIn(startFolder);
    std::vector<std::string> chosen = dialog.show(owner);
    if (chosen.empty()) return std::nullopt;
    // Multiple selection is not switched on here, so the first path is the one chosen.
    return chosen.front();
}

std::optional<std::string> PickTextFileToSave(HWND owner, const std::string& startFolder,
                                              const std::string& fileName) {
    // The dialog itself asks before an existing file is chosen. Nothing is written here: the
    // caller gets the path alone.
    FileDialog dialog(CLSID_FileSaveDialog, FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
    if (!dialog.get()) return std::nullopt;
    dialog.setTypes({{kTextFilesType, L"*.txt"}, {kAllFilesType, L"*.*"}});
    // Lets a name typed without an extension get one.
    dialog.get()->SetDefaultExtension(L"txt");
    dialog.get()->SetFileName(Wide(fileName).c_str());
    dialog.startIn(startFolder);
    std::vector<std::string> chosen = dialog.show(owner);
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

void ShowErrorMessage(HWND owner, const std::string& text) {
    // The box runs a message loop of its own, so window procedures can be entered again before
    // this returns.
    MessageBoxW(owner, Wide(text).c_str(), Wide(kErrorTitle).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace qm
