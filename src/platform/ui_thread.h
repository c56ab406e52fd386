#pragma once
// What the engine needs of the user-interface thread: run a task on it, and handle its events until a
// condition holds. The windows provide a Qt implementation; tests and Qt-free code use QueueUiThread.

#include <functional>

namespace qm {

class UiThread {
  public:
    virtual ~UiThread() = default;

    // From any thread: queue `task` to run on the user-interface thread, in posting order.
    virtual void post(std::function<void()> task) = 0;

    // On the user-interface thread: handle events, blocking between them, until `done()` holds. `done` is
    // tested after every event, so whatever makes it true must arrive as an event (a posted task).
    virtual void processEventsUntil(const std::function<bool()>& done) = 0;
};

// From a worker thread: run `task` on the user-interface thread and wait until it has run. Returns false,
// without waiting, when the user-interface thread is gone (its UiThread shut down).
bool RunOnUiThreadAndWait(UiThread& ui, std::function<void()> task);

}  // namespace qm
