/*
 * Splits a Windows colour number into its red, green and blue bytes.
 */
#include "widgets/Colours.h"

namespace qm {

QColor WindowsColor(unsigned value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace qm
