// What the main window shows: the log after many lines, the entry list with long paths, a Cancel with
// nothing to cancel, and where the window opens.
#include <windows.h>
// after windows.h, whose types it uses
#include <shlobj.h>
#undef MessageBox  // the engine's role of that name

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "settings/key_store.h"
#include "win32/built_window.h"
#include "win32/controls.h"
#include "win32/forms_support.h"

namespace qm {
namespace {

// The window as it stands on the screen, frame and scroll bars included, as rows of pixels.
std::vector<std::uint32_t> Capture(HWND window) {
    RECT place;
    GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The drop of one file from the shell, as the window receives it.
void DropFile(HWND window, const std::string& path) {
    const std::wstring names = Wide(path) + L'\0' + L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

bool HorizontalBarShown(HWND control) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    return GetScrollBarInfo(control, OBJID_HSCROLL, &bar) && !(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

class Win32MainView : public ::testing::Test {
  protected:
    void SetUp() override {
        ShowWindow(main().Handle(), SW_SHOW);
        PumpMessages(100);
    }

    MainWindow& main() { return program.forms->mainWindow; }

    ProgramWindows program;
};

TEST_F(Win32MainView, LogAfterManyLinesShowsWhatItHoldsFromTheLeft) {
    Click(main().showLogButton);
    PumpMessages(200);
    HWND memo = main().logMemo;
    // Lines come in batches between the window's other messages; the last is wider than the log.
    for (int line = 1; line < 200; ++line) {
        main().AppendLog(line % 50 == 0 ? std::string(50, '=') : "Page-" + std::to_string(line));
        if (line % 20 == 0) PumpMessages(20);
    }
    main().AppendLog("Fertig: " + std::string(292, 'x'));
    PumpMessages(300);
    EXPECT_EQ(GetScrollPos(memo, SB_HORZ), 0);
    const std::vector<std::uint32_t> shown = Capture(memo);

    // A fresh edit of the same kind, place, font and colours, holding the same text at the same line.
    RECT place;
    GetWindowRect(memo, &place);
    MapWindowPoints(nullptr, GetParent(memo), reinterpret_cast<POINT*>(&place), 2);
    HWND fresh = CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(memo, GWL_EXSTYLE)), L"EDIT", L"",
                                 static_cast<DWORD>(GetWindowLongPtrW(memo, GWL_STYLE)), place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 GetParent(memo), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(fresh);
    CopyLooks(memo, fresh);
    SendMessageW(fresh, WM_SETFONT, SendMessageW(memo, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(fresh, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(fresh, Wide(Text(memo)).c_str());
    SendMessageW(fresh, EM_LINESCROLL, 0, SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
    ShowWindow(memo, SW_HIDE);
    SetWindowPos(fresh, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    PumpMessages(300);
    EXPECT_TRUE(Capture(fresh) == shown) << "the log differs from a fresh edit holding its text";
    DestroyWindow(fresh);
}

TEST_F(Win32MainView, EntryListScrollsSidewaysForALongPath) {
    HWND list = main().entryList;
    const std::string path = "C:\\" + std::string(20, 'O') + "\\" + std::string(120, 'n') + ".pdf";
    EXPECT_FALSE(HorizontalBarShown(list));
    DropFile(main().Handle(), path);
    ASSERT_EQ(ListItems(list), std::vector<std::string>{path});
    EXPECT_TRUE(HorizontalBarShown(list));
    // Scrolled to its right end, the list shows the path's end.
    SendMessageW(list, WM_HSCROLL, SB_RIGHT, 0);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_GE(static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0)), client.right);
    EXPECT_GT(GetScrollPos(list, SB_HORZ), 0);

    Click(main().clearEntriesButton);  // "&Alle löschen"
    PumpMessages(2000, [&] { return ListItems(list).empty(); });
    EXPECT_FALSE(HorizontalBarShown(list));
}

TEST_F(Win32MainView, CancelWithNothingToCancelChangesNothing) {
    HWND cancel = main().cancelButton;
    HWND wait = program.forms->waitWindow->window().window();
    bool waitShown = false;
    Click(cancel);
    PumpMessages(1500, [&] {
        waitShown = waitShown || IsWindowVisible(wait);
        return false;
    });
    EXPECT_FALSE(waitShown);
    EXPECT_TRUE(IsWindowEnabled(cancel));
    std::wstring status(256, L'\0');
    status.resize(
        LOWORD(SendMessageW(main().statusLine, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status.data()))));
    EXPECT_EQ(Narrow(status), "");
}

// The work area as a taskbar at the top leaves it, for as long as it lives.
class TaskbarAtTheTop {
  public:
    explicit TaskbarAtTheTop(int height) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved_, 0);
        RECT area{0, height, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        set_ = SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0) != FALSE;
    }
    ~TaskbarAtTheTop() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved_, 0); }
    TaskbarAtTheTop(const TaskbarAtTheTop&) = delete;
    TaskbarAtTheTop& operator=(const TaskbarAtTheTop&) = delete;
    bool set() const { return set_; }

  private:
    RECT saved_{};
    bool set_ = false;
};

RECT Frame(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    return frame;
}

std::string Shown(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The main window opened on settings kept in memory, closed with its close box, opened again.
class Win32WindowPlace : public ::testing::Test {
  protected:
    HWND open() {
        program.forms->mainWindow.Show();
        PumpMessages(200);
        return program.forms->mainWindow.Handle();
    }
    void closeAndOpenAgain() {
        HWND window = program.forms->mainWindow.Handle();
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        PumpMessages(3000, [&] { return !IsWindowVisible(window); });
        ASSERT_FALSE(IsWindowVisible(window));
        QuitPosted();
        program.forms.reset();
        program.forms =
            std::make_unique<Forms>(program.ui, program.keys, program.secrets, testing::BuildFile(""));
        program.forms->MakeDialogs();
    }

    ProgramWindows program;
};

TEST_F(Win32WindowPlace, WithTheTaskbarAtTheTopTheWindowOpensWhereItWasClosed) {
    TaskbarAtTheTop taskbar(40);
    ASSERT_TRUE(taskbar.set());
    HWND window = open();
    // Where a user's drag leaves it.
    SetWindowPos(window, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT closed = Frame(window);
    closeAndOpenAgain();
    EXPECT_EQ(Shown(Frame(open())), Shown(closed));
}

TEST_F(Win32WindowPlace, APlaceOffEveryScreenOpensOnOne) {
    {
        auto batch = program.keys->begin();
        auto key = batch->openKey(kSettingsKeyPath, true);
        key->writeText("NormPos", "5000,-4000,5668,-3511");
        key->writeInteger("PixelsPerInch", SystemDpi());
        batch->commit();
    }
    const RECT frame = Frame(open());
    EXPECT_TRUE(MonitorFromRect(&frame, MONITOR_DEFAULTTONULL)) << Shown(frame);
    EXPECT_GE(frame.left, 0) << Shown(frame);
    EXPECT_GE(frame.top, 0) << Shown(frame);
    EXPECT_LE(frame.right, GetSystemMetrics(SM_CXSCREEN)) << Shown(frame);
    EXPECT_LE(frame.bottom, GetSystemMetrics(SM_CYSCREEN)) << Shown(frame);
}

}  // namespace
}  // namespace qm
