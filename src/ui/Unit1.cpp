/*
 * Builds and runs the main window: a list of PDF entries, the conversion settings, a log and the
 * buttons that act on them. Clicks, timer ticks and child process events arrive through the
 * connections made in Wire and end in small handlers. Converting, cancelling and closing go
 * through Engine, an adapter that presents this window's controls to the qm conversion code as a
 * set of plain interfaces. The end of the program is shared between closeEvent, the Convert
 * handler and hideEvent, which agree through closing_ and closeAfterPress on when the event loop
 * may stop.
 */
#include "ui/Unit1.h"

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

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/profile.h"
#include "conversion/run_step.h"
#include "conversion/window_roles.h"
#include "platform/files.h"
#include "settings/persisted_layout.h"
#include "ui/DialogShowing.h"
#include "ui/FormBinding.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/frmTerminate.h"
#include "ui/untInfo.h"
#include "widgets/CaptionLabel.h"
#include "widgets/Colours.h"
#include "widgets/Dialogs.h"
#include "widgets/DirectoryEdit.h"
#include "widgets/FilenameEdit.h"
#include "widgets/Fonts.h"
#include "widgets/GradientProgressBar.h"
#include "widgets/LogMemo.h"
#include "widgets/StatusBar.h"
#include "widgets/TextSpinBox.h"
#include "widgets/TransparentButton.h"
#include "widgets/TransparentImage.h"

namespace {

constexpr char kDropRefused[] = "Fehler:Drop Dateien bitte nur *.PDF.";
constexpr char kRedirectEnded[] = "Konvertieren beendet....";
constexpr char kHelpFile[] = "Quillmere.html";

// Q and S convert as UTF-8 in both directions, so umlauts in paths and messages survive the round
// trip. Bytes that are not valid UTF-8 do not: they turn into replacement characters.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::NoFrame);
    // A child widget normally lets its parent show through. With auto-fill the panel paints its
    // own window colour.
    panel->setAutoFillBackground(true);
    return panel;
}

// Returns the widget under its own type, so that one expression can create, name and position a
// control and still be stored in a typed member. The geometry is relative to the parent given at
// construction.
template <typename T>
T* Place(T* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

qm::TransparentButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                                  const QRect& geometry) {
    return Place(new qm::TransparentButton(caption, parent), name, geometry);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    return Place(new QCheckBox(caption, parent), name, geometry);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry) {
    return Place(new QLineEdit(parent), name, geometry);
}

