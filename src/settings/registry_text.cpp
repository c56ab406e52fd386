/*
 * Converts between a registry tree and the text of a .reg file. Reading checks encoding and
 * header, cuts the content into lines and walks them with a pointer to the current key, under
 * which the parsed values are put. It is strict about the file and lenient about its lines: a
 * wrong encoding, header or key depth refuses everything, while a line it cannot use is skipped.
 * Writing goes down the tree recursively and picks for each value a form that the reader turns
 * back into the same type and bytes.
 */
#include "settings/registry_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qm {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::size_t kMostKeyLevels = 256;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Also drops the carriage return that Lines() leaves when it cuts a CR LF ending at the line feed;
// the header comparison would fail with it.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// A hex number of 1 to `maxDigits` digits making up all of `s`.
std::optional<std::uint32_t> ParseHex(std::string_view s, size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : s) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        // Callers allow 2 or 8 digits, so nothing is shifted out of the 32 bits. "1f" gives 1,
        // then 1 * 16 + 15 = 31.
        n = (n << 4) | *digit;
    }
    return n;
}

// A quoted text at the start of `s` (which begins with '"'); `s` is left after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        // The character after a backslash is taken as it is, so \" does not end the text and \n is
        // just an n.
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            s.remove_prefix(i + 1);
            return out;
        } else {
            out += s[i];
        }
    }
    // No closing quote: `s` is left as it was, since it is cut only on success.
    return std::nullopt;
}

std::optional<std::string> ParseBytes(std::string_view s) {
    std::string bytes;
    s = TrimRight(TrimLeft(s));
    // Nothing after "hex:" is a value of zero bytes, not an error.
    if (s.empty()) return bytes;
    size_t start = 0;
    // The <= makes a trailing comma fail: in "01," start reaches 3, the size, and the empty last
    // piece is refused. In "01,02" start goes 0, 3, 6 and the loop ends.
    while (start <= s.size()) {
        auto end = s.find(',', start);
        if (end == std::string_view::npos) end = s.size();
        const auto byte = ParseHex(TrimRight(TrimLeft(s.substr(start, end - start))), 2);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        start = end + 1;
    }
    return bytes;
}

