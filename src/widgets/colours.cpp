/*
 * Turns packed colour numbers into Qt colours and gives widgets a background colour through their
 * palette.
 */
#include "widgets/colours.h"

#include <QWidget>

namespace qm {

QColor WindowsColor(unsigned value) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void SetWindowColor(QWidget* widget, const QColor& color) {
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, color);
    widget->setPalette(colors);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

}  // namespace qm
