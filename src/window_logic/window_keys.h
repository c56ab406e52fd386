#pragma once
// The keys the windows answer beyond what their controls do with them, apart from the toolkit: F1 opens the
// manual in every window, Esc closes the add-entry and the info dialog as their close box does, and Alt
// with a letter presses the flat button that underlines it. A letter without Alt presses no flat button.

#include <optional>
#include <string_view>

#include "window_logic/window_layout.h"

namespace qm {

enum class WindowKey { F1, Escape };
enum class KeyCommand { None, OpenManual, CloseWindow };

// What the key, pressed without Ctrl, Alt or Shift in that window, does.
KeyCommand CommandForKey(FormId form, WindowKey key);

// The letter an "&" in the caption underlines, in lower case; none when it underlines nothing ("&&" is
// an ampersand).
std::optional<char32_t> UnderlinedLetter(std::string_view caption);

// The name of the window's flat button that Alt and `letter` press: the one whose caption underlines the
// letter, in either case. "&Hilfe" leaves its H to "&Hinzufügen", as F1 opens the manual. None when no
// flat button, or more than one, underlines it.
std::optional<std::string_view> FlatButtonForAltLetter(FormId form, char32_t letter);

}  // namespace qm
