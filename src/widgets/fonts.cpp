#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtGlobal>

namespace qm {
namespace {

// A bitmap face has no bold of its own and the font engine does not embolden it.
bool NeedsOverstrike(const QFont& font) {
    return font.bold() && !QFontDatabase::isScalable(QFontInfo(font).family());
}

QFont Spaced(QFont font) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() + 1);
    return font;
}

}  // namespace

bool RegisterFonts(const QString& fontFile) {
    const QString family = QString::fromLatin1(kDialogFontFamily);
    if (QFontDatabase::families().contains(family)) return true;
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family)) return true;
    qWarning("The font \"%s\" could not be loaded from %s; a substitute is used.", kDialogFontFamily,
             qPrintable(fontFile));
    return false;
}

QFont DialogFont() {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setPixelSize(11);
    // The face carries a "TM" ligature that would turn "HTML" into "H™L"; the layout was drawn for
    // text set letter by letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    const QFont font = painter.font();
    if (!NeedsOverstrike(font)) {
        painter.drawText(rect, flags, text);
        return;
    }
    painter.setFont(Spaced(font));
    // Right-aligned text moves the extra pixel to the left, so that it stays inside the rectangle.
    const int shift = (flags & Qt::AlignRight) ? -1 : 0;
    painter.drawText(rect.translated(shift, 0), flags, text);
    painter.drawText(rect.translated(shift + 1, 0), flags, text);
    painter.setFont(font);
}

QSize TextSize(const QFont& font, int flags, const QString& text) {
    if (!NeedsOverstrike(font)) return QFontMetrics(font).size(flags, text);
    return QFontMetrics(Spaced(font)).size(flags, text) + QSize(1, 0);
}

}  // namespace qm
