#include "widgets/DirectoryEdit.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

#include "widgets/Dialogs.h"
#include "window_logic/path_fields.h"

namespace qm {

DirectoryEdit::DirectoryEdit(QWidget* parent) : BrowseEdit(parent) {
    // A folder may be typed or pasted too; the press checks that it exists.
    setReadOnly(false);
    button()->setIcon(folderIcon(false));
}

QString DirectoryEdit::startFolder() const {
    const QString folder = text();
    return QString::fromStdString(FolderPickerStart(folder.toStdString(), QFileInfo(folder).isDir()));
}

void DirectoryEdit::browse() {
    if (const auto chosen = PickFolder(this, startFolder())) setText(*chosen);
}

QString DirectoryEdit::droppedText(const QString& path) const {
    return QString::fromStdString(FolderFieldText(path.toStdString(), QFileInfo(path).isDir()));
}

}  // namespace qm
