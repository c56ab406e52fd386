// The floor of the main window's start-up: a window with the main window's controls from its layout table,
// each made with the system's own nearest class (panels and pictures as plain children, labels as statics,
// the check boxes, edits, list, log and status bar as themselves, a folder field as an edit and a button),
// in the table's size and font, shown as the one-window program shows its window. No pictures, colours,
// settings or handlers: what any program pays for these native controls under this system.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <map>
#include <string>
#include <string_view>

#include "window_logic/window_layout.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the main window's class uses this procedure, so destroying that window posts the quit
    // message that ends the loop in wWinMain.
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

constexpr wchar_t kWindowClass[] = L"QmBenchNativeControls";
constexpr wchar_t kHolderClass[] = L"QmBenchHolder";

struct NativeClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle = 0;
};

// Kinds without a case of their own, FolderEdit and FileEdit among them, become plain holders;
// wWinMain then fills those two with an edit and a button.
NativeClass NativeFor(qm::ControlKind kind) {
    using enum qm::ControlKind;
    switch (kind) {
        case Label:
        case CaptionLabel:
        case ShadowLabel:
            return {L"STATIC", SS_LEFT};
        case ListBox:
            return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL,
                    WS_EX_CLIENTEDGE};
        case Memo:
            return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                    WS_EX_CLIENTEDGE};
        case FlatButton:
        case PushButton:
            return {L"BUTTON", BS_PUSHBUTTON};
        case CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX};
        case Edit:
        case PasswordEdit:
            return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case StatusBar:
            // These styles stop the status bar from sizing itself and moving to its parent's edge,
            // so it keeps the rectangle from the table.
            return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER};
        default:
            // WS_EX_CONTROLPARENT lets the dialog keys in the message loop reach controls nested
            // inside a holder.
            return {kHolderClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    }
}

std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    // The length is passed explicitly, so the count has no terminating NUL and the string gets
    // exactly that size. A length of zero is an error for this call, hence the early return above.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

HWND Make(const NativeClass& kind, const std::wstring& text, int x, int y, int width, int height, HWND parent,
          HFONT font) {
    HWND made = ::CreateWindowExW(kind.extendedStyle, kind.name, text.c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style, x, y, width, height,
                                  parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // The control keeps the handle, not a copy, so the font must live as long as the controls do.
    if (made) ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return made;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&common);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassW(&windowClass)) return 1;
    // The same structure registers the holders, which keep the cursor and brush but take the
    // default procedure, so destroying a holder never posts a quit message.
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.lpszClassName = kHolderClass;
    if (!::RegisterClassW(&windowClass)) return 1;

    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::mainWindow);
    // The table gives the client size. Adjusting moves left and top below zero, so the window's
    // size is taken as differences.
    RECT outer{0, 0, layout.clientWidth, layout.clientHeight};
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window =
        ::CreateWindowExW(0, kWindowClass, QM_NATIVE_CONTROLS_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                          CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                          nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    LOGFONTW look{};
    // Eight points at 96 dots per inch: -768 / 72 truncates to -10. A negative height asks for the
    // character height without internal leading.
    look.lfHeight = -8 * 96 / 72;
    look.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(look.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&look);

    // The keys are views, so the text behind the control names must outlive this map.
    std::map<std::string_view, HWND> made;
    for (const qm::ControlLayout& control : layout.controls) {
        // A parent must stand before its children in the table; at() throws for a name not yet
        // made.
        HWND parent = control.parent.empty() ? window : made.at(control.parent);
        const qm::Rect& r = control.rect;
        HWND child = Make(NativeFor(control.kind), Wide(control.caption), r.left, r.top, r.width, r.height,
                          parent, font);
        if (!child) return 1;
        if (control.kind == qm::ControlKind::FolderEdit || control.kind == qm::ControlKind::FileEdit) {
            // The button is a square at the right end: in a field 200 wide and 20 high, the edit
            // takes 0 to 180 and the button the last 20.
            Make(NativeFor(qm::ControlKind::Edit), L"", 0, 0, r.width - r.height, r.height, child, font);
            Make(NativeFor(qm::ControlKind::PushButton), L"...", r.width - r.height, 0, r.height, r.height,
                 child, font);
        }
        made.emplace(control.name, child);
    }
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message handled here has already been dispatched, so passing it on would process it
        // twice.
        if (::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
