/*
 * Lets a settings store that works on abstract forms read and write a real Win32 window. Controls
 * are looked up by name and wrapped according to their window class, while placement, client size
 * and state go through the window handle. Win32SettingsStore owns the FormStorage that works on
 * this access object and passes the window's notifications on to it, each through the same guarded
 * call. A restore relies on an order: the placement leaves the shown state alone, the size is set
 * while the window is normal, and the state comes last. Once the destroy-time save has begun, a
 * flag turns later notifications into nothing.
 */
#include "win32/form_binding.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/windows_text.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/role_adapters.h"
#include "window_logic/options_dialog_logic.h"

namespace qm {
namespace {

// ASCII letters compare without regard to case, so a stored "checked" still finds "Checked".
bool Named(const std::string& property, const char* name) {
    return LowerAsciiLetters(property) == LowerAsciiLetters(name);
}

// Settles once, from the window class, which single property the control can persist; a control
// that fits no case keeps kind_ empty and offers none. The accessors ignore the property name they
// are given, so callers must ask propertyKind first: text() on a list box, for instance, has
// neither text_ nor arrows_ to work with.
class Win32Control : public FormControl {
  public:
    explicit Win32Control(HWND control) : control_(control) {
        // Push buttons, radio buttons and group boxes share the class "Button"; the type bits of
        // the style tell the automatic check box from them.
        if (IsClass(control, L"Button") &&
            (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            kind_ = PropertyKind::Truth;
        } else if (IsClass(control, L"ListBox")) {
            kind_ = PropertyKind::List;
        } else if (IsClass(control, L"Edit") || IsClass(control, kFolderFieldClass) ||
                   IsClass(control, kFileFieldClass)) {
            kind_ = PropertyKind::Text;
            text_ = control;
        } else if (HWND arrows = NumberFieldArrows(control)) {
            // A number field is recognised by the arrows found for it. Its value is read and set
            // through them, so text_ stays null, and text() and setText() look at arrows_ first.
            kind_ = PropertyKind::Text;
            arrows_ = arrows;
        }
    }

    std::optional<PropertyKind> propertyKind(const std::string& property) const override {
        if (!kind_) return std::nullopt;
        switch (*kind_) {
            case PropertyKind::Truth:
                if (Named(property, "Checked")) return kind_;
                break;
            case PropertyKind::Text:
                if (Named(property, "Text")) return kind_;
                break;
            case PropertyKind::List:
                if (Named(property, "Items")) return kind_;
                break;
        }
        return std::nullopt;
    }

    bool truth(const std::string&) const override { return CheckBoxButton(control_).checked(); }
    void setTruth(const std::string&, bool value) override {
        CheckBoxButton box(control_);
        // An unchanged state sends no click, so restoring the value already shown runs no handler.
        // Otherwise the state is set before the click is sent, because the handler reads the box
        // to learn the new state.
        if (box.checked() == value) return;
        box.setChecked(value);
        // The click a changed state raises, also on a greyed box.
        SendMessageW(GetParent(control_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control_), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control_));
    }
    // A number field keeps its number as decimal text; one outside its range restores as its minimum.
    std::string text(const std::string&) const override {
        if (arrows_) return std::to_string(NumberFieldValue(arrows_));
        return EditText(text_).text();
    }
    void setText(const std::string&, const std::string& text) override {
        if (arrows_) {
            int minimum = 0, maximum = 0;
            // The limits come from the control, so a stored text is checked against the range the
            // field has now, not the one it had at the save. This message returns full 32-bit
            // limits through the two pointers.
            SendMessageW(arrows_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
                         reinterpret_cast<LPARAM>(&maximum));
            SetNumberFieldValue(arrows_, NumberFromStoredText(text, minimum, maximum));
            return;
        }
        EditText(text_).setText(text);
    }
    std::vector<std::string> items(const std::string&) const override {
        ListBoxEntries list(control_);
        std::vector<std::string> items;
        for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i));
        return items;
    }
    void setItems(const std::string&, const std::vector<std::string>& items) override {
        ListBoxEntries list(control_);
        // Drawing is off while the list is emptied and refilled, which avoids a repaint for each
        // entry. Turning it on again does not repaint what changed meanwhile, hence the
        // InvalidateRect at the end.
        SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
        list.clear();
        for (const std::string& item : items) list.add(item);
        SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(control_, nullptr, TRUE);
    }

