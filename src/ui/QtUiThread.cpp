#include "ui/QtUiThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "widgets/Dialogs.h"

QtUiThread::QtUiThread(QObject* parent) : QObject(parent) {}

void QtUiThread::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        this,
        [this, task = std::move(task)] {
            qm::RunReportingErrors(nullptr, task);
            // A wait may be sleeping inside the same processEvents call that ran this task: Qt's own
            // dispatcher handles posted events and then blocks in poll until something else comes. The
            // task may have ended what the wait waits for, so the wait must look again now.
            if (waiting_ > 0) {
                if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher())
                    dispatcher->wakeUp();
            }
        },
        Qt::QueuedConnection);
}

void QtUiThread::processEventsUntil(const std::function<bool()>& done) {
    // Not QEventLoop::exec: once the application has been told to quit, exec returns at once, and the run
    // being waited for would be left behind. processEvents ignores the quit and sleeps until an event comes.
    ++waiting_;
    struct Leave {
        int& waiting;
        ~Leave() { --waiting; }
    } leave{waiting_};
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
