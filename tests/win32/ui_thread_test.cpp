/*
 * Checks the UI thread's task queue and message pump together. Posted tasks run while
 * processEventsUntil pumps, which goes on until its condition holds. The tests share plain locals
 * between tasks and conditions without a lock.
 */
#include <gtest/gtest.h>

#include <future>
#include <numeric>
#include <thread>
#include <vector>

#include "win32/ui_thread.h"

namespace qm {
namespace {

TEST(Win32UiThread, RunsTasksPostedFromAnotherThreadInOrder) {
    Win32UiThread ui;
    constexpr int kTasks = 200;
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < kTasks; ++i) ui.post([&ran, i] { ran.push_back(i); });
    });
    ui.processEventsUntil([&] { return ran.size() == kTasks; });
    poster.join();
    std::vector<int> expected(kTasks);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
}

TEST(Win32UiThread, QuitMessageWaitsForTheConditionAndIsPostedAgain) {
    Win32UiThread ui;
    // The quit request is queued before pumping starts, yet the task must still run; afterwards
    // its exit code, 3, comes back in wParam.
    PostQuitMessage(3);
    bool done = false;
    ui.post([&] { done = true; });
    ui.processEventsUntil([&] { return done; });
    EXPECT_TRUE(done);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST(Win32UiThread, TaskPostedAfterShutdownIsDroppedUnrun) {
    Win32UiThread ui;
    ui.shutdown();
    bool ran = false;
    // Called from another thread after shutdown, the waiting call must return false rather than
    // block.
    auto waited =
        std::async(std::launch::async, [&] { return RunOnUiThreadAndWait(ui, [&] { ran = true; }); });
    EXPECT_FALSE(waited.get());
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qm
