// The image control: pictures given by file decode on first use; at a size
// with a rendition that rendition is drawn, and it looks like the full picture
// scaled; at any other size the full picture is drawn as if given decoded.

#include "ShellTestSupport.h"

#include "shell/ImageBox.h"

#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace quillane;
using namespace quillane::test;

namespace {

// The control drawn into a picture with `ratio` device pixels per unit.
QImage Drawn(ImageBox& box, qreal ratio = 1)
{
    // The picture is box.size() times ratio in device pixels, with its pixel ratio set so the
    // control paints in its own units, e.g. 40x40 at 2 gives 80x80.
    QImage image(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A transparent fill makes areas the control leaves unpainted compare equal between drawings.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so just the control's own
    // painting lands in the picture.
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The full picture in `file`, scaled smoothly to the device pixels of `place`
// and set there on a transparent picture of the control's size.
QImage ScaledInPlace(const QString& file, QSize boxSize, QRect place, qreal ratio)
{
    // This picture has no pixel ratio set, so everything here is in device pixels.
    QImage image(boxSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The place is multiplied into device pixels, e.g. (0, 0, 40, 40) at ratio 2 becomes (0, 0,
    // 80, 80).
    const QRect pixels(place.topLeft() * ratio, place.size() * ratio);
    // The aspect ratio is ignored because the place already has the shape the control chose for
    // its fit.
    const QImage scaled = QImage(file).scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.drawImage(pixels.topLeft(), scaled);
    return image;
}

int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // Both are brought to the same format so their scan lines can be read as QRgb values; both
    // come from the same box size and ratio, so their dimensions match.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            // The result is the largest absolute difference in any of red, green, blue or alpha
            // over all pixels, from 0 to 255.
            largest = std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
        }
    }
    return largest;
}

}  // namespace

// Each case compares what an ImageBox draws with what another ImageBox draws from a pixmap decoded
// beforehand, or with a smooth scaling done here.
class ImageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void drawsTheRenditionForItsSizeElseTheFullPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImageBox::Fit>("fit");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        // The file whose pixels are drawn.
        QTest::addColumn<QString>("drawnFrom");

        const ImageBox::Fit proportional = ImageBox::Fit::Proportional;
        const ImageBox::Fit stretch = ImageBox::Fit::Stretch;
        // A 40x40 box at ratio 1 uses the 40-pixel rendition, and at ratio 2 the 80-pixel one,
        // matching the device pixels.
        QTest::newRow("logo, 40x40") << ":/pictures/logo.png" << proportional << QSize(40, 40) << 1.0
                                     << ":/pictures/logo-40.png";
        QTest::newRow("logo, 40x40 at 2x") << ":/pictures/logo.png" << proportional << QSize(40, 40) << 2.0
                                           << ":/pictures/logo-80.png";
        // In a 90x40 box the proportional fit leaves a 40x40 picture in the middle, so the
        // 40-pixel rendition still applies.
        QTest::newRow("logo, wide box, 40x40 in the middle") << ":/pictures/logo.png" << proportional << QSize(90, 40)
                                                             << 1.0 << ":/pictures/logo-40.png";
        QTest::newRow("seasonal logo, 40x40") << ":/pictures/logo-seasonal.png" << proportional << QSize(40, 40)
                                              << 1.0 << ":/pictures/logo-seasonal-40.png";
        QTest::newRow("seasonal logo, 40x40 at 2x") << ":/pictures/logo-seasonal.png" << proportional << QSize(40, 40)
                                                    << 2.0 << ":/pictures/logo-seasonal-80.png";
        QTest::newRow("about, stretched, 49x49") << ":/pictures/about.png" << stretch << QSize(49, 49) << 1.0
                                                 << ":/pictures/about-49.png";
        QTest::newRow("about, stretched, 49x49 at 2x") << ":/pictures/about.png" << stretch << QSize(49, 49) << 2.0
                                                       << ":/pictures/about-98.png";

