#include "win32/controls.h"

#include <commctrl.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os_error.h"
#include "platform/windows_text.h"
#include "win32/control_parts.h"
#include "win32/dialogs.h"
#include "win32/system_library.h"
#include "window_logic/dialog_showing.h"

namespace qm {
namespace {

// Brushes by colour, made once and kept: a window uses a handful of colours.
HBRUSH BrushOf(COLORREF colour) {
    static std::map<COLORREF, HBRUSH> brushes;
    auto [place, made] = brushes.try_emplace(colour, nullptr);
    if (made) place->second = CreateSolidBrush(colour);
    return place->second;
}

// Each control's own colours and font, kept in the program rather than as window properties: under some
// systems each property is a request to the window server, and every paint of a control asks for them.
struct Looks {
    HBRUSH background = nullptr;
    std::optional<COLORREF> text;
    HFONT font = nullptr;
};

std::mutex looksMutex;
std::unordered_map<HWND, Looks> looksTable;

Looks LooksOf(HWND control) {
    std::lock_guard lock(looksMutex);
    const auto found = looksTable.find(control);
    return found == looksTable.end() ? Looks{} : found->second;
}

template <typename Change>
void ChangeLooks(HWND control, Change change) {
    std::lock_guard lock(looksMutex);
    change(looksTable[control]);
}

}  // namespace

void ForgetLooks(HWND control) {
    std::lock_guard lock(looksMutex);
    looksTable.erase(control);
    // A top-level window goes after its children: the system's own controls among them, which tell
    // nobody, are forgotten with it, so that a later window of the same handle starts afresh.
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_CHILD) return;
    std::erase_if(looksTable, [](const auto& entry) { return !IsWindow(entry.first); });
}

void CopyLooks(HWND from, HWND to) {
    const Looks looks = LooksOf(from);
    ChangeLooks(to, [&](Looks& kept) { kept = looks; });
}

HFONT FontOf(HWND control) {
    if (HFONT font = LooksOf(control).font) return font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void KeepFont(HWND control, HFONT font) {
    ChangeLooks(control, [font](Looks& looks) { looks.font = font; });
}

std::wstring WindowText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsClass(HWND control, const wchar_t* name) {
    wchar_t found[64];
    return GetClassNameW(control, found, 64) && lstrcmpiW(found, name) == 0;
}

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
    std::map<HWND, std::function<void()>> clicks;
    std::map<HWND, std::function<void()>> changes;  // of edits' texts
    WindowHook hook;
    HWND focus = nullptr;

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool keepFocus(HWND window, UINT message, WPARAM wParam);
    void giveFocusBack(HWND window);
};

}  // namespace

bool ContainerMessage(HWND container, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
        case WM_PRINTCLIENT: {
            RECT area;
            GetClientRect(container, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, BackgroundOf(container));
            result = 1;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            auto dc = reinterpret_cast<HDC>(wParam);
            auto child = reinterpret_cast<HWND>(lParam);
            const Looks looks = LooksOf(child);
            if (looks.text) SetTextColor(dc, *looks.text);
            HBRUSH brush = looks.background;
            if (!brush && (IsClass(child, L"Edit") || IsClass(child, L"ListBox"))) {
                // Read-only and disabled edits ask as labels do, but stay white as fields.
                brush = GetSysColorBrush(COLOR_WINDOW);
            }
            if (brush) {
                SetBkColor(dc, ColourOf(brush));
            } else {
                brush = BackgroundOf(container);
                SetBkMode(dc, TRANSPARENT);
                SetBkColor(dc, ColourOf(brush));
            }
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        case WM_NEXTDLGCTL:
            // A multi-line edit asks its parent to move the focus on at Tab; the window does it for all.
            if (GetWindowLongPtrW(container, GWL_STYLE) & WS_CHILD) {
                result = SendMessageW(GetParent(container), message, wParam, lParam);
            } else if (LOWORD(lParam)) {
                SetFocus(reinterpret_cast<HWND>(wParam));
            } else {
                SetFocus(GetNextDlgTabItem(container, GetFocus(), wParam != 0));
            }
            return true;
        case WM_COMMAND:
        case WM_NOTIFY:
            if (GetWindowLongPtrW(container, GWL_STYLE) & WS_CHILD) {
                result = SendMessageW(GetParent(container), message, wParam, lParam);
                return true;
            }
            // A click names its control by its id as well; the dialog manager's IDOK for Enter names the
            // focused control without being its click.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam &&
                LOWORD(wParam) == (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) & 0xFFFF)) {
                auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(container, GWLP_USERDATA));
                if (!state) return false;
                auto handler = state->clicks.find(reinterpret_cast<HWND>(lParam));
                if (handler != state->clicks.end()) {
                    const std::function<void()> action = handler->second;  // it may replace itself
                    RunReportingErrors(container, action);
                }
                result = 0;
                return true;
            }
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && lParam) {
                auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(container, GWLP_USERDATA));
                if (!state) return false;
                auto handler = state->changes.find(reinterpret_cast<HWND>(lParam));
                if (handler == state->changes.end()) return false;
                const std::function<void()> action = handler->second;
                RunReportingErrors(container, action);
                result = 0;
                return true;
            }
            return false;
        case WM_SETFONT:
            KeepFont(container, reinterpret_cast<HFONT>(wParam));
            return false;
        default:
            return false;
    }
}

