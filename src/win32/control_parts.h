#pragma once
// What the controls drawn here share: their colours and font, the state each control keeps
// with its window, and the messages every container answers alike. For the control files only; windows
// use the controls' own headers.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <stdexcept>

#include "win32/controls.h"

namespace qm {

// The font the control was given, else the GUI font; and the control's note of the font it is given.
HFONT FontOf(HWND control);
void KeepFont(HWND control, HFONT font);
// The control is gone: its colours and font are let go of (a top-level window's: its children's too).
void ForgetLooks(HWND control);

// The font selected into a device context for as long as it lives.
class SelectedFont {
  public:
    SelectedFont(HDC dc, HFONT font) : dc_(dc), old_(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(dc_, old_); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// The messages every container (window, panel, field, credits panel) answers alike: its background, its
// children's colours, and their notifications, which travel up to the top-level window.
bool ContainerMessage(HWND container, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A transparent control's first step of painting: its parent's background over its whole area, which it
// returns. The parents are filled with one colour each, so this is what would show through.
RECT ShowThrough(HWND control, HDC dc);

// A control's own state, made with its window and destroyed with it.
template <typename State>
State* StateOf(HWND control) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

template <typename State>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new State{}));
    }
    State* state = StateOf<State>(control);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        ForgetLooks(control);
        delete state;
        return DefWindowProcW(control, message, wParam, lParam);
    }
    if (!state) return DefWindowProcW(control, message, wParam, lParam);
    // A control that paints itself does so whole, on WM_PAINT and WM_PRINTCLIENT alike, in its own font.
    if constexpr (requires(const State& drawn, HDC dc) { drawn.paint(control, dc); }) {
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(control, &ps);
                state->paint(control, dc);
                EndPaint(control, &ps);
                return 0;
            }
            case WM_PRINTCLIENT:
                state->paint(control, reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_SETFONT:
                KeepFont(control, reinterpret_cast<HFONT>(wParam));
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
    State* state = IsClass(control, className) ? StateOf<State>(control) : nullptr;
    if (!state) throw std::logic_error("not a control of that kind");
    return *state;
}

// Registers a window class of this program; again is harmless.
void RegisterControlClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);

// Each control's file registers its classes; RegisterControlClasses calls them all.
void RegisterFlatButton();
void RegisterGradientBar();
void RegisterShadowLabel();
void RegisterGroupBox();
void RegisterTransparentPicture();
void RegisterCreditsPanel();
void RegisterBrowseFields();

}  // namespace qm
