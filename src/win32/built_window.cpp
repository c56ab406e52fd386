#include "win32/built_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/os_error.h"
#include "platform/windows_text.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/credits_panel.h"
#include "win32/flat_button.h"
#include "win32/gradient_bar.h"
#include "win32/group_box.h"
#include "win32/pictures.h"
#include "win32/shadow_label.h"
#include "win32/transparent_picture.h"

namespace qm {
namespace {

using enum ControlKind;

constexpr int kFontPoints = 8;
constexpr int kFirstControlId = 100;

struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle = 0;
};

ClassAndStyle ClassFor(const ControlLayout& control) {
    const DWORD centred = control.alignment == Alignment::Centre ? SS_CENTER : SS_LEFT;
    switch (control.kind) {
        case Panel:
            return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case Label:
        case CaptionLabel:
            return {L"STATIC", centred};
        case ShadowLabel:
            return {kShadowLabelClass, control.alignment == Alignment::Centre ? kCentredText : 0};
        case Picture:
            return {kPictureClass, 0};
        case TransparentPicture:
            return {kPictureClass, kSeeThrough};
        case ListBox:
            return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL,
                    WS_EX_CLIENTEDGE};
        case Memo:
            // Editable, as the user may change the log's text; it never wraps.
            return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                    WS_EX_CLIENTEDGE};
        case FlatButton:
            return {kFlatButtonClass, 0};
        case PushButton:
            return {L"BUTTON", BS_PUSHBUTTON};
        case CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX};
        case Edit:
            return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case PasswordEdit:
            return {L"EDIT", ES_AUTOHSCROLL | ES_PASSWORD, WS_EX_CLIENTEDGE};
        case FolderEdit:
            return {kFolderFieldClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case FileEdit:
            return {kFileFieldClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case SpinBox:
            // A panel that holds the edit and its arrows.
            return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case GroupBox:
            return {kGroupBoxClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case GradientBar:
            return {kGradientBarClass, 0};
        case StatusBar:
            return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER};
        case CreditsPanel:
            return {kCreditsPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    }
    throw std::logic_error("a control kind without a class");
}

HWND Create(const ClassAndStyle& kind, const std::wstring& text, DWORD style, const RECT& place, HWND parent,
            int id = 0) {
    HWND made = CreateWindowExW(kind.extendedStyle, kind.className, text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style | style, place.left,
                                place.top, place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                nullptr);
    if (!made) ThrowLastOsError("CreateWindowEx");
    return made;
}

// The edit and arrows inside a spin box, filling it.
void MakeSpinParts(HWND holder) {
    RECT area;
    GetClientRect(holder, &area);
    HWND edit =
        Create({L"EDIT", ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE}, L"", WS_TABSTOP, area, holder);
    // Aligned right, the arrows take their width from the edit.
    HWND arrows = Create({UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
                         L"", 0, area, holder);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
}

// Tab order is z-order among siblings, and the dialog manager walks into a panel where the panel stands: the
// ones in the tab order first, by their place in it (a panel by the first place among what it holds); the
// rest after them, each made later above the one before, as later controls lie on top. A new child goes
// beneath its siblings, so the controls are made in that order, each parent before what it holds, and need
// no restacking afterwards (under some systems each restacking asks the server several times).
std::vector<std::size_t> CreationOrder(const WindowLayout& layout) {
    const std::size_t count = layout.controls.size();
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = layout.controls[i].tabOrder;
    // Children come after their parents in the table: walking it backwards hands each place up the chain.
    std::vector<std::size_t> parentOf(count, count);
    for (std::size_t i = 0; i < count; ++i) {
        if (layout.controls[i].parent.empty()) continue;
        for (std::size_t p = 0; p < i; ++p)
            if (layout.controls[p].name == layout.controls[i].parent) {
                parentOf[i] = p;
                break;
            }
        if (parentOf[i] == count)
            throw std::logic_error(std::string(layout.controls[i].name) + " comes before its parent " +
                                   std::string(layout.controls[i].parent));
    }
    for (std::size_t i = count; i-- > 0;) {
        const std::size_t p = parentOf[i];
        if (order[i] < 0 || p == count) continue;
        if (order[p] < 0 || order[i] < order[p]) order[p] = order[i];
    }
    // Each parent's children (the window's under `count`) from top to bottom.
    std::vector<std::vector<std::size_t>> children(count + 1);
    for (std::size_t i = 0; i < count; ++i) children[parentOf[i]].push_back(i);
    for (std::vector<std::size_t>& siblings : children)
        std::stable_sort(siblings.begin(), siblings.end(), [&](std::size_t a, std::size_t b) {
            if ((order[a] >= 0) != (order[b] >= 0)) return order[a] >= 0;
            if (order[a] >= 0) return order[a] < order[b];
            return a > b;
        });
    std::vector<std::size_t> sequence;
    std::vector<std::size_t> pending(children[count].rbegin(), children[count].rend());
    while (!pending.empty()) {
        const std::size_t next = pending.back();
        pending.pop_back();
        sequence.push_back(next);
        pending.insert(pending.end(), children[next].rbegin(), children[next].rend());
    }
    return sequence;
}

void SetFontEverywhere(HWND parent, HFONT font) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetFontEverywhere(child, font);
    }
}

