#pragma once
// Small text helpers shared by the tiers.

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The text enclosed in `quote` on both sides.
inline std::string Enclosed(std::string_view text, char quote = '"') {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    out.append(text);
    out += quote;
    return out;
}

// The letters A to Z turned into a to z, or a to z into A to Z; every other character stays, the bytes of
// a longer UTF-8 sequence and letters such as "Ä" included. Names and extensions compare this way
// whatever the locale.
template <typename Char>
constexpr Char LowerAsciiLetter(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}
template <typename Char>
constexpr Char UpperAsciiLetter(Char c) {
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}
std::string LowerAsciiLetters(std::string text);
std::string UpperAsciiLetters(std::string text);

// Decodes one UTF-8 code point at `pos` and moves past it; nullopt (and `pos` unmoved) for a malformed,
// overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// How many bytes at the end of `text` begin a UTF-8 sequence that the next bytes may still complete (0 to
// 3): a lead byte and fewer continuation bytes than it asks for. Anything else, malformed bytes
// included, counts as complete.
std::size_t IncompleteUtf8Tail(std::string_view text);

}  // namespace qm
