#pragma once
// The log: a plain text box that takes whole lines at its end. Lines are gathered and put into the document
// together a moment later, so that a converter printing thousands of lines costs one insertion and one
// repaint per batch instead of one per line. While the log is not on screen (hidden, or behind another
// panel) they wait until it is shown, gets the focus, or flush() is called: laying out lines nobody sees
// would cost every file of a batch its time.

#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace qm {

class LogView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit LogView(QWidget* parent = nullptr);

    // Appends `line` as a line of its own; it shows within one batch interval, in order.
    void appendLine(const QString& line);
    // Puts every line appended so far into the document now.
    void flush();
    // The whole text, the waiting lines with it; the lines separated by '\n'.
    QString wholeText();
    // Empties the log, the waiting lines with it.
    void clearAll();
    // Another panel lies over the log, or no longer does: its lines wait meanwhile as for a hidden log.
    void setCovered(bool covered);
    // The context menu for a click at `at`: the edit commands, then "Log speichern…" and "Log leeren".
    std::unique_ptr<QMenu> contextMenu(const QPoint& at);

    static constexpr int kBatchMilliseconds = 250;
    // A larger backlog goes in over several passes of the event loop, so that none of them stalls it.
    static constexpr int kMaxLinesPerPass = 2000;

  signals:
    // The pending lines are now in the document.
    void flushed();
    // Chosen in the context menu, below the edit commands.
    void saveAsked();
    void clearAsked();

  protected:
    void showEvent(QShowEvent* event) override;
    // Tab reaches the log behind the settings too; whoever enters it reads every line.
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void flushSome();
    void insert(const QStringList& lines);

    QStringList pending_;
    QTimer batch_;
    bool covered_ = false;
};

}  // namespace qm