// Ends the program's event loop: closing the main window is final, whatever other window is open. Not
// QApplication::quit(): that closes the windows one by one in no set order, stops at the first that refuses
// (the wait dialog refuses every close), and then does not quit while a dialog it did not reach is still on
// screen. Outside the event loop, where a test drives the window, there is nothing to end.
void EndProgram() {
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Every line of the list the same height, whatever the style would give it.
class LineHeightDelegate : public QStyledItemDelegate {
  public:
    LineHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is replaced; the width is still the one the base class measures for the
        // text.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

}  // namespace

// The conversion engine on this window's controls.
struct TfrmMain::Engine : qm::Log,
                          qm::MessageBox,
                          qm::EntryList,
                          qm::ProgressAnimation,
                          qm::StatusLine,
                          qm::ConvertButtons,
                          qm::WaitDialog,
                          qm::ConversionSettings {
    // Members are initialised in the order they are declared: runStep takes w's process object and
    // the profile, so w and profile must stay above it.
    explicit Engine(TfrmMain& window, qm::UiThread& ui)
        : w(window), profile(qm::HostProfile()), runStep(w.JvCreateProcess1, ui, *this, profile) {
        // Read each time the run step asks, so a change in the options dialog counts without a new
        // Engine. Before setDialogs has supplied that dialog the answer is one job.
        runStep.setJobs([this] { return o() ? o()->edtJobs->value() : 1; });
    }

    TfrmMain& w;
    const qm::Profile& profile;
    qm::ScriptRunStep runStep;
    qm::CloseAfterPress closeAfterPress;

    // Made at each press, so that it sees the tool folder of that moment.
    qm::ConvertAction action() {
        return qm::ConvertAction(qm::ConvertRoles{*this, *this, *this, *this, *this, runStep,
                                                  w.JvCreateProcess1.Environment, w.State, *this},
                                 profile, w.ToolFolder);
    }

    // Serves both the Cancel button and the closing of the window, so the two act on the same
    // state, buttons and processes.
    qm::CancelRoles cancelRoles() {
        return qm::CancelRoles{w.State, *this, *this, *this, runStep.Processes(), *this};
    }

    // Log
    void append(const std::string& line) override { w.AppendLog(Q(line)); }
    // MessageBox
    void showError(const std::string& text) override { qm::ShowError(&w, Q(text)); }
    // EntryList
    int count() const override { return w.ListBox1->count(); }
    std::string item(int index) const override {
        // QListWidget::item returns null for a row outside the list, and reading its text would
        // then crash. With three entries 0 to 2 are valid, while -1 and 3 throw.
        if (index < 0 || index >= w.ListBox1->count()) throw qm::ListIndexError(index);
        return S(w.ListBox1->item(index)->text());
    }
    int selected() const override {
        // Qt keeps the current item apart from the selection: an item can have the keyboard focus
        // without being highlighted. Only an item that is both counts here; otherwise the answer
        // is -1.
        const QListWidgetItem* current = w.ListBox1->currentItem();
        return current && current->isSelected() ? w.ListBox1->row(current) : -1;
    }
    // ProgressAnimation
    void start() override { w.Timer1->start(); }
    void stop() override { w.Timer1->stop(); }
    // Moves the bar back to 0 without touching the timer, so a running animation goes on from
    // there.
    void reset() override { w.progress->setPosition(0); }
    // StatusLine
    void setText(const std::string& text) override { w.JvStatusBar1->setText(Q(text)); }
    // ConvertButtons
    void setConvertEnabled(bool enabled) override { w.JvTransparentButton24->setEnabled(enabled); }
    void setCancelCaptionRed(bool red) override {
        w.JvTransparentButton26->setCaptionColor(red ? QColor(Qt::red) : QColor(Qt::black));
    }
    void setCancelEnabled(bool enabled) override { w.JvTransparentButton26->setEnabled(enabled); }
    // WaitDialog
    void show() override {
        // Without setDialogs there is no wait dialog, and the request passes without effect.
        if (w.formTerminate_) w.formTerminate_->show();
    }
    // ConversionSettings: main window
    std::string edtStart() const override { return S(w.edtStart->text()); }
    // The text fields are handed over as typed, possibly empty. This adapter does not check that a
    // page number or zoom factor is a number.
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
    // Without an options dialog its check boxes read as off and its text fields as empty, so
    // callers need no null check of their own.
    std::string edtOwner() const override { return o() ? S(o()->edtOwner->text()) : std::string(); }
    bool chkUser() const override { return o() && o()->chkUser->isChecked(); }
    std::string edtUser() const override { return o() ? S(o()->edtUser->text()) : std::string(); }
    bool chkGS() const override { return o() && o()->chkGS->isChecked(); }
    std::string edtGS() const override { return o() ? S(o()->edtGS->text()) : std::string(); }
    bool chkPDFto() const override { return o() && o()->chkPDFto->isChecked(); }
    std::string edtPDFto() const override { return o() ? S(o()->edtPDFto->text()) : std::string(); }

    // Looked up at each call, never kept: Engine is made in the window's constructor, while
    // frmOptions_ is filled in later by setDialogs.
    const TfrmOptions* o() const { return w.frmOptions_; }
};

TfrmMain::TfrmMain(qm::UiThread& ui, std::shared_ptr<qm::KeyStore> keys,
                   std::shared_ptr<qm::SecretStore> secrets, std::string toolFolder)
    : JvCreateProcess1(ui), StdIORedirect1(ui) {
    // A folder passed in wins; an empty one means the folder worked out from the program's own
    // path. It must end in a separator, because btnHelpClick appends the file name directly.
    ToolFolder = toolFolder.empty() ? qm::ToolFolder(qm::HostProfile(), qm::OwnExecutablePath())
                                    : std::move(toolFolder);
    // The order matters: Engine, Wire and FormCreate all work on controls that BuildLayout makes,
    // and the handlers that Wire connects reach through engine_.
    BuildLayout();
    engine_ = std::make_unique<Engine>(*this, ui);
    Wire();
    FormCreate();
    JvAppRegistryStorage1 = std::move(keys);
    // The settings store comes last, when the controls exist and the check boxes are connected, so
    // that a restored check mark also enables its field. It shares the key store with
    // JvAppRegistryStorage1.
    JvFormStorage1 = std::make_unique<QtSettingsStore>(
        this, qm::MainWindowLayout(), JvAppRegistryStorage1, std::move(secrets),
        [this](const std::string& text) { qm::ShowError(this, Q(text)); }, true);
}

// Defined here and not in the class, because destroying engine_ needs the full definition of
// Engine, which only this source has.
TfrmMain::~TfrmMain() = default;

// Must run before a button opens a dialog. The window only borrows these pointers and deletes none
// of them. The file dialog gets ListBox1 in return, so it can add entries by itself.
void TfrmMain::setDialogs(TfrmSelectFiles* selectFiles, TfrmOptions* options, TfrmInfo* info,
                          TformTerminate* terminate) {
    frmSelectFiles_ = selectFiles;
    if (selectFiles) selectFiles->setEntryList(ListBox1);
    frmOptions_ = options;
    frmInfo_ = info;
    formTerminate_ = terminate;
}

void TfrmMain::BuildLayout() {
    setObjectName("frmMain");
    setWindowTitle("Quillmere");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The controls below sit at absolute positions and no layout would move them, so the size is
    // fixed. The window flags leave out the maximize button for the same reason of a size that
    // cannot change.
    setFixedSize(662, 460);
    move(270, 209);
    setFont(qm::DialogFont());
    setAcceptDrops(true);

    // Banner band, status bar, right strip, work area: docked in this order.
    Panel2 = MakePanel(this, "Panel2", {0, 0, 662, 75});
    Image1 = Place(new qm::TransparentImage(Panel2), "Image1", {0, 0, 662, 75});
    // The banner has no transparent colour: every click on it counts.
    Image1->setTransparentColor(QColor());
    Image1->setPicture(QPixmap(":/banner.png"));
    Image1->setCursor(Qt::PointingHandCursor);
    JvImage1 = Place(new qm::TransparentImage(Panel2), "JvImage1", {232, 30, 185, 27});
    JvImage1->setPicture(QPixmap(":/overlay.png"));
    JvStatusBar1 = Place(new qm::StatusBar(this), "JvStatusBar1", {0, 441, 662, 19});
    Panel6 = MakePanel(this, "Panel6", {654, 75, 8, 366});
    // The bands fill the window exactly: 75 of banner, 366 of work area and 19 of status bar make
    // 460 in height, and 654 plus the 8 of the right strip make 662 in width. Changing one band
    // means moving its neighbours.
    Panel1 = MakePanel(this, "Panel1", {0, 75, 654, 366});
    Panel1->setAutoFillBackground(false);
    // Everything in the work area writes its text in the highlight colour; the buttons paint their own.
    QPalette work = Panel1->palette();
    // Set on the panel and not on each control: child widgets inherit the palette roles they do
    // not set themselves.
    work.setColor(QPalette::WindowText, work.color(QPalette::Highlight));
    work.setColor(QPalette::Text, work.color(QPalette::Highlight));
    Panel1->setPalette(work);

    Panel7 = MakePanel(Panel1, "Panel7", {0, 0, 654, 182});
    Panel3 = MakePanel(Panel7, "Panel3", {0, 0, 654, 182});
    Label1 = Place(new qm::CaptionLabel("   Dateien/Ordner", Panel3), "Label1", {0, 0, 654, 13});
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListBox1 = Place(new QListWidget(Panel3), "ListBox1", {0, 13, 557, 169});
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one item and use the result for the rest, which fits the delegate's
    // single line height.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new LineHeightDelegate(13, ListBox1));
    Panel4 = MakePanel(Panel3, "Panel4", {557, 13, 97, 169});
    JvTransparentButton21 = MakeButton(Panel4, "JvTransparentButton21", "&Hinzufügen", {0, 1, 94, 33});
    JvTransparentButton22 = MakeButton(Panel4, "JvTransparentButton22", "&Löschen", {0, 33, 94, 33});
    JvTransparentButton23 = MakeButton(Panel4, "JvTransparentButton23", "&Alle Löschen", {1, 65, 94, 33});
    JvTransparentButton26 = MakeButton(Panel4, "JvTransparentButton26", "A&bbrechen", {2, 102, 94, 33});
    JvTransparentButton24 = MakeButton(Panel4, "JvTransparentButton24", "&Konvertieren", {1, 135, 94, 33});
    JvTransparentButton24->setCaptionColor(Qt::red);
    JvTransparentButton24->setKeepsColorOnHover(true);
    Panel8 = MakePanel(Panel1, "Panel8", {0, 182, 654, 8});

    // Inside Panel1 the list takes 182, the dividing strip 8 and this panel 176, which adds up to
    // the 366 available.
    pnlSettings = MakePanel(Panel1, "pnlSettings", {0, 190, 654, 176});
    QWidget* s = pnlSettings;
    progress = Place(new qm::GradientProgressBar(s), "progress", {0, 0, 657, 15});
    progress->setRange(0, 100);
    Label3 = Place(new QLabel("Seiten\nvon", s), "Label3", {13, 30, 30, 26});
    edtStart = MakeEdit(s, "edtStart", {53, 32, 33, 21});
    Label4 = Place(new QLabel("bis", s), "Label4", {94, 35, 13, 13});
    edtEnd = MakeEdit(s, "edtEnd", {116, 32, 32, 21});
    chkComplex = MakeCheck(s, "chkComplex", "komplexe Dokumente", {13, 68, 145, 17});
    chkFrames = MakeCheck(s, "chkFrames", "keine Frames", {13, 92, 145, 17});
    chkImages = MakeCheck(s, "chkImages", "keine Bilder", {13, 116, 92, 17});
    chkHidden = MakeCheck(s, "chkHidden", "versteckten Text ausgeben", {13, 140, 156, 17});
    chkSubDirs = MakeCheck(s, "chkSubDirs", "mit Unterverzeichnissen", {189, 42, 140, 17});
    chkPdfLinks = MakeCheck(s, "chkPdfLinks", ".pdf Links durch .html ersetzen", {189, 68, 164, 17});
    chkMerge = MakeCheck(s, "chkMerge", "Absätze nicht verbinden", {189, 92, 156, 17});
    chkZoom = MakeCheck(s, "chkZoom", "Zoom-Faktor", {189, 116, 84, 17});
    edtZoom = MakeEdit(s, "edtZoom", {291, 112, 32, 21});
    chkXML = MakeCheck(s, "chkXML", "XML statt HTML erzeugen", {189, 140, 156, 17});
    chkSelected = MakeCheck(s, "chkSelected", "nur markiertes Dokument", {367, 44, 140, 17});
    chkEnc = MakeCheck(s, "chkEnc", "Text-Encoding", {368, 71, 89, 15});
    edtEnc = MakeEdit(s, "edtEnc", {464, 69, 167, 21});
    chkGSDevice = MakeCheck(s, "chkGSDevice", "GS-Device", {368, 94, 89, 15});
    edtGSDevice = MakeEdit(s, "edtGSDevice", {464, 92, 168, 21});
    chkOutPath = MakeCheck(s, "chkOutPath", "Ausgabe in", {368, 116, 89, 17});
    edtOutDir = Place(new qm::DirectoryEdit(s), "edtOutDir", {464, 115, 169, 21});
    chkNewFolder = MakeCheck(s, "chkNewFolder", "Neuer Ordner für jede Datei", {368, 140, 177, 17});
    chkNewFolder->setEnabled(false);
    JvTransparentButton25 = MakeButton(s, "JvTransparentButton25", "&Optionen", {496, 17, 78, 27});
    btnShowLog = MakeButton(s, "btnShowLog", "Log zeigen", {574, 17, 78, 27});
    btnHelp = MakeButton(s, "btnHelp", "&Hilfe", {606, 145, 46, 27});

    // Covers the same area as pnlSettings, and whichever was raised last is seen. It starts at
    // 206, while the progress bar ends at 190 + 15 = 205, so the bar stays visible above the log.
    pnlLog = MakePanel(Panel1, "pnlLog", {0, 206, 657, 177});
    Memo1 = Place(new qm::LogMemo(pnlLog), "Memo1", {0, 0, 549, 153});
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log stays editable, but Tab moves on: a keyboard user is never caught in it.
    Memo1->setTabChangesFocus(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFrameShape(QFrame::StyledPanel);
    Memo1->setFrameShadow(QFrame::Sunken);
    btnHideLog = MakeButton(pnlLog, "btnHideLog", "Log verbergen", {559, 2, 83, 27});

    // Focus: the settings by their order, then the list, then the log.
    QWidget* order[] = {edtStart,    edtEnd,      chkComplex, chkFrames,    chkImages,  chkHidden,
                        chkPdfLinks, chkMerge,    chkZoom,    edtZoom,      chkEnc,     edtEnc,
                        chkXML,      edtOutDir,   chkSubDirs, chkNewFolder, chkOutPath, chkGSDevice,
                        edtGSDevice, chkSelected, ListBox1,   Memo1};
    // Links each control to the one before it, 21 links for 22 controls. The calls must run from
    // front to back, since each places its second widget after its first.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Drops on this window follow its own rule, and edtOutDir's: the text fields, the list and the log
    // would otherwise take them as text.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Qt then offers the drag to the nearest parent that accepts drops, which is this window.
        // The search is recursive and covers the controls made so far, so one added after this
        // loop would keep its own drop behaviour. The isAncestorOf test spares the inner parts of
        // edtOutDir.
        if (child != edtOutDir && !edtOutDir->isAncestorOf(child)) child->setAcceptDrops(false);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // One progress step a second. Neither timer runs yet; Engine::start sets this one going.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(10);
}

void TfrmMain::Wire() {
    // Wraps a handler so that an exception it throws is reported in a message over this window. Qt
    // does not support exceptions that leave a slot and pass through its event loop.
    auto guarded = [this](void (TfrmMain::*handler)()) {
        return [this, handler] { qm::RunReportingErrors(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(JvTransparentButton21, &qm::TransparentButton::clicked, this,
            guarded(&TfrmMain::JvTransparentButton21Click));
    connect(JvTransparentButton22, &qm::TransparentButton::clicked, this,
            guarded(&TfrmMain::JvTransparentButton22Click));
    connect(JvTransparentButton23, &qm::TransparentButton::clicked, this,
            guarded(&TfrmMain::JvTransparentButton23Click));
    // The Convert handler reports its own errors: a close may wait for it to return.
    connect(JvTransparentButton24, &qm::TransparentButton::clicked, this,
            &TfrmMain::JvTransparentButton24Click);
    connect(JvTransparentButton25, &qm::TransparentButton::clicked, this,
            guarded(&TfrmMain::JvTransparentButton25Click));
    connect(JvTransparentButton26, &qm::TransparentButton::clicked, this,
            guarded(&TfrmMain::JvTransparentButton26Click));
    connect(btnShowLog, &qm::TransparentButton::clicked, this, guarded(&TfrmMain::btnShowLogClick));
    connect(btnHideLog, &qm::TransparentButton::clicked, this, guarded(&TfrmMain::btnHideLogClick));
    connect(btnHelp, &qm::TransparentButton::clicked, this, guarded(&TfrmMain::btnHelpClick));
    connect(Image1, &qm::TransparentImage::clicked, this, guarded(&TfrmMain::Image1Click));
    // Every change of state, by a click or by a restore, runs the enabling rule.
    connect(chkZoom, &QCheckBox::toggled, this, guarded(&TfrmMain::chkZoomClick));
    connect(chkEnc, &QCheckBox::toggled, this, guarded(&TfrmMain::chkEncClick));
    connect(chkOutPath, &QCheckBox::toggled, this, guarded(&TfrmMain::chkOutPathClick));
    connect(chkGSDevice, &QCheckBox::toggled, this, guarded(&TfrmMain::chkGSDeviceClick));
    connect(Timer1, &QTimer::timeout, this, guarded(&TfrmMain::Timer1Timer));
    connect(Timer2, &QTimer::timeout, this, guarded(&TfrmMain::Timer2Timer));
    // Delivers the list's key presses to eventFilter before the list itself sees them.
    ListBox1->installEventFilter(this);

    // These callbacks hold a bare pointer to the window. The process objects are its own members,
    // so they do not outlive it by more than its destruction.
    StdIORedirect1.OnOutputText = [this](qm::TStdIORedirect& sender, const std::string& st) {
        StdIORedirect1OutputText(sender, st);
    };
    StdIORedirect1.OnErrorText = [this](qm::TStdIORedirect& sender, const std::string& st) {
        StdIORedirect1ErrorText(sender, st);
    };
    StdIORedirect1.OnTerminate = [this](qm::TStdIORedirect& sender) { StdIORedirect1Terminate(sender); };
    DosCommand1.OnNewLine = [this](qm::TDosCommand& sender, const std::string& line) {
        DosCommand1NewLine(sender, line);
    };
    DosCommand1.OnTerminated = [this](qm::TDosCommand& sender) { DosCommand1Terminated(sender); };
}

void TfrmMain::FormCreate() {
    qm::SetWindowColor(Panel2, qm::DarkBlue());
    qm::SetWindowColor(Panel6, qm::DarkBlue());
    qm::SetWindowColor(Panel8, qm::DarkBlue());
    qm::SetWindowColor(Panel4, qm::LightGreyBlue());
    qm::SetWindowColor(pnlSettings, qm::LightGreyBlue());
    qm::SetWindowColor(pnlLog, qm::LightGreyBlue());
    JvStatusBar1->setBackgroundColor(qm::LightGreyBlue());
    qm::SetWindowColor(Label1, qm::LightGreyBlue());
    // Registering as a drop target is setAcceptDrops in the layout.
    InitControls();
    // pnlLog was created later and would therefore lie on top; raising the settings makes them the
    // panel seen at the start.
    pnlSettings->raise();
}

// Brings each optional field in line with its check box. It works from the current state alone, so
// it can run at any time and any number of times: once at the start and again after each toggle of
// one of the four boxes.
void TfrmMain::InitControls() {
    struct Pair {
        QCheckBox* box;
        QWidget* field;
    };
    const Pair pairs[] = {
        {chkEnc, edtEnc}, {chkZoom, edtZoom}, {chkOutPath, edtOutDir}, {chkGSDevice, edtGSDevice}};
    for (const Pair& pair : pairs) {
        const bool on = pair.box->isChecked();
        pair.field->setEnabled(on);
        // Starts from the field's present palette, so that only the background changes and the
        // text colour stays. An enabled field gets the application's normal background back, a
        // disabled one turns grey.
        QPalette palette = pair.field->palette();
        palette.setColor(QPalette::Base,
                         on ? QApplication::palette().color(QPalette::Base) : qm::OffFieldGrey());
        pair.field->setPalette(palette);
    }
    // A new folder for each file is offered only together with an output folder. Its check mark is
    // left as it is, so it is still there when chkOutPath is switched on again.
    chkNewFolder->setEnabled(chkOutPath->isChecked());
}

void TfrmMain::chkZoomClick() {
    InitControls();
}
void TfrmMain::chkEncClick() {
    InitControls();
}
void TfrmMain::chkOutPathClick() {
    InitControls();
}
void TfrmMain::chkGSDeviceClick() {
    InitControls();
}

// Duplicates are kept: a path added twice stands in the list twice.
void TfrmMain::AppendEntry(const QString& entry) {
    ListBox1->addItem(entry);
}

// The common way into the log for the conversion engine, both redirected streams, DosCommand1 and
// the Timer2 polling.
void TfrmMain::AppendLog(const QString& line) {
    Memo1->appendLine(line);
}

// Forms gives this to the wait dialog as its test. It reads engine_, so it may be called only once
// the constructor has made it.
bool TfrmMain::ProcessesReady() const {
    return engine_->runStep.AllReady();
}

// Nothing is read back from the dialog: it writes into ListBox1 through the pointer that
// setDialogs gave it.
void TfrmMain::JvTransparentButton21Click() {
    ShowDialog(frmSelectFiles_, this);
}

void TfrmMain::JvTransparentButton22Click() {
    const int row = ListBox1->currentRow();
    QListWidgetItem* current = ListBox1->currentItem();
    // Also covers the empty list. An item that is current but not highlighted stays, so a press
    // never removes an entry the user does not see marked.
    if (!current || !current->isSelected()) return;
    // takeItem removes the item from the list and hands over its ownership; without the delete it
    // would leak.
    delete ListBox1->takeItem(row);
    // Qt makes a neighbouring row current after a removal. Clearing it means a second press
    // deletes nothing until the user picks an entry again.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
}

void TfrmMain::ListBox1KeyDown(int key) {
    if (key == Qt::Key_Delete) JvTransparentButton22Click();
}

void TfrmMain::JvTransparentButton23Click() {
    ListBox1->clear();
}

void TfrmMain::JvTransparentButton24Click() {
    Engine& engine = *engine_;
    // pressStarted and pressReturned must enclose the whole press. A close can arrive while Press
    // is still running, and closeEvent asks this same object whether it has to wait.
    engine.closeAfterPress.pressStarted();
    // Errors are reported inside this call and do not leave the method, so pressReturned is still
    // reached after a failed conversion and a waiting close is carried out.
    qm::RunReportingErrors(this, [&engine] { engine.action().Press(); });
    if (engine.closeAfterPress.pressReturned()) {
        // The close came during this press: now the program may end. The window stayed usable meanwhile,
        // so what the user changed since the close was asked for is saved as well.
        if (JvFormStorage1) JvFormStorage1->closeAccepted();
        // Hiding a visible window already ends the loop through hideEvent, as closing_ is set by
        // then. The call after it also covers a window that was not visible.
        hide();
        EndProgram();
    }
}

void TfrmMain::JvTransparentButton25Click() {
    ShowDialog(frmOptions_, this);
}

void TfrmMain::JvTransparentButton26Click() {
    // The qm:: prefix is needed: the bare name would find this method and not the free function.
    qm::JvTransparentButton26Click(engine_->cancelRoles());
}

// Show and hide only change the stacking order. Neither panel is hidden in Qt's sense, so covered
// controls keep their state and their place in the Tab order.
void TfrmMain::btnShowLogClick() {
    pnlLog->raise();
}

void TfrmMain::btnHideLogClick() {
    pnlSettings->raise();
}

void TfrmMain::btnHelpClick() {
    EcecURL(Q(ToolFolder) + kHelpFile);
}

void TfrmMain::EcecURL(const QString& path) {
    // A missing file is passed over in silence, as the shell's failure would be.
    if (!QFileInfo::exists(path)) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmMain::Image1Click() {
    ShowDialog(frmInfo_, this);
}

void TfrmMain::Timer1Timer() {
    // Each tick works out the next position from the present one, so the bar keeps no counter of
    // its own and a reset to 0 takes effect at the next tick.
    progress->setPosition(qm::ProgressTick(progress->position()));
}

void TfrmMain::Timer2Timer() {
    // Without a process the tick does nothing and the timer keeps running. Once the process has
    // ended the timer stops itself, which saves a pointless check every 10 milliseconds.
    if (!RedirProcess) return;
    if (!qm::IsProcessRunning(*RedirProcess)) {
        Timer2->stop();
        return;
    }
    std::string text;
    qm::ReadPipeText(*RedirProcess, 0, text);
    AppendLog(Q(text));
}

// Adds dropped files and folders in the order given and stops at the first path that is neither a
// folder nor a PDF. Dropping a.pdf, b.txt and c.pdf adds a.pdf, shows the refusal and leaves out
// c.pdf; what was added before stays.
void TfrmMain::WMDropFiles(const QStringList& paths) {
    // Clears the refusal of an earlier drop, so that a good one does not leave it standing.
    JvStatusBar1->setText(QString());
    for (const QString& path : paths) {
        QString entry;
        if (qm::FolderExists(S(path))) {
            entry = path + QChar(qm::HostProfile().separator) + "*pdf";
        } else if (qm::HasPdfExtension(S(path))) {
            entry = path;
        } else {
            JvStatusBar1->setText(kDropRefused);
            return;
        }
        AppendEntry(entry);
    }
}

// Returns nothing to the caller: output, errors and the end of the run come back through the three
// StdIORedirect1 handlers.
void TfrmMain::ExecApp(const std::string& commandLine) {
    StdIORedirect1.Run("", commandLine, "");
}

void TfrmMain::StdIORedirect1OutputText(qm::TStdIORedirect&, const std::string& st) {
    AppendLog(Q(st));
}

void TfrmMain::StdIORedirect1ErrorText(qm::TStdIORedirect&, const std::string& st) {
    AppendLog(Q(st));
}

void TfrmMain::StdIORedirect1Terminate(qm::TStdIORedirect&) {
    // Puts the buttons back as they are when idle: Convert can be pressed and the Cancel caption
    // is black again.
    engine_->setConvertEnabled(true);
    engine_->setCancelCaptionRed(false);
    JvStatusBar1->setText(kRedirectEnded);
}

void TfrmMain::DosCommand1NewLine(qm::TDosCommand&, const std::string& NewLine) {
    AppendLog(Q(NewLine));
}

void TfrmMain::DosCommand1Terminated(qm::TDosCommand&) {
    // Engine is passed in its role as the log, so the banner lands in Memo1 after the command's
    // last lines.
    qm::AppendEndBanner(*engine_);
}

void TfrmMain::FormClose() {
    // Uses the same roles as the Cancel button. Here too the qm:: prefix keeps the call from
    // finding this method itself.
    qm::FormClose(engine_->cancelRoles());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // closing_ is set once and not cleared, so the steps below run for the first close only.
    if (closing_) {
        // Asked again while the press that the first close waits for is still running.
        event->ignore();
        return;
    }
    // Set before FormClose, so that a further close arriving while it works is turned away above.
    // hideEvent needs it as well.
    closing_ = true;
    // An error while stopping the run is reported and does not keep the window from closing.
    qm::RunReportingErrors(this, [this] { FormClose(); });
    // closeNow answers whether no press is in the way. On true Qt hides the window after this
    // event, and hideEvent then ends the program; on false the Convert handler does so when its
    // press returns.
    if (engine_->closeAfterPress.closeNow()) {
        // The program ends once the window has gone: after the settings store has saved, and after the
        // user has read any error that the save reported.
        event->accept();
    } else {
        // The window stays, with its status text, until the Convert action has returned; the close is
        // still not vetoed, so the settings are saved now, as for any allowed close.
        event->ignore();
        if (JvFormStorage1) JvFormStorage1->closeAccepted();
    }
}

void TfrmMain::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and must not end the program. Neither must a hide that no close has led to.
    if (closing_ && !event->spontaneous()) EndProgram();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            qm::RunReportingErrors(this, [this, key] { ListBox1KeyDown(key->key()); });
            // The key is used up here, so the list does not handle it a second time. Other keys go
            // on to it as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Looks only at whether the drag carries URLs. Whether they are PDFs or folders is decided at
    // the drop, where a refusal can be shown in the status bar.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList paths;
    // An address that is not a local file gives an empty path. It stays in the list and goes
    // through the same checks as the others.
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    event->acceptProposedAction();
    qm::RunReportingErrors(this, [this, &paths] { WMDropFiles(paths); });
}
