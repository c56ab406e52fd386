#pragma once
// A label whose text has a one-pixel shadow, up and to the left, in the system's button-highlight colour.
// It is as wide as its text (plus the shadow's pixel) and keeps the mouse events that land on it.

#include <QString>
#include <QWidget>

namespace qm {

class ShadowLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ShadowLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Resizes the label to its text; lines are separated by "\n".
    void setText(const QString& text);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QString text_;
};

}  // namespace qm
