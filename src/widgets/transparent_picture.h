#pragma once
// A picture drawn unscaled at the top-left corner with one colour of it transparent. The widget takes
// every mouse event within its bounds, except on the picture's transparent pixels, where the event goes
// to whatever lies beneath.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace qm {

class TransparentPicture : public QWidget {
    Q_OBJECT
  public:
    explicit TransparentPicture(QWidget* parent = nullptr);

    // The transparent colour is the picture's bottom-left pixel, unless set; pixels that are already
    // fully transparent stay so.
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return picture_; }
    void setTransparentColor(const QColor& color);
    QColor transparentColor() const { return transparentColor_; }

    // Whether `point` (widget coordinates) lies on a transparent pixel of the picture.
    bool isTransparentAt(const QPoint& point) const;

    QSize sizeHint() const override { return picture_.size(); }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();

    QPixmap picture_;
    QColor transparentColor_;
    bool colorSet_ = false;
    QImage keyed_;  // the picture with its transparent pixels at alpha 0
    bool pressed_ = false;
};

}  // namespace qm
