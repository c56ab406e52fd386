#pragma once
// A spin box whose number is kept as its decimal text (the property "Text"), so that a settings store
// that keeps texts can save and restore it. A text that is not a whole number within the box's range
// restores as the box's minimum.

#include <QSpinBox>
#include <QString>

namespace qm {

class TextSpinBox : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ storedText WRITE setStoredText)
  public:
    explicit TextSpinBox(QWidget* parent = nullptr);

    QString storedText() const;
    void setStoredText(const QString& text);
};

}  // namespace qm
