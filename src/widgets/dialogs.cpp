/*
 * Shows the error box and the pickers, or answers them from a prepared queue. ShowError and the
 * Pick functions first look for a PreparedDialogs instance; if there is one, take records the
 * request and hands out the next answer, and no dialog opens. Otherwise the file pickers are built
 * by MakeOpenFileDialog and run modally. Nested instances are chained from innermost through
 * outer_, so they have to end in the reverse order of their creation. RunReportingErrors reports
 * through ShowError, so caught exceptions are recorded like other messages.
 */
#include "widgets/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <exception>

namespace qm {
namespace {

// Null while no PreparedDialogs exists, which is when real dialogs open.
PreparedDialogs* innermost = nullptr;

const char* KindName(DialogRequest::Kind kind) {
    switch (kind) {
        case DialogRequest::Kind::Error:
            return "message box";
        case DialogRequest::Kind::OpenFile:
            return "open-file picker";
        case DialogRequest::Kind::Folder:
            return "folder picker";
        case DialogRequest::Kind::SaveFile:
            return "save picker";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn when a new kind lacks a name.
    return "dialog";
}

// On POSIX "*.EXE" means "executable": the picker's own name filters cannot say that, so every entry
// lets the file model list all files and this proxy narrows them. Folders always stay, for navigation.
class ListedFiles : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setLists(FileFilter::Lists lists) {
        lists_ = lists;
        // The proxy remembers which rows it has accepted; without this the list would keep showing
        // the files of the former choice.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (lists_ == FileFilter::Lists::Everything) return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only a file system model can tell what a row stands for; with another source every row
        // is let through.
        if (files == nullptr) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        if (info.isDir()) return true;
        // suffix() is what follows the last dot: "a.b.PDF" is listed as a PDF, "a.pdf.bak" is not.
        if (lists_ == FileFilter::Lists::Pdfs) return info.suffix().compare("pdf", Qt::CaseInsensitive) == 0;
        if (lists_ == FileFilter::Lists::Texts) return info.suffix().compare("txt", Qt::CaseInsensitive) == 0;
        return info.isExecutable();
    }

  private:
    FileFilter::Lists lists_ = FileFilter::Lists::Everything;
};

// The text given to the picker for an entry. With the filter details hidden the picker shows what stands
// before the last parenthesis, the caption itself, and takes "*" (every name, with or without a dot) as
// the pattern.
QString PickerEntry(const FileFilter& filter) {
    return filter.caption + QStringLiteral(" (*)");
}

// A file picker's request as PreparedDialogs records it.
DialogRequest Asked(const OpenFileRequest& request) {
    // The default suffix and the kind of files each filter lists are not recorded; save shows only
    // in the kind.
    DialogRequest asked;
    asked.kind = request.save ? DialogRequest::Kind::SaveFile : DialogRequest::Kind::OpenFile;
    asked.startFolder = request.startFolder;
    asked.fileName = request.fileName;
    for (const FileFilter& filter : request.filters) asked.filters << filter.caption;
    asked.mustExist = request.mustExist;
    asked.many = request.many;
    return asked;
}

}  // namespace

void ShowError(QWidget* parent, const QString& text) {
    if (PreparedDialogs* prepared = PreparedDialogs::current()) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Error;
        request.text = text;
        // The answer is not looked at: a message box has nothing to return, and take has already
        // warned if none fitted.
        prepared->take(request);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kErrorTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* parent, const OpenFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own picker whatever the desktop's theme: a system picker may insist on an existing file (the
    // add-entry dialog asks for "*.pdf" and new names), and the executable listing needs a proxy model,
    // which only Qt's own picker takes.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The order decides when several flags are set: save goes before many, and many before
    // mustExist. With many set and mustExist false, the picker still takes existing files only.
    dialog->setFileMode(request.save        ? QFileDialog::AnyFile
                        : request.many      ? QFileDialog::ExistingFiles
                        : request.mustExist ? QFileDialog::ExistingFile
                                            : QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.startFolder.isEmpty()) dialog->setDirectory(request.startFolder);
    if (!request.filters.empty()) {
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        QStringList entries;
        for (const FileFilter& filter : request.filters) entries << PickerEntry(filter);
        // The proxy is a child of the dialog and is deleted with it.
        auto* listed = new ListedFiles(dialog.get());
        dialog->setProxyModel(listed);
        dialog->setNameFilters(entries);
        dialog->selectNameFilter(entries.front());
        // The connection below does not exist yet when the first entry is selected, so the list
        // that goes with it is set here.
        listed->setLists(request.filters.front().lists);
        // A copy for the lambda, since the dialog is returned to the caller and may outlive the
        // request. If two filters share a caption, the loop runs on and the later one wins.
        const std::vector<FileFilter> filters = request.filters;
        QObject::connect(dialog.get(), &QFileDialog::filterSelected, listed,
                         [listed, filters](const QString& entry) {
                             for (const FileFilter& filter : filters) {
                                 // The picker reports the entry as shown, the caption.
                                 if (entry == filter.caption || entry == PickerEntry(filter)) {
                                     listed->setLists(filter.lists);
                                 }
                             }
                         });
    }
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

std::optional<QString> PickOpenFile(QWidget* parent, const OpenFileRequest& request) {
    const QStringList chosen = PickOpenFiles(parent, request);
    // Even if the request allows many files, only the first path is returned.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
}

QStringList PickOpenFiles(QWidget* parent, const OpenFileRequest& request) {
    if (PreparedDialogs* prepared = PreparedDialogs::current()) {
        const auto answer = prepared->take(Asked(request));
        // A missing answer, one of the wrong kind and a prepared cancel all give the empty list
        // that a user's cancel gives. With many set, empty lines in the answer are dropped, so
        // "a", an empty line and "b" give two paths.
        if (!answer || answer->kind != PreparedDialogs::Answer::Kind::Choose) return {};
        // One picked path may hold any character but a line break.
        return request.many ? answer->path.split('\n', Qt::SkipEmptyParts) : QStringList{answer->path};
    }
    const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles();
}

// The request is passed on unchanged, so the caller must set request.save; without it an open
// picker runs and is recorded as one.
std::optional<QString> PickSaveFile(QWidget* parent, const OpenFileRequest& request) {
    if (PreparedDialogs* prepared = PreparedDialogs::current()) {
        const auto answer = prepared->take(Asked(request));
        if (!answer || answer->kind != PreparedDialogs::Answer::Kind::Choose) return std::nullopt;
        return answer->path;
    }
    const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(parent, request);
    // The second test keeps front() below from being called on an empty list.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().front();
}

std::optional<QString> PickFolder(QWidget* parent, const QString& startFolder) {
    if (PreparedDialogs* prepared = PreparedDialogs::current()) {
        DialogRequest asked;
        asked.kind = DialogRequest::Kind::Folder;
        asked.startFolder = startFolder;
        const auto answer = prepared->take(asked);
        if (!answer || answer->kind != PreparedDialogs::Answer::Kind::Choose) return std::nullopt;
        return answer->path;
    }
    const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), startFolder);
    // getExistingDirectory reports a cancel as an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

void RunReportingErrors(QWidget* parent, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        // The exception's text is read as UTF-8, so what() has to deliver it in that encoding.
        ShowError(parent, QString::fromUtf8(error.what()));
    } catch (...) {
        // A thrown value that is not a std::exception carries no text that could be read here, yet
        // it must be stopped as well.
        ShowError(parent, QStringLiteral("Unknown error"));
    }
}

