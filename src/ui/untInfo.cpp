/*
 * Builds the info window: pictures, a panel of labels and an OK button, with a roll of credits
 * hidden in the same panel. An event filter on the window and its children hands each key press to
 * FormKeyDown, which sets or clears CreditsArmed. A double-click on the panel starts the roll only
 * while that flag is set. Closing the window stops the roll, and that brings the labels back.
 */
#include "ui/untInfo.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/DialogShowing.h"
#include "widgets/Colours.h"
#include "widgets/Dialogs.h"
#include "widgets/SecretPanel.h"
#include "widgets/ShadowLabel.h"

// Holds the result of the latest key press that the filter saw. Key releases do not touch it, so
// the keys may be let go before the double-click. It is a global, so it also outlives the closing
// of the window.
bool CreditsArmed = false;

// Outside any namespace, as the resource's registration function is a global one. The pictures live in
// the window library, which is linked statically: nothing else would pull them in.
static void LoadPictures() {
    // Makes the registration run once, however many info windows are built.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    Q_INIT_RESOURCE(quillmere);
}

namespace {

// The parent owns the label. The picture is drawn unscaled from the top left corner, so `place`
// must be at least as large as the picture or the rest is cut off.
QLabel* MakePicture(QWidget* parent, const char* name, const char* file, QRect place) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(place);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QString::fromLatin1(file)));
    return picture;
}

// Sets the position only and leaves the size to the label. MakeCentredLabel reads the width
// straight afterwards, so the label must have its size by then.
qm::ShadowLabel* MakeLabel(qm::SecretPanel* panel, const char* name, const QString& text, QPoint place) {
    auto* label = new qm::ShadowLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    return label;
}

// A one-line label centred on the box the layout gives it: the layout's boxes are centred in the panel,
// and a text of another width left at the box's left edge would stand visibly off the middle.
qm::ShadowLabel* MakeCentredLabel(qm::SecretPanel* panel, const char* name, const QString& text, QRect box) {
    qm::ShadowLabel* label = MakeLabel(panel, name, text, box.topLeft());
    // In a box at 125 that is 97 wide, a label 81 wide goes to 125 + 16 / 2 = 133. A label 107
    // wide goes to 120 and juts out equally on both sides.
    label->move(box.left() + (box.width() - label->width()) / 2, box.top());
    return label;
}

// Built on the first call and shared afterwards. Each empty entry takes up the height of one line
// in the roll.
const QStringList& RollLines() {
    static const QStringList lines = {
        QStringLiteral("Greetings from Quillmere!"),
        QString(),
        QStringLiteral("Thanks to:"),
        QString(),
        QStringLiteral("Qt"),
        QStringLiteral("Poppler"),
        QStringLiteral("Xpdf"),
        QStringLiteral("Ghostscript"),
        QStringLiteral("Debian"),
        QString(),
        QStringLiteral("an last but not least:"),
        QStringLiteral("everyone who uses Quillmere"),
    };
    return lines;
}

}  // namespace

