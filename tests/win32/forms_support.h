#pragma once
// The program's five Win32 windows for the tests, on settings and passwords in memory, and what the tests
// do to them: pictures of a window, and waiting on the message loop.

#include <windows.h>
#undef MessageBox

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "win32/forms.h"
#include "win32/ui_thread.h"
#include "windows/windows_support.h"

namespace qm {

struct ProgramWindows {
    explicit ProgramWindows(const std::string& toolFolder = testing::BuildFile(""))
        : keys(std::make_shared<MemoryKeyStore>()),
          secrets(std::make_shared<MemorySecretStore>()),
          forms(std::make_unique<Forms>(ui, keys, secrets, toolFolder)) {
        forms->MakeDialogs();
    }
    ~ProgramWindows() {
        forms.reset();
        ui.shutdown();
        // What the windows' ends left behind (a quit message, a repaint) is not the next test's.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    Win32UiThread ui;
    std::shared_ptr<MemoryKeyStore> keys;
    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<Forms> forms;
};

inline BuiltWindow& WindowOf(Forms& forms, FormId form) {
    switch (form) {
        case FormId::mainWindow:
            return forms.mainWindow.window();
        case FormId::addEntryDialog:
            return forms.addEntryDialog->window();
        case FormId::optionsDialog:
            return forms.optionsDialog->window();
        case FormId::infoDialog:
            return forms.infoDialog->window();
        case FormId::waitWindow:
            break;
    }
    return forms.waitWindow->window();
}

// Input as the user gives it, at a control of this process or another one. A click of the left mouse button
// in the middle of the control, posted; the same click handled before ClickNow returns (a press of
// "&Konvertieren" returns when the press has); text typed into an edit, posted a character at a time.
void Click(HWND control);
void ClickNow(HWND control);
void Type(HWND edit, std::string_view text);
// Keys as the keyboard sends them (SendInput), to whatever has the focus: each held until the last goes
// down, then let go in reverse; the messages they bring are handled before it returns.
void PressKeys(std::initializer_list<WORD> keys);
// The window brought to the front and the focus put on the control, asked again until both hold: a window
// of another test's program may take the front meanwhile. False when they never did within two seconds.
bool FocusForKeys(HWND window, HWND control);
// The same keys, left to the message loop that runs (a menu's, which a loop of the caller's would rob).
void SendKeys(std::initializer_list<WORD> keys);

// What a control shows, read by messages, so also from another process: its text, its check mark, the
// entries of a list box.
std::string Text(HWND control);
bool Checked(HWND box);
std::vector<std::string> ListItems(HWND list);

// Runs the message loop for that long, or until `done` holds.
void PumpMessages(int milliseconds, const std::function<bool()>& done = {});

// Whether a quit message waits in this thread's queue (the program ended); it is taken out.
bool QuitPosted();

// The window as it stands on the screen, frame and all, as a PNG file.
void SaveWindowPicture(HWND window, const std::string& path);

// The folder the test run keeps its pictures of the windows in, made when missing.
std::string ScreenshotFolder();

}  // namespace qm
