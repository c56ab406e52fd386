// The output thread's hand-over to the user-interface thread, which it relies on to end when that thread
// is gone.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui_thread.h"

namespace qm {
namespace {

// Keeps posted tasks until the test runs or drops them.
class HeldUi : public UiThread {
  public:
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();
    }
    void processEventsUntil(const std::function<bool()>&) override {}

    std::vector<std::function<void()>> TakeWhenPosted() {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [this] { return !tasks_.empty(); });
        return std::move(tasks_);
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> tasks_;
};

TEST(RedirectHandOver, ReturnsTrueOnceTheTaskHasRun) {
    HeldUi ui;
    bool ran = false;
    bool served = false;
    std::thread worker([&] { served = RunOnUiThreadAndWait(ui, [&] { ran = true; }); });
    for (auto& task : ui.TakeWhenPosted()) task();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(served);
}

TEST(RedirectHandOver, ReturnsFalseWhenTheTaskIsDroppedUnrun) {
    HeldUi ui;
    bool ran = false;
    bool served = true;
    std::thread worker([&] { served = RunOnUiThreadAndWait(ui, [&] { ran = true; }); });
    ui.TakeWhenPosted().clear();  // the user-interface thread is gone
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(served);
}

}  // namespace
}  // namespace qm