// QWidget gets no parent, so this is a top-level window of its own and the main window does not
// delete it.
TfrmInfo::TfrmInfo(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow) {
    // Must come before the first ":/" path below: a picture asked for before its resource is
    // registered comes out empty.
    LoadPictures();
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));
    SetUpDialogWindow(this, 416, 290);
    QIcon icon;
    icon.addFile(QStringLiteral(":/info-icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/info-icon-16.png"), QSize(16, 16));
    setWindowIcon(icon);
    qm::SetWindowColor(this, qm::DarkBlue());

    // The two places overlap, and a widget created later lies above its earlier siblings. Image2
    // must therefore follow Image1 to stay visible.
    Image1 = MakePicture(this, "Image1", ":/info-upright.png", {10, 10, 51, 221});
    Image2 = MakePicture(this, "Image2", ":/info-badge.png", {15, 15, 41, 16});

    SecretPanel1 = new qm::SecretPanel(this);
    SecretPanel1->setObjectName(QStringLiteral("SecretPanel1"));
    SecretPanel1->setGeometry(67, 15, 343, 226);
    SecretPanel1->setBackgroundColor(qm::LightGreyBlue());
    // These calls only prepare the roll; nothing moves before setActive(true). At one pixel every
    // 30 ms it climbs about 33 pixels a second, and being cycled it starts over until FormClose
    // stops it.
    SecretPanel1->setLines(RollLines());
    SecretPanel1->setGlyph(QPixmap(QStringLiteral(":/credits.png")));
    SecretPanel1->setInterval(30);
    SecretPanel1->setCycled(true);

    // The labels are children of the panel, not of the window, because the panel hides its own
    // children while the roll runs.
    RxLabel1 = MakeCentredLabel(SecretPanel1, "RxLabel1", QStringLiteral("Quillmere 0.1"), {125, 10, 97, 13});
    RxLabel6 =
        MakeCentredLabel(SecretPanel1, "RxLabel6", QStringLiteral("www.kestrova.example"), {136, 77, 75, 13});
    RxLabel4 = MakeCentredLabel(SecretPanel1, "RxLabel4", QStringLiteral("Geschrieben in C++ mit Qt 6"),
                                {117, 98, 121, 13});
    RxLabel5 = MakeLabel(SecretPanel1, "RxLabel5",
                         QStringLiteral("Zusätzliche Komponenten:\n"
                                        "Qt (www.qt.io)\n"
                                        "pdftohtml (poppler.freedesktop.org)\n"
                                        "Dank an Gueorgui Ovtcharov, Rainer Dorsch, Poppler-Entwickler\n"
                                        "für das vorzügliche Tool.\n"
                                        "Dank an Glyph & Cog für die PDF-Bibliothek Xpdf\n"
                                        "(www.xpdfreader.com)"),
                         {5, 122});

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(170, 246, 75, 25);
    btnOK->setDefault(true);
    btnOK->setFocus();

    // The handlers go through RunReportingErrors because an exception must not travel out of a
    // slot into Qt's event loop.
    connect(SecretPanel1, &qm::SecretPanel::doubleClicked, this,
            [this] { qm::RunReportingErrors(this, [this] { SecretPanel1DblClick(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { btnOKClick(); }); });

    // The key press goes to the widget with the focus first, and a child may consume it, so a
    // filter on the window alone could miss it. findChildren takes in nested widgets but only
    // those that exist now: keep this after the last one is created.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Works out which modifiers are down, counting the key being pressed. With Ctrl held, pressing Alt
// gives Ctrl+Alt and arms the credits; a plain letter pressed next gives no modifiers and disarms
// them.
void TfrmInfo::FormKeyDown(const QKeyEvent* event) {
    Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Whether a modifier key's own press already counts it differs between window systems.
    switch (event->key()) {
        case Qt::Key_Shift:
            held |= Qt::ShiftModifier;
            break;
        case Qt::Key_Control:
            held |= Qt::ControlModifier;
            break;
        case Qt::Key_Alt:
            held |= Qt::AltModifier;
            break;
        default:
            break;
    }
    // An exact match: Ctrl+Alt+Shift does not arm.
    CreditsArmed = held == (Qt::ControlModifier | Qt::AltModifier);
}

// A further double-click during the roll does not restart it, as setActive ignores a state it
// already has.
void TfrmInfo::SecretPanel1DblClick() {
    if (CreditsArmed) SecretPanel1->setActive(true);
}

void TfrmInfo::btnOKClick() {
    close();
}

// Without this the roll would still be running, and the labels hidden, when the window is shown
// again. It does nothing if no roll is active.
void TfrmInfo::FormClose() {
    SecretPanel1->setActive(false);
}

void TfrmInfo::FormShow() {}

// Only watches: the base class's answer is passed on, so the keys still reach the widget they were
// meant for.
bool TfrmInfo::eventFilter(QObject* watched, QEvent* event) {
    // A key that a child passes up to the window comes by twice; setting the flag again changes nothing.
    if (event->type() == QEvent::KeyPress) FormKeyDown(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void TfrmInfo::keyPressEvent(QKeyEvent* event) {
    if (PressButtonForEnter(this, event, btnOK)) return;
    QWidget::keyPressEvent(event);
}

void TfrmInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // does not count as a new showing.
    if (!event->spontaneous()) FormShow();
}

void TfrmInfo::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}
