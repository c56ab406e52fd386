/*
 * A path field for files: its button opens a picker that starts from the current text, and the
 * chosen path replaces that text. If the picker gives no path, the text stays.
 */
#include "widgets/FilenameEdit.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

namespace qm {

FilenameEdit::FilenameEdit(QWidget* parent)
    : BrowseEdit(parent),
      filters_{{QString::fromLatin1(kExeFilesFilter), FileFilter::Lists::Executables},
               {QString::fromLatin1(kAllFilesFilter), FileFilter::Lists::Everything}} {
    button()->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

OpenFileRequest FilenameEdit::pickerRequest() const {
    OpenFileRequest request;
    const QString current = text();
    const int slash = current.lastIndexOf(QLatin1Char('/'));
    // "/tmp/a.exe" gives the folder "/tmp"; for "/a.exe" the part before the slash is empty, so
    // the root is named outright.
    if (slash >= 0) {
        const QString folder = slash == 0 ? QStringLiteral("/") : current.left(slash);
        if (QFileInfo(folder).isDir()) request.startFolder = folder;
    }
    // Without a slash, `slash` is -1 and the whole text becomes the file name.
    request.fileName = current.mid(slash + 1);
    request.filters = filters_;
    return request;
}

bool FilenameEdit::takesDropped(const QString& path) const {
    return !QFileInfo(path).isDir();
}

void FilenameEdit::browse() {
    if (const auto chosen = PickOpenFile(this, pickerRequest())) setText(*chosen);
}

}  // namespace qm
