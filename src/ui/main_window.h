#pragma once
// The main window: the list of entries, the main settings, the two conversion buttons, the log and the
// status line; it owns the conversion engine, the process component and the redirecting runner.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_state.h"
#include "platform/conversion_process.h"
#include "redirect/console_command.h"
#include "redirect/console_runner.h"
#include "redirect/pipe_reader.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class AddEntryDialog;
class OptionsDialog;
class InfoDialog;
class WaitWindow;
class QtSettingsStore;

namespace qm {
class FolderField;
class GradientBar;
class LogView;
class KeyStore;
class SecretStore;
class StatusBar;
class FlatButton;
class TransparentPicture;
class UiThread;
}  // namespace qm

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // The settings store keeps the window's values in `keys` and the passwords in `secrets`. `toolFolder`
    // is the program's own folder with a trailing separator; empty: found from the program's own file.
    MainWindow(qm::UiThread& ui, std::shared_ptr<qm::KeyStore> keys, std::shared_ptr<qm::SecretStore> secrets,
               std::string toolFolder = {});
    ~MainWindow() override;

    // The dialogs are created after the main window; it shows them and reads the options dialog.
    void setDialogs(AddEntryDialog* selectFiles, OptionsDialog* options, InfoDialog* info, WaitWindow* wait);

    // Banner band and overlay.
    QFrame* bannerPanel;
    qm::TransparentPicture* bannerPicture;
    qm::TransparentPicture* overlayPicture;
    qm::StatusBar* statusLine;
    QFrame* rightStrip;
    QFrame* workArea;
    // List area.
    QFrame* listArea;
    QFrame* listPanel;
    QLabel* listCaption;
    QListWidget* entryList;
    QFrame* listButtons;
    qm::FlatButton* addEntryButton;      // "&Hinzufügen"
    qm::FlatButton* deleteEntryButton;   // "&Löschen"
    qm::FlatButton* clearEntriesButton;  // "&Alle löschen"
    qm::FlatButton* cancelButton;        // "A&bbrechen"
    qm::FlatButton* convertButton;       // "&Konvertieren"
    QFrame* listDivider;
    // Settings panel.
    QFrame* settingsPanel;
    qm::GradientBar* progress;
    QLabel* pagesLabel;
    QLineEdit* edtStart;
    QLabel* toPageLabel;
    QLineEdit* edtEnd;
    QCheckBox* chkComplex;
    QCheckBox* chkFrames;
    QCheckBox* chkImages;
    QCheckBox* chkHidden;
    QCheckBox* chkSubDirs;
    QCheckBox* chkPdfLinks;
    QCheckBox* chkMerge;
    QCheckBox* chkZoom;
    QLineEdit* edtZoom;
    QCheckBox* chkXML;
    QCheckBox* chkSelected;
    QCheckBox* chkEnc;
    QLineEdit* edtEnc;
    QCheckBox* chkGSDevice;
    QLineEdit* edtGSDevice;
    QCheckBox* chkOutPath;
    qm::FolderField* edtOutDir;
    QCheckBox* chkNewFolder;
    qm::FlatButton* optionsButton;  // "&Optionen"
    qm::FlatButton* showLogButton;
    qm::FlatButton* helpButton;
    // Log panel.
    QFrame* logPanel;
    qm::LogView* logMemo;
    qm::FlatButton* hideLogButton;
    qm::FlatButton* openOutputButton;  // "Ausgabe öffnen"

    QTimer* progressTimer;  // progress animation, 1 s
    QTimer* pipePollTimer;  // pipe poll, 10 ms, never enabled

    qm::ConversionProcess conversionProcess;
    qm::ConsoleRunner consoleRunner;
    qm::ConsoleCommand consoleCommand;
    qm::TRedirProcess* RedirProcess = nullptr;

    // Conversion texts and the cancel flag.
    qm::ConversionState State;

    // Operations other windows use.
    void AppendEntry(const QString& entry);
    void AppendLog(const QString& line);
    // No process component of the conversion waits for a run (the wait dialog hides then).
    bool ProcessesReady() const;

  public slots:
    void SetUpControls();
    void InitControls();
    void AddEntryClicked();
    void DeleteEntryClicked();
    void ClearEntriesClicked();
    void ConvertClicked();
    void OptionsClicked();
    void CancelClicked();
    void ShowLogClicked();
    void HideLogClicked();
    void OpenOutputClicked();
    void OutputSettingsChanged();
    void SaveLogClicked();
    void ClearLogClicked();
    void HelpClicked();
    void BannerClicked();
    void ZoomBoxClicked();
    void EncodingBoxClicked();
    void OutputBoxClicked();
    void GsDeviceBoxClicked();
    void ProgressTimerTick();
    void PollRedirectPipe();

  public:
    // Files dropped onto the window, as local paths in the order of the drop.
    void FilesDropped(const QStringList& paths);
    void EntryListKeyDown(int key);
    void OpenUrl(const QString& path);
    void ExecApp(const std::string& commandLine);
    void RunnerOutputLine(qm::ConsoleRunner& sender, const std::string& st);
    void RunnerErrorLine(qm::ConsoleRunner& sender, const std::string& st);
    void RunnerEnded(qm::ConsoleRunner& sender);
    void ConsoleCommandLine(qm::ConsoleCommand& sender, const std::string& NewLine);
    void ConsoleCommandEnded(qm::ConsoleCommand& sender);

    // The folder of the program's executable with trailing separator; tests may point it elsewhere.
    std::string ToolFolder;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildLayout();
    void Wire();
    // The log panel in front, or the settings panel; the controls placed for it.
    void ShowLogPanel(bool log);
    void PlaceForSize();
    bool logInFront_ = false;

    struct Engine;
    std::unique_ptr<Engine> engine_;
    AddEntryDialog* addEntryDialog_ = nullptr;
    OptionsDialog* optionsDialog_ = nullptr;
    InfoDialog* infoDialog_ = nullptr;
    WaitWindow* waitWindow_ = nullptr;

  public:
    // The per-user key that the settings store keeps the window's values in.
    std::shared_ptr<qm::KeyStore> registryStorage;
    // Last, so that it goes first and makes its destroy-time save while the controls still stand.
    std::unique_ptr<QtSettingsStore> formStorage;
};
