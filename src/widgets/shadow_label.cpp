/*
 * Paints the same text twice through DrawText(): first in the highlight colour, then in the text
 * colour one pixel further down and right, so that the first copy shows as the shadow. A new text
 * or font resizes the widget to sizeHint(), which measures with the same font and flags as the
 * painting.
 */
#include "widgets/shadow_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/fonts.h"

namespace qm {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;
constexpr int kShadow = 1;

}  // namespace

ShadowLabel::ShadowLabel(const QString& text, QWidget* parent) : QWidget(parent) {
    setText(text);
}

void ShadowLabel::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize ShadowLabel::sizeHint() const {
    // One pixel more each way for the second copy: a text of 60 by 13 needs 61 by 14.
    return TextSize(font(), kTextFlags, text_) + QSize(kShadow, kShadow);
}

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QApplication::palette().color(QPalette::Light));
    DrawText(painter, rect(), kTextFlags, text_);
    // The active group is used even in an inactive window, so the colour group depends only on
    // whether the label is enabled.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Only the top-left corner moves; the right and bottom edges stay at the widget's bounds.
    DrawText(painter, rect().adjusted(kShadow, kShadow, 0, 0), kTextFlags, text_);
}

void ShadowLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        resize(sizeHint());
    }
    QWidget::changeEvent(event);
}

// A click on the label is the label's: it does not reach the panel beneath.
void ShadowLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ShadowLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

}  // namespace qm
