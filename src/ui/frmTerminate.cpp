/*
 * Shows a small waiting window with a progress bar that a one-second timer moves on. Showing the
 * window resets the rule object and starts the timer; each tick asks the rule whether to hide and
 * how full the bar is, and hiding stops the timer. The timer therefore runs on the window's
 * visibility and needs no separate start or stop.
 */
#include "ui/frmTerminate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "widgets/CaptionLabel.h"
#include "widgets/Colours.h"
#include "widgets/Fonts.h"
#include "widgets/GradientProgressBar.h"

namespace {

const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

}  // namespace

// The flags leave out the close box, and closeEvent turns down other close requests.
// `processReady` is passed on to the rule and not called here.
TformTerminate::TformTerminate(QWidget* mainWindow, std::function<bool()> processReady)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      rule_(std::move(processReady)) {
    setObjectName("formTerminate");
    setWindowTitle(QString::fromUtf8(kTerminateCaption));
    setModal(false);
    setFixedSize(382, 85);
    setFont(qm::DialogFont());
    qm::SetWindowColor(this, qm::LightGreyBlue());

    JvgProgress1 = new qm::GradientProgressBar(this);
    JvgProgress1->setObjectName("JvgProgress1");
    JvgProgress1->setGeometry(16, 16, 350, 17);
    JvgProgress1->setRange(0, 100);
    JvgProgress1->setBarColors(kGreen, kYellow);
    JvgProgress1->setBackgroundColors(Qt::black, kGreen);

    Label1 = new qm::CaptionLabel(QString::fromUtf8(kTerminateText), this);
    Label1->setObjectName("Label1");
    QFont bold = qm::DialogFont();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 48, 366, 16);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TformTerminate::Timer1Timer);
}

// QWidget::show is not virtual, so the centring needs a call through this type; showEvent starts
// the timer either way.
void TformTerminate::show() {
    CentreOnMainWindow();
    QDialog::show();
    // The frame is known only once the window is shown; a second move makes the centring exact.
    CentreOnMainWindow();
    raise();
}

void TformTerminate::CentreOnMainWindow() {
    if (mainWindow_ == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(mainWindow_->frameGeometry().center());
    // Skips the move when the window is already in place, so the second call from show() often
    // changes nothing.
    if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

void TformTerminate::Timer1Timer() {
    // Tick comes before Percent so that the bar shows the new state, even on the tick that hides
    // the window.
    const bool hides = rule_.Tick();
    JvgProgress1->setPosition(rule_.Percent());
    if (hides) hide();
}

void TformTerminate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // a de-minimise, not a new showing
    // The rule is reset before the bar is drawn; otherwise a second showing would begin with the
    // last one's position.
    rule_.Shown();
    JvgProgress1->setPosition(rule_.Percent());
    Timer1->start();
}

void TformTerminate::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide, such as minimising, leaves the timer running, so the waiting goes on in
    // the background.
    if (!event->spontaneous()) Timer1->stop();
}

void TformTerminate::closeEvent(QCloseEvent* event) {
    event->ignore();
}
