// The widgets on their own: captions and hover colours of the flat buttons, the path fields' drops and
// pickers, the picture that lets clicks through its transparent pixels, the credits roll, the dialog
// seam, the font and the artwork.

// Mouse events go through the window, as real ones do, so that masks and enter/leave take part.
#define QTEST_QPA_MOUSE_HANDLING

#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

#include <QTextBlock>
#include "widgets/colours.h"
#include "widgets/credits_panel.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/folder_field.h"
#include "widgets/fonts.h"
#include "widgets/gradient_bar.h"
#include "widgets/shadow_label.h"

#include "widgets/flat_button.h"
#include "widgets/log_view.h"
#include "widgets/transparent_picture.h"

using namespace qm;

namespace {

// The system's window-text colour as the tests set it: distinct from black and red, so that a hover
// colour taken from the wrong place shows.
const QColor kWindowText(0, 128, 0);

// The match is exact, so anti-aliased or blended pixels do not count. Adding the bool to the int
// gives 1 for a hit and 0 otherwise; an empty image gives 0.
int CountPixels(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
    }
    return count;
}

// The longest horizontal run of `color`: an underline is a long one.
int LongestRun(const QImage& image, const QColor& color) {
    // The run starts afresh on every row and falls back to 0 at the first other pixel, so the
    // strokes of letters stay short while an underline runs on across the gaps between them.
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = image.pixelColor(x, y) == color ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The columns that hold pixels of `color`, as a width.
int InkWidth(const QImage& image, const QColor& color) {
    // The start values mark "nothing found": without a matching pixel, last stays at -1 and first
    // at the image width, and the result is 0. Otherwise gaps count as well: ink in columns 3 and
    // 7 alone gives 7 - 3 + 1 = 5.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != color) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return last < first ? 0 : last - first + 1;
}

// Draws the widget and its children into an image, whether or not the widget is on the screen. The
// fixed opaque format lets two renderings be compared whole with == and single pixels with plain
// opaque colours.
QImage Render(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The caller owns the result. An item containing "://" is taken as a finished URL, which is how a
// test offers a remote address; all others become file URLs. The order of the items is kept, since
// the fields are tested for taking the first one.
QMimeData* LocalUrls(const QStringList& items) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& item : items)
        urls << (item.contains(QLatin1String("://")) ? QUrl(item) : QUrl::fromLocalFile(item));
    data->setUrls(urls);
    return data;
}

// Drags `items` over `target` and drops them; whether the drop was taken.
bool Drop(QWidget& target, const QStringList& items) {
    // The events carry only a pointer to the data, so this owner has to outlive both of them.
    std::unique_ptr<QMimeData> data(LocalUrls(items));
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the widget and handled before sendEvent() returns, so the target need not
    // be shown. As in a real drag, a target that refuses the enter event gets no drop event.
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// Returns void because QVERIFY leaves the enclosing function with a plain return. A failure here
// ends only this helper and is recorded against the running test; the caller carries on.
void MakeFile(const QString& path, QFile::Permissions permissions) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // Replaces the permissions the file was created with, so the umask has no say in whether it
    // counts as executable.
    QVERIFY(file.setPermissions(permissions));
}

// A flat button in `window`, at the left, `top` pixels down.
FlatButton* AddButton(QWidget& window, const QString& caption, int top) {
    // The window owns the button. With `top` at 10 the button covers x 10 to 103 and y 10 to 42,
    // so the tests click its middle at (57, 26). A second button at 45 starts below the first and
    // still fits a window 80 high.
    auto* button = new FlatButton(caption, &window);
    button->setGeometry(10, top, 94, 33);
    return button;
}

