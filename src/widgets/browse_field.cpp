#include "widgets/browse_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "widgets/dialogs.h"
#include "window_logic/path_fields.h"

namespace qm {
namespace {

// The path the drop offers; empty when it offers none.
QString DroppedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return QString();
    std::vector<DroppedItem> items;
    for (const QUrl& url : data->urls())
        items.push_back({url.isLocalFile(), url.toLocalFile().toStdString()});
    const std::optional<std::string> path = qm::OfferedPath(items);
    return path ? QString::fromStdString(*path) : QString();
}

}  // namespace

BrowseField::BrowseField(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
    setReadOnly(true);
    setAcceptDrops(true);
    button_->setObjectName(QStringLiteral("browseButton"));
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, [this] { RunReportingErrors(this, [this] { browse(); }); });
    placeButton();
}

void BrowseField::setBackgroundColor(const QColor& color) {
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, color);
    }
    setPalette(colors);
}

void BrowseField::placeButton() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int side = std::max(0, height() - 2 * frame);
    button_->setGeometry(width() - frame - side, frame, side, side);
    setTextMargins(0, 0, side, 0);
}

void BrowseField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void BrowseField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) setAcceptDrops(PathFieldTakesDrops(isEnabled()));
}

// The line edit's own drop handling would insert the dropped URLs as text; only paths are taken here.
void BrowseField::dragEnterEvent(QDragEnterEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BrowseField::dragMoveEvent(QDragMoveEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BrowseField::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty() || !takesDropped(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setText(droppedText(path));
}

QIcon BrowseField::folderIcon(bool open) const {
    // Without a desktop icon theme the style would first search every folder of the bare fallback theme,
    // which holds no folder pictures, before it takes its own: thousands of file lookups at every start.
    // Its own pictures are taken at once then.
    const QString theme = QIcon::themeName();
    const QStyle::StandardPixmap which = open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon;
    if (!theme.isEmpty() && theme != QLatin1String("hicolor")) return style()->standardIcon(which);
    QIcon icon;
    for (const int size : {16, 32, 128}) {
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(open ? "diropen" : "dirclosed"))
                                 .arg(size);
        if (!QFile::exists(file)) return style()->standardIcon(which);
        icon.addFile(file, QSize(size, size));
    }
    return icon;
}

}  // namespace qm