// Quillmere's icon, made once, for every window: a window showing none would show the system's.
HICON ProgramIcon(WPARAM size) {
    static const HICON big = LoadIconPicture("icon-32.png");
    static const HICON little = LoadIconPicture("icon-16.png");
    return size == ICON_SMALL ? little : big;
}

HFONT MakeFont(int dpi, bool bold) {
    LOGFONTW look{};
    look.lfHeight = -MulDiv(kFontPoints, dpi, 72);
    look.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    look.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(look.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&look);
    if (!font) ThrowLastOsError("CreateFontIndirect");
    return font;
}

}  // namespace

int SystemDpi() {
    // Fixed for the process's life; asked once, since under some systems each device context asks the
    // server.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int asked = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return asked > 0 ? asked : 96;
    }();
    return dpi;
}

BuiltWindow::BuiltWindow(HWND window, HFONT font, HFONT bold) : window_(window), font_(font), bold_(bold) {}

BuiltWindow::~BuiltWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
    DeleteObject(font_);
    DeleteObject(bold_);
}

HWND BuiltWindow::control(std::string_view name) const {
    auto found = controls_.find(name);
    if (found == controls_.end()) throw std::out_of_range("no control " + std::string(name));
    return found->second;
}

std::unique_ptr<BuiltWindow> BuildWindow(FormId form, HWND owner) {
    RegisterControlClasses();
    const WindowLayout& layout = LayoutOf(form);
    const int dpi = SystemDpi();
    auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };

    // The main window: a sizing border, system menu, minimise and maximise boxes. The dialogs: a dialog
    // frame with a close box; the wait dialog none, and above every other window.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME |
                  WS_CLIPCHILDREN;
    DWORD extendedStyle = WS_EX_CONTROLPARENT;
    if (form != FormId::mainWindow) {
        style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | (form == FormId::waitWindow ? 0 : WS_SYSMENU);
        extendedStyle |= WS_EX_DLGMODALFRAME | (form == FormId::waitWindow ? WS_EX_TOPMOST : 0);
    }
    HFONT font = MakeFont(dpi, false);
    HFONT bold = MakeFont(dpi, true);
    RECT outer{0, 0, scaled(layout.clientWidth), scaled(layout.clientHeight)};
    AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
    HWND window =
        CreateWindowExW(extendedStyle, kWindowClass, Wide(layout.title).c_str(), style, CW_USEDEFAULT,
                        CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        DeleteObject(font);
        DeleteObject(bold);
        ThrowLastOsError("CreateWindowEx");
    }
    auto built = std::make_unique<BuiltWindow>(window, font, bold);
    SetBackgroundColour(window, layout.colour);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (WPARAM size : {ICON_BIG, ICON_SMALL})
        SendMessageW(window, WM_SETICON, size, reinterpret_cast<LPARAM>(ProgramIcon(size)));

    std::map<std::string, HWND, std::less<>>& controls = built->controls_;
    for (const std::size_t index : CreationOrder(layout)) {
        const ControlLayout& control = layout.controls[index];
        const HWND parent = control.parent.empty() ? window : controls.find(control.parent)->second;
        const Rect& r = control.rect;
        const RECT place{scaled(r.left), scaled(r.top), scaled(r.left + r.width), scaled(r.top + r.height)};
        const DWORD tabStop = control.tabOrder >= 0 && control.kind != SpinBox ? WS_TABSTOP : 0;
        // Ids the dialog manager can name a default button by; none of them IDOK or IDCANCEL.
        const int id = kFirstControlId + static_cast<int>(index);
        HWND child = Create(ClassFor(control), Wide(control.caption), tabStop, place, parent, id);
        if (control.kind == SpinBox) MakeSpinParts(child);
        if (!control.picture.empty()) {
            Bitmap picture = LoadPicture(control.picture, control.kind == TransparentPicture);
            if (control.kind == CreditsPanel) {
                SetCreditsGlyph(child, std::move(picture));
            } else {
                SetPicture(child, std::move(picture));
            }
        }
        if (control.colour) SetBackgroundColour(child, control.colour);  // a new control has none
        if (control.textColour) {
            if (control.kind == FlatButton) {
                SetCaptionColour(child, *control.textColour);
            } else {
                SetTextColour(child, *control.textColour);
            }
        }
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(control.bold ? bold : font), FALSE);
        // The parts a control makes for itself (the table's own children are made later, and get theirs).
        const bool hasParts =
            control.kind == SpinBox || control.kind == FolderEdit || control.kind == FileEdit;
        if (hasParts && !control.bold) SetFontEverywhere(child, font);
        if (control.kind == ShadowLabel) {
            // As large as its text: only its place comes from the table.
            const SIZE size = ShadowLabelSize(child);
            const int left = control.alignment == Alignment::Centre
                                 ? place.left + (place.right - place.left - size.cx) / 2
                                 : place.left;
            MoveWindow(child, left, place.top, size.cx, size.cy, FALSE);
        }
        controls.emplace(std::string(control.name), child);
    }
    return built;
}

}  // namespace qm