// Shows `window` as the active one, where Alt with an underlined letter counts.
bool ShowActive(QWidget& window) {
    // Returns false if the window does not become active before the timeout, so callers check the
    // result before they send keys.
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// A widget beneath the picture that counts the presses it gets.
class PressCounter : public QWidget {
  public:
    using QWidget::QWidget;
    int presses = 0;

  protected:
    // Accepting the press ends its way here; a plain QWidget would ignore it and pass it on to the
    // parent.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

}  // namespace

// Qt Test runs the private slots one after another in the order they are declared, with
// initTestCase() ahead of the rest wherever it stands. A slot with a partner named ..._data() runs
// once for each row the partner adds. The data functions may use tree_, since initTestCase() has
// filled it by then.
class WidgetsTest : public QObject {
    Q_OBJECT

  private slots:
    // Checks that appended lines are held back until the event loop runs, that an empty line stays
    // a line of its own, and that a large backlog is inserted in several passes with a single
    // flushed() at the end.
    void logLinesArriveInOrderAndABacklogInPasses() {
        qm::LogView memo;
        memo.show();
        memo.appendLine("first");
        memo.appendLine("");
        memo.appendLine("third");
        QCOMPARE(memo.toPlainText(), QString());
        QTRY_COMPARE(memo.toPlainText(), QString("first\n\nthird"));

        // Two full passes and one line over: the third pass has a single line to take, which makes
        // the expected number of passes exactly 3.
        const int backlog = qm::LogView::kMaxLinesPerPass * 2 + 1;
        for (int i = 0; i < backlog; ++i) memo.appendLine(QString::number(i));
        // The spies may be connected after the lines were appended because nothing is inserted
        // before the event loop runs, which first happens in the QTRY below.
        QSignalSpy flushed(&memo, &qm::LogView::flushed);
        QSignalSpy grew(&memo, &QPlainTextEdit::blockCountChanged);
        QTRY_COMPARE(flushed.count(), 1);
        // Each pass takes only part of the backlog, so the event loop gets its turn between passes.
        QCOMPARE(grew.count(), 3);
        // The 3 are the blocks of "first", the empty line and "third". blockCountChanged came once
        // a pass, so each pass inserts its lines as one change and not line by line.
        QCOMPARE(memo.blockCount(), 3 + backlog);
        QCOMPARE(memo.document()->lastBlock().text(), QString::number(backlog - 1));
    }

    // Lines given to a log nobody can see are kept, not dropped, and go in once it is visible
    // again. Hidden and covered are two separate states: a covered log is still shown as far as Qt
    // knows, so setCovered() has to tell it.
    void hiddenOrCoveredLogTakesItsLinesWhenShown() {
        qm::LogView memo;
        memo.appendLine("eins");
        // That nothing happens cannot be polled for, so the test waits for twice the batch time,
        // long enough for a pass to have run if one had been due.
        QTest::qWait(2 * qm::LogView::kBatchMilliseconds);
        QCOMPARE(memo.toPlainText(), QString());
        memo.show();
        QTRY_COMPARE(memo.toPlainText(), QString("eins"));
        memo.hide();
        memo.appendLine("zwei");
        // Takes effect before it returns, with the log still hidden and no event loop turn in
        // between.
        memo.flush();
        QCOMPARE(memo.toPlainText(), QString("eins\nzwei"));  // flush() takes them in any case

        // Covered by another panel, a shown log waits as well.
        memo.show();
        memo.setCovered(true);
        memo.appendLine("drei");
        QTest::qWait(2 * qm::LogView::kBatchMilliseconds);
        QCOMPARE(memo.toPlainText(), QString("eins\nzwei"));
        memo.setCovered(false);
        QTRY_COMPARE(memo.toPlainText(), QString("eins\nzwei\ndrei"));
    }

    void initTestCase();

    void colours_data();
    void colours();
    void dialogFont();
    void artwork_data();
    void artwork();

    void buttonHover_data();
    void buttonHover();
    void buttonMnemonic_data();
    void buttonMnemonic();
    void buttonMnemonicFollowsTheCaption();
    void buttonTakesNoFocusAndHidesTheMarker();
    void buttonClicksAndDisabled();

    void progressBar_data();
    void progressBar();

    void directoryDrop_data();
    void directoryDrop();
    void directoryBrowse_data();
    void directoryBrowse();
    void directoryDisabledWithButton();
    void onlyTheFolderFieldCanBeTypedInto();

    void filenameBrowse_data();
    void filenameBrowse();
    void filenameDrop();
    void openFileDialogListing();

    void imageClickThrough_data();
    void imageClickThrough();

    void shadowLabelShadow();

    void rollStartsAndStops();
    void rollCyclesWithoutPause();
    void panelDoubleClick_data();
    void panelDoubleClick();

    void errorBox();
    void preparedDialogs();

  private:
    // Lives as long as the test object and removes the folder with everything in it when
    // destroyed.
    QTemporaryDir tree_;
};

// Sets up what the other tests share: resources, font, palette and the small file tree. Tests
// compare exact pixels and text widths, so font and colours are fixed here once instead of being
// taken from the desktop.
void WidgetsTest::initTestCase() {
    // Registers the resource by hand, which Qt requires when it is linked from a static library,
    // where the linker may drop the automatic registration. It has to come before a ":/" path from
    // it is opened.
    Q_INIT_RESOURCE(quillmere);
    QVERIFY(tree_.isValid());
    // The faces have to be registered before DialogFont() is made the application's font, or Qt
    // would settle for a substitute with other metrics.
    QVERIFY(RegisterFonts());
    QApplication::setFont(DialogFont());
    QPalette colors = QApplication::palette();
    colors.setColor(QPalette::Active, QPalette::WindowText, kWindowText);
    // The inactive group gets the same colour because several tests only wait for their window to
    // be exposed, not to be active; the expected colour must not depend on which window is in
    // front.
    colors.setColor(QPalette::Inactive, QPalette::WindowText, kWindowText);
    // A grey of its own for disabled widgets, which buttonClicksAndDisabled() looks for in the
    // greyed caption.
    colors.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    QApplication::setPalette(colors);

    // tree/folder/{tool, notes, data.txt, run.EXE, sub/}
    QVERIFY(QDir(tree_.path()).mkpath(QStringLiteral("folder/sub")));
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    const auto plain = QFile::ReadOwner | QFile::WriteOwner;
    // The only file with an execute bit. The picker test relies on that: its first filter has to
    // list this one, although the name has no extension.
    MakeFile(folder + QStringLiteral("/tool"), plain | QFile::ExeOwner);
    MakeFile(folder + QStringLiteral("/notes"), plain);
    MakeFile(folder + QStringLiteral("/data.txt"), plain);
    // The counterpart: the name fits "*.EXE" but the execute bit is missing, so it shows that the
    // first filter does not go by the name.
    MakeFile(folder + QStringLiteral("/run.EXE"), plain);
}

// ---- colours, font, artwork

void WidgetsTest::colours_data() {
    // The expected colours are written out as red, green and blue, so a conversion that swapped
    // the outer channels would show: 60, 87, 134 would come out as 134, 87, 60.
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("dark blue") << kDarkBlue << QColor(60, 87, 134);
    QTest::newRow("light grey-blue") << kLightGreyBlue << QColor(225, 229, 237);
    QTest::newRow("off-field grey") << kOffFieldGrey << QColor(246, 242, 240);
}

void WidgetsTest::colours() {
    QFETCH(unsigned, value);
    QFETCH(QColor, expected);
    QCOMPARE(WindowsColor(value), expected);
}

void WidgetsTest::dialogFont() {
    const QFont font = DialogFont();
    // QFontInfo names the face really in use, not the one asked for, so a font that failed to load
    // shows up here as the name of its substitute.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("MS Sans Serif"));
    const QFontMetrics metrics(font);
    // The exact numbers hold for the bitmap face at its one size. Qt's height is ascent plus
    // descent, so 11 and 13 also fix the descent at 2.
    QCOMPARE(metrics.ascent(), 11);
    QCOMPARE(metrics.height(), 13);

    // Bold on the bitmap face really is bolder: each stem one pixel wider.
    QFont bold = font;
    bold.setBold(true);
    // An "l" is a single upright stem, so the width of its ink is the width of the stem. Only pure
    // black counts, hence the white ground and black pen.
    auto stemWidth = [](const QFont& face) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(face);
        painter.setPen(Qt::black);
        DrawText(painter, image.rect(), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("l"));
        painter.end();
        return InkWidth(image, Qt::black);
    };
    QCOMPARE(stemWidth(bold), stemWidth(font) + 1);
    // The measured size has to grow along with the drawn text, or a layout based on TextSize()
    // would leave bold captions too little room. For these two letters the difference is exactly 3
    // pixels.
    QCOMPARE(TextSize(bold, 0, QStringLiteral("ab")).width(),
             TextSize(font, 0, QStringLiteral("ab")).width() + 3);
}

