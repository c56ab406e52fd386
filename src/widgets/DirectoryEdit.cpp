#include "widgets/DirectoryEdit.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

#include "widgets/Dialogs.h"

namespace qm {

DirectoryEdit::DirectoryEdit(QWidget* parent) : BrowseEdit(parent) {
    button()->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
}

QString DirectoryEdit::startFolder() const {
    const QString folder = text();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QStringLiteral("/");
}

void DirectoryEdit::browse() {
    if (const auto chosen = PickFolder(this, startFolder())) setText(*chosen);
}

QString DirectoryEdit::droppedText(const QString& path) const {
    if (QFileInfo(path).isDir()) return path;
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace qm
