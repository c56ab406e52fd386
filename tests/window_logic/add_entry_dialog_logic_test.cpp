// The add-entry dialog's rules on plain fakes of its controls: which texts join the list, the message and
// the focus after a refusal, and the picker.

#include "window_logic/add_entry_dialog_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "conversion/profile.h"
#include "dialog_fakes.h"

namespace qm {
namespace {

using namespace fakes;

class SelectFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        logic.setAddEntry([this](const std::string& entry) { list.add(entry); });
    }

    Lines trail;
    FakeField edtFilename{trail, "edtFilename"};
    FakeFocus btnOK{trail, "btnOK"};
    FakePicker picker{trail};
    FakeMessages messages{trail};
    FakeWindow window{trail};
    FakeList list;
    AddEntryDialogLogic logic{{edtFilename, edtFilename, btnOK, picker, messages, window}};
};

struct FormCase {
    const char* name;
    const char* text;
    bool accepted;
};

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

class EntryForms : public SelectFiles, public ::testing::WithParamInterface<FormCase> {};

TEST_P(EntryForms, AcceptedTextIsAppendedAsTypedElseTheMessageAndTheField) {
    const FormCase& c = GetParam();
    // The rows are written with "/"; on Windows the system's separator stands there.
    std::string text = c.text;
    std::replace(text.begin(), text.end(), '/', HostProfile().separator);
    list.items = {"earlier entry"};
    edtFilename.value = text;
    logic.btnOKClick();

    EXPECT_EQ(edtFilename.value, text) << "the field keeps its text either way";
    if (c.accepted) {
        EXPECT_EQ(list.items, (Lines{"earlier entry", text}));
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
    logic.btnOKClick();
    logic.btnOKClick();
    EXPECT_EQ(list.items, (Lines{"/home/anna/a.pdf", "/home/anna/a.pdf"}));
}

TEST_F(SelectFiles, WithoutAListAnAcceptedTextOnlyCloses) {
    logic.setAddEntry(nullptr);
    edtFilename.value = "a.pdf";
    logic.btnOKClick();
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(trail, Lines{"close"});
}

TEST_F(SelectFiles, CancelClosesAndKeepsTheText) {
    edtFilename.value = "/home/anna/a.pdf";
    logic.btnCancelClick();
    EXPECT_EQ(trail, Lines{"close"});
    EXPECT_EQ(edtFilename.value, "/home/anna/a.pdf");
    EXPECT_TRUE(list.items.empty());
}

struct PickCase {
    const char* name;
    std::optional<std::string> answer;
    const char* field;  // afterwards
};

const std::array kPickCases = {
    PickCase{"chosen_file_replaces_the_text", "/tmp/noch nicht da.pdf", "/tmp/noch nicht da.pdf"},
    PickCase{"cancelled_keeps_the_text", std::nullopt, "vorher.pdf"},
};

class Picking : public SelectFiles, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Picking, AsksForAnyPdfNameAndGivesOkTheFocus) {
    picker.answer = GetParam().answer;
    edtFilename.value = "vorher.pdf";
    logic.OpenDialog1.fileName = "left from before";
    logic.Button1Click();

    ASSERT_EQ(picker.asked.size(), 1u);
    EXPECT_EQ(picker.asked[0].fileName, "*.pdf");
    EXPECT_EQ(picker.asked[0].startFolder, "");
    EXPECT_FALSE(picker.asked[0].mustExist) << "a name that does not exist yet is taken";
    EXPECT_EQ(edtFilename.value, GetParam().field);
    EXPECT_EQ(trail, (Lines{"pick", "focus btnOK"}));
    EXPECT_TRUE(list.items.empty()) << "picking adds nothing by itself";
}

INSTANTIATE_TEST_SUITE_P(Answers, Picking, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
