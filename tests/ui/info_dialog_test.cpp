// The info dialog: its pictures and texts, and the credits roll that a double-click on the panel starts
// once a key press came with exactly Ctrl and Alt held.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

#include "layout_support.h"
#include "ui/dialog_showing.h"
#include "ui/info_dialog.h"
#include "ui_support.h"
#include "widgets/credits_panel.h"
#include "widgets/fonts.h"
#include "widgets/shadow_label.h"

namespace {

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers held;  // as the window system reports them with the press
    bool released;               // the key goes up again before the next one
};

using Keys = std::vector<KeyPress>;

// One key event exactly as the window system reports it, to the control with the focus; the event goes
// up to the window when the control does not take it.
void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held) {
    QKeyEvent event(type, key, held);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

}  // namespace

Q_DECLARE_METATYPE(Keys)

class InfoTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void pictures();
    void texts();
    void noStartWithoutKeys();
    void keysBeforeDoubleClick_data();
    void keysBeforeDoubleClick();
    void doubleClickOnLabelStartsNothing();
    void runningRollHidesLabels();
    void closingStopsRoll_data();
    void closingStopsRoll();
    void armedOutlivesClosing();
    void rollStartsAgainFromBottom();

  private:
    void showAndWait();
    void doubleClickPanel();
    QWidget* focused() const { return QApplication::focusWidget(); }

    std::unique_ptr<QWidget> main_;
    std::unique_ptr<InfoDialog> dialog_;
};

void InfoTest::initTestCase() {
    QVERIFY(qm::RegisterFonts());
}

void InfoTest::init() {
    CreditsArmed = false;
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(200, 150, 662, 460);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    dialog_ = std::make_unique<InfoDialog>(main_.get());
}

void InfoTest::cleanup() {
    dialog_.reset();
    main_.reset();
}

void InfoTest::showAndWait() {
    ShowDialog(dialog_.get(), main_.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
}

// A free spot of the panel, beside the labels.
void InfoTest::doubleClickPanel() {
    const QPoint spot(10, 60);
    QVERIFY(dialog_->creditsPanel->childAt(spot) == nullptr);
    QTest::mouseDClick(dialog_->creditsPanel, Qt::LeftButton, Qt::NoModifier, spot);
}

void InfoTest::layout_data() {
    qm::testing::AddLayoutRows(qm::LayoutOf(qm::FormId::infoDialog));
}

void InfoTest::layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, centred);  // a label centred on its box, the width its text's own
    QFETCH(QString, caption);
    const QRect& box = geometry;
    QWidget* control = qm::testing::LaidOut(dialog_.get(), name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(qm::testing::ParentName(control), parent);
    const QRect at = qm::testing::Placement(control);
    const auto* label = qobject_cast<qm::ShadowLabel*>(control);
    if (label && centred) {
        QCOMPARE(at.top(), box.top());
        QVERIFY2(qAbs(at.center().x() - box.center().x()) <= 1, qPrintable(name));
    } else if (label) {
        QCOMPARE(at.topLeft(), box.topLeft());  // as wide and high as its seven lines
    } else {
        QCOMPARE(at, box);
    }
    QCOMPARE(label ? label->text() : qm::testing::ShownCaption(control), caption);
}

