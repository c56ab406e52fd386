/*
 * Runs EncodeScript over a table of UTF-8 script texts and compares both halves of its result, the
 * bytes and the NAME=value variables. A stub code page decides which characters have a byte of
 * their own. What the stub rejects must turn up in a variable, with a %NAME% reference left in its
 * place in the bytes.
 */
#include "conversion/script_encoding.h"

#include <gtest/gtest.h>

#include <array>

namespace qm {
namespace {

// A code page of ASCII and "ä" alone, as byte 0x84.
std::optional<std::string> SmallCodePage(std::string_view character) {
    // The view holds one whole UTF-8 character, so the two bytes of "ä" are compared as a string.
    // Other multi-byte characters fail the size test below and count as outside the page.
    if (character == "ä") return std::string("\x84");
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80)
        return std::string(character);
    return std::nullopt;
}

struct EncodingCase {
    const char* name;
    bool windows;
    std::string text;
    std::string bytes;
    // Compared as a vector, so order and number matter as well as the text.
    std::vector<std::string> variables;
};

// In "5%%€" the first two percent signs stay as they are and the third in the expected bytes opens
// the reference. The literal "a\xFF" is cut before "b" because b is a hex digit and would be read
// as part of the escape.
const std::array kCases{
    EncodingCase{"posix_keeps_utf8", false, "'a €.pdf'\n", "'a €.pdf'\n", {}},
    EncodingCase{"ascii_as_written", true, "\"a b.pdf\"\r\n", "\"a b.pdf\"\r\n", {}},
    EncodingCase{"code_page_letter_encoded", true, "\"ä.pdf\"", "\"\x84.pdf\"", {}},
    EncodingCase{"run_outside_becomes_one_variable",
                 true,
                 "\"€中.pdf\"",
                 "\"%QUILLMERE_TEXT_1%.pdf\"",
                 {"QUILLMERE_TEXT_1=€中"}},
    EncodingCase{"runs_apart_numbered_in_order",
                 true,
                 "\"€ä Č\" \"ß\"",
                 "\"%QUILLMERE_TEXT_1%\x84 %QUILLMERE_TEXT_2%\" \"%QUILLMERE_TEXT_3%\"",
                 {"QUILLMERE_TEXT_1=€", "QUILLMERE_TEXT_2=Č", "QUILLMERE_TEXT_3=ß"}},
    EncodingCase{"doubled_percent_before_a_run_stays_doubled",
                 true,
                 "\"5%%€\"",
                 "\"5%%%QUILLMERE_TEXT_1%\"",
                 {"QUILLMERE_TEXT_1=€"}},
    EncodingCase{"malformed_byte_as_replacement_character",
                 true,
                 "a\xFF"
                 "b",
                 "a%QUILLMERE_TEXT_1%b",
                 {"QUILLMERE_TEXT_1=\xEF\xBF\xBD"}},
};

class ScriptEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ScriptEncoding, CodePageBytesAndVariablesForTheRest) {
    const EncodingCase& c = GetParam();
    const EncodedScript script =
        EncodeScript(c.windows ? WindowsProfile() : PosixProfile(), c.text, SmallCodePage);
    EXPECT_EQ(script.bytes, c.bytes);
    EXPECT_EQ(script.variables, c.variables);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptEncoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
