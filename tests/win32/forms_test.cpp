// The program's Win32 windows at work, driven as a user drives them: clicks and keys at the controls, drops
// on the windows, the real converter under the real cmd.exe.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/cancel.h"
#include "conversion/run_step.h"
#include "e2e/tiny_pdf.h"
#include "platform/windows_text.h"
#include "settings/key_store.h"
#include "settings/registry_text.h"
#include "settings/registry_tree.h"
#include "settings/registry_value.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/credits_panel.h"
#include "win32/forms_support.h"
#include "win32/role_adapters.h"
#include "window_logic/info_dialog_logic.h"
#include "window_logic/main_window_logic.h"

namespace qm {
namespace {

using testing::BuildFile;
using testing::ReadFileText;
using testing::TempTree;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string StatusText(HWND bar) {
    std::wstring text(256, L'\0');
    // SB_GETTEXTW answers with the text's length in the low word and how the part is drawn in the
    // high word, so the high word has to go before the result can size the string. Part 0 is the
    // one read.
    text.resize(LOWORD(SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()))));
    return Narrow(text);
}

// A drop of these paths from the shell, as the window receives it.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    // The names stand one after another, each closed by a null, and one more null ends the list:
    // {"a", "b"} becomes a, null, b, null, null. Without the last null a reader of the drop would
    // not know where to stop.
    std::wstring names;
    for (const std::string& path : paths) names += Wide(path) + L'\0';
    names += L'\0';
    // The names are counted with their nulls, two bytes a character, behind the header. GHND
    // zeroes the block, so the fields not set below, the drop point among them, read as 0.
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the first name, not a pointer, as the block may be
    // mapped at another address by whoever reads it.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    // The handle goes out unlocked. Nothing here frees the block: by the rules of WM_DROPFILES it
    // is the receiver that releases it, with DragFinish.
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Sent, not posted, so the window has dealt with the drop when this returns. The tests read the
// list and the status line straight after it without pumping messages.
void Drop(HWND target, const std::vector<std::string>& paths) {
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
}

// GoogleTest makes a new fixture for each test, so every test has its own windows and settings and
// starts with an empty entry list. The helpers drive the windows through their controls and leave
// the checking to the tests, apart from the dialog's coming and going.
class Win32Forms : public ::testing::Test {
  protected:
    void SetUp() override {
        ShowWindow(main().Handle(), SW_SHOW);
        PumpMessages(100);
    }

    // Looked up at each call, as some tests replace program.forms to play a restart; a reference
    // kept from before that would point into the destroyed windows.
    MainWindow& main() { return program.forms->mainWindow; }

    // Adds an entry the way a user does: "&Hinzufügen", the path typed into the dialog, "&OK".
    void AddEntry(const std::string& entry) {
        // The click opens the dialog from the message loop, so the wait ends as soon as it shows
        // and gives up after three seconds. A failed ASSERT here leaves this helper, not the test
        // that called it; the test goes on to its own checks.
        Click(main().addEntryButton);
        AddEntryDialog& dialog = *program.forms->addEntryDialog;
        PumpMessages(3000, [&] { return IsWindowVisible(dialog.window().window()) != FALSE; });
        ASSERT_TRUE(IsWindowVisible(dialog.window().window()));
        // The field can still hold the path of an earlier use, and the typing would then be added
        // to it.
        SetWindowTextW(dialog.edtFilename, L"");
        Type(dialog.edtFilename, entry);
        Click(dialog.okButton);  // after the typing, in the queue's order
        // The dialog hides as part of handling "&OK", so waiting for that also lets the entry
        // reach the list before the caller looks at it.
        PumpMessages(3000, [&] { return !IsWindowVisible(dialog.window().window()); });
        ASSERT_FALSE(IsWindowVisible(dialog.window().window()));
    }

    // The options dialog names a converter of the test's own.
    void UseConverter(const std::string& path) {
        OptionsDialog& options = *program.forms->optionsDialog;
        // BM_SETCHECK sets the tick without the notification a click sends, and the dialog need
        // not be on the screen for it. Both settings have to be in place before "&Konvertieren" is
        // pressed.
        SendMessageW(options.chkPDFto, BM_SETCHECK, BST_CHECKED, 0);
        EditText(options.edtPDFto).setText(path);
    }

    // Besides the forms this holds the settings store and the other things they are built from. A
    // test that plays a restart replaces the forms alone, so the new windows find what the old
    // ones saved.
    ProgramWindows program;
};

// Three additions: a file that exists, the same path in capitals, and a path with no file behind
// it. The second is refused and the first spelling stays; the third joins the list all the same,
// and the status line says that it was not found.
TEST_F(Win32Forms, AnEntryJoinsTheListOnceWhateverItsCaseAndAMissingOneIsNamed) {
    TempTree data;
    const std::string pdf = data.file("Bericht.pdf", "%PDF");
    AddEntry(pdf);
    EXPECT_EQ(StatusText(main().statusLine), "");
    std::string otherCase = pdf;
    // The cast to unsigned char keeps toupper within the values it is defined for, as a char above
    // 127 can be negative. The folder's letters change too, not just the file name's.
    for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    AddEntry(otherCase);
    EXPECT_EQ(ListItems(main().entryList), std::vector<std::string>{pdf});
    EXPECT_EQ(StatusText(main().statusLine), "Schon in der Liste: " + otherCase);
    const std::string missing = data.path("fehlt.pdf");
    AddEntry(missing);
    EXPECT_EQ(ListItems(main().entryList), (std::vector<std::string>{pdf, missing}));
    EXPECT_EQ(StatusText(main().statusLine), "Nicht gefunden: " + missing);
}

