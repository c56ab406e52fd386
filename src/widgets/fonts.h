#pragma once
// The windows' font: "MS Sans Serif" of 8 points, the face the pixel layout was drawn for, and text drawing
// that keeps it bold where the font engine cannot.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace qm {

inline constexpr char kDialogFontFamily[] = "MS Sans Serif";
inline constexpr char kDialogFontFile[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Registers the face from fonts-wine when the system does not know the family. Call once, after the
// application object exists. False (with a warning on standard error) when the family is still unknown;
// the windows then use a substitute.
bool RegisterFonts(const QString& fontFile = QString::fromLatin1(kDialogFontFile));

// "MS Sans Serif", 8 points: 11 pixels high, 13-pixel lines. Given in pixels because the layout is fixed
// in pixels at 96 dpi and is not scaled with the screen's resolution.
QFont DialogFont();

// Draws `text` like QPainter::drawText with the painter's font. A bold font on a bitmap face (which the
// font engine draws as regular) is drawn as the Windows raster fonts were: each glyph one pixel wider,
// struck twice one pixel apart.
void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text);

// The size that DrawText needs for `text`.
QSize TextSize(const QFont& font, int flags, const QString& text);

}  // namespace qm
