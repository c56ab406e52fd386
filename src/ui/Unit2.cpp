/*
 * Shows a small window in which the user types or picks a PDF name or folder pattern and adds it
 * to the main window's list. The search button only fills the text field; the OK button checks
 * that text, appends it to the borrowed entry list and closes the window. Cancel closes it without
 * adding anything.
 */
#include "ui/Unit2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <string>

#include "conversion/profile.h"
#include "ui/DialogShowing.h"

TfrmSelectFiles::TfrmSelectFiles(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmSelectFiles"));
    setWindowTitle(QStringLiteral("Ordner und Dateien"));
    SetUpDialogWindow(this, 308, 119);

    Label1 = new QLabel(QStringLiteral("Geben Sie einen Dateinamen oder Ordner an:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(19, 15, 216, 13);

    edtFilename = new QLineEdit(this);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    edtFilename->setGeometry(22, 38, 177, 21);
    // Like every plain field it takes no drops: a dragged file would come in as a "file://" address.
    edtFilename->setAcceptDrops(false);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(24, 79, 75, 25);
    // Qt acts on a default button only inside a QDialog, and this is a plain QWidget.
    // keyPressEvent therefore handles Enter itself.
    btnOK->setDefault(true);

    btnCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(128, 79, 75, 25);

    Button1 = new QPushButton(QStringLiteral("&Suchen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(222, 37, 65, 25);

    setTabOrder(edtFilename, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, Button1);
    edtFilename->setFocus();

    OpenDialog1.fileName = QStringLiteral("*.pdf");
    OpenDialog1.mustExist = false;

    connect(Button1, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { Button1Click(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { btnCancelClick(); }); });
}

void TfrmSelectFiles::Button1Click() {
    // Set again before each search, so that every one starts from the pattern.
    OpenDialog1.fileName = QStringLiteral("*.pdf");
    // No value means nothing was chosen, and the text already typed stays.
    if (const auto chosen = qm::PickOpenFile(this, OpenDialog1)) edtFilename->setText(*chosen);
    // Either way Enter now adds what the field holds.
    btnOK->setFocus();
}

void TfrmSelectFiles::btnOKClick() {
    const QString text = edtFilename->text();
    // Refused text stays in the field with the focus on it, so the user can correct it; the window
    // remains open.
    if (!qm::IsPdfFileName(qm::HostProfile(), text.toStdString())) {
        qm::ShowError(this, QString::fromUtf8(kNotAPdfEntryMessage));
        edtFilename->setFocus();
        return;
    }
    // Without a list from setEntryList the text goes nowhere, but the window still closes.
    if (entryList_ != nullptr) entryList_->addItem(text);
    close();
}

void TfrmSelectFiles::btnCancelClick() {
    close();
}

void TfrmSelectFiles::keyPressEvent(QKeyEvent* event) {
    // A true result means the key was used up, so the base class must not see it again.
    if (PressButtonForEnter(this, event, btnOK)) return;
    QWidget::keyPressEvent(event);
}
