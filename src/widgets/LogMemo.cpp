#include "widgets/LogMemo.h"

namespace qm {

LogMemo::LogMemo(QWidget* parent) : QPlainTextEdit(parent) {
    batch_.setSingleShot(true);
    connect(&batch_, &QTimer::timeout, this, &LogMemo::flushSome);
}

void LogMemo::appendLine(const QString& line) {
    pending_ << line;
    if (!batch_.isActive()) batch_.start(kBatchMilliseconds);
}

void LogMemo::flush() {
    batch_.stop();
    if (pending_.isEmpty()) return;
    insert(pending_);
    pending_.clear();
    emit flushed();
}

void LogMemo::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!pending_.isEmpty()) batch_.start(0);
}

void LogMemo::flushSome() {
    if (!isVisible()) return;
    if (pending_.size() <= kMaxLinesPerPass) {
        flush();
        return;
    }
    insert(pending_.mid(0, kMaxLinesPerPass));
    pending_.remove(0, kMaxLinesPerPass);
    batch_.start(0);
}

void LogMemo::insert(const QStringList& lines) {
    // One paragraph per line, as if each had been appended on its own.
    appendPlainText(lines.join(QChar::ParagraphSeparator));
}

}  // namespace qm
