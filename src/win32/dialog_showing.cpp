/*
 * Places a dialog at its first showing, brings it to the front without blocking the caller, and
 * works out which button Enter presses. Both functions gather facts from Win32 and leave the
 * decision to window_logic: ShowDialog hands rectangles to FirstDialogPlace, DefaultButtonForEnter
 * hands button states to ButtonForEnter. What lasts between calls is a property on the window
 * itself, so a newly created window is placed afresh.
 */
#include "win32/dialog_showing.h"

#include <optional>

#include "win32/built_window.h"
#include "win32/controls.h"
#include "win32/ui_thread.h"
#include "window_logic/dialog_showing.h"

namespace {

constexpr wchar_t kPlacedProperty[] = L"QmDialogPlaced";

// Turns edges into a position and a size: left 100 and right 500 give a width of 400.
qm::Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool IsPushButton(HWND control) {
    if (!control || !qm::IsClass(control, L"Button")) return false;
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole.
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::optional<qm::PushButtonState> StateOf(HWND button) {
    if (!IsPushButton(button)) return std::nullopt;
    return qm::PushButtonState{.visible = IsWindowVisible(button) != FALSE,
                               .enabled = IsWindowEnabled(button) != FALSE};
}

}  // namespace

void ShowDialog(qm::BuiltWindow* dialog, HWND mainWindow) {
    if (dialog == nullptr) return;
    HWND window = dialog->window();
    if (!GetPropW(window, kPlacedProperty)) {
        RECT over{}, outer{};
        if (mainWindow) GetWindowRect(mainWindow, &over);
        GetWindowRect(window, &outer);
        // The virtual screen spans all monitors; its left and top are negative when one lies left
        // of or above the primary.
        const qm::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        const qm::Rect place =
            qm::FirstDialogPlace(ToRect(over), outer.right - outer.left, outer.bottom - outer.top, desktop);
        SetWindowPos(window, nullptr, place.left, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Any non-null value will do, since GetPropW answers null for a property that is not set.
        SetPropW(window, kPlacedProperty, reinterpret_cast<HANDLE>(1));
    }
    qm::AddModelessWindow(window);
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

LRESULT DefaultButtonForEnter(HWND dialog, HWND defaultButton) {
    HWND focused = GetFocus();
    // A focus outside this dialog counts as no focus, so Enter cannot press another window's
    // button.
    if (focused && !IsChild(dialog, focused)) focused = nullptr;
    switch (qm::ButtonForEnter(StateOf(focused), StateOf(defaultButton))) {
        case qm::EnterPresses::FocusedButton:
            return MAKELRESULT(GetDlgCtrlID(focused), DC_HASDEFID);
        case qm::EnterPresses::DefaultButton:
            return MAKELRESULT(GetDlgCtrlID(defaultButton), DC_HASDEFID);
        case qm::EnterPresses::Nothing:
            break;
    }
    // Without DC_HASDEFID the answer names no button.
    return 0;
}
