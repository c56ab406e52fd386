#pragma once
// The modal dialogs the windows open: the error message box and the file and folder pickers. All go
// through this one seam, so that a test can prepare the answers in advance (PreparedDialogs); with an
// answer prepared, nothing modal opens.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "window_logic/dialog_showing.h"

class QFileDialog;
class QWidget;

namespace qm {

// One entry of an open-file picker's type list: the caption shown, and which files it lists.
struct FileFilter {
    enum class Lists { Executables, Pdfs, Texts, Everything };
    QString caption;
    Lists lists = Lists::Everything;
};

struct OpenFileRequest {
    QString startFolder;              // empty: the picker's own choice
    QString fileName;                 // the name filled in; may be a mask such as "*.pdf"
    std::vector<FileFilter> filters;  // the first is selected; none: every file is listed
    bool mustExist = true;            // false: a name that does not exist is accepted as typed
    bool many = false;                // several existing files at once
    bool save = false;                // a save picker: any name, and it asks before it replaces a file
    QString defaultSuffix;            // save: added to a name typed without one
};

// What a dialog was asked to show, as PreparedDialogs records it.
struct DialogRequest {
    enum class Kind { Error, OpenFile, Folder, SaveFile };
    Kind kind = Kind::Error;
    QString text;           // Error: the message
    QString startFolder;    // pickers
    QString fileName;       // OpenFile, SaveFile
    QStringList filters;    // OpenFile, SaveFile: the captions, in order
    bool mustExist = true;  // OpenFile
    bool many = false;      // OpenFile
};

// The message box of the error kind: title "Fehler", error icon, one OK button. Returns when it is closed.
void ShowError(QWidget* parent, const QString& text);

// A modal open-file picker; the chosen file's full path, or nothing when the user cancels.
std::optional<QString> PickOpenFile(QWidget* parent, const OpenFileRequest& request);

// The same picker, with request.many for several existing files; none when the user cancels. A prepared
// answer for several names them one to a line.
QStringList PickOpenFiles(QWidget* parent, const OpenFileRequest& request);

// The save picker (request.save); the chosen path, or nothing when the user cancels.
std::optional<QString> PickSaveFile(QWidget* parent, const OpenFileRequest& request);

// The system's folder picker; the chosen folder, or nothing when the user cancels.
std::optional<QString> PickFolder(QWidget* parent, const QString& startFolder);

// The picker that PickOpenFile runs, set up but not shown, so that tests can see what it lists.
std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* parent, const OpenFileRequest& request);

// Runs `body`; an exception that leaves it is shown as the error box with its text, and the program goes
// on. Event handlers run through this, since an exception must never cross Qt's code.
void RunReportingErrors(QWidget* parent, const std::function<void()>& body);

// While one exists, dialogs are recorded and answered from its queue instead of being shown, each taking
// the next answer. A dialog that finds no answer (or one of the wrong kind) is cancelled, or for a
// message box closed, with a warning on standard error: a prepared test never blocks in a modal loop.
// User-interface thread only; instances nest, the newest answering.
class PreparedDialogs {
  public:
    PreparedDialogs();
    ~PreparedDialogs();
    PreparedDialogs(const PreparedDialogs&) = delete;
    PreparedDialogs& operator=(const PreparedDialogs&) = delete;

    void answerOk();                         // the next message box: OK
    void answerChoose(const QString& path);  // the next picker: this file or folder chosen
    void answerCancel();                     // the next picker: cancelled

    const std::vector<DialogRequest>& requests() const { return requests_; }
    std::size_t unusedAnswers() const { return answers_.size(); }

    // The innermost instance, or null.
    static PreparedDialogs* current();

    struct Answer {
        enum class Kind { Ok, Choose, Cancel };
        Kind kind = Kind::Ok;
        QString path;
    };
    // Records `request` and takes the next answer.
    std::optional<Answer> take(const DialogRequest& request);

  private:
    PreparedDialogs* outer_;
    std::deque<Answer> answers_;
    std::vector<DialogRequest> requests_;
};

}  // namespace qm
