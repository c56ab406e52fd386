#pragma once
// The program's colours as Qt colours; their values stand in window_logic/colours.h.

#include <QColor>

#include "window_logic/colours.h"

class QWidget;

namespace qm {

// Only the low three bytes count; the high byte of a Windows colour names system colours, not used here.
QColor WindowsColor(unsigned value);

inline QColor DarkBlue() {
    return WindowsColor(kDarkBlue);
}
inline QColor LightGreyBlue() {
    return WindowsColor(kLightGreyBlue);
}
inline QColor OffFieldGrey() {
    return WindowsColor(kOffFieldGrey);
}

// Fills the widget's background with `color`.
void SetWindowColor(QWidget* widget, const QColor& color);

}  // namespace qm
