/*
 * Checks how FormStorage carries a window's placement, size, control values, list and passwords
 * between a fake window and in-memory stores. A test seeds the key or the controls, runs restore
 * or save, directly or through the window notifications, and then inspects the form, the key, the
 * secret store and the collected reports. Using the same stores with a second form plays the next
 * program start. The later tests make writes, commits or the secret store fail and check what
 * survives.
 */
#include "settings/form_storage.h"

#include <gtest/gtest.h>

#include <array>

#include "settings/memory_key_store.h"
#include "settings/persisted_layout.h"
#include "settings_fakes.h"

namespace qm {
namespace {

// Table rows print as their names, in test output and in the test names ctest shows.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// The constraint limits this printer to types with a name member, so other types keep the printing
// they have. It must stay in the namespace of the case structs, where googletest finds it by
// argument-dependent lookup.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

using testing::FakeForm;

// Both windows' layouts and a default-built layout keep their values under this key, so one path
// serves to seed and inspect them.
const std::string kKey = "Software\\Kestrova\\Quillmere";

// A store on a fake window, with the reports it made.
struct Harness {
    FakeForm form;
    // Shared ownership lets a second Harness or FormStorage work on the same stored data, which is
    // how a restart is played.
    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::vector<std::string> reports;

    explicit Harness(FakeForm f) : form(std::move(f)) {}