// The umlaut and the space in the name have to survive the whole way: typed into the dialog,
// passed on the command line to the converter, written into the log and used for the names of the
// output.
TEST_F(Win32Forms, AnEntryAddedThroughTheDialogIsConvertedByTheRealConverter) {
    TempTree data;
    const std::string pdf = data.path("Bericht ä.pdf");
    e2e::WritePdf(pdf, {"Erste Seite", "Zweite Seite"});
    AddEntry(pdf);
    EXPECT_EQ(ListItems(main().entryList), std::vector<std::string>{pdf});

    // The checks that follow need the whole run behind them, so the press is made with ClickNow,
    // which comes back when the conversion is over, and not with Click, which leaves the work to
    // the message loop.
    ClickNow(main().convertButton);
    const std::string log = Text(main().logMemo);
    EXPECT_TRUE(Contains(log, pdf)) << log;
    EXPECT_TRUE(Contains(log, "Page-1")) << log;
    EXPECT_TRUE(Contains(log, "Page-2")) << log;
    EXPECT_TRUE(Contains(log, kEndBannerText)) << log;
    // One PDF gives three pages beside it, named after it with nothing, "s" or "_ind" added before
    // ".html".
    for (const char* made : {"Bericht ä.html", "Bericht äs.html", "Bericht ä_ind.html"})
        EXPECT_TRUE(ReadFileText(data.path(made)).has_value()) << made;
    EXPECT_TRUE(IsWindowEnabled(main().convertButton));
}

// A converter that records each file and takes its time, and the entries: a folder of three PDFs, then one
// more PDF.
struct SlowConversion {
    SlowConversion() {
        // The converter is copied into a folder of the test's own, where its record.txt and
        // sleep.txt lie beside it. Run from the build folder, it would share them with other
        // tests.
        testing::CopyFileTo(BuildFile("tests/windows/record_args.exe"), tools.path("record_args.exe"));
        data.folder("Ordner");
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
            e2e::WriteTinyPdf(data.path(std::string("Ordner\\") + name), name);
        e2e::WriteTinyPdf(data.path("später.pdf"), "später");
        tools.file("sleep.txt", "800");
    }

    // Empty as long as the converter has not written its record, so a timer can ask from the start
    // of a press without treating the missing file as an error.
    std::string recorded() const { return ReadFileText(tools.path("record.txt")).value_or(""); }

    TempTree tools, data;
};

// Runs `act` once, from the message loop of the running press, as soon as `ready` holds.
class ActWhen {
  public:
    // The timer's callback holds `this`, so the object must stay where it was built and outlive
    // the press it acts on. A test that has to hand one around keeps it in a unique_ptr.
    ActWhen(std::function<bool()> ready, std::function<void()> act)
        : timer_(50, [this, ready = std::move(ready), act = std::move(act)] {
              if (done_ || !ready()) return;
              // Set before the action, not after it: an action that runs messages lets the timer
              // tick again, and that tick must find the work already taken.
              done_ = true;
              act();
          }) {
        timer_.start();
    }
    // Tests check this to tell an action that had no effect from one whose moment never came.
    bool done() const { return done_; }

  private:
    bool done_ = false;
    WindowTimer timer_;
};

// Three PDFs from the folder mask and one named alone make four files, counted across both
// entries. The bar moves on by a quarter with each: file 1 of 4 stands at 25, file 4 at 100.
TEST_F(Win32Forms, StatusBarAndBarFollowTheFilesOfThePressThenTheSummary) {
    SlowConversion conversion;
    UseConverter(conversion.tools.path("record_args.exe"));
    AddEntry(conversion.data.path("Ordner\\*.pdf"));
    AddEntry(conversion.data.path("später.pdf"));

    std::vector<std::pair<std::string, int>> seen;
    // A sample is kept when it differs from the last one, so many ticks during one slow file give
    // one line. Text and bar are taken as a pair: if one changed noticeably before the other, a
    // mixed pair such as file 2 with 25 would be recorded and the comparison would fail.
    WindowTimer watch(20, [&] {
        const std::pair shown{StatusText(main().statusLine), GradientProgress(main().progress).position()};
        if (shown.first.starts_with("Datei") && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
    });
    watch.start();
    ClickNow(main().convertButton);
    // Stopped before the checks, as the later PumpMessages would go on sampling.
    watch.stop();

    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Datei 1 von 4: a.pdf", 25},
                                                              {"Datei 2 von 4: b.pdf", 50},
                                                              {"Datei 3 von 4: c.pdf", 75},
                                                              {"Datei 4 von 4: später.pdf", 100}}));
    EXPECT_EQ(StatusText(main().statusLine), "Fertig: 4 Dateien umgewandelt");
    // The full bar of the last file does not stay; the summary stands beside an empty one.
    EXPECT_EQ(GradientProgress(main().progress).position(), 0);

    // "Ausgabe öffnen" after the press; "Ausgabe in" clicked, the output is no longer where it says.
    EXPECT_TRUE(GetWindowLongPtrW(main().openOutputButton, GWL_STYLE) & WS_VISIBLE);
    Click(main().chkOutPath);
    PumpMessages(1000, [&] { return !(GetWindowLongPtrW(main().openOutputButton, GWL_STYLE) & WS_VISIBLE); });
    EXPECT_FALSE(GetWindowLongPtrW(main().openOutputButton, GWL_STYLE) & WS_VISIBLE);
}

