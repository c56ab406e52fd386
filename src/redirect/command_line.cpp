/*
 * Walks the line once, left to right, gathering characters in one word buffer until an unquoted
 * blank or the end of the line hands it to the result. Quoted and unquoted pieces that touch share
 * that buffer, so a'b c'"d" becomes the single word ab cd. An unterminated quote throws, and the
 * words gathered so far are lost.
 */
#include "redirect/command_line.h"

#include <cerrno>

#include "platform/os_error.h"

namespace qm {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters a backslash escapes inside double quotes.
bool EscapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

[[noreturn]] void Unterminated(const char* kind) {
    throw OsError(EINVAL, std::string("Unterminated ") + kind + " quote in command line");
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty(), since a pair of quotes opens a word without adding a
    // character: a '' b gives three words, the middle one empty.
    bool inWord = false;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\\') {
            if (i + 1 == n) {
                // Nothing left to escape: sh keeps the backslash itself.
                word += '\\';
                inWord = true;
            } else if (line[i + 1] == '\n') {
                ++i;  // line continuation: neither character is part of a word
            } else {
                word += line[++i];
                inWord = true;
            }
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) Unterminated("single");
            word.append(line.substr(i + 1, close - i - 1));
            // The index of the closing quote itself; the loop's ++i then steps past it.
            i = close;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= n) Unterminated("double");
                const char d = line[j];
                if (d == '"') break;
                // Before other characters the backslash stays, so "\d" yields both; skipping the
                // escaped character keeps \" from ending the quote.
                if (d == '\\' && j + 1 < n && EscapableInDoubleQuotes(line[j + 1])) {
                    if (line[j + 1] != '\n') word += line[j + 1];
                    ++j;
                } else {
                    word += d;
                }
            }
            i = j;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

}  // namespace qm
