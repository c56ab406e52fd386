/*
 * Converts the spin box's value to decimal text and back; the range has to be set before a text is
 * restored.
 */
#include "widgets/text_spin_box.h"

#include "window_logic/options_dialog_logic.h"

namespace qm {

TextSpinBox::TextSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString TextSpinBox::storedText() const {
    return QString::number(value());
}

void TextSpinBox::setStoredText(const QString& text) {
    setValue(NumberFromStoredText(text.toStdString(), minimum(), maximum()));
}

}  // namespace qm
