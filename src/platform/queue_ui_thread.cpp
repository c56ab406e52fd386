#include "platform/queue_ui_thread.h"

#include <future>
#include <memory>

namespace qm {

void QueueUiThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void QueueUiThread::processEventsUntil(const std::function<bool()>& done) {
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !tasks_.empty(); });
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

int QueueUiThread::processPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

bool RunOnUiThreadAndWait(UiThread& ui, std::function<void()> task) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // Only the task holds the promise, so a task destroyed unrun breaks it.
    ui.post([task = std::move(task), done = std::move(done)]() {
        struct Release {
            std::promise<void>& promise;
            ~Release() { promise.set_value(); }
        } release{*done};
        task();
    });
    // A queue destroyed with the task unrun breaks the promise: the user-interface thread is gone.
    try {
        finished.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

}  // namespace qm
