#pragma once
// A plain user-interface thread: a locked task queue served by whichever thread calls processEventsUntil.
// On POSIX it also watches descriptors: it then sleeps in poll, woken by an eventfd when a task comes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui_thread.h"

namespace qm {

class QueueUiThread : public UiThread {
  public:
    QueueUiThread();
    ~QueueUiThread() override;
    QueueUiThread(const QueueUiThread&) = delete;
    QueueUiThread& operator=(const QueueUiThread&) = delete;

    void post(std::function<void()> task) override;
    void processEventsUntil(const std::function<bool()>& done) override;
#ifndef _WIN32
    // From the thread that serves the queue.
    std::unique_ptr<ReadableWatch> watchReadable(int fd, std::function<void()> readable) override;
#endif

    // Runs the tasks queued so far, and the watches that are readable now, without waiting for more;
    // returns how many ran.
    int processPending();

  private:
    bool RunOneTask();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
#ifndef _WIN32
    class Watch;
    // Sleeps in poll until a task or a watched descriptor wakes it (wait: -1) or looks once (0); runs the
    // readable watches. Returns how many ran.
    int PollWatches(int wait);

    int posted_ = -1;              // eventfd, written by every post
    std::vector<Watch*> watches_;  // serving thread only
    std::uint64_t lastWatchId_ = 0;
#endif
};

}  // namespace qm