// String literals may go into a QString column because QTestData converts them. Other values must
// have exactly the column's type, which is why sizes, colours and key codes in the data functions
// are wrapped explicitly.
void WidgetsTest::artwork_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("banner") << ":/banner.png" << QSize(464, 71);
    QTest::newRow("overlay") << ":/overlay.png" << QSize(122, 26);
    QTest::newRow("icon 16") << ":/icon-16.png" << QSize(16, 16);
    QTest::newRow("icon 32") << ":/icon-32.png" << QSize(32, 32);
    QTest::newRow("info upright") << ":/info-upright.png" << QSize(49, 217);
    QTest::newRow("info badge") << ":/info-badge.png" << QSize(39, 15);
    QTest::newRow("credits") << ":/credits.png" << QSize(100, 69);
    QTest::newRow("info icon 16") << ":/info-icon-16.png" << QSize(16, 16);
    QTest::newRow("info icon 32") << ":/info-icon-32.png" << QSize(32, 32);
}

// Beyond presence and size, the banner must have no alpha channel, and the overlay is tried in a
// real TransparentPicture, which decides by colour which pixels are see-through.
void WidgetsTest::artwork() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    if (path == QLatin1String(":/banner.png")) QVERIFY(!image.hasAlphaChannel());
    if (path == QLatin1String(":/overlay.png")) {
        // Keyed out, the overlay leaves most of itself to the banner and still shows something.
        TransparentPicture overlay;
        overlay.setPicture(QPixmap::fromImage(image));
        // Larger than the 122x26 picture, so that each of its pixels lies inside the widget when
        // asked about. The loops run over the size of the picture, not of the widget.
        overlay.resize(185, 27);
        int clear = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) clear += overlay.isTransparentAt({x, y});
        }
        // Of the 122 * 26 = 3172 pixels more than 1586 must be transparent, but not all of them:
        // the second check catches an overlay keyed out entirely.
        QVERIFY(clear > size.width() * size.height() / 2);
        QVERIFY(clear < size.width() * size.height());
    }
}

// ---- FlatButton

void WidgetsTest::buttonHover_data() {
    // In the last row the hover colour equals the caption's own. The test then leaves out the
    // checks that one colour is gone while the other shows, since they would contradict each
    // other.
    QTest::addColumn<QColor>("caption");
    QTest::addColumn<bool>("keepsColor");
    QTest::addColumn<QColor>("hovered");
    QTest::newRow("black caption hovers in window text") << QColor(Qt::black) << false << kWindowText;
    QTest::newRow("red cancel hovers in window text") << QColor(Qt::red) << false << kWindowText;
    QTest::newRow("red convert stays red") << QColor(Qt::red) << true << QColor(Qt::red);
}

// Takes three pictures of the button: pointer away, over it, and away again. Away, the caption has
// its own colour and one underlined letter; hovered, it has the hover colour and is underlined
// throughout; afterwards it must match the first picture pixel for pixel.
void WidgetsTest::buttonHover() {
    QFETCH(QColor, caption);
    QFETCH(bool, keepsColor);
    QFETCH(QColor, hovered);

    QWidget window;
    window.resize(200, 80);
    auto* button = new FlatButton(QStringLiteral("&Konvertieren"), &window);
    button->setObjectName(QStringLiteral("convert"));
    button->setGeometry(10, 10, 94, 33);
    button->setCaptionColor(caption);
    button->setKeepsColorOnHover(keepsColor);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Looked up by type and name, as code that knows only the window would do, so the button has
    // to be visible to Qt's meta-object system as a FlatButton.
    auto* found = window.findChild<FlatButton*>(QStringLiteral("convert"));
    QVERIFY(found);
    QCOMPARE(found->cursor().shape(), Qt::PointingHandCursor);

    // A point outside the button. The pointer is placed explicitly because an earlier test may
    // have left it where this button now is.
    QTest::mouseMove(&window, QPoint(150, 70));
    const QImage away = Render(*found);
    const int textWidth = InkWidth(away, caption);
    // Guards the comparisons below: with no or hardly any ink, the limits on the underline's
    // length would prove nothing.
    QVERIFY(textWidth > 40);
    if (hovered != caption) QCOMPARE(CountPixels(away, hovered), 0);
    // Only the letter after "&" is underlined.
    QVERIFY(LongestRun(away, caption) < textWidth / 3);

    QTest::mouseMove(&window, QPoint(57, 26));
    // Enter and leave reach the widget through the event loop, so the state is polled before the
    // picture is taken.
    QTRY_VERIFY(found->underMouse());
    const QImage over = Render(*found);
    QVERIFY(CountPixels(over, hovered) > 0);
    if (hovered != caption) QCOMPARE(CountPixels(over, caption), 0);
    // Underlined throughout. For an ink width of 66 the run must reach 66 * 8 / 10 = 52 pixels,
    // while the single underlined letter above had to stay below 66 / 3 = 22.
    QVERIFY(LongestRun(over, hovered) >= textWidth * 8 / 10);

    QTest::mouseMove(&window, QPoint(150, 70));
    QTRY_VERIFY(!found->underMouse());
    QCOMPARE(Render(*found), away);
}

