#pragma once
// A panel with a lowered bevel whose child labels can give way to a roll of text: started, the labels
// hide, a picture stands at the left, vertically centred, and the lines, each centred on a line of its
// own, rise from the bottom edge one pixel per tick, starting again from the bottom once the last line
// has left the top edge. Stopped, everything returns as it was.

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <string>
#include <vector>

namespace qm {

class CreditsPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CreditsPanel(QWidget* parent = nullptr);

    bool active() const { return active_; }
    void setActive(bool active);

    QStringList lines() const;
    void setLines(std::vector<std::string> lines);
    QPixmap glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    int interval() const { return timer_.interval(); }  // milliseconds per pixel; kRollInterval at first
    void setInterval(int milliseconds);
    bool cycled() const { return cycled_; }  // start again after the end; on at first
    void setCycled(bool cycled) { cycled_ = cycled; }

    void setBackgroundColor(const QColor& color);

    // How far the lines have risen, in pixels: 0 when they stand just below the bottom edge.
    int scrollOffset() const { return offset_; }
    // The rise at which the last line has left the top edge, where the roll starts again at 0.
    int rollLength() const;

  signals:
    // A double-click on the panel itself, not on one of its children.
    void doubleClicked();
    // After every step of the roll, with the new offset.
    void scrolled(int offset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void step();
    std::vector<std::string> shownLines() const;

    bool active_ = false;
    bool cycled_;
    std::vector<std::string> lines_;
    QPixmap glyph_;
    QTimer timer_;
    int offset_ = 0;
    QVector<QPointer<QWidget>> hidden_;  // the children that were visible when the roll started
};

}  // namespace qm
