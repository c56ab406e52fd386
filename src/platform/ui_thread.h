#pragma once
// What the engine needs of the user-interface thread: run a task on it, handle its events until a
// condition holds, and (on POSIX) watch a descriptor among its events. The windows provide a Qt
// implementation; tests and Qt-free code use QueueUiThread.

#include <functional>
#include <memory>

namespace qm {

// A descriptor watched by the user-interface thread; destroying it ends the watch, at once.
class ReadableWatch {
  public:
    virtual ~ReadableWatch() = default;
};

class UiThread {
  public:
    virtual ~UiThread() = default;

    // From any thread: queue `task` to run on the user-interface thread, in posting order.
    virtual void post(std::function<void()> task) = 0;

    // On the user-interface thread: handle events, blocking between them, until `done()` holds. `done` is
    // tested after every event, so whatever makes it true must arrive as an event (a posted task).
    virtual void processEventsUntil(const std::function<bool()>& done) = 0;

    // POSIX, on the user-interface thread: from now on `readable` runs there as an event whenever `fd` can
    // be read without blocking (its end and its errors included), until the watch is destroyed, which
    // `readable` itself may do. Saves a thread and two wakes per event where the descriptor's events are
    // the user-interface thread's business anyway. This default watches nothing: it throws
    // std::logic_error.
    virtual std::unique_ptr<ReadableWatch> watchReadable(int fd, std::function<void()> readable);
};

// From a worker thread: run `task` on the user-interface thread and wait until it has run. Returns false,
// without waiting, when the user-interface thread is gone (its UiThread shut down).
bool RunOnUiThreadAndWait(UiThread& ui, std::function<void()> task);

}  // namespace qm
