/*
 * Paints one line of text in a sunken frame, shortened with an ellipsis when it does not fit.
 * Screen readers get the full text: the first bar installs a factory that gives Qt an
 * AccessibleStatusBar, which answers the name from text(), and setText() announces each change.
 */
#include "widgets/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

#include "widgets/colours.h"

namespace qm {
namespace {

constexpr int kMargin = 2;

// The text we paint is the bar's name to screen readers, as a system status bar's is.
class AccessibleStatusBar : public QAccessibleWidget {
  public:
    explicit AccessibleStatusBar(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}
    QString text(QAccessible::Text kind) const override {
        // The cast holds because the constructor accepts nothing but a StatusBar.
        if (kind == QAccessible::Name) return static_cast<const StatusBar*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    // The name comes from the meta-object because it includes the namespace, as the name Qt passes
    // in does.
    if (className == QLatin1String(StatusBar::staticMetaObject.className()))
        return new AccessibleStatusBar(static_cast<StatusBar*>(object));
    // Null leaves the object to the other factories.
    return nullptr;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    // A function-local static, so the factory is installed once, however many bars are made.
    static const bool installed = (QAccessible::installFactory(AccessibleFor), true);
    (void)installed;
    // paintEvent() draws only lines and text, so Qt has to fill the background.
    setAutoFillBackground(true);
}

void StatusBar::setText(const QString& text) {
    // An unchanged text causes neither a repaint nor another announcement.
    if (text == text_) return;
    text_ = text;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void StatusBar::setBackgroundColor(const QColor& color) {
    SetWindowColor(this, color);
}

QSize StatusBar::sizeHint() const {
    // The six pixels are the gap (2), the frame's two lines (2) and two to spare: a font 13 high
    // gives a bar of 19 and a text area of 15.
    return {200, fontMetrics().height() + 6};
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The panel: a thin sunken frame below a two-pixel gap, as status panels are drawn.
    const QRect panel = rect().adjusted(0, 2, 0, 0);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(panel.topLeft(), panel.topRight());
    painter.drawLine(panel.topLeft(), panel.bottomLeft());
    // Drawn after the dark lines, so the two corners they share end up light.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(panel.bottomLeft(), panel.bottomRight());
    painter.drawLine(panel.topRight(), panel.bottomRight());

    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textArea = panel.adjusted(kMargin, 1, -kMargin, -1);
    const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace qm
