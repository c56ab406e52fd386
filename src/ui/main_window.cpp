/*
 * Builds the main window's controls and joins them to the window logic and the conversion engine.
 * A click, key, timer tick, drop or runner callback reaches a handler of MainWindow, which in most
 * cases passes it straight on to the logic held in Engine; the logic then acts on the controls
 * through the role interfaces that Engine implements. The order of construction matters: the
 * layout makes the controls, Engine takes their pointers, Wire connects the signals, and only then
 * does the first enabling pass run through Engine. The settings stores follow at the end, and the
 * other windows are handed over later by setDialogs, so code that needs one of those must cope
 * with its absence.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/profile.h"
#include "conversion/run_step.h"
#include "conversion/window_roles.h"
#include "platform/files.h"
#include "settings/persisted_layout.h"
#include "ui/add_entry_dialog.h"
#include "ui/dialog_showing.h"
#include "ui/form_binding.h"
#include "ui/info_dialog.h"
#include "ui/layout_builder.h"
#include "ui/options_dialog.h"
#include "ui/role_adapters.h"
#include "ui/wait_dialog.h"
#include "widgets/caption_label.h"
#include "widgets/colours.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/flat_button.h"
#include "widgets/folder_field.h"
#include "widgets/fonts.h"
#include "widgets/gradient_bar.h"
#include "widgets/log_view.h"
#include "widgets/status_bar.h"
#include "widgets/text_spin_box.h"
#include "widgets/transparent_picture.h"
#include "window_logic/main_window_geometry.h"
#include "window_logic/main_window_logic.h"
#include "window_logic/options_dialog_logic.h"
#include "window_logic/progress_display.h"
#include "window_logic/window_keys.h"

namespace {

// Q and S are the two crossings between the widgets' UTF-16 and the UTF-8 that the logic works in.
// Lengths and positions do not carry over: "ä" is one QChar on this side and two bytes on the
// other.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

// A child widget normally lets its parent show through. With the filling on, a panel paints its
// own background, so the one raised last really hides the one behind it; settingsPanel and
// logPanel depend on this.
QFrame* MakePanel(LayoutBuilder& build, std::string_view name) {
    auto* panel = build.make<QFrame>(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    return panel;
}

// Every line of the list the same height, whatever the style would give it.
class LineHeightDelegate : public QStyledItemDelegate {
  public:
    LineHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

}  // namespace

// The conversion engine on this window's controls.
struct MainWindow::Engine : qm::Log,
                            qm::MessageBox,
                            qm::ProgressAnimation,
                            qm::ProgressBar,
                            qm::StatusLine,
                            qm::ConvertButtons,
                            qm::WaitDialog,
                            qm::ConversionSettings,
                            qm::LogContents,
                            qm::MainWindowActions {
    // The adapters among the members copy the window's control pointers while Engine is being
    // constructed, so BuildLayout must have set those pointers before. `*this` can already be
    // handed out here because the role bases are complete before the first member is initialised.
    explicit Engine(MainWindow& window, qm::UiThread& ui)
        : w(window), profile(qm::HostProfile()), runStep(w.conversionProcess, ui, *this, profile) {
        // Asked anew at each call, so a number changed in the options dialog counts the next time
        // the run step asks. Before the dialog is handed over, the starting number stands in for
        // it.
        runStep.setJobs([this] { return o() ? o()->edtJobs->value() : qm::kJobsAtFirst; });
        displayTimer.setInterval(static_cast<int>(qm::kProgressDisplayMilliseconds));
        QObject::connect(&displayTimer, &QTimer::timeout, [this] { display.tick(); });
    }

    // The order of these members is part of the code: they are initialised as declared, whatever
    // order the constructor lists. `w` comes first because the adapters read it, displayTimer
    // stands before the adapter that points to it, and `logic` comes last because it is given the
    // adapters above. Destruction runs the other way, so `logic` goes while they still exist.
    MainWindow& w;
    const qm::Profile& profile;
    qm::ScriptRunStep runStep;
    qm::QtCheckBox zoomBox{w.chkZoom}, encBox{w.chkEnc}, outPathBox{w.chkOutPath}, gsDeviceBox{w.chkGSDevice},
        newFolderBox{w.chkNewFolder}, subDirsBox{w.chkSubDirs};
    qm::QtShown openOutput{w.openOutputButton};
    qm::QtTextField zoomField{w.edtZoom}, encField{w.edtEnc}, outDirField{w.edtOutDir},
        gsDeviceField{w.edtGSDevice};
    qm::QtTimer pipePoll{w.pipePollTimer};
    QTimer displayTimer;
    qm::QtTimer displayTick{&displayTimer};
    qm::ProgressDisplay display{*this, *this, displayTick};
    qm::QtEntryList entries{w.entryList};
    qm::MainWindowLogic logic{
        qm::MainWindowControls{entries, *this, *this, *this, *this, pipePoll, zoomBox, zoomField, encBox,
                               encField, outPathBox, outDirField, gsDeviceBox, gsDeviceField, newFolderBox,
                               subDirsBox, openOutput, *this},
        *this};

    // Made at each press, so that it sees the tool folder of that moment.
    qm::ConvertAction action() {
        return qm::ConvertAction(qm::ConvertRoles{*this, *this, *this, entries, *this, runStep,
                                                  w.conversionProcess.Environment, w.State, *this},
                                 profile, w.ToolFolder);
    }

    // Both the Cancel button and a close of the window are given this set, so they act on the same
    // state and the same processes. It is put together at each call.
    qm::CancelRoles cancelRoles() {
        return qm::CancelRoles{w.State, *this, *this, *this, runStep.Processes(), *this};
    }

    // Log
    void append(const std::string& line) override { w.AppendLog(Q(line)); }
    void showPending() override { w.logMemo->flush(); }
    // LogContents
    std::string text() override { return S(w.logMemo->wholeText()); }
    void clear() override { w.logMemo->clearAll(); }
    // MessageBox
    void showError(const std::string& text) override { qm::ShowError(&w, Q(text)); }
    // ProgressBar
    int position() const override { return w.progress->position(); }
    void setPosition(int position) override { w.progress->setPosition(position); }
    // ProgressAnimation
    void start() override { w.progressTimer->start(); }
    void stop() override { w.progressTimer->stop(); }
    // The display is emptied together with the bar, so that no figure of an earlier run is left in
    // it for a later tick to show.
    void reset() override {
        display.drop();
        w.progress->setPosition(0);
    }
    // Two things can drive the bar: the one-second progressTimer, or real figures of done and
    // total. Once real figures arrive the timer is stopped, as its ticks would otherwise go on
    // reaching the logic beside them; a later start() sets it going again. The figures go through
    // `display`, which has a timer of its own, and not straight to the bar.
    void fill(int done, int total, const std::string& text) override {
        w.progressTimer->stop();
        display.show(done, total, text);
    }
    // StatusLine
    void setText(const std::string& text) override { w.statusLine->setText(Q(text)); }
    // ConvertButtons
    void setConvertEnabled(bool enabled) override { w.convertButton->setEnabled(enabled); }
    // Both colours are fixed: false sets plain black and does not bring back a colour from the
    // layout table or the palette.
    void setCancelCaptionRed(bool red) override {
        w.cancelButton->setCaptionColor(red ? QColor(Qt::red) : QColor(Qt::black));
    }
    void setCancelEnabled(bool enabled) override { w.cancelButton->setEnabled(enabled); }
    // WaitDialog
    void show() override {
        // The wait window is handed over only after construction. Without one the request passes
        // with no effect.
        if (w.waitWindow_) w.waitWindow_->show();
    }
    // ConversionSettings: main window
    std::string edtStart() const override { return S(w.edtStart->text()); }
    // The page bounds go out as typed, with no check and no conversion to a number. Like the other
    // getters of this role, this one reads its control at the moment of the call and keeps no
    // copy, so a change made during a conversion is seen by whatever asks next.
    std::string edtEnd() const override { return S(w.edtEnd->text()); }
    bool chkComplex() const override { return w.chkComplex->isChecked(); }
    bool chkFrames() const override { return w.chkFrames->isChecked(); }
    bool chkImages() const override { return w.chkImages->isChecked(); }
    bool chkHidden() const override { return w.chkHidden->isChecked(); }
    bool chkPdfLinks() const override { return w.chkPdfLinks->isChecked(); }
    bool chkMerge() const override { return w.chkMerge->isChecked(); }
    bool chkZoom() const override { return w.chkZoom->isChecked(); }
    std::string edtZoom() const override { return S(w.edtZoom->text()); }
    bool chkEnc() const override { return w.chkEnc->isChecked(); }
    std::string edtEnc() const override { return S(w.edtEnc->text()); }
    bool chkXML() const override { return w.chkXML->isChecked(); }
    bool chkGSDevice() const override { return w.chkGSDevice->isChecked(); }
    std::string edtGSDevice() const override { return S(w.edtGSDevice->text()); }
    bool chkOutPath() const override { return w.chkOutPath->isChecked(); }
    std::string edtOutDir() const override { return S(w.edtOutDir->text()); }
    bool chkSubDirs() const override { return w.chkSubDirs->isChecked(); }
    bool chkNewFolder() const override { return w.chkNewFolder->isChecked(); }
    bool chkSelected() const override { return w.chkSelected->isChecked(); }
    void setEdtOutDir(const std::string& text) override { w.edtOutDir->setText(Q(text)); }
    // ConversionSettings: options dialog
    bool chkOwnerPWD() const override { return o() && o()->chkOwnerPWD->isChecked(); }
    // Without an options dialog a field counts as empty and a box as not ticked, so a caller
    // cannot tell a missing dialog from one with nothing set.
    std::string edtOwner() const override { return o() ? S(o()->edtOwner->text()) : std::string(); }
    bool chkUser() const override { return o() && o()->chkUser->isChecked(); }
    std::string edtUser() const override { return o() ? S(o()->edtUser->text()) : std::string(); }
    bool chkGS() const override { return o() && o()->chkGS->isChecked(); }
    std::string edtGS() const override { return o() ? S(o()->edtGS->text()) : std::string(); }
    bool chkPDFto() const override { return o() && o()->chkPDFto->isChecked(); }
    std::string edtPDFto() const override { return o() ? S(o()->edtPDFto->text()) : std::string(); }

    // MainWindowActions
    void ShowDialog(qm::MainWindowDialog dialog) override {
        // The leading :: picks the free function. Inside this member the plain name would find the
        // member itself, which takes other arguments. For the same reason Engine writes
        // qm::ShowError and qm::RunReportingErrors in full.
        switch (dialog) {
            case qm::MainWindowDialog::SelectFiles:
                ::ShowDialog(w.addEntryDialog_, &w);
                break;
            case qm::MainWindowDialog::Options:
                ::ShowDialog(w.optionsDialog_, &w);
                break;
            case qm::MainWindowDialog::Info:
                ::ShowDialog(w.infoDialog_, &w);
                break;
        }
    }
    void ShowLogPanel(bool log) override { w.ShowLogPanel(log); }
    // An empty optional means that no file was chosen; the caller must keep that apart from a
    // path.
    std::optional<std::string> PickLogFile(const std::string& startFolder,
                                           const std::string& fileName) override {
        qm::OpenFileRequest request;
        request.save = true;
        request.startFolder = qm::StartFolderOrDocuments(startFolder);
        request.fileName = Q(fileName);
        request.filters = {{qm::kTextFilesType, qm::FileFilter::Lists::Texts},
                           {qm::kAllFilesType, qm::FileFilter::Lists::Everything}};
        request.defaultSuffix = "txt";
        const std::optional<QString> chosen = qm::PickSaveFile(&w, request);
        if (!chosen) return std::nullopt;
        return S(*chosen);
    }
    void OpenDocument(const std::string& path) override {
        // Made with fromLocalFile so that characters with a meaning in URLs stay part of the name:
        // in "a#1.html" parsed as a URL, "#1" would be taken for the fragment and the file "a"
        // looked for.
        QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
    }
    void RunReportingErrors(const std::function<void()>& handler) override {
        qm::RunReportingErrors(&w, handler);
    }
    void SaveSettings() override {
        // The store is made as the last step of the window's constructor, after the logic is
        // already at work, so until then there is nothing to save to.
        if (w.formStorage) w.formStorage->closeAccepted();
    }
    void HideWindow() override { w.hide(); }
    void EndProgram() override {
        // Closing the main window is final, whatever other window is open. Not QApplication::quit(): that
        // closes the windows one by one in no set order, stops at the first that refuses (the wait dialog
        // refuses every close), and then does not quit while a dialog it did not reach is still on screen.
        // Outside the event loop, where a test drives the window, there is nothing to end.
        if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    }

    // Null until setDialogs has run, so each use tests it first. It is fetched from the window
    // every time, as a copy taken when Engine is made would stay null.
    const OptionsDialog* o() const { return w.optionsDialog_; }
};

MainWindow::MainWindow(qm::UiThread& ui, std::shared_ptr<qm::KeyStore> keys,
                       std::shared_ptr<qm::SecretStore> secrets, std::string toolFolder)
    : conversionProcess(ui), consoleRunner(ui) {
    ToolFolder = toolFolder.empty() ? qm::ToolFolder(qm::HostProfile(), qm::OwnExecutablePath())
                                    : std::move(toolFolder);
    BuildLayout();
    // Must stand between the two neighbouring steps: the adapters need the finished controls,
    // while Wire's handlers and the enabling pass in SetUpControls go through engine_.
    engine_ = std::make_unique<Engine>(*this, ui);
    Wire();
    SetUpControls();
    registryStorage = std::move(keys);
    // Given the member registryStorage and not `keys`, which is empty once it has been moved from.
    // The two statements cannot change places.
    formStorage = std::make_unique<QtSettingsStore>(
        this, qm::MainWindowLayout(), registryStorage, std::move(secrets),
        [this](const std::string& text) { qm::ShowError(this, Q(text)); }, true);
}

// Defaulted here and not in the header because engine_ owns an Engine, and deleting it needs the
// complete type, which only this file defines.
MainWindow::~MainWindow() = default;

// A separate step after construction because the windows need each other: InfoDialog, for one,
// takes the main window in its constructor, so the main window has to exist first. The pointers
// are borrowed; Forms holds the windows themselves as members.
void MainWindow::setDialogs(AddEntryDialog* selectFiles, OptionsDialog* options, InfoDialog* info,
                            WaitWindow* wait) {
    addEntryDialog_ = selectFiles;
    if (selectFiles)
        selectFiles->setAddEntry([this](const std::string& entry) { engine_->logic.AddTypedEntry(entry); });
    optionsDialog_ = options;
    infoDialog_ = info;
    waitWindow_ = wait;
}

// The calls of build.make must follow the layout table exactly, since each asks for the table's
// next control by name. A control added, removed or moved here needs the same change in the table,
// and the order also decides what lies on top. finish() comes after the last one, when the tab
// order can be set.
void MainWindow::BuildLayout() {
    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::mainWindow);
    LayoutBuilder build(this, layout);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The designed size is the smallest; larger, the controls follow the shared geometry rule.
    setMinimumSize(qm::SmallestMainWidth(), qm::SmallestMainHeight());
    resize(layout.clientWidth, layout.clientHeight);
    move(270, 209);
    setFont(qm::DialogFont());
    setAcceptDrops(true);

    bannerPanel = MakePanel(build, "bannerPanel");
    bannerPicture = build.make<qm::TransparentPicture>("bannerPicture");
    // The banner has no transparent colour: every click on it counts.
    bannerPicture->setTransparentColor(QColor());
    bannerPicture->setPicture(build.picture("bannerPicture"));
    bannerPicture->setCursor(Qt::PointingHandCursor);
    overlayPicture = build.make<qm::TransparentPicture>("overlayPicture");
    overlayPicture->setPicture(build.picture("overlayPicture"));
    statusLine = build.make<qm::StatusBar>("statusLine");
    rightStrip = MakePanel(build, "rightStrip");
    workArea = MakePanel(build, "workArea");
    // Undoes what MakePanel switched on: this panel lets whatever lies behind it show through.
    workArea->setAutoFillBackground(false);
    // Everything in the work area writes its text in the highlight colour; the buttons paint their own.
    QPalette work = workArea->palette();
    // Both roles are needed, as labels and check boxes draw their text with WindowText, while
    // input fields and lists use Text. Child widgets take the change over from this panel's
    // palette.
    work.setColor(QPalette::WindowText, work.color(QPalette::Highlight));
    work.setColor(QPalette::Text, work.color(QPalette::Highlight));
    workArea->setPalette(work);

    listArea = MakePanel(build, "listArea");
    listPanel = MakePanel(build, "listPanel");
    listCaption = build.make<qm::CaptionLabel>("listCaption");
    entryList = build.make<QListWidget>("entryList");
    entryList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Not uniform: the widest entry, not the first, sets how far the list scrolls sideways.
    entryList->setItemDelegate(new LineHeightDelegate(13, entryList));
    listButtons = MakePanel(build, "listButtons");
    using Button = qm::FlatButton;
    addEntryButton = build.make<Button>("addEntryButton");
    deleteEntryButton = build.make<Button>("deleteEntryButton");
    clearEntriesButton = build.make<Button>("clearEntriesButton");
    cancelButton = build.make<Button>("cancelButton");
    convertButton = build.make<Button>("convertButton");
    convertButton->setKeepsColorOnHover(true);
    listDivider = MakePanel(build, "listDivider");

    settingsPanel = MakePanel(build, "settingsPanel");
    progress = build.make<qm::GradientBar>("progress");
    progress->setRange(0, 100);
    pagesLabel = build.make<QLabel>("pagesLabel");
    edtStart = build.make<QLineEdit>("edtStart");
    toPageLabel = build.make<QLabel>("toPageLabel");
    edtEnd = build.make<QLineEdit>("edtEnd");
    chkComplex = build.make<QCheckBox>("chkComplex");
    chkFrames = build.make<QCheckBox>("chkFrames");
    chkImages = build.make<QCheckBox>("chkImages");
    chkHidden = build.make<QCheckBox>("chkHidden");
    chkSubDirs = build.make<QCheckBox>("chkSubDirs");
    chkPdfLinks = build.make<QCheckBox>("chkPdfLinks");
    chkMerge = build.make<QCheckBox>("chkMerge");
    chkZoom = build.make<QCheckBox>("chkZoom");
    edtZoom = build.make<QLineEdit>("edtZoom");
    chkXML = build.make<QCheckBox>("chkXML");
    chkSelected = build.make<QCheckBox>("chkSelected");
    chkEnc = build.make<QCheckBox>("chkEnc");
    edtEnc = build.make<QLineEdit>("edtEnc");
    chkGSDevice = build.make<QCheckBox>("chkGSDevice");
    edtGSDevice = build.make<QLineEdit>("edtGSDevice");
    chkOutPath = build.make<QCheckBox>("chkOutPath");
    edtOutDir = build.make<qm::FolderField>("edtOutDir");
    chkNewFolder = build.make<QCheckBox>("chkNewFolder");
    chkNewFolder->setEnabled(false);
    optionsButton = build.make<Button>("optionsButton");
    showLogButton = build.make<Button>("showLogButton");
    helpButton = build.make<Button>("helpButton");

    logPanel = MakePanel(build, "logPanel");
    logMemo = build.make<qm::LogView>("logMemo");
    logMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log stays editable, but Tab moves on: a keyboard user is never caught in it.
    logMemo->setTabChangesFocus(true);
    logMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo->setFrameShape(QFrame::StyledPanel);
    logMemo->setFrameShadow(QFrame::Sunken);
    hideLogButton = build.make<Button>("hideLogButton");
    openOutputButton = build.make<Button>("openOutputButton");
    // A child hidden explicitly stays hidden when its window is shown. The logic is given the
    // button through the openOutput adapter.
    openOutputButton->hide();
    build.finish();
    // Alt and a letter press the button the windows' rule names: "&Hilfe" leaves its H to "&Hinzufügen".
    for (Button* button : findChildren<Button*>()) {
        // A caption with no underlined letter gives an empty optional, and the button then takes
        // no Alt letter. For "&Hilfe" the letter is H, the rule answers with the name of the
        // "&Hinzufügen" button, the names differ, and the Hilfe button is set to false.
        const std::optional<char32_t> letter = qm::UnderlinedLetter(S(button->text()));
        button->setTakesAltLetter(letter && qm::FlatButtonForAltLetter(qm::FormId::mainWindow, *letter) ==
                                                S(button->objectName()));
    }

    // Drops on this window follow its own rule, and edtOutDir's: the text fields, the list and the log
    // would otherwise take them as text.
    for (QWidget* child : findChildren<QWidget*>()) {
        // A drag over a child that refuses drops goes to the nearest parent that accepts them, in
        // the end this window and its dropEvent. Parts inside edtOutDir count as the field and are
        // left alone. The loop sees only controls that already exist, so it has to stay after the
        // last make.
        if (child != edtOutDir && !edtOutDir->isAncestorOf(child)) child->setAcceptDrops(false);
    }

    // Neither timer starts here. The engine's start() and stop() run progressTimer, and
    // pipePollTimer is handed to the logic through the pipePoll adapter.
    progressTimer = new QTimer(this);
    progressTimer->setObjectName("progressTimer");
    progressTimer->setInterval(1000);
    pipePollTimer = new QTimer(this);
    pipePollTimer->setObjectName("pipePollTimer");
    pipePollTimer->setInterval(10);
}

void MainWindow::Wire() {
    // Turns a handler into a slot that reports its errors in a message over this window, as an
    // exception must not travel out of a slot into Qt's event loop. The returned lambda is kept by
    // the connection long after Wire has returned, so it holds `this` and `handler` by value.
    auto guarded = [this](void (MainWindow::*handler)()) {
        return [this, handler] { qm::RunReportingErrors(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(addEntryButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::AddEntryClicked));
    connect(deleteEntryButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::DeleteEntryClicked));
    connect(clearEntriesButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::ClearEntriesClicked));
    // The Convert handler reports its own errors: a close may wait for it to return.
    connect(convertButton, &qm::FlatButton::clicked, this, &MainWindow::ConvertClicked);
    connect(optionsButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::OptionsClicked));
    connect(cancelButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::CancelClicked));
    connect(showLogButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::ShowLogClicked));
    connect(hideLogButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::HideLogClicked));
    connect(openOutputButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::OpenOutputClicked));
    connect(logMemo, &qm::LogView::saveAsked, this, guarded(&MainWindow::SaveLogClicked));
    connect(logMemo, &qm::LogView::clearAsked, this, guarded(&MainWindow::ClearLogClicked));
    connect(chkNewFolder, &QCheckBox::toggled, this, guarded(&MainWindow::OutputSettingsChanged));
    connect(edtOutDir, &QLineEdit::textChanged, this, guarded(&MainWindow::OutputSettingsChanged));
    connect(helpButton, &qm::FlatButton::clicked, this, guarded(&MainWindow::HelpClicked));
    connect(bannerPicture, &qm::TransparentPicture::clicked, this, guarded(&MainWindow::BannerClicked));
    // Every change of state, by a click or by a restore, runs the enabling rule.
    connect(chkZoom, &QCheckBox::toggled, this, guarded(&MainWindow::ZoomBoxClicked));
    connect(chkEnc, &QCheckBox::toggled, this, guarded(&MainWindow::EncodingBoxClicked));
    connect(chkOutPath, &QCheckBox::toggled, this, guarded(&MainWindow::OutputBoxClicked));
    connect(chkGSDevice, &QCheckBox::toggled, this, guarded(&MainWindow::GsDeviceBoxClicked));
    connect(progressTimer, &QTimer::timeout, this, guarded(&MainWindow::ProgressTimerTick));
    connect(pipePollTimer, &QTimer::timeout, this, guarded(&MainWindow::PollRedirectPipe));
    entryList->installEventFilter(this);

    // Output and error text of the runner and the lines of the console command all end in the
    // logic's RunnerLine, so it is not told which stream a line came from. Only the two endings
    // are handled apart, by RunnerEnded and ConsoleCommandEnded.
    consoleRunner.OnOutputText = [this](qm::ConsoleRunner& sender, const std::string& st) {
        RunnerOutputLine(sender, st);
    };
    consoleRunner.OnErrorText = [this](qm::ConsoleRunner& sender, const std::string& st) {
        RunnerErrorLine(sender, st);
    };
    consoleRunner.OnTerminate = [this](qm::ConsoleRunner& sender) { RunnerEnded(sender); };
    consoleCommand.OnNewLine = [this](qm::ConsoleCommand& sender, const std::string& line) {
        ConsoleCommandLine(sender, line);
    };
    consoleCommand.OnTerminated = [this](qm::ConsoleCommand& sender) { ConsoleCommandEnded(sender); };
}

void MainWindow::SetUpControls() {
    ApplyLayoutColours(this, qm::LayoutOf(qm::FormId::mainWindow));
    // Registering as a drop target is setAcceptDrops in the layout.
    InitControls();
    // The starting state is that of ShowLogPanel(false): the settings in front and the log marked
    // as covered. Raising a panel and marking the log belong together. No placing is needed here,
    // as Qt sends a resize event before the window first appears.
    settingsPanel->raise();
    logMemo->setCovered(true);
}

void MainWindow::ShowLogPanel(bool log) {
    // Set before PlaceForSize, which reads it: the geometry depends on which panel is in front.
    // The log is marked as uncovered only after it has been raised and placed.
    logInFront_ = log;
    (log ? logPanel : settingsPanel)->raise();
    PlaceForSize();
    logMemo->setCovered(!log);
}

void MainWindow::PlaceForSize() {
    // Every rectangle is worked out afresh from the window's present size and not from where a
    // control stands now, so repeated calls do not add up to a drift. A name with no control in
    // this window is skipped. setGeometry counts from the parent's corner, so the rule must give
    // each rectangle relative to the parent panel.
    for (const qm::PlacedControl& placed : qm::MainWindowGeometry(width(), height(), logInFront_)) {
        if (QWidget* control = FindControl(this, placed.name)) {
            const qm::Rect& r = placed.rect;
            control->setGeometry(r.left, r.top, r.width, r.height);
        }
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceForSize();
}

void MainWindow::SaveLogClicked() {
    engine_->logic.SaveLogClicked();
}

void MainWindow::ClearLogClicked() {
    engine_->logic.ClearLogClicked();
}

// Shared by the four box handlers and the set-up. It is not told which box changed, so it can be
// called at any time once engine_ exists.
void MainWindow::InitControls() {
    engine_->logic.InitControls();
}

void MainWindow::ZoomBoxClicked() {
    InitControls();
}
void MainWindow::EncodingBoxClicked() {
    InitControls();
}
void MainWindow::OutputBoxClicked() {
    InitControls();
    // This box does more than enable fields: it is part of the output settings, so it also reports
    // the change that the folder field and chkNewFolder report through their own signals.
    OutputSettingsChanged();
}
void MainWindow::GsDeviceBoxClicked() {
    InitControls();
}

void MainWindow::AppendEntry(const QString& entry) {
    entryList->addItem(entry);
}

void MainWindow::AppendLog(const QString& line) {
    logMemo->appendLine(line);
}

bool MainWindow::ProcessesReady() const {
    return engine_->runStep.AllReady();
}

void MainWindow::AddEntryClicked() {
    engine_->logic.AddEntryClicked();
}

void MainWindow::DeleteEntryClicked() {
    engine_->logic.DeleteEntryClicked();
}

void MainWindow::EntryListKeyDown(int key) {
    // The logic knows the Delete key by its own code, so Qt's is translated; any other code would
    // pass unchanged. The event filter calls this for Delete alone.
    engine_->logic.EntryListKeyDown(key == Qt::Key_Delete ? qm::kVkDelete : key);
}

void MainWindow::ClearEntriesClicked() {
    engine_->logic.ClearEntriesClicked();
}

void MainWindow::ConvertClicked() {
    // The logic gets a function that makes the action, not a finished one, so the roles and the
    // tool folder are collected only when it decides to go ahead.
    Engine& engine = *engine_;
    engine.logic.PressConvert([&engine] { return engine.action(); });
}

void MainWindow::OpenOutputClicked() {
    engine_->logic.OpenOutputClicked();
}

void MainWindow::OutputSettingsChanged() {
    engine_->logic.OutputSettingsChanged();
}

void MainWindow::OptionsClicked() {
    engine_->logic.OptionsClicked();
}

void MainWindow::CancelClicked() {
    engine_->logic.CancelClicked(engine_->cancelRoles());
}

void MainWindow::ShowLogClicked() {
    engine_->logic.ShowLogClicked();
}

void MainWindow::HideLogClicked() {
    engine_->logic.HideLogClicked();
}

void MainWindow::HelpClicked() {
    engine_->logic.HelpClicked(ToolFolder);
}

void MainWindow::OpenUrl(const QString& path) {
    engine_->logic.OpenUrl(S(path));
}

void MainWindow::BannerClicked() {
    engine_->logic.BannerClicked();
}

void MainWindow::ProgressTimerTick() {
    engine_->logic.ProgressTimerTick();
}

void MainWindow::PollRedirectPipe() {
    // The timer can tick while there is no process. Otherwise the order counts: whether the
    // process runs is found out before the logic is entered, and the pipe is read only when the
    // logic calls back. Text written just before the process ended can therefore still be fetched
    // in the tick that first sees it ended.
    if (!RedirProcess) return;
    engine_->logic.PollRedirectPipe(qm::IsProcessRunning(*RedirProcess), [this] {
        std::string text;
        qm::ReadPipeText(*RedirProcess, 0, text);
        return text;
    });
}

void MainWindow::FilesDropped(const QStringList& paths) {
    std::vector<std::string> dropped;
    for (const QString& path : paths) dropped.push_back(S(path));
    engine_->logic.FilesDropped(dropped);
}

void MainWindow::ExecApp(const std::string& commandLine) {
    consoleRunner.Run("", commandLine, "");
}

void MainWindow::RunnerOutputLine(qm::ConsoleRunner&, const std::string& st) {
    engine_->logic.RunnerLine(st);
}

void MainWindow::RunnerErrorLine(qm::ConsoleRunner&, const std::string& st) {
    engine_->logic.RunnerLine(st);
}

void MainWindow::RunnerEnded(qm::ConsoleRunner&) {
    engine_->logic.RunnerEnded();
}

void MainWindow::ConsoleCommandLine(qm::ConsoleCommand&, const std::string& NewLine) {
    engine_->logic.RunnerLine(NewLine);
}

void MainWindow::ConsoleCommandEnded(qm::ConsoleCommand&) {
    engine_->logic.ConsoleCommandEnded();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The logic decides. An ignored close event leaves the window open, and the user or the
    // program has to ask again.
    if (engine_->logic.CloseRequested(engine_->cancelRoles()))
        event->accept();
    else
        event->ignore();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous event comes from the window system, as when the window is minimised. The logic
    // is told true only when the program itself hid the window, for instance through HideWindow.
    engine_->logic.FormHidden(!event->spontaneous());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the list does. Returning true ends the event there, so the
    // list never handles Delete itself; arrows, letters and all other keys go on to it as usual.
    if (watched == entryList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            qm::RunReportingErrors(this, [this, key] { EntryListKeyDown(key->key()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Drags that carry no URLs, such as selected text, are not accepted, so nothing can be dropped
    // from them here.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    // Accepted before the paths are handled, so the drag source has its answer even when the
    // handler ends in an error message.
    event->acceptProposedAction();
    qm::RunReportingErrors(this, [this, &paths] { FilesDropped(paths); });
}
