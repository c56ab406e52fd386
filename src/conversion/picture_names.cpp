/*
 * Repairs picture names in the converter's XML by one forward scan. Each src attribute that opens
 * with the raw base is a candidate, and it counts only when the rest of the value has the shape of
 * a picture's name. For a match the base is replaced by its escaped form, while the text between
 * matches is copied over in whole stretches.
 */
#include "conversion/picture_names.h"

namespace qm {

namespace {

// Must list the same characters as the cases in Escaped, since a base without them is never
// rewritten.
constexpr std::string_view kSpecial = "&<\"";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The length of "-<page>_<number>.<extension>\"/>" at the start of `text`, 0 when it is not there.
std::size_t PictureSuffixLength(std::string_view text) {
    std::size_t at = 0;
    const auto skip = [&](bool (*accept)(char)) {
        const std::size_t from = at;
        while (at < text.size() && accept(text[at])) ++at;
        return at > from;
    };
    const auto literal = [&](std::string_view expected) {
        if (text.substr(at, expected.size()) != expected) return false;
        at += expected.size();
        return true;
    };
    // For "-1_2.png" followed by the closing quote and "/>" the result is 11.
    if (literal("-") && skip(IsDigit) && literal("_") && skip(IsDigit) && literal(".") && skip(IsLower) &&
        literal("\"/>"))
        return at;
    return 0;
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool PictureNamesNeedEscaping(std::string_view base) {
    return base.find_first_of(kSpecial) != std::string_view::npos;
}

std::optional<std::string> EscapedPictureNames(std::string_view xml, std::string_view base) {
    if (!PictureNamesNeedEscaping(base)) return std::nullopt;
    const std::string opening = "src=\"" + std::string(base);
    const std::string escapedBase = Escaped(base);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = xml.find(opening); at != std::string_view::npos; at = xml.find(opening, at)) {
        const std::size_t nameAt = at + 5;
        const std::size_t suffix = PictureSuffixLength(xml.substr(nameAt + base.size()));
        if (suffix == 0) {
            // Not a picture of this base, such as a longer name that starts alike. Moving past the
            // quote keeps the search advancing, and the skipped bytes go out with the next
            // stretch.
            at = nameAt;
            continue;
        }
        out.append(xml.substr(copied, nameAt - copied));
        out += escapedBase;
        // The suffix is not copied yet: it begins the next stretch, though the search resumes
        // behind it.
        copied = nameAt + base.size();
        at = copied + suffix;
    }
    if (copied == 0) return std::nullopt;
    out.append(xml.substr(copied));
    return out;
}

}  // namespace qm
