/*
 * Tasks from other threads and readable descriptors are served on one thread, the one inside
 * processEventsUntil or processPending. A post puts its task in the locked queue, then signals
 * both the condition variable and, on POSIX, an eventfd, because the serving thread sleeps on the
 * first when it has no watches and in poll when it has some. The watch list has no lock, so
 * watches are made, run and destroyed on the serving thread, and before the queue itself goes.
 */
#include "platform/queue_ui_thread.h"

#include <future>
#include <memory>
#include <stdexcept>

#ifndef _WIN32
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/os_error.h"
#endif

namespace qm {

std::unique_ptr<ReadableWatch> UiThread::watchReadable(int, std::function<void()>) {
    throw std::logic_error("this user-interface thread watches no descriptors");
}

#ifndef _WIN32

class QueueUiThread::Watch : public ReadableWatch {
  public:
    Watch(QueueUiThread& owner, int fd, std::function<void()> readable)
        : owner_(owner),
          fd(fd),
          id(++owner.lastWatchId_),
          readable(std::make_shared<std::function<void()>>(std::move(readable))) {
        owner_.watches_.push_back(this);
    }
    ~Watch() override { std::erase(owner_.watches_, this); }

  private:
    friend class QueueUiThread;
    QueueUiThread& owner_;
    const int fd;
    // A handler that ends the watches, its own included, finds the watch gone but still runs to its end.
    const std::uint64_t id;
    // Shared so that PollWatches can hold its own reference: a handler that destroys its watch
    // would otherwise free the function it is running in.
    const std::shared_ptr<std::function<void()>> readable;
};

QueueUiThread::QueueUiThread() : posted_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (posted_ < 0) ThrowLastOsError("eventfd");
}

QueueUiThread::~QueueUiThread() {
    ::close(posted_);
}

std::unique_ptr<ReadableWatch> QueueUiThread::watchReadable(int fd, std::function<void()> readable) {
    return std::make_unique<Watch>(*this, fd, std::move(readable));
}

int QueueUiThread::PollWatches(int wait) {
    // Slot 0 is the eventfd, so the watch with ids[i] sits at fds[i + 1].
    std::vector<pollfd> fds{pollfd{posted_, POLLIN, 0}};
    std::vector<std::uint64_t> ids;
    for (const Watch* w : watches_) {
        fds.push_back(pollfd{w->fd, POLLIN, 0});
        ids.push_back(w->id);
    }
    if (::poll(fds.data(), fds.size(), wait) < 0) {
        if (errno == EINTR) return 0;
        ThrowLastOsError("poll");
    }
    if (fds[0].revents != 0) {
        // Reading sets the counter back to zero; left as it is, every later poll would return at
        // once. Three posts may give one wake-up, so tasks are counted by the queue, not by this
        // value.
        eventfd_t ignored;
        ::eventfd_read(posted_, &ignored);
    }
    int ran = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Any event counts, a hang-up or error included, so the handler also learns of a closed
        // pipe.
        if (fds[i + 1].revents == 0) continue;
        // An earlier handler may have ended this watch.
        const auto w = std::find_if(watches_.begin(), watches_.end(),
                                    [&](const Watch* watch) { return watch->id == ids[i]; });
        if (w == watches_.end()) continue;
        const auto readable = (*w)->readable;
        ++ran;
        (*readable)();
    }
    return ran;
}

#else

QueueUiThread::QueueUiThread() = default;
QueueUiThread::~QueueUiThread() = default;

#endif

void QueueUiThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
#ifndef _WIN32
    ::eventfd_write(posted_, 1);
#endif
}

bool QueueUiThread::RunOneTask() {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        // Taken out under the lock but run after it, so a task may itself post.
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    return true;
}

void QueueUiThread::processEventsUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (RunOneTask()) continue;
#ifndef _WIN32
        if (!watches_.empty()) {
            PollWatches(-1);
            continue;
        }
#endif
        // With no watches, `done` is asked again only after a task arrives, so whoever changes its
        // answer from another thread must also post.
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !tasks_.empty(); });
    }
}

int QueueUiThread::processPending() {
    int ran = 0;
#ifndef _WIN32
    if (!watches_.empty()) ran += PollWatches(0);
#endif
    while (RunOneTask()) ++ran;
    return ran;
}

bool RunOnUiThreadAndWait(UiThread& ui, std::function<void()> task) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // Only the task holds the promise, so a task destroyed unrun breaks it.
    ui.post([task = std::move(task), done = std::move(done)]() {
        // Set on the way out even when the task throws, so the waiter wakes and gets true in that
        // case too.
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
