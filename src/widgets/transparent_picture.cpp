/*
 * Turns a picture and its transparent colour into an image with alpha and a matching widget mask.
 * rebuild() derives both from picture_, transparentColor_ and the widget's size, so setPicture(),
 * setTransparentColor() and resizeEvent() all end in it. paintEvent() draws the result, and a left
 * press followed by a release within the bounds emits clicked().
 */
#include "widgets/transparent_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <vector>

namespace qm {

TransparentPicture::TransparentPicture(QWidget* parent) : QWidget(parent) {}

void TransparentPicture::setPicture(const QPixmap& picture) {
    picture_ = picture;
    rebuild();
    updateGeometry();
}

void TransparentPicture::setTransparentColor(const QColor& color) {
    transparentColor_ = color;
    colorSet_ = true;
    rebuild();
}

bool TransparentPicture::isTransparentAt(const QPoint& point) const {
    // Points beyond the picture count as not transparent, which agrees with the mask: the widget
    // keeps them.
    if (!keyed_.valid(point)) return false;
    return qAlpha(keyed_.pixel(point)) == 0;
}

void TransparentPicture::rebuild() {
    // Starts from the untouched picture each time, so pixels cleared for an earlier colour come
    // back.
    keyed_ = picture_.toImage().convertToFormat(QImage::Format_ARGB32);
    if (!colorSet_) {
        // Without a set colour, each new picture supplies its own.
        transparentColor_ = keyed_.isNull() ? QColor() : keyed_.pixelColor(0, keyed_.height() - 1);
    }
    if (!keyed_.isNull() && transparentColor_.isValid()) {
        const QRgb key = transparentColor_.rgb();
        for (int y = 0; y < keyed_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed_.scanLine(y));
            for (int x = 0; x < keyed_.width(); ++x) {
                // Only fully opaque pixels are compared, by colour without alpha; a
                // half-transparent pixel of the same colour stays as it is.
                if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
            }
        }
    }
    // Points outside the mask belong to the widgets beneath: Qt hands them their mouse events.
    QRegion taken(rect());
    // A row that is transparent at x = 0..3 and 10..11 adds two rectangles, 4 and 2 pixels wide.
    std::vector<QRect> clear;  // runs of transparent pixels, row by row
    for (int y = 0; y < keyed_.height(); ++y) {
        int x = 0;
        while (x < keyed_.width()) {
            if (qAlpha(keyed_.pixel(x, y)) != 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < keyed_.width() && qAlpha(keyed_.pixel(x, y)) == 0) ++x;
            clear.emplace_back(first, y, x - first, 1);
        }
    }
    if (!clear.empty()) {
        QRegion holes;
        // setRects() requires rectangles that are sorted and do not overlap; the scan from top to
        // bottom and left to right yields them so.
        holes.setRects(clear.data(), static_cast<int>(clear.size()));
        taken -= holes;
    }
    // With nothing cut out of the widget's rectangle, a mask left from an earlier picture has to
    // go.
    if (taken == QRegion(rect())) {
        clearMask();
    } else {
        setMask(taken);
    }
    update();
}

void TransparentPicture::paintEvent(QPaintEvent*) {
    if (keyed_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, keyed_);
}

void TransparentPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

void TransparentPicture::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release counts only after a press on this widget.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void TransparentPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    // pressed_ stays false here, so the second release of a double click emits nothing: a double
    // click gives one clicked().
    event->accept();
}

void TransparentPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask is cut from rect(), so a new size needs a new one.
    rebuild();
}

}  // namespace qm
