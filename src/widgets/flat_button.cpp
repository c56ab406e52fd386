/*
 * Draws a caption and makes it work as a push button. The mouse handlers keep two flags: pressed_
 * lasts from the left press to the release, while down_ follows whether the mouse is still over
 * the button and makes paintEvent sink the caption. A release inside and the Alt shortcut arriving
 * in event both end in click, the one place that emits clicked. grabMnemonic has to run after each
 * change of the caption or of takesAltLetter_, because a grab stays bound to its old key.
 */
#include "widgets/flat_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include "widgets/fonts.h"

namespace qm {
namespace {

// Shared by measuring and drawing, so that the "&" is left out of the width as well as of the
// picture.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextShowMnemonic;

}  // namespace

FlatButton::FlatButton(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // Nothing is filled (no auto-fill): the parent's background shows through around the caption.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    grabMnemonic();
}

void FlatButton::setText(const QString& text) {
    text_ = text;
    grabMnemonic();
    updateGeometry();
    update();
}

void FlatButton::grabMnemonic() {
    // The old grab goes first, or the former letter would go on sending shortcut events here.
    if (mnemonicId_ != 0) releaseShortcut(mnemonicId_);
    // "&Open" gives Alt+O; a caption without a marked letter gives an empty key, and nothing is
    // grabbed.
    const QKeySequence key = takesAltLetter_ ? QKeySequence::mnemonic(text_) : QKeySequence();
    // The window's shortcut map passes over a greyed or hidden button by itself.
    mnemonicId_ = key.isEmpty() ? 0 : grabShortcut(key);
}

void FlatButton::setTakesAltLetter(bool takes) {
    if (takes == takesAltLetter_) return;
    takesAltLetter_ = takes;
    grabMnemonic();
}

bool FlatButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (mnemonicId_ != 0 && shortcut->shortcutId() == mnemonicId_) {
            // A letter that another button of the window underlines as well presses neither: a push button
            // would only take the focus then, and this one takes none.
            if (!shortcut->isAmbiguous()) click();
            return true;
        }
    }
    return QWidget::event(event);
}

void FlatButton::setCaptionColor(const QColor& color) {
    if (color == captionColor_) return;
    captionColor_ = color;
    update();
}

void FlatButton::setKeepsColorOnHover(bool keeps) {
    keepsColorOnHover_ = keeps;
    update();
}

QSize FlatButton::sizeHint() const {
    // Measured in the underlined hover font, with 6 pixels to spare at each side and 5 above and
    // below: a caption of 80 by 16 asks for 92 by 26.
    return TextSize(captionFont(true), kTextFlags, text_) + QSize(12, 10);
}

void FlatButton::click() {
    if (isEnabled()) emit clicked();
}

QFont FlatButton::captionFont(bool hovered) const {
    QFont font = this->font();
    font.setBold(true);
    font.setUnderline(hovered);
    return font;
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool hovered = underMouse() && isEnabled();
    QColor color = captionColor_;
    if (!isEnabled()) {
        // Taken from the application's palette, so a palette set on the button or its parent does
        // not change the greyed or hover colour.
        color = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    } else if (hovered && !keepsColorOnHover_) {
        color = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    }
    painter.setPen(color);
    painter.setFont(captionFont(hovered));
    // A pressed caption sinks by one pixel.
    const QRect area = down_ ? rect().translated(1, 1) : rect();
    DrawText(painter, area, kTextFlags, text_);
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    down_ = true;
    update();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != down_) {
        down_ = inside;
        update();
    }
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event) {
    // pressed_ is also false here if the button was disabled while held down.
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // Both flags are cleared before click, because a slot may open a modal dialog, during which
    // the caption would otherwise stay sunken. Nothing touches the button after click returns.
    pressed_ = false;
    down_ = false;
    update();
    if (inside) click();
}

void FlatButton::enterEvent(QEnterEvent* event) {
    // The hover look depends on underMouse, so entering and leaving each need a repaint.
    update();
    QWidget::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    update();
    QWidget::leaveEvent(event);
}

void FlatButton::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse release, so a press under way is dropped here; otherwise the
    // button would still look pressed when enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = false;
        down_ = false;
    }
    // sizeHint is computed from the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace qm