void WidgetsTest::buttonMnemonic_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstEnabled");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("firstClicks");
    QTest::addColumn<int>("secondClicks");
    const QString convert = QStringLiteral("&Konvertieren");
    const QString cancel = QStringLiteral("A&bbrechen");
    QTest::newRow("Alt with the underlined letter")
        << convert << true << cancel << int(Qt::Key_K) << true << 1 << 0;
    QTest::newRow("Alt with the other button's letter")
        << convert << true << cancel << int(Qt::Key_B) << true << 0 << 1;
    QTest::newRow("the letter without Alt") << convert << true << cancel << int(Qt::Key_K) << false << 0 << 0;
    // The o does occur in "Konvertieren" but does not follow the marker, so only the marked letter
    // may count and not just any letter of the caption.
    QTest::newRow("a letter not underlined") << convert << true << cancel << int(Qt::Key_O) << true << 0 << 0;
    // K belongs to the greyed button alone here, so the key must not fall through to the other
    // button either.
    QTest::newRow("greyed button stays inert")
        << convert << false << cancel << int(Qt::Key_K) << true << 0 << 0;
    QTest::newRow("umlaut caption") << QStringLiteral("&Löschen") << true << cancel << int(Qt::Key_L) << true
                                    << 1 << 0;
    QTest::newRow("caption without marker")
        << QStringLiteral("Konvertieren") << true << cancel << int(Qt::Key_K) << true << 0 << 0;
    QTest::newRow("letter of two buttons presses neither")
        << QStringLiteral("&Hinzufügen") << true << QStringLiteral("&Hilfe") << int(Qt::Key_H) << true << 0
        << 0;
}

void WidgetsTest::buttonMnemonic() {
    QFETCH(QString, first);
    QFETCH(bool, firstEnabled);
    QFETCH(QString, second);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(int, firstClicks);
    QFETCH(int, secondClicks);

    // The key goes to the window, not to a button: flat buttons take no focus, so the shortcut has
    // to work for the window as a whole. Both click counts are checked in every row, to catch a
    // key that reaches the wrong button.
    QWidget window;
    window.resize(200, 80);
    FlatButton* one = AddButton(window, first, 10);
    one->setEnabled(firstEnabled);
    QSignalSpy oneClicks(one, &FlatButton::clicked);
    QSignalSpy twoClicks(AddButton(window, second, 45), &FlatButton::clicked);
    QVERIFY(ShowActive(window));

    QTest::keyClick(&window, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(oneClicks.count(), firstClicks);
    QCOMPARE(twoClicks.count(), secondClicks);
}

// Changing the text has to replace the shortcut too: the old letter goes dead and the new one
// works at once, without the window being shown again.
void WidgetsTest::buttonMnemonicFollowsTheCaption() {
    QWidget window;
    window.resize(200, 80);
    FlatButton* button = AddButton(window, QStringLiteral("&Konvertieren"), 10);
    QSignalSpy clicks(button, &FlatButton::clicked);
    QVERIFY(ShowActive(window));

    button->setText(QStringLiteral("A&bbrechen"));
    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(clicks.count(), 0);
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(clicks.count(), 1);
    // Only while its window is the active one.
    QWidget other;
    // The first window stays open but is no longer active; the count must stay at 1 although its
    // button still has the letter B.
    QVERIFY(ShowActive(other));
    QTest::keyClick(&other, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(clicks.count(), 1);
}

void WidgetsTest::buttonTakesNoFocusAndHidesTheMarker() {
    QWidget window;
    window.resize(300, 80);
    FlatButton* convert = AddButton(window, QStringLiteral("&Konvertieren"), 10);
    FlatButton* plain = AddButton(window, QStringLiteral("Konvertieren"), 45);
    QSignalSpy convertClicks(convert, &FlatButton::clicked);
    QVERIFY(ShowActive(window));

    QCOMPARE(convert->focusPolicy(), Qt::NoFocus);
    // Clicking is checked as well as the policy, since a click is the usual way for a widget to
    // gain focus.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(57, 26));
    QCOMPARE(convertClicks.count(), 1);
    QVERIFY(QApplication::focusWidget() != convert);
    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(convertClicks.count(), 2);
    QVERIFY(QApplication::focusWidget() != convert);

    // The "&" is not drawn: apart from the underline, the caption is the one without it.
    QTest::mouseMove(&window, QPoint(290, 75));
    QTRY_VERIFY(!convert->underMouse());
    const QImage marked = Render(*convert);
    const QImage unmarked = Render(*plain);
    // Compares only the rows where the unmarked caption has ink. "Konvertieren" has no letter that
    // reaches below the baseline, so the underline's row is blank there and gets skipped; a drawn
    // "&" would shift the letters and show in the compared rows.
    int textRows = 0;
    for (int y = 0; y < unmarked.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < unmarked.width(); ++x)
            ink = ink || unmarked.pixelColor(x, y) == QColor(Qt::black);
        if (!ink) continue;
        ++textRows;
        for (int x = 0; x < unmarked.width(); ++x)
            QCOMPARE(marked.pixelColor(x, y), unmarked.pixelColor(x, y));
    }
    // Makes sure that enough rows were compared, since a button without visible text would pass
    // the loop untested.
    QVERIFY(textRows >= 8);
}

void WidgetsTest::buttonClicksAndDisabled() {
    QWidget window;
    window.resize(200, 80);
    auto* button = new FlatButton(QStringLiteral("A&bbrechen"), &window);
    button->setGeometry(10, 10, 94, 33);
    QSignalSpy clicks(button, &FlatButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(57, 26));
    QCOMPARE(clicks.count(), 1);
    // Pressed on the button, released outside it: no click.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(57, 26));
    QTest::mouseMove(&window, QPoint(150, 70));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(150, 70));
    QCOMPARE(clicks.count(), 1);

    // A disabled button has to ignore a call of click() from code as well as the mouse. Its
    // caption then takes the grey of the disabled palette group, with no black left over.
    button->setEnabled(false);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(57, 26));
    button->click();
    QCOMPARE(clicks.count(), 1);
    const QImage image = Render(*button);
    QCOMPARE(CountPixels(image, Qt::black), 0);
    QVERIFY(CountPixels(image, QColor(128, 128, 128)) > 0);
}

// ---- GradientBar

