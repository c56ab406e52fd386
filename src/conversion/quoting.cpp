/*
 * Turns a value or a path into one word of a script line, by the rules of the profile's shell.
 * POSIX needs a single pass of single quotes. On Windows a value passes through two layers, first
 * the converter's argument parser and then cmd, in that order because the second must also escape
 * the quotes the first adds. A path is guarded against a leading "-" first and then quoted like a
 * command name.
 */
#include "conversion/quoting.h"
#include "platform/text.h"

namespace qm {

namespace {

std::string SingleQuoted(std::string_view value) {
    std::string out = "'";
    for (char c : value) {
        // Nothing can be escaped inside single quotes, so the text closes, adds \' and opens
        // again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

// The C runtime's rule: enclosed in quotes, a quote written \", and each run of backslashes doubled when
// it stands before a quote or the closing quote.
std::string CrtQuoted(std::string_view value) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : value) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Two backslashes before a quote become five: four read back as two, the fifth escapes
            // the quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Doubled, backslashes at the end cannot escape the closing quote.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// Every metacharacter escaped with ^ so that cmd never enters a quoted state; % doubled for the script.
std::string CmdEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '^':
            case '&':
            case '|':
            case '<':
            case '>':
            case '(':
            case ')':
            case '"':
                out += '^';
                out += c;
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool LooksLikeSwitch(std::string_view path) {
    // The empty test comes first because front() on an empty view is undefined.
    return !path.empty() && path.front() == '-';
}

}  // namespace

std::string PercentDoubled(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string QuoteArgument(const Profile& profile, std::string_view value) {
    if (profile.kind == ProfileKind::Posix) return SingleQuoted(value);
    // For example a&b becomes "a&b" and then ^"a^&b^".
    return CmdEscaped(CrtQuoted(value));
}

std::string QuoteCommandName(const Profile& profile, std::string_view name) {
    if (profile.kind == ProfileKind::Posix) return SingleQuoted(name);
    return Enclosed(PercentDoubled(name));
}

std::string GuardedPath(const Profile& profile, std::string_view path) {
    std::string text;
    if (LooksLikeSwitch(path)) {
        text += '.';
        text += profile.separator;
    }
    text += path;
    return text;
}

std::string QuotePath(const Profile& profile, std::string_view path) {
    return QuoteCommandName(profile, GuardedPath(profile, path));
}

}  // namespace qm
