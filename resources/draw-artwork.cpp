// Draws the program's pictures into the folder given as the only argument. Run through draw-artwork, which
// builds it; the output is the same on every run, since the face is loaded from a fixed file and nothing
// depends on time or randomness.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

const QColor kDarkBlue(60, 87, 134);
const QColor kLightGreyBlue(225, 229, 237);
const QColor kDeepBlue(41, 61, 97);    // shade of the dark blue
const QColor kMidBlue(120, 141, 178);  // between the two

QString outFolder;
QString faceFamily;

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QFont Face(double pixels, bool bold) {
    QFont font(faceFamily);
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

bool Save(const QImage& image, const char* name) {
    const QString path = outFolder + QLatin1Char('/') + QLatin1String(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A quill: the nib at `nib`, the feather's top at `top`; `width` is the vane's widest breadth.
// With `outline` valid, the vane is edged in it, so that a light quill stands out on a light ground.
void DrawQuill(QPainter& painter, QPointF nib, QPointF top, double width, const QColor& fill,
               const QColor& cut, const QColor& outline = QColor()) {
    const QPointF along = top - nib;
    const double length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    auto at = [&](double t, double side) { return nib + unit * (t * length) + normal * side; };

    QPainterPath vane;
    vane.moveTo(at(0.22, 0));
    vane.cubicTo(at(0.40, width * 0.55), at(0.75, width * 0.62), at(1.0, 0));
    vane.cubicTo(at(0.80, -width * 0.42), at(0.45, -width * 0.40), at(0.22, 0));
    if (outline.isValid()) {
        painter.setPen(
            QPen(outline, std::max(1.0, width * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(vane);
        painter.drawLine(at(0.02, 0), at(0.24, 0));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(vane);

    // The shaft, and the nib below the vane.
    QPen shaft(cut, std::max(1.0, width * 0.08), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(shaft);
    painter.drawLine(at(0.26, 0), at(0.96, 0));
    QPen nibPen(fill, std::max(1.0, width * 0.12), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(nibPen);
    painter.drawLine(at(0.02, 0), at(0.24, 0));

    // Two notches in the vane, as a feather's barbs part.
    QPen notch(cut, std::max(1.0, width * 0.07), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(notch);
    painter.drawLine(at(0.55, width * 0.52), at(0.50, width * 0.30));
    painter.drawLine(at(0.70, -width * 0.34), at(0.64, -width * 0.16));
}

// The banner: the name in the light grey-blue on the dark blue, a quill before it, and a thin rule under
// it that fades out. Its edges stay plain dark blue, so that the band around it joins without a seam.
QImage Banner() {
    QImage image(464, 71, QImage::Format_RGB888);
    image.fill(kDarkBlue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A soft lighter glow behind the quill.
    QRadialGradient glow(QPointF(34, 35), 34);
    glow.setColorAt(0, Mix(kDarkBlue, kLightGreyBlue, 0.16));
    glow.setColorAt(1, kDarkBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(34, 35), 34, 34);

    DrawQuill(painter, QPointF(20, 58), QPointF(52, 10), 17, kLightGreyBlue, kDarkBlue);

    painter.setFont(Face(34, true));
    painter.setPen(kLightGreyBlue);
    painter.drawText(QPointF(66, 45), QStringLiteral("Quillmere"));

    QLinearGradient rule(66, 0, 440, 0);
    rule.setColorAt(0, Mix(kDarkBlue, kLightGreyBlue, 0.55));
    rule.setColorAt(1, kDarkBlue);
    painter.fillRect(QRectF(66, 58, 374, 1), rule);
    painter.end();
    return image;
}

// The overlay lies on the banner at 232, 30: what it shows stands to the right of the name. Its
// background is the banner's dark blue, which the program keys out; the text's soft edges were blended
// with that same colour, so they sit on the banner without a fringe.
QImage Overlay() {
    QImage image(122, 26, QImage::Format_RGB888);
    image.fill(kDarkBlue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Face(12, true));
    painter.setPen(Mix(kDarkBlue, kLightGreyBlue, 0.78));
    painter.drawText(QRectF(6, 0, 116, 17), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("PDF \u203A HTML"));
    painter.end();
    // No pixel but the background may have exactly the background's colour.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel != kDarkBlue && qAbs(pixel.red() - kDarkBlue.red()) +
                                              qAbs(pixel.green() - kDarkBlue.green()) +
                                              qAbs(pixel.blue() - kDarkBlue.blue()) <
                                          6) {
                image.setPixelColor(x, y, kDarkBlue);
            }
        }
    }
    return image;
}

// The program's icon: a light page with a folded corner on a dark blue tile, a quill across it. The
// smallest size is set pixel by pixel, where a drawn feather would only blur.
QImage SmallIcon() {
    static const char* const rows[16] = {
        ".DDDDDDDDDDDDDD.", "DDDDDDDDDDDDDWWD", "DDLLLLLMDDDDWWWD", "DDLLLLLMMDDWWWDD",
        "DDLLLLLMMMDWWWDD", "DDLLLLLLLLWWWDDD", "DDLMMMMLLLWWWDDD", "DDLLLLLLLLWWDDDD",
        "DDLMMMMLLLWWDDDD", "DDLLLLLLLDWDDDDD", "DDLMMMMLDWDDDDDD", "DDLLLLLLDWDDDDDD",
        "DDLMMMLDWLDDDDDD", "DDLLLLLDWLDDDDDD", "DDDDDDDDDDDDDDDD", ".DDDDDDDDDDDDDD.",
    };
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QColor color(Qt::transparent);
            switch (rows[y][x]) {
                case 'D':
                    color = kDarkBlue;
                    break;
                case 'L':
                    color = kLightGreyBlue;
                    break;
                case 'M':
                    color = kMidBlue;
                    break;
                case 'W':
                    color = Qt::white;
                    break;
                default:
                    break;
            }
            image.setPixelColor(x, y, color);
        }
    }
    return image;
}

QImage Icon(int size) {
    if (size <= 16) return SmallIcon();
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkBlue);
    painter.drawRoundedRect(QRectF(0, 0, size, size), 5 * s, 5 * s);

    // The page, on whole pixels.
    const double left = std::round(6 * s), top = std::round(4 * s), right = std::round(23 * s),
                 bottom = std::round(28 * s), fold = std::round(6 * s);
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    painter.setBrush(kLightGreyBlue);
    painter.drawPath(page);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    painter.setBrush(kMidBlue);
    painter.drawPath(corner);

    // Lines of text on the page.
    const double lineHeight = std::max(1.0, std::round(1.5 * s));
    for (int i = 0; i < 4; ++i) {
        const double y = std::round(top + (9 + 3.8 * i) * s);
        const double end = std::round(i == 3 ? right - 8 * s : right - 3 * s);
        painter.fillRect(QRectF(left + std::round(3 * s), y, end - left - std::round(3 * s), lineHeight),
                         kMidBlue);
    }

    DrawQuill(painter, QPointF(11.5 * s, 26 * s), QPointF(29.5 * s, 2.5 * s), 8.5 * s, Qt::white, kDarkBlue,
              kDarkBlue);
    painter.end();
    return image;
}

// The info dialog's upright picture: the dark blue deepening downwards, the name running upwards, a quill
// at the foot. Its top 25 pixels stay quiet: the small picture lies there.
QImage InfoUpright() {
    QImage image(49, 217, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient shade(0, 0, 0, 217);
    shade.setColorAt(0, Mix(kDarkBlue, kLightGreyBlue, 0.22));
    shade.setColorAt(1, kDeepBlue);
    painter.fillRect(image.rect(), shade);
    painter.setPen(Mix(kDarkBlue, kLightGreyBlue, 0.5));
    painter.drawRect(QRectF(0.5, 0.5, 48, 216));

    painter.save();
    painter.translate(31, 168);
    painter.rotate(-90);
    painter.setFont(Face(20, true));
    painter.setPen(kLightGreyBlue);
    painter.drawText(QPointF(0, 0), QStringLiteral("Quillmere"));
    painter.restore();

    DrawQuill(painter, QPointF(13, 208), QPointF(38, 176), 11, kLightGreyBlue, kDeepBlue);
    painter.end();
    return image;
}

// The small picture over the top of the upright one: a light tag that reads "PDF".
QImage InfoBadge() {
    QImage image(39, 15, QImage::Format_RGB888);
    image.fill(Mix(kDarkBlue, kLightGreyBlue, 0.22));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLightGreyBlue);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 38, 14), 3, 3);
    painter.setFont(Face(11, true));
    painter.setPen(kDarkBlue);
    painter.drawText(QRectF(0, 0, 39, 15), Qt::AlignCenter, QStringLiteral("PDF"));
    painter.end();
    return image;
}

// The credits roll's picture, on the panel's light grey-blue: a quill over a short stack of pages.
QImage Credits() {
    QImage image(100, 69, QImage::Format_RGB888);
    image.fill(kLightGreyBlue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 2; i >= 0; --i) {
        const QRectF sheet(14 + 5 * i, 10 + 4 * i, 46, 50);
        painter.setPen(QPen(kMidBlue, 1));
        painter.setBrush(i == 0 ? QColor(Qt::white) : Mix(Qt::white, kLightGreyBlue, 0.5 + 0.2 * i));
        painter.drawRect(sheet.translated(0.5, 0.5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Mix(kMidBlue, kLightGreyBlue, 0.35));
    for (int i = 0; i < 6; ++i) {
        const double end = i == 5 ? 38 : 52;
        painter.drawRect(QRectF(20, 20 + 6.5 * i, end - 20, 2));
    }
    DrawQuill(painter, QPointF(44, 62), QPointF(93, 4), 20, kDarkBlue, Qt::white);
    painter.end();
    // Kept to 256 colours, as the roll's picture is.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// The info dialog's icon: an "i" in a dark blue disc with a light rim.
QImage InfoIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    painter.setPen(QPen(kLightGreyBlue, std::max(1.0, 2 * s)));
    painter.setBrush(kDarkBlue);
    painter.drawEllipse(QRectF(1.5 * s, 1.5 * s, 29 * s, 29 * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(16 * s, 9.5 * s), 2.3 * s, 2.3 * s);
    painter.drawRoundedRect(QRectF(13.8 * s, 13.5 * s, 4.4 * s, 12 * s), 1 * s, 1 * s);
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw-artwork FACE.ttf OUTPUT-FOLDER\n");
        return 2;
    }
    const int face = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (face < 0) {
        std::fprintf(stderr, "cannot load the face %s\n", argv[1]);
        return 1;
    }
    faceFamily = QFontDatabase::applicationFontFamilies(face).value(0);
    outFolder = QString::fromLocal8Bit(argv[2]);

    bool ok = Save(Banner(), "banner.png") && Save(Overlay(), "overlay.png");
    for (int size : {16, 24, 32, 48, 64, 128}) {
        ok = ok && Save(Icon(size), qPrintable(QStringLiteral("icon-%1.png").arg(size)));
    }
    ok = ok && Save(InfoUpright(), "info-upright.png") && Save(InfoBadge(), "info-badge.png") &&
         Save(Credits(), "credits.png") && Save(InfoIcon(16), "info-icon-16.png") &&
         Save(InfoIcon(32), "info-icon-32.png");
    return ok ? 0 : 1;
}
