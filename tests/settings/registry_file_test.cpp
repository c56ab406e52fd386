/*
 * Tests the settings store that lives in a registry text file, from single value lines up to whole
 * forms saved and restored through it. The file tests work in a temporary folder: begin() opens a
 * batch, keys are read or changed through it, and commit() puts the result on disk, where bytes,
 * modes and links are compared. The parser and formatter are also driven directly from tables of
 * file contents. FormStorage tests add the layer above and collect its user messages in a vector,
 * so that both a missing and a repeated message show.
 */
#include "settings/registry_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "settings/form_storage.h"
#include "settings/persisted_layout.h"
#include "settings/registry_text.h"
#include "settings_fakes.h"

namespace qm {
namespace {

// Table rows print as their names, in test output and in the test names ctest shows.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the case structs. The constraint limits it to types with a name; without it, the template would
// catch other types of this namespace too and fail to compile on them.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Relative to the user's root key: the store puts HKEY_CURRENT_USER in front, as the section
// headers in the expected files show.
const std::string kKey = "Software\\Kestrova\\Quillmere";

// The body brings its own line ends. Nothing is added after it, so a test can end the file in the
// middle of a line.
std::string FileWith(const std::string& body) {
    return "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n" + body;
}

// Pins the exact bytes: integers as eight hex digits, values in the order they were written, and
// the subkey as a section of its own with its full path after a blank line.
TEST(RegistryFile, WritesTheRegistryTextForm) {
    TempDir dir;
    RegistryFile file(dir / "Kestrova/Quillmere.reg");
    auto batch = file.begin();
    auto key = batch->openKey(kKey, true);
    key->writeInteger("FormVersion", 0);
    key->writeText("chkComplex_Checked", "TRUE");
    key->writeText("edtStart_Text", "2");
    auto list = key->openSubKey("ListBox1_Items", true);
    list->writeInteger("Count", 2);
    list->writeText("Item0", "/home/anna/Berichte/*.pdf");
    list->writeText("Item1", "/home/anna/a.pdf");
    batch->commit();

    EXPECT_EQ(ReadFile(dir / "Kestrova/Quillmere.reg"),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n"
              "\"FormVersion\"=dword:00000000\n"
              "\"chkComplex_Checked\"=\"TRUE\"\n"
              "\"edtStart_Text\"=\"2\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere\\ListBox1_Items]\n"
              "\"Count\"=dword:00000002\n"
              "\"Item0\"=\"/home/anna/Berichte/*.pdf\"\n"
              "\"Item1\"=\"/home/anna/a.pdf\"\n");
}

TEST(RegistryFile, CreatesItsFolderPrivateAndItsFileReadableByTheUserOnly) {
    TempDir dir;
    // Neither config nor the folder below it exists yet, so the commit has to create two levels.
    const std::string path = dir / "config/Kestrova/Quillmere.reg";
    RegistryFile file(path);
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeInteger("FormVersion", 0);
    batch->commit();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask 07777 keeps the set-id and sticky bits in the comparison, so a stray one fails the
    // test as well as a wrong permission bit.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((dir / "config/Kestrova").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The braces stand for the end iterator, so the distance is the number of entries, and the one
    // allowed is the settings file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "config/Kestrova"), {}), 1)
        << "no temporary file is left behind";
}

// The umask in force while a test runs, the usual one restored afterwards.
class UmaskDuring {
  public:
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old
    // one. The mask belongs to the whole process, not to a thread.
    explicit UmaskDuring(mode_t mask) : old_(::umask(mask)) {}
    // Restoring in the destructor also covers a commit that throws; otherwise the tests after it
    // would run under the strange mask.
    ~UmaskDuring() { ::umask(old_); }

