// The settings store on the real registry. Every test works below a key of its own under
// HKEY_CURRENT_USER\Software\QuillmereTest, removed at its end, and looks at the registry directly.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os_error.h"
#include "platform/text.h"
#include "platform/windows_text.h"
#include "settings/registry_store.h"
#include "settings/registry_text.h"
#include "settings/registry_tree.h"
#include "windows_support.h"

namespace qm {

// A failure shows a value as its type and bytes.
static void PrintTo(const RegistryValue& value, std::ostream* out) {
    *out << "type " << value.type << ":";
    for (char byte : value.bytes) {
        // The high digit needs the cast to unsigned: where char is signed, 0xFE is negative, and
        // shifting it right would give a negative index into digits. The low digit needs none,
        // since the mask leaves 0 to 15.
        const char* digits = "0123456789abcdef";
        *out << ' ' << digits[static_cast<unsigned char>(byte) >> 4] << digits[byte & 0xF];
    }
}

namespace {

// Relative to HKEY_CURRENT_USER. KeysOutsideTheStoreAreRefused also uses it as the parent of the
// store's own key, so the keys of the tests must stay below it.
constexpr const char* kTestRoot = "Software\\QuillmereTest";
// NamesAreComparedWithoutCase spells this name out in lower case, so a change here has to be made
// there too.
constexpr const char* kList = "ListBox1_Items";

// Little-endian bytes of UTF-16 units, as the registry holds texts.
std::string Utf16Bytes(std::u16string_view units) {
    std::string bytes;
    // The low byte goes first: the euro sign U+20AC becomes AC 20. Units are split without any
    // check of surrogate pairs, which lets the damaged cases build a text with a lone D800.
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A REG_SZ as it lies in the registry: the text and its terminating NUL.
RegistryValue StoredText(std::u16string_view text) {
    // The terminator is built with an explicit length because a literal of two NULs would convert
    // to an empty string. An empty text thus lies in the registry as two bytes, not none.
    return {REG_SZ, Utf16Bytes(text) + std::string(2, '\0')};
}

// A key of the test's own, the registry read and written around the store.
class OwnKey {
  public:
    // Builds the path only and creates no key, which MissingKeyIsCreatedOnlyByACommit depends on.
    // An object must be made while a test runs, since current_test_info() is null at other times.
    OwnKey() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The names of parameterised tests contain slashes, but only a backslash separates
        // registry keys, so the path stays one level below kTestRoot. The process id keeps runs
        // going on at the same time apart.
        path_ = std::string(kTestRoot) + "\\" + test->test_suite_name() + "." + test->name() + "." +
                std::to_string(::GetCurrentProcessId());
    }
    // The test's tree goes first, since RegDeleteKeyW refuses a key that still has sub-keys; that
    // refusal also spares the root while another test's key lies in it. The results are ignored
    // because a test may have created nothing.
    ~OwnKey() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path_).c_str());
        // Only when no other test's key is left in it.
        ::RegDeleteKeyW(HKEY_CURRENT_USER, Wide(kTestRoot).c_str());
    }
    // A copy would delete the key in its destructor while the original still works on it.
    OwnKey(const OwnKey&) = delete;
    OwnKey& operator=(const OwnKey&) = delete;

    const std::string& path() const { return path_; }
    std::string below(const std::string& subKey) const {
        return subKey.empty() ? path_ : path_ + "\\" + subKey;
    }

    // Creates whatever keys are missing on the way, so a sub-key may have several levels, as
    // ListBox1_Items\Deeper does. A failed ASSERT_EQ leaves only this method; the calling test
    // goes on.
    void set(const std::string& name, const RegistryValue& value, const std::string& subKey = {}) const {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(below(subKey)).c_str(), 0, nullptr, 0,
                                    KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A text that ends without a NUL gets one when a NUL follows it in memory, as it would after a
        // string's own bytes: what follows here is not one.
        const std::string padded = value.bytes + "\xFF\xFF";
        // The size counts value.bytes alone, so the two padding bytes are never stored.
        EXPECT_EQ(::RegSetValueExW(key, Wide(name).c_str(), 0, value.type,
                                   reinterpret_cast<const BYTE*>(padded.data()),
                                   static_cast<DWORD>(value.bytes.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    // The value's type and bytes exactly as the registry holds them.
    std::optional<RegistryValue> get(const std::string& name, const std::string& subKey = {}) const {
        HKEY key = nullptr;
        // A missing key and a missing value look alike to the caller: both give nullopt.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(below(subKey)).c_str(), 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        RegistryValue value;
        DWORD type = 0;
        DWORD size = 0;
        std::optional<RegistryValue> result;
        // The first call, without a buffer, asks for type and size; the second fetches the bytes.
        // RegQueryValueExW neither adds a missing terminator nor checks the data against the type,
        // so damaged values come back as they lie there.
        if (::RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            value.type = type;
            value.bytes.resize(size);
            if (::RegQueryValueExW(key, Wide(name).c_str(), nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(value.bytes.data()), &size) == ERROR_SUCCESS) {
                result = value;
            }
        }
        ::RegCloseKey(key);
        return result;
    }

    // Gives the names sorted, because the registry promises no order and the tests compare with
    // ElementsAre. A missing key gives an empty list, just as a key without values does.
    std::vector<std::string> valueNames(const std::string& subKey = {}) const {
        std::vector<std::string> names;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(below(subKey)).c_str(), 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS) {
            return names;
        }
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            // Set anew in each round, because the call takes the buffer's size in it and returns
            // the name's length. After chkZoom_Checked it would hold 15, and a longer name would
            // then fail and end the list early.
            DWORD length = 256;
            if (::RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.push_back(Narrow({name, length}));
        }
        ::RegCloseKey(key);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Any failure to open counts as absent. The handle is closed at once, so the check leaves
    // nothing open that could hinder a later deletion.
    bool exists(const std::string& subKey = {}) const {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(below(subKey)).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

  private:
    std::string path_;
};

// A store on the test's own key.
template <class Base>
class OnOwnKey : public Base {
  protected:
    // Must be declared before store_, whose initialiser reads the path from it. Members are
    // destroyed in reverse order, so the store is gone before the key is removed.
    OwnKey own_;
    RegistryStore store_{own_.path()};
};

using WindowsRegistry = OnOwnKey<::testing::Test>;

// The value in written goes through the store, while stored is what OwnKey must then find. The
// label becomes part of the test's name, so it must be unique and consist of letters, digits and
// underscores.
struct KindCase {
    const char* label;
    const char* name;
    RegistryValue written;
    RegistryValue stored;  // type and bytes in the registry
};

// The expected bytes are spelled out instead of being taken from the Make functions, so that both
// sides cannot share a mistake. Integers are little-endian: 3 is 03 00 00 00, and -2 in two's
// complement is FE FF FF FF. Byte strings containing a NUL are given a length, since a plain
// literal would end at the first one.
const std::array kKindCases = {
    KindCase{"truth", "chkZoom_Checked", MakeTextValue("TRUE"), StoredText(u"TRUE")},
    KindCase{"text_outside_the_ANSI_code_page", "edtOutDir_Text", MakeTextValue("C:\\Äpfel ß € ☃"),
             StoredText(u"C:\\Äpfel ß € ☃")},
    KindCase{"empty_text", "edtEnc_Text", MakeTextValue(""), StoredText(u"")},
    KindCase{"position_text_under_a_sized_name", "NormPos(1024x768)", MakeTextValue("270,209,938,698"),
             StoredText(u"270,209,938,698")},
    KindCase{"integer", "ShowCmd", MakeIntegerValue(3), {REG_DWORD, std::string("\x03\0\0\0", 4)}},
    KindCase{"negative_integer", "FormVersion", MakeIntegerValue(-2), {REG_DWORD, "\xFE\xFF\xFF\xFF"}},
    KindCase{"default_value", "", MakeTextValue("Vorgabe"), StoredText(u"Vorgabe")},
    KindCase{"expandable_text_kept_literally",
             "Pfad",
             {REG_EXPAND_SZ, Utf16Bytes(u"%TEMP%\\x") + '\0' + '\0'},
             {REG_EXPAND_SZ, Utf16Bytes(u"%TEMP%\\x") + '\0' + '\0'}},
    KindCase{"binary",
             "Roh",
             {REG_BINARY, std::string("\0\xFF\x10", 3)},
             {REG_BINARY, std::string("\0\xFF\x10", 3)}},
    KindCase{"quad_word",
             "Gross",
             {REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"},
             {REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"}},
};

using WindowsRegistryKinds = OnOwnKey<::testing::TestWithParam<KindCase>>;

TEST_P(WindowsRegistryKinds, RoundTripThroughTheRegistry) {
    const KindCase& c = GetParam();
    auto batch = store_.begin();
    // The key does not exist yet, so it has to be opened with creation allowed.
    batch->openKey(own_.path(), true)->writeValue(c.name, c.written);
    batch->commit();

    EXPECT_EQ(own_.get(c.name), c.stored);
    // A new batch reads the value back, so the result does not rest on what the first batch still
    // holds of its own write. Opening without creation also requires that the commit made the key.
    const auto fresh = store_.begin();
    const auto key = fresh->openKey(own_.path(), false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readValue(c.name), c.written);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowsRegistryKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WindowsRegistry, ListLivesInItsSubKey) {
    {
        // The inner block ends this batch before the second one opens the same list.
        auto batch = store_.begin();
        const auto list = batch->openKey(own_.path(), true)->openSubKey(kList, true);
        list->writeInteger("Count", 3);
        list->writeText("Item0", "C:\\a.pdf");
        list->writeText("Item1", "C:\\Bücher\\*.pdf");
        list->writeText("Item2", "");
        batch->commit();
    }
    EXPECT_EQ(own_.get("Count", kList), (RegistryValue{REG_DWORD, std::string("\x03\0\0\0", 4)}));
    EXPECT_EQ(own_.get("Item1", kList), StoredText(u"C:\\Bücher\\*.pdf"));
    EXPECT_EQ(own_.get("Item2", kList), StoredText(u""));
    EXPECT_TRUE(own_.valueNames().empty()) << "the list's values lie in its sub-key only";

    auto batch = store_.begin();
    const auto list = batch->openKey(own_.path(), false)->openSubKey(kList, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->readInteger("Count"), 3);
    EXPECT_EQ(list->readText("Item1"), "C:\\Bücher\\*.pdf");
    // Shortens the list from three entries to one: the count is lowered and the surplus items are
    // deleted one by one, so that no Item1 or Item2 is left behind a Count of 1.
    list->writeInteger("Count", 1);
    list->deleteValue("Item1");
    list->deleteValue("Item2");
    batch->commit();
    EXPECT_THAT(own_.valueNames(kList), ::testing::ElementsAre("Count", "Item0"));
}

TEST_F(WindowsRegistry, CommitWritesOnlyWhatTheBatchChanged) {
    own_.set("edtEnc_Text", MakeTextValue("UTF-8"));
    auto batch = store_.begin();
    const auto key = batch->openKey(own_.path(), false);
    ASSERT_TRUE(key);
    key->writeText("edtZoom_Text", "1.5");
    EXPECT_FALSE(own_.get("edtZoom_Text")) << "nothing reaches the registry before the commit";

    // Both changes go past the open batch. A commit that wrote back the whole key as the batch
    // first saw it would turn Latin1 into UTF-8 again and could drop Meanwhile.
    own_.set("edtEnc_Text", MakeTextValue("Latin1"));
    own_.set("Meanwhile", MakeIntegerValue(7));
    batch->commit();
    EXPECT_EQ(own_.get("edtZoom_Text"), StoredText(u"1.5"));
    EXPECT_EQ(own_.get("edtEnc_Text"), StoredText(u"Latin1")) << "read by the batch, not written: left alone";
    EXPECT_EQ(own_.get("Meanwhile"), MakeIntegerValue(7));

    // A second commit of the same batch writes only what changed since the first.
    own_.set("edtZoom_Text", MakeTextValue("2"));
    // If this commit repeated the 1.5 of the first one, the 2 just set from outside would be lost.
    key->writeText("edtStart_Text", "3");
    batch->commit();
    EXPECT_EQ(own_.get("edtZoom_Text"), StoredText(u"2"));
    EXPECT_EQ(own_.get("edtStart_Text"), StoredText(u"3"));
}

TEST_F(WindowsRegistry, DeletesValuesAndSubKeys) {
    own_.set("Gone", MakeTextValue("x"));
    own_.set("Kept", MakeTextValue("y"));
    own_.set("Count", MakeIntegerValue(1), kList);
    // Gives the list a sub-key of its own, because RegDeleteKeyW alone refuses such a key:
    // deleting the list has to take the whole tree below it.
    own_.set("Deep", MakeIntegerValue(1), std::string(kList) + "\\Deeper");

    auto batch = store_.begin();
    const auto key = batch->openKey(own_.path(), false);
    ASSERT_TRUE(key);
    key->deleteValue("Gone");
    // Deleting a name that does not exist must neither throw here nor make the commit fail; the
    // same holds for the sub-key below.
    key->deleteValue("NeverThere");
    key->deleteSubKey(kList);
    key->deleteSubKey("NeverThere");
    EXPECT_TRUE(own_.exists(kList)) << "nothing is deleted before the commit";
    batch->commit();

    EXPECT_THAT(own_.valueNames(), ::testing::ElementsAre("Kept"));
    EXPECT_FALSE(own_.exists(kList));
    EXPECT_TRUE(own_.exists());
}

TEST_F(WindowsRegistry, NamesAreComparedWithoutCase) {
    own_.set("chkZoom_Checked", MakeTextValue("TRUE"));
    own_.set("Count", MakeIntegerValue(1), kList);

    auto batch = store_.begin();
    std::string shouted = own_.path();
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](char c) { return UpperAsciiLetter(c); });
    const auto key = batch->openKey(shouted, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readText("CHKZOOM_CHECKED"), "TRUE");
    // Has to reach the existing value instead of adding a second one. The value keeps the spelling
    // it was created with, which the check of the names after the commit shows.
    key->writeText("chkzoom_checked", "FALSE");
    const auto list = key->openSubKey("listbox1_items", false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->readInteger("COUNT"), 1);
    batch->commit();

    EXPECT_THAT(own_.valueNames(), ::testing::ElementsAre("chkZoom_Checked"));
    EXPECT_EQ(own_.get("chkZoom_Checked"), StoredText(u"FALSE"));
}

// The members text and integer are what readText and readInteger must return for the same value;
// nullopt means that it cannot be read as that kind.
struct DamagedCase {
    const char* label;
    RegistryValue value;
    std::optional<std::string> text;
    std::optional<std::int32_t> integer;
};

// The type decides before the size does: the text 5 takes four bytes with its terminator, as many
// as an integer, and still is none. A missing terminator is tolerated, but an odd number of bytes
// or a lone surrogate makes a text unreadable. The oversized text takes 600,002 bytes, which a
// reader with a small fixed buffer would miss.
const std::array kDamagedCases = {
    DamagedCase{"integer_where_text_is_expected", {REG_DWORD, std::string("\x05\0\0\0", 4)}, std::nullopt, 5},
    DamagedCase{"text_where_an_integer_is_expected", StoredText(u"5"), "5", std::nullopt},
    DamagedCase{"text_of_odd_length", {REG_SZ, std::string("a\0b", 3)}, std::nullopt, std::nullopt},
    DamagedCase{"text_without_terminating_NUL", {REG_SZ, Utf16Bytes(u"abc")}, "abc", std::nullopt},
    DamagedCase{"text_with_a_lone_surrogate",
                {REG_SZ, Utf16Bytes(u"a\xD800") + std::string(2, '\0')},
                std::nullopt,
                std::nullopt},
    DamagedCase{"integer_of_eight_bytes",
                {REG_DWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"},
                std::nullopt,
                std::nullopt},
    DamagedCase{"integer_without_bytes", {REG_DWORD, ""}, std::nullopt, std::nullopt},
    DamagedCase{"quad_word", {REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"}, std::nullopt, std::nullopt},
    DamagedCase{"oversized_text", StoredText(std::u16string(300000, u'x')), std::string(300000, 'x'),
                std::nullopt},
};

using WindowsRegistryDamaged = OnOwnKey<::testing::TestWithParam<DamagedCase>>;

TEST_P(WindowsRegistryDamaged, ReadsSafelyAndStaysUntouched) {
    const DamagedCase& c = GetParam();
    own_.set("edtEnc_Text", MakeTextValue("Latin1"));
    own_.set("Damaged", c.value);
    own_.set("Item0", MakeTextValue("C:\\a.pdf"), kList);

    auto batch = store_.begin();
    const auto key = batch->openKey(own_.path(), false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readText("Damaged"), c.text);
    EXPECT_EQ(key->readInteger("Damaged"), c.integer);
    // One damaged value must not spoil its neighbours or the sub-key, so both are read after it
    // through the same key.
    EXPECT_EQ(key->readText("edtEnc_Text"), "Latin1");
    EXPECT_EQ(key->openSubKey(kList, false)->readText("Item0"), "C:\\a.pdf");

    // Gives the commit something to write into the same key; without a change, finding the damaged
    // value untouched would prove little.
    key->writeText("edtZoom_Text", "1.5");
    batch->commit();
    EXPECT_EQ(own_.get("Damaged"), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, WindowsRegistryDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The commit writes the changes in the order they were made and stops at the first that fails; what came
// before it stays, as a save that stops at a value keeps what it wrote.
TEST_F(WindowsRegistry, FailedCommitKeepsWhatCameBeforeAndCarriesTheSystemsMessage) {
    own_.set("chkZoom_Checked", MakeTextValue("TRUE"));
    own_.set("Count", MakeIntegerValue(2), kList);

    auto batch = store_.begin();
    const auto key = batch->openKey(own_.path(), false);
    ASSERT_TRUE(key);
    // The order of these four changes is the point of the test: two that succeed, the key that
    // cannot be created, and one after it that must never be written.
    key->writeText("chkZoom_Checked", "FALSE");
    key->deleteSubKey(kList);
    // Longer than the registry allows a key's name: its creation fails at the commit.
    key->openSubKey(std::string(300, 'k'), true);
    key->writeText("edtZoom_Text", "1.5");
    try {
        batch->commit();
        ADD_FAILURE() << "the commit succeeded";
    } catch (const KeyStoreError& e) {
        // The message opens with the program's own line, and the system's text for the error code
        // follows somewhere after it. SystemMessage supplies that text, so the check holds in any
        // language of Windows.
        EXPECT_THAT(e.what(), ::testing::StartsWith("Die Einstellungen können nicht gespeichert werden.\n"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(SystemMessage(ERROR_INVALID_PARAMETER)));
    }
    EXPECT_EQ(own_.get("chkZoom_Checked"), StoredText(u"FALSE"));
    EXPECT_FALSE(own_.exists(kList));
    EXPECT_FALSE(own_.get("edtZoom_Text"));
}

TEST_F(WindowsRegistry, MissingKeyIsCreatedOnlyByACommit) {
    auto batch = store_.begin();
    // Without creation a missing key gives an empty result, not an exception. With creation the
    // batch hands out a key at once, though the registry gets it only at the commit, even when no
    // value was written.
    EXPECT_FALSE(batch->openKey(own_.path(), false));
    EXPECT_FALSE(batch->openKey(own_.path() + "\\Sub", false));
    ASSERT_TRUE(batch->openKey(own_.path(), true));
    EXPECT_FALSE(own_.exists());
    batch->commit();
    EXPECT_TRUE(own_.exists());
}

TEST_F(WindowsRegistry, KeysOutsideTheStoreAreRefused) {
    auto batch = store_.begin();
    // Even the parent of the store's key is refused, and so is a foreign key when creation is
    // asked for.
    EXPECT_THROW(batch->openKey(kTestRoot, false), KeyStoreError);
    EXPECT_THROW(batch->openKey("Software\\Other", true), KeyStoreError);
}

TEST_F(WindowsRegistry, ProgramsStoreHoldsTheSettingsKey) {
    auto batch = UserSettingsStore()->begin();
    // Works on the user's real settings key, so it opens without creation and never commits. The
    // key may be missing, since that does not throw.
    EXPECT_NO_THROW(batch->openKey(kSettingsKeyPath, false));
    EXPECT_THROW(batch->openKey(own_.path(), false), KeyStoreError);
}

// The settings of a first save, written the same way to any key.
void WriteFirstSave(SettingsKey& key) {
    // Goes through the SettingsKey interface alone, so the same calls can fill a registry batch
    // and a tree in memory. ExportReadsLikeTheSettingsFile compares the two results.
    key.writeInteger("FormVersion", 0);
    key.writeInteger("ShowCmd", 1);
    key.writeText("NormPos(1024x768)", "270,209,938,698");
    key.writeText("chkZoom_Checked", "TRUE");
    key.writeText("edtOutDir_Text", "C:\\Ausgabe\\Äpfel ß €");
    const auto list = key.openSubKey(kList, true);
    list->writeInteger("Count", 2);
    // Quotes and backslashes have to be escaped in a registry text, and the empty item shows that
    // an empty text is still written.
    list->writeText("Item0", "C:\\a \"b\".pdf");
    list->writeText("Item1", "");
}

// A registry text without its header and line ends, each key's lines and the keys in sorted order: the
// system's export sorts, the settings file keeps the order of writing.
std::vector<std::vector<std::string>> Blocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    std::istringstream lines(text);
    std::string line;
    // Drops the header line, which is not part of the comparison.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // getline removes only the LF, so the CR of a Windows line end is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A line starting with a bracket names a key and opens a block. The test for an empty list
        // keeps back() valid should a value come before any key.
        if (line.front() == '[' || blocks.empty()) blocks.emplace_back();
        blocks.back().push_back(line);
    }
    // Sorting starts after the first line, so the key's name stays at the head of its block and
    // the blocks can then be sorted by it. No block is empty here, because each gets a line as
    // soon as it is made.
    for (auto& block : blocks) std::sort(block.begin() + 1, block.end());
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TEST_F(WindowsRegistry, ExportReadsLikeTheSettingsFile) {
    auto batch = store_.begin();
    WriteFirstSave(*batch->openKey(own_.path(), true));
    batch->commit();

    RegistryNode tree;
    RegistryNode* node = &tree.child(kCurrentUserHive);
    // Walks down one node per part of the path, because the export names every key by its full
    // path from the hive; a shallower tree would give different key lines.
    for (const std::string& part : SplitKeyPath(own_.path())) node = &node->child(part);
    WriteFirstSave(*OpenTreeKey(*node, own_.path(), nullptr));
    const std::string settingsFile = FormatRegistryText(tree);

    const testing::TempTree folder;
    const std::string file = folder.path("export.reg");
    // The paths are quoted for the shell, /y overwrites without asking, and the tool's message on
    // success is discarded.
    const std::string command =
        "reg export \"HKEY_CURRENT_USER\\" + own_.path() + "\" \"" + file + "\" /y >nul";
    ASSERT_EQ(::_wsystem(Wide(command).c_str()), 0);
    const auto exported = testing::ReadFileText(file);
    ASSERT_TRUE(exported);
    // Has to stop the test on failure, since the next step cuts off these two bytes and reads the
    // rest as little-endian UTF-16.
    ASSERT_EQ(exported->substr(0, 2), "\xFF\xFE") << "UTF-16 with its byte order mark";
    const auto text = Utf16LeToUtf8(std::string_view(*exported).substr(2));
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, ::testing::StartsWith("Windows Registry Editor Version 5.00"));
    EXPECT_EQ(Blocks(*text), Blocks(settingsFile)) << *text << "\n---\n" << settingsFile;
    EXPECT_TRUE(ParseRegistryText(*text)) << "the settings file's reader takes it";
}

}  // namespace
}  // namespace qm
