#include "window_logic/window_keys.h"

namespace qm {
namespace {

// F1 is the help button's key; its underlined letter belongs to another button.
constexpr std::string_view kHelpButton = "helpButton";

// A to Z and the Latin-1 capitals in lower case; other letters as they are.
char32_t Lower(char32_t letter) {
    if (letter >= U'A' && letter <= U'Z') return letter + 0x20;
    if (letter >= 0xC0 && letter <= 0xDE && letter != 0xD7) return letter + 0x20;
    return letter;
}

// The code point that starts at `text[at]`, UTF-8; none when it is cut off or malformed.
std::optional<char32_t> CodePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 1;
    char32_t point = lead;
    if (lead >= 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return point;
}

}  // namespace

KeyCommand CommandForKey(FormId form, WindowKey key) {
    switch (key) {
        case WindowKey::F1:
            return KeyCommand::OpenManual;
        case WindowKey::Escape:
            // The two dialogs that only show or take one thing; the options dialog keeps every key as it
            // was, and the wait dialog closes only by itself.
            if (form == FormId::addEntryDialog || form == FormId::infoDialog) return KeyCommand::CloseWindow;
            return KeyCommand::None;
    }
    return KeyCommand::None;
}

std::optional<char32_t> UnderlinedLetter(std::string_view caption) {
    for (std::size_t at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != '&') continue;
        if (caption[at + 1] == '&') {
            ++at;
            continue;
        }
        const std::optional<char32_t> letter = CodePointAt(caption, at + 1);
        if (!letter || *letter == U' ') return std::nullopt;
        return Lower(*letter);
    }
    return std::nullopt;
}

std::optional<std::string_view> FlatButtonForAltLetter(FormId form, char32_t letter) {
    std::optional<std::string_view> found;
    for (const ControlLayout& control : LayoutOf(form).controls) {
        if (control.kind != ControlKind::FlatButton || control.name == kHelpButton) continue;
        if (UnderlinedLetter(control.caption) != Lower(letter)) continue;
        if (found) return std::nullopt;
        found = control.name;
    }
    return found;
}

}  // namespace qm
