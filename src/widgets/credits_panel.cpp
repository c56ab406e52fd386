/*
 * Rolls lines of text over the panel while its child widgets are hidden. setActive hides the
 * children and starts the timer; each timeout runs step, which gets the next offset from
 * NextRollOffset, stores it and asks for a repaint, and paintEvent places the lines from that
 * offset. When no offset follows, step ends the roll through setActive, which shows the children
 * again. The roll's length is not stored but worked out from the text, font and height whenever it
 * is needed.
 */
#include "widgets/credits_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

#include "widgets/colours.h"
#include "window_logic/credits_roll.h"

namespace qm {
namespace {

Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace

CreditsPanel::CreditsPanel(QWidget* parent) : QFrame(parent), cycled_(kRollCycled) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    timer_.setInterval(kRollInterval);
    connect(&timer_, &QTimer::timeout, this, &CreditsPanel::step);
}

void CreditsPanel::setActive(bool active) {
    // A repeated start must not get past this: it would clear hidden_ while the children are
    // hidden, find none visible to note, and the stop would bring none back.
    if (active == active_) return;
    active_ = active;
    offset_ = 0;
    if (active) {
        hidden_.clear();
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // isVisibleTo tells whether the child would show if the panel did, so a start before
            // the panel is on screen notes the right children. A child already hidden is not noted
            // and stays hidden after the stop.
            if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(this)) continue;
            hidden_.push_back(widget);
            widget->hide();
        }
        timer_.start();
    } else {
        timer_.stop();
        for (const QPointer<QWidget>& widget : hidden_) {
            // The QPointer is null if the child was deleted during the roll.
            if (widget) widget->show();
        }
        hidden_.clear();
    }
    update();
}

QStringList CreditsPanel::lines() const {
    QStringList lines;
    for (const std::string& line : lines_) lines << QString::fromStdString(line);
    return lines;
}

void CreditsPanel::setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    // The new text may be shorter than the rise already reached, so the offset is fitted to the
    // new length.
    offset_ = RollOffsetWithin(offset_, rollLength());
    update();
}

void CreditsPanel::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void CreditsPanel::setInterval(int milliseconds) {
    // At 0 a QTimer fires as often as the event loop allows, so 1 is the least.
    timer_.setInterval(std::max(1, milliseconds));
}

void CreditsPanel::setBackgroundColor(const QColor& color) {
    SetWindowColor(this, color);
}

std::vector<std::string> CreditsPanel::shownLines() const {
    return ShownRollLines(lines_);
}

int CreditsPanel::rollLength() const {
    return RollLength(contentsRect().height(), static_cast<int>(shownLines().size()), fontMetrics().height());
}

void CreditsPanel::step() {
    const std::optional<int> next = NextRollOffset(offset_, rollLength(), cycled_);
    if (!next) {
        // This also sets the offset back to 0; scrolled is not emitted for it.
        setActive(false);
        return;
    }
    offset_ = *next;
    update();
    emit scrolled(offset_);
}

void CreditsPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!active_) return;
    QPainter painter(this);
    const QRect contents = contentsRect();
    painter.setClipRect(contents);
    // A null picture is 0 by 0: the text then takes the whole width.
    const RollPlaces places = PlaceRoll(ToRect(contents), glyph_.width(), glyph_.height());
    if (!glyph_.isNull()) painter.drawPixmap(places.glyph.left, places.glyph.top, glyph_);
    const int lineHeight = fontMetrics().height();
    painter.setPen(palette().color(QPalette::WindowText));
    const std::vector<std::string> shown = shownLines();
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        // The line's top counts from the top of the contents, not of the widget, so contents.top()
        // is added when drawing.
        const int top = RollLineTop(contents.height(), offset_, i, lineHeight);
        if (!RollLineShows(top, lineHeight, contents.height())) continue;
        painter.drawText(QRect(places.text.left, contents.top() + top, places.text.width, lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(shown[static_cast<std::size_t>(i)]));
    }
}

void CreditsPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click that a child let through is still the child's.
    if (childAt(event->position().toPoint()) != nullptr) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked();
}

}  // namespace qm
