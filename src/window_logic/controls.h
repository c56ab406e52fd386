#pragma once
// What the window logic needs of a window's controls, each a small interface: the Qt windows implement
// them on their widgets, the Win32 windows on their window handles, tests with plain fakes. The engine's
// roles (Log, StatusLine, EntryList, ConvertButtons, ProgressAnimation, WaitDialog, MessageBox) serve
// where they fit.

#include <optional>
#include <string>
#include <vector>

#include "conversion/window_roles.h"

namespace qm {

// An edit field, or the text part of a folder or file field.
class TextField {
  public:
    virtual ~TextField() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Filled with the greyed colour (kOffFieldGrey) instead of the field's own.
    virtual void setGreyed(bool greyed) = 0;
};

// A check box; its click notification is a call of the window logic's handler.
class CheckBox {
  public:
    virtual ~CheckBox() = default;
    virtual bool checked() const = 0;
    virtual void setChecked(bool checked) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// The entry list, read and edited by position.
class EditableEntryList : public EntryList {
  public:
    virtual void add(const std::string& entry) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    // No entry selected and none current.
    virtual void clearSelection() = 0;
};

// A timer of a window: its handler is a call of the window logic.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// A progress bar's position.
class ProgressBar {
  public:
    virtual ~ProgressBar() = default;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
};

// The log's text as a whole, the lines still waiting to be shown with it.
class LogContents {
  public:
    virtual ~LogContents() = default;
    // UTF-8, the lines separated by '\n'; the waiting lines are shown first.
    virtual std::string text() = 0;
    virtual void clear() = 0;
};

// A control the logic shows and hides.
class Shown {
  public:
    virtual ~Shown() = default;
    virtual void setShown(bool shown) = 0;
    virtual bool shown() const = 0;
};

// A window as the logic shows, hides and closes it.
class Window {
  public:
    virtual ~Window() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual bool visible() const = 0;
};

// A control that can be given the keyboard focus.
class Focusable {
  public:
    virtual ~Focusable() = default;
    virtual void setFocus() = 0;
};

// The pickers' type captions.
inline constexpr char kPdfFilesType[] = "PDF-Dateien (*.pdf)";
inline constexpr char kTextFilesType[] = "Textdateien (*.txt)";
inline constexpr char kAllFilesType[] = "Alle Dateien";

// What a file field's open-file picker is asked.
struct FileQuestion {
    std::string startFolder;  // empty: the picker's own choice
    std::string fileName;     // the name filled in; may be a mask such as "*.pdf"
    bool mustExist = true;    // false: a name that does not exist is taken as typed
};

// The add-entry dialog's modal pickers; an empty start folder means the user's documents folder.
class FilePicker {
  public:
    virtual ~FilePicker() = default;
    // Existing PDFs, several at once, the type list "PDF-Dateien (*.pdf)" then "Alle Dateien"; none when
    // the user cancels.
    virtual std::vector<std::string> pickPdfs(const std::string& startFolder) = 0;
    // A folder; nothing when the user cancels.
    virtual std::optional<std::string> pickFolder(const std::string& startFolder) = 0;
};

}  // namespace qm
