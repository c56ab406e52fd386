#include "widgets/folder_field.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

#include "widgets/dialogs.h"
#include "window_logic/path_fields.h"

namespace qm {

FolderField::FolderField(QWidget* parent) : BrowseField(parent) {
    // A folder may be typed or pasted too; the press checks that it exists.
    setReadOnly(false);
    button()->setIcon(folderIcon(false));
}

QString FolderField::startFolder() const {
    const QString folder = text();
    return QString::fromStdString(FolderPickerStart(folder.toStdString(), QFileInfo(folder).isDir()));
}

void FolderField::browse() {
    if (const auto chosen = PickFolder(this, startFolder())) setText(*chosen);
}

QString FolderField::droppedText(const QString& path) const {
    return QString::fromStdString(FolderFieldText(path.toStdString(), QFileInfo(path).isDir()));
}

}  // namespace qm