// A shown system dialog of this process other than the add-entry dialog: the picker.
HWND ShownPicker(HWND besides) {
    // The callback of EnumThreadWindows can capture nothing if it is to convert to a plain
    // function pointer, so what it looks for and what it finds travel through the LPARAM in this
    // struct.
    struct Search {
        HWND besides, found = nullptr;
    } search{besides};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto& search = *reinterpret_cast<Search*>(data);
            wchar_t name[16];
            // "#32770" is the window class of the system's dialogs, which `besides` may share,
            // hence the exclusion by handle. The name buffer can be short: a longer class name is
            // cut and then does not match.
            if (window != search.besides && IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
                lstrcmpW(name, L"#32770") == 0)
                search.found = window;
            // FALSE ends the enumeration at the first hit; if none comes, `found` stays null and
            // the caller can ask again later.
            return search.found == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// "&Suchen" and "O&rdner…" open the system's current pickers in the folder of the field's path; the names
// typed into the picker, as a user types them, become entries.
TEST_F(Win32Forms, ThePickersOfTheAddEntryDialogAddEachPdfAndAFoldersMask) {
    TempTree data;
    const std::string a = data.file("a.pdf", "%PDF"), b = data.file("b.pdf", "%PDF");
    const std::string folder = data.folder("Ordner");
    AddEntryDialog& dialog = *program.forms->addEntryDialog;
    HWND dialogWindow = dialog.window().window();
    const auto open = [&] {
        Click(main().addEntryButton);
        PumpMessages(3000, [&] { return IsWindowVisible(dialogWindow) != FALSE; });
        // The file need not exist. Its folder is what counts: the picker opens there, so the bare
        // names typed later are found in the test's own folder.
        SetWindowTextW(dialog.edtFilename, Wide(data.path("irgendwas.pdf")).c_str());
    };
    // Types into the picker's focused name field and presses Enter, once the picker is up.
    const auto answer = [&](const std::string& typed) {
        // Set up before the click that opens the picker, because the picker runs its own message
        // loop inside that click; the timer ticks in that loop and is the way to act meanwhile.
        // `typed` is copied into the action, which runs after this call has returned.
        return std::make_unique<ActWhen>([&] { return ShownPicker(dialogWindow) != nullptr; },
                                         [typed] {
                                             HWND field = GetFocus();
                                             // The field is emptied at once by a sent message,
                                             // while Enter is posted and so queues behind the
                                             // characters. Sent, Enter could confirm a name not
                                             // yet fully typed.
                                             SendMessageW(field, WM_SETTEXT, 0,
                                                          reinterpret_cast<LPARAM>(L""));
                                             Type(field, typed);
                                             PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
                                             // The long parameter of a key release: bits 31 and 30
                                             // say that the key is going up and was down before,
                                             // and the low word is a repeat count of 1.
                                             PostMessageW(field, WM_KEYUP, VK_RETURN, 0xC0000001);
                                         });
    };

    open();
    // Quoted names are how the system's picker takes several files in one field; each becomes an
    // entry of its own.
    auto typed = answer("\"a.pdf\" \"b.pdf\"");
    Click(dialog.searchButton);
    // The wait is for the result in the list, not for the picker to go, and long because a first
    // picker can be slow to come up.
    PumpMessages(10000, [&] { return ListItems(main().entryList).size() == 2; });
    EXPECT_TRUE(typed->done()) << "the PDF picker came up";
    EXPECT_EQ(ListItems(main().entryList), (std::vector<std::string>{a, b}));
    PumpMessages(3000, [&] { return !IsWindowVisible(dialogWindow); });
    EXPECT_FALSE(IsWindowVisible(dialogWindow));

    open();
    // The new helper replaces the first one, which has done its work and would not act on this
    // picker in any case.
    typed = answer(folder);
    Click(dialog.folderButton);
    PumpMessages(10000, [&] { return ListItems(main().entryList).size() == 3; });
    EXPECT_TRUE(typed->done()) << "the folder picker came up";
    // The folder itself is not the entry; the mask for the PDFs in it is.
    EXPECT_EQ(ListItems(main().entryList), (std::vector<std::string>{a, b, folder + "\\*.pdf"}));
}

// The cancel comes while a.pdf, the first of four files, is being converted. It has to stop both
// the rest of the folder's mask and the entry after it, without breaking off the run already
// going.
TEST_F(Win32Forms, CancelInAFolderEntryLetsTheRunningFileFinishAndStartsNoOther) {
    SlowConversion conversion;
    UseConverter(conversion.tools.path("record_args.exe"));
    AddEntry(conversion.data.path("Ordner\\*.pdf"));
    AddEntry(conversion.data.path("später.pdf"));

    std::string statusAtCancel;
    bool waitDialogShown = false;
    HWND waitDialog = program.forms->waitWindow->window().window();
    // The name in the record shows that the converter has started, and its pause leaves time to
    // cancel before it ends. A fixed delay instead could fall before the start or after the end on
    // a slow machine.
    ActWhen cancel([&] { return Contains(conversion.recorded(), "a.pdf"); },
                   [&] { Click(main().cancelButton); });
    WindowTimer watch(50, [&] {
        if (IsWindowVisible(waitDialog)) waitDialogShown = true;
        // The first text after the cancel is kept, since the summary overwrites it later. Timer
        // messages come after posted ones, so the click has been handled by the tick that reads
        // the status.
        if (cancel.done() && statusAtCancel.empty()) statusAtCancel = StatusText(main().statusLine);
    });
    watch.start();
    ClickNow(main().convertButton);
    // The wait dialog may hide a little after the press has come back, so the loop runs on until
    // it has.
    PumpMessages(3000, [&] { return !IsWindowVisible(waitDialog); });
    watch.stop();

    const std::string recorded = conversion.recorded();
    // If the cancel never happened, the checks below would say nothing about it; the record and
    // the log are printed to show how far the press got.
    ASSERT_TRUE(cancel.done()) << recorded << "\n" << Text(main().logMemo);
    // The run going at the cancel ends; no further file starts, of this entry or a later one.
    EXPECT_TRUE(Contains(recorded, "a.pdf"));
    for (const char* name : {"b.pdf", "c.pdf", "später.pdf"})
        EXPECT_FALSE(Contains(recorded, name)) << name << "\n" << recorded;
    EXPECT_TRUE(Contains(Text(main().logMemo), "Abgebrochen: 1 Datei umgewandelt"));
    EXPECT_EQ(statusAtCancel, kCancelStatusText);
    EXPECT_TRUE(waitDialogShown);
    EXPECT_FALSE(IsWindowVisible(waitDialog)) << "the wait dialog hides once the runs have ended";
    EXPECT_TRUE(IsWindowEnabled(main().convertButton));
}

TEST_F(Win32Forms, TheCloseBoxDuringARunEndsTheProgramWhenTheRunHasEnded) {
    SlowConversion conversion;
    UseConverter(conversion.tools.path("record_args.exe"));
    AddEntry(conversion.data.path("Ordner\\*.pdf"));
    AddEntry(conversion.data.path("später.pdf"));

    bool stayedDuringRun = false;
    std::string statusDuringRun;
    ActWhen close([&] { return Contains(conversion.recorded(), "a.pdf"); },
                  [&] { PostMessageW(main().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    WindowTimer watch(50, [&] {
        // Nothing is sampled before the close or after the first text that follows it, so both
        // values belong to the same moment, with the run still going.
        if (!close.done() || !statusDuringRun.empty()) return;
        const std::string status = StatusText(main().statusLine);
        if (status.empty()) return;
        statusDuringRun = status;
        stayedDuringRun = IsWindowVisible(main().Handle()) != FALSE;
    });
    watch.start();
    ClickNow(main().convertButton);
    watch.stop();

    EXPECT_EQ(statusDuringRun, kCloseStatusText);
    EXPECT_TRUE(stayedDuringRun) << "the window waits for the running press";
    EXPECT_FALSE(IsWindowVisible(main().Handle()));
    EXPECT_TRUE(QuitPosted()) << "the program ends";
    const std::string recorded = conversion.recorded();
    EXPECT_TRUE(Contains(recorded, "a.pdf"));
    EXPECT_FALSE(Contains(recorded, "b.pdf"));
    EXPECT_FALSE(Contains(recorded, "später.pdf"));
    // The close saved the list, and what else the window holds.
    auto batch = program.keys->begin();
    auto list = batch->openKey(std::string(kSettingsKeyPath) + "\\ListBox1_Items", false);
    ASSERT_TRUE(list);
    std::string saved;
    // The values are joined one to a line because the check is about the text of an entry, not
    // about the name it is stored under. A value that is not text adds an empty line.
    for (const std::string& name : list->valueNames())
        saved += qm::TextOf(*list->readValue(name)).value_or("") + "\n";
    EXPECT_TRUE(Contains(saved, "später.pdf")) << saved;
}

// The list is counted along the way: three entries from the first drop, four after "drei.pdf",
// three after the deletion, four again with the folder "Neu", and still four when the field takes
// a drop itself.
TEST_F(Win32Forms, DropsFollowTheWindowsAndTheFieldsRules) {
    TempTree data;
    const std::string first = data.file("eins.pdf"), second = data.file("ZWEI.PDF"),
                      folder = data.folder("Ordner");
    const std::string text = data.file("notiz.txt", "x");

    Drop(main().Handle(), {first, second, folder});
    EXPECT_EQ(ListItems(main().entryList), (std::vector<std::string>{first, second, folder + "\\*pdf"}));
    EXPECT_EQ(StatusText(main().statusLine), "");

    // The drop is worked through in order and stops at the text file: "drei.pdf" has joined the
    // list by then, and the path behind the text file is no longer looked at.
    Drop(main().Handle(), {data.file("drei.pdf"), text, second});
    EXPECT_EQ(ListItems(main().entryList).size(), 4u) << "only what comes before the refused file";
    EXPECT_EQ(StatusText(main().statusLine), kDropRefused);

    // The Delete key in the list takes the selected entry.
    SendMessageW(main().entryList, LB_SETCURSEL, 0, 0);
    // Sent straight to the list, so it works without the focus. The selection has to be set first,
    // as the key acts on the selected entry.
    SendMessageW(main().entryList, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(ListItems(main().entryList).size(), 3u);

    // The output folder field takes a dropped folder while "Ausgabe in" is ticked; greyed, the window does.
    Drop(main().edtOutDir, {data.folder("Neu")});
    EXPECT_EQ(Text(FieldEdit(main().edtOutDir)), "") << "greyed: the drop went to the window";
    EXPECT_EQ(ListItems(main().entryList).size(), 4u);
    Click(main().chkOutPath);
    PumpMessages(200, [&] { return IsWindowEnabled(main().edtOutDir) != FALSE; });
    ASSERT_TRUE(IsWindowEnabled(main().edtOutDir)) << "the click ran the enabling rule";
    EXPECT_TRUE(IsWindowEnabled(main().chkNewFolder));
    // Two paths, of which the first decides. It is a file, so the field gets the folder the file
    // lies in; the dropped folder behind it is left out, and the list does not grow.
    Drop(main().edtOutDir, {first, folder});
    EXPECT_EQ(Text(FieldEdit(main().edtOutDir)), data.path(""));
    EXPECT_EQ(ListItems(main().entryList).size(), 4u);
}

TEST_F(Win32Forms, KeysReachTheButtonsByTheirLettersAndEnterPressesTheDefaultButton) {
    // Pressed keys go to whatever window is in front and to its focused control, so both are set
    // and given time to take effect before the first key.
    SetForegroundWindow(main().Handle());
    SetFocus(main().entryList);
    PumpMessages(200);
    // Alt+H is "&Hinzufügen" ("&Hilfe" has the letter too, but F1 is its key).
    PressKeys({VK_MENU, 'H'});
    AddEntryDialog& dialog = *program.forms->addEntryDialog;
    PumpMessages(2000, [&] { return IsWindowVisible(dialog.window().window()) != FALSE; });
    ASSERT_TRUE(IsWindowVisible(dialog.window().window()));

    SetForegroundWindow(dialog.window().window());
    SetFocus(dialog.edtFilename);
    PumpMessages(200);
    // The key without Shift gives a small "a", and it goes into the field although A is also the
    // letter of "&Alle löschen". The rest is typed by message, which makes "a.pdf".
    PressKeys({'A'});
    Type(dialog.edtFilename, ".pdf");
    // Enter in the field presses "&OK", the default button.
    PressKeys({VK_RETURN});
    PumpMessages(2000, [&] { return !IsWindowVisible(dialog.window().window()); });
    EXPECT_EQ(ListItems(main().entryList), std::vector<std::string>{"a.pdf"});
}

TEST_F(Win32Forms, TheLogTakesMoreThanAnEditsFirstLimitAndTabLeadsOutOfIt) {
    const std::string line(99, 'x');
    for (int i = 0; i < 1000; ++i) main().AppendLog(line);
    PumpMessages(2000, [&] { return !Text(main().logMemo).empty(); });
    // 1000 lines of 99 characters with a two-character break between them, none after the last:
    // 99000 + 1998 = 100998, far beyond what an edit control takes unless its limit is raised.
    EXPECT_EQ(Text(main().logMemo).size(), 1000u * 99 + 999 * 2) << "every line, as the log never drops any";

    Click(main().showLogButton);
    PumpMessages(200);
    EXPECT_TRUE(main().LogPanelInFront());
    SetForegroundWindow(main().Handle());
    SetFocus(main().logMemo);
    PumpMessages(200);
    // A multi-line edit can take Tab as text. The focus check shows that the key moved on, and the
    // unchanged length that no tab character was left behind.
    PressKeys({VK_TAB});
    EXPECT_NE(GetFocus(), main().logMemo) << "Tab moves on from the log";
    EXPECT_EQ(Text(main().logMemo).size(), 1000u * 99 + 999 * 2) << "and types nothing into it";
}

// Behind the settings the log takes its lines without touching the edit, which would draw at every batch;
// they are there as soon as the log comes to the front, is entered, or is read.
TEST_F(Win32Forms, ACoveredLogKeepsItsLinesForWhenItIsShownEnteredOrRead) {
    ASSERT_FALSE(main().LogPanelInFront());
    HWND memo = main().logMemo;
    const auto firstVisibleLine = [&] { return SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0); };
    for (int i = 0; i < 200; ++i) main().AppendLog("Zeile " + std::to_string(i));
    // Waited out in full, with no condition, because the point is that nothing happens: the lines
    // must not move the edit however long the loop runs.
    PumpMessages(1000);
    EXPECT_EQ(firstVisibleLine(), 0) << "the covered edit has not moved";

    SetFocus(memo);  // as Tab reaches it
    EXPECT_GT(firstVisibleLine(), 150) << "entered, it shows the last lines";

    for (int i = 200; i < 400; ++i) main().AppendLog("Zeile " + std::to_string(i));
    PumpMessages(1000);
    // Taken with 200 further lines still waiting, so that the jump on showing the log can be
    // measured from here.
    const LRESULT before = firstVisibleLine();
    Click(main().showLogButton);
    PumpMessages(2000, [&] { return firstVisibleLine() > before; });
    EXPECT_GT(firstVisibleLine(), before + 150) << "brought to the front, it shows the last lines";
    const std::string text = Text(memo);
    EXPECT_EQ(text.substr(text.size() - 9), "Zeile 399");

    Click(main().hideLogButton);
    PumpMessages(300);
    main().AppendLog("danach");
    // The text beyond the old length is exactly what was added. The break comes before the new
    // line, not after it, which is why the log never ends in an empty line.
    EXPECT_EQ(Text(memo).substr(text.size()), "\r\ndanach") << "read, it has every line";
}

// The roll needs two things in order: Ctrl and Alt pressed together, which sets CreditsArmed, and
// then a double-click on the panel itself. Either one alone leaves the labels standing.
TEST_F(Win32Forms, CtrlAndAltArmTheCreditsRollThatADoubleClickOnThePanelStarts) {
    InfoDialog& info = *program.forms->infoDialog;
    Click(main().bannerPicture);  // the banner
    PumpMessages(2000, [&] { return IsWindowVisible(info.window().window()) != FALSE; });
    ASSERT_TRUE(IsWindowVisible(info.window().window()));
    const auto doubleClick = [](HWND control) {
        PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        PumpMessages(200);
    };

    // The flag belongs to the program and not to the dialog, so an earlier test could have left it
    // set.
    CreditsArmed = false;
    doubleClick(info.creditsPanel);
    EXPECT_FALSE(CreditsActive(info.creditsPanel)) << "not armed";

    SetForegroundWindow(info.window().window());
    SetFocus(info.okButton);
    PressKeys({VK_CONTROL, VK_MENU});
    EXPECT_TRUE(CreditsArmed);
    doubleClick(info.nameLabel);
    EXPECT_FALSE(CreditsActive(info.creditsPanel)) << "a label's double-click is its own";
    doubleClick(info.creditsPanel);
    EXPECT_TRUE(CreditsActive(info.creditsPanel));
    EXPECT_FALSE(IsWindowVisible(info.nameLabel)) << "the labels give way to the roll";

    Click(info.okButton);
    PumpMessages(1000, [&] { return !IsWindowVisible(info.window().window()); });
    EXPECT_FALSE(IsWindowVisible(info.window().window()));
    EXPECT_FALSE(CreditsActive(info.creditsPanel)) << "closing stops the roll";
    EXPECT_TRUE(IsWindowVisible(info.nameLabel) || !IsWindowVisible(info.window().window()));
    // The dialog is hidden by now, so IsWindowVisible would be false for the label whatever its
    // state. Its own style bit tells whether it will be there when the dialog opens next.
    EXPECT_TRUE(GetWindowLongPtrW(info.nameLabel, GWL_STYLE) & WS_VISIBLE);

    PressKeys({VK_SHIFT});  // a key without Ctrl and Alt, in whatever window
}

// Where a control stands in the main window's client area.
RECT PlaceIn(HWND window, HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    // A count of 2 makes the call treat the rectangle as its two corner points; the null window
    // stands for the screen, whose coordinates GetWindowRect gave.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int Height(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    return area.bottom - area.top;
}

SIZE ClientSize(HWND window) {
    RECT area;
    GetClientRect(window, &area);
    // A client area starts at 0, 0, so its right and bottom edges are its width and height.
    return {area.right, area.bottom};
}

int Scaled(int pixels) {
    // The layout is designed at 96 dots per inch. At 144 a width of 662 becomes 993; MulDiv rounds
    // to the nearest pixel, so 827.5 at 120 becomes 828.
    return MulDiv(pixels, SystemDpi(), 96);
}

// Sized by its frame as the sizing border sizes it, maximised as its maximise box does: the list and the log
// grow, the buttons keep to the right edge and the settings to the bottom, never smaller than designed; the
// size and the maximised state come back at the next start.
TEST_F(Win32Forms, TheWindowGrowsAndComesBackMaximisedAtItsSize) {
    HWND window = main().Handle();
    const auto rightGap = [&](HWND control) {
        return ClientSize(window).cx - PlaceIn(window, control).right;
    };
    const auto bottomGap = [&](HWND control) {
        return ClientSize(window).cy - PlaceIn(window, control).bottom;
    };
    const std::vector<HWND> right = {main().convertButton, main().addEntryButton, main().showLogButton,
                                     main().helpButton,    main().hideLogButton,  main().openOutputButton};
    std::vector<int> gaps;
    // The distances are taken before the first change of size and are the measure for everything
    // after it.
    for (HWND control : right) gaps.push_back(rightGap(control));
    const int settingsGap = bottomGap(main().chkXML), listHeight = Height(main().entryList);
    const int memoHeight = Height(main().logMemo);
    RECT frame;
    GetWindowRect(window, &frame);
    const SIZE designed = ClientSize(window);
    EXPECT_EQ(designed.cx, Scaled(662));
    EXPECT_EQ(designed.cy, Scaled(460));
    // The change is counted from the first frame, not from the present one, so calls do not add
    // up: -200 after +300 asks for 200 less than designed.
    const auto sizeFrame = [&](int wider, int taller) {
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + wider,
                     frame.bottom - frame.top + taller, SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages(200);
    };

    sizeFrame(Scaled(300), Scaled(200));
    EXPECT_EQ(Height(main().entryList), listHeight + Scaled(200));
    for (std::size_t i = 0; i < right.size(); ++i) EXPECT_EQ(rightGap(right[i]), gaps[i]) << i;
    EXPECT_EQ(bottomGap(main().chkXML), settingsGap);
    EXPECT_EQ(bottomGap(main().statusLine), 0);
    EXPECT_EQ(rightGap(main().statusLine), 0);
    Click(main().showLogButton);
    PumpMessages(300, [&] { return Height(main().logMemo) != memoHeight; });
    // With the log in front, list and log share the 200 pixels gained, 100 each; with it hidden,
    // the list has them all.
    EXPECT_EQ(Height(main().logMemo), memoHeight + Scaled(100));
    EXPECT_EQ(Height(main().entryList), listHeight + Scaled(100));
    Click(main().hideLogButton);
    PumpMessages(300, [&] { return Height(main().entryList) == listHeight + Scaled(200); });
    EXPECT_EQ(Height(main().entryList), listHeight + Scaled(200));

    sizeFrame(-Scaled(200), -Scaled(200));
    EXPECT_EQ(ClientSize(window).cx, designed.cx) << "never smaller than designed";
    EXPECT_EQ(ClientSize(window).cy, designed.cy);
    // A size unlike both the designed and the maximised one, so that the values saved at the close
    // show which of the three was stored.
    sizeFrame(Scaled(300), Scaled(200));
    PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpMessages(2000, [&] { return IsZoomed(window) != FALSE; });
    ASSERT_TRUE(IsZoomed(window));
    EXPECT_EQ(rightGap(main().convertButton), gaps[0]);
    PostMessageW(window, WM_CLOSE, 0, 0);
    PumpMessages(2000, [&] { return !IsWindowVisible(window); });
    auto key = program.keys->key("Software\\Kestrova\\Quillmere", false);
    ASSERT_TRUE(key);
    // 3 is the system's SW_SHOWMAXIMIZED. The width and height beside it are those the window
    // returns to, not those of the full screen.
    EXPECT_EQ(key->readInteger("ShowCmd"), 3);
    EXPECT_EQ(key->readInteger("ClientWidth"), designed.cx + Scaled(300));
    EXPECT_EQ(key->readInteger("ClientHeight"), designed.cy + Scaled(200));

    // A new set of windows on the same settings store, as at the next start of the program.
    program.forms = std::make_unique<Forms>(program.ui, program.keys, program.secrets, BuildFile(""));
    // The old handle went with the old windows. The gap helpers hold `window` by reference, so
    // they too follow this assignment.
    window = main().Handle();
    program.forms->ShowMainWindow();
    PumpMessages(2000, [&] { return IsZoomed(window) != FALSE; });
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_RESTORE);
    PumpMessages(300);
    EXPECT_EQ(ClientSize(window).cx, designed.cx + Scaled(300));
    EXPECT_EQ(ClientSize(window).cy, designed.cy + Scaled(200));
    EXPECT_EQ(Height(main().entryList), listHeight + Scaled(200));
}

// A long entry is not cut: the list scrolls sideways as far as it reaches, and no further once it is gone.
TEST_F(Win32Forms, TheListScrollsSidewaysAsFarAsItsLongestEntry) {
    AddEntry("C:\\kurz.pdf");
    const std::string longEntry = "C:\\" + std::string(30, 'a') + "\\" + std::string(150, 'b') + "\\Ende.pdf";
    AddEntry(longEntry);
    HWND list = main().entryList;
    const int width = ClientSize(list).cx;
    EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), width);
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &scroll));
    // The bar's range exceeds the part shown at once, so there really is something to scroll to.
    EXPECT_GT(scroll.nMax, static_cast<int>(scroll.nPage));

    // The long one selected and deleted with the Delete key.
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    ASSERT_TRUE(FocusForKeys(main().Handle(), list));
    PressKeys({VK_DELETE});
    EXPECT_EQ(ListItems(list), std::vector<std::string>{"C:\\kurz.pdf"});
    // The short entry alone fits the list's width, so the extent must shrink again with the
    // deletion; left at the long entry's width, the list would scroll into nothing.
    EXPECT_LE(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), width);
}

