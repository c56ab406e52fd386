#pragma once
// The controls of the Win32 windows that the system classes do not offer, drawn with GDI: the flat
// transparent button, the gradient bar, the shadow label, the picture, the credits panel, and the panel
// and folder/file field that hold other controls. Colours travel as window properties, so that every
// container answers its children's colour questions the same way.

#include <windows.h>
#undef MessageBox  // the engine's role of that name
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/Pictures.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr wchar_t kWindowClass[] = L"QmWindow";  // a top-level window built from a layout
inline constexpr wchar_t kPanelClass[] = L"QmPanel";
inline constexpr wchar_t kFlatButtonClass[] = L"QmFlatButton";
inline constexpr wchar_t kGradientBarClass[] = L"QmGradientBar";
inline constexpr wchar_t kShadowLabelClass[] = L"QmShadowLabel";
inline constexpr wchar_t kGroupBoxClass[] = L"QmGroupBox";
inline constexpr wchar_t kPictureClass[] = L"QmPicture";
inline constexpr wchar_t kCreditsPanelClass[] = L"QmCreditsPanel";
inline constexpr wchar_t kFolderFieldClass[] = L"QmFolderField";
inline constexpr wchar_t kFileFieldClass[] = L"QmFileField";

// A shadow label's style bit: its text centred on its rectangle.
inline constexpr DWORD kCentredText = 0x1;
// A flat button's style bit: its caption keeps its own colour under the mouse.
inline constexpr DWORD kKeepsCaptionColour = 0x2;
// A picture's style bit: it shows the hand cursor and its clicks reach its window's click handler.
inline constexpr DWORD kClickable = 0x4;
// A picture's style bit: the mouse goes through the pixels its picture leaves out.
inline constexpr DWORD kSeeThrough = 0x8;

// The files dropped in a WM_DROPFILES, in the order of the drop; the drop itself stays the caller's.
std::vector<std::string> DroppedPaths(HDROP drop);

// Registers the classes above and the common controls; again is harmless.
void RegisterControlClasses();

// The background a control fills with: its own colour, else its parent's, else the dialog colour.
HBRUSH BackgroundOf(HWND control);
// Gives the control its own background colour (nothing: its parent's again), and its text colour.
void SetBackgroundColour(HWND control, std::optional<COLORREF> colour);
void SetTextColour(HWND control, std::optional<COLORREF> colour);
COLORREF ColourOf(HBRUSH brush);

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

// The flat button's caption colour: red or black as the window logic says.
void SetCaptionColour(HWND flatButton, COLORREF colour);

// The gradient bar's position, 0 to 100.
int GradientPosition(HWND bar);
void SetGradientPosition(HWND bar, int position);
// The bar's gradient and the background's, each from left to right.
void SetGradientColours(HWND bar, COLORREF barFrom, COLORREF barTo, COLORREF backFrom, COLORREF backTo);

// A picture's bitmap, or the credits panel's roll's picture.
void SetPicture(HWND control, Bitmap picture);

// The size a shadow label's text takes in its font, its shadow included.
SIZE ShadowLabelSize(HWND label);

// The credits panel's roll: its lines, and whether it runs (its child labels hidden meanwhile).
void SetCreditsLines(HWND panel, std::vector<std::string> lines);
void SetCreditsActive(HWND panel, bool active);
bool CreditsActive(HWND panel);
int CreditsOffset(HWND panel);

// A folder or file field's edit, and the file field's filter ("Programme (*.exe)|*.exe|...").
HWND FieldEdit(HWND field);
void SetFileFilter(HWND fileField, const std::string& filter);

// The modal open-file picker; `filter` as SetFileFilter takes it.
std::optional<std::string> PickFile(HWND owner, const FileQuestion& question, const std::string& filter);
// The system's current open dialog for existing PDFs, several at once ("PDF-Dateien (*.pdf)", then
// "Alle Dateien"), and for a folder. An empty start folder is the user's documents folder. COM must be
// started on the calling thread.
std::vector<std::string> PickPdfs(HWND owner, const std::string& startFolder);
std::optional<std::string> PickFolderOf(HWND owner, const std::string& startFolder);
// The system's current save dialog for a text file ("Textdateien (*.txt)", then "Alle Dateien"), with the
// name filled in; it asks before it replaces a file.
std::optional<std::string> PickTextFileToSave(HWND owner, const std::string& startFolder,
                                              const std::string& fileName);

// A message-only window of a class of its own, with `data` as its user data.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* data);

// Whether the control is of that window class, letters in any case.
bool IsClass(HWND control, const wchar_t* name);

// A window's text, as Windows holds it.
std::wstring WindowText(HWND control);

// The error message: title "Fehler", the error icon, one OK button.
void ShowErrorMessage(HWND owner, const std::string& text);

}  // namespace qm
