/*
 * Lines gather in pending_ and reach the document through insert(), in timed passes of flushSome()
 * or all at once in flush(). The single-shot batch_ timer drives the passes. If it fires while the
 * log is hidden or covered, the lines stay, and showEvent() or setCovered(false) starts it again.
 */
#include "widgets/log_view.h"

#include <QContextMenuEvent>

#include "window_logic/main_window_logic.h"

namespace qm {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    batch_.setSingleShot(true);
    connect(&batch_, &QTimer::timeout, this, &LogView::flushSome);
}

void LogView::appendLine(const QString& line) {
    pending_ << line;
    // A running timer is left alone: restarting it at each line would put off the insertion while
    // lines keep coming.
    if (!covered_ && !batch_.isActive()) batch_.start(kBatchMilliseconds);
}

void LogView::flush() {
    batch_.stop();
    if (pending_.isEmpty()) return;
    insert(pending_);
    pending_.clear();
    emit flushed();
}

QString LogView::wholeText() {
    flush();
    return toPlainText();
}

void LogView::clearAll() {
    batch_.stop();
    pending_.clear();
    clear();
}

std::unique_ptr<QMenu> LogView::contextMenu(const QPoint& at) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(at));
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(kSaveLogCaption), this, &LogView::saveAsked);
    QAction* clearing = menu->addAction(QString::fromUtf8(kClearLogCaption), this, &LogView::clearAsked);
    // Waiting lines count too, since the document can still be empty while they exist.
    clearing->setEnabled(!document()->isEmpty() || !pending_.isEmpty());
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    contextMenu(event->pos())->exec(event->globalPos());
}

void LogView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!pending_.isEmpty()) batch_.start(0);
}

void LogView::focusInEvent(QFocusEvent* event) {
    flush();
    QPlainTextEdit::focusInEvent(event);
}

void LogView::setCovered(bool covered) {
    covered_ = covered;
    if (!covered_ && !pending_.isEmpty()) batch_.start(0);
}

void LogView::flushSome() {
    if (!isVisible() || covered_) return;
    // With 4500 lines waiting, two passes insert 2000 each and the third leaves 500 to flush(), so
    // flushed() comes once, at the end.
    if (pending_.size() <= kMaxLinesPerPass) {
        flush();
        return;
    }
    insert(pending_.mid(0, kMaxLinesPerPass));
    pending_.remove(0, kMaxLinesPerPass);
    batch_.start(0);
}

void LogView::insert(const QStringList& lines) {
    // One paragraph per line, as if each had been appended on its own.
    appendPlainText(lines.join(QChar::ParagraphSeparator));
}

}  // namespace qm
