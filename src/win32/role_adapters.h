#pragma once
// The window logic's control interfaces and the engine's roles on the handles of a built window.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <functional>
#include <optional>
#include <string>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

// An edit, or the edit of a folder or file field.
class EditText : public TextField, public Focusable {
  public:
    explicit EditText(HWND control);
    std::string text() const override;
    void setText(const std::string& text) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    void setGreyed(bool greyed) override;
    void setFocus() override;

  private:
    HWND control_;  // what is enabled: the field as a whole
    HWND edit_;     // what holds the text
};

class CheckBoxButton : public CheckBox {
  public:
    explicit CheckBoxButton(HWND button) : button_(button) {}
    bool checked() const override;
    void setChecked(bool checked) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;

  private:
    HWND button_;
};

class WindowShown : public Shown {
  public:
    explicit WindowShown(HWND window) : window_(window) {}
    void setShown(bool shown) override { ShowWindow(window_, shown ? SW_SHOWNA : SW_HIDE); }
    bool shown() const override { return (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0; }

  private:
    HWND window_;
};

class ListBoxEntries : public EditableEntryList {
  public:
    explicit ListBoxEntries(HWND list) : list_(list) {}
    int count() const override;
    std::string item(int index) const override;
    int selected() const override;
    void add(const std::string& entry) override;
    void remove(int index) override;
    void clear() override;
    void clearSelection() override;

  private:
    HWND list_;
};

class GradientProgress : public ProgressBar {
  public:
    explicit GradientProgress(HWND bar) : bar_(bar) {}
    int position() const override;
    void setPosition(int position) override;

  private:
    HWND bar_;
};

// A timer with a message-only window of its own, whose ticks call `tick` on the user-interface thread.
class WindowTimer : public Timer {
  public:
    WindowTimer(unsigned milliseconds, std::function<void()> tick);
    ~WindowTimer() override;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;
    void start() override;
    void stop() override;
    bool active() const override { return active_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    unsigned milliseconds_;
    std::function<void()> tick_;
    bool active_ = false;
};

class TopLevelWindow : public Window {
  public:
    explicit TopLevelWindow(HWND window) : window_(window) {}
    void show() override;
    void hide() override;
    void close() override;
    bool visible() const override;

  private:
    HWND window_;
};

class ControlFocus : public Focusable {
  public:
    explicit ControlFocus(HWND control) : control_(control) {}
    void setFocus() override;

  private:
    HWND control_;
};

class OpenFilePicker : public FilePicker {
  public:
    explicit OpenFilePicker(HWND owner) : owner_(owner) {}
    std::vector<std::string> pickPdfs(const std::string& startFolder) override;
    std::optional<std::string> pickFolder(const std::string& startFolder) override;

  private:
    HWND owner_;
};

// The log memo: lines appended at the end, scrolled into view. They are gathered and put into the memo
// together a moment later: each insertion into the edit control costs time that grows with its text, so a
// converter's lines one by one would make every file of a long batch slower than the one before.
class MemoLog : public Log, public LogContents {
  public:
    explicit MemoLog(HWND memo);
    void append(const std::string& line) override;
    void showPending() override;
    std::string text() override;
    void clear() override;
    // Lines gathered and not yet shown.
    bool waiting() const { return !pending_.empty(); }
    // Covered by another panel, the log gathers its lines until it is uncovered, read or focused, or
    // showPending is called: a covered edit still draws its scroll bars at every change, which was half of
    // the program's work during a press. Whoever reads the edit (WM_GETTEXT and the like) calls showPending
    // first; the main window's subclass of the edit does.
    void setCovered(bool covered);

    static constexpr unsigned kBatchMilliseconds = 250;

  private:
    HWND memo_;
    std::wstring pending_;  // the gathered lines, each after a line break but the first
    WindowTimer batch_;
    bool covered_ = false;
};

class StatusBarLine : public StatusLine {
  public:
    explicit StatusBarLine(HWND bar) : bar_(bar) {}
    void setText(const std::string& text) override;

  private:
    HWND bar_;
};

class FlatConvertButtons : public ConvertButtons {
  public:
    FlatConvertButtons(HWND convert, HWND cancel) : convert_(convert), cancel_(cancel) {}
    void setConvertEnabled(bool enabled) override;
    void setCancelCaptionRed(bool red) override;
    void setCancelEnabled(bool enabled) override;

  private:
    HWND convert_;
    HWND cancel_;
};

// A number field's arrows (the panel that holds them and their edit); null for any other control. Their
// number, kept within their range, and setting it.
HWND NumberFieldArrows(HWND field);
int NumberFieldValue(HWND arrows);
void SetNumberFieldValue(HWND arrows, int value);

class ErrorMessageBox : public MessageBox {
  public:
    explicit ErrorMessageBox(HWND owner) : owner_(owner) {}
    void showError(const std::string& text) override;

  private:
    HWND owner_;
};

}  // namespace qm
