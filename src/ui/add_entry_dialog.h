#pragma once
// The add-entry dialog: a PDF file or folder mask typed and checked for its form, or PDFs or a folder
// picked, for the main window's entry list.

#include <QWidget>

#include <memory>

#include "window_logic/add_entry_dialog_logic.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AddEntryDialog : public QWidget {
    Q_OBJECT
  public:
    // Created hidden; `mainWindow` is where the dialog is first centred, not its parent.
    explicit AddEntryDialog(QWidget* mainWindow);
    ~AddEntryDialog() override;

    // Where an accepted entry goes.
    void setAddEntry(qm::AddEntryDialogLogic::AddEntry add);
    QWidget* mainWindow() const { return mainWindow_; }

    QLabel* promptLabel;
    QLineEdit* edtFilename;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* searchButton;
    QPushButton* folderButton;  // "O&rdner…"

  public slots:
    void SearchClicked();
    void FolderClicked();
    void OkClicked();
    void CancelClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The window logic on this dialog's controls, made once the controls stand.
    struct Controls;
    qm::AddEntryDialogLogic& logic();

    QWidget* mainWindow_;
    std::unique_ptr<Controls> controls_;
};
