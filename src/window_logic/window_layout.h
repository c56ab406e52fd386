#pragma once
// Each window's layout as data: its size, title and colour, and every control's name, kind, rectangle,
// caption, font, colour and place in the tab order, in pixels at 96 pixels per inch. The Qt windows build
// themselves from these tables and so will the Win32 windows; the layout tests check the real windows
// against the same tables.

#include <optional>
#include <string_view>
#include <vector>

namespace qm {

enum class ControlKind {
    Panel,
    Label,
    CaptionLabel,  // a label that fills its own background
    ShadowLabel,
    Picture,
    TransparentPicture,
    ListBox,
    Memo,
    FlatButton,
    PushButton,
    CheckBox,
    Edit,
    PasswordEdit,
    FolderEdit,
    FileEdit,
    SpinBox,
    GroupBox,
    GradientBar,
    StatusBar,
    CreditsPanel,
};

// Where a label's text stands in its rectangle. Centre: a label that takes the width of its text (a
// shadow label) is itself centred on its rectangle, at the rectangle's top.
enum class Alignment { Left, Centre };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view parent{};  // empty: the window itself
    Rect rect{};
    std::string_view caption{};  // UTF-8; "&" underlines the letter after it, but a shadow label shows it
    bool bold = false;           // the window's font, bold
    std::optional<unsigned> colour{};  // background, Windows colour encoding; none: the kind's own
    int tabOrder = -1;                 // place in the window's tab order, from 0; -1: not in it
    Alignment alignment = Alignment::Left;
    std::optional<unsigned> textColour{};  // the caption's colour; none: the kind's own
    std::string_view picture{};            // the picture's resource name; empty: none
};

struct WindowLayout {
    std::string_view name;   // the window's object name
    std::string_view title;  // UTF-8
    int clientWidth = 0;
    int clientHeight = 0;
    std::optional<unsigned> colour{};
    std::vector<ControlLayout> controls{};  // in the order they are made

    // The control of that name; throws std::out_of_range when there is none.
    const ControlLayout& control(std::string_view controlName) const;
};

enum class FormId { mainWindow, addEntryDialog, optionsDialog, infoDialog, waitWindow };

const WindowLayout& LayoutOf(FormId form);

}  // namespace qm