  private:
    HWND control_;
    HWND text_ = nullptr;
    HWND arrows_ = nullptr;
    std::optional<PropertyKind> kind_;
};

WindowRect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

std::unique_ptr<FormControl> Win32FormAccess::findControl(const std::string& name) {
    // An unknown name becomes null instead of an exception, so the caller can pass over a control
    // the window does not have. Other exceptions still leave.
    try {
        return std::make_unique<Win32Control>(window_.control(name));
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

WindowPlacement Win32FormAccess::placement() const {
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    WindowPlacement placement;
    // On failure the caller gets a placement with its default values.
    if (!GetWindowPlacement(window_.window(), &place)) return placement;
    placement.showCmd = static_cast<int>(place.showCmd);
    placement.flags = static_cast<int>(place.flags);
    placement.minPosition = {place.ptMinPosition.x, place.ptMinPosition.y};
    placement.maxPosition = {place.ptMaxPosition.x, place.ptMaxPosition.y};
    // This is the restored rectangle even while the window is minimised or maximised, so a save in
    // either state keeps the place to come back to.
    placement.normalRect = ToRect(place.rcNormalPosition);
    return placement;
}

// The placement is read from GetWindowPlacement, whose rectangle is in work-area coordinates: it is set
// through SetWindowPlacement, in the same ones, so a taskbar at the top or left does not move the window.
void Win32FormAccess::setPlacement(const WindowPlacement& placement) {
    HWND window = window_.window();
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    if (!GetWindowPlacement(window, &place)) return;
    const POINT minBefore = place.ptMinPosition, maxBefore = place.ptMaxPosition;
    place.flags = 0;
    // The window's state stays as it is: the restore sets it afterwards.
    if (!IsWindowVisible(window))
        place.showCmd = SW_HIDE;
    else if (IsIconic(window))
        place.showCmd = SW_SHOWMINNOACTIVE;
    else if (IsZoomed(window))
        place.showCmd = SW_SHOWMAXIMIZED;
    else
        place.showCmd = SW_SHOWNOACTIVATE;
    place.ptMinPosition = {placement.minPosition.x, placement.minPosition.y};
    place.ptMaxPosition = {placement.maxPosition.x, placement.maxPosition.y};
    // The stored left and top with the window's own size.
    const RECT own = place.rcNormalPosition;
    // A stored left of 100 and top of 50 with an own size of 800 by 600 give 100, 50, 900, 650.
    // The stored size is left to setClientSize.
    place.rcNormalPosition = {placement.normalRect.left, placement.normalRect.top,
                              placement.normalRect.left + (own.right - own.left),
                              placement.normalRect.top + (own.bottom - own.top)};
    const bool same = EqualRect(&own, &place.rcNormalPosition) && place.ptMinPosition.x == minBefore.x &&
                      place.ptMinPosition.y == minBefore.y && place.ptMaxPosition.x == maxBefore.x &&
                      place.ptMaxPosition.y == maxBefore.y;
    // showCmd and flags stay out of the comparison: they only repeat the state at hand, so they
    // are no reason to call.
    if (!same) SetWindowPlacement(window, &place);
    // The frame of a minimised or maximised window is not its normal place, so the check below
    // would judge the wrong rectangle.
    if (IsIconic(window) || IsZoomed(window)) return;
    // A place on a screen that is gone: onto the nearest one, whole where it fits.
    RECT frame;
    // From here on all coordinates are screen coordinates, unlike those of the placement:
    // GetWindowRect, rcWork and SetWindowPos agree on them.
    GetWindowRect(window, &frame);
    // Null comes back only when the window touches no monitor at all; one that is partly visible
    // stays where it is.
    if (MonitorFromRect(&frame, MONITOR_DEFAULTTONULL)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    // With a work area from 0 to 1920, a window 800 wide at 2500 goes to min(2500, 1120) = 1120.
    // One 2000 wide would get -80, and the outer max lifts that to 0, so the left edge wins when
    // the window does not fit.
    const LONG left = std::max(work.left, std::min(frame.left, work.right - (frame.right - frame.left)));
    const LONG top = std::max(work.top, std::min(frame.top, work.bottom - (frame.bottom - frame.top)));
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// What the frame adds to the client area, in pixels.
SIZE FrameAround(HWND window) {
    // An empty client rectangle grows by the borders and the caption alone, so what comes out is
    // the frame's share. The FALSE says that the window has no menu.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

// Worked out from the normal rectangle and not from GetClientRect, so a maximised or minimised
// window still tells its normal client size. A normal width of 816 with 16 of frame gives 800.
WindowSize Win32FormAccess::clientSize() const {
    HWND window = window_.window();
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    if (!GetWindowPlacement(window, &place)) return {};
    const SIZE frame = FrameAround(window);
    const RECT& normal = place.rcNormalPosition;
    return {normal.right - normal.left - frame.cx, normal.bottom - normal.top - frame.cy};
}

void Win32FormAccess::setClientSize(WindowSize size) {
    HWND window = window_.window();
    // Most restores find the size the window has: under some systems a move that changes nothing still
    // asks the window server several times.
    const WindowSize now = clientSize();
    // A maximised window is not skipped: clientSize() tells its normal size, not the one on the
    // screen, so equal numbers do not mean that nothing is to be done.
    if (!IsZoomed(window) && now.width == size.width && now.height == size.height) return;
    const SIZE frame = FrameAround(window);
    // The window's WM_GETMINMAXINFO keeps it from going below its smallest size.
    SetWindowPos(window, nullptr, 0, 0, size.width + frame.cx, size.height + frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormAccess::setWindowState(WindowState state) {
    HWND window = window_.window();
    switch (state) {
        case WindowState::Normal:
            // SW_RESTORE would also show a hidden window, so it is used only when there is a state
            // to leave.
            if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
            break;
        case WindowState::Maximized:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case WindowState::Minimized:
            // Once it stands on the screen, as the user would: the restore runs while it is being shown.
            PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
    }
}

bool Win32FormAccess::isApplicationMinimized() const {
    return IsIconic(window_.window());
}

// The primary monitor's size, not that of all monitors together.
WindowSize Win32FormAccess::screenSize() const {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int Win32FormAccess::pixelsPerInch() const {
    return SystemDpi();
}

Win32SettingsStore::Win32SettingsStore(const BuiltWindow& window, FormStorageLayout layout,
                                       std::shared_ptr<KeyStore> keys, std::shared_ptr<SecretStore> secrets,
                                       ErrorReport report, bool applicationMainWindow, RestoreAt restoreAt)
    : access_(window, applicationMainWindow), report_(report) {
    // The access object must outlive the storage built on it. Members are destroyed in reverse
    // order of declaration, so access_ has to stay declared before storage_.
    storage_ = std::make_unique<FormStorage>(access_, std::move(keys), std::move(secrets), std::move(layout),
                                             std::move(report));
    // With this choice the stored values are in the controls before the window is first seen;
    // otherwise the first restore waits for windowShown().
    if (restoreAt == RestoreAt::CreationAndEveryShow) guarded(&FormStorage::restore);
}

// The save this may run reads the controls, so the store has to go before the window does.
Win32SettingsStore::~Win32SettingsStore() {
    aboutToDestroy();
}

void Win32SettingsStore::windowShown() {
    if (!destroyed_) guarded(&FormStorage::windowShown);
}

void Win32SettingsStore::closeAccepted() {
    if (!destroyed_) guarded(&FormStorage::closeAccepted);
}

void Win32SettingsStore::aboutToDestroy() {
    if (destroyed_) return;
    // Set before the save, so that neither a notification arriving during it nor the destructor's
    // own call saves again.
    destroyed_ = true;
    guarded(&FormStorage::windowDestroying);
}

// Leaves destroyed_ as it is: a session's end can still be called off, and a later close or the
// destruction must then be able to save.
void Win32SettingsStore::sessionEnding() {
    if (!destroyed_) guarded(&FormStorage::windowDestroying);
}

void Win32SettingsStore::guarded(void (FormStorage::*step)()) {
    RunStoreStep(report_, [this, step] { ((*storage_).*step)(); });
}

}  // namespace qm
