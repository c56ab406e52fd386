/*
 * Checks that EscapedPictureNames escapes the base name inside the converter's picture lines and
 * leaves the rest of the XML as it was. Each case gives an XML text, a base name and the expected
 * text, with std::nullopt where there is nothing to change. One parameterised test runs the cases
 * and feeds a changed text back in.
 */
#include "conversion/picture_names.h"

#include <gtest/gtest.h>

#include <array>

namespace qm {
namespace {

// The converter's picture line for `name`, as it writes it into its XML.
std::string Image(const std::string& name) {
    return "<image top=\"15\" left=\"225\" width=\"60\" height=\"30\" src=\"" + name + "\"/>\n";
}

// Holds the base name outside a picture line, already escaped; touching it would show up as
// &amp;amp; in the result.
const std::string kText =
    "<text top=\"62\" left=\"30\" width=\"79\" height=\"17\" font=\"0\"><a "
    "href=\"Bericht &amp; Plan.html#2\">Seite &amp; eins</a></text>\n";

struct EscapeCase {
    const char* name;
    std::string base;
    std::string xml;
    std::optional<std::string> escaped;
};

// A name counts as a picture when the base is followed by a hyphen, two numbers joined by an
// underscore, and an extension. With base A & B, neither "A & B.png" nor "A & B-x_1.png"
// qualifies.
const std::array kCases{
    EscapeCase{
        "ampersand_in_each_picture", "Bericht & Plan",
        "<page>\n" + Image("Bericht & Plan-1_1.png") + kText + Image("Bericht & Plan-12_3.jpg") + "</page>\n",
        "<page>\n" + Image("Bericht &amp; Plan-1_1.png") + kText + Image("Bericht &amp; Plan-12_3.jpg") +
            "</page>\n"},
    EscapeCase{"less_than_and_quote", "a<b\"c", Image("a<b\"c-1_1.png"), Image("a&lt;b&quot;c-1_1.png")},
    EscapeCase{"whole_path_base", "/home/anna/R & D/x", Image("/home/anna/R & D/x-2_1.png"),
               Image("/home/anna/R &amp; D/x-2_1.png")},
    EscapeCase{"nothing_to_escape_in_the_base", "Bericht", Image("Bericht-1_1.png"), std::nullopt},
    EscapeCase{"escaped_already", "Bericht & Plan", Image("Bericht &amp; Plan-1_1.png"), std::nullopt},
    EscapeCase{"no_picture_of_this_base", "A & B", kText + Image("A & C-1_1.png"), std::nullopt},
    EscapeCase{"base_followed_by_no_picture_name", "A & B", Image("A & B.png") + Image("A & B-x_1.png"),
               std::nullopt},
    EscapeCase{"empty_file", "A & B", "", std::nullopt},
};

class PictureNames : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PictureNames, EscapesOnlyThePicturesOfTheBase) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapedPictureNames(c.xml, c.base), c.escaped);
    // A second pass over the result changes nothing more.
    if (c.escaped) {
        EXPECT_EQ(EscapedPictureNames(*c.escaped, c.base), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureNames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
