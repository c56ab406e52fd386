/*
 * Translates between the raw bytes of a registry value and the UTF-8 texts and 32-bit numbers the
 * program works with. The Make functions build a value's bytes, and TextOf and IntegerOf check
 * type and size before they read them back. Bytes are put together with shifts, so the
 * little-endian layout does not depend on the machine. Nothing here keeps state between calls.
 */
#include "settings/registry_value.h"

#include <cctype>

#include "platform/text.h"

namespace qm {

namespace {

// Picks the length by the size of the code point: U+20AC lies below 0x10000 and becomes E2 82 AC.
// It does not check for surrogates; Utf16LeToUtf8 sorts those out first.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUnit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string out;
    // Two bytes per input byte is the upper bound: ASCII needs exactly that, longer sequences need
    // less.
    out.reserve(utf8.size() * 2);
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t code = 0xFFFD;
        if (auto decoded = DecodeUtf8(utf8, pos)) {
            code = *decoded;
        } else {
            // Moves on by one byte after a failed decode, so that bad input cannot hold up the
            // loop; U+FFFD stands in for it.
            ++pos;
        }
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600 here; its upper ten
            // bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
            code -= 0x10000;
            AppendUnit(out, static_cast<char16_t>(0xD800 | (code >> 10)));
            AppendUnit(out, static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<char16_t>(code));
        }
    }
    return out;
}

std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t first = unit(i);
        if (first >= 0xD800 && first <= 0xDBFF) {
            // A high surrogate as the last unit has no partner. The size is known to be even, so
            // passing this test means that both bytes of the next unit exist.
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char16_t second = unit(i + 2);
            if (second < 0xDC00 || second > 0xDFFF) return std::nullopt;
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(first - 0xD800) << 10) | (second - 0xDC00)));
            i += 2;
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, first);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (!DecodeUtf8(text, pos)) return false;
    }
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    // A to Z only, whatever the locale: the index of a key's names folds the same way.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAsciiLetter(a[i]) != LowerAsciiLetter(b[i])) return false;
    }
    return true;
}

// The terminating NUL is one UTF-16 unit, hence two zero bytes. A NUL inside the text is stored
// too, but TextOf stops at the first one.
RegistryValue MakeTextValue(std::string_view utf8) {
    RegistryValue value{RegistryType::Text, Utf8ToUtf16Le(utf8)};
    value.bytes.append(2, '\0');
    return value;
}

RegistryValue MakeIntegerValue(std::int32_t number) {
    // Shifting the unsigned form is well defined for negative numbers as well: -2 becomes FE FF FF
    // FF, and 42 becomes 2A 00 00 00.
    const auto bits = static_cast<std::uint32_t>(number);
    RegistryValue value{RegistryType::Integer, {}};
    for (int shift = 0; shift < 32; shift += 8) value.bytes += static_cast<char>((bits >> shift) & 0xFF);
    return value;
}

std::optional<std::string> TextOf(const RegistryValue& value) {
    if (value.type != RegistryType::Text && value.type != RegistryType::ExpandText) return std::nullopt;
    std::string_view bytes = value.bytes;
    // An even size also keeps bytes[i + 1] in range in the loop below.
    if (bytes.size() % 2 != 0) return std::nullopt;
    // Goes by whole units, since two neighbouring zero bytes need not be a NUL: in 41 00 00 01
    // they belong to "A" and U+0100. Without any NUL the whole content is the text.
    for (size_t i = 0; i < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            bytes = bytes.substr(0, i);
            break;
        }
    }
    return Utf16LeToUtf8(bytes);
}

std::optional<std::int32_t> IntegerOf(const RegistryValue& value) {
    if (value.type != RegistryType::Integer || value.bytes.size() != 4) return std::nullopt;
    std::uint32_t bits = 0;
    // Starts at the last byte, the highest one, so that each shift makes room for the next lower
    // byte.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(value.bytes[i]);
    return static_cast<std::int32_t>(bits);
}

}  // namespace qm
