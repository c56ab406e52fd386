/*
 * Puts plain interfaces over window handles: calls become window messages or Win32 calls, and text
 * passes through Wide on its way into a control and through Narrow on its way out. Apart from
 * WindowTimer and MemoLog, the adapters here hold nothing but handles, which they do not destroy,
 * so the control itself keeps the state. WindowTimer owns a hidden window and calls its function
 * from that window's procedure. MemoLog builds on it: append gathers lines, and the timer, a read
 * or an uncovering moves them into the memo through showPending.
 */
#include "win32/role_adapters.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/windows_text.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/dialogs.h"
#include "win32/flat_button.h"
#include "win32/gradient_bar.h"
#include "window_logic/colours.h"

namespace qm {
namespace {

constexpr wchar_t kTimerClass[] = L"QmTimer";

// An entry's width in the list's font, with the room the list box leaves at the left and right of its text.
int EntryWidth(HWND list, const std::wstring& entry) {
    HDC dc = GetDC(list);
    // A device context from GetDC starts with the system font, so without this the width would be
    // that of other letters than the list draws. The old font goes back in before the context is
    // released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, entry.c_str(), static_cast<int>(entry.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // With an edge of 2 pixels, a text 100 pixels wide gives 104.
    return size.cx + 2 * GetSystemMetrics(SM_CXEDGE);
}

std::wstring EntryText(HWND list, int index) {
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the one more:
    // "abc" gets a buffer of 4, and the returned 3 then cuts the null off. The index must be that
    // of an existing entry, which the callers see to.
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The list scrolls sideways as far as its widest entry reaches.
void FitHorizontalExtent(HWND list) {
    // An empty list ends with an extent of 0 and so has nothing to scroll sideways.
    int widest = 0;
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) widest = std::max(widest, EntryWidth(list, EntryText(list, i)));
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

// A folder or file field is a window around its edit, and text and focus belong to the inner one;
// any other control is taken as the edit itself.
HWND EditOf(HWND control) {
    if (IsClass(control, kFolderFieldClass) || IsClass(control, kFileFieldClass)) return FieldEdit(control);
    return control;
}

}  // namespace

EditText::EditText(HWND control) : control_(control), edit_(EditOf(control)) {}

std::string EditText::text() const {
    return Narrow(WindowText(edit_));
}

void EditText::setText(const std::string& text) {
    SetWindowTextW(edit_, Wide(text).c_str());
}

bool EditText::enabled() const {
    return IsWindowEnabled(control_);
}

void EditText::setEnabled(bool enabled) {
    EnableWindow(control_, enabled);
}

// Greying colours the inner edit, while setEnabled acts on the whole control; neither method calls
// the other.
void EditText::setGreyed(bool greyed) {
    SetBackgroundColour(edit_, greyed ? std::optional<COLORREF>(kOffFieldGrey) : std::nullopt);
}

void EditText::setFocus() {
    SetFocus(edit_);
}

bool CheckBoxButton::checked() const {
    // The undetermined state of a three-state box reads as not checked.
    return SendMessageW(button_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBoxButton::setChecked(bool checked) {
    SendMessageW(button_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBoxButton::enabled() const {
    return IsWindowEnabled(button_);
}

void CheckBoxButton::setEnabled(bool enabled) {
    EnableWindow(button_, enabled);
}

int ListBoxEntries::count() const {
    return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
}

std::string ListBoxEntries::item(int index) const {
    // With three entries, 0 to 2 pass and 3 throws. The check comes first because EntryText sizes
    // its buffer from the control's answer, which is an error value for a wrong index.
    if (index < 0 || index >= count()) throw ListIndexError(index);
    return Narrow(EntryText(list_, index));
}

int ListBoxEntries::selected() const {
    const LRESULT index = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void ListBoxEntries::add(const std::string& entry) {
    const std::wstring text = Wide(entry);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const int width = EntryWidth(list_, text);
    // The extent only grows here, so one measurement is enough: at an extent of 120, an entry of
    // 150 sets 150 and one of 90 changes nothing.
    if (width > static_cast<int>(SendMessageW(list_, LB_GETHORIZONTALEXTENT, 0, 0)))
        SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

void ListBoxEntries::remove(int index) {
    if (index < 0 || index >= count()) throw ListIndexError(index);
    SendMessageW(list_, LB_DELETESTRING, index, 0);
    // The removed entry may have been the widest, so the remaining ones are measured again.
    FitHorizontalExtent(list_);
}

void ListBoxEntries::clear() {
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    // Reset along with the entries: add only widens the extent, so the old width would otherwise
    // outlive them.
    SendMessageW(list_, LB_SETHORIZONTALEXTENT, 0, 0);
}

void ListBoxEntries::clearSelection() {
    // The index -1 takes the selection away; the control answers LB_ERR even then, so the result
    // tells nothing.
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int GradientProgress::position() const {
    return GradientPosition(bar_);
}

void GradientProgress::setPosition(int position) {
    SetGradientPosition(bar_, position);
}

WindowTimer::WindowTimer(unsigned milliseconds, std::function<void()> tick)
    : milliseconds_(milliseconds), tick_(std::move(tick)) {}

// The window holds a pointer to this object, so it must not outlive it. DestroyWindow works only
// on the thread that created the window, which is the one that first called start.
WindowTimer::~WindowTimer() {
    if (window_) DestroyWindow(window_);
}

// Its window is made at the first start: most timers of a window wait for a press, and the window
// shows sooner without them.
void WindowTimer::start() {
    if (!window_) window_ = CreateMessageWindow(kTimerClass, Procedure, this);
    // The id is the same at each start, so starting a running timer replaces it and its interval
    // begins anew.
    SetTimer(window_, 1, milliseconds_, nullptr);
    active_ = true;
}

void WindowTimer::stop() {
    // KillTimer does not take back a WM_TIMER already in the queue; the cleared flag makes
    // Procedure pass over it. Before the first start there is no window and nothing to kill.
    if (window_) KillTimer(window_, 1);
    active_ = false;
}

LRESULT CALLBACK WindowTimer::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* timer = reinterpret_cast<WindowTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive while the window is being created may find no object yet and get the
    // default handling.
    if (message != WM_TIMER || !timer) return DefWindowProcW(window, message, wParam, lParam);
    // A tick that stops the timer leaves no further tick queued behind it.
    if (timer->active_) {
        // An exception must not leave a window procedure, as the system's code lies between it and
        // the message loop. A failing tick does not stop the timer by itself.
        try {
            timer->tick_();
        } catch (const std::exception& error) {
            ShowErrorMessage(nullptr, error.what());
        }
    }
    return 0;
}

void TopLevelWindow::show() {
    ShowWindow(window_, SW_SHOW);
}

void TopLevelWindow::hide() {
    ShowWindow(window_, SW_HIDE);
}

void TopLevelWindow::close() {
    // Sent, not posted: the window's own close handling has run by the time this returns, and it
    // decides what closing means.
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

bool TopLevelWindow::visible() const {
    return IsWindow(window_) && IsWindowVisible(window_);
}

void ControlFocus::setFocus() {
    SetFocus(control_);
}

std::vector<std::string> OpenFilePicker::pickPdfs(const std::string& startFolder) {
    return PickPdfs(owner_, startFolder);
}

std::optional<std::string> OpenFilePicker::pickFolder(const std::string& startFolder) {
    return PickFolderOf(owner_, startFolder);
}

// The repeating timer serves as a single shot: showPending stops it first, and a later append
// starts it again.
MemoLog::MemoLog(HWND memo) : memo_(memo), batch_(kBatchMilliseconds, [this] { showPending(); }) {}

void MemoLog::append(const std::string& line) {
    if (!pending_.empty()) pending_ += L"\r\n";
    pending_ += Wide(line);
    // A running batch is left alone. Starting it again would restart its interval, and lines
    // arriving faster than that would put off the display for as long as they kept coming.
    if (!covered_ && !batch_.active()) batch_.start();
}

std::string MemoLog::text() {
    // The memo lacks the gathered lines until they are put in, so a read without this would miss
    // the newest ones.
    showPending();
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(memo_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo_, text.data(), static_cast<int>(text.size()))));
    std::wstring lines;
    lines.reserve(text.size());
    // The edit breaks lines with "\r\n"; with the carriage returns left out, the caller gets "\n"
    // alone.
    for (wchar_t c : text) {
        if (c != L'\r') lines += c;
    }
    return Narrow(lines);
}

void MemoLog::clear() {
    // The gathered lines go as well, or a batch begun before the clearing would bring old lines
    // back into the empty memo.
    batch_.stop();
    pending_.clear();
    SetWindowTextW(memo_, L"");
}

void MemoLog::setCovered(bool covered) {
    covered_ = covered;
    // While covered, append starts no batch, so the lines gathered meanwhile are put in here.
    if (!covered) showPending();
}

void MemoLog::showPending() {
    batch_.stop();
    if (pending_.empty()) return;
    // Emptied before the edit is touched, so a line appended from here on belongs to the next
    // batch and none is inserted twice.
    const std::wstring lines = std::exchange(pending_, {});
    const int end = GetWindowTextLengthW(memo_);
    SendMessageW(memo_, EM_SETSEL, end, end);
    // The gathered text has no break at its front, so one is added when the memo already holds
    // text; an empty memo gets no blank first line.
    const std::wstring text = (end > 0 ? L"\r\n" : L"") + lines;
    SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // The caret at the start of the last line: the view follows it down, and stays at the left however
    // long that line is. Counted from the inserted text, not asked of the edit, which would walk its lines.
    const std::size_t lastBreak = text.rfind(L"\r\n");
    // With 10 characters in the memo and "ab\r\ncd" gathered, the inserted text is "\r\nab\r\ncd",
    // its last break lies at 4, and the caret goes to 10 + 4 + 2 = 16, right before "cd". Without
    // a break the inserted text is a single line starting at `end`.
    const auto start = static_cast<WPARAM>(end + (lastBreak == std::wstring::npos ? 0 : lastBreak + 2));
    SendMessageW(memo_, EM_SETSEL, start, static_cast<LPARAM>(start));
    SendMessageW(memo_, EM_SCROLLCARET, 0, 0);
    SendMessageW(memo_, WM_HSCROLL, SB_LEFT, 0);
    // Drawn anew whole, scroll bars and their corner included: the edit's own scrolling while it inserts
    // leaves lines drawn twice and the corner unpainted.
    RedrawWindow(memo_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void StatusBarLine::setText(const std::string& text) {
    SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void FlatConvertButtons::setConvertEnabled(bool enabled) {
    EnableWindow(convert_, enabled);
}

void FlatConvertButtons::setCancelCaptionRed(bool red) {
    SetCaptionColour(cancel_, red ? kRed : kBlack);
}

void FlatConvertButtons::setCancelEnabled(bool enabled) {
    EnableWindow(cancel_, enabled);
}

HWND NumberFieldArrows(HWND field) {
    // The arrows are looked for among the panel's direct children; a panel without any gives null
    // too.
    return IsClass(field, kPanelClass) ? FindWindowExW(field, nullptr, UPDOWN_CLASSW, nullptr) : nullptr;
}

int NumberFieldValue(HWND arrows) {
    int minimum = 0, maximum = 0;
    // The range must have its smaller number as the minimum, because std::clamp requires its lower
    // bound not to exceed the upper one.
    SendMessageW(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
                 reinterpret_cast<LPARAM>(&maximum));
    BOOL failed = FALSE;
    const int value =
        static_cast<int>(SendMessageW(arrows, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    // A typed text that is no number in the range reads as the nearest end of it; the edit takes digits only.
    return std::clamp(value, minimum, maximum);
}

void SetNumberFieldValue(HWND arrows, int value) {
    SendMessageW(arrows, UDM_SETPOS32, 0, value);
}

void ErrorMessageBox::showError(const std::string& text) {
    ShowErrorMessage(owner_, text);
}

}  // namespace qm