  private:
    mode_t old_;
};

// A mask of 0277 takes the owner's write bit: a folder asked for with 0700 comes out as 0700 &
// ~0277 = 0500, and an ordinary user could not create the file in it. The mode given at creation
// is therefore not enough; the folder must end up at exactly 0700.
TEST(RegistryFile, FolderItMakesIsPrivateAlsoUnderAUmaskThatTakesTheUsersBits) {
    TempDir dir;
    RegistryFile file(dir / "Kestrova/Quillmere.reg");
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeInteger("FormVersion", 0);
    {
        // The scope holds the commit alone, so the temporary folder is made and removed under the
        // usual mask.
        UmaskDuring umask(0277);
        batch->commit();
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Kestrova").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// Users who keep their configuration in a repository link the whole folder into it; its mode is theirs.
TEST(RegistryFile, AFolderThatIsThereAlreadyKeepsItsMode) {
    TempDir dir;
    std::filesystem::create_directories(dir / "dotfiles/Kestrova");
    std::filesystem::create_directories(dir / "config");
    // Set explicitly, because the mode create_directories leaves depends on the umask. 0755
    // differs from the 0700 a new folder gets, so a commit that tightened the mode would be
    // noticed.
    ASSERT_EQ(::chmod((dir / "dotfiles/Kestrova").c_str(), 0755), 0);
    // A relative link target is resolved from the folder that holds the link, so from config the
    // two dots lead to the temporary folder and on into dotfiles.
    std::filesystem::create_directory_symlink("../dotfiles/Kestrova", dir / "config/Kestrova");
    RegistryFile file(dir / "config/Kestrova/Quillmere.reg");
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeInteger("FormVersion", 0);
    batch->commit();
    struct stat info {};
    ASSERT_EQ(::stat((dir / "dotfiles/Kestrova").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config/Kestrova"));
    // rfind with position 0 can match only at the start, which makes it a test for a prefix. Here
    // it shows that the file was written through the link.
    EXPECT_EQ(ReadFile(dir / "dotfiles/Kestrova/Quillmere.reg").rfind("REGEDIT4\n", 0), 0u);
}

// One value line as a file may hold it: what it reads as, and how it is written back.
struct ValueCase {
    const char* name;
    // Without the final line end, which the test adds. It may still span two lines where a hex
    // value is continued.
    const char* line;  // in the settings key
    // Empty when the value must not read as text; the integer below follows the same rule. Both
    // are empty for kinds that are only carried along.
    std::optional<std::string> text;
    std::optional<std::int32_t> integer;
    const char* written;  // the line after a save
};

class ValueForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueForms, ReadAndWrittenBack) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    WriteFile(path, FileWith(std::string(GetParam().line) + "\n"));
    RegistryFile file(path);
    auto batch = file.begin();
    auto key = batch->openKey(kKey, false);
    ASSERT_TRUE(key);
    // The name comes from the file because it differs between cases: a, one with an escaped quote,
    // and the default value's. at() throws if the line was not understood, which fails the test
    // instead of reading past the end.
    const std::string name = key->valueNames().at(0);
    EXPECT_EQ(key->readText(name), GetParam().text);
    EXPECT_EQ(key->readInteger(name), GetParam().integer);
    // The new value lands behind the old one, so the comparison below shows that a value nobody
    // touched is written back in the expected form.
    key->writeInteger("Other", 1);  // a save that changes something else
    batch->commit();
    EXPECT_EQ(ReadFile(path), FileWith(std::string(GetParam().written) + "\n\"Other\"=dword:00000001\n"));
}

// Integers are signed 32-bit: ffffffff reads as -1, and 2A reads as 42 and is written back as
// 0000002a. The hex text kinds hold UTF-16, low byte first: 41,00 is A, 0a,00 the line break,
// 42,00 B, and the closing 00,00 is not part of the text. Text that lacks this end still reads,
// but must not gain one on saving. 00,d8 is half a surrogate pair, so it gives no text, yet its
// bytes survive.
const std::array kValueCases = {
    ValueCase{"text", R"("a"="x y")", "x y", std::nullopt, R"("a"="x y")"},
    ValueCase{"escapes", R"("a\"b"="C:\\dir\\\"q\"")", R"(C:\dir\"q")", std::nullopt,
              R"("a\"b"="C:\\dir\\\"q\"")"},
    ValueCase{"utf8_text", "\"a\"=\"Absätze\"", "Absätze", std::nullopt, "\"a\"=\"Absätze\""},
    ValueCase{"default_value", R"(@="d")", "d", std::nullopt, R"(@="d")"},
    ValueCase{"integer", R"("a"=dword:ffffffff)", std::nullopt, -1, R"("a"=dword:ffffffff)"},
    ValueCase{"short_integer_upper_case", R"("a"=DWORD:2A)", std::nullopt, 42, R"("a"=dword:0000002a)"},
    ValueCase{"control_characters_as_hex1", R"("a"=hex(1):41,00,0a,00,42,00,00,00)", "A\nB", std::nullopt,
              R"("a"=hex(1):41,00,0a,00,42,00,00,00)"},
    ValueCase{"expand_text_taken_literally", R"("a"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00)",
              "%PATH%", std::nullopt, R"("a"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00)"},
    ValueCase{"hex_over_several_lines", "\"a\"=hex(2):25,00,50,00,41,00,\\\n  54,00,48,00,25,00,00,00",
              "%PATH%", std::nullopt, R"("a"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00)"},
    ValueCase{"other_kind_kept", R"("a"=hex(7):41,00,00,00,00,00)", std::nullopt, std::nullopt,
              R"("a"=hex(7):41,00,00,00,00,00)"},
    ValueCase{"binary_kept", R"("a"=hex:01,ff)", std::nullopt, std::nullopt, R"("a"=hex:01,ff)"},
    ValueCase{"text_without_its_nul_kept_as_bytes", R"("a"=hex(1):41,00)", "A", std::nullopt,
              R"("a"=hex(1):41,00)"},
    ValueCase{"broken_utf16_kept_as_bytes", R"("a"=hex(1):00,d8,00,00)", std::nullopt, std::nullopt,
              R"("a"=hex(1):00,d8,00,00)"},
};
// GoogleTest takes only letters, digits and underscores in test names and requires them to be
// unique within a suite; the name column of the tables has to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ValueForms, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A raw line break inside the quotes would split the value line, and the reader would drop the
// pieces. Such text therefore goes out as hex bytes, where the characters of "/a" no longer stand
// side by side.
TEST(RegistryFile, TextWithALineBreakStaysOnOneLineAndReadsBack) {
    TempDir dir;
    RegistryFile file(dir / "Quillmere.reg");
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeText("Item0", "/a\nb\t\"c\".pdf");
    batch->commit();
    EXPECT_EQ(ReadFile(dir / "Quillmere.reg").find("/a"), std::string::npos) << "written as hex(1) bytes";
    EXPECT_EQ(file.begin()->openKey(kKey, false)->readText("Item0"), "/a\nb\t\"c\".pdf");
}

// A file the tolerant reader takes, and what it finds in the settings key.
struct ReaderCase {
    const char* name;
    const char* content;
    // In the order valueNames() gives them, since the vectors are compared element by element.
    std::vector<std::pair<std::string, std::string>> texts;  // name and text of every value it keeps
};

class TolerantReader : public ::testing::TestWithParam<ReaderCase> {};

// Works on the parsed tree through a TreeBatch, with no file involved. A settings key that does
// not exist gives an empty list, just like one without values. A value that is kept but does not
// read as text shows up as "?" and fails the comparison.
TEST_P(TolerantReader, KeepsWhatItUnderstands) {
    const auto root = ParseRegistryText(GetParam().content);
    ASSERT_TRUE(root);
    TreeBatch batch(*root, {});
    auto key = batch.openKey(kKey, false);
    std::vector<std::pair<std::string, std::string>> texts;
    if (key) {
        for (const std::string& name : key->valueNames())
            texts.emplace_back(name, key->readText(name).value_or("?"));
    }
    EXPECT_EQ(texts, GetParam().texts);
}

// A bad line costs only itself: after the unknown kind b and the bare name c, d is still read.
// Names match without regard to case, so the second section reopens the first one's key, and
// "A"="2" replaces the value of "a" while the first spelling stays. A value cut off in the middle
// is dropped whole, not kept in part.
const std::array kReaderCases = {
    ReaderCase{"unknown_lines_skipped",
               "REGEDIT4\n; comment\ngarbage\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\nnoise=1\n"
               "\"a\"=\"1\"\n\"b\"=weird:1\n\"c\"\n\"d\"=\"2\"\n",
               {{"a", "1"}, {"d", "2"}}},
    ReaderCase{"values_before_any_key_skipped", "REGEDIT4\n\"a\"=\"1\"\n", {}},
    ReaderCase{"values_of_a_deleted_key_skipped",
               "REGEDIT4\n[-HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n\"a\"=\"1\"\n",
               {}},
    ReaderCase{"windows_header_crlf_and_mark",
               "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\r\n\"a\"=\"1\"\r\n",
               {{"a", "1"}}},
    ReaderCase{"key_names_without_regard_to_case",
               "REGEDIT4\n[hkey_current_user\\SOFTWARE\\kestrova\\quillmere]\n\"a\"=\"1\"\n"
               "[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n\"A\"=\"2\"\n",
               {{"a", "2"}}},
    ReaderCase{"blanks_around_the_equals_sign",
               "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n"
               "  \"a\" = \"1\"  \n",
               {{"a", "1"}}},
    ReaderCase{"file_that_ends_early_keeps_what_it_holds",
               "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n\"a\"=\"1\"\n\"b\"=\"unterbro",
               {{"a", "1"}}},
    ReaderCase{
        "hex_cut_off_after_a_continuation",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n\"a\"=\"1\"\n\"b\"=hex(1):41,00,\\\n",
        {{"a", "1"}}},
    ReaderCase{"key_line_cut_off",
               "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n\"a\"=\"1\"\n[HKEY_CU",
               {{"a", "1"}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, TolerantReader, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    // A std::string rather than a plain pointer, because some contents hold NUL bytes and need
    // their length.
    std::string content;
};

class NotARegistryFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(NotARegistryFile, IsSetAsideOnceAndTheProgramGoesOnWithItsDefaults) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    WriteFile(path, GetParam().content);
    testing::FakeForm form = testing::MainWindowForm();
    // Put in before the restore: if it is still there afterwards, the rejected file has changed
    // nothing in this field.
    form["edtZoom"].text = "default";
    std::vector<std::string> reports;
    auto file = std::make_shared<RegistryFile>(path);
    FormStorage store(form, file, nullptr, MainWindowLayout(),
                      [&](const std::string& t) { reports.push_back(t); });

    store.restore();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Quillmere.reg.bad"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("Standardeinstellungen"), std::string::npos) << reports[0];
    EXPECT_EQ(ReadFile(path + ".bad"), GetParam().content);
    EXPECT_EQ(form["edtZoom"].text, "default");

    // A second restore must neither report again nor touch the copy already set aside, and the
    // save must then produce a proper file under the original name.
    store.restore();
    store.save();
    EXPECT_EQ(reports.size(), 1u) << "told once";
    EXPECT_EQ(ReadFile(path + ".bad"), GetParam().content);
    EXPECT_EQ(ReadFile(path).rfind("REGEDIT4\n", 0), 0u) << "a fresh file in its place";
}

// A key path deeper than any settings file holds: "[a\a\...]" 100,000 levels down.
std::string DeepKeyPath(std::size_t levels) {
    std::string path = "REGEDIT4\n\n[a";
    // The opening text already holds the first level, so the loop starts at 1 and adds the
    // remaining ones: 3 levels give [a\a\a].
    for (std::size_t i = 1; i < levels; ++i) path += "\\a";
    return path + "]\n\"x\"=\"y\"\n";
}

// The explicit lengths matter, as a string built from a bare literal would stop at the first NUL:
// the header with its line end is 9 bytes, plus 3 NULs makes 12. C3 opens a two-byte UTF-8
// sequence that 28 cannot complete. The depth case must be refused, while 256 levels have to pass
// in the round-trip table below.
const std::array kBadFiles = {
    BadFileCase{"other_first_line", "[Settings]\nzoom=2\n"},
    BadFileCase{"key_path_100000_levels_deep", DeepKeyPath(100000)},
    BadFileCase{"nul_bytes", std::string("REGEDIT4\n\0\0\0", 12)},
    BadFileCase{"invalid_utf8", "REGEDIT4\n\"a\"=\"\xC3\x28\"\n"},
    BadFileCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
};
INSTANTIATE_TEST_SUITE_P(Cases, NotARegistryFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// What a file holds reads back the same after a save, whatever its keys are named.
struct RoundTripCase {
    const char* name;
    std::string content;
};

class ReadWriteRead : public ::testing::TestWithParam<RoundTripCase> {};

// The first text is not compared with the written one, because spelling may change: dword:1 comes
// back with eight digits. What must hold is that the trees are equal and that a second write gives
// the same text as the first.
TEST_P(ReadWriteRead, GivesTheSameTree) {
    const auto first = ParseRegistryText(GetParam().content);
    ASSERT_TRUE(first);
    const std::string written = FormatRegistryText(*first);
    const auto second = ParseRegistryText(written);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(*second, *first) << written;
    EXPECT_EQ(FormatRegistryText(*second), written);
}

// A dash right after the bracket marks a deleted key, whose values the reader skips. A top-level
// key whose own name begins with a dash is therefore written with a backslash before it, and the
// formatter must do the same or the next read would lose its values. Keys without values have to
// survive as well, since the trees are compared whole.
const std::array kRoundTrips = {
    RoundTripCase{"top_level_key_beginning_with_a_dash",
                  "REGEDIT4\n[\\-a]\n\"v\"=\"kept\"\n[\\-a\\b]\n\"w\"=dword:1\n"},
    RoundTripCase{"empty_top_level_key", "REGEDIT4\n[empty]\n[HKEY_CURRENT_USER\\x]\n\"v\"=\"1\"\n"},
    RoundTripCase{"empty_keys_at_every_level", "REGEDIT4\n[a]\n[a\\b]\n[a\\b\\c]\n[d\\e]\n"},
    RoundTripCase{"names_with_quotes_brackets_and_blanks",
                  "REGEDIT4\n[k [1] \"q\" ]\n\"a \\\"b\\\" [c]\"=\"x\\\\y\"\n@=\"default\"\n"},
    RoundTripCase{"key_path_of_256_levels", DeepKeyPath(256)},
};
INSTANTIATE_TEST_SUITE_P(Cases, ReadWriteRead, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryFile, DashedTopLevelKeyKeepsItsValuesThroughASave) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    WriteFile(path, "REGEDIT4\n\n[\\-a]\n\"v\"=\"kept\"\n");
    RegistryFile file(path);
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeInteger("FormVersion", 0);
    batch->commit();
    const auto tree = ParseRegistryText(ReadFile(path));
    // In the tree the name is plain "-a"; the leading backslash exists only in the file's
    // spelling.
    ASSERT_TRUE(tree && tree->findChild("-a"));
    EXPECT_EQ(TextOf(*tree->findChild("-a")->findValue("v")), "kept");
}

// A list of 50,000 entries reads and saves whole (how fast shows the benchmark).
TEST(RegistryFile, ManyValuesInOneKeyReadAndSaveWhole) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    testing::FakeForm form = testing::MainWindowForm();
    std::vector<std::string> items;
    for (int i = 0; i < 50000; ++i) items.push_back("/home/anna/Berichte/" + std::to_string(i) + ".pdf");
    form["entryList"].items = items;
    // Shared by both forms below, which are separate objects, so the list can reach the second one
    // only through the store.
    auto file = std::make_shared<RegistryFile>(path);
    FormStorage(form, file, nullptr, MainWindowLayout(), {}).save();

    testing::FakeForm later = testing::MainWindowForm();
    FormStorage store(later, file, nullptr, MainWindowLayout(), {});
    store.restore();
    EXPECT_EQ(later["entryList"].items, items);
    // Shrinking the list must also remove what the longer one left behind: Item3 to Item49999 have
    // to go, leaving Item0 to Item2 and Count, which makes four values.
    later["entryList"].items.resize(3);
    store.save();
    const auto tree = ParseRegistryText(ReadFile(path));
    // The layout stores the form's entryList under the subkey ListBox1_Items, so the path ends
    // there and not at the control's name.
    const RegistryNode* list = tree->findChild("HKEY_CURRENT_USER")
                                   ->findChild("Software")
                                   ->findChild("Kestrova")
                                   ->findChild("Quillmere")
                                   ->findChild("ListBox1_Items");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->values().size(), 4u) << "Count and three items";
}

// Users who keep their configuration in a repository link the settings file into it.
TEST(RegistryFile, ASymbolicLinkAsTheSettingsFileStaysALink) {
    TempDir dir;
    std::filesystem::create_directories(dir / "dotfiles");
    std::filesystem::create_directories(dir / "config/Kestrova");
    const std::string target = dir / "dotfiles/Quillmere.reg";
    const std::string link = dir / "config/Kestrova/Quillmere.reg";
    WriteFile(target, FileWith("\"edtZoom_Text\"=\"1.5\"\n"));
    // Resolved from config/Kestrova, so two steps up reach the temporary folder. The text is
    // compared again below to show that the link was not made anew with another target.
    std::filesystem::create_symlink("../../dotfiles/Quillmere.reg", link);
    RegistryFile file(link);
    auto batch = file.begin();
    batch->openKey(kKey, true)->writeText("edtEnc_Text", "UTF-8");
    batch->commit();
    // Renaming a finished temporary file onto the link itself would replace the link by a plain
    // file and leave the target with its old content; the write has to go to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../../dotfiles/Quillmere.reg");
    // The value that was there stays first and the new one follows it.
    EXPECT_EQ(ReadFile(target), FileWith("\"edtZoom_Text\"=\"1.5\"\n\"edtEnc_Text\"=\"UTF-8\"\n"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "dotfiles"), {}), 1)
        << "no temporary file is left behind";
}

TEST(RegistryFile, EarlierSetAsideFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    WriteFile(path + ".bad", "first");
    WriteFile(path, "second");
    RegistryFile file(path);
    // Opening a batch is enough to read the file and set it aside; nothing is committed here.
    // Since .bad is taken, the name gets a number, .bad.1.
    file.begin();
    EXPECT_NE(file.takeNotice().value_or("").find("Quillmere.reg.bad.1"), std::string::npos);
    // takeNotice() hands a notice over once and is empty afterwards, so callers can ask repeatedly
    // without telling the user twice.
    EXPECT_FALSE(file.takeNotice());
    EXPECT_EQ(ReadFile(path + ".bad"), "first");
    EXPECT_EQ(ReadFile(path + ".bad.1"), "second");
}

// An empty file lacks the header line too, but it counts as having no settings rather than as a
// foreign file: no notice, and openKey() without creating finds nothing.
TEST(RegistryFile, EmptyFileIsAnEmptyStore) {
    TempDir dir;
    WriteFile(dir / "Quillmere.reg", "");
    RegistryFile file(dir / "Quillmere.reg");
    EXPECT_FALSE(file.begin()->openKey(kKey, false));
    EXPECT_FALSE(file.takeNotice());
}

TEST(RegistryFile, TruncatedFileKeepsWhatItHolds) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    WriteFile(path,
              FileWith("\"edtZoom_Text\"=\"1.5\"\n\"chkZoom_Checked\"=\"TRUE\"\n\"edtEnc_Text\"=\"lat"));
    testing::FakeForm form = testing::MainWindowForm();
    form["edtEnc"].text = "default";
    std::vector<std::string> reports;
    FormStorage(form, std::make_shared<RegistryFile>(path), nullptr, MainWindowLayout(),
                [&](const std::string& t) { reports.push_back(t); })
        .restore();
    EXPECT_EQ(form["edtZoom"].text, "1.5");
    EXPECT_TRUE(form["chkZoom"].checked);
    // The last line has no closing quote, so the fragment "lat" must not reach the field; it keeps
    // what it held before the restore.
    EXPECT_EQ(form["edtEnc"].text, "default");
    EXPECT_TRUE(reports.empty());
    // The header was intact, so a truncated file is read as far as it goes and is not set aside.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(RegistryFile, SaveChangesOnlyItsOwnValues) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    auto file = std::make_shared<RegistryFile>(path);
    testing::FakeForm main = testing::MainWindowForm();
    testing::FakeForm options = testing::OptionsDialogForm();
    FormStorage mainStore(main, file, nullptr, MainWindowLayout(), {});
    FormStorage optionsStore(options, file, std::make_shared<MemorySecretStore>(), OptionsDialogLayout(), {});
    // Both restores have to come before the file is written below. Each store has then seen no
    // file at all, and the foreign values survive only if a save merges into what is on disk at
    // that moment instead of writing back what was read earlier.
    mainStore.restore();
    optionsStore.restore();
    // Someone else's values, of a kind the program never writes, in the same file.
    WriteFile(path, FileWith("\"Fremd\"=hex(7):41,00,00,00,00,00\n") +
                        "\n[HKEY_CURRENT_USER\\Software\\Anderes]\n\"x\"=\"y\"\n");

