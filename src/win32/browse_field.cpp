/*
 * Implements the folder field and the file field as one window procedure state, BrowseField,
 * registered under two class names; the class of the window decides at run time which picker and
 * which drop rules apply. On creation the field makes its edit and button, and later messages keep
 * them sized, enabled and focused with it. The chosen path lives only in the edit's text: browsing
 * starts from it, and a picked or dropped path replaces it.
 */
#include "win32/browse_field.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/windows_text.h"
#include "win32/control_parts.h"
#include "win32/dialogs.h"
#include "window_logic/path_fields.h"

namespace qm {
namespace {

constexpr int kEditId = 1;
constexpr int kBrowseId = 2;

// An edit with a browse button at its right end, as tall as the field is high.
struct BrowseField {
    HWND edit = nullptr;
    HWND button = nullptr;
    std::string filter;

    // The button is a square as wide as the field is high, and the edit takes the rest: a client
    // area of 200 by 21 gives an edit 179 wide and a 21 by 21 button at x 179.
    static void place(HWND field, HWND edit, HWND button) {
        RECT area;
        GetClientRect(field, &area);
        const int side = area.bottom;
        MoveWindow(edit, 0, 0, area.right - side, area.bottom, TRUE);
        MoveWindow(button, area.right - side, 0, side, side, TRUE);
    }

    // The edit's present text decides where the picker starts. When nothing is chosen, the text
    // stays as it was.
    void browse(HWND field) const {
        const std::string current = Narrow(WindowText(edit));
        std::optional<std::string> chosen;
        if (IsClass(field, kFolderFieldClass)) {
            chosen = PickFolder(field, FolderPickerStart(current, FolderExists(current)));
        } else {
            const auto isFolder = [](const std::string& path) { return FolderExists(path); };
            chosen = PickFile(GetAncestor(field, GA_ROOT), FilePickerStart(current, isFolder), filter);
        }
        if (chosen) SetWindowTextW(edit, Wide(*chosen).c_str());
    }

    // The first dropped item, a file or folder, fills the field as its rules say. A greyed field is no
    // target: its drop goes to its window, as a drop on any other spot would.
    void drop(HWND field, HDROP dropped) const {
        // This test comes before the drop is read, because a disabled field hands the same drop
        // handle on to its top-level window and must not use it itself afterwards.
        if (!PathFieldTakesDrops(IsWindowEnabled(field))) {
            SendMessageW(GetAncestor(field, GA_ROOT), WM_DROPFILES, reinterpret_cast<WPARAM>(dropped), 0);
            return;
        }
        std::vector<DroppedItem> items;
        for (std::string& path : TakeDrop(dropped)) items.push_back({.local = true, .path = std::move(path)});
        const std::optional<std::string> offered = OfferedPath(items);
        if (!offered) return;
        const bool isFolder = FolderExists(*offered);
        // A folder field takes its text from the item whether that is a file or a folder; a file
        // field keeps its old text when FileFieldTakes refuses the item.
        if (IsClass(field, kFolderFieldClass)) {
            SetWindowTextW(edit, Wide(FolderFieldText(*offered, isFolder)).c_str());
        } else if (FileFieldTakes(isFolder)) {
            SetWindowTextW(edit, Wide(*offered).c_str());
        }
    }

    static std::optional<std::string> PickFolder(HWND field, const std::string& start) {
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
                // Returning -1 from WM_CREATE makes CreateWindowExW fail and give its caller a
                // null handle.
                if (!edit || !button) return -1;
                AcceptDrops(field);
                // Both parts were created with no size, so they get their first places here.
                place(field, edit, button);
                return 0;
            }
            case WM_SIZE:
                place(field, edit, button);
                return 0;
            case WM_SETFONT:
                SendMessageW(edit, WM_SETFONT, wParam, lParam);
                SendMessageW(button, WM_SETFONT, wParam, lParam);
                // Leaves the switch instead of returning, so the field's own handling of the font
                // message still runs.
                break;
            case WM_ENABLE:
                // Disabling a parent blocks its children's input but does not grey them, so both
                // parts are switched along with the field.
                EnableWindow(edit, static_cast<BOOL>(wParam));
                EnableWindow(button, static_cast<BOOL>(wParam));
                return 0;
            case WM_SETFOCUS:
                SetFocus(edit);
                return 0;
            case WM_DROPFILES:
                // The work runs inside RunReportingErrors so that an exception becomes a message
                // over the top-level window instead of leaving the window procedure.
                RunReportingErrors(GetAncestor(field, GA_ROOT),
                                   [&] { drop(field, reinterpret_cast<HDROP>(wParam)); });
                return 0;
            case WM_COMMAND:
                // Only the button's own click is taken here; other notifications, such as the
                // edit's text changes, go on to ContainerMessage below.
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

}  // namespace

void RegisterBrowseFields() {
    RegisterControlClass(kFolderFieldClass, ControlProcedure<BrowseField>);
    RegisterControlClass(kFileFieldClass, ControlProcedure<BrowseField>);
}

HWND FieldEdit(HWND field) {
    // A window that is not a folder field is looked up as a file field, so these two classes are
    // the only ones meant to be passed.
    if (!IsClass(field, kFolderFieldClass)) return CheckedState<BrowseField>(field, kFileFieldClass).edit;
    return CheckedState<BrowseField>(field, kFolderFieldClass).edit;
}

void SetFileFilter(HWND fileField, const std::string& filter) {
    CheckedState<BrowseField>(fileField, kFileFieldClass).filter = filter;
}

}  // namespace qm