RECT ShowThrough(HWND control, HDC dc) {
    RECT area;
    GetClientRect(control, &area);
    FillRect(dc, &area, BackgroundOf(GetParent(control)));
    return area;
}

namespace {

// As the platform's dialog boxes do: the window keeps its focused control while it is inactive and gives it
// back when activated; without one, the first enabled control of its focus order takes the focus. The focus
// never stays on the window itself, where the dialog manager would take a typed letter for a button's.
bool WindowState::keepFocus(HWND window, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_ACTIVATE: {
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused && IsChild(window, focused)) focus = focused;
                return false;
            }
            if (HIWORD(wParam)) return false;  // minimised
            giveFocusBack(window);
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
    if (!target || !IsChild(window, target) || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(window, nullptr, FALSE);
        // A first showing selects an edit's text, as a dialog's first focus does: typing replaces it.
        if (target && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessageW(target, EM_SETSEL, 0, -1);
    }
    if (target && target != GetFocus()) SetFocus(target);
}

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

LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ContainerMessage(panel, message, wParam, lParam, result)) return result;
    if (message == WM_NCDESTROY) ForgetLooks(panel);
    return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace

void RegisterControlClass(const wchar_t* name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) ThrowLastOsError();
}

void RegisterControlClasses() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&common);
        RegisterControlClass(kWindowClass, ControlProcedure<WindowState>);
        RegisterControlClass(kPanelClass, PanelProcedure);
        RegisterFlatButton();
        RegisterGradientBar();
        RegisterShadowLabel();
        RegisterGroupBox();
        RegisterTransparentPicture();
        RegisterCreditsPanel();
        RegisterBrowseFields();
        return true;
    }();
    (void)registered;
}

HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* data) {
    RegisterControlClass(className, procedure);
    HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) ThrowLastOsError("CreateWindowEx");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return window;
}

HBRUSH BackgroundOf(HWND control) {
    for (HWND at = control; at; at = GetParent(at)) {
        if (HBRUSH brush = LooksOf(at).background) return brush;
        if (!(GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD)) break;
    }
    return GetSysColorBrush(COLOR_BTNFACE);
}

void SetBackgroundColour(HWND control, std::optional<COLORREF> colour) {
    HBRUSH brush = colour ? BrushOf(*colour) : nullptr;
    ChangeLooks(control, [brush](Looks& looks) { looks.background = brush; });
    if (IsClass(control, STATUSCLASSNAMEW))
        SendMessageW(control, SB_SETBKCOLOR, 0, colour ? *colour : CLR_DEFAULT);
    InvalidateRect(control, nullptr, TRUE);
}

void SetTextColour(HWND control, std::optional<COLORREF> colour) {
    ChangeLooks(control, [colour](Looks& looks) { looks.text = colour; });
    InvalidateRect(control, nullptr, TRUE);
}

COLORREF ColourOf(HBRUSH brush) {
    LOGBRUSH look{};
    GetObjectW(brush, sizeof look, &look);
    return look.lbColor;
}

void SetClickHandler(HWND button, std::function<void()> handler) {
    HWND window = GetAncestor(button, GA_ROOT);
    CheckedState<WindowState>(window, kWindowClass).clicks[button] = std::move(handler);
}

void SetChangeHandler(HWND edit, std::function<void()> handler) {
    HWND window = GetAncestor(edit, GA_ROOT);
    CheckedState<WindowState>(window, kWindowClass).changes[edit] = std::move(handler);
}

void AcceptDrops(HWND window) {
    // What the shell's DragAcceptFiles does, without loading the shell at start.
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

std::vector<std::string> TakeDrop(HDROP drop) {
    static const auto query = SystemFunction<decltype(::DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
    static const auto finish = SystemFunction<decltype(::DragFinish)>(L"shell32.dll", "DragFinish");
    std::vector<std::string> paths;
    const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(query(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(query(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Narrow(path));
    }
    finish(drop);
    return paths;
}

void SetWindowHook(HWND window, WindowHook hook) {
    CheckedState<WindowState>(window, kWindowClass).hook = std::move(hook);
}

}  // namespace qm