    options["edtPDFto"].text = "/opt/pdftohtml";
    optionsStore.closeAccepted();
    main["edtZoom"].text = "2";
    // The main window restored before the options dialog saved, so its save would undo the
    // dialog's path if it worked from its earlier reading.
    mainStore.closeAccepted();

    // A second RegistryFile on the same path, so the answers come from the disk and not from
    // anything the first object may hold.
    RegistryFile reread(path);
    auto batch = reread.begin();
    auto key = batch->openKey(kKey, false);
    EXPECT_EQ(key->readText("edtPDFto_Text"), "/opt/pdftohtml") << "the main window's save kept it";
    EXPECT_EQ(key->readText("edtZoom_Text"), "2");
    // The length is given because the data is one letter and five NULs; kind 7 is the number from
    // hex(7).
    EXPECT_EQ(key->readValue("Fremd"), (RegistryValue{7, std::string("A\0\0\0\0\0", 6)}));
    EXPECT_EQ(batch->openKey("Software\\Anderes", false)->readText("x"), "y");
}

TEST(RegistryFile, FolderThatCannotBeCreatedIsReportedAndLeavesTheFileInItsPlace) {
    TempDir dir;
    WriteFile(dir / "Kestrova", "keine Ordner");  // a plain file where the folder should be
    const std::string path = dir / "Kestrova/Quillmere.reg";
    testing::FakeForm form = testing::MainWindowForm();
    std::vector<std::string> reports;
    FormStorage store(form, std::make_shared<RegistryFile>(path), nullptr, MainWindowLayout(),
                      [&](const std::string& t) { reports.push_back(t); });
    store.restore();
    EXPECT_TRUE(reports.empty()) << "a settings file that cannot exist reads as a first start";
    // Saving needs the folder, so the failure appears now, as one message that names the path in
    // the way.
    store.closeAccepted();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(dir / "Kestrova"), std::string::npos) << reports[0];
    EXPECT_EQ(ReadFile(dir / "Kestrova"), "keine Ordner");
}

