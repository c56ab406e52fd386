#include "ui/QtUiThread.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "widgets/Dialogs.h"

QtUiThread::QtUiThread(QObject* parent) : QObject(parent) {}

void QtUiThread::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { qm::RunReportingErrors(nullptr, task); }, Qt::QueuedConnection);
}

void QtUiThread::processEventsUntil(const std::function<bool()>& done) {
    // Not QEventLoop::exec: once the application has been told to quit, exec returns at once, and the run
    // being waited for would be left behind. processEvents ignores the quit and sleeps until an event comes.
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
