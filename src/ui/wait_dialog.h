#pragma once
// The wait dialog: shown by Cancel and by closing the main window, it stays until the
// main window's process component is ready, and at least for one tick of its own timer.

#include <QDialog>
#include <functional>

#include "conversion/window_roles.h"
#include "window_logic/wait_dialog_logic.h"

class QLabel;
class QTimer;

namespace qm {
class GradientBar;
}

class WaitWindow : public QDialog, public qm::WaitDialog {
    Q_OBJECT
  public:
    // `processReady` tells whether no process component of the conversion waits for a run. The dialog is
    // centred on `mainWindow` and kept above it.
    WaitWindow(QWidget* mainWindow, std::function<bool()> processReady);

    // Modeless, centred on the main window, on top. Hides QWidget::show so that every showing centres.
    void show() override;

    qm::GradientBar* waitProgress;
    QLabel* waitLabel;
    QTimer* readyCheckTimer;

  public slots:
    // One tick: the bar 2 further (up to 100), and the dialog hides once the component is ready.
    void ReadyCheckTick();
    // Escape and the window system's close do not close it; only its own tick hides it.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CentreOnMainWindow();

    QWidget* mainWindow_;
    qm::WaitDialogLogic rule_;
};