std::optional<RegistryValue> ParseData(std::string_view data) {
    data = TrimLeft(data);
    if (!data.empty() && data.front() == '"') {
        const auto text = TakeQuoted(data);
        // Only blanks may follow the closing quote; anything else there refuses the value.
        if (!text || !TrimRight(data).empty()) return std::nullopt;
        return MakeTextValue(*text);
    }
    if (StartsWithNoCase(data, "dword:")) {
        const auto n = ParseHex(TrimRight(data.substr(6)), 8);
        if (!n) return std::nullopt;
        return MakeIntegerValue(static_cast<std::int32_t>(*n));
    }
    std::uint32_t type = RegistryType::Binary;
    if (StartsWithNoCase(data, "hex:")) {
        data.remove_prefix(4);
    } else if (StartsWithNoCase(data, "hex(")) {
        // The type is itself a hex number. In "hex(2):41,00" close is 5, so one digit is read from
        // position 4, and dropping 7 characters leaves "41,00".
        const auto close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        const auto n = ParseHex(data.substr(4, close - 4), 8);
        if (!n) return std::nullopt;
        type = *n;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    const auto bytes = ParseBytes(data);
    if (!bytes) return std::nullopt;
    return RegistryValue{type, *bytes};
}

// The lines are views into `content`, which must outlive them. A line feed at the very end adds no
// empty line.
std::vector<std::string_view> Lines(std::string_view content) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        lines.push_back(TrimRight(content.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string FormatData(const RegistryValue& value) {
    if (value.type == RegistryType::Text) {
        const auto text = TextOf(value);
        // Only a text that reads back as the same bytes goes in quotes; anything else keeps its bytes.
        if (text && !HoldsControlCharacter(*text) && MakeTextValue(*text) == value) {
            return Enclosed(Escaped(*text));
        }
    }
    if (const auto n = IntegerOf(value)) {
        // Six characters, eight digits and the closing null take 15 of the 16. The cast keeps the
        // bits: -1 is written as dword:ffffffff, and ParseData() turns that into -1 again.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<std::uint32_t>(*n));
        return buffer;
    }
    std::string out;
    if (value.type == RegistryType::Binary) {
        out = "hex:";
    } else {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
        out = buffer;
    }
    for (size_t i = 0; i < value.bytes.size(); ++i) {
        char buffer[4];
        // Without the cast, a byte such as 0x80 would be negative where char is signed, print as
        // ffffff80 and be cut to "fff" by the small buffer.
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(value.bytes[i]));
        if (i > 0) out += ',';
        out += buffer;
    }
    return out;
}

// Leaving out a parent without values loses nothing, because reading "[A\B]" makes A on the way to
// B.
void FormatKey(const RegistryNode& node, const std::string& path, std::string& out) {
    // A key with no values is written only when nothing below it implies it.
    if (!node.values().empty() || node.children().empty()) {
        out += "\n[";
        out += path;
        out += "]\n";
        for (const auto& [name, value] : node.values()) {
            // The default value has an empty name and is written as a bare @; the reader leaves
            // the name empty for it.
            out += name.empty() ? std::string("@") : Enclosed(Escaped(name));
            out += '=';
            out += FormatData(value);
            out += '\n';
        }
    }
    // Recursion is bounded: a file with deeper keys is not read (kMostKeyLevels).
    for (const RegistryNode& child : node.children()) FormatKey(child, path + "\\" + child.name, out);
}

}  // namespace

std::optional<RegistryNode> ParseRegistryText(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    // UTF-16 content ends here, as its ASCII characters carry null bytes.
    if (content.find('\0') != std::string_view::npos || !IsValidUtf8(content)) return std::nullopt;
    const std::vector<std::string_view> lines = Lines(content);
    if (lines.empty() || (lines[0] != kHeader4 && lines[0] != kHeader5)) return std::nullopt;

    RegistryNode root;
    RegistryNode* current = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = TrimLeft(lines[i]);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Cleared before the checks, so that values under a key line skipped below do not land
            // in the key before it.
            current = nullptr;
            // The last bracket closes the line, so a key name may contain one: "[A\b]c]" names the
            // key "b]c".
            const auto close = line.rfind(']');
            if (close == std::string_view::npos || line.substr(1, 1) == "-") continue;
            const auto parts = SplitKeyPath(std::string(line.substr(1, close - 1)));
            if (parts.empty()) continue;
            // No settings file of ours is that deep: a damaged one, set aside like any other.
            if (parts.size() > kMostKeyLevels) return std::nullopt;
            current = &root;
            for (const std::string& part : parts) current = &current->child(part);
            continue;
        }
        if (line.front() != '"' && line.front() != '@') continue;

        std::string_view rest = line;
        std::string name;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            // Moves `rest` past the closing quote, so an equals sign inside the name is not taken
            // for the separator.
            const auto quoted = TakeQuoted(rest);
            if (!quoted) continue;
            name = *quoted;
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') continue;
        // A string of its own, not a view, because continuation lines are appended to it.
        std::string data(TrimLeft(rest.substr(1)));

        // A hex value may go on over lines that end in a backslash.
        bool complete = true;
        if (StartsWithNoCase(data, "hex")) {
            while (!data.empty() && data.back() == '\\') {
                data.pop_back();
                // Advances the outer loop's index too, so continuation lines are not read again as
                // lines of their own. If the file ends in mid-value, the value is dropped.
                if (++i >= lines.size()) {
                    complete = false;
                    break;
                }
                data += TrimLeft(lines[i]);
            }
        }
        // Tested only after the continuation lines are used up, so a value under a skipped key
        // takes them along.
        if (!current || !complete) continue;
        if (auto value = ParseData(data)) current->setValue(name, std::move(*value));
    }
    return root;
}

std::string FormatRegistryText(const RegistryNode& root) {
    // Either header is accepted on reading, but this one is written whichever the file had.
    std::string out(kHeader4);
    out += "\n";
    // "[-name]" would read back as a line that deletes the key: such a top-level name gets a leading
    // separator, which reading drops again.
    for (const RegistryNode& hive : root.children())
        FormatKey(hive, hive.name.starts_with('-') ? "\\" + hive.name : hive.name, out);
    return out;
}

}  // namespace qm