TEST(RegistryFile, FileThatCannotBeReadIsReportedAtRestore) {
    TempDir dir;
    // A folder in the file's place fails for every user, whereas taking away read permission would
    // not stop root.
    std::filesystem::create_directories(dir / "Quillmere.reg");  // a folder where the file should be
    testing::FakeForm form = testing::MainWindowForm();
    std::vector<std::string> reports;
    FormStorage store(form, std::make_shared<RegistryFile>(dir / "Quillmere.reg"), nullptr,
                      MainWindowLayout(), [&](const std::string& t) { reports.push_back(t); });
    store.restore();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Quillmere.reg"), std::string::npos) << reports[0];
    // Unlike the file that is set aside, this obstacle remains, so the failed save is reported
    // again, and the folder must not be replaced.
    store.save();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Quillmere.reg"));
}

struct PathCase {
    const char* name;
    // No value means the variable is unset, which is kept apart from an empty one; both must lead
    // to the same path.
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    const char* path;
};

class SettingsFilePath : public ::testing::TestWithParam<PathCase> {};

// The function takes the two values as arguments, so the cases need not change the environment of
// the test process.
TEST_P(SettingsFilePath, FollowsTheConfigHome) {
    EXPECT_EQ(UserSettingsFilePath(GetParam().xdgConfigHome, GetParam().home), GetParam().path);
}

// Only an absolute config home counts, as the XDG base directory rules demand; empty and relative
// ones fall back to .config in the home folder. A trailing slash must not be doubled in the
// result.
const std::array kPathCases = {
    PathCase{"config_home", "/x/conf", "/home/anna", "/x/conf/Kestrova/Quillmere.reg"},
    PathCase{"config_home_with_slash", "/x/conf/", "/home/anna", "/x/conf/Kestrova/Quillmere.reg"},
    PathCase{"unset", std::nullopt, "/home/anna", "/home/anna/.config/Kestrova/Quillmere.reg"},
    PathCase{"empty", "", "/home/anna", "/home/anna/.config/Kestrova/Quillmere.reg"},
    PathCase{"relative_is_ignored", "conf", "/home/anna", "/home/anna/.config/Kestrova/Quillmere.reg"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFilePath, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