PreparedDialogs::PreparedDialogs() : outer_(innermost) {
    innermost = this;
}

PreparedDialogs::~PreparedDialogs() {
    // An instance that is not the innermost leaves the pointer alone, so that the newer one goes
    // on answering.
    if (innermost == this) innermost = outer_;
}

PreparedDialogs* PreparedDialogs::current() {
    return innermost;
}

void PreparedDialogs::answerOk() {
    answers_.push_back({Answer::Kind::Ok, {}});
}

void PreparedDialogs::answerChoose(const QString& path) {
    answers_.push_back({Answer::Kind::Choose, path});
}

void PreparedDialogs::answerCancel() {
    answers_.push_back({Answer::Kind::Cancel, {}});
}

// An answer that does not fit is used up all the same. With Choose and then Ok queued, a first
// error box takes Choose, warns and gets nothing; a second one gets Ok.
std::optional<PreparedDialogs::Answer> PreparedDialogs::take(const DialogRequest& request) {
    // Recorded before the queue is looked at, so requests() also lists dialogs that found no
    // fitting answer.
    requests_.push_back(request);
    if (answers_.empty()) {
        qWarning("No answer prepared for a %s; it is treated as cancelled.", KindName(request.kind));
        return std::nullopt;
    }
    Answer answer = answers_.front();
    answers_.pop_front();
    const bool forMessage = answer.kind == Answer::Kind::Ok;
    // Ok fits only the error box, and Choose and Cancel fit only the pickers; a Cancel queued for
    // an error box is therefore a mismatch.
    if (forMessage != (request.kind == DialogRequest::Kind::Error)) {
        qWarning("The prepared answer does not fit a %s; it is treated as cancelled.",
                 KindName(request.kind));
        return std::nullopt;
    }
    return answer;
}

}  // namespace qm
