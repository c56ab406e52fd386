#pragma once
// What the controls of the Win32 windows share, beyond the system's own classes: the classes of a window
// and a panel built from a layout, colours kept for each control (so that every container answers its
// children's colour questions the same way), and the handlers a built window runs. Each
// drawn control has a file of its own (flat_button, gradient_bar, shadow_label, group_box,
// transparent_picture, credits_panel, browse_field); their style bits are distinct from one another.

#include <windows.h>
#undef MessageBox  // the engine's role of that name
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

inline constexpr wchar_t kWindowClass[] = L"QmWindow";  // a top-level window built from a layout
inline constexpr wchar_t kPanelClass[] = L"QmPanel";

// Lets the window take files dropped on it, as WM_DROPFILES.
void AcceptDrops(HWND window);
// The files dropped in a WM_DROPFILES, in the order of the drop; the drop is done with afterwards.
std::vector<std::string> TakeDrop(HDROP drop);

// Registers the classes of all the controls and the common controls; again is harmless.
void RegisterControlClasses();

// The background a control fills with: its own colour, else its parent's, else the dialog colour.
HBRUSH BackgroundOf(HWND control);
// Gives the control its own background colour (nothing: its parent's again), and its text colour.
void SetBackgroundColour(HWND control, std::optional<COLORREF> colour);
void SetTextColour(HWND control, std::optional<COLORREF> colour);
COLORREF ColourOf(HBRUSH brush);
// A control made in another's place takes its colours and font.
void CopyLooks(HWND from, HWND to);

// What a click of a button (push, check or flat) or of a clickable picture inside a built window runs, and
// a double-click of a credits panel. Exceptions that leave it are shown as error messages.
void SetClickHandler(HWND button, std::function<void()> handler);
// What a change of an edit's text inside a built window runs.
void SetChangeHandler(HWND edit, std::function<void()> handler);

// A built window's own handling of its messages, asked before the rest: true when it handled the message,
// with `result` the message's result.
using WindowHook = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
void SetWindowHook(HWND window, WindowHook hook);

// Runs `action`; an exception that leaves it is shown as an error message over `owner`.
void RunReportingErrors(HWND owner, const std::function<void()>& action);

// A message-only window of a class of its own, with `data` as its user data.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* data);

// Whether the control is of that window class, letters in any case.
bool IsClass(HWND control, const wchar_t* name);

// A window's text, as Windows holds it.
std::wstring WindowText(HWND control);

}  // namespace qm
