/*
 * A panel that can swap its child widgets for a text rolling upwards. setActive hides the children
 * and starts the timer; each timeout moves offset_ on by one pixel, and paintEvent draws the glyph
 * and the lines for that offset. Stopping shows the children again. A double-click is only
 * reported: whoever receives the signal decides whether to start.
 */
#include "widgets/SecretPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "widgets/Colours.h"

namespace qm {
namespace {

constexpr int kGlyphMargin = 4;  // between the bevel and the picture, and between picture and text

}  // namespace

SecretPanel::SecretPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &SecretPanel::step);
}

void SecretPanel::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    offset_ = 0;
    if (active) {
        // Only children that are not already hidden are noted, so one hidden beforehand stays
        // hidden after the roll. isVisibleTo gives the right answer even while the panel itself is
        // not on screen.
        hidden_.clear();
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(this)) continue;
            hidden_.push_back(widget);
            widget->hide();
        }
        timer_.start();
    } else {
        timer_.stop();
        for (const QPointer<QWidget>& widget : hidden_) {
            // The pointer is null if the child was deleted during the roll.
            if (widget) widget->show();
        }
        hidden_.clear();
    }
    update();
}

void SecretPanel::setLines(const QStringList& lines) {
    lines_ = lines;
    // A shorter text may end before the current offset. rollLength() is at least 1, so the result
    // is never negative.
    offset_ = std::min(offset_, rollLength() - 1);
    update();
}

void SecretPanel::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void SecretPanel::setInterval(int milliseconds) {
    // An interval of 0 would fire on every pass of the event loop.
    timer_.setInterval(std::max(1, milliseconds));
}

void SecretPanel::setBackgroundColor(const QColor& color) {
    SetWindowColor(this, color);
}

// Leading blank lines are dropped, so the roll does not begin with an empty stretch.
QStringList SecretPanel::shownLines() const {
    QStringList shown = lines_;
    while (!shown.isEmpty() && shown.front().trimmed().isEmpty()) shown.pop_front();
    return shown;
}

// The steps from the text lying just below the area to its last line leaving at the top: 200
// pixels of height and 10 lines of 15 give 350.
int SecretPanel::rollLength() const {
    const int block = static_cast<int>(shownLines().size()) * fontMetrics().height();
    return std::max(1, contentsRect().height() + block);
}

QRect SecretPanel::textArea() const {
    QRect area = contentsRect();
    if (!glyph_.isNull()) area.setLeft(area.left() + kGlyphMargin + glyph_.width() + kGlyphMargin);
    return area;
}

// Keeps offset_ between 0 and rollLength() - 1. At the end of a single roll, setActive resets the
// offset and repaints, so nothing more is done here.
void SecretPanel::step() {
    ++offset_;
    if (offset_ >= rollLength()) {
        if (!cycled_) {
            setActive(false);
            return;
        }
        offset_ = 0;
    }
    update();
    emit scrolled(offset_);
}

void SecretPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!active_) return;
    QPainter painter(this);
    const QRect contents = contentsRect();
    // Keeps lines that are partly in view from being drawn over the bevel.
    painter.setClipRect(contents);
    if (!glyph_.isNull()) {
        const int top = contents.top() + (contents.height() - glyph_.height()) / 2;
        painter.drawPixmap(contents.left() + kGlyphMargin, top, glyph_);
    }
    const QRect area = textArea();
    const int lineHeight = fontMetrics().height();
    // QRect::bottom() is the last row inside, hence the + 1: at offset 0 the first line is still
    // just out of sight.
    int top = contents.bottom() + 1 - offset_;
    painter.setPen(palette().color(QPalette::WindowText));
    for (const QString& line : shownLines()) {
        // Skips the lines that lie wholly above or below the area.
        if (top + lineHeight > contents.top() && top <= contents.bottom()) {
            painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        }
        top += lineHeight;
    }
}

void SecretPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click that a child let through is still the child's.
    if (childAt(event->position().toPoint()) != nullptr) {
        // childAt passes over hidden children, so during the roll a double-click where a label was
        // counts as the panel's own.
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked();
}

}  // namespace qm
