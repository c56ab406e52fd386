#pragma once
// The program's colours, given in the Windows colour encoding (blue * 65536 + green * 256 + red).

#include <QColor>

class QWidget;

namespace qm {

inline constexpr unsigned kDarkBlue = 8804156;        // 60, 87, 134: banner, strips, info dialog
inline constexpr unsigned kLightGreyBlue = 15590881;  // 225, 229, 237: panels, status bar, wait dialog
inline constexpr unsigned kOffFieldGrey = 15790838;   // 246, 242, 240: a dependent field switched off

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
