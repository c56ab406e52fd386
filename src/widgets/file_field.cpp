/*
 * Opens the file picker from the field's current text and puts the chosen path back into it.
 * FilePickerStart derives the start folder and file name from the text, using the lambda to ask
 * whether a folder exists.
 */
#include "widgets/file_field.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

#include "window_logic/path_fields.h"

namespace qm {

FileField::FileField(QWidget* parent)
    : BrowseField(parent),
      filters_{{QString::fromLatin1(kExeFilesFilter), FileFilter::Lists::Executables},
               {QString::fromLatin1(kAllFilesFilter), FileFilter::Lists::Everything}} {
    button()->setIcon(folderIcon(true));
}

OpenFileRequest FileField::pickerRequest() const {
    const FileQuestion question = FilePickerStart(text().toStdString(), [](const std::string& folder) {
        return QFileInfo(QString::fromStdString(folder)).isDir();
    });
    // mustExist keeps its default of true, so the picker accepts only an existing file.
    OpenFileRequest request;
    request.startFolder = QString::fromStdString(question.startFolder);
    request.fileName = QString::fromStdString(question.fileName);
    request.filters = filters_;
    return request;
}

bool FileField::takesDropped(const QString& path) const {
    return FileFieldTakes(QFileInfo(path).isDir());
}

void FileField::browse() {
    // A cancel gives no path and leaves the text as it was.
    if (const auto chosen = PickOpenFile(this, pickerRequest())) setText(*chosen);
}

}  // namespace qm
