#include "widgets/TextSpinBox.h"

namespace qm {

TextSpinBox::TextSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString TextSpinBox::storedText() const {
    return QString::number(value());
}

void TextSpinBox::setStoredText(const QString& text) {
    // Only plain decimal digits count: "+3", " 3" or "0x3" are not what the box ever wrote.
    bool isNumber = !text.isEmpty();
    for (const QChar c : text) isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int number = isNumber && text.size() <= 9 ? text.toInt() : minimum() - 1;
    setValue(number >= minimum() && number <= maximum() ? number : minimum());
}

}  // namespace qm