    // The returned store works on this Harness's own form, so a control changed after this call is
    // still seen by the next save. The report callback captures this, so the Harness must stay in
    // place and outlive the store. The stores are handed over here: replace keys before calling,
    // not after.
    FormStorage store(const FormStorageLayout& layout) {
        return FormStorage(form, keys, secrets, layout,
                           [this](const std::string& text) { reports.push_back(text); });
    }
    // Opens the key anew on each call. Writing through the result works on an empty store too,
    // which lets a test seed values before the first restore.
    std::unique_ptr<SettingsKey> key() { return keys->key(kKey); }
};

// The restore before closeAccepted matters: a close with no restore before it saves nothing, as
// the SaveTiming cases show. The absence of the key is checked before h.key() is first called, so
// that opening it here cannot influence the result.
TEST(FormStorage, FirstStartAndCloseWritesEveryValueOfTheMainWindow) {
    Harness h(testing::MainWindowForm());
    FormStorage store = h.store(MainWindowLayout());
    store.restore();
    EXPECT_EQ(h.form.placementsSet, 0) << "no stored place: the window stays where it was designed";
    EXPECT_EQ(h.form["entryList"].items, std::vector<std::string>{});
    EXPECT_FALSE(h.keys->hasKey(kKey)) << "a restore writes nothing";
    store.closeAccepted();

    // The comparison includes the order, which later tests rely on: a save that fails partway
    // keeps the values before the failing one and leaves those after it untouched.
    const std::vector<std::string> expected = {
        "FormVersion",
        "ShowCmd",
        "Flags",
        "PixelsPerInch",
        "MinMaxPos(1024x768)",
        "MinMaxPos",
        "NormPos(1024x768)",
        "NormPos",
        "ClientWidth",
        "ClientHeight",
        "chkComplex_Checked",
        "chkEnc_Checked",
        "chkFrames_Checked",
        "chkHidden_Checked",
        "chkImages_Checked",
        "chkMerge_Checked",
        "chkPdfLinks_Checked",
        "chkXML_Checked",
        "chkZoom_Checked",
        "edtEnc_Text",
        "edtEnd_Text",
        "edtStart_Text",
        "edtZoom_Text",
        "chkSubDirs_Checked",
        "edtOutDir_Text",
        "chkNewFolder_Checked",
        "chkGSDevice_Checked",
        "chkOutPath_Checked",
        "edtGSDevice_Text",
        "chkSelected_Checked",
    };
    auto key = h.key();
    EXPECT_EQ(key->valueNames(), expected);
    EXPECT_EQ(key->subKeyNames(), std::vector<std::string>{"ListBox1_Items"});
    // An empty list still gets its sub-key with a Count of 0, so a stored empty list differs from
    // one that was never saved.
    EXPECT_EQ(key->openSubKey("ListBox1_Items", false)->readInteger("Count"), 0);

    EXPECT_EQ(key->readInteger("FormVersion"), 0);
    EXPECT_EQ(key->readInteger("ShowCmd"), 1);
    EXPECT_EQ(key->readInteger("Flags"), 0);
    EXPECT_EQ(key->readInteger("PixelsPerInch"), 96);
    EXPECT_EQ(key->readText("MinMaxPos(1024x768)"), "-1,-1,-1,-1");
    // The designed window is 668 by 489 at 270, 209, so its right and bottom edges are 270 + 668 =
    // 938 and 209 + 489 = 698. The same text goes under the name with the screen size and under
    // the plain name.
    EXPECT_EQ(key->readText("NormPos(1024x768)"), "270,209,938,698");
    EXPECT_EQ(key->readText("NormPos"), "270,209,938,698");
    EXPECT_EQ(key->readInteger("ClientWidth"), 662);
    EXPECT_EQ(key->readInteger("ClientHeight"), 460);
    EXPECT_EQ(key->readValue("chkZoom_Checked"), MakeTextValue("FALSE")) << "a truth is a text";
    EXPECT_EQ(key->readValue("edtZoom_Text"), MakeTextValue(""));
    EXPECT_TRUE(h.reports.empty());
}

// The two password fields go to the secret store under the value names they would have had in the
// key. The second form starts blank and shares both stores, so what it shows after the restore
// must come from storage.
TEST(FormStorage, OptionsDialogKeepsItsPasswordsOutOfTheKey) {
    Harness h(testing::OptionsDialogForm());
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    h.form["chkOwnerPWD"].checked = true;
    h.form["edtOwner"].text = "Besitzer!";
    h.form["edtUser"].text = "Anwender";
    h.form["edtPDFto"].text = "/opt/pdftohtml";
    store.closeAccepted();

    // This exact list proves two absences: neither edtOwner_Text nor edtUser_Text is in the key,
    // and this dialog stores no placement or size values, unlike the main window.
    EXPECT_EQ(
        h.key()->valueNames(),
        (std::vector<std::string>{"FormVersion", "chkOwnerPWD_Checked", "chkPDFto_Checked", "chkUser_Checked",
                                  "chkGS_Checked", "edtGS_Text", "edtPDFto_Text", "edtJobs_Text"}));
    EXPECT_EQ(h.secrets->entry("edtOwner_Text"), "Besitzer!");
    EXPECT_EQ(h.secrets->entry("edtUser_Text"), "Anwender");

    FakeForm later = testing::OptionsDialogForm();
    FormStorage again(later, h.keys, h.secrets, OptionsDialogLayout(), {});
    again.restore();
    EXPECT_EQ(later["edtOwner"].text, "Besitzer!");
    EXPECT_TRUE(later["chkOwnerPWD"].checked);
    EXPECT_EQ(later["edtPDFto"].text, "/opt/pdftohtml");
}

// Going from five entries to two must remove Item2 to Item4 and not just lower Count. That is why
// the names in the sub-key are compared as a whole as well as the count.
TEST(FormStorage, ListSavedAgainShorterDeletesTheStaleItems) {
    Harness h(testing::MainWindowForm());
    FormStorage store = h.store(MainWindowLayout());
    h.form["entryList"].items = {"/a.pdf", "/b.pdf", "/c.pdf", "/d.pdf", "/e/*.pdf"};
    store.save();
    h.form["entryList"].items = {"/x.pdf", "/y/*.pdf"};
    store.save();
    auto list = h.key()->openSubKey("ListBox1_Items", false);
    EXPECT_EQ(list->valueNames(), (std::vector<std::string>{"Count", "Item0", "Item1"}));
    EXPECT_EQ(list->readInteger("Count"), 2);
    EXPECT_EQ(list->readText("Item0"), "/x.pdf");
    EXPECT_EQ(list->readText("Item1"), "/y/*.pdf");
}

struct ListCase {
    const char* name;
    std::map<std::string, RegistryValue> values;  // of the list's sub-key
    std::vector<std::string> restored;
};

class ListRestore : public ::testing::TestWithParam<ListCase> {};

// The entry typed beforehand shows that a restore replaces the list and does not append to it. It
// must be gone in every case, including those where the stored count is missing or unusable.
TEST_P(ListRestore, RestoresTheStoredEntries) {
    Harness h(testing::MainWindowForm());
    h.form["entryList"].items = {"typed before"};
    auto list = h.keys->key(kKey + "\\ListBox1_Items");
    for (const auto& [name, value] : GetParam().values) list->writeValue(name, value);
    h.store(MainWindowLayout()).restore();
    EXPECT_EQ(h.form["entryList"].items, GetParam().restored);
}

// Count decides the length and gaps become empty strings, so a count of 3 with only Item0 gives
// three entries. A count of 2147483647 is not followed: with Item2 as the last stored item the
// list ends after three entries, which keeps a damaged value from producing billions of blanks.
// Missing, negative or text counts give an empty list.
const std::array kListCases = {
    ListCase{"count_three_with_item1_missing",
             {{"Count", MakeIntegerValue(3)},
              {"Item0", MakeTextValue("/a.pdf")},
              {"Item2", MakeTextValue("/c.pdf")}},
             {"/a.pdf", "", "/c.pdf"}},
    ListCase{"no_count_empties_the_list", {{"Item0", MakeTextValue("/a.pdf")}}, {}},
    ListCase{"count_of_text_kind_reads_as_missing",
             {{"Count", MakeTextValue("1")}, {"Item0", MakeTextValue("/a.pdf")}},
             {}},
    ListCase{"negative_count", {{"Count", MakeIntegerValue(-4)}}, {}},
    ListCase{
        "item_of_integer_kind_is_empty",
        {{"Count", MakeIntegerValue(2)}, {"Item0", MakeIntegerValue(7)}, {"Item1", MakeTextValue("/b.pdf")}},
        {"", "/b.pdf"}},
    ListCase{"trailing_missing_items_are_empty",
             {{"Count", MakeIntegerValue(3)}, {"Item0", MakeTextValue("/a.pdf")}},
             {"/a.pdf", "", ""}},
    ListCase{"damaged_count_stops_after_the_last_stored_item",
             {{"Count", MakeIntegerValue(2147483647)},
              {"Item0", MakeTextValue("/a.pdf")},
              {"Item2", MakeTextValue("/c.pdf")}},
             {"/a.pdf", "", "/c.pdf"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ListRestore, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the key exists but the list's sub-key does not, unlike the no-count case above, where the
// sub-key is there without a Count. Both empty the list, whereas a missing edit text leaves its
// control alone.
TEST(FormStorage, MissingListSubKeyLeavesTheListEmpty) {
    Harness h(testing::MainWindowForm());
    h.key()->writeInteger("FormVersion", 0);
    h.form["entryList"].items = {"typed before"};
    h.store(MainWindowLayout()).restore();
    EXPECT_TRUE(h.form["entryList"].items.empty());
}

struct TruthCase {
    const char* name;
    RegistryValue stored;
    bool before;
    bool after;
};

class TruthRestore : public ::testing::TestWithParam<TruthCase> {};

// A stored value that is no truth word leaves the box as it was, so before and after are equal in
// those cases. The click count follows from the same comparison: one click when the state changes,
// none when TRUE meets a box that is already checked.
TEST_P(TruthRestore, SetsTheBoxOnlyForATruthText) {
    Harness h(testing::MainWindowForm());
    h.form["chkComplex"].checked = GetParam().before;
    h.key()->writeValue("chkComplex_Checked", GetParam().stored);
    h.store(MainWindowLayout()).restore();
    EXPECT_EQ(h.form["chkComplex"].checked, GetParam().after);
    EXPECT_EQ(h.form["chkComplex"].clicks, GetParam().before != GetParam().after ? 1 : 0)
        << "a change of state raises the click notification";
}

// The words y, yes, true, n, no and false count in any mix of case, but the whole text must match:
// " yes" with its blank is not accepted, nor are "1" and "0". An integer value is ignored whatever
// its number. The last row reuses the bytes of a plain text under the ExpandText type to show that
// this kind is read too.
const std::array kTruthCases = {
    TruthCase{"yes", MakeTextValue("yes"), false, true},
    TruthCase{"Y", MakeTextValue("Y"), false, true},
    TruthCase{"true_mixed_case", MakeTextValue("tRuE"), false, true},
    TruthCase{"TRUE_on_checked_box_raises_nothing", MakeTextValue("TRUE"), true, true},
    TruthCase{"n", MakeTextValue("n"), true, false},
    TruthCase{"No", MakeTextValue("No"), true, false},
    TruthCase{"false", MakeTextValue("false"), true, false},
    TruthCase{"one_leaves_it", MakeTextValue("1"), false, false},
    TruthCase{"zero_leaves_it", MakeTextValue("0"), true, true},
    TruthCase{"integer_value_leaves_it", MakeIntegerValue(1), false, false},
    TruthCase{"padded_yes_leaves_it", MakeTextValue(" yes"), false, false},
    TruthCase{"expand_text_is_read_as_text",
              RegistryValue{RegistryType::ExpandText, MakeTextValue("Y").bytes}, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, TruthRestore, ::testing::ValuesIn(kTruthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two ways of having no usable text are covered: edtStart_Text exists as an integer, and
// edtEnd_Text is absent. Both leave the control's earlier text in place.
TEST(FormStorage, TextsAreRestoredAsStoredAndMissingOnesLeftAlone) {
    Harness h(testing::MainWindowForm());
    h.form["edtStart"].text = "resource";
    h.form["edtEnd"].text = "resource";
    h.key()->writeText("edtZoom_Text", " 1.5 ");
    h.key()->writeInteger("edtStart_Text", 3);
    h.store(MainWindowLayout()).restore();
    EXPECT_EQ(h.form["edtZoom"].text, " 1.5 ") << "never trimmed";
    EXPECT_EQ(h.form["edtStart"].text, "resource") << "another kind reads as missing";
    EXPECT_EQ(h.form["edtEnd"].text, "resource");
}

// The window's own version is 0, the number a save writes, so -1 is below it and stops the restore
// before the control values and the show state. A missing version does not stop it: many tests
// here seed values without FormVersion and still see them restored.
TEST(FormStorage, StoredVersionBelowTheWindowsRestoresNothing) {
    Harness h(testing::MainWindowForm());
    h.key()->writeInteger("FormVersion", -1);
    h.key()->writeText("chkXML_Checked", "TRUE");
    h.key()->writeInteger("ShowCmd", 3);
    h.store(MainWindowLayout()).restore();
    EXPECT_FALSE(h.form["chkXML"].checked);
    EXPECT_TRUE(h.form.statesSet.empty());
}

struct StoredPropsCase {
    const char* name;
    const char* entry;
    // Holds the component, the property and the value name made by joining the two with an
    // underscore. A rejected entry gives an empty vector.
    std::vector<StoredProperty> parsed;
};

class StoredPropsParsing : public ::testing::TestWithParam<StoredPropsCase> {};

// The form holds chkZoom alone, so chkMissing is dropped during parsing. A property is not checked
// at this point: "chkZoom.Colour" passes and is skipped later, when values are restored or saved.
TEST_P(StoredPropsParsing, KeepsOnlyEntriesTheWindowCanHold) {
    FakeForm form;
    form.add("chkZoom");
    EXPECT_EQ(ParseStoredProps({GetParam().entry}, form), GetParam().parsed);
}

// Only the first dot splits, so "chkZoom.Font.Size" yields the property "Font.Size" and the value
// name "chkZoom_Font.Size". Blanks are cut from both halves before the check for emptiness, which
// is why "chkZoom. " is rejected as well.
const std::array kStoredPropsCases = {
    StoredPropsCase{"plain", "chkZoom.Checked", {{"chkZoom", "Checked", "chkZoom_Checked"}}},
    StoredPropsCase{"halves_trimmed", "  chkZoom .  Checked ", {{"chkZoom", "Checked", "chkZoom_Checked"}}},
    StoredPropsCase{
        "split_at_the_first_dot", "chkZoom.Font.Size", {{"chkZoom", "Font.Size", "chkZoom_Font.Size"}}},
    StoredPropsCase{
        "unknown_property_kept_for_now", "chkZoom.Colour", {{"chkZoom", "Colour", "chkZoom_Colour"}}},
    StoredPropsCase{"no_dot", "chkZoom", {}},
    StoredPropsCase{"empty_component", " .Checked", {}},
    StoredPropsCase{"empty_property", "chkZoom. ", {}},
    StoredPropsCase{"unknown_component", "chkMissing.Checked", {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, StoredPropsParsing, ::testing::ValuesIn(kStoredPropsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// CHECKED finds the Checked property although the case differs, while the value name keeps the
// spelling of the layout entry. The Colour value is seeded so that the save can be seen neither to
// overwrite nor to delete it.
TEST(FormStorage, PropertyTheControlLacksIsSkippedAndNamesMatchWithoutCase) {
    Harness h(testing::MainWindowForm());
    FormStorageLayout layout;
    layout.storedProps = {"chkZoom.Colour", "chkZoom.CHECKED"};
    h.key()->writeText("chkZoom_Colour", "TRUE");
    h.key()->writeText("chkZoom_CHECKED", "TRUE");
    FormStorage store = h.store(layout);
    store.restore();
    EXPECT_TRUE(h.form["chkZoom"].checked);
    store.save();
    EXPECT_EQ(h.key()->readText("chkZoom_Colour"), "TRUE") << "left alone";
    EXPECT_TRUE(h.reports.empty());
}

struct PlacementCase {
    const char* name;
    std::map<std::string, RegistryValue> stored;
    // The window's present pixels per inch. A stored PixelsPerInch that differs, such as 96
    // against 120, cancels the placement; a missing one counts as equal.
    int ppi;
    bool placed;
    // Only the first two numbers of the position text are used, and the designed 668 by 489 is
    // added to them: "10,20,30,40" gives 10, 20, 678, 509. A word that is no number falls back to
    // the current coordinate, so "x, 60" gives 270, 60, 938, 549.
    WindowRect rect;  // when placed
    // Stays at 0, 0, like maxPosition, when no MinMaxPos text is stored. A MinMaxPos text alone is
    // enough to set a placement, with the window's current position as its rectangle.
    WindowPoint minPosition;
    WindowPoint maxPosition;
};

class PlacementRestore : public ::testing::TestWithParam<PlacementCase> {};

// A name carrying the current screen size wins over the plain name, and a copy for another screen
// size is ignored. A position whose far edge would overflow is dropped as a whole: 2147483000 +
// 668 is above 2147483647, so the window keeps its designed place.
TEST_P(PlacementRestore, TakesThePositionFromThePlacementTexts) {
    Harness h(testing::MainWindowForm());
    h.form.ppi = GetParam().ppi;
    // Copied before the restore, so that the cases without a placement can compare the whole
    // structure and not just the rectangle.
    const WindowPlacement designed = h.form.current;
    for (const auto& [name, value] : GetParam().stored) h.key()->writeValue(name, value);
    h.store(MainWindowLayout()).restore();
    if (GetParam().placed) {
        EXPECT_EQ(h.form.placementsSet, 1);
        EXPECT_EQ(h.form.current.normalRect, GetParam().rect);
        EXPECT_EQ(h.form.current.minPosition, GetParam().minPosition);
        EXPECT_EQ(h.form.current.maxPosition, GetParam().maxPosition);
    } else {
        EXPECT_EQ(h.form.placementsSet, 0);
        EXPECT_EQ(h.form.current, designed);
    }
}

// The window is 668 by 489 at 270, 209; the screen 1024 by 768 at 96 pixels per inch.
const std::array kPlacementCases = {
    PlacementCase{"current_screen_size_wins",
                  {{"NormPos(1024x768)", MakeTextValue("10,20,30,40")},
                   {"NormPos", MakeTextValue("500,400,900,800")},
                   {"MinMaxPos(1024x768)", MakeTextValue("-1,-1,5,6")}},
                  96,
                  true,
                  {10, 20, 678, 509},
                  {-1, -1},
                  {5, 6}},
    PlacementCase{
        "plain_name_when_no_copy_for_this_screen",
        {{"NormPos(1280x1024)", MakeTextValue("10,20,30,40")}, {"NormPos", MakeTextValue("500,400,9,9")}},
        96,
        true,
        {500, 400, 1168, 889},
        {0, 0},
        {0, 0}},
    PlacementCase{"changed_pixels_per_inch_keeps_the_designed_place",
                  {{"NormPos", MakeTextValue("10,20,30,40")}, {"PixelsPerInch", MakeIntegerValue(96)}},
                  120,
                  false,
                  {},
                  {},
                  {}},
    PlacementCase{"missing_pixels_per_inch_counts_as_the_current",
                  {{"NormPos", MakeTextValue("10,20,30,40")}},
                  120,
                  true,
                  {10, 20, 678, 509},
                  {0, 0},
                  {0, 0}},
    PlacementCase{"bad_words_fall_back",
                  {{"NormPos", MakeTextValue("x, 60")}},
                  96,
                  true,
                  {270, 60, 938, 549},
                  {0, 0},
                  {0, 0}},
    PlacementCase{"blanks_and_commas_separate_words",
                  {{"NormPos", MakeTextValue(" 7 ,, 8")}},
                  96,
                  true,
                  {7, 8, 675, 497},
                  {0, 0},
                  {0, 0}},
    PlacementCase{"only_min_max_text_places_at_the_current_position",
                  {{"MinMaxPos", MakeTextValue("1,2,3,4")}},
                  96,
                  true,
                  {270, 209, 938, 698},
                  {1, 2},
                  {3, 4}},
    PlacementCase{"no_texts_no_placement", {{"PixelsPerInch", MakeIntegerValue(96)}}, 96, false, {}, {}, {}},
    PlacementCase{
        "text_of_integer_kind_is_missing", {{"NormPos", MakeIntegerValue(5)}}, 96, false, {}, {}, {}},
    PlacementCase{"position_beyond_the_integers_is_not_applied",
                  {{"NormPos", MakeTextValue("2147483000,0")}},
                  96,
                  false,
                  {},
                  {},
                  {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlacementRestore, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    std::map<std::string, RegistryValue> stored;
    int ppi;
    std::optional<WindowSize> client;  // none: the designed size stays, nothing is set
    WindowRect rect;                   // the frame afterwards
};

// Width and height count only as a pair of positive integers. One alone, a zero or negative
// number, or a text such as "900" means that no size is stored. A stored PixelsPerInch that
// differs from the window's also discards the size.
class SizeRestore : public ::testing::TestWithParam<SizeCase> {};

// The size comes from its own values; a placement written before they existed keeps the designed size.
TEST_P(SizeRestore, TakesTheClientSizeWhereOneIsStored) {
    Harness h(testing::MainWindowForm());
    h.form.ppi = GetParam().ppi;
    for (const auto& [name, value] : GetParam().stored) h.key()->writeValue(name, value);
    h.store(MainWindowLayout()).restore();
    // A size below the designed one still counts as stored: 100 by 100 is raised to 662 by 460 and
    // then set, so the counter is 1 although the window looks unchanged.
    EXPECT_EQ(h.form.clientSizesSet, GetParam().client ? 1 : 0);
    const WindowSize expected = GetParam().client.value_or(WindowSize{662, 460});
    EXPECT_EQ(h.form.client.width, expected.width);
    EXPECT_EQ(h.form.client.height, expected.height);
    // The frame is 6 wider and 29 higher than the client area (668 - 662 and 489 - 460). A client
    // of 900 by 700 at 10, 20 therefore ends at 10 + 906 = 916 and 20 + 729 = 749. The cut to the
    // screen applies to the client size: 5000 by 4000 becomes 1024 by 768, and the frame from 270,
    // 209 ends at 1300, 1006.
    EXPECT_EQ(h.form.current.normalRect, GetParam().rect);
}

// The window is 668 by 489 at 270, 209 (client 662 by 460); the screen 1024 by 768 at 96 pixels per inch.
const std::array kSizeCases = {
    SizeCase{"size_and_position",
             {{"NormPos", MakeTextValue("10,20,916,749")},
              {"ClientWidth", MakeIntegerValue(900)},
              {"ClientHeight", MakeIntegerValue(700)}},
             96,
             WindowSize{900, 700},
             {10, 20, 916, 749}},
    SizeCase{"earlier_version_keeps_the_designed_size",
             {{"NormPos", MakeTextValue("10,20,916,749")}},
             96,
             std::nullopt,
             {10, 20, 678, 509}},
    SizeCase{"size_without_position",
             {{"ClientWidth", MakeIntegerValue(800)}, {"ClientHeight", MakeIntegerValue(500)}},
             96,
             WindowSize{800, 500},
             {270, 209, 1076, 738}},
    SizeCase{"larger_than_the_screen_is_cut_to_it",
             {{"ClientWidth", MakeIntegerValue(5000)}, {"ClientHeight", MakeIntegerValue(4000)}},
             96,
             WindowSize{1024, 768},
             {270, 209, 1300, 1006}},
    SizeCase{"smaller_than_designed_is_the_designed",
             {{"ClientWidth", MakeIntegerValue(100)}, {"ClientHeight", MakeIntegerValue(100)}},
             96,
             WindowSize{662, 460},
             {270, 209, 938, 698}},
    SizeCase{"half_a_size_is_none",
             {{"ClientWidth", MakeIntegerValue(900)}},
             96,
             std::nullopt,
             {270, 209, 938, 698}},
    SizeCase{"nonpositive_is_none",
             {{"ClientWidth", MakeIntegerValue(0)}, {"ClientHeight", MakeIntegerValue(-5)}},
             96,
             std::nullopt,
             {270, 209, 938, 698}},
    SizeCase{"text_instead_of_a_number_is_none",
             {{"ClientWidth", MakeTextValue("900")}, {"ClientHeight", MakeTextValue("700")}},
             96,
             std::nullopt,
             {270, 209, 938, 698}},
    SizeCase{"changed_pixels_per_inch_keeps_the_designed_size",
             {{"ClientWidth", MakeIntegerValue(900)},
              {"ClientHeight", MakeIntegerValue(700)},
              {"PixelsPerInch", MakeIntegerValue(96)}},
             120,
             std::nullopt,
             {270, 209, 938, 698}},
};
INSTANTIATE_TEST_SUITE_P(Cases, SizeRestore, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves through one window and restores into a freshly designed one, which proves that size and
// position work together and that neither undoes the other.
TEST(FormStorage, ASizeSavedRestoresWithItsPosition) {
    Harness h(testing::MainWindowForm());
    FormStorage store = h.store(MainWindowLayout());
    store.restore();
    h.form.setClientSize({1000, 640});
    // The frame is given to match the client size just set: 1000 + 6 and 640 + 29. A mismatch here
    // would make the rectangle expected after the restore wrong.
    h.form.current.normalRect = {40, 30, 40 + 1006, 30 + 669};
    store.closeAccepted();

    Harness again(testing::MainWindowForm());
    // Must come before store(), which passes on the pointer held at that moment.
    again.keys = h.keys;
    again.store(MainWindowLayout()).restore();
    EXPECT_EQ(again.form.client.width, 1000);
    EXPECT_EQ(again.form.client.height, 640);
    EXPECT_EQ(again.form.current.normalRect, (WindowRect{40, 30, 1046, 699}));
}

struct ShowCase {
    const char* name;
    // When empty, no ShowCmd is written, and the restore must still set the normal state.
    std::optional<int> showCmd;
    WindowState state;
};

class ShowCommandRestore : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowCommandRestore, ChoosesTheWindowState) {
    Harness h(testing::MainWindowForm());
    // Written so that the key exists even in the case without a ShowCmd.
    h.key()->writeInteger("FormVersion", 0);
    if (GetParam().showCmd) h.key()->writeInteger("ShowCmd", *GetParam().showCmd);
    h.store(MainWindowLayout()).restore();
    // Comparing the whole vector also proves that the state is set exactly once per restore, even
    // when it is the normal one.
    EXPECT_EQ(h.form.statesSet, std::vector<WindowState>{GetParam().state});
}

const std::array kShowCases = {
    ShowCase{"one", 1, WindowState::Normal},      ShowCase{"five", 5, WindowState::Normal},
    ShowCase{"nine", 9, WindowState::Normal},     ShowCase{"two", 2, WindowState::Minimized},
    ShowCase{"six", 6, WindowState::Minimized},   ShowCase{"seven", 7, WindowState::Minimized},
    ShowCase{"three", 3, WindowState::Maximized}, ShowCase{"four", 4, WindowState::Normal},
    ShowCase{"zero", 0, WindowState::Normal},     ShowCase{"missing", std::nullopt, WindowState::Normal},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShowCommandRestore, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The minimised application decides the saved command here: 2 is stored, where the same window
// otherwise stores 1. The second form must come back minimised from that number alone. A direct
// save() needs no restore before it, unlike closeAccepted.
TEST(FormStorage, ClosingWhileMinimisedStartsMinimised) {
    Harness h(testing::MainWindowForm());
    h.form.applicationMinimized = true;
    h.store(MainWindowLayout()).save();
    EXPECT_EQ(h.key()->readInteger("ShowCmd"), 2);

    FakeForm next = testing::MainWindowForm();
    FormStorage(next, h.keys, h.secrets, MainWindowLayout(), {}).restore();
    EXPECT_EQ(next.statesSet, std::vector<WindowState>{WindowState::Minimized});
}

// The first form saves at its designed 96 pixels per inch and the second runs at 144, so the
// position is refused. The show state does not depend on pixels and is applied all the same.
TEST(FormStorage, ChangedPixelsPerInchStillAppliesTheShowState) {
    Harness h(testing::MainWindowForm());
    h.form.current.showCmd = 3;
    h.store(MainWindowLayout()).save();
    FakeForm next = testing::MainWindowForm();
    next.ppi = 144;
    FormStorage(next, h.keys, h.secrets, MainWindowLayout(), {}).restore();
    EXPECT_EQ(next.placementsSet, 0);
    EXPECT_EQ(next.statesSet, std::vector<WindowState>{WindowState::Maximized});
}

// The steps a window's notifications make, and how many saves they lead to.
struct TimingCase {
    const char* name;
    std::vector<const char*> steps;
    int saves;
};

class SaveTiming : public ::testing::TestWithParam<TimingCase> {};

// Showing the window arms one save, and closing or destroying it uses that up. In show, close,
// show, destroy, the close makes the first save, the second show arms again and the destruction
// makes the second. Without a show, neither close nor destroy saves, so a window that never loaded
// its values cannot overwrite the stored ones with its designed state.
TEST_P(SaveTiming, SavesAtDestructionOnlyWhenNothingWasSavedSinceTheRestore) {
    Harness h(testing::OptionsDialogForm());
    FormStorage store = h.store(OptionsDialogLayout());
    // The copy into a std::string makes the comparisons below compare text; two const char
    // pointers would be compared by address.
    for (const std::string step : GetParam().steps) {
        if (step == "show") store.windowShown();
        if (step == "close") store.closeAccepted();
        if (step == "destroy") store.windowDestroying();
    }
    EXPECT_EQ(h.keys->commits(), GetParam().saves);
}

const std::array kTimingCases = {
    TimingCase{"shown_closed_destroyed", {"show", "close", "destroy"}, 1},
    TimingCase{"open_at_program_end", {"show", "destroy"}, 1},
    TimingCase{"reopened_and_open_at_program_end", {"show", "close", "show", "destroy"}, 2},
    TimingCase{"closed_twice", {"show", "close", "show", "close", "destroy"}, 2},
    TimingCase{"never_shown_destroyed", {"destroy"}, 0},
    TimingCase{"never_shown_closed_and_destroyed", {"close", "destroy"}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, SaveTiming, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window is destroyed without an accepted close. The save reads the controls at that moment,
// so windowDestroying has to be called while they still hold what was typed.
TEST(FormStorage, OptionsDialogOpenAtProgramEndSavesWhatWasTyped) {
    Harness h(testing::OptionsDialogForm());
    FormStorage store = h.store(OptionsDialogLayout());
    store.windowShown();
    h.form["chkPDFto"].checked = true;
    h.form["edtPDFto"].text = "/opt/bin/pdftohtml";
    store.windowDestroying();
    EXPECT_EQ(h.key()->readText("chkPDFto_Checked"), "TRUE");
    EXPECT_EQ(h.key()->readText("edtPDFto_Text"), "/opt/bin/pdftohtml");
}

// The save order is chkXML, edtEnc, edtEnd, then the list. The write of edtEnc fails, so chkXML
// has its new value and everything behind edtEnc keeps its old one. The values written before the
// failure are still committed, and the single report names the value that failed.
TEST(FormStorage, FailingWriteStopsTheSaveAndKeepsWhatCameBefore) {
    Harness h(testing::MainWindowForm());
    h.key()->writeText("chkXML_Checked", "FALSE");
    // The old texts are seeded to tell a value left untouched from one that was deleted.
    h.key()->writeText("edtEnc_Text", "old");
    h.key()->writeText("edtEnd_Text", "old");
    h.keys->failChangesOf("edtEnc_Text");
    FormStorage store = h.store(MainWindowLayout());
    store.windowShown();
    h.form["chkXML"].checked = true;
    h.form["edtEnc"].text = "latin1";
    h.form["edtEnd"].text = "9";
    store.closeAccepted();

    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_NE(h.reports[0].find("edtEnc_Text"), std::string::npos) << h.reports[0];
    EXPECT_EQ(h.key()->readText("chkXML_Checked"), "TRUE") << "written before the failure";
    EXPECT_EQ(h.key()->readText("edtEnc_Text"), "old");
    EXPECT_EQ(h.key()->readText("edtEnd_Text"), "old") << "the save stopped";
    // Opening without creation gives nothing, so the save ended before it reached the list.
    EXPECT_FALSE(h.key()->openSubKey("ListBox1_Items", false));
}

// The list sits between edtZoom and chkSubDirs in the save order. The zoom text is therefore
// stored, while chkSubDirs has no value at all, although its box was checked.
TEST(FormStorage, ListSubKeyThatCannotBeCreatedStopsTheSave) {
    Harness h(testing::MainWindowForm());
    h.keys->failChangesOf("ListBox1_Items");
    FormStorage store = h.store(MainWindowLayout());
    store.windowShown();
    h.form["edtZoom"].text = "2";
    h.form["chkSubDirs"].checked = true;
    store.closeAccepted();
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.key()->readText("edtZoom_Text"), "2");
    EXPECT_FALSE(h.key()->readText("chkSubDirs_Checked"));
}

// Here the individual writes succeed and the final commit fails. The key still reads "old"
// afterwards, so nothing of the attempted save shows, in contrast to a failing single write, which
// keeps what came before it.
TEST(FormStorage, StoreThatCannotBeSavedIsReportedAndStaysAsItWas) {
    Harness h(testing::MainWindowForm());
    h.key()->writeText("edtZoom_Text", "old");
    h.keys->failCommits(true);
    h.form["edtZoom"].text = "new";
    h.store(MainWindowLayout()).save();
    EXPECT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.key()->readText("edtZoom_Text"), "old");
}

// A password found as plain text in the key is accepted on restore. The next save puts it into the
// secret store and removes the plain value, so it ends up in one place only.
TEST(FormStorage, PlainPasswordIsReadAndMovedIntoTheSecretStoreAtTheNextSave) {
    Harness h(testing::OptionsDialogForm());
    h.key()->writeText("edtOwner_Text", "klartext");
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    EXPECT_EQ(h.form["edtOwner"].text, "klartext");
    store.save();
    EXPECT_EQ(h.secrets->entry("edtOwner_Text"), "klartext");
    EXPECT_FALSE(h.key()->readValue("edtOwner_Text"));
    EXPECT_TRUE(h.reports.empty());
}

TEST(FormStorage, SecretStoreEntryWinsOverAPlainValue) {
    Harness h(testing::OptionsDialogForm());
    h.key()->writeText("edtUser_Text", "alt");
    h.secrets->store("edtUser_Text", "neu");
    h.store(OptionsDialogLayout()).restore();
    EXPECT_EQ(h.form["edtUser"].text, "neu");
}

// The blank counts as the user's wish here because the password had been read before it was
// cleared. The next tests cover a blank that stems from a failed read, which must not remove the
// entry.
TEST(FormStorage, ClearedPasswordFieldRemovesTheEntry) {
    Harness h(testing::OptionsDialogForm());
    h.secrets->store("edtUser_Text", "alt");
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    h.form["edtUser"].text.clear();
    store.save();
    EXPECT_FALSE(h.secrets->entry("edtUser_Text"));
}

// The field is blank because the locked entry could not be read, not because the user emptied it.
// FormStorage has to carry that difference from the restore to the save; looking at the field or
// the lock at save time would not reveal it.
TEST(FormStorage, PasswordOfALockedKeyringSurvivesABlankSave) {
    Harness h(testing::OptionsDialogForm());
    h.secrets->store("edtOwner_Text", "bewahrt");
    h.secrets->setLocked(true);
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    EXPECT_EQ(h.form["edtOwner"].text, "");
    h.secrets->setLocked(false);  // unlocked before the save: the blank it read must not clear it
    store.save();
    EXPECT_EQ(h.secrets->entry("edtOwner_Text"), "bewahrt");
}

// The same rule for a service that cannot be reached at all. Nothing is reported either, since no
// typed password is lost.
TEST(FormStorage, WithoutSecretServiceABlankNeverReplacesAnUnreadPassword) {
    Harness h(testing::OptionsDialogForm());
    h.secrets->store("edtOwner_Text", "bewahrt");
    h.secrets->setReachable(false);
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    EXPECT_EQ(h.form["edtOwner"].text, "");
    h.secrets->setReachable(true);  // back before the save: still nothing the user had is lost
    store.save();
    EXPECT_EQ(h.secrets->entry("edtOwner_Text"), "bewahrt");
    EXPECT_TRUE(h.reports.empty()) << "an empty password is passed over quietly";
}

// A password that cannot be stored does not end the save, unlike a failing write to the key: the
// path and the check box still arrive. The report names the password by its label, and the plain
// text must not end up in the key as a substitute.
TEST(FormStorage, WithoutSecretServiceATypedPasswordIsReportedAndKeptNowhere) {
    Harness h(testing::OptionsDialogForm());
    h.secrets->setReachable(false);
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    h.form["edtOwner"].text = "getippt";
    h.form["edtPDFto"].text = "/opt/pdftohtml";
    h.form["chkUser"].checked = true;
    store.closeAccepted();

    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_NE(h.reports[0].find("Das Besitzer-Kennwort wurde nicht gespeichert"), std::string::npos)
        << h.reports[0];
    EXPECT_EQ(h.reports[0].find("Anwender"), std::string::npos) << "the empty user password is not mentioned";
    EXPECT_FALSE(h.key()->readValue("edtOwner_Text"));
    EXPECT_EQ(h.key()->readText("edtPDFto_Text"), "/opt/pdftohtml") << "every other value is saved";
    EXPECT_EQ(h.key()->readText("chkUser_Checked"), "TRUE");
}

// The plain value may be deleted only once the secret store has taken it over. As that fails here,
// the value stays and the failed move is reported once.
TEST(FormStorage, WithoutSecretServiceAPlainPasswordStaysWhereItIs) {
    Harness h(testing::OptionsDialogForm());
    h.key()->writeText("edtUser_Text", "klartext");
    h.secrets->setReachable(false);
    FormStorage store = h.store(OptionsDialogLayout());
    store.restore();
    EXPECT_EQ(h.form["edtUser"].text, "klartext");
    store.save();
    EXPECT_EQ(h.key()->readText("edtUser_Text"), "klartext") << "not deleted before it is stored elsewhere";
    EXPECT_EQ(h.reports.size(), 1u);
}

TEST(FormStorage, NoticeOfTheKeyStoreIsReported) {
    // The exchange hands the notice out once and leaves nothing behind. The second restore below
    // therefore adds no report, and a repeated one would show up in the comparison.
    struct NoticingStore : MemoryKeyStore {
        std::optional<std::string> takeNotice() override { return std::exchange(notice, std::nullopt); }
        std::optional<std::string> notice = "beiseitegelegt";
    };
    FakeForm form = testing::MainWindowForm();
    std::vector<std::string> reports;
    // The main window's layout restores without a secret store, so null is passed for it. The
    // reports vector is captured by reference and is declared first so that it outlives the store.
    FormStorage store(form, std::make_shared<NoticingStore>(), nullptr, MainWindowLayout(),
                      [&](const std::string& text) { reports.push_back(text); });
    store.restore();
    store.restore();
    EXPECT_EQ(reports, std::vector<std::string>{"beiseitegelegt"});
}

}  // namespace
}  // namespace qm
