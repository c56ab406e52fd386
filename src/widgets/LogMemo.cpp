/*
 * Queues log lines in pending_ and inserts them in batches from a single-shot timer, so that a
 * burst does not update the text for each line. While the memo is hidden the timer inserts
 * nothing; showEvent starts it again.
 */
#include "widgets/LogMemo.h"

#include <QContextMenuEvent>

#include "window_logic/main_window_logic.h"

namespace qm {

LogMemo::LogMemo(QWidget* parent) : QPlainTextEdit(parent) {
    batch_.setSingleShot(true);
    connect(&batch_, &QTimer::timeout, this, &LogMemo::flushSome);
}

void LogMemo::appendLine(const QString& line) {
    pending_ << line;
    // A running timer is left alone; restarting it would let a steady stream of lines put off the
    // batch for ever.
    if (!batch_.isActive()) batch_.start(kBatchMilliseconds);
}

// Inserts everything at once, visible or not. The signal comes only when the queue has been
// emptied, not after a partial pass.
void LogMemo::flush() {
    batch_.stop();
    if (pending_.isEmpty()) return;
    insert(pending_);
    pending_.clear();
    emit flushed();
}

QString LogMemo::wholeText() {
    flush();
    return toPlainText();
}

void LogMemo::clearAll() {
    // The queue goes too, or old lines would turn up after the clearing.
    batch_.stop();
    pending_.clear();
    clear();
}

std::unique_ptr<QMenu> LogMemo::contextMenu(const QPoint& at) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(at));
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(kSaveLogCaption), this, &LogMemo::saveAsked);
    QAction* clearing = menu->addAction(QString::fromUtf8(kClearLogCaption), this, &LogMemo::clearAsked);
    clearing->setEnabled(!document()->isEmpty() || !pending_.isEmpty());
    return menu;
}

void LogMemo::contextMenuEvent(QContextMenuEvent* event) {
    contextMenu(event->pos())->exec(event->globalPos());
}

void LogMemo::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!pending_.isEmpty()) batch_.start(0);
}

void LogMemo::flushSome() {
    // Does not start the timer again; showEvent does that.
    if (!isVisible()) return;
    if (pending_.size() <= kMaxLinesPerPass) {
        flush();
        return;
    }
    insert(pending_.mid(0, kMaxLinesPerPass));
    pending_.remove(0, kMaxLinesPerPass);
    // A delay of zero returns to the event loop between passes, so input and painting get their
    // turn.
    batch_.start(0);
}

void LogMemo::insert(const QStringList& lines) {
    // One paragraph per line, as if each had been appended on its own.
    appendPlainText(lines.join(QChar::ParagraphSeparator));
}

}  // namespace qm
