// The main window's rules on plain fakes of its controls: no toolkit.

#include "window_logic/main_window_logic.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Field : TextField {
    std::string value;
    // Enabled and greyed are kept apart because the rules set them through separate calls, and a
    // test can then see that one was forgotten.
    bool on = true, grey = false;
    std::string text() const override { return value; }
    void setText(const std::string& t) override { value = t; }
    bool enabled() const override { return on; }
    void setEnabled(bool e) override { on = e; }
    void setGreyed(bool g) override { grey = g; }
};

struct Box : CheckBox {
    bool isChecked = false, on = true;
    bool checked() const override { return isChecked; }
    void setChecked(bool c) override { isChecked = c; }
    bool enabled() const override { return on; }
    void setEnabled(bool e) override { on = e; }
};

struct ShownControl : Shown {
    bool isShown = false;
    void setShown(bool s) override { isShown = s; }
    bool shown() const override { return isShown; }
};

struct List : EditableEntryList {
    Lines items;
    // -1 stands for no selection, as in selected().
    int selection = -1;
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int index) const override { return items.at(static_cast<std::size_t>(index)); }
    int selected() const override { return selection; }
    void add(const std::string& entry) override { items.push_back(entry); }
    // The selection is left as it was, so a test that finds -1 after a deletion knows that the
    // rules called clearSelection themselves.
    void remove(int index) override { items.erase(items.begin() + index); }
    void clear() override { items.clear(); }
    void clearSelection() override { selection = -1; }
};

// One object plays both the log that lines are appended to and the contents that are saved or
// cleared, so the fixture passes it twice.
struct Memo : Log, LogContents {
    Lines lines;
    void append(const std::string& line) override { lines.push_back(line); }
    std::string text() override {
        std::string joined;
        // The newline goes between lines, not after the last: "a", "", "b" gives "a\n\nb".
        for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
        return joined;
    }
    void clear() override { lines.clear(); }
};

struct Status : StatusLine {
    // The starting text is a marker: a test that still finds "before" knows the line was never
    // set, which an empty string could not show.
    std::string text = "before";
    void setText(const std::string& t) override { text = t; }
};

struct Buttons : ConvertButtons {
    // Each flag starts opposite to what a finished or cancelled run should leave, so a call that
    // never came shows up as an unchanged value.
    bool convertOn = false, red = true, cancelOn = true;
    void setConvertEnabled(bool e) override { convertOn = e; }
    void setCancelCaptionRed(bool r) override { red = r; }
    void setCancelEnabled(bool e) override { cancelOn = e; }
};

struct Bar : ProgressBar {
    int at = 0;
    int position() const override { return at; }
    void setPosition(int p) override { at = p; }
};

struct PollTimer : Timer {
    // Starts as running so that a stop can be seen.
    bool running = true;
    void start() override { running = true; }
    void stop() override { running = false; }
    bool active() const override { return running; }
};

struct Progress : ProgressAnimation {
    void start() override {}
    void stop() override {}
    void reset() override {}
    void fill(int, int, const std::string&) override {}
};

struct Waiting : WaitDialog {
    // Counts the calls instead of keeping a flag, so a dialog shown twice does not pass for one
    // shown once.
    int shown = 0;
    void show() override { ++shown; }
};

// What the window's toolkit was asked to do, in order.
struct Actions : MainWindowActions {
    Lines done;
    // Any dialog other than SelectFiles and Options is recorded as "info".
    void ShowDialog(MainWindowDialog dialog) override {
        done.push_back(dialog == MainWindowDialog::SelectFiles ? "select files"
                       : dialog == MainWindowDialog::Options   ? "options"
                                                               : "info");
    }
    void ShowLogPanel(bool log) override { done.push_back(log ? "log panel" : "settings panel"); }
    void OpenDocument(const std::string& path) override { done.push_back("open " + path); }
    void RunReportingErrors(const std::function<void()>& handler) override {
        // The exception ends here and becomes a "report" entry, so the code that called this
        // carries on after a failed handler. Only exceptions derived from std::exception are
        // caught.
        try {
            handler();
        } catch (const std::exception& e) {
            done.push_back(std::string("report ") + e.what());
        }
    }
    void SaveSettings() override { done.push_back("save"); }
    void HideWindow() override { done.push_back("hide"); }
    void EndProgram() override { done.push_back("end"); }
    std::optional<std::string> PickLogFile(const std::string& startFolder, const std::string& name) override {
        done.push_back("pick log file in '" + startFolder + "' as " + name);
        return logFile;
    }
    // Empty until a test sets it, which means the picker was cancelled.
    std::optional<std::string> logFile;  // the user's answer to the picker
};

