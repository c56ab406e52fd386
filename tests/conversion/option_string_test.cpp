/*
 * Checks the command text BuildOptionString assembles from the settings, mostly by comparing whole
 * strings and once by running the text in sh. Each piece is put in front of what is already there,
 * so the option handled first ends up last and the quoted converter path, added at the end, leads
 * the line. Most tests go through a helper that starts with an empty string; the failure cases
 * call the builder directly, because they inspect what it leaves behind when it throws. The case
 * tables feed parameterized suites, with fresh settings for each case.
 */
#include "conversion/option_string.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "conversion/conversion_error.h"
#include "fakes.h"
#include "shell_echo.h"

namespace qm {
namespace {

using testing::FakeSettings;

// The string must start empty, because building adds in front of whatever it holds. If building
// throws, the partial text is lost with this local.
std::string Build(const Profile& profile, const FakeSettings& settings, std::string_view converterPath) {
    std::string text;
    BuildOptionString(profile, settings, converterPath, text);
    return text;
}

// The page fields count without a flag, while the zoom text is used only because zoomOn is set
// too.
FakeSettings WorkedExample() {
    FakeSettings s;
    s.complex = s.xml = s.images = true;
    s.start = "2";
    s.end = "5";
    s.zoomOn = true;
    s.zoom = "1.5";
    return s;
}

TEST(OptionString, WorkedExampleWindows) {
    // Values stand between caret-escaped quotes, the path between plain ones. The double blanks
    // arise where the trailing blank of -i or -xml meets the leading blank of the next piece.
    EXPECT_EQ(Build(WindowsProfile(), WorkedExample(), "C:\\Tools\\pdftohtml\\pdftohtml.exe"),
              "\"C:\\Tools\\pdftohtml\\pdftohtml.exe\" -zoom ^\"1.5^\" -l ^\"5^\" -f ^\"2^\" -i  -xml  -c");
}

TEST(OptionString, WorkedExamplePosix) {
    EXPECT_EQ(Build(PosixProfile(), WorkedExample(), "/opt/q/pdftohtml/pdftohtml"),
              "'/opt/q/pdftohtml/pdftohtml' -zoom '1.5' -l '5' -f '2' -i  -xml  -c");
}

struct SwitchCase {
    const char* name;
    std::function<void(FakeSettings&)> set;
    const char* expected;  // POSIX profile, converter /t/pdftohtml/pdftohtml
};

// Each setter changes only what its case needs; everything else stays off or empty, so an
// unexpected piece in the result fails the comparison.
const std::array kSwitchCases{
    SwitchCase{"nothing_set_is_the_path_alone", [](FakeSettings&) {}, "'/t/pdftohtml/pdftohtml'"},
    SwitchCase{"only_images_ends_in_blank", [](FakeSettings& s) { s.images = true; },
               "'/t/pdftohtml/pdftohtml' -i "},
    SwitchCase{"only_xml_ends_in_blank", [](FakeSettings& s) { s.xml = true; },
               "'/t/pdftohtml/pdftohtml' -xml "},
    SwitchCase{"every_flag_in_reverse_order",
               [](FakeSettings& s) {
                   s.complex = s.frames = s.hidden = s.pdfLinks = s.merge = s.xml = s.images = true;
               },
               "'/t/pdftohtml/pdftohtml' -i  -xml  -nomerge -p -hidden -noframes -c"},
    SwitchCase{
        "every_value_in_reverse_order",
        [](FakeSettings& s) {
            s.start = "1";
            s.end = "9";
            s.zoom = "2";
            s.enc = "UTF-8";
            s.gsDevice = "png16m";
            s.owner = "o";
            s.user = "u";
            s.zoomOn = s.encOn = s.gsDeviceOn = s.ownerOn = s.userOn = true;
        },
        "'/t/pdftohtml/pdftohtml' -upw 'u' -opw 'o' -dev 'png16m' -enc 'UTF-8' -zoom '2' -l '9' -f '1'"},
    SwitchCase{"page_zero_adds_nothing", [](FakeSettings& s) { s.start = "0"; }, "'/t/pdftohtml/pdftohtml'"},
    SwitchCase{"negative_page_adds_nothing", [](FakeSettings& s) { s.end = "-3"; },
               "'/t/pdftohtml/pdftohtml'"},
    SwitchCase{"page_passed_as_decimal_number",
               [](FakeSettings& s) {
                   // A leading blank is accepted and $ marks a hexadecimal number, so $A is passed
                   // as 10.
                   s.start = " 2";
                   s.end = "$A";
               },
               "'/t/pdftohtml/pdftohtml' -l '10' -f '2'"},
    SwitchCase{"hex_and_sign_become_decimal",
               [](FakeSettings& s) {
                   // A plus sign and 0x are accepted, so +0x1 becomes 1. Leading zeros do not mean
                   // octal: 0010 is passed as 10, not 8.
                   s.start = "+0x1";
                   s.end = " 0010";
               },
               "'/t/pdftohtml/pdftohtml' -l '10' -f '1'"},
    SwitchCase{"flag_on_field_empty_adds_nothing",
               [](FakeSettings& s) { s.zoomOn = s.encOn = s.gsDeviceOn = s.ownerOn = s.userOn = true; },
               "'/t/pdftohtml/pdftohtml'"},
    SwitchCase{"field_filled_flag_off_adds_nothing",
               [](FakeSettings& s) { s.zoom = s.enc = s.gsDevice = s.owner = s.user = "x"; },
               "'/t/pdftohtml/pdftohtml'"},
    SwitchCase{"blank_only_value_is_passed",
               [](FakeSettings& s) {
                   // One blank is not an empty value, so it is passed on. In a page field the same
                   // text is an error.
                   s.encOn = true;
                   s.enc = " ";
               },
               "'/t/pdftohtml/pdftohtml' -enc ' '"},
    SwitchCase{"special_characters_quoted",
               [](FakeSettings& s) {
                   // A single quote cannot stand inside single quotes, so the quoting closes, adds
                   // an escaped quote and opens again. The $ needs nothing more, as sh expands
                   // nothing between single quotes.
                   s.ownerOn = true;
                   s.owner = "a'b $c";
               },
               "'/t/pdftohtml/pdftohtml' -opw 'a'\\''b $c'"},
};

class OptionSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(OptionSwitches, BuildsPiecesInFront) {
    FakeSettings settings;
    GetParam().set(settings);
    EXPECT_EQ(Build(PosixProfile(), settings, "/t/pdftohtml/pdftohtml"), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and hold no blanks or
// dashes.
INSTANTIATE_TEST_SUITE_P(Combinations, OptionSwitches, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptionString, OwnConverterIsNamedByItsWholePath) {
    FakeSettings settings;
    EXPECT_EQ(Build(WindowsProfile(), settings, "D:\\bin\\p2h.exe"), "\"D:\\bin\\p2h.exe\"");
    // In a batch script %% yields one percent sign, so 100% has to be written as 100%%.
    EXPECT_EQ(Build(WindowsProfile(), settings, "D:\\my bin\\p2h 100%.exe"), "\"D:\\my bin\\p2h 100%%.exe\"");
    EXPECT_EQ(Build(PosixProfile(), settings, "/usr/local/it's/p2h"), "'/usr/local/it'\\''s/p2h'");
}

struct FailureCase {
    const char* name;
    const char* start;
    const char* end;
    const char* reported;
    const char* partial;
};

// The flags are handled before the page fields, so -i and -c are in every partial text. In
// bad_last_page the start 2 has already been added as -f '2' when 5x stops the work.
constexpr std::array kFailures{
    FailureCase{"bad_first_page", "abc", "5", "'abc' is not a valid integer value", " -i  -c"},
    FailureCase{"bad_last_page", "2", "5x", "'5x' is not a valid integer value", " -f '2' -i  -c"},
    FailureCase{"both_bad_first_reported", "1.", "abc", "'1.' is not a valid integer value", " -i  -c"},
    FailureCase{"blank_only_page", " ", "", "' ' is not a valid integer value", " -i  -c"},
    FailureCase{"trailing_blank", "", "5 ", "'5 ' is not a valid integer value", " -i  -c"},
};

class OptionPartial : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OptionPartial, StopsAtTheFieldAndKeepsWhatWasBuilt) {
    const FailureCase& c = GetParam();
    FakeSettings settings;
    // Zoom is switched on with a valid value so that its absence from the partial text shows that
    // nothing after the bad page field was handled.
    settings.complex = settings.images = settings.zoomOn = true;
    settings.zoom = "2";
    settings.start = c.start;
    settings.end = c.end;
    // Declared outside the try block so that the text built before the exception can still be
    // compared afterwards.
    std::string text;
    try {
        BuildOptionString(PosixProfile(), settings, "/t/pdftohtml", text);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), c.reported);
    }
    EXPECT_EQ(text, c.partial);
}

INSTANTIATE_TEST_SUITE_P(PageFields, OptionPartial, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole string run by sh: a stub converter reports what it received.
TEST(OptionString, ConverterReceivesEveryValueWhole) {
    testing::TempTree tree;
    // The stub ends each argument with a NUL byte, the one character an argument cannot contain; a
    // line break would not do, since the user value holds one.
    std::string stub = tree.file("bin/p2h", "#!/bin/sh\nprintf '%s\\0' \"$@\"\n");
    // A newly written file has no execute permission, and sh could not start the stub without it.
    ASSERT_EQ(::chmod(stub.c_str(), 0755), 0);
    FakeSettings s;
    s.ownerOn = s.userOn = s.encOn = s.zoomOn = true;
    s.owner = "pw with 'quotes\" $HOME `id` ; & | > x";
    s.user = "line\nbreak";
    // Unquoted, the star could be replaced by file names from the current folder.
    s.enc = "*";
    s.zoom = " ";
    s.images = s.complex = true;
    s.start = "$12";
    const std::string text = Build(PosixProfile(), s, stub);
    std::string out = testing::RunShell(text, {"PATH=" + tree.path("bin") + ":/usr/bin:/bin"});
    std::vector<std::string> words;
    // Cuts the output at each NUL: start moves just past the one found, and the loop ends when
    // none is left.
    for (std::size_t start = 0, i; (i = out.find('\0', start)) != std::string::npos; start = i + 1)
        words.push_back(out.substr(start, i - start));
    // The page $12 arrives as 18, its decimal value. The extra blanks around -i leave no empty
    // arguments.
    EXPECT_EQ(words, (std::vector<std::string>{"-upw", "line\nbreak", "-opw", s.owner, "-enc", "*", "-zoom",
                                               " ", "-f", "18", "-i", "-c"}));
}

// A zoom typed with a decimal comma reaches the converter with a point; anything else as typed.
struct ZoomCase {
    const char* name;
    const char* typed;
    const char* passed;
};

// The comma changes only when the whole text is a number with a single comma and at least one
// digit. So 2, becomes 2. but a lone comma, 1,5,0 and 1,5x stay as typed.
const std::array kZooms = {
    ZoomCase{"decimal_comma", "1,5", "1.5"},  ZoomCase{"decimal_point", "1.5", "1.5"},
    ZoomCase{"comma_first", ",5", ".5"},      ZoomCase{"comma_last", "2,", "2."},
    ZoomCase{"signed", "-0,75", "-0.75"},     ZoomCase{"whole_number", "2", "2"},
    ZoomCase{"two_commas", "1,5,0", "1,5,0"}, ZoomCase{"comma_alone", ",", ","},
    ZoomCase{"letters", "1,5x", "1,5x"},      ZoomCase{"blank", "1, 5", "1, 5"},
};

class Zoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(Zoom, ReachesTheOptionString) {
    FakeSettings s;
    s.zoomOn = true;
    s.zoom = GetParam().typed;
    EXPECT_EQ(Build(PosixProfile(), s, "/t/pdftohtml"),
              std::string("'/t/pdftohtml' -zoom '") + GetParam().passed + "'");
}

INSTANTIATE_TEST_SUITE_P(Typed, Zoom, ::testing::ValuesIn(kZooms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
