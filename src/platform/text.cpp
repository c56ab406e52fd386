#include "platform/text.h"

namespace qm {

std::string LowerAsciiLetters(std::string text) {
    for (char& c : text) c = LowerAsciiLetter(c);
    return text;
}

std::string UpperAsciiLetters(std::string text) {
    for (char& c : text) c = UpperAsciiLetter(c);
    return text;
}

// Decodes one code point at `pos`; nullopt for a malformed, overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length;
    char32_t code;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    pos += length;
    return code;
}

std::size_t IncompleteUtf8Tail(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The lead byte can stand at most three bytes from the end.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const std::size_t lead = text.size() - back;
        const unsigned char c = byte(lead);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the lead lies further back
        std::size_t length = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        if (length == 0 || back >= length) return 0;
        // The continuation bytes already there must fit the lead, or nothing can complete the sequence.
        for (std::size_t i = lead + 1; i < text.size(); ++i) {
            unsigned char low = 0x80, high = 0xBF;
            if (i == lead + 1) {
                if (c == 0xE0) low = 0xA0;   // no overlong forms
                if (c == 0xED) high = 0x9F;  // no surrogates
                if (c == 0xF0) low = 0x90;   // no overlong forms
                if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
            }
            if (byte(i) < low || byte(i) > high) return 0;
        }
        return back;
    }
    return 0;
}

}  // namespace qm