// The log's context menu, opened with the right mouse button and used with the keys: "Log speichern…"
// writes the log as UTF-8 where the save dialog says, "Log leeren" empties it.
TEST_F(Win32Forms, TheLogsMenuSavesItAsUtf8AndClearsIt) {
    main().AppendLog("Datei 1 von 1: Bericht \xC3\xA4.pdf");
    main().AppendLog("Fertig");
    Click(main().showLogButton);
    PumpMessages(500, [&] { return !Text(main().logMemo).empty(); });
    TempTree data;
    const std::string file = data.path("Log \xC3\xBC.txt");
    HWND window = main().Handle();
    const auto menuShown = [] {
        // "#32768" is the window class of the system's popup menus. A menu is no child of the log,
        // so it is looked for among the top-level windows.
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    };
    // Up from the menu's end: the last item, then the one before it.
    const auto openMenuAndChoose = [&](int upsFromTheEnd) {
        SetForegroundWindow(window);
        PumpMessages(100);
        // An open menu holds the thread in its own message loop, so the keys come from a timer.
        // The first Up marks the last item: one Up chooses "Log leeren", two choose "Log
        // speichern…".
        ActWhen choose(menuShown, [upsFromTheEnd] {
            for (int i = 0; i < upsFromTheEnd; ++i) SendKeys({VK_UP});
            SendKeys({VK_RETURN});
        });
        PostMessageW(main().logMemo, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
        PostMessageW(main().logMemo, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
        PumpMessages(5000, [&] { return choose.done() && !menuShown(); });
        EXPECT_TRUE(choose.done()) << "the menu came up";
    };

    // In place before the menu opens, as choosing the item leads straight into the save dialog. No
    // dialog of the program has to be left out of the search here, hence the null.
    ActWhen typed([&] { return ShownPicker(nullptr) != nullptr; },
                  [file] {
                      HWND field = GetFocus();
                      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
                      Type(field, file);
                      PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
                      PostMessageW(field, WM_KEYUP, VK_RETURN, 0xC0000001);
                  });
    openMenuAndChoose(2);
    // The file can exist before anything is in it, so the wait is for its text.
    PumpMessages(10000, [&] { return typed.done() && !ReadFileText(file).value_or("").empty(); });
    EXPECT_TRUE(typed.done()) << "the save dialog came up";
    // In the file the last line has its break too, unlike in the edit, and the text starts without
    // a byte-order mark.
    EXPECT_EQ(ReadFileText(file).value_or(""), "Datei 1 von 1: Bericht \xC3\xA4.pdf\r\nFertig\r\n");
    EXPECT_EQ(StatusText(main().statusLine), "Log gespeichert: " + file);

    openMenuAndChoose(1);
    PumpMessages(1000, [&] { return Text(main().logMemo).empty(); });
    EXPECT_EQ(Text(main().logMemo), "");
}

// A registry export of the version before the controls' renaming, as regedit wrote it (UTF-16): every
// control restores from its values, which keep their earlier names.
TEST_F(Win32Forms, ARegistryExportOfTheVersionBeforeTheRenamingRestoresEveryControl) {
    const std::string exported =
        ReadFileText(testing::WindowsPathOf(QM_SOURCE_DIR "/tests/windows/before_rename.reg")).value();
    // The mark takes two bytes; a shorter file would make the subtraction below wrap round to a
    // huge size.
    ASSERT_GE(exported.size(), 2u);
    std::wstring text((exported.size() - 2) / 2, L'\0');
    std::memcpy(text.data(), exported.data() + 2,
                text.size() * sizeof(wchar_t));  // after the byte-order mark
    const std::optional<RegistryNode> root = ParseRegistryText(Narrow(text));
    ASSERT_TRUE(root);
    const RegistryNode* stored = root->findChild(kCurrentUserHive);
    // A missing part leaves `stored` null for the rest of the way, and the check after the loop
    // catches it.
    for (const char* part : {"Software", "Kestrova", "Quillmere"})
        stored = stored ? stored->findChild(part) : nullptr;
    ASSERT_TRUE(stored);
    // The old windows go before the values are written, so nothing of theirs can end up among the
    // imported settings, and the new windows read them as they start.
    program.forms.reset();
    auto key = program.keys->key("Software\\Kestrova\\Quillmere");
    for (const auto& [name, value] : stored->values()) key->writeValue(name, value);
    // One level of subkeys is copied, which is where the export has the list's entries.
    for (const RegistryNode& sub : stored->children()) {
        auto subKey = key->openSubKey(sub.name, true);
        for (const auto& [name, value] : sub.values()) subKey->writeValue(name, value);
    }
    program.forms = std::make_unique<Forms>(program.ui, program.keys, program.secrets, BuildFile(""));
    program.forms->ShowMainWindow();
    PumpMessages(300);

    EXPECT_EQ(ListItems(main().entryList), (std::vector<std::string>{"C:\\Users\\Anna\\Berichte\\*.pdf",
                                                                     "C:\\Users\\Anna\\Jahresbericht.pdf"}));
    for (HWND box :
         {main().chkZoom, main().chkXML, main().chkOutPath, main().chkNewFolder, main().chkSubDirs})
        EXPECT_TRUE(Checked(box));
    for (HWND box : {main().chkComplex, main().chkEnc, main().chkFrames, main().chkHidden, main().chkImages,
                     main().chkMerge, main().chkPdfLinks, main().chkGSDevice, main().chkSelected})
        EXPECT_FALSE(Checked(box));
    EXPECT_EQ(Text(main().edtZoom), "1.5");
    EXPECT_EQ(Text(main().edtStart), "2");
    EXPECT_EQ(Text(main().edtEnd), "9");
    EXPECT_EQ(Text(FieldEdit(main().edtOutDir)), "C:\\Ausgabe");
    RECT client;
    GetClientRect(main().Handle(), &client);
    EXPECT_EQ(client.right, Scaled(662));

    PostMessageW(main().Handle(), WM_CLOSE, 0, 0);
    PumpMessages(2000, [&] { return !IsWindowVisible(main().Handle()); });
    auto saved = program.keys->key("Software\\Kestrova\\Quillmere", false);
    ASSERT_TRUE(saved);
    // Saving has made no second subkey beside the earlier one, so the list is still stored under
    // the name it had before.
    EXPECT_EQ(saved->subKeyNames(), std::vector<std::string>{"ListBox1_Items"});
}

}  // namespace
}  // namespace qm
