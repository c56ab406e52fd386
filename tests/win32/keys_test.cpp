// The keys of the Win32 windows as the keyboard sends them: the focus each window gives its first field
// and takes back, Alt with a flat button's letter, letters that press no button, F1 and Esc; and the icon
// every window shows.
#include <gtest/gtest.h>

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <string>
#include <vector>

#include "win32/controls.h"
#include "win32/forms_support.h"

namespace qm {
namespace {

// Text typed on the keyboard, a character at a time, to whatever has the focus, whatever the layout.
void TypeKeys(const std::string& text) {
    for (char c : text) {
        INPUT strokes[2] = {};
        for (INPUT& stroke : strokes) {
            stroke.type = INPUT_KEYBOARD;
            // The character goes into the scan code field as a UTF-16 unit, one byte at a time, so
            // the text has to be ASCII: an umlaut in UTF-8 would arrive as two characters.
            stroke.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
            stroke.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        // Both strokes are alike up to here; the second becomes the release.
        strokes[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, strokes, sizeof(INPUT));
        // The character is handled before the next one is sent, so a letter that pressed a button
        // would do its damage while the test is still typing, and the checks would see it.
        PumpMessages(100);
    }
    PumpMessages(200);
}

// A key posted to the control with the focus, or to the window when none of its controls has it.
void PostKey(HWND window, WPARAM key) {
    HWND focused = GetFocus();
    // A focus in some other window does not count, since the key is meant for this one. Posted, it
    // passes through the message loop, where keys for the whole window can be caught before the
    // control sees them.
    PostMessageW(focused && IsChild(window, focused) ? focused : window, WM_KEYDOWN, key, 1);
    PumpMessages(300);
}

class Win32Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        main().Show();
        SetForegroundWindow(main().Handle());
        PumpMessages(300);
    }

    MainWindow& main() { return program.forms->mainWindow; }
    // Takes the main window's id as well, so a test can run through all the forms in one loop.
    HWND dialog(FormId form) { return WindowOf(*program.forms, form).window(); }

    bool shows(HWND window) {
        PumpMessages(2000, [&] { return IsWindowVisible(window) != FALSE; });
        return IsWindowVisible(window) != FALSE;
    }

    // The flat buttons' presses, recorded by name instead of run.
    void recordPresses() {
        // The handlers are replaced, so from here on these buttons do nothing but leave their name
        // in `pressed`. A test that calls this must open the other windows itself, not through the
        // buttons.
        for (const auto& [button, name] : std::initializer_list<std::pair<HWND, const char*>>{
                 {main().addEntryButton, "&Hinzufügen"},
                 {main().deleteEntryButton, "&Löschen"},
                 {main().clearEntriesButton, "&Alle löschen"},
                 {main().cancelButton, "A&bbrechen"},
                 {main().convertButton, "&Konvertieren"},
                 {main().optionsButton, "&Optionen"},
                 {main().showLogButton, "Log zeigen"},
                 {main().hideLogButton, "Log verbergen"},
                 {main().helpButton, "&Hilfe"},
             })
            SetClickHandler(button, [this, name = std::string(name)] { pressed.push_back(name); });
    }

