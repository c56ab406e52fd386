/*
 * Builds the program's windows and checks them from outside, as Windows sees them. The layout
 * tests open each form through ProgramWindows, compare places, captions and titles with the table
 * from LayoutOf, then walk the tab order and the z-order. The control tests build a single window
 * with BuildWindow, change a control by messages or setters, and judge it by the Pictures that
 * Render takes of it. Mouse input is sent straight to the control, so the real pointer is not
 * moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "win32/built_window.h"
#include "win32/controls.h"
#include "win32/flat_button.h"
#include "win32/forms_support.h"
#include "win32/gradient_bar.h"
#include "window_logic/window_layout.h"

namespace qm {

// GoogleTest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace below; hence its place out here.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// The control's client area as WM_PRINTCLIENT paints it, one 0xRRGGBB value a pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The top byte of a 32-bit pixel carries no colour and is masked off. Nothing checks x and y,
    // which must lie inside the picture; in one 10 wide, (3, 2) is index 23.
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)] & 0xffffff;
    }
    friend bool operator==(const Picture&, const Picture&) = default;
    // Keeps a failed comparison from dumping all the pixels.
    friend void PrintTo(const Picture& picture, std::ostream* out) {
        *out << picture.width << "x" << picture.height << " pixels";
    }
};

// Has the control paint itself into a bitmap in memory, so the result does not depend on the
// window being shown or uncovered. SendMessageW returns only after the control has handled the
// message.
Picture Render(HWND control) {
    RECT area;
    GetClientRect(control, &area);
    Picture picture{area.right, area.bottom, {}};
    BITMAPINFO format{};
    // The negative height makes the first row in memory the top one, as at() expects. At 32 bits a
    // pixel the rows need no padding, so they can be copied as one block.
    format.bmiHeader = {
        sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold drawing calls back in a batch; they must have reached the bitmap before its
    // memory is read directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(first, first + picture.width * picture.height);
    // The order matters: bits points into the bitmap, so the copy comes first, and a bitmap still
    // selected into a device context cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

struct FormCase {
    // Also ends the test's name, where GoogleTest takes only letters, digits and underscores.
    const char* name;
    FormId form;
    const char* picture;  // the file its picture is kept in, named as the manual's
    friend void PrintTo(const FormCase& form, std::ostream* out) { *out << form.name; }
};

constexpr std::array kForms{
    FormCase{"main", FormId::mainWindow, "hauptfenster.png"},
    FormCase{"selectFiles", FormId::addEntryDialog, "hinzufuegen.png"},
    FormCase{"options", FormId::optionsDialog, "optionen.png"},
    FormCase{"info", FormId::infoDialog, "info.png"},
    FormCase{"terminate", FormId::waitWindow, "warten.png"},
};

class Win32Layout : public ::testing::TestWithParam<FormCase> {};

// The program's own windows, as its start makes them; the picture of each is kept for the manual.
TEST_P(Win32Layout, WindowAndEveryControlStandAsTheTableSays) {
    ASSERT_EQ(SystemDpi(), 96) << "the layouts are checked at 96 DPI";
    const WindowLayout& layout = LayoutOf(GetParam().form);
    ProgramWindows program;
    BuiltWindow* built = &WindowOf(*program.forms, GetParam().form);
    // Shown without being activated; the messages pumped next let it paint before its picture is
    // saved.
    ShowWindow(built->window(), SW_SHOWNA);
    PumpMessages(200);
    SaveWindowPicture(built->window(), ScreenshotFolder() + "\\" + GetParam().picture);
    RECT client;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(built->window(), &client);
    EXPECT_EQ(client.right, layout.clientWidth);
    EXPECT_EQ(client.bottom, layout.clientHeight);
    EXPECT_EQ(Narrow(WindowText(built->window())), layout.title);

    // Filled in the first pass and read by the z-order check at the end, where a handle missing
    // here is a window the table does not list.
    std::map<HWND, int> tabOrders;
    for (const ControlLayout& control : layout.controls) {
        SCOPED_TRACE(std::string(control.name));
        HWND made = built->control(control.name);
        HWND parent = control.parent.empty() ? built->window() : built->control(control.parent);
        EXPECT_EQ(GetParent(made), parent);
        RECT place;
        GetWindowRect(made, &place);
        // Screen coordinates become the parent's, as the table gives them. A RECT is mapped as two
        // points: with the parent's client area at (100, 200) on the screen, (110, 220) becomes
        // (10, 20).
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
        const Rect madeRect{place.left, place.top, place.right - place.left, place.bottom - place.top};
        if (control.kind == ControlKind::ShadowLabel) {
            // As large as its text, at the rectangle's top, and centred on it where the table says so.
            EXPECT_EQ(madeRect.top, control.rect.top);
            if (control.alignment == Alignment::Centre) {
                // Twice the centres are compared, to stay in whole numbers. A label 40 wide at 40
                // gives 120, its place 101 wide at 10 gives 121; that 1 is what centring by whole
                // pixels leaves over.
                EXPECT_NEAR(2 * madeRect.left + madeRect.width, 2 * control.rect.left + control.rect.width,
                            1);
            } else {
                EXPECT_EQ(madeRect.left, control.rect.left);
            }
        } else {
            EXPECT_EQ(madeRect, control.rect);
        }
        EXPECT_EQ(Narrow(WindowText(made)), control.caption);
        tabOrders[made] = control.tabOrder;
    }
    // Tab walks the enabled controls in the table's order, into the panels and fields that hold them, and
    // comes round again.
    std::vector<std::pair<int, std::string>> inOrder;
    // Holds the disabled controls and those without a tab place too, so that a wrong stop shows up
    // by its name.
    std::map<HWND, std::string> names;
    for (const ControlLayout& control : layout.controls) {
        HWND made = built->control(control.name);
        names[made] = control.name;
        // A negative tab order keeps a control out of the walk, and GetNextDlgTabItem passes over
        // disabled ones.
        if (control.tabOrder >= 0 && IsWindowEnabled(made))
            inOrder.emplace_back(control.tabOrder, std::string(control.name));
    }
    std::sort(inOrder.begin(), inOrder.end());
    std::vector<std::string> expected, walked;
    for (const auto& [place, name] : inOrder) expected.push_back(name);
    // Tab can land on an inner window the table does not list; climbing the parents finds the
    // listed control around it. "?" means there is none.
    const auto nameOf = [&](HWND control) {
        for (HWND at = control; at; at = GetParent(at)) {
            if (names.count(at)) return names[at];
        }
        return std::string("?");
    };
    if (!expected.empty()) {
        HWND first = GetNextDlgTabItem(built->window(), nullptr, FALSE);
        HWND at = first;
        // Ends when the walk is back at its first handle. The limit on the length stops one that
        // keeps adding names without getting there, and leaves walked too long to equal expected.
        do {
            const std::string name = nameOf(at);
            if (walked.empty() || walked.back() != name) walked.push_back(name);  // a field's edit and button
            at = GetNextDlgTabItem(built->window(), at, FALSE);
        } while (at && at != first && walked.size() <= expected.size() * 2);
    }
    EXPECT_EQ(walked, expected);

    // Among siblings, the z-order walks the tab order.
    for (const ControlLayout& control : layout.controls) {
        HWND made = built->control(control.name);
        if (GetWindow(made, GW_HWNDPREV)) continue;  // only from each first sibling
        int last = -1;
        for (HWND sibling = made; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
            const auto found = tabOrders.find(sibling);
            // Windows outside the table and those without a tab place are passed over. The others
            // need only rise, so 0, 2, 5 passes and 2, 2 fails.
            if (found == tabOrders.end() || found->second < 0) continue;
            EXPECT_GT(found->second, last) << control.name;
            last = found->second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Win32Layout, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             return std::string(info.param.name);
                         });

// Packs a position as mouse messages carry it, x in the low word and y in the high one. Negative
// values survive as 16 bits, -5 as 0xFFFB.
LPARAM Point(int x, int y) {
    return MAKELPARAM(x, y);
}

// One pixel is enough. Limits instead of an exact colour let pixels blended with the background
// count too: 0xC81E1E, that is 200, 30, 30, passes.
bool HasRedCaption(const Picture& picture) {
    for (std::uint32_t pixel : picture.pixels) {
        const unsigned red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
        if (red > 160 && green < 80 && blue < 80) return true;
    }
    return false;
}

TEST(Win32FlatButton, NormalHotPressedAndDisabledLookDifferentAndClickReachesHandler) {
    const auto built = BuildWindow(FormId::mainWindow);
    HWND button = built->control("addEntryButton");
    int clicks = 0;
    SetClickHandler(button, [&] { ++clicks; });

    // The states build on one another, so the order of messages and pictures has to stay: moved
    // over, pressed, released for the one click, then disabled.
    const Picture normal = Render(button);
    SendMessageW(button, WM_MOUSEMOVE, 0, Point(10, 10));
    const Picture hot = Render(button);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    const Picture pressed = Render(button);
    SendMessageW(button, WM_LBUTTONUP, 0, Point(10, 10));
    EXPECT_EQ(clicks, 1);
    EnableWindow(button, FALSE);
    const Picture disabled = Render(button);

    const std::array<const Picture*, 4> looks{&normal, &hot, &pressed, &disabled};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(*looks[i], *looks[j]) << i << " and " << j;
    }

    // Greyed, it takes no click.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    SendMessageW(button, WM_LBUTTONUP, 0, Point(10, 10));
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    // A release outside the button is no click.
    EnableWindow(button, TRUE);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    // Left of the client area, where a release can still reach a button that has captured the
    // mouse.
    SendMessageW(button, WM_LBUTTONUP, 0, Point(-5, 200));
    EXPECT_EQ(clicks, 1);
}

TEST(Win32FlatButton, CaptionTakesTheColourGiven) {
    const auto built = BuildWindow(FormId::mainWindow);
    HWND convert = built->control("convertButton");  // red in the table
    // Shows that the helper can see this caption at all; otherwise the check after the change
    // would also pass on a button that paints no text.
    EXPECT_TRUE(HasRedCaption(Render(convert)));
    SetCaptionColour(convert, RGB(0, 0, 0));
    EXPECT_FALSE(HasRedCaption(Render(convert)));
}

TEST(Win32Picture, ShowsItsPictureAndLetsTheTransparentColourThrough) {
    const auto built = BuildWindow(FormId::mainWindow);
    // On green, so that the picture's own dark blue background and what shows through it differ.
    SetBackgroundColour(built->control("bannerPanel"), RGB(0, 255, 0));
    const std::uint32_t green = 0x00ff00;
    const Picture overlay = Render(built->control("overlayPicture"));
    EXPECT_EQ(overlay.at(0, 0), green);  // in the picture, of its transparent colour
    // Reads the raw pixels rather than at(), so it has to mask the top byte itself.
    const auto notGreen = [&](std::uint32_t p) { return (p & 0xffffff) != green; };
    // Without this, a control that painted nothing would pass as transparent.
    EXPECT_TRUE(std::ranges::any_of(overlay.pixels, notGreen));
    const Picture banner = Render(built->control("bannerPicture"));
    EXPECT_NE(banner.at(0, 0), green);
    EXPECT_EQ(banner.at(banner.width - 1, banner.height - 1),
              green);  // the picture is smaller than its place
}

struct BarCase {
    const char* name;
    int position;
    friend void PrintTo(const BarCase& bar, std::ostream* out) { *out << bar.name; }
};

class Win32GradientBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(Win32GradientBar, FillsAsFarAsItsPositionAndLeavesTheRestWhite) {
    const auto built = BuildWindow(FormId::waitWindow);
    HWND bar = built->control("waitProgress");
    SetGradientPosition(bar, GetParam().position);
    EXPECT_EQ(GradientPosition(bar), GetParam().position);
    const Picture picture = Render(bar);
    // Rounds down: a bar 201 wide at 50 has 100 filled columns, 0 to 99, and must be white from
    // column 100 on. At 100 the loop below has no column to check.
    const int filled = picture.width * GetParam().position / 100;
    const int middle = picture.height / 2;
    for (int x = filled; x < picture.width; ++x)
        ASSERT_EQ(picture.at(x, middle), 0xffffffu) << "column " << x;
    if (filled > 0) {
        // The gradient darkens towards the right: the filled part's last column is no longer white.
        EXPECT_NE(picture.at(filled - 1, middle), 0xffffffu);
        EXPECT_NE(picture.at(filled - 1, middle), picture.at(0, middle));
    }
    if (GetParam().position == 100) {
        const std::uint32_t end = picture.at(picture.width - 1, middle);
        // The shift by 8 takes the green part, which is 0xff in white.
        EXPECT_LT((end >> 8) & 0xff, 16u) << std::hex << end;  // close to the dark red end colour
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, Win32GradientBar,
                         ::testing::Values(BarCase{"empty", 0}, BarCase{"half", 50}, BarCase{"full", 100}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qm
