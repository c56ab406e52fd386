/*
 * Draws the label's text through DrawText instead of QLabel's own painting, with the font,
 * colours, margin, alignment and word wrap still read from the label's properties.
 */
#include "widgets/caption_label.h"

#include <QPainter>

#include "widgets/fonts.h"

namespace qm {

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (autoFillBackground()) painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // QLabel's painting is not called, so its margin has to be taken off here.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    DrawText(painter, area, static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}

}  // namespace qm
