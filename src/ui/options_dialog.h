#pragma once
// The options dialog: the two passwords and the places of Ghostscript and the converter, each with the
// check box that switches it on. The conversion reads these controls directly, so a change counts at once.

#include <QWidget>

#include <memory>

#include "settings/form_storage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QtSettingsStore;

namespace qm {
class OptionsDialogLogic;
class FileField;
class TextSpinBox;
class KeyStore;
class SecretStore;
}  // namespace qm

class OptionsDialog : public QWidget {
    Q_OBJECT
  public:
    // Created hidden; `mainWindow` is where the dialog is first centred, not its parent. The dialog's
    // settings store keeps its values in `keys` and the passwords in `secrets`; a failing save goes to
    // `report` (empty: the error message box). The values are restored at once, and again each time the
    // dialog turns from hidden to shown.
    OptionsDialog(QWidget* mainWindow, std::shared_ptr<qm::KeyStore> keys,
                  std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report = {});
    ~OptionsDialog() override;

    QWidget* mainWindow() const { return mainWindow_; }

    QGroupBox* optionsGroup;
    QCheckBox* chkOwnerPWD;
    QLineEdit* edtOwner;
    QCheckBox* chkUser;
    QLineEdit* edtUser;
    QCheckBox* chkGS;
    qm::FileField* edtGS;
    QCheckBox* chkPDFto;
    qm::FileField* edtPDFto;
    QLabel* lblJobs;
    qm::TextSpinBox* edtJobs;  // how many conversions run at once
    QPushButton* okButton;

  public slots:
    void OkClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The window logic on this dialog, made once the controls stand.
    struct Controls;
    qm::OptionsDialogLogic& logic();

    QWidget* mainWindow_;
    std::unique_ptr<Controls> controls_;
    // Last, so that it goes first and makes its destroy-time save while the controls still stand.
    std::unique_ptr<QtSettingsStore> formStorage;
};
