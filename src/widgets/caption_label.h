#pragma once
// A label whose text is drawn as the other widgets draw theirs, so that a bold caption in the bitmap
// dialog face really shows bold.

#include <QLabel>

namespace qm {

class CaptionLabel : public QLabel {
    Q_OBJECT

  public:
    explicit CaptionLabel(const QString& text = QString(), QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qm
