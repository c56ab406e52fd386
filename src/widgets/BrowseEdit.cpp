#include "widgets/BrowseEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

#include "widgets/Dialogs.h"

namespace qm {
namespace {

// Only the first dropped item counts, and only when it is a local file or folder.
QString FirstLocalPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return QString();
    return urls.front().toLocalFile();
}

}  // namespace

BrowseEdit::BrowseEdit(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
    setReadOnly(true);
    setAcceptDrops(true);
    button_->setObjectName(QStringLiteral("browseButton"));
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, [this] { RunReportingErrors(this, [this] { browse(); }); });
    placeButton();
}

void BrowseEdit::setBackgroundColor(const QColor& color) {
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, color);
    }
    setPalette(colors);
}

void BrowseEdit::placeButton() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int side = std::max(0, height() - 2 * frame);
    button_->setGeometry(width() - frame - side, frame, side, side);
    setTextMargins(0, 0, side, 0);
}

void BrowseEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void BrowseEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A greyed field is no drop target: a drop there goes to the window beneath, as on any other spot.
    if (event->type() == QEvent::EnabledChange) setAcceptDrops(isEnabled());
}

// The line edit's own drop handling would insert the dropped URLs as text; only paths are taken here.
void BrowseEdit::dragEnterEvent(QDragEnterEvent* event) {
    const QString path = FirstLocalPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BrowseEdit::dragMoveEvent(QDragMoveEvent* event) {
    const QString path = FirstLocalPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BrowseEdit::dropEvent(QDropEvent* event) {
    const QString path = FirstLocalPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setText(droppedText(path));
}

}  // namespace qm
