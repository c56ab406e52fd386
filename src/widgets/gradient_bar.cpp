/*
 * Paints a progress bar as two horizontal gradients: the background over the whole widget, then
 * the bar over the part that filledWidth() gives. The setters keep minimum_ <= position_ <=
 * maximum_ and ask for a repaint; paintEvent() only reads that state.
 */
#include "widgets/gradient_bar.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qm {

GradientBar::GradientBar(QWidget* parent) : QWidget(parent) {
    // paintEvent() covers the whole rectangle, so Qt need not erase it first; this relies on
    // opaque background colours.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientBar::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    // Raised before the position is clamped, because std::clamp needs its low bound not to exceed
    // its high one.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    update();
}

void GradientBar::setPosition(int position) {
    const int clamped = std::clamp(position, minimum_, maximum_);
    if (clamped == position_) return;
    position_ = clamped;
    update();
}

void GradientBar::setBarColors(const QColor& start, const QColor& end) {
    barStart_ = start;
    barEnd_ = end;
    update();
}

void GradientBar::setBackgroundColor(const QColor& color) {
    setBackgroundColors(color, color);
}

void GradientBar::setBackgroundColors(const QColor& start, const QColor& end) {
    backgroundStart_ = start;
    backgroundEnd_ = end;
    update();
}

int GradientBar::filledWidth() const {
    // An empty range shows an empty bar and would otherwise divide by zero.
    if (maximum_ == minimum_) return 0;
    // Widened before subtracting, so that neither the span nor the product overflows an int.
    // Position 33 of 0..100 on 150 pixels gives 4950 / 100 = 49.
    const long long done = static_cast<long long>(position_) - minimum_;
    const long long span = static_cast<long long>(maximum_) - minimum_;
    return static_cast<int>(done * width() / span);
}

void GradientBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, width(), 0);
    background.setColorAt(0, backgroundStart_);
    background.setColorAt(1, backgroundEnd_);
    painter.fillRect(rect(), background);

    QLinearGradient bar(0, 0, width(), 0);
    bar.setColorAt(0, barStart_);
    bar.setColorAt(1, barEnd_);
    painter.fillRect(QRect(0, 0, filledWidth(), height()), bar);
}

}  // namespace qm
