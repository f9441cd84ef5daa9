// The program icon and the engine behind it: it answers as the six files
// added to a QIcon would, at every size, ratio and mode, while decoding a file
// only when it is first needed.

#include "ShellTestSupport.h"

#include "shell/SizedFilesIconEngine.h"
#include "shell/StartUp.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillane;
using namespace quillane::test;

namespace {

// The reference icon adds the six program PNGs one by one, each with its size, to a plain QIcon,
// so the lazy engine has to match QIcon's own handling at every size.
QIcon AddedFileByFile()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillane-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Draws through QIcon::paint into a transparent premultiplied image, so alignment and scaling
// within the target rect are compared as well as the pixmap.
QImage Painted(const QIcon& icon, QSize size, QIcon::Mode mode)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    return image;
}

// Writes a solid square PNG with the given side; a failed save fails the running test through
// QVERIFY.
void WriteSquare(const QString& file, int pixels, QColor colour)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(file, "PNG"));
}

}  // namespace

class SizedFilesIconEngineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Nine sizes, two ratios and two modes make 36 rows, and one Active and one Selected row bring
    // the total to 38. Row names read like '64x24 at 2x, disabled'.
    void programIconLooksAsItsFilesAdded_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QIcon::Mode>("mode");

        // Exact sizes, sizes between two files (the larger is scaled down),
        // beyond the largest (never enlarged), below the smallest, not square.
        const QList<QSize> sizes = {{16, 16}, {256, 256}, {20, 20}, {33, 33}, {100, 100}, {300, 300},
                                    {8, 8}, {64, 24}, {24, 64}};
        for (QSize size : sizes) {
            for (qreal ratio : {1.0, 2.0}) {
                const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())
                                        + (ratio == 1.0 ? "" : " at 2x");
                QTest::newRow(name + ", normal") << size << ratio << QIcon::Normal;
                QTest::newRow(name + ", disabled") << size << ratio << QIcon::Disabled;
            }
        }
        QTest::newRow("32x32, active") << QSize(32, 32) << 1.0 << QIcon::Active;
        QTest::newRow("48x48, selected") << QSize(48, 48) << 1.0 << QIcon::Selected;
    }

    // actualSize, the pixmap's device pixel ratio and its pixels must all equal the eager icon's;
    // painting is compared only at ratio 1.
    void programIconLooksAsItsFilesAdded()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(QIcon::Mode, mode);

        const QIcon lazy = ProgramIcon();
        const QIcon eager = AddedFileByFile();
        QCOMPARE(lazy.actualSize(size, mode), eager.actualSize(size, mode));
        const QPixmap drawn = lazy.pixmap(size, ratio, mode);
        const QPixmap expected = eager.pixmap(size, ratio, mode);
        QCOMPARE(drawn.devicePixelRatio(), expected.devicePixelRatio());
        QCOMPARE(drawn.toImage(), expected.toImage());
        if (ratio == 1.0) QCOMPARE(Painted(lazy, size, mode), Painted(eager, size, mode));
    }

    // The sizes the lazy icon lists must match the eager icon in both Normal and Disabled mode.
    void programIconListsItsSizes()
    {
        const QIcon lazy = ProgramIcon();
        const QIcon eager = AddedFileByFile();
        QVERIFY(!lazy.isNull());
        QCOMPARE(lazy.availableSizes(), eager.availableSizes());
        QCOMPARE(lazy.availableSizes(QIcon::Disabled), eager.availableSizes(QIcon::Disabled));
    }

    // Nothing is decoded at construction: the red written to the 32 file afterwards is the colour
    // shown at 32. After that first read, the blue rewrite is not seen, while the 16 file, first
    // needed now, shows its newer yellow. A 20x20 request gets 20x20, with the 32 file scaled
    // down.
    void decodesAFileWhenFirstNeededAndKeepsIt()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString small = folder.filePath(QStringLiteral("mark-16.png"));
        const QString large = folder.filePath(QStringLiteral("mark-32.png"));
        WriteSquare(small, 16, Qt::green);
        WriteSquare(large, 32, Qt::green);
        const QIcon icon(new SizedFilesIconEngine({small, large}));

        // Files changed after the icon is made show: nothing was decoded yet.
        WriteSquare(large, 32, Qt::red);
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage().pixelColor(5, 5), QColor(Qt::red));
        // Once decoded, a file is not read again; the other is read when needed.
        WriteSquare(large, 32, Qt::blue);
        WriteSquare(small, 16, Qt::yellow);
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage().pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(5, 5), QColor(Qt::yellow));
        QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 20));
    }

    // The 32 file holds no picture, and mark.png has no size in its name. Before anything is
    // decoded, 16 and 32 are both listed. Asking for 32 fails to decode that file, falls back to
    // the green 16 square and drops 32 from the list, and mark.png is never listed.
    void fileThatDoesNotDecodeIsPassedOver()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString small = folder.filePath(QStringLiteral("mark-16.png"));
        const QString broken = folder.filePath(QStringLiteral("mark-32.png"));
        const QString unsized = folder.filePath(QStringLiteral("mark.png"));
        WriteSquare(small, 16, Qt::green);
        WriteSquare(unsized, 64, Qt::red);
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const QIcon icon(new SizedFilesIconEngine({small, broken, unsized}));

        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
        const QPixmap pixmap = icon.pixmap(QSize(32, 32), 1.0);
        QCOMPARE(pixmap.size(), QSize(16, 16));
        QCOMPARE(pixmap.toImage().pixelColor(5, 5), QColor(Qt::green));
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16)}));
    }

    // folder.png has no size in its name, so the engine has no files to use: the icon is null and
    // so is its pixmap.
    void noSizedFileMakesANullIcon()
    {
        const QIcon icon(new SizedFilesIconEngine({QStringLiteral(":/icons/folder.png")}));
        QVERIFY(icon.isNull());
        QVERIFY(icon.pixmap(QSize(16, 16), 1.0).isNull());
    }
};

QTEST_MAIN(SizedFilesIconEngineTest)
#include "SizedFilesIconEngineTest.moc"
