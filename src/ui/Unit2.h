#pragma once
// The add-entry dialog: one PDF file or folder mask, typed or picked, checked for its form and appended
// to the main window's entry list.

#include <QWidget>

#include "widgets/Dialogs.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

inline constexpr char kNotAPdfEntryMessage[] =
    "Sie müssen eine PDF-Datei oder einen Pfad mit der Endung \"*.pdf\" angeben";

class TfrmSelectFiles : public QWidget {
    Q_OBJECT
  public:
    // Created hidden; `mainWindow` is where the dialog is first centred, not its parent.
    explicit TfrmSelectFiles(QWidget* mainWindow);

    // The list an accepted entry is appended to.
    void setEntryList(QListWidget* list) { entryList_ = list; }
    QWidget* mainWindow() const { return mainWindow_; }

    QLabel* Label1;
    QLineEdit* edtFilename;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* Button1;
    qm::OpenFileRequest OpenDialog1;

  public slots:
    void Button1Click();
    void btnOKClick();
    void btnCancelClick();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* mainWindow_;
    QListWidget* entryList_ = nullptr;
};
