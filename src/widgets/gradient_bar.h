#pragma once
// A progress bar without text: the filled part shows a colour gradient over a solid or gradient
// background. The gradient spans the whole width, so its end colour shows only at the maximum.

#include <QColor>
#include <QWidget>

namespace qm {

class GradientBar : public QWidget {
    Q_OBJECT
  public:
    explicit GradientBar(QWidget* parent = nullptr);

    // A maximum below the minimum is taken as the minimum; the position is kept inside the range.
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setPosition(int position);
    int position() const { return position_; }

    void setBarColors(const QColor& start, const QColor& end);
    void setBackgroundColor(const QColor& color);                      // solid
    void setBackgroundColors(const QColor& start, const QColor& end);  // gradient

    QColor barStart() const { return barStart_; }
    QColor barEnd() const { return barEnd_; }

    // Width in pixels of the filled part.
    int filledWidth() const;

    QSize sizeHint() const override { return {150, 15}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    QColor barStart_ = Qt::white;
    QColor barEnd_ = QColor(128, 0, 0);
    QColor backgroundStart_ = Qt::white;
    QColor backgroundEnd_ = Qt::white;
};

}  // namespace qm
