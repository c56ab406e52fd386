// The Windows program's pictures are decoded at build time (scripts/raw-picture): every picture of the
// artwork comes out pixel for pixel as Qt decodes the same file, and a file the writer cannot take is
// refused with its reason instead of turned into wrong pixels.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// Runs scripts/raw-picture as a separate process and judges it by its exit code, its error output
// and the file it leaves behind. Two data-driven tests share the Run helper: one hands it the
// artwork and compares the result with Qt's decoding, the other hands it unusable content and
// expects a refusal. Each row works in its own temporary folder, so no row sees the output of
// another.
const QString kRawPicture = QStringLiteral(QM_SOURCE_DIR "/scripts/raw-picture");

// The writer's exit code and its error output.
std::pair<int, QByteArray> Run(const QString& in, const QString& out) {
    QProcess writer;
    writer.start(kRawPicture, {in, out});
    writer.waitForFinished(60000);
    // QProcess defines the exit code for a normal exit only, so a crashed writer counts as -1 and
    // cannot pass for a success.
    return {writer.exitStatus() == QProcess::NormalExit ? writer.exitCode() : -1,
            writer.readAllStandardError()};
}

}  // namespace

class RawPictureTest : public QObject {
    Q_OBJECT
  private slots:
    void everyPictureOfTheArtworkMatchesQtsDecoding_data() {
        QTest::addColumn<QString>("png");
        const QDir artwork(QStringLiteral(QM_SOURCE_DIR "/resources"));
        // Lists the folder itself, not its subfolders; a picture added there gets its own row
        // without a change here.
        for (const QString& name : artwork.entryList({QStringLiteral("*.png")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << artwork.filePath(name);
    }
    void everyPictureOfTheArtworkMatchesQtsDecoding() {
        QFETCH(QString, png);
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("picture"));
        const auto [code, error] = Run(png, out);
        QCOMPARE(code, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();

        // Straight BGRA in memory on a little-endian machine, as the resource holds it.
        const QImage expected = QImage(png).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        QVERIFY(raw.size() >= 8);
        quint32 size[2];
        // Copied instead of cast, because the byte array's data need not be aligned for quint32.
        // The width comes first, then the height.
        std::memcpy(size, raw.constData(), sizeof size);
        QCOMPARE(size[0], static_cast<quint32>(expected.width()));
        QCOMPARE(size[1], static_cast<quint32>(expected.height()));
        const qsizetype row = expected.width() * 4;
        // Eight bytes of header, then rows without padding: a 4 by 4 picture takes 8 + 16 * 4 = 72
        // bytes. The exact size also catches surplus bytes at the end, which the loop below never
        // looks at.
        QCOMPARE(raw.size(), 8 + row * expected.height());
        for (int y = 0; y < expected.height(); ++y) {
            const QByteArray written = raw.mid(8 + y * row, row);
            const QByteArray decoded(reinterpret_cast<const char*>(expected.constScanLine(y)), row);
            QVERIFY2(written == decoded, qPrintable(QStringLiteral("row %1 differs").arg(y)));
        }
    }

    void aFileItCannotTakeIsRefusedWithItsReason_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("reason");
        QImage sixteenBits(4, 4, QImage::Format_RGBA64);
        sixteenBits.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            sixteenBits.save(&buffer, "PNG");
        }
        // The content is written to a file named in.png, so the refusal has to come from the bytes
        // and not from the name.
        QTest::newRow("no PNG") << QByteArray("GIF89a....") << QByteArray("no PNG");
        QTest::newRow("16 bits per sample") << png << QByteArray("depth 16");
    }
    void aFileItCannotTakeIsRefusedWithItsReason() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, reason);
        QTemporaryDir folder;
        QFile in(folder.filePath(QStringLiteral("in.png")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(content);
        // The writer is another process and sees the content only once it is flushed, which
        // closing does.
        in.close();
        const QString out = folder.filePath(QStringLiteral("picture"));
        const auto [code, error] = Run(in.fileName(), out);
        QVERIFY(code != 0);
        QVERIFY2(error.contains(reason), error.constData());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(RawPictureTest)
#include "raw_picture_test.moc"
