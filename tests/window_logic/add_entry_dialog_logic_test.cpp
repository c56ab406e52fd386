// The add-entry dialog's rules on plain fakes of its controls: which texts join the list, the message and
// the focus after a refusal, and the picker.

#include "window_logic/add_entry_dialog_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "conversion/profile.h"
#include "dialog_fakes.h"

namespace qm {
namespace {

using namespace fakes;

// Joins the logic to fakes that note what is done to them in one shared trail, so a test can check
// the order across controls, such as the message before the focus. Accepted entries do not appear
// there: they go to list, through the callback set in SetUp.
class SelectFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        logic.setAddEntry([this](const std::string& entry) { list.add(entry); });
    }

    // Has to stay ahead of the fakes, which are given it when they are built, and logic after them
    // all: members are constructed in the order they are declared.
    Lines trail;
    FakeField edtFilename{trail, "edtFilename"};
    FakeFocus okButton{trail, "okButton"};
    FakePicker picker{trail};
    FakeMessages messages{trail};
    FakeWindow window{trail};
    FakeList list;
    AddEntryDialogLogic logic{{edtFilename, edtFilename, okButton, picker, messages, window}};
};

struct FormCase {
    const char* name;
    const char* text;
    bool accepted;
};

// The last part of the path decides: it must end in ".pdf", in capitals or not, with at least one
// character before the dot. So "*.pdf" passes, "/home/anna/.pdf" does not, and in "a.pdf/bericht"
// the dot belongs to a folder. Blanks are not trimmed: one in front is kept, one behind makes the
// ending wrong.
const std::array kFormCases = {
    FormCase{"path_of_a_file", "/home/anna/Berichte/bericht.pdf", true},
    FormCase{"extension_in_capitals", "/home/anna/BERICHT.PDF", true},
    FormCase{"extension_in_mixed_case", "bericht.Pdf", true},
    FormCase{"folder_with_the_mask_for_all_pdfs", "/home/anna/Berichte/*.pdf", true},
    FormCase{"folder_with_another_mask_ending_in_pdf", "/home/anna/a*.pdf", true},
    FormCase{"mask_alone", "*.pdf", true},
    FormCase{"mask_alone_in_capitals", "*.PDF", true},
    FormCase{"blanks_kept_as_typed", "  /home/anna/mein bericht.pdf", true},
    FormCase{"umlaut_in_the_name", "/home/anna/Bücher.pdf", true},
    FormCase{"dot_in_the_folder_only", "/home/anna/a.pdf/bericht", false},
    FormCase{"folder_alone", "/home/anna/Berichte", false},
    FormCase{"folder_with_trailing_separator", "/home/anna/Berichte/", false},
    FormCase{"the_form_a_dropped_folder_yields", "/home/anna/Berichte/*pdf", false},
    FormCase{"nothing_before_the_dot", "/home/anna/.pdf", false},
    FormCase{"only_the_extension", ".pdf", false},
    FormCase{"another_extension", "/home/anna/bericht.txt", false},
    FormCase{"pdf_followed_by_more", "/home/anna/bericht.pdf.bak", false},
    FormCase{"blank_after_pdf", "/home/anna/bericht.pdf ", false},
    FormCase{"empty_field", "", false},
};

// Adds only the parameter interface, since the fixture already derives from Test and TestWithParam
// would bring in a second one.
class EntryForms : public SelectFiles, public ::testing::WithParamInterface<FormCase> {};

