#pragma once
// The user-interface thread of the Qt windows. Tasks posted from any thread run on the GUI thread as queued
// calls, in posting order; the wait handles events as they arrive and sleeps between them; descriptors are
// watched by socket notifiers.

#include <QObject>
#include <functional>
#include <vector>

#include "platform/ui_thread.h"

class QtUiThread : public QObject, public qm::UiThread {
    Q_OBJECT
  public:
    // Create it on the GUI thread, after the application object. Tasks still queued when it is destroyed
    // are dropped unrun (RunOnUiThreadAndWait then returns false).
    explicit QtUiThread(QObject* parent = nullptr);

    // An exception that leaves a task is shown in the default error report and the program goes on.
    void post(std::function<void()> task) override;

    // Handles events, blocking while there are none, until `done()` holds. A quit of the application does
    // not cut it short: the caller's wait is for its own condition.
    void processEventsUntil(const std::function<bool()>& done) override;

    // A socket notifier on the GUI thread; an exception that leaves `readable` is reported as for a task.
    std::unique_ptr<qm::ReadableWatch> watchReadable(int fd, std::function<void()> readable) override;

  private:
    // The conditions of the waits in progress, innermost last (they nest); only the innermost one sleeps.
    std::vector<const std::function<bool()>*> waits_;
};
