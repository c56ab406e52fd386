/*
 * Checks that values and paths survive quoting for the shell that reads the conversion script. The
 * POSIX forms go through testing::ShellWords, and the words that come back are compared with the
 * original, which tests the effect and not just the spelling. The Windows forms are compared with
 * fixed text. QuoteArgument handles free values; QuotePath handles file paths and has its own
 * Windows form.
 */
#include "conversion/quoting.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shell_echo.h"

namespace qm {
namespace {

struct QuoteCase {
    const char* name;
    std::string_view value;
    const char* windows;  // QuoteArgument in the Windows profile
};

// Values as users type them into the text fields; each must reach the converter whole.
constexpr std::array kValues{
    QuoteCase{"plain", "1.5", "^\"1.5^\""},
    QuoteCase{"empty", "", "^\"^\""},
    QuoteCase{"blank_only", " ", "^\" ^\""},
    QuoteCase{"blanks_inside", "my secret pw", "^\"my secret pw^\""},
    QuoteCase{"single_quote", "it's", "^\"it's^\""},
    QuoteCase{"double_quote", "say \"hi\"", "^\"say \\^\"hi\\^\"^\""},
    QuoteCase{"trailing_backslash", "a\\", "^\"a\\\\^\""},
    QuoteCase{"backslashes_before_quote", "a\\\\\"b", "^\"a\\\\\\\\\\^\"b^\""},
    QuoteCase{"backslash_inside", "a\\b", "^\"a\\b^\""},
    QuoteCase{"percent", "50%done%", "^\"50%%done%%^\""},
    QuoteCase{"cmd_metacharacters", "a&b|c<d>e(f)g^h", "^\"a^&b^|c^<d^>e^(f^)g^^h^\""},
    QuoteCase{"dollar_and_backquote", "$HOME`id`", "^\"$HOME`id`^\""},
    QuoteCase{"glob", "*.pdf ?", "^\"*.pdf ?^\""},
    QuoteCase{"semicolon_and_hash", "a;b #c", "^\"a;b #c^\""},
    QuoteCase{"leading_dash", "-h", "^\"-h^\""},
    QuoteCase{"umlaut", "Kennwört", "^\"Kennwört^\""},
};

class QuoteValue : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteValue, PosixShellPassesItWhole) {
    const QuoteCase& c = GetParam();
    std::string quoted = QuoteArgument(PosixProfile(), c.value);
    // The neighbours x and y expose a value that splits, sticks to the next word or vanishes: the
    // empty value must still come back as a word between them.
    EXPECT_EQ(testing::ShellWords("x " + quoted + " y"),
              (std::vector<std::string>{"x", std::string(c.value), "y"}));
}

TEST_P(QuoteValue, WindowsQuotingEscapesForCmdAndTheConverter) {
    EXPECT_EQ(QuoteArgument(WindowsProfile(), GetParam().value), GetParam().windows);
}

INSTANTIATE_TEST_SUITE_P(Values, QuoteValue, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// cmd cannot carry a line break inside one script line, so only the POSIX form has this case.
TEST(QuoteValue, PosixShellPassesALineBreak) {
    EXPECT_EQ(testing::ShellWords(QuoteArgument(PosixProfile(), "a\nb")), std::vector<std::string>{"a\nb"});
}

TEST(QuoteValue, PosixFormIsSingleQuotes) {
    // Nothing can be escaped inside single quotes, so the string is closed, \' is added and a new
    // string is opened.
    EXPECT_EQ(QuoteArgument(PosixProfile(), "it's"), "'it'\\''s'");
    EXPECT_EQ(QuoteArgument(PosixProfile(), "pdftohtml"), "'pdftohtml'");
}

struct PathCase {
    const char* name;
    std::string_view path;
    // Differs from the path only for a leading dash, which gets ./ in front so that it cannot be
    // taken for an option.
    const char* posixArgument;  // what the converter receives on POSIX
    const char* windows;        // QuotePath in the Windows profile
};

constexpr std::array kPaths{
    PathCase{"absolute", "/home/anna/a.pdf", "/home/anna/a.pdf", "\"/home/anna/a.pdf\""},
    PathCase{"blanks", "/my docs/a b.pdf", "/my docs/a b.pdf", "\"/my docs/a b.pdf\""},
    PathCase{"percent_doubled_for_cmd", "C:\\100%\\a.pdf", "C:\\100%\\a.pdf", "\"C:\\100%%\\a.pdf\""},
    PathCase{"shell_characters", "/x/$a'b\"c`d[e].pdf", "/x/$a'b\"c`d[e].pdf", "\"/x/$a'b\"c`d[e].pdf\""},
    PathCase{"line_break", "/x/a\nb.pdf", "/x/a\nb.pdf", "\"/x/a\nb.pdf\""},
    PathCase{"leading_dash_made_relative", "-a.pdf", "./-a.pdf", "\".\\-a.pdf\""},
    PathCase{"dash_inside_untouched", "a-b/-c.pdf", "a-b/-c.pdf", "\"a-b/-c.pdf\""},
};

class QuotePathArgument : public ::testing::TestWithParam<PathCase> {};

TEST_P(QuotePathArgument, ReachesTheConverterAsOnePath) {
    const PathCase& c = GetParam();
    EXPECT_EQ(testing::ShellWords(QuotePath(PosixProfile(), c.path)),
              (std::vector<std::string>{c.posixArgument}));
    EXPECT_EQ(QuotePath(WindowsProfile(), c.path), c.windows);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuotePathArgument, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
