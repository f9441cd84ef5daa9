/*
 * Checks with Qt Test that the resources registered by quillane_init_resources serve, at each ":/"
 * path, the same bytes as the matching file under QUILLANE_RESOURCES_DIR. The data function builds
 * one row per relative path, pairing the resource path with the source path. The test function
 * opens both files and requires the source to be non-empty, so two empty reads cannot pass as a
 * match, then compares the contents. initTestCase registers the resources before any row runs, and
 * a last test registers them again to show the paths still resolve.
 */
#include "resources/Resources.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtTest/QtTest>

// Every ":/" path the window layer opens must hold exactly the committed file it names.
class ResourcePathsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quillane_init_resources(); }

    // Each row is named by its relative path; the same path gives both the ":/" resource path and
    // the source file under the resources folder.
    void holdsTheCommittedFile_data()
    {
        QTest::addColumn<QString>("resourcePath");
        QTest::addColumn<QString>("sourceFile");

        const QStringList files = {
            "pictures/logo.png", "pictures/logo-seasonal.png", "pictures/about.png",
            "pictures/logo-40.png", "pictures/logo-80.png", "pictures/logo-seasonal-40.png",
            "pictures/logo-seasonal-80.png", "pictures/about-49.png", "pictures/about-98.png",
            "icons/download.png", "icons/folder.png", "icons/picture.png", "icons/document.png",
            "icons/quillane-16.png", "icons/quillane-32.png", "icons/quillane-48.png",
            "icons/quillane-64.png", "icons/quillane-128.png", "icons/quillane-256.png",
            "theme/carbon.qss",
        };
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << ":/" + file << QStringLiteral(QUILLANE_RESOURCES_DIR "/") + file;
    }

    void holdsTheCommittedFile()
    {
        QFETCH(QString, resourcePath);
        QFETCH(QString, sourceFile);

        QFile built(resourcePath);
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(resourcePath + " is not built in"));
        QFile committed(sourceFile);
        QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(sourceFile));
        const QByteArray expected = committed.readAll();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(built.readAll(), expected);
    }

    void initialisingTwiceKeepsThePathsWorking()
    {
        // This is the second registration after initTestCase's; both sample paths must still
        // resolve afterwards.
        quillane_init_resources();
        QVERIFY(QFile::exists(":/pictures/logo.png"));
        QVERIFY(QFile::exists(":/theme/carbon.qss"));
    }
};

QTEST_GUILESS_MAIN(ResourcePathsTest)
#include "ResourcePathsTest.moc"