// Members are built in the order they are declared: the controls and the state come first because
// roles and logic are built from them. Tests change these fakes directly between calls and then
// read back what the rules did to them.
class MainWindow : public ::testing::Test {
  protected:
    Field zoom, enc, outDir, gsDevice;
    Box zoomBox, encBox, outPathBox, gsDeviceBox, newFolderBox, subDirsBox;
    ShownControl openOutput;
    List list;
    Memo memo;
    Status status;
    Buttons buttons;
    Bar bar;
    PollTimer poll;
    Actions actions;
    ConversionState state;
    Progress progress;
    Waiting waiting;
    CancelRoles roles{state, status, progress, buttons, {}, waiting};
    MainWindowLogic logic{
        MainWindowControls{list, memo, status, buttons, bar, poll, zoomBox, zoom, encBox, enc, outPathBox,
                           outDir, gsDeviceBox, gsDevice, newFolderBox, subDirsBox, openOutput, memo},
        actions};
};

struct FieldCase {
    const char* name;
    bool zoom, enc, outPath, gsDevice;
};

// The last two cases are opposites that set the output folder apart from the other three, so a
// field tied to the wrong side of that split fails.
const std::array kFieldCases = {
    FieldCase{"all_off", false, false, false, false},
    FieldCase{"all_on", true, true, true, true},
    FieldCase{"only_output_folder", false, false, true, false},
    FieldCase{"all_but_output_folder", true, true, false, true},
};

class DependentFields : public MainWindow, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DependentFields, EachFieldFollowsItsBox) {
    const FieldCase& c = GetParam();
    zoomBox.isChecked = c.zoom;
    encBox.isChecked = c.enc;
    outPathBox.isChecked = c.outPath;
    gsDeviceBox.isChecked = c.gsDevice;
    // The boxes are set beforehand because this single call brings the fields in line with them.
    logic.InitControls();
    // Only the first entry names the pair type; the braced entries after it take theirs from it.
    for (const auto& [field, on] : {std::pair<Field*, bool>{&zoom, c.zoom},
                                    {&enc, c.enc},
                                    {&outDir, c.outPath},
                                    {&gsDevice, c.gsDevice}}) {
        EXPECT_EQ(field->on, on);
        EXPECT_EQ(field->grey, !on);
    }
    // The new-folder box has no field of its own and follows the output folder's box instead.
    EXPECT_EQ(newFolderBox.on, c.outPath);
    EXPECT_FALSE(newFolderBox.isChecked) << "the rule enables, it never ticks";
}

INSTANTIATE_TEST_SUITE_P(Boxes, DependentFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes a uniquely named folder for one test and removes it with all its contents when the object
// goes out of scope, also when the test leaves early.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qm-logic-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string and can be
        // stored as the root only after the call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        fs::remove_all(root_, ignored);
    }
    // An empty argument gives the folder itself with a trailing slash, so a file name can be
    // appended to it directly.
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  private:
    fs::path root_;
};

struct DropCase {
    const char* name;
    Lines dropped;  // below the temporary folder; "dir" is a folder there
    Lines entries;  // the same
    bool refused;
};

// The extension is compared without regard to case and must stand at the end of the name. A
// refused path stops the drop but takes nothing back: with a.pdf, notes.txt, b.pdf the first stays
// and the third is never reached.
const std::array kDropCases = {
    DropCase{"pdf_any_case", {"a.pdf", "b.PDF", "c.Pdf"}, {"a.pdf", "b.PDF", "c.Pdf"}, false},
    DropCase{"folder_gets_its_mask", {"dir"}, {"dir/*pdf"}, false},
    DropCase{"name_that_is_only_the_extension", {".pdf"}, {".pdf"}, false},
    DropCase{"other_file_stops_the_drop", {"a.pdf", "notes.txt", "b.pdf"}, {"a.pdf"}, true},
    DropCase{"pdf_inside_the_name_only", {"a.pdf.txt"}, {}, true},
};

