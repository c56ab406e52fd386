#pragma once
// Builds a Win32 window from its layout table: a top-level window whose client area is the table's size
// (scaled by the system DPI / 96), its title and colour, and every control of the table as a child inside
// the parent the table gives, with its rectangle, caption, font, colours and place in the tab order. The
// controls are found by their names.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "window_logic/window_layout.h"

namespace qm {

class BuiltWindow;
std::unique_ptr<BuiltWindow> BuildWindow(FormId form, HWND owner);

class BuiltWindow {
  public:
    // Takes the window and the fonts into its keeping.
    BuiltWindow(HWND window, HFONT font, HFONT bold);
    ~BuiltWindow();  // destroys the window, then its fonts
    BuiltWindow(const BuiltWindow&) = delete;
    BuiltWindow& operator=(const BuiltWindow&) = delete;

    HWND window() const { return window_; }
    // The control of that name; throws std::out_of_range when there is none.
    HWND control(std::string_view name) const;

  private:
    friend std::unique_ptr<BuiltWindow> BuildWindow(FormId form, HWND owner);

    HWND window_;
    std::map<std::string, HWND, std::less<>> controls_;
    HFONT font_;
    HFONT bold_;
};

// The window is made hidden; `owner` (may be null) owns it, as a dialog's owner does.
std::unique_ptr<BuiltWindow> BuildWindow(FormId form, HWND owner = nullptr);

// The system DPI, by which the 96-DPI layouts are scaled.
int SystemDpi();

}  // namespace qm
