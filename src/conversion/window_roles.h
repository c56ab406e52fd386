#pragma once
// What the conversion needs of the main window, each role a small interface: the windows implement them
// on their controls, tests with plain fakes.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qm {

// The rule of 30 equals signs above and below the start and end banners in the log.
inline constexpr const char* kBannerRule = "==============================";

// The log: whole lines appended, never read back.
class Log {
  public:
    virtual ~Log() = default;
    virtual void append(const std::string& line) = 0;
    // Shows every line appended so far at once, where the log gathers lines for a moment before it
    // shows them together.
    virtual void showPending() {}
};

// The modal error message box: title "Fehler", error icon, one OK button. Returns when it is closed.
class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual void showError(const std::string& text) = 0;
};

// The lines of one file's conversion: its path, the converter's output and its end banner. While runs go
// one at a time they pass straight to the log; while several go at once they are gathered and appended
// whole when the file's run ends, so that two files' lines never mix.
class FileLog : public Log {
  public:
    FileLog(Log& log, bool gather) : log_(log), gather_(gather) {}
    void append(const std::string& line) override {
        if (gather_)
            lines_.push_back(line);
        else
            log_.append(line);
    }
    // Appends what was gathered to the log.
    void flush() {
        std::vector<std::string> lines = std::exchange(lines_, {});
        for (const std::string& line : lines) log_.append(line);
    }

  private:
    Log& log_;
    bool gather_;
    std::vector<std::string> lines_;
};

// Raised when an entry is read at a position the list does not have.
class ListIndexError : public std::out_of_range {
  public:
    explicit ListIndexError(int index)
        : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}
};

// The entry list, read by position.
class EntryList {
  public:
    virtual ~EntryList() = default;
    virtual int count() const = 0;
    virtual std::string item(int index) const = 0;  // throws ListIndexError past the end
    virtual int selected() const = 0;               // -1 when no entry is selected
};

// The progress bar and its one-second timer.
class ProgressAnimation {
  public:
    virtual ~ProgressAnimation() = default;
    virtual void start() = 0;  // switch the timer on; the position stays where it is
    virtual void stop() = 0;   // switch the timer off; the position stays where it is
    virtual void reset() = 0;  // set the position to 0
    // Stops the cycling and shows that `done` of `total` files (total > 0) have started, with `text` in
    // the status line (empty: the status line stays as it is).
    virtual void fill(int done, int total, const std::string& text) = 0;
};

// The single text panel of the status bar.
class StatusLine {
  public:
    virtual ~StatusLine() = default;
    virtual void setText(const std::string& text) = 0;
};

// The two buttons that a run and a cancel change.
class ConvertButtons {
  public:
    virtual ~ConvertButtons() = default;
    virtual void setConvertEnabled(bool enabled) = 0;  // "&Konvertieren"
    virtual void setCancelCaptionRed(bool red) = 0;    // "A&bbrechen" red while a run goes, else black
    virtual void setCancelEnabled(bool enabled) = 0;   // "A&bbrechen"
};

// The wait dialog: shown at Cancel or close, it hides itself once no process is waited for.
class WaitDialog {
  public:
    virtual ~WaitDialog() = default;
    virtual void show() = 0;
};

}  // namespace qm