TEST_P(EntryForms, AcceptedTextIsAppendedAsTypedElseTheMessageAndTheField) {
    const FormCase& c = GetParam();
    // The rows are written with "/"; on Windows the system's separator stands there.
    std::string text = c.text;
    std::replace(text.begin(), text.end(), '/', HostProfile().separator);
    // An entry already there shows that the new text is added behind it and a refused one leaves
    // the list alone.
    list.items = {"earlier entry"};
    edtFilename.value = text;
    logic.OkClicked();

    EXPECT_EQ(edtFilename.value, text) << "the field keeps its text either way";
    if (c.accepted) {
        EXPECT_EQ(list.items, (Lines{"earlier entry", text}));
        // The whole trail is compared, so an accepted text may bring neither a message nor a
        // change of focus.
        EXPECT_EQ(trail, Lines{"close"});
    } else {
        EXPECT_EQ(list.items, Lines{"earlier entry"});
        EXPECT_EQ(trail,
                  (Lines{"error Sie müssen eine PDF-Datei oder einen Pfad mit der Endung \"*.pdf\" angeben",
                         "focus edtFilename"}));
        EXPECT_TRUE(window.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryForms, ::testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectFiles, EachAcceptedTextGoesToTheMainWindow) {
    edtFilename.value = "/home/anna/a.pdf";
    logic.OkClicked();
    // The field still holds its text after the first click, and duplicates are not filtered, so
    // the same entry is added again.
    logic.OkClicked();
    EXPECT_EQ(list.items, (Lines{"/home/anna/a.pdf", "/home/anna/a.pdf"}));
}

TEST_F(SelectFiles, WithoutAListAnAcceptedTextOnlyCloses) {
    // Takes back the callback from SetUp; there is then nothing to call, and acceptance shows only
    // in the closing.
    logic.setAddEntry(nullptr);
    edtFilename.value = "a.pdf";
    logic.OkClicked();
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(trail, Lines{"close"});
}

TEST_F(SelectFiles, CancelClosesAndKeepsTheText) {
    edtFilename.value = "/home/anna/a.pdf";
    logic.CancelClicked();
    EXPECT_EQ(trail, Lines{"close"});
    EXPECT_EQ(edtFilename.value, "/home/anna/a.pdf");
    EXPECT_TRUE(list.items.empty());
}

// The pickers: each PDF picked is an entry, a folder picked its "*.pdf" mask; the picker starts in the
// field's folder, else in the folder picked last, else (empty) in the documents folder.
TEST_F(SelectFiles, EachPdfPickedBecomesAnEntryAndOtherFilesAreRefused) {
    // The text file stands in the middle to show that a refusal does not end the loop: B.PDF is
    // still added, and the dialog closes after the message.
    picker.files = {"/daten/a.pdf", "/daten/notiz.txt", "/daten/B.PDF"};
    logic.SearchClicked();
    EXPECT_EQ(list.items, (Lines{"/daten/a.pdf", "/daten/B.PDF"}));
    EXPECT_EQ(
        trail,
        (Lines{"pick pdfs",
               "error Sie müssen eine PDF-Datei oder einen Pfad mit der Endung \"*.pdf\" angeben", "close"}));
}

TEST_F(SelectFiles, AFolderPickedBecomesItsPdfMask) {
    picker.folder = "/daten/Berichte";
    logic.FolderClicked();
    // The mask is joined on with the host's own separator, so the expected text differs between
    // systems.
    EXPECT_EQ(list.items, Lines{"/daten/Berichte" + std::string(1, HostProfile().separator) + "*.pdf"});
    EXPECT_EQ(trail, (Lines{"pick folder", "close"}));
}

TEST_F(SelectFiles, CancelledPickersAddNothingAndKeepTheText) {
    edtFilename.value = "vorher.pdf";
    // The fake picker has no files and no folder set, which the logic takes as cancelled: the
    // focus goes to okButton and the dialog stays open.
    logic.SearchClicked();
    logic.FolderClicked();
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(edtFilename.value, "vorher.pdf");
    EXPECT_EQ(trail, (Lines{"pick pdfs", "focus okButton", "pick folder", "focus okButton"}));
}

TEST_F(SelectFiles, PickersStartInTheFieldsFolderElseTheFolderPickedLast) {
    // Made on disk because the field's folder counts only if it exists.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qm-picker-start";
    std::filesystem::create_directories(folder);
    const std::string existing = folder.string();
    logic.SearchClicked();  // nothing known yet: the documents folder
    edtFilename.value = (folder / "x.pdf").string();
    logic.SearchClicked();
    picker.folder = "/daten/Berichte";
    edtFilename.value = "/gibt/es/nicht/x.pdf";
    logic.FolderClicked();
    logic.SearchClicked();
    // One start for each of the four calls. The third is empty again because the field's folder is
    // missing and the second call, though it started in a real folder, picked nothing worth
    // remembering. The fourth gets the folder picked in the third.
    EXPECT_EQ(picker.startedIn, (Lines{"", existing, "", "/daten/Berichte"}));
    // Deletes only an empty folder, which is enough, as x.pdf was never created.
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace qm
