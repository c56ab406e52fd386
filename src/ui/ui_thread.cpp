#include "ui/ui_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>

#include "widgets/dialogs.h"

QtUiThread::QtUiThread(QObject* parent) : QObject(parent) {}

void QtUiThread::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        this,
        [this, task = std::move(task)] {
            qm::RunReportingErrors(nullptr, task);
            // The wait that runs this task may go back to sleep inside the same processEvents call: Qt's own
            // dispatcher runs posted events first and then blocks in poll until something else comes. A
            // task that has ended the wait must therefore wake it, so that it looks again.
            if (!waits_.empty() && (*waits_.back())()) {
                if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher())
                    dispatcher->wakeUp();
            }
        },
        Qt::QueuedConnection);
}

void QtUiThread::processEventsUntil(const std::function<bool()>& done) {
    // Not QEventLoop::exec: once the application has been told to quit, exec returns at once, and the run
    // being waited for would be left behind. processEvents ignores the quit and sleeps until an event comes.
    waits_.push_back(&done);
    struct Leave {
        std::vector<const std::function<bool()>*>& waits;
        ~Leave() { waits.pop_back(); }
    } leave{waits_};
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace {

class NotifierWatch : public qm::ReadableWatch {
  public:
    NotifierWatch(int fd, std::function<void()> readable) : notifier_(fd, QSocketNotifier::Read) {
        // The handler lives in the connection, which Qt keeps for the call: it may destroy this watch.
        QObject::connect(&notifier_, &QSocketNotifier::activated,
                         [readable = std::move(readable)] { qm::RunReportingErrors(nullptr, readable); });
    }

  private:
    QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<qm::ReadableWatch> QtUiThread::watchReadable(int fd, std::function<void()> readable) {
    return std::make_unique<NotifierWatch>(fd, std::move(readable));
}