class Drops : public MainWindow, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, AddEntriesInTheirOrderUntilOneIsRefused) {
    TempFolder tmp;
    // Only this folder is created. The PDF paths do not exist, yet no case expects a warning about
    // a missing file.
    fs::create_directory(tmp.path("dir"));
    Lines paths, expected;
    for (const std::string& p : GetParam().dropped) paths.push_back(tmp.path(p));
    for (const std::string& e : GetParam().entries) expected.push_back(tmp.path(e));
    logic.FilesDropped(paths);
    EXPECT_EQ(list.items, expected);
    // The expected text after a good drop is empty rather than "before", so a drop also clears an
    // older message.
    EXPECT_EQ(status.text, GetParam().refused ? "Fehler:Drop Dateien bitte nur *.PDF." : "");
}

INSTANTIATE_TEST_SUITE_P(Paths, Drops, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry joins the list once: the same text once made absolute is the same entry. Relative texts are
// taken against the current folder, here the temporary one.
struct AddedCase {
    const char* name;
    Lines listed;       // in the list before
    const char* added;  // through the dialog
    bool joins;
    const char* status;  // "" or the status text, "@" standing for the added text
};

// An entry that matches nothing still joins and only brings a warning, while a duplicate is kept
// out. A.pdf joins beside a.pdf and without a warning, although only a.pdf is written: comparing
// entries minds the case, looking for the file does not.
const std::array kAddedCases = {
    AddedCase{"new_file", {"a.pdf"}, "b.pdf", true, ""},
    AddedCase{"same_text", {"a.pdf"}, "a.pdf", false, "Schon in der Liste: @"},
    AddedCase{"relative_and_absolute", {"a.pdf"}, "ABS/a.pdf", false, "Schon in der Liste: @"},
    AddedCase{"other_case_is_another_entry_here", {"a.pdf"}, "A.pdf", true, ""},
    AddedCase{"missing_file_still_joins", {}, "fehlt.pdf", true, "Nicht gefunden: @"},
    AddedCase{"mask_that_matches", {}, "dir/*.pdf", true, ""},
    AddedCase{"mask_that_matches_nothing_yet", {}, "leer/*.pdf", true, "Nicht gefunden: @"},
    AddedCase{"mask_already_listed", {"dir/*.pdf"}, "ABS/dir/*.pdf", false, "Schon in der Liste: @"},
};

class AddedEntries : public MainWindow, public ::testing::WithParamInterface<AddedCase> {};

TEST_P(AddedEntries, JoinOnceAndWarnWhenNothingIsThere) {
    TempFolder tmp;
    fs::create_directories(tmp.path("dir"));
    fs::create_directories(tmp.path("leer"));
    for (const char* file : {"a.pdf", "b.pdf", "dir/c.pdf"}) std::ofstream(tmp.path(file)) << "%PDF";
    // The current folder belongs to the whole process, so it is remembered here and put back right
    // after the call, before the temporary folder is removed and before other tests run.
    const fs::path before = fs::current_path();
    fs::current_path(tmp.path(""));
    const auto spelled = [&](std::string text) {
        // "ABS/a.pdf" loses its first four characters and becomes the full path of a.pdf in the
        // temporary folder, known only at run time.
        if (text.starts_with("ABS/")) text = tmp.path(text.substr(4));
        return text;
    };
    for (const std::string& entry : GetParam().listed) list.items.push_back(spelled(entry));
    const Lines listedBefore = list.items;
    const std::string added = spelled(GetParam().added);
    logic.AddTypedEntry(added);
    fs::current_path(before);

    Lines expected = listedBefore;
    if (GetParam().joins) expected.push_back(added);
    EXPECT_EQ(list.items, expected);
    std::string status = GetParam().status;
    // The status names the entry as it was typed, not its absolute form, so a.pdf is expected as
    // "a.pdf".
    if (const auto at = status.find('@'); at != std::string::npos) status.replace(at, 1, added);
    // The local string hides the fixture's status line, which is why this-> is needed.
    EXPECT_EQ(this->status.text, status);
}

INSTANTIATE_TEST_SUITE_P(Texts, AddedEntries, ::testing::ValuesIn(kAddedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, OpenOutputFollowsThePressThatConvertedAndGoesWithAnOutputChange) {
    TempFolder tmp;
    const std::string folder = tmp.path("");
    // The second argument of ConvertClicked gives the folder a press converted into, or nothing
    // when it converted none; the button depends on that answer.
    const auto converted = [&] { return std::optional<std::string>(folder); };
    const auto none = [] { return std::optional<std::string>(); };

    logic.ConvertClicked([] {}, converted);
    EXPECT_TRUE(openOutput.isShown);
    logic.OpenOutputClicked();
    EXPECT_EQ(actions.done, Lines{"open " + folder});

    bool hiddenDuringPress = false;
    // The check has to run inside the press, because afterwards the button is hidden anyway when
    // nothing was converted.
    logic.ConvertClicked([&] { hiddenDuringPress = !openOutput.isShown; }, none);
    EXPECT_TRUE(hiddenDuringPress) << "the next press takes it away";
    EXPECT_FALSE(openOutput.isShown) << "a press that converted nothing leaves it away";

    logic.ConvertClicked([] {}, converted);
    logic.OutputSettingsChanged();
    EXPECT_FALSE(openOutput.isShown);
    actions.done.clear();
    // The click is sent although the button is hidden, to show that the folder itself was
    // forgotten too.
    logic.OpenOutputClicked();
    EXPECT_TRUE(actions.done.empty());
}

TEST_F(MainWindow, OpenOutputOfAFolderThatWentSaysSo) {
    std::string folder;
    {
        // The folder is removed at the end of this block, so the path kept in the outer string no
        // longer leads anywhere when the button is clicked.
        TempFolder tmp;
        folder = tmp.path("weg");
    }
    logic.ConvertClicked([] {}, [&] { return std::optional<std::string>(folder); });
    logic.OpenOutputClicked();
    EXPECT_TRUE(actions.done.empty());
    EXPECT_EQ(status.text, "Nicht gefunden: " + folder);
}

TEST_F(MainWindow, ADroppedPdfAlreadyListedIsNotAddedAgainAndTheRestOfTheDropIs) {
    TempFolder tmp;
    const std::string a = tmp.path("a.pdf"), b = tmp.path("b.pdf");
    list.items = {a};
    // A duplicate is skipped, whereas a file of another type ends the drop. Its message also stays
    // when b.pdf is added after it.
    logic.FilesDropped({a, b});
    EXPECT_EQ(list.items, (Lines{a, b}));
    EXPECT_EQ(status.text, "Schon in der Liste: " + a);
}

TEST_F(MainWindow, AMaskMatchingOnlyInSubfoldersIsFoundWhenSubfoldersAreSearched) {
    TempFolder tmp;
    fs::create_directories(tmp.path("dir/unter"));
    std::ofstream(tmp.path("dir/unter/x.pdf")) << "%PDF";
    subDirsBox.isChecked = true;
    logic.AddTypedEntry(tmp.path("dir/*.pdf"));
    EXPECT_EQ(status.text, "");
    subDirsBox.isChecked = false;
    // The mask is spelled in capitals so that it counts as a new entry. The first spelling is
    // already listed and would bring the duplicate message instead of the search.
    logic.AddTypedEntry(tmp.path("dir/*.PDF"));
    EXPECT_EQ(status.text, "Nicht gefunden: " + tmp.path("dir/*.PDF"));
}

TEST_F(MainWindow, DeleteRemovesOnlyTheSelectedEntryAndClearRemovesAll) {
    list.items = {"a", "b", "c"};
    logic.EntryListKeyDown(kVkDelete);
    EXPECT_EQ(list.items, (Lines{"a", "b", "c"})) << "nothing selected, nothing deleted";
    list.selection = 1;
    // An entry is selected now, so only the key code can be what keeps it from being deleted.
    logic.EntryListKeyDown(0x41);  // "A"
    EXPECT_EQ(list.items, (Lines{"a", "b", "c"}));
    logic.EntryListKeyDown(kVkDelete);
    EXPECT_EQ(list.items, (Lines{"a", "c"}));
    // Without a cleared selection, index 1 would now point at "c", and a second press of the key
    // would delete that as well.
    EXPECT_EQ(list.selection, -1);
    list.selection = 0;
    logic.DeleteEntryClicked();
    EXPECT_EQ(list.items, Lines{"c"});
    logic.ClearEntriesClicked();
    EXPECT_TRUE(list.items.empty());
}

TEST_F(MainWindow, ButtonsShowTheirDialogsAndPanels) {
    logic.AddEntryClicked();
    logic.OptionsClicked();
    logic.BannerClicked();
    logic.ShowLogClicked();
    logic.HideLogClicked();
    EXPECT_EQ(actions.done, (Lines{"select files", "options", "info", "log panel", "settings panel"}));
}

TEST_F(MainWindow, HelpOpensTheManualBesideTheProgramOnlyWhenItIsThere) {
    TempFolder tmp;
    const std::string folder = tmp.path("");
    logic.HelpClicked(folder);
    EXPECT_TRUE(actions.done.empty());
    // The folder text already ends in a slash, so the name is simply appended, just as in the
    // expected path.
    std::ofstream(folder + "Quillmere.html") << "<html></html>";
    logic.HelpClicked(folder);
    EXPECT_EQ(actions.done, Lines{"open " + folder + "Quillmere.html"});
}

TEST_F(MainWindow, ProgressTimerFillsInStepsOfTenAndStartsAgain) {
    Lines seen;
    // From 80 the ticks give 90 and 100; the tick after a full bar goes straight to 10 and never
    // shows 0.
    bar.at = 80;
    for (int tick = 0; tick < 4; ++tick) {
        logic.ProgressTimerTick();
        seen.push_back(std::to_string(bar.at));
    }
    EXPECT_EQ(seen, (Lines{"90", "100", "10", "20"}));
}

TEST_F(MainWindow, CloseWhileIdleGoesAheadAtOnce) {
    // True means the window may close now. The program ends only in FormHidden, which the test
    // calls as the toolkit would once the window is gone.
    EXPECT_TRUE(logic.CloseRequested(roles));
    EXPECT_TRUE(state.CancelRequested);
    EXPECT_EQ(status.text, "Beenden. Bitte warten....");
    EXPECT_EQ(waiting.shown, 1);
    EXPECT_TRUE(actions.done.empty()) << "the settings store saves at an accepted close itself";
    logic.FormHidden(true);
    EXPECT_EQ(actions.done, Lines{"end"});
}

// "A&bbrechen" cancels a running press; with none running it changes nothing the user could see.
TEST_F(MainWindow, CancelActsOnlyWhileAPressRuns) {
    logic.CancelClicked(roles);
    EXPECT_FALSE(state.CancelRequested);
    EXPECT_EQ(status.text, "before");
    EXPECT_TRUE(buttons.cancelOn);
    EXPECT_EQ(waiting.shown, 0);

    // The cancel is sent from inside the press, the only time at which it counts as running.
    logic.ConvertClicked([&] { logic.CancelClicked(roles); });
    EXPECT_TRUE(state.CancelRequested);
    EXPECT_EQ(status.text, "Abbrechen. Bitte warten....");
    EXPECT_FALSE(buttons.cancelOn);
    EXPECT_EQ(waiting.shown, 1);
}

// A close during a press is refused but remembered. The first request saves at once, the second
// adds nothing, and the error thrown by the press is reported instead of stopping the sequence.
// Only when the press has returned do the second save, the hide and the end follow.
TEST_F(MainWindow, CloseDuringAPressEndsTheProgramWhenThePressReturns) {
    bool closeWentAhead = true, secondWentAhead = true;
    logic.ConvertClicked([&] {
        closeWentAhead = logic.CloseRequested(roles);
        secondWentAhead = logic.CloseRequested(roles);
        EXPECT_EQ(actions.done, Lines{"save"}) << "saved at the close, once";
        // Failing on purpose shows that a remembered close is carried out even when the press ends
        // in an error.
        throw std::runtime_error("script cannot be written");
    });
    EXPECT_FALSE(closeWentAhead);
    EXPECT_FALSE(secondWentAhead);
    EXPECT_EQ(actions.done, (Lines{"save", "report script cannot be written", "save", "hide", "end"}));
}

TEST_F(MainWindow, PressWithoutACloseEndsNothing) {
    bool pressed = false;
    logic.ConvertClicked([&] { pressed = true; });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(actions.done.empty());
    logic.FormHidden(true);
    EXPECT_TRUE(actions.done.empty()) << "a hide without a close is no end";
}

// The log must end with the closing message between two rules of 30 equals signs, Convert must be
// enabled again, and the Cancel caption must lose its red.
TEST_F(MainWindow, RedirectingRunnerReportsIntoTheLogAndStatusLine) {
    logic.RunnerLine("eins");
    logic.ConsoleCommandEnded();
    logic.RunnerEnded();
    EXPECT_EQ(memo.lines,
              (Lines{"eins", std::string(30, '='), "Konvertierung beendet", std::string(30, '=')}));
    EXPECT_TRUE(buttons.convertOn);
    EXPECT_FALSE(buttons.red);
    EXPECT_EQ(status.text, "Konvertieren beendet....");
}

TEST_F(MainWindow, PipePollReadsWhileTheProcessRunsAndStopsAfter) {
    logic.PollRedirectPipe(true, [] { return std::string("zwei"); });
    EXPECT_EQ(memo.lines, Lines{"zwei"});
    // With the process gone the reader must not be called at all; if it were, its text would
    // appear in the memo.
    logic.PollRedirectPipe(false, [] { return std::string("never read"); });
    EXPECT_EQ(memo.lines, Lines{"zwei"});
    EXPECT_FALSE(poll.running);
}

TEST_F(MainWindow, SavingTheLogWritesItsLinesAsUtf8AndClearingEmptiesIt) {
    TempFolder folder;
    memo.lines = {"Datei 1 von 2: Bericht ä.pdf", "", "Fertig"};
    actions.logFile = std::nullopt;
    logic.SaveLogClicked();
    EXPECT_EQ(status.text, "before") << "cancelled: nothing said, nothing written";

    // The umlaut in the file name and the one in the log line check that both the path and the
    // contents pass through as UTF-8.
    const std::string file = folder.path("Log ü.txt");
    actions.logFile = file;
    logic.SaveLogClicked();
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file ends with a newline that the memo's joined text lacks, and the empty line in the
    // middle is kept.
    EXPECT_EQ(written, "Datei 1 von 2: Bericht ä.pdf\n\nFertig\n");
    EXPECT_EQ(status.text, "Log gespeichert: " + file);
    // The next save starts where this one went; a second save replaces the file.
    memo.lines = {"neu"};
    logic.SaveLogClicked();
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              "neu\n");
    // The cancelled picker leaves the start folder empty, so the second question starts there too.
    // Only the successful save makes its folder, the path up to the last slash, the start of the
    // third.
    EXPECT_EQ(actions.done,
              (Lines{"pick log file in '' as Quillmere-Log.txt", "pick log file in '' as Quillmere-Log.txt",
                     "pick log file in '" + file.substr(0, file.rfind('/')) + "' as Quillmere-Log.txt"}));

    logic.ClearLogClicked();
    EXPECT_TRUE(memo.lines.empty());
}

TEST_F(MainWindow, ALogThatCannotBeWrittenSaysSoAndNamesTheFile) {
    TempFolder folder;
    memo.lines = {"eins"};
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    actions.logFile = folder.path("fehlt/Log.txt");
    try {
        logic.SaveLogClicked();
        // Reached only if nothing was thrown; without it, a silent failure to save would pass.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // rfind with start position 0 can only match at the very beginning, so a result of 0 means
        // the message starts with this text.
        EXPECT_EQ(message.rfind("Das Log wurde nicht gespeichert. Die Datei ", 0), 0u) << message;
        EXPECT_NE(message.find("fehlt/Log.txt"), std::string::npos) << message;
    }
    EXPECT_EQ(status.text, "before");
    EXPECT_EQ(memo.lines, Lines{"eins"}) << "the log keeps its lines";
}

}  // namespace
}  // namespace qm
