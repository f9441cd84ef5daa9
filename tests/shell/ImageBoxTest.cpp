// The image control: pictures given by file decode on first use and draw
// exactly as the same picture given decoded.

#include "ShellTestSupport.h"

#include "shell/ImageBox.h"

#include <QPixmap>
#include <QtTest>

using namespace quillane;
using namespace quillane::test;

namespace {

QImage Drawn(ImageBox& box)
{
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

class ImageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void fileDrawsAsItsPixmap_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImageBox::Fit>("fit");
        QTest::addColumn<QSize>("size");

        QTest::newRow("logo, proportional, 40x40") << ":/pictures/logo.png" << ImageBox::Fit::Proportional << QSize(40, 40);
        QTest::newRow("logo, proportional, wide box") << ":/pictures/logo.png" << ImageBox::Fit::Proportional << QSize(90, 40);
        QTest::newRow("about, stretched, 49x49") << ":/pictures/about.png" << ImageBox::Fit::Stretch << QSize(49, 49);
        QTest::newRow("icon, proportional, never enlarged") << ":/icons/folder.png" << ImageBox::Fit::Proportional << QSize(60, 60);
    }

    void fileDrawsAsItsPixmap()
    {
        QFETCH(QString, file);
        QFETCH(ImageBox::Fit, fit);
        QFETCH(QSize, size);

        ImageBox byFile(fit);
        byFile.resize(size);
        byFile.setPictureFile(file);
        ImageBox byPixmap(fit);
        byPixmap.resize(size);
        byPixmap.setPixmap(QPixmap(file));

        QCOMPARE(byFile.pictureRect(), byPixmap.pictureRect());
        QCOMPARE(byFile.pixmap().size(), byPixmap.pixmap().size());
        QCOMPARE(Drawn(byFile), Drawn(byPixmap));
    }

    void fileThatDoesNotDecodeDrawsNothing()
    {
        ImageBox box(ImageBox::Fit::Stretch);
        box.resize(40, 40);
        box.setPictureFile(QStringLiteral(":/theme/carbon.qss"));
        QVERIFY(box.pixmap().isNull());
        QCOMPARE(box.pictureRect(), QRect());
        QImage blank(box.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QCOMPARE(Drawn(box), blank);
    }

    void laterPictureReplacesEarlier()
    {
        ImageBox box(ImageBox::Fit::Stretch);
        box.resize(40, 40);
        QPixmap red(8, 8);
        red.fill(Qt::red);

        box.setPictureFile(QStringLiteral(":/pictures/logo.png"));
        box.setPixmap(red);
        QCOMPARE(box.pixmap().size(), QSize(8, 8));

        box.setPictureFile(QStringLiteral(":/pictures/logo.png"));
        QCOMPARE(box.pixmap().size(), QSize(500, 500));
    }
};

QTEST_MAIN(ImageBoxTest)
#include "ImageBoxTest.moc"
