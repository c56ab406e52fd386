/*
 * A small window with a progress bar that looks once a second whether the waiting is over. A
 * showing informs rule_ and starts the timer; each timeout advances rule_, copies its percentage
 * to the bar and hides the window when rule_ says so. Hiding stops the timer.
 */
#include "ui/wait_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "ui/layout_builder.h"
#include "widgets/caption_label.h"
#include "widgets/fonts.h"
#include "widgets/gradient_bar.h"

namespace {

const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

}  // namespace

WaitWindow::WaitWindow(QWidget* mainWindow, std::function<bool()> processReady)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      rule_(std::move(processReady)) {
    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::waitWindow);
    LayoutBuilder build(this, layout);
    setModal(false);
    setFixedSize(layout.clientWidth, layout.clientHeight);
    setFont(qm::DialogFont());

    waitProgress = build.make<qm::GradientBar>("waitProgress");
    waitProgress->setRange(0, 100);
    waitProgress->setBarColors(kGreen, kYellow);
    waitProgress->setBackgroundColors(Qt::black, kGreen);
    waitLabel = build.make<qm::CaptionLabel>("waitLabel");
    build.finish();
    ApplyLayoutColours(this, layout);

    readyCheckTimer = new QTimer(this);
    readyCheckTimer->setObjectName("readyCheckTimer");
    readyCheckTimer->setInterval(1000);
    connect(readyCheckTimer, &QTimer::timeout, this, &WaitWindow::ReadyCheckTick);
}

void WaitWindow::show() {
    CentreOnMainWindow();
    QDialog::show();
    // The frame is known only once the window is shown; a second move makes the centring exact.
    CentreOnMainWindow();
    raise();
}

// Works with frame rectangles, title bar included, since move() places the frame's corner too.
// Without a main window the dialog stays where it is.
void WaitWindow::CentreOnMainWindow() {
    if (mainWindow_ == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(mainWindow_->frameGeometry().center());
    if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

// hide() leads to hideEvent, which stops the timer, so no tick follows until the next showing.
void WaitWindow::ReadyCheckTick() {
    const bool hides = rule_.Tick();
    waitProgress->setPosition(rule_.Percent());
    if (hides) hide();
}

// The timer starts here, so the first tick comes a full second after the showing.
void WaitWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // a de-minimise, not a new showing
    rule_.Shown();
    waitProgress->setPosition(rule_.Percent());
    readyCheckTimer->start();
}

void WaitWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising is a spontaneous hide: the timer runs on, so the dialog can still end itself.
    if (!event->spontaneous()) readyCheckTimer->stop();
}

// Refuses the close request. hide() sends no close event, so the tick is not held up by this.
void WaitWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}
