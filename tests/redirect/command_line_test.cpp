/*
 * Checks that SplitCommandLine cuts a line into words by the shell's quoting rules while leaving
 * variables, patterns and operators as plain text. A table covers the accepted lines, a separate
 * test the lines whose quote is left open.
 */
#include "redirect/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/os_error.h"

namespace qm {
namespace {

struct SplitCase {
    const char* name;
    const char* line;
    // An empty list means no word at all, which differs from a list of empty words such as ''
    // gives.
    std::vector<std::string> words;
};

// The size is written out, so a new row needs a new number; with fewer rows the rest would have
// null names. In double quotes a backslash goes only before a quote, backslash, dollar or
// backtick: \$ gives $, but \e stays \e.
const std::array<SplitCase, 15> kSplitCases{{
    {"plain_words", "a b  c", {"a", "b", "c"}},
    {"tab_and_newline_separate", "a\tb\nc", {"a", "b", "c"}},
    {"blanks_around", "  a  ", {"a"}},
    {"empty_line", "", {}},
    {"single_quotes_keep_everything", R"('a b' '$HOME' 'x\n"y')", {"a b", "$HOME", R"(x\n"y)"}},
    {"double_quotes_keep_blanks_and_dollar", R"("a b $HOME * `id`")", {"a b $HOME * `id`"}},
    {"backslash_in_double_quotes", R"("a\"b\\c\$d\e\`f")", {R"(a"b\c$d\e`f)"}},
    {"backslash_outside_quotes", R"(a\ b \'c \\)", {"a b", "'c", "\\"}},
    {"quoted_parts_join_one_word", R"(a'b'"c"d)", {"abcd"}},
    {"empty_quotes_are_words", R"('' "")", {"", ""}},
    {"nothing_expanded_or_special",
     "~ *.pdf $HOME a|b;c #x >out",
     {"~", "*.pdf", "$HOME", "a|b;c", "#x", ">out"}},
    {"line_continuation_joins", "a\\\nb", {"ab"}},
    {"line_continuation_between_words", "a \\\n b", {"a", "b"}},
    {"trailing_backslash_kept", "a\\", {"a\\"}},
    {"utf8_unchanged",
     "pdftohtml \"/home/anna/Bericht \xC3\xA4.pdf\"",
     {"pdftohtml", "/home/anna/Bericht \xC3\xA4.pdf"}},
}};

class RedirectSplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(RedirectSplitCommandLine, SplitsLikeTheShellWithoutExpansion) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectSplitCommandLine, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RedirectSplitCommandLineErrors, UnterminatedQuoteIsInvalidArgument) {
    // In the third line the last quote is escaped, so it belongs to the word and closes nothing.
    for (const char* line : {"printf 'abc", "printf \"abc", "a \"b\\\""}) {
        try {
            SplitCommandLine(line);
            // Unlike FAIL, this does not leave the test, so the remaining lines are still tried.
            ADD_FAILURE() << "no error for " << line;
        } catch (const OsError& e) {
            EXPECT_EQ(e.code(), EINVAL) << line;
            EXPECT_NE(std::string(e.what()).find("Unterminated"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qm
