#pragma once
// What a settings store needs of its window: its controls by name and their persisted properties, and
// for the main window its placement. The windows implement it on their widgets, tests with plain fakes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The kind of a persisted property: a check box's state, an edit's text, a list box's entries.
enum class PropertyKind { Truth, Text, List };

class FormControl {
  public:
    virtual ~FormControl() = default;
    // The kind of the control's published property of that name, matched without regard to case;
    // nullopt when the control has no such property.
    virtual std::optional<PropertyKind> propertyKind(const std::string& property) const = 0;

    // The property's value; `property` is one that propertyKind() named of that kind.
    virtual bool truth(const std::string& property) const = 0;
    // A check box changing state raises its click notification, exactly as a user's click does.
    virtual void setTruth(const std::string& property, bool value) = 0;
    virtual std::string text(const std::string& property) const = 0;
    virtual void setText(const std::string& property, const std::string& text) = 0;
    virtual std::vector<std::string> items(const std::string& property) const = 0;
    virtual void setItems(const std::string& property, const std::vector<std::string>& items) = 0;
};

struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// Left, top, right and bottom, the right and bottom edges just outside.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The window's placement in the Windows sense; on POSIX the flags are 0 and the minimised and maximised
// positions -1, -1.
struct WindowPlacement {
    int showCmd = 1;  // 1 normal, 2 minimised, 3 maximised
    int flags = 0;
    WindowPoint minPosition{-1, -1};
    WindowPoint maxPosition{-1, -1};
    WindowRect normalRect;  // the frame in the normal (not minimised, not maximised) state
    bool operator==(const WindowPlacement&) const = default;
};

enum class WindowState { Normal, Minimized, Maximized };

class FormAccess {
  public:
    virtual ~FormAccess() = default;

    // The window's control of that name; nullptr when it has none.
    virtual std::unique_ptr<FormControl> findControl(const std::string& name) = 0;

    // Placement and state; only a store that keeps the placement uses them.
    virtual WindowPlacement placement() const = 0;
    virtual void setPlacement(const WindowPlacement& placement) = 0;
    // The client area's size in the normal state, in pixels; set, it is never smaller than the window's
    // smallest.
    virtual WindowSize clientSize() const = 0;
    virtual void setClientSize(WindowSize size) = 0;
    // Minimized: the window is set to normal and the whole application is minimised, as by the user.
    virtual void setWindowState(WindowState state) = 0;
    virtual bool isApplicationMainWindow() const = 0;
    virtual bool isApplicationMinimized() const = 0;
    virtual WindowSize screenSize() const = 0;
    virtual int pixelsPerInch() const = 0;
};

}  // namespace qm
