#include "ui/info_dialog.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/dialog_showing.h"
#include "ui/layout_builder.h"
#include "ui/role_adapters.h"
#include "widgets/credits_panel.h"
#include "widgets/dialogs.h"
#include "widgets/shadow_label.h"
#include "window_logic/credits_roll.h"

// Outside any namespace, as the resource's registration function is a global one. The pictures live in
// the window library, which is linked statically: nothing else would pull them in.
static void LoadPictures() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    Q_INIT_RESOURCE(quillmere);
}

namespace {

QLabel* MakePicture(LayoutBuilder& build, std::string_view name) {
    auto* picture = build.make<QLabel>(name);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(build.picture(name));
    return picture;
}

// The information panel's roll as the window logic starts and stops it.
class QtCreditsRoll : public qm::CreditsRoll {
  public:
    explicit QtCreditsRoll(qm::CreditsPanel* panel) : panel_(panel) {}
    void setActive(bool active) override { panel_->setActive(active); }

  private:
    qm::CreditsPanel* panel_;
};

}  // namespace

struct InfoDialog::Controls {
    explicit Controls(InfoDialog& w)
        : creditsPanel(w.creditsPanel), window(&w), logic(creditsPanel, window) {}

    QtCreditsRoll creditsPanel;
    qm::QtWindow window;
    qm::InfoDialogLogic logic;
};

InfoDialog::InfoDialog(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow) {
    LoadPictures();
    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::infoDialog);
    LayoutBuilder build(this, layout);
    SetUpDialogWindow(this, layout.clientWidth, layout.clientHeight);
    QIcon icon;
    icon.addFile(QStringLiteral(":/info-icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/info-icon-16.png"), QSize(16, 16));
    setWindowIcon(icon);

    uprightPicture = MakePicture(build, "uprightPicture");
    badgePicture = MakePicture(build, "badgePicture");

    creditsPanel = build.make<qm::CreditsPanel>("creditsPanel");
    creditsPanel->setLines(qm::RollLines());
    creditsPanel->setGlyph(build.picture("creditsPanel"));
    creditsPanel->setInterval(qm::kRollInterval);
    creditsPanel->setCycled(qm::kRollCycled);

    // The first three labels stand centred on their places: those are centred in the panel, and a text of
    // another width left at the place's left edge would stand visibly off the middle.
    nameLabel = build.make<qm::ShadowLabel>("nameLabel");
    addressLabel = build.make<qm::ShadowLabel>("addressLabel");
    writtenWithLabel = build.make<qm::ShadowLabel>("writtenWithLabel");
    componentsLabel = build.make<qm::ShadowLabel>("componentsLabel");

    okButton = build.make<QPushButton>("okButton");
    okButton->setDefault(true);
    build.finish();
    ApplyLayoutColours(this, layout);
    okButton->setFocus();

    connect(creditsPanel, &qm::CreditsPanel::doubleClicked, this,
            [this] { qm::RunReportingErrors(this, [this] { CreditsPanelDoubleClicked(); }); });
    connect(okButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { OkClicked(); }); });

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    controls_ = std::make_unique<Controls>(*this);
}

InfoDialog::~InfoDialog() = default;

qm::InfoDialogLogic& InfoDialog::logic() {
    return controls_->logic;
}

void InfoDialog::KeyPressed(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    qm::ModifierKey pressed = qm::ModifierKey::None;
    switch (event->key()) {
        case Qt::Key_Shift:
            pressed = qm::ModifierKey::Shift;
            break;
        case Qt::Key_Control:
            pressed = qm::ModifierKey::Ctrl;
            break;
        case Qt::Key_Alt:
            pressed = qm::ModifierKey::Alt;
            break;
        default:
            break;
    }
    logic().KeyPressed({.shift = held.testFlag(Qt::ShiftModifier),
                        .ctrl = held.testFlag(Qt::ControlModifier),
                        .alt = held.testFlag(Qt::AltModifier)},
                       pressed);
}

void InfoDialog::CreditsPanelDoubleClicked() {
    logic().CreditsPanelDoubleClicked();
}

void InfoDialog::OkClicked() {
    logic().OkClicked();
}

void InfoDialog::DialogClosed() {
    logic().DialogClosed();
}

void InfoDialog::DialogShown() {
    logic().DialogShown();
}

bool InfoDialog::eventFilter(QObject* watched, QEvent* event) {
    // A key that a child passes up to the window comes by twice; setting the flag again changes nothing.
    // A key that a shortcut takes (F1, Esc) comes only as the shortcut's override.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        KeyPressed(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void InfoDialog::keyPressEvent(QKeyEvent* event) {
    if (PressButtonForEnter(this, event, okButton)) return;
    QWidget::keyPressEvent(event);
}

void InfoDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) DialogShown();
}

void InfoDialog::closeEvent(QCloseEvent* event) {
    DialogClosed();
    QWidget::closeEvent(event);
}