void WidgetsTest::progressBar_data() {
    // Positions outside the range are pulled to the nearer end: 102 of 0 to 100 becomes 100, and
    // -4 becomes 0. Where the maximum is not above the minimum, the position is the minimum and
    // nothing is filled, so the width must not be worked out by dividing by the empty range.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("filled");  // of 200 pixels
    QTest::newRow("half way") << 0 << 100 << 50 << 50 << 100;
    QTest::newRow("full") << 0 << 100 << 100 << 100 << 200;
    QTest::newRow("past the end kept at the end") << 0 << 100 << 102 << 100 << 200;
    QTest::newRow("below the start kept at the start") << 0 << 100 << -4 << 0 << 0;
    QTest::newRow("empty range fills nothing") << 10 << 10 << 10 << 10 << 0;
    QTest::newRow("maximum below minimum") << 10 << 5 << 7 << 10 << 0;
}

void WidgetsTest::progressBar() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, set);
    QFETCH(int, position);
    QFETCH(int, filled);

    GradientBar bar;
    bar.resize(200, 15);
    // Neither end colour is black, so black pixels can only be background, and one look at each
    // end of the bar tells how far it is filled.
    bar.setBarColors(QColor(0, 255, 0), QColor(128, 0, 0));
    bar.setBackgroundColor(Qt::black);
    // The range comes before the position, because the position is limited by the range.
    bar.setRange(minimum, maximum);
    bar.setPosition(set);
    QCOMPARE(bar.position(), position);
    QCOMPARE(bar.filledWidth(), filled);

    const QImage image = Render(bar);
    // The two outermost pixels tell the cases apart. Half way, 100 of 200 pixels are filled: pixel
    // 0 is coloured and pixel 199 black. Empty, both are black; full, neither is.
    QCOMPARE(image.pixelColor(0, 7) == QColor(Qt::black), filled == 0);
    QCOMPARE(image.pixelColor(199, 7) == QColor(Qt::black), filled < 200);
    if (filled == 200) {
        const QColor end = image.pixelColor(199, 7);
        QVERIFY2(end.red() > 120 && end.green() < 10 && end.blue() < 10, "the bar ends in maroon");
    }
}

// ---- FolderField and FileField

void WidgetsTest::directoryDrop_data() {
    // The first item alone decides. A folder is taken as it stands, while a file gives its folder
    // with a slash at the end, so "folder/notes" becomes "folder/".
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("text");
    QTest::newRow("folder as it is") << QStringList{folder + "/sub"} << true << folder + "/sub";
    QTest::newRow("file gives its folder and slash")
        << QStringList{folder + "/notes"} << true << folder + "/";
    QTest::newRow("first of folder and file")
        << QStringList{folder + "/sub", folder + "/notes"} << true << folder + "/sub";
    QTest::newRow("first of file and folder")
        << QStringList{folder + "/notes", folder + "/sub"} << true << folder + "/";
    // The local folder in second place is there on purpose: the field must not search on for an
    // item it could use.
    QTest::newRow("remote first item refused")
        << QStringList{"https://example.org/a.pdf", folder} << false << "unchanged";
}

void WidgetsTest::directoryDrop() {
    QFETCH(QStringList, items);
    QFETCH(bool, taken);
    QFETCH(QString, text);
    FolderField edit;
    // A text to start from, so that a refused drop can be seen to leave the field as it was.
    edit.setText(QStringLiteral("unchanged"));
    QCOMPARE(Drop(edit, items), taken);
    QCOMPARE(edit.text(), text);
}

void WidgetsTest::directoryBrowse_data() {
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("start");
    // The picker starts in the entered folder only if that exists and is a folder. For a file it
    // starts at the root, not in the file's folder; the file field differs there, see
    // filenameBrowse_data().
    QTest::newRow("existing folder") << folder << folder;
    QTest::newRow("empty field starts at the root") << QString() << "/";
    QTest::newRow("missing folder starts at the root") << folder + "/gone"
                                                       << "/";
    QTest::newRow("a file starts at the root") << folder + "/notes"
                                               << "/";
}

