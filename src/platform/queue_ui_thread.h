#pragma once
// A plain user-interface thread: a locked task queue served by whichever thread calls processEventsUntil.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/ui_thread.h"

namespace qm {

class QueueUiThread : public UiThread {
  public:
    void post(std::function<void()> task) override;
    void processEventsUntil(const std::function<bool()>& done) override;

    // Runs the tasks queued so far without waiting for more; returns how many ran.
    int processPending();

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace qm
