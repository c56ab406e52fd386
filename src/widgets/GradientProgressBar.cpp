/*
 * Paints a horizontal progress bar: one gradient over the whole widget, then a second one over the
 * filled part. The setters store their values and ask for a repaint, and position_ is kept within
 * the range.
 */
#include "widgets/GradientProgressBar.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qm {

GradientProgressBar::GradientProgressBar(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the area before painting, so paintEvent must cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientProgressBar::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, since std::clamp needs ordered bounds.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    update();
}

void GradientProgressBar::setPosition(int position) {
    const int clamped = std::clamp(position, minimum_, maximum_);
    if (clamped == position_) return;
    position_ = clamped;
    update();
}

void GradientProgressBar::setBarColors(const QColor& start, const QColor& end) {
    barStart_ = start;
    barEnd_ = end;
    update();
}

void GradientProgressBar::setBackgroundColor(const QColor& color) {
    setBackgroundColors(color, color);
}

void GradientProgressBar::setBackgroundColors(const QColor& start, const QColor& end) {
    backgroundStart_ = start;
    backgroundEnd_ = end;
    update();
}

// Position 25 of 0 to 100 on a width of 200 fills 50 pixels. An empty range fills nothing, which
// also avoids a division by zero.
int GradientProgressBar::filledWidth() const {
    if (maximum_ == minimum_) return 0;
    const long long done = static_cast<long long>(position_) - minimum_;
    const long long span = static_cast<long long>(maximum_) - minimum_;
    return static_cast<int>(done * width() / span);
}

void GradientProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, width(), 0);
    background.setColorAt(0, backgroundStart_);
    background.setColorAt(1, backgroundEnd_);
    painter.fillRect(rect(), background);

    // Spans the full width, not the filled part, so the end colour appears only as the bar nears
    // completion.
    QLinearGradient bar(0, 0, width(), 0);
    bar.setColorAt(0, barStart_);
    bar.setColorAt(1, barEnd_);
    painter.fillRect(QRect(0, 0, filledWidth(), height()), bar);
}

}  // namespace qm