// Clicks the field's button twice: the first picker is cancelled and must leave the text alone,
// the second one's choice must replace it.
void WidgetsTest::directoryBrowse() {
    QFETCH(QString, current);
    QFETCH(QString, start);
    const QString chosen = tree_.filePath(QStringLiteral("folder/sub"));

    QWidget window;
    auto* edit = new FolderField(&window);
    edit->setGeometry(0, 0, 169, 21);
    edit->setText(current);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Has to exist before the first click. While it does, dialogs are answered from its queue in
    // the order given; a real modal picker would block the test.
    PreparedDialogs dialogs;
    dialogs.answerCancel();
    dialogs.answerChoose(chosen);
    auto* button = edit->findChild<QToolButton*>(QStringLiteral("browseButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), current);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), chosen);

    // Both requests must name the same start folder: the cancelled one changed nothing, and the
    // second was made before its answer reached the field.
    QCOMPARE(dialogs.requests().size(), std::size_t{2});
    for (const DialogRequest& request : dialogs.requests()) {
        QCOMPARE(request.kind, DialogRequest::Kind::Folder);
        QCOMPARE(request.startFolder, start);
    }
}

void WidgetsTest::directoryDisabledWithButton() {
    QWidget window;
    auto* edit = new FolderField(&window);
    edit->setGeometry(0, 0, 169, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    edit->setBackgroundColor(OffFieldGrey());
    edit->setEnabled(false);
    QVERIFY(!edit->button()->isEnabled());
    // The point (20, 10) lies in the middle of the field's height and well left of the button, and
    // the field is empty, so the pixel shows the plain background.
    QCOMPARE(Render(*edit).pixelColor(20, 10), OffFieldGrey());

    // A disabled field opens no picker.
    PreparedDialogs dialogs;
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    // A picker that did open would not block: without a prepared answer it would be cancelled, but
    // it would stand in this list.
    QVERIFY(dialogs.requests().empty());

    edit->setBackgroundColor(Qt::white);
    edit->setEnabled(true);
    QVERIFY(edit->button()->isEnabled());
    QCOMPARE(Render(*edit).pixelColor(20, 10), QColor(Qt::white));
}

// The file field takes its path from its picker or a drop; the folder field can also be typed and pasted
// into.
void WidgetsTest::onlyTheFolderFieldCanBeTypedInto() {
    QWidget window;
    auto* folder = new FolderField(&window);
    folder->setGeometry(0, 0, 169, 21);
    auto* file = new FileField(&window);
    file->setGeometry(0, 30, 151, 21);
    folder->setText(QStringLiteral("/a"));
    file->setText(QStringLiteral("/b"));
    window.show();
    // Key presses need a focused widget, and setFocus() gives it the focus only while its window
    // is active.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    file->setFocus();
    QTest::keyClicks(file, QStringLiteral("xyz"));
    QTest::keyClick(file, Qt::Key_Backspace);
    QTest::keyClick(file, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(file->text(), QStringLiteral("/b"));

    QApplication::clipboard()->setText(QStringLiteral("/eingefügt"));
    folder->setFocus();
    // Puts the cursor at the end with nothing selected, so that the keys add to "/a" instead of
    // replacing it. Typing gives "/abc", Backspace "/ab", and pasting the text from the clipboard
    // the final "/ab/eingefügt".
    folder->end(false);
    QTest::keyClicks(folder, QStringLiteral("bc"));
    QTest::keyClick(folder, Qt::Key_Backspace);
    QTest::keyClick(folder, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(folder->text(), QStringLiteral("/ab/eingefügt"));
}

void WidgetsTest::filenameBrowse_data() {
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("name");
    // The path is split into a folder to start in and a name to propose. If the folder does not
    // exist, only the name survives: "folder/gone/gs" gives no start folder and "gs". A file at
    // the root keeps "/" as its folder.
    QTest::newRow("folder of the current path") << folder + "/tool" << folder << "tool";
    QTest::newRow("missing folder: name only") << folder + "/gone/gs" << QString() << "gs";
    QTest::newRow("empty field") << QString() << QString() << QString();
    QTest::newRow("file at the root") << "/gswin"
                                      << "/"
                                      << "gswin";
}

void WidgetsTest::filenameBrowse() {
    QFETCH(QString, current);
    QFETCH(QString, start);
    QFETCH(QString, name);
    const QString chosen = tree_.filePath(QStringLiteral("folder/tool"));

    FileField edit;
    edit.setText(current);
    PreparedDialogs dialogs;
    dialogs.answerCancel();
    dialogs.answerChoose(chosen);
    // Calls browse() directly, which needs no window on the screen because the prepared answers
    // stand in for the picker. The first call is cancelled, the second one chooses.
    edit.browse();
    QCOMPARE(edit.text(), current);
    edit.browse();
    QCOMPARE(edit.text(), chosen);

    QCOMPARE(dialogs.requests().size(), std::size_t{2});
    // Looks at the first request, made from the row's own path. The order of the filters matters:
    // the first one is what the picker starts with.
    const DialogRequest& request = dialogs.requests().front();
    QCOMPARE(request.kind, DialogRequest::Kind::OpenFile);
    QCOMPARE(request.startFolder, start);
    QCOMPARE(request.fileName, name);
    QCOMPARE(request.filters, (QStringList{"EXE-Files (*.EXE)", "All files (*.*)"}));
    QVERIFY(request.mustExist);
}

// Unlike the folder field, this one keeps the whole path of the first file. It has to be a plain
// path, not the URL the drop delivered.
void WidgetsTest::filenameDrop() {
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    FileField edit;
    QVERIFY(Drop(edit, {folder + "/tool", folder + "/notes"}));
    QCOMPARE(edit.text(), folder + "/tool");
    QVERIFY(!edit.text().contains(QLatin1String("file:")));
}

// Builds the real dialog from the request the field would send, and checks which files each filter
// lets through. It is never run modally, so the test can read its parts and send it keys.
void WidgetsTest::openFileDialogListing() {
    const QString folder = tree_.filePath(QStringLiteral("folder"));
    FileField edit;
    edit.setText(folder + QStringLiteral("/tool"));
    const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(nullptr, edit.pickerRequest());

    // This is the object name Qt gives the type list in its own file dialog, so the dialog has to
    // be Qt's and not the platform's native one.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    QCOMPARE(shown, (QStringList{"EXE-Files (*.EXE)", "All files (*.*)"}));
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(dialog->selectedFiles(), QStringList{folder + "/tool"});

    auto* files = dialog->findChild<QFileSystemModel*>();
    QVERIFY(files);
    // What the user sees comes through this proxy, not from the file system model itself, so the
    // listing is read from here.
    QAbstractItemModel* listed = dialog->proxyModel();
    QVERIFY(listed);
    // Looks the folder up anew on each call, because rows come and go while the model loads and
    // the filter changes. The names are sorted so that the result does not depend on the view's
    // order.
    auto names = [&] {
        const QModelIndex root = dialog->proxyModel()->mapFromSource(files->index(folder));
        QStringList found;
        for (int row = 0; row < listed->rowCount(root); ++row)
            found << listed->index(row, 0, root).data().toString();
        found.sort();
        return found;
    };
    // QFileSystemModel reads folders in the background, so the listing is polled. Folders are
    // listed besides the one executable file, so that the user can still move through the tree.
    QTRY_COMPARE(names(), (QStringList{"sub", "tool"}));

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    types->setFocus();
    // A key press changes the entry as a user does: QComboBox then emits activated(), which
    // setCurrentIndex() does not.
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentIndex(), 1);
    QTRY_COMPARE(names(), (QStringList{"data.txt", "notes", "run.EXE", "sub", "tool"}));
    // Going back has to narrow the list again, so the first filter works whenever it is chosen and
    // not just when the dialog is built.
    QTest::keyClick(types, Qt::Key_Up);
    QTRY_COMPARE(names(), (QStringList{"sub", "tool"}));
    dialog->reject();
}

// ---- TransparentPicture

void WidgetsTest::imageClickThrough_data() {
    // The widget is 60x20, the picture in it 40x16 with a red block of 20x10. So (5, 5) is on the
    // block, (30, 12) on the transparent ground, and (55, 5) right of the picture but still on the
    // widget, where clicks are kept.
    QTest::addColumn<QPoint>("at");  // within the picture widget
    QTest::addColumn<int>("beneath");
    QTest::addColumn<int>("clicked");
    QTest::newRow("opaque pixel kept") << QPoint(5, 5) << 0 << 1;
    QTest::newRow("transparent pixel passed through") << QPoint(30, 12) << 1 << 0;
    QTest::newRow("beyond the picture kept") << QPoint(55, 5) << 0 << 1;
}

void WidgetsTest::imageClickThrough() {
    QFETCH(QPoint, at);
    QFETCH(int, beneath);
    QFETCH(int, clicked);

    // A 40x16 picture: magenta (its bottom-left colour, hence transparent) with a red block at the top left.
    QImage picture(40, 16, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) picture.setPixelColor(x, y, Qt::red);
    }

    QWidget window;
    window.resize(120, 60);
    // Created first and therefore stacked below the picture. It fills the window, so a press let
    // through at any point lands on it and is counted.
    auto* below = new PressCounter(&window);
    below->setGeometry(window.rect());
    auto* overlay = new TransparentPicture(&window);
    overlay->setGeometry(10, 10, 60, 20);
    overlay->setPicture(QPixmap::fromImage(picture));
    QSignalSpy clicks(overlay, &TransparentPicture::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Clicked through the window, so that Qt itself picks the widget under the pointer. The
    // picture stands at (10, 10), which makes (30, 12) the window's (40, 22).
    QTest::mouseClick(&window, Qt::LeftButton, {}, overlay->pos() + at);
    QCOMPARE(below->presses, beneath);
    QCOMPARE(clicks.count(), clicked);

    // Only the picture's own pixels are drawn, the transparent colour never.
    const QImage shown = Render(window);
    QCOMPARE(shown.pixelColor(overlay->pos() + QPoint(5, 5)), QColor(Qt::red));
    // Covers the whole window, so magenta must not show anywhere, not even at the edge of the
    // picture.
    QCOMPARE(CountPixels(shown, Qt::magenta), 0);
}

// ---- ShadowLabel

void WidgetsTest::shadowLabelShadow() {
    QWidget panel;
    QPalette colors = panel.palette();
    colors.setColor(QPalette::Window, LightGreyBlue());
    panel.setPalette(colors);
    // A plain child of a window does not paint its palette's background unless told to; with this
    // the label sits on the panel's colour.
    panel.setAutoFillBackground(true);
    auto* label = new ShadowLabel(QStringLiteral("Quillmere 0.1"), &panel);
    label->move(5, 5);
    panel.resize(200, 40);

    const QSize text = QFontMetrics(label->font()).size(0, label->text());
    // One pixel more than the text in each direction, the room the shadow needs because it is
    // drawn one pixel off.
    QCOMPARE(label->size(), text + QSize(1, 1));

    const QImage image = Render(*label);
    const QColor highlight = QApplication::palette().color(QPalette::Light);
    int shadowed = 0, ink = 0;
    // Starts at 1 because each pixel is compared with its neighbour to the upper left. For each
    // text pixel that neighbour must be highlight or text again: the shadow lies one pixel up and
    // left, and the text covers it where the two overlap.
    for (int y = 1; y < image.height(); ++y) {
        for (int x = 1; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != kWindowText) continue;
            ++ink;
            const QColor upLeft = image.pixelColor(x - 1, y - 1);
            shadowed += upLeft == highlight || upLeft == kWindowText;
        }
    }
    // Without this a label that drew nothing would pass with 0 equal to 0.
    QVERIFY(ink > 20);
    QCOMPARE(shadowed, ink);
}

// ---- CreditsPanel

void WidgetsTest::rollStartsAndStops() {
    QWidget window;
    auto* panel = new CreditsPanel(&window);
    panel->setObjectName(QStringLiteral("creditsPanel"));
    panel->setGeometry(0, 0, 343, 226);
    panel->setBackgroundColor(LightGreyBlue());
    auto* version = new ShadowLabel(QStringLiteral("Quillmere 0.1"), panel);
    version->move(125, 10);
    auto* hidden = new ShadowLabel(QStringLiteral("kept hidden"), panel);
    hidden->move(10, 40);
    hidden->hide();
    // Plain blue occurs nowhere else on the panel, so counting blue pixels tells whether the
    // picture is drawn, and whether all of it is.
    QImage glyph(100, 69, QImage::Format_RGB32);
    glyph.fill(Qt::blue);
    panel->setGlyph(QPixmap::fromImage(glyph));
    panel->setLines({"", " ", "Hallo", "", "Thanks to:"});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(panel->interval(), 30);
    QVERIFY(panel->cycled());

    const QImage before = Render(*panel);
    QCOMPARE(CountPixels(before, Qt::blue), 0);

    panel->setActive(true);
    QVERIFY(panel->active());
    QVERIFY(!version->isVisible());
    QVERIFY(!hidden->isVisible());
    // Read before the event loop has run again, so no timer tick can have moved the roll yet.
    QCOMPARE(panel->scrollOffset(), 0);
    // The lines start below the bottom edge: nothing of them shows yet, only the picture, at the left and
    // vertically centred.
    const QImage started = Render(*panel);
    QCOMPARE(CountPixels(started, Qt::blue), 100 * 69);
    const QRect contents = panel->contentsRect();
    // Centred with the division rounding down: a height of 224 would give (224 - 69) / 2 = 77. The
    // pixel at this height must be blue and the one above it background, which pins the top edge
    // exactly.
    const int glyphTop = contents.top() + (contents.height() - 69) / 2;
    QCOMPARE(started.pixelColor(contents.left() + 4, glyphTop), QColor(Qt::blue));
    QCOMPARE(started.pixelColor(contents.left() + 4, glyphTop - 1), LightGreyBlue());
    QCOMPARE(CountPixels(started, kWindowText), 0);

    // Starting again changes nothing; the lines rise into view.
    panel->setActive(true);
    QTRY_VERIFY(panel->scrollOffset() > 20);
    QTRY_VERIFY(CountPixels(Render(*panel), kWindowText) > 0);

    panel->setActive(false);
    QVERIFY(!panel->active());
    QCOMPARE(panel->scrollOffset(), 0);
    QVERIFY(version->isVisible());
    QVERIFY(!hidden->isVisible());
    // Compares the complete picture, so a leftover line, picture or missing label shows up
    // wherever it is.
    QCOMPARE(Render(*panel), before);
}

void WidgetsTest::rollCyclesWithoutPause() {
    CreditsPanel panel;
    panel.resize(200, 60);
    panel.setLines({"", "eins", "zwei", "drei"});
    // A step each millisecond instead of the default 30, so that a full cycle passes quickly.
    panel.setInterval(1);
    const int lineHeight = panel.fontMetrics().height();
    // Leading blank lines are skipped: the roll is the panel's height plus three lines.
    QCOMPARE(panel.rollLength(), panel.contentsRect().height() + 3 * lineHeight);

    QList<int> offsets;
    connect(&panel, &CreditsPanel::scrolled, this, [&offsets](int offset) { offsets << offset; });
    panel.show();
    panel.setActive(true);
    // One position per step, so more than a full roll of them means that the start has come round
    // again. The longer timeout allows for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(offsets.size() > panel.rollLength() + 5, 20000);
    // Stopping sets the offset back to 0 but must not report that through scrolled(): a 0 at this
    // point would look like a jump in the middle of the roll and fail the loop below.
    panel.setActive(false);

    int wraps = 0;
    // Each reported offset must be one more than the last; the single exception is the step from
    // the last position to 0. A pause at the end would repeat an offset, and a skipped step would
    // leave a gap, and both fail here.
    for (int i = 1; i < offsets.size(); ++i) {
        if (offsets[i] == offsets[i - 1] + 1) continue;
        // After the last position the roll is at its start at once, with no repeated position.
        QCOMPARE(offsets[i - 1], panel.rollLength() - 1);
        QCOMPARE(offsets[i], 0);
        ++wraps;
    }
    QVERIFY(wraps >= 1);
}

void WidgetsTest::panelDoubleClick_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("counted");
    // The first point is on bare panel. The second lies inside the label placed at (125, 10), the
    // third inside the one covering x 10 to 109 and y 100 to 112.
    QTest::newRow("on the panel") << QPoint(300, 200) << 1;
    QTest::newRow("on a shadow label") << QPoint(130, 15) << 0;
    QTest::newRow("on a plain label") << QPoint(20, 105) << 0;
}

void WidgetsTest::panelDoubleClick() {
    QFETCH(QPoint, at);
    QFETCH(int, counted);

    QWidget window;
    window.resize(343, 226);
    auto* panel = new CreditsPanel(&window);
    panel->setGeometry(0, 0, 343, 226);
    auto* shadow = new ShadowLabel(QStringLiteral("Quillmere 0.1"), panel);
    shadow->move(125, 10);
    auto* plain = new QLabel(QStringLiteral("eine Zeile"), panel);
    plain->setGeometry(10, 100, 100, 13);
    QSignalSpy doubleClicks(panel, &CreditsPanel::doubleClicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Sent through the window so that the label under the pointer gets it first. Qt passes a mouse
    // event that a child ignores on to its parent, so the panel must not count those as its own.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, at);
    QCOMPARE(doubleClicks.count(), counted);
}

// ---- dialogs

void WidgetsTest::errorBox() {
    // The real box, closed by the test once it is up.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // ShowError() does not return until the box is closed, so the test has to act from inside the
    // box's own event loop. The timer looks every 10 ms, and a tick that comes before the box is
    // up does nothing.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Stopped before the click, so that no further tick meets the box while it is closing. The
        // values are copied out first as well, because the box need not exist any longer once
        // ShowError() has returned.
        closer.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(10);
    ShowError(nullptr, QStringLiteral("Sie müssen eine PDF-Datei angeben"));
    QCOMPARE(title, QStringLiteral("Fehler"));
    QCOMPARE(text, QStringLiteral("Sie müssen eine PDF-Datei angeben"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
}

void WidgetsTest::preparedDialogs() {
    PreparedDialogs dialogs;
    dialogs.answerOk();
    // The exception must not escape: its text becomes the error box, which takes the prepared OK
    // and leaves no answer over.
    RunReportingErrors(nullptr, [] { throw std::runtime_error("Seite \"x\" ist keine Zahl"); });
    QCOMPARE(dialogs.unusedAnswers(), std::size_t{0});

    {
        // An inner instance answers while it exists; a dialog without an answer is cancelled at once.
        PreparedDialogs inner;
        QCOMPARE(PickFolder(nullptr, QStringLiteral("/")), std::nullopt);
        QCOMPARE(inner.requests().size(), std::size_t{1});
    }
    dialogs.answerChoose(QStringLiteral("/tmp"));
    // With the inner instance gone, the outer one answers again.
    QCOMPARE(PickFolder(nullptr, QStringLiteral("/")), std::optional<QString>(QStringLiteral("/tmp")));

    // Two, not three: the picker opened while the inner instance existed was recorded there and
    // not here.
    QCOMPARE(dialogs.requests().size(), std::size_t{2});
    QCOMPARE(dialogs.requests()[0].kind, DialogRequest::Kind::Error);
    QCOMPARE(dialogs.requests()[0].text, QStringLiteral("Seite \"x\" ist keine Zahl"));
    QCOMPARE(dialogs.requests()[1].kind, DialogRequest::Kind::Folder);
}

// Supplies main() with a QApplication, which widgets need. The include after it brings in the moc
// code for the class, necessary because the class is declared in a source file and not in a
// header.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
