#pragma once
// A flat push button that is only its caption: bold, centred, drawn on whatever lies beneath it, with no
// frame and no fill. It takes no keyboard focus. An "&" in its caption underlines the next letter, and Alt
// with that letter presses the button while its window is active, as with a push button: a greyed or
// hidden button is passed over, and a letter that two buttons of one window underline presses neither.
// A letter without Alt never presses it.

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

class FlatButton : public QWidget {
    Q_OBJECT
  public:
    explicit FlatButton(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    // The caption's colour while the mouse is elsewhere; black at first.
    QColor captionColor() const { return captionColor_; }
    void setCaptionColor(const QColor& color);

    // Under the mouse the caption turns to the system's window-text colour, unless the button keeps its
    // own colour there (the red "&Konvertieren").
    bool keepsColorOnHover() const { return keepsColorOnHover_; }
    void setKeepsColorOnHover(bool keeps);

    QSize sizeHint() const override;

    // Whether Alt and the underlined letter press the button; on at first. Off, the letter stays
    // underlined and is free for another button.
    bool takesAltLetter() const { return takesAltLetter_; }
    void setTakesAltLetter(bool takes);

  public slots:
    void click();  // as a mouse click: clicked() when enabled

  signals:
    void clicked();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QFont captionFont(bool hovered) const;
    void grabMnemonic();

    QString text_;
    QColor captionColor_ = Qt::black;
    bool keepsColorOnHover_ = false;
    bool pressed_ = false;  // the left button went down here and is still down
    bool down_ = false;     // pressed and the mouse still over the button
    int mnemonicId_ = 0;    // the grabbed Alt+letter; 0: none
    bool takesAltLetter_ = true;
};

}  // namespace qm
