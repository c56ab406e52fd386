/*
 * Builds the options dialog in code: check boxes paired with password or path fields, a spin box
 * for parallel conversions and an OK button, all at fixed positions. The settings store is created
 * last, because it finds the controls by object name and fills them at once. From then on the
 * store follows the window's show and close events, so OK has no saving code of its own and simply
 * closes the window.
 */
#include "ui/Unit3.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settings/persisted_layout.h"
#include "ui/DialogShowing.h"
#include "ui/FormBinding.h"
#include "widgets/Dialogs.h"
#include "widgets/FilenameEdit.h"
#include "widgets/TextSpinBox.h"

namespace {

// The object name matters beyond styling: the settings store looks controls up by it, so renaming
// a box cuts it off from its stored value. `place` is relative to the parent: {18, 28, ...} in a
// group box at (8, 8) lands at (26, 36) in the dialog.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

QLineEdit* MakePasswordField(QWidget* parent, const char* name, QRect place) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    // Restored text is set like typed text, so it is masked as well.
    field->setEchoMode(QLineEdit::Password);
    // Only the two file fields take drops; a path dropped here would end up inside a password.
    field->setAcceptDrops(false);
    return field;
}

// Drops and display are left as FilenameEdit sets them, unlike in MakePasswordField.
qm::FilenameEdit* MakeFileField(QWidget* parent, const char* name, QRect place) {
    auto* field = new qm::FilenameEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    return field;
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* mainWindow, std::shared_ptr<qm::KeyStore> keys,
                         std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report)
    : QWidget(nullptr), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Optionen"));
    SetUpDialogWindow(this, 345, 230);

    GroupBox1 = new QGroupBox(QStringLiteral("Weitere Optionen"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 329, 171);

    chkOwnerPWD = MakeCheckBox(GroupBox1, "chkOwnerPWD", "Besitzer-Kennwort", {18, 28, 116, 17});
    edtOwner = MakePasswordField(GroupBox1, "edtOwner", {145, 26, 149, 21});
    chkUser = MakeCheckBox(GroupBox1, "chkUser", "Anwender-Kennwort", {18, 54, 119, 17});
    edtUser = MakePasswordField(GroupBox1, "edtUser", {145, 53, 149, 21});
    chkGS = MakeCheckBox(GroupBox1, "chkGS", "Ghostscript-Pfad", {18, 80, 116, 17});
    edtGS = MakeFileField(GroupBox1, "edtGS", {145, 79, 151, 21});
    chkPDFto = MakeCheckBox(GroupBox1, "chkPDFto", "PDFtoHTML-Pfad", {18, 106, 119, 17});
    edtPDFto = MakeFileField(GroupBox1, "edtPDFto", {145, 104, 151, 21});
    lblJobs = new QLabel(QStringLiteral("Gleichzeitige Konvertierungen"), GroupBox1);
    lblJobs->setObjectName(QStringLiteral("lblJobs"));
    lblJobs->setGeometry(18, 134, 143, 13);
    edtJobs = new qm::TextSpinBox(GroupBox1);
    edtJobs->setObjectName(QStringLiteral("edtJobs"));
    edtJobs->setGeometry(166, 131, 50, 21);
    // The value 1 stands until the store restores another one over it.
    edtJobs->setRange(1, 64);
    edtJobs->setValue(1);
    lblJobs->setBuddy(edtJobs);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(24, 194, 75, 25);

    // Each call links its second widget behind its first, so the pairs run as one chain; a control
    // inserted in the middle needs both neighbouring calls changed.
    setTabOrder(chkOwnerPWD, edtOwner);
    setTabOrder(edtOwner, chkUser);
    setTabOrder(chkUser, edtUser);
    setTabOrder(edtUser, chkGS);
    setTabOrder(chkGS, edtGS);
    setTabOrder(edtGS, chkPDFto);
    setTabOrder(chkPDFto, edtPDFto);
    setTabOrder(edtPDFto, edtJobs);
    setTabOrder(edtJobs, btnOK);
    chkOwnerPWD->setFocus();

    connect(btnOK, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { btnOKClick(); }); });

    // Used when the caller passes an empty report. Capturing `this` holds because the store that
    // keeps the callback is a member, destroyed before the QWidget part of the dialog.
    if (!report) {
        report = [this](const std::string& text) {
            // At program end the dialog may be hidden: the box then stands on its own.
            qm::ShowError(isVisible() ? this : nullptr, QString::fromStdString(text));
        };
    }
    // Must stay behind the creation of the controls: this mode restores inside the constructor,
    // and a control that does not exist yet would not be found. `false` says that this is not the
    // application's main window.
    JvFormStorage1 = std::make_unique<QtSettingsStore>(this, qm::OptionsDialogLayout(), std::move(keys),
                                                       std::move(secrets), std::move(report), false,
                                                       QtSettingsStore::RestoreAt::CreationAndEveryShow);
}

// Members go before the QWidget base, so the store's last save still finds the child controls
// alive.
TfrmOptions::~TfrmOptions() = default;

// close() sends a close event, which the store's event filter sees; the values are saved if the
// close is accepted.
void TfrmOptions::btnOKClick() {
    close();
}

void TfrmOptions::keyPressEvent(QKeyEvent* event) {
    // No default button: Enter presses only a button that has the focus.
    if (PressButtonForEnter(this, event, nullptr)) return;
    QWidget::keyPressEvent(event);
}
