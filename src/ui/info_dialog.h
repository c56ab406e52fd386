#pragma once
// The info dialog: the program's name and version, the tools it builds on, and a credits roll that a
// double-click on the panel starts after Ctrl and Alt were pressed together.

#include <QWidget>

#include <memory>

#include "window_logic/info_dialog_logic.h"

class QLabel;
class QPushButton;

namespace qm {
class CreditsPanel;
class ShadowLabel;
}  // namespace qm

class InfoDialog : public QWidget {
    Q_OBJECT
  public:
    // Created hidden; `mainWindow` is where the dialog is first centred, not its parent.
    explicit InfoDialog(QWidget* mainWindow);
    ~InfoDialog() override;

    QWidget* mainWindow() const { return mainWindow_; }

    QLabel* uprightPicture;
    QLabel* badgePicture;
    qm::CreditsPanel* creditsPanel;
    qm::ShadowLabel* nameLabel;
    qm::ShadowLabel* addressLabel;
    qm::ShadowLabel* writtenWithLabel;
    qm::ShadowLabel* componentsLabel;
    QPushButton* okButton;

  public slots:
    void KeyPressed(const QKeyEvent* event);
    void CreditsPanelDoubleClicked();
    void OkClicked();
    void DialogClosed();
    void DialogShown();

  protected:
    // Every key press goes to KeyPressed before the control that has the focus sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The window logic on this dialog's controls, made once the controls stand.
    struct Controls;
    qm::InfoDialogLogic& logic();

    QWidget* mainWindow_;
    std::unique_ptr<Controls> controls_;
};
