// Photo sizes within the pool's maximum, and photos shrunk to the target before upload.
#include "frame/services/pictures.h"
#include "frame/ucl/ucl.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace tst_pictures {

// Pictures of a chosen size are painted into one temporary folder and shrunk into another, and the
// size is read back from the resulting file. The target is the default TPictureSize, which the
// results show to be 426 by 320. A picture that needs no shrinking or cannot be read comes back
// under its own path, so callers always have a file to upload. The last test filters a list of
// sizes and needs no files.
class TestPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_in;
    // Kept apart from m_in because a shrunk copy keeps its file name: in one folder it would
    // overwrite the original.
    QTemporaryDir m_out;

    // Returns an empty path when the picture cannot be saved, which the tests check before they go
    // on.
    QString picture(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = m_in.filePath(name);
        return image.save(path, "JPG") ? path : QString();
    }

private Q_SLOTS:
    void shrunkToTheTarget_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("exactly the target") << 426 << 320 << false;
        QTest::newRow("smaller") << 200 << 100 << false;
        // One side over the target is enough: 800 is more than 426, though the height is exactly
        // 320.
        QTest::newRow("wider") << 800 << 320 << true;
        QTest::newRow("portrait, larger") << 600 << 900 << true;
    }
    void shrunkToTheTarget()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, shrunk);
        const QString path = picture(QStringLiteral("car-%1x%2.jpg").arg(width).arg(height), width, height);
        QVERIFY(!path.isEmpty());
        QString error;
        const QString result = ShrinkPictureFile(path, TPictureSize(), m_out.path(), &error);
        QVERIFY(error.isEmpty());
        if (!shrunk) {
            QCOMPARE(result, path);
            return;
        }
        QCOMPARE(result, m_out.filePath(QFileInfo(path).fileName()));
        // The whole picture is stretched onto the target: the proportions are not kept.
        QCOMPARE(QImageReader(result).size(), QSize(426, 320));
    }

    // A photo is shrunk into the run's own temporary folder, never into the shared one.
    void shrunkIntoTheRunsFolder()
    {
        const QString path = picture(QStringLiteral("run-folder.jpg"), 800, 600);
        QVERIFY(!path.isEmpty());
        const QString result = ShrinkPicture(nullptr, path);
        QCOMPARE(QFileInfo(result).absolutePath() + QLatin1Char('/'), RunTempFolder());
        QCOMPARE(QImageReader(result).size(), QSize(426, 320));
    }

    void unreadablePictureIsUploadedAsItIs()
    {
        const QString path = m_in.filePath(QStringLiteral("broken.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        QString error;
        // The path that comes back is the same as for a picture that is small enough; only the
        // error text tells the two cases apart.
        QCOMPARE(ShrinkPictureFile(path, TPictureSize(), m_out.path(), &error), path);
        QVERIFY(!error.isEmpty());
    }

    void sizesWithinTheMaximum()
    {
        const QList<TPictureSize> sizes{{1, QStringLiteral("Small"), 320, 240, 80}, {2, QStringLiteral("Medium"), 640, 480, 90},
                                        {3, QStringLiteral("Sharp small"), 320, 240, 100}, {4, QStringLiteral("Large"), 1024, 768, 90}};
        // Without a maximum nothing is filtered out.
        QCOMPARE(SizesWithin(sizes, nullptr).size(), 4);
        const QList<TPictureSize> within = SizesWithin(sizes, &sizes.at(1));
        // The maximum is 640 by 480 at quality 90 and is itself allowed. Size 4 is too large; size
        // 3 would fit with 320 by 240, but its quality of 100 is above 90.
        QCOMPARE(within.size(), 2);
        QCOMPARE(within.at(0).Id, 1);
        QCOMPARE(within.at(1).Id, 2);
    }
};

} // namespace tst_pictures

QTEST_MAIN(tst_pictures::TestPictures)
#include "tst_pictures.moc"
