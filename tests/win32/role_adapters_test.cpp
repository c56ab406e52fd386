/*
 * Builds windows from their form ids, wraps single controls in role adapters and compares what an
 * adapter reports with what the window itself holds. No window is shared between tests, so text
 * and entries never carry over. Where a result comes only with later messages, as for the log, the
 * timer and the credits roll, a Win32UiThread made first pumps them until a condition holds.
 */
#include <gtest/gtest.h>

#include "platform/windows_text.h"
#include "win32/browse_field.h"
#include "win32/built_window.h"
#include "win32/controls.h"
#include "win32/credits_panel.h"
#include "win32/role_adapters.h"
#include "win32/ui_thread.h"

namespace qm {
namespace {

TEST(Win32RoleAdapters, CheckBoxClickTravelsThroughItsPanelsToItsHandler) {
    const auto built = BuildWindow(FormId::mainWindow);
    HWND box = built->control("chkComplex");  // inside two panels
    CheckBoxButton check(box);
    bool seen = false;
    SetClickHandler(box, [&] { seen = check.checked(); });
    // SendMessageW returns only after the click is handled, so no message loop is needed. The
    // handler reads the box itself, which must already be ticked by then.
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(seen);
}

TEST(Win32RoleAdapters, FolderFieldKeepsUtf8TextAndGreysAsAWhole) {
    const auto built = BuildWindow(FormId::mainWindow);
    HWND field = built->control("edtOutDir");
    EditText text(field);
    text.setText("C:\\Äpfel ß €");
    EXPECT_EQ(text.text(), "C:\\Äpfel ß €");
    // The inner edit holds UTF-16; the escapes spell out the code units expected from the UTF-8
    // input.
    EXPECT_EQ(WindowText(FieldEdit(field)), L"C:\\\u00c4pfel \u00df \u20ac");
    text.setEnabled(false);
    EXPECT_FALSE(text.enabled());
    // IsWindowEnabled looks at this window's own state, so disabling just the outer field would
    // fail here.
    EXPECT_FALSE(IsWindowEnabled(FieldEdit(field)));
}

TEST(Win32RoleAdapters, ListBoxEntriesReadAndEditByPosition) {
    const auto built = BuildWindow(FormId::mainWindow);
    ListBoxEntries list(built->control("entryList"));
    list.add("eins.pdf");
    list.add("Äpfel.pdf");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1), "Äpfel.pdf");
    // Positions run from 0 to count - 1, so with two entries 2 is the first invalid one.
    EXPECT_THROW(list.item(2), ListIndexError);
    EXPECT_EQ(list.selected(), -1);
    list.remove(0);
    EXPECT_EQ(list.item(0), "Äpfel.pdf");
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(Win32RoleAdapters, MemoLogShowsItsLinesTogetherInOrder) {
    Win32UiThread ui;
    const auto built = BuildWindow(FormId::mainWindow);
    HWND memo = built->control("logMemo");
    MemoLog log(memo);
    log.append("Beginne Konvertierung...");
    log.append("");
    log.append("Page-1");
    EXPECT_EQ(Narrow(WindowText(memo)), "") << "gathered first";
    ui.processEventsUntil([&] { return !WindowText(memo).empty(); });
    // Breaks stand between lines, not after the last: three appends, one of them empty, give two
    // CR LF pairs.
    EXPECT_EQ(Narrow(WindowText(memo)), "Beginne Konvertierung...\r\n\r\nPage-1");
    // The press's end shows at once what is gathered.
    log.append("Fertig: 1 Datei umgewandelt");
    log.showPending();
    EXPECT_EQ(Narrow(WindowText(memo)),
              "Beginne Konvertierung...\r\n\r\nPage-1\r\nFertig: 1 Datei umgewandelt");
}

TEST(Win32RoleAdapters, TimerTicksThroughTheMessageLoopUntilStopped) {
    Win32UiThread ui;
    int ticks = 0;
    WindowTimer timer(1, [&] { ++ticks; });
    timer.start();
    EXPECT_TRUE(timer.active());
    ui.processEventsUntil([&] { return ticks >= 3; });
    timer.stop();
    EXPECT_FALSE(timer.active());
}

TEST(Win32CreditsPanel, RollHidesTheLabelsRisesAndGivesThemBack) {
    Win32UiThread ui;
    const auto built = BuildWindow(FormId::infoDialog);
    HWND panel = built->control("creditsPanel");
    HWND label = built->control("nameLabel");
    SetCreditsLines(panel, {"", "Quillmere", "Dank an alle"});
    SetCreditsActive(panel, true);
    // The style bit is read because IsWindowVisible also depends on the parents being shown.
    EXPECT_FALSE(GetWindowLongPtrW(label, GWL_STYLE) & WS_VISIBLE);
    ui.processEventsUntil([&] { return CreditsOffset(panel) >= 3; });
    SetCreditsActive(panel, false);
    EXPECT_FALSE(CreditsActive(panel));
    EXPECT_TRUE(GetWindowLongPtrW(label, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace
}  // namespace qm
