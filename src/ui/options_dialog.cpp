/*
 * Builds the options dialog from its stored layout and joins the controls to the settings store
 * and to the window logic. The constructor keeps a fixed order: first the controls, then the
 * store, which restores values into them, then the logic that works on the dialog. A press of OK
 * passes through the error reporting wrapper into OkClicked and from there to the logic.
 */
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settings/persisted_layout.h"
#include "ui/dialog_showing.h"
#include "ui/form_binding.h"
#include "ui/layout_builder.h"
#include "ui/role_adapters.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/text_spin_box.h"
#include "window_logic/options_dialog_logic.h"

namespace {

QLineEdit* MakePasswordField(LayoutBuilder& build, std::string_view name) {
    auto* field = build.make<QLineEdit>(name);
    // Restored text is set like typed text, so it is masked as well.
    field->setEchoMode(QLineEdit::Password);
    // Only the two file fields take drops; a path dropped here would end up inside a password.
    field->setAcceptDrops(false);
    return field;
}

}  // namespace

// The logic is built on the window adapter, and members are initialised in the order of their
// declaration, so `window` has to stay above `logic`.
struct OptionsDialog::Controls {
    explicit Controls(OptionsDialog& w) : window(&w), logic(window) {}

    qm::QtWindow window;
    qm::OptionsDialogLogic logic;
};

OptionsDialog::OptionsDialog(QWidget* mainWindow, std::shared_ptr<qm::KeyStore> keys,
                             std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report)
    : QWidget(nullptr), mainWindow_(mainWindow) {
    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::optionsDialog);
    LayoutBuilder build(this, layout);
    SetUpDialogWindow(this, layout.clientWidth, layout.clientHeight);

    optionsGroup = build.make<QGroupBox>("optionsGroup");
    chkOwnerPWD = build.make<QCheckBox>("chkOwnerPWD");
    edtOwner = MakePasswordField(build, "edtOwner");
    chkUser = build.make<QCheckBox>("chkUser");
    edtUser = MakePasswordField(build, "edtUser");
    chkGS = build.make<QCheckBox>("chkGS");
    edtGS = build.make<qm::FileField>("edtGS");
    chkPDFto = build.make<QCheckBox>("chkPDFto");
    edtPDFto = build.make<qm::FileField>("edtPDFto");
    lblJobs = build.make<QLabel>("lblJobs");
    edtJobs = build.make<qm::TextSpinBox>("edtJobs");
    // Range and start value are set before the settings store is made below, so a restored number
    // replaces the start value and not the other way round.
    edtJobs->setRange(qm::kJobsMinimum, qm::kJobsMaximum);
    edtJobs->setValue(qm::kJobsAtFirst);
    lblJobs->setBuddy(edtJobs);

    okButton = build.make<QPushButton>("okButton");
    build.finish();
    // The dialog is still hidden here; Qt remembers the choice and gives this box the focus once
    // the window becomes active.
    chkOwnerPWD->setFocus();

    // Qt does not support an exception leaving a slot that it called, so the click runs OkClicked
    // inside RunReportingErrors. A direct call of OkClicked goes without that wrapper.
    connect(okButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { OkClicked(); }); });

    // Visibility is asked when an error is reported, not now. The lambda may hold `this` because
    // it goes to the store that the dialog itself owns.
    if (!report) {
        report = [this](const std::string& text) {
            // At program end the dialog may be hidden: the box then stands on its own.
            qm::ShowError(isVisible() ? this : nullptr, QString::fromStdString(text));
        };
    }
    formStorage = std::make_unique<QtSettingsStore>(this, qm::OptionsDialogLayout(), std::move(keys),
                                                    std::move(secrets), std::move(report), false,
                                                    QtSettingsStore::RestoreAt::CreationAndEveryShow);
    controls_ = std::make_unique<Controls>(*this);
}

// Defaulted here and not in the header, where Controls and QtSettingsStore are only declared: the
// unique_ptr members need the complete types to delete them.
OptionsDialog::~OptionsDialog() = default;

qm::OptionsDialogLogic& OptionsDialog::logic() {
    return controls_->logic;
}

void OptionsDialog::OkClicked() {
    logic().OkClicked();
}

// When PressButtonForEnter returns true the key is used up; otherwise it takes the usual way
// through QWidget.
void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    // No default button: Enter presses only a button that has the focus.
    if (PressButtonForEnter(this, event, nullptr)) return;
    QWidget::keyPressEvent(event);
}
