/*
 * Lays out the add-entry dialog and passes its clicks on to a logic object that works on the
 * controls through small adapters. The constructor makes the widgets first and the adapters last,
 * since these take the finished widget pointers. The slots, setAddEntry and the logic accessor all
 * go through `controls_` and therefore need a completed constructor.
 */
#include "ui/add_entry_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>

#include "ui/dialog_showing.h"
#include "ui/layout_builder.h"
#include "ui/role_adapters.h"
#include "widgets/dialogs.h"

// Members are initialised in the order of declaration, so `logic` has to stay last: it is handed
// the adapters above it. In destruction it goes first, before the adapters.
struct AddEntryDialog::Controls {
    explicit Controls(AddEntryDialog& w)
        : edtFilename(w.edtFilename),
          edtFilenameFocus(w.edtFilename),
          okButton(w.okButton),
          picker(&w),
          messages(&w),
          window(&w),
          logic({edtFilename, edtFilenameFocus, okButton, picker, messages, window}) {}

    qm::QtTextField edtFilename;
    qm::QtFocus edtFilenameFocus;
    qm::QtFocus okButton;
    qm::QtFilePicker picker;
    qm::QtMessageBox messages;
    qm::QtWindow window;
    qm::AddEntryDialogLogic logic;
};

AddEntryDialog::AddEntryDialog(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow) {
    const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::addEntryDialog);
    LayoutBuilder build(this, layout);
    SetUpDialogWindow(this, layout.clientWidth, layout.clientHeight);

    promptLabel = build.make<QLabel>("promptLabel");
    edtFilename = build.make<QLineEdit>("edtFilename");
    // Like every plain field it takes no drops: a dragged file would come in as a "file://" address.
    edtFilename->setAcceptDrops(false);
    okButton = build.make<QPushButton>("okButton");
    // Qt presses a default button by itself only in a QDialog; this is a plain QWidget, so
    // keyPressEvent passes okButton on for Enter.
    okButton->setDefault(true);
    cancelButton = build.make<QPushButton>("cancelButton");
    searchButton = build.make<QPushButton>("searchButton");
    folderButton = build.make<QPushButton>("folderButton");
    build.finish();
    edtFilename->setFocus();

    connect(searchButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { SearchClicked(); }); });
    connect(folderButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { FolderClicked(); }); });
    connect(okButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { OkClicked(); }); });
    connect(cancelButton, &QPushButton::clicked, this,
            [this] { qm::RunReportingErrors(this, [this] { CancelClicked(); }); });
    // The click handlers above capture just `this` and look up `controls_` when they run, so it
    // may be set after they are connected.
    controls_ = std::make_unique<Controls>(*this);
}

// Defined here because the unique_ptr needs the complete Controls type to delete it. The adapters
// go while the widgets still stand, as child widgets are deleted later by the base class.
AddEntryDialog::~AddEntryDialog() = default;

// There is no null check: `controls_` must be set.
qm::AddEntryDialogLogic& AddEntryDialog::logic() {
    return controls_->logic;
}

void AddEntryDialog::setAddEntry(qm::AddEntryDialogLogic::AddEntry add) {
    logic().setAddEntry(std::move(add));
}

void AddEntryDialog::SearchClicked() {
    logic().SearchClicked();
}

void AddEntryDialog::FolderClicked() {
    logic().FolderClicked();
}

void AddEntryDialog::OkClicked() {
    logic().OkClicked();
}

void AddEntryDialog::CancelClicked() {
    logic().CancelClicked();
}

void AddEntryDialog::keyPressEvent(QKeyEvent* event) {
    if (PressButtonForEnter(this, event, okButton)) return;
    QWidget::keyPressEvent(event);
}