void InfoTest::window() {
    InfoDialog& d = *dialog_;
    QVERIFY(!d.isVisible());
    QCOMPARE(d.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(d.size(), QSize(416, 290));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.palette().color(QPalette::Window), QColor(60, 87, 134));
    QCOMPARE(d.creditsPanel->palette().color(QPalette::Window), QColor(225, 229, 237));
    QCOMPARE(d.creditsPanel->interval(), 30);
    QVERIFY(d.creditsPanel->cycled());
    QVERIFY(d.okButton->isDefault());

    // Enter presses OK.
    showAndWait();
    QTest::keyClick(focused(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
}

// The artwork is linked into the program, in the sizes the layout was drawn for.
void InfoTest::pictures() {
    QCOMPARE(dialog_->findChild<QLabel*>("uprightPicture")->pixmap().size(), QSize(49, 217));
    QCOMPARE(dialog_->findChild<QLabel*>("badgePicture")->pixmap().size(), QSize(39, 15));
    QCOMPARE(dialog_->creditsPanel->glyph().size(), QSize(100, 69));
    const QList<QSize> iconSizes = dialog_->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
}

void InfoTest::texts() {
    auto label = [this](const char* name) { return dialog_->findChild<qm::ShadowLabel*>(name); };
    QCOMPARE(label("nameLabel")->text(), QStringLiteral("Quillmere 0.1"));
    QCOMPARE(label("addressLabel")->text(), QStringLiteral("www.kestrova.example"));
    QVERIFY(label("writtenWithLabel")->text().contains(QStringLiteral("Qt 6")));
    const QStringList credits = label("componentsLabel")->text().split('\n');
    QCOMPARE(credits.size(), 7);
    QCOMPARE(credits[0], QStringLiteral("Zusätzliche Komponenten:"));
    QCOMPARE(credits[4], QStringLiteral("für das vorzügliche Tool."));
    QCOMPARE(credits[6], QStringLiteral("(www.xpdfreader.com)"));
    // Every label stays inside the panel.
    for (const char* name : {"nameLabel", "addressLabel", "writtenWithLabel", "componentsLabel"}) {
        QVERIFY2(dialog_->creditsPanel->contentsRect().contains(label(name)->geometry()), name);
    }

    const QStringList roll = dialog_->creditsPanel->lines();
    QCOMPARE(roll.size(), 12);
    QCOMPARE(roll[2], QStringLiteral("Thanks to:"));
    QCOMPARE(roll[10], QStringLiteral("an last but not least:"));
    for (int blank : {1, 3, 9}) QVERIFY(roll[blank].isEmpty());
}

void InfoTest::noStartWithoutKeys() {
    showAndWait();
    doubleClickPanel();
    QVERIFY(!dialog_->creditsPanel->active());
}

void InfoTest::keysBeforeDoubleClick_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("starts");
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;
    const auto shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl then Alt, held")
        << Keys{{Qt::Key_Control, {}, false}, {Qt::Key_Alt, ctrl, false}} << true;
    QTest::newRow("Alt then Ctrl, held")
        << Keys{{Qt::Key_Alt, {}, false}, {Qt::Key_Control, alt, false}} << true;
    QTest::newRow("Alt reported with itself held")
        << Keys{{Qt::Key_Control, ctrl, false}, {Qt::Key_Alt, ctrl | alt, false}} << true;
    QTest::newRow("a letter with Ctrl and Alt") << Keys{{Qt::Key_Q, ctrl | alt, true}} << true;
    QTest::newRow("Ctrl and Alt pressed and released before")
        << Keys{{Qt::Key_Control, {}, false}, {Qt::Key_Alt, ctrl, true}} << true;
    QTest::newRow("Ctrl, Alt and Shift")
        << Keys{{Qt::Key_Control, {}, false}, {Qt::Key_Alt, ctrl, false}, {Qt::Key_Shift, ctrl | alt, false}}
        << false;
    QTest::newRow("Ctrl alone") << Keys{{Qt::Key_Control, {}, false}} << false;
    QTest::newRow("another key after Ctrl and Alt")
        << Keys{{Qt::Key_Control, {}, false}, {Qt::Key_Alt, ctrl, true}, {Qt::Key_Q, {}, true}} << false;
    QTest::newRow("Ctrl and Alt again after Shift")
        << Keys{{Qt::Key_Shift, {}, true}, {Qt::Key_Control, {}, false}, {Qt::Key_Alt, ctrl, true}} << true;
    // The dialog sees the key before the focused button, which takes Space for itself.
    QTest::newRow("a key the focused button takes")
        << Keys{{Qt::Key_Q, {}, true}, {Qt::Key_Space, ctrl | alt, false}} << true;
    QTest::newRow("Shift with a letter") << Keys{{Qt::Key_Q, shift, true}} << false;
}

void InfoTest::keysBeforeDoubleClick() {
    QFETCH(Keys, keys);
    QFETCH(bool, starts);
    showAndWait();
    QTRY_COMPARE(focused(), dialog_->okButton);
    // Each press goes to the control with the focus; the dialog sees it first.
    for (const KeyPress& press : keys) {
        SendKey(QEvent::KeyPress, press.key, press.held);
        if (press.released) SendKey(QEvent::KeyRelease, press.key, press.held);
    }
    QVERIFY(dialog_->isVisible());
    doubleClickPanel();
    QCOMPARE(dialog_->creditsPanel->active(), starts);
}

void InfoTest::doubleClickOnLabelStartsNothing() {
    CreditsArmed = true;
    showAndWait();
    for (qm::ShadowLabel* label :
         {dialog_->nameLabel, dialog_->writtenWithLabel, dialog_->componentsLabel, dialog_->addressLabel}) {
        QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY2(!dialog_->creditsPanel->active(), qPrintable(label->objectName()));
    }
    doubleClickPanel();
    QVERIFY(dialog_->creditsPanel->active());
}

void InfoTest::runningRollHidesLabels() {
    CreditsArmed = true;
    showAndWait();
    QSignalSpy steps(dialog_->creditsPanel, &qm::CreditsPanel::scrolled);
    doubleClickPanel();
    QVERIFY(dialog_->creditsPanel->active());
    for (QWidget* label :
         {dialog_->nameLabel, dialog_->writtenWithLabel, dialog_->componentsLabel, dialog_->addressLabel}) {
        QVERIFY(!label->isVisible());
    }
    // It rises from the bottom edge, one pixel a step.
    QTRY_VERIFY(steps.size() >= 2);
    QCOMPARE(steps.at(0).at(0).toInt(), 1);
    QCOMPARE(steps.at(1).at(0).toInt(), 2);
    // A second double-click while it runs changes nothing.
    doubleClickPanel();
    QVERIFY(dialog_->creditsPanel->active());
}

void InfoTest::closingStopsRoll_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

void InfoTest::closingStopsRoll() {
    QFETCH(bool, closeBox);
    CreditsArmed = true;
    showAndWait();
    dialog_->writtenWithLabel->hide();  // hidden before the roll, hidden after it
    doubleClickPanel();
    QVERIFY(dialog_->creditsPanel->active());
    if (closeBox) {
        QVERIFY(dialog_->close());
    } else {
        QTest::mouseClick(dialog_->okButton, Qt::LeftButton);
    }
    QVERIFY(!dialog_->isVisible());
    QVERIFY(!dialog_->creditsPanel->active());
    QCOMPARE(dialog_->creditsPanel->scrollOffset(), 0);

    showAndWait();
    QVERIFY(!dialog_->creditsPanel->active());
    QVERIFY(dialog_->nameLabel->isVisible());
    QVERIFY(dialog_->componentsLabel->isVisible());
    QVERIFY(dialog_->addressLabel->isVisible());
    QVERIFY(!dialog_->writtenWithLabel->isVisible());
}

// Armed, then closed with the mouse: a later showing starts the roll without any key.
void InfoTest::armedOutlivesClosing() {
    showAndWait();
    SendKey(QEvent::KeyPress, Qt::Key_Control, {});
    SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseClick(dialog_->okButton, Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
    QVERIFY(CreditsArmed);

    showAndWait();
    doubleClickPanel();
    QVERIFY(dialog_->creditsPanel->active());
}

void InfoTest::rollStartsAgainFromBottom() {
    CreditsArmed = true;
    showAndWait();
    qm::CreditsPanel* panel = dialog_->creditsPanel;
    panel->setInterval(1);  // the steps themselves are what is checked, not their pace
    std::vector<int> offsets;
    connect(panel, &qm::CreditsPanel::scrolled, this, [&offsets](int offset) { offsets.push_back(offset); });
    doubleClickPanel();
    const int length = panel->rollLength();
    QVERIFY(length > panel->height());
    QTRY_VERIFY_WITH_TIMEOUT(offsets.size() >= std::size_t(length) + 3, 60000);
    panel->setActive(false);
    // 1, 2, ... length - 1, then straight back to 0 at the bottom edge and on again: no step repeated.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        QCOMPARE(offsets[i], int((i + 1) % std::size_t(length)));
    }
}

QTEST_MAIN(InfoTest)
#include "info_dialog_test.moc"