        // A 41x41 box, a ratio of 1.5 (60 device pixels), or a box that is not square has no
        // matching rendition, so the full picture is drawn.
        QTest::newRow("logo, 41x41: no rendition") << ":/pictures/logo.png" << proportional << QSize(41, 41) << 1.0
                                                   << ":/pictures/logo.png";
        QTest::newRow("logo, 40x40 at 1.5x: no rendition") << ":/pictures/logo.png" << proportional << QSize(40, 40)
                                                           << 1.5 << ":/pictures/logo.png";
        QTest::newRow("about, stretched, 80x49: not square") << ":/pictures/about.png" << stretch << QSize(80, 49)
                                                             << 1.0 << ":/pictures/about.png";
        // The small icon in a 60x60 box must draw just as its decoded pixmap would, which is not
        // enlarged.
        QTest::newRow("icon, never enlarged") << ":/icons/folder.png" << proportional << QSize(60, 60) << 1.0
                                              << ":/icons/folder.png";
    }

    void drawsTheRenditionForItsSizeElseTheFullPicture()
    {
        QFETCH(QString, file);
        QFETCH(ImageBox::Fit, fit);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(QString, drawnFrom);

        // Three boxes of the same fit and size: one given the file, one given the full picture
        // decoded, and one given the file whose pixels should appear.
        ImageBox byFile(fit);
        byFile.resize(size);
        byFile.setPictureFile(file);
        ImageBox full(fit);
        full.resize(size);
        full.setPixmap(QPixmap(file));
        ImageBox expected(fit);
        expected.resize(size);
        expected.setPixmap(QPixmap(drawnFrom));

        // Loading by file places the picture exactly where the decoded full picture would go.
        QCOMPARE(byFile.pictureRect(), full.pictureRect());
        // The comparison is exact, pixel for pixel.
        QCOMPARE(Drawn(byFile, ratio), Drawn(expected, ratio));
        // Asking for the picture gives the full one whatever was drawn.
        QCOMPARE(byFile.pixmap().size(), full.pixmap().size());
    }

    void renditionLooksLikeTheFullPictureScaled_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImageBox::Fit>("fit");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");

        // Each picture is tried at ratios 1 and 2, and the row name gets " at 2x" for the second.
        for (qreal ratio : {1.0, 2.0}) {
            const QByteArray at = ratio == 1.0 ? "" : " at 2x";
            QTest::newRow("logo" + at) << ":/pictures/logo.png" << ImageBox::Fit::Proportional << QSize(40, 40) << ratio;
            QTest::newRow("seasonal logo" + at) << ":/pictures/logo-seasonal.png" << ImageBox::Fit::Proportional
                                                << QSize(40, 40) << ratio;
            QTest::newRow("about" + at) << ":/pictures/about.png" << ImageBox::Fit::Stretch << QSize(49, 49) << ratio;
        }
    }

    void renditionLooksLikeTheFullPictureScaled()
    {
        QFETCH(QString, file);
        QFETCH(ImageBox::Fit, fit);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);

        ImageBox box(fit);
        box.resize(size);
        box.setPictureFile(file);
        const int difference = LargestChannelDifference(Drawn(box, ratio),
                                                        ScaledInPlace(file, size, box.pictureRect(), ratio));
        // A channel may differ by up to 40 of 255, so the rendition need only look like the smooth
        // scaling of the full picture, not match it.
        QVERIFY2(difference <= 40, qPrintable(QStringLiteral("channels differ by up to %1").arg(difference)));
    }

    void fileThatDoesNotDecodeDrawsNothing()
    {
        ImageBox box(ImageBox::Fit::Stretch);
        box.resize(40, 40);
        // A style sheet does not decode as a picture, so the box has an empty picture rectangle,
        // draws nothing and holds a null pixmap.
        box.setPictureFile(QStringLiteral(":/theme/carbon.qss"));
        QCOMPARE(box.pictureRect(), QRect());
        QImage blank(box.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QCOMPARE(Drawn(box), blank);
        QVERIFY(box.pixmap().isNull());
    }

    void laterPictureReplacesEarlier()
    {
        ImageBox box(ImageBox::Fit::Stretch);
        box.resize(40, 40);
        QPixmap red(8, 8);
        red.fill(Qt::red);

        box.setPictureFile(QStringLiteral(":/pictures/logo.png"));
        // Drawing first makes the box decode the file, so setPixmap then replaces a picture
        // already in use.
        Drawn(box);
        box.setPixmap(red);
        QCOMPARE(box.pixmap().size(), QSize(8, 8));
        // The stretch fit fills the whole 40x40 box, so its middle pixel is red.
        QCOMPARE(Drawn(box).pixelColor(20, 20), QColor(Qt::red));

        box.setPictureFile(QStringLiteral(":/pictures/logo.png"));
        // Giving the file again replaces the red pixmap, and asking for the picture yields the
        // full 500x500 logo.
        QCOMPARE(box.pixmap().size(), QSize(500, 500));
    }
};

QTEST_MAIN(ImageBoxTest)
#include "ImageBoxTest.moc"