    ProgramWindows program;
    // Collects until the test clears it, in the order of the presses, so a key that pressed two
    // buttons would show as two names.
    std::vector<std::string> pressed;
};

TEST_F(Win32Keys, EachWindowOpensWithTheFocusInItsFirstFieldAndGetsItBackWhenActivatedAgain) {
    // Set by showing the window in SetUp; nothing has been clicked yet.
    EXPECT_EQ(GetFocus(), main().edtStart) << "the main window's first field";
    struct Case {
        FormId form;
        HWND opener;
        HWND first;
    };
    for (const Case& c :
         {Case{FormId::addEntryDialog, main().addEntryButton, program.forms->addEntryDialog->edtFilename},
          Case{FormId::optionsDialog, main().optionsButton, program.forms->optionsDialog->chkOwnerPWD},
          Case{FormId::infoDialog, main().bannerPicture, program.forms->infoDialog->okButton}}) {
        SCOPED_TRACE(LayoutOf(c.form).name);
        Click(c.opener);
        ASSERT_TRUE(shows(dialog(c.form)));
        EXPECT_EQ(GetFocus(), c.first);
    }

    // The main window's field keeps the focus while another window is active.
    Click(main().chkEnc);
    PumpMessages(300);
    Click(main().edtEnc);
    PumpMessages(300);
    ASSERT_EQ(GetFocus(), main().edtEnc);
    // Activation comes through the window system: waited for, not timed.
    SetForegroundWindow(dialog(FormId::optionsDialog));
    PumpMessages(5000, [&] { return GetFocus() == program.forms->optionsDialog->chkOwnerPWD; });
    EXPECT_EQ(GetFocus(), program.forms->optionsDialog->chkOwnerPWD);
    SetForegroundWindow(main().Handle());
    PumpMessages(5000, [&] { return GetFocus() == main().edtEnc; });
    EXPECT_EQ(GetFocus(), main().edtEnc);
}

TEST_F(Win32Keys, TypingOnACheckBoxPressesNoButtonAndAPathTypedAfterHinzufuegenIsAdded) {
    for (const char* entry : {"C:\\a.pdf", "C:\\b.pdf", "C:\\c.pdf"}) main().AppendEntry(entry);
    Click(main().chkEnc);
    PumpMessages(300);
    ASSERT_EQ(GetFocus(), main().chkEnc);
    // The word holds an L and an A, the letters of the two buttons that delete entries. The three
    // entries are there to be lost if a letter without Alt pressed one.
    TypeKeys("latin1");
    EXPECT_EQ(ListItems(main().entryList).size(), 3u) << "neither \"&Löschen\" nor \"&Alle löschen\"";
    // The typing has not unticked the box either.
    EXPECT_TRUE(Checked(main().chkEnc));

    Click(main().addEntryButton);
    ASSERT_TRUE(shows(dialog(FormId::addEntryDialog)));
    // No click into the field comes first: the path arrives only if the dialog has put the focus
    // there on opening.
    TypeKeys("C:\\abc.pdf");
    PressKeys({VK_RETURN});
    PumpMessages(2000, [&] { return !IsWindowVisible(dialog(FormId::addEntryDialog)); });
    EXPECT_FALSE(IsWindowVisible(dialog(FormId::addEntryDialog)));
    EXPECT_EQ(ListItems(main().entryList),
              (std::vector<std::string>{"C:\\a.pdf", "C:\\b.pdf", "C:\\c.pdf", "C:\\abc.pdf"}));
}

TEST_F(Win32Keys, AltAndALetterPressTheFlatButtonThatUnderlinesItAndALetterAloneNone) {
    recordPresses();
    Click(main().chkComplex);  // a check box takes no typed characters
    PumpMessages(300);
    ASSERT_EQ(GetFocus(), main().chkComplex);
    struct Case {
        // A virtual-key code, which for a letter is its capital in ASCII; that is why it can be
        // printed in the trace below.
        WORD letter;
        bool alt;
        std::vector<std::string> pressed;
    };
    for (const Case& c :
         {Case{'H', true, {"&Hinzufügen"}}, Case{'L', true, {"&Löschen"}}, Case{'A', true, {"&Alle löschen"}},
          Case{'B', true, {"A&bbrechen"}}, Case{'K', true, {"&Konvertieren"}}, Case{'O', true, {"&Optionen"}},
          Case{'H', false, {}}, Case{'L', false, {}}, Case{'A', false, {}}, Case{'B', false, {}},
          Case{'K', false, {}}, Case{'O', false, {}}}) {
        SCOPED_TRACE(std::string(c.alt ? "Alt+" : "") + static_cast<char>(c.letter));
        pressed.clear();
        SetForegroundWindow(main().Handle());
        // Alt can leave the window in its menu state and a press can move the focus, so each case
        // starts again from the check box.
        SetFocus(main().chkComplex);
        if (c.alt) {
            PressKeys({VK_MENU, c.letter});
        } else {
            PressKeys({c.letter});
        }
        // The whole list is compared, so Alt+H must press "&Hinzufügen" and not "&Hilfe" as well,
        // and a letter alone must leave the list empty.
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST_F(Win32Keys, F1PressesHilfeInEveryWindowAndEscClosesTheAddEntryAndTheInfoDialog) {
    recordPresses();
    struct Case {
        FormId form;
        bool escCloses;
    };
    for (const Case& c : {Case{FormId::mainWindow, false}, Case{FormId::addEntryDialog, true},
                          Case{FormId::optionsDialog, false}, Case{FormId::infoDialog, true},
                          Case{FormId::waitWindow, false}}) {
        SCOPED_TRACE(LayoutOf(c.form).name);
        HWND window = dialog(c.form);
        if (c.form == FormId::waitWindow) {
            program.forms->waitWindow->show();
        } else {
            ShowWindow(window, SW_SHOW);
        }
        SetForegroundWindow(window);
        PumpMessages(300);
        // Text for Esc to leave alone: taken as "&OK", the key would put it in the list, which is
        // checked after the loop.
        if (c.form == FormId::addEntryDialog) Type(program.forms->addEntryDialog->edtFilename, "x.pdf");
        pressed.clear();
        PostKey(window, VK_F1);
        // The button pressed is the main window's, whichever window has the key.
        EXPECT_EQ(pressed, std::vector<std::string>{"&Hilfe"});
        if (c.form == FormId::waitWindow) continue;  // it hides by itself once no run waits
        PostKey(window, VK_ESCAPE);
        EXPECT_EQ(IsWindowVisible(window) == FALSE, c.escCloses);
        // The two windows that Esc leaves open are hidden here, so the next one does not share the
        // screen with them.
        ShowWindow(window, SW_HIDE);
    }
    EXPECT_TRUE(ListItems(main().entryList).empty()) << "Esc adds nothing";
    EXPECT_EQ(Text(program.forms->addEntryDialog->edtFilename), "x.pdf") << "and leaves the field as it was";
}

// The colour pixels of an icon.
std::vector<DWORD> IconPixels(HICON icon) {
    ICONINFO parts{};
    // No icon gives no pixels. Two missing icons would therefore compare as equal, which is why
    // the tests first check that the result is not empty.
    if (!icon || !GetIconInfo(icon, &parts)) return {};
    BITMAP look{};
    GetObjectW(parts.hbmColor, sizeof look, &look);
    BITMAPINFO format{};
    // The negative height asks for the rows from the top down. At 32 bits a pixel the rows need no
    // padding, so a 16 by 16 icon fills exactly 256 values.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), look.bmWidth, -look.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(static_cast<std::size_t>(look.bmWidth) *
                              static_cast<std::size_t>(look.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, parts.hbmColor, 0, static_cast<UINT>(look.bmHeight), pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // GetIconInfo hands out copies of both bitmaps, which belong to the caller; the icon itself
    // stays with its window.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    return pixels;
}

TEST_F(Win32Keys, EveryWindowShowsQuillmeresIconAndTheInfoDialogItsOwn) {
    const auto icon = [](HWND window, WPARAM size) {
        return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, size, 0));
    };
    for (WPARAM size : {ICON_SMALL, ICON_BIG}) {
        // The pixels are compared and not the handles, as two windows can show the same picture
        // through different handles. The local name hides the fixture's `program` inside this
        // loop, while main() and dialog() still use the fixture's.
        const std::vector<DWORD> program = IconPixels(icon(main().Handle(), size));
        ASSERT_FALSE(program.empty());
        for (FormId form : {FormId::addEntryDialog, FormId::optionsDialog, FormId::waitWindow})
            EXPECT_EQ(IconPixels(icon(dialog(form), size)), program) << LayoutOf(form).name;
        const std::vector<DWORD> info = IconPixels(icon(dialog(FormId::infoDialog), size));
        EXPECT_FALSE(info.empty());
        EXPECT_NE(info, program);
    }
}

}  // namespace
}  // namespace qm
