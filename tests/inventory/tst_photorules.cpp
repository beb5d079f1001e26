// The rules of vehicle photos and damage phrases that need no window: the camera's crop frame,
// the photos daemon's names, sets and slots, the split of stored files, the auto-set batch and
// the picture preview, and the keys of phrase completion.
#include "inventory/damagephrases.h"
#include "inventory/photorules.h"

#include <QTest>

namespace tst_photorules {

class TestPhotoRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cropFrame_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("picture");
        // Width capped first, then the height (which shrinks the width again).
        QTest::newRow("1024x768 on 640x480") << QSize(1024, 768) << QSize(640, 480) << QSize(640, 480) << QSize(638, 478);
        QTest::newRow("426x320 on 320x240") << QSize(426, 320) << QSize(320, 240) << QSize(319, 240) << QSize(317, 238);
        QTest::newRow("0x0 is 200x200") << QSize(0, 0) << QSize(640, 480) << QSize(202, 202) << QSize(200, 200);
        QTest::newRow("fits as asked") << QSize(300, 200) << QSize(640, 480) << QSize(302, 202) << QSize(300, 200);
        QTest::newRow("9 counts as 200") << QSize(9, 300) << QSize(640, 480) << QSize(202, 302) << QSize(200, 300);
    }

    void cropFrame()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, video);
        QFETCH(QSize, frame);
        QFETCH(QSize, picture);
        const QSize made = CropFrameSize(requested.width(), requested.height(), video);
        QCOMPARE(made, frame);
        QCOMPARE(CroppedPictureSize(made), picture);
    }

    void daemonNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("vehicle");
        QTest::newRow("set member") << QStringLiteral("300000001234(1)_A.jpg") << true << qint64(1234);
        QTest::newRow("upper case") << QStringLiteral("300000001234(5)_FRONT.JPG") << true << qint64(1234);
        QTest::newRow("camera name") << QStringLiteral("IMG_0001.JPG") << false << qint64(0);
        QTest::newRow("eleven digits") << QStringLiteral("30000001234(1)_A.jpg") << false << qint64(0);
        QTest::newRow("no underscore") << QStringLiteral("300000001234(1)A.jpg") << false << qint64(0);
        QTest::newRow("two digits in brackets") << QStringLiteral("300000001234(12)_A.jpg") << false << qint64(0);
        QTest::newRow("not a jpeg") << QStringLiteral("300000001234(1)_A.png") << false << qint64(0);
    }

    void daemonNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(qint64, vehicle);
        QCOMPARE(IsDaemonPhotoName(name), accepted);
        if (accepted)
            QCOMPARE(DaemonVehicleNumber(name), vehicle);
    }

    void daemonSets()
    {
        const auto names = [](qint64 vehicle, int count) {
            QStringList list;
            for (int i = 1; i <= count; ++i)
                list << QStringLiteral("30%1(%2)_A.jpg").arg(vehicle, 10, 10, QLatin1Char('0')).arg(i);
            return list;
        };
        // Four of five wait; a complete set after an incomplete one is found.
        QCOMPARE(FindDaemonSet(names(1234, 4), 5), -1);
        QCOMPARE(FindDaemonSet(names(1234, 5), 5), 0);
        QCOMPARE(FindDaemonSet(names(1111, 3) + names(2222, 5), 5), 3);
        QCOMPARE(FindDaemonSet({}, 5), -1);

        // The stock photo (the first file) goes last.
        QCOMPARE(DaemonSlots(5, true), QList<int>({5, 1, 2, 3, 4}));
        QCOMPARE(DaemonSlots(5, false), QList<int>({1, 2, 3, 4, 5}));
    }

    void storedNames()
    {
        const TStoredNameSort sorted = SortStoredNames(
            {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_A_B.JPG"), QStringLiteral("front.jpg"),
             QStringLiteral("77_TITLE_20260101120000_1.pdf"), QStringLiteral("estimate.pdf")},
            {QStringLiteral(" estimate.pdf "), QString()});
        // A named slot keeps any file a photo; two underscores are an other file.
        QCOMPARE(sorted.Photos, QStringList({QStringLiteral("estimate.pdf"), QStringLiteral("front.jpg"), QStringLiteral("IMG_1.JPG")}));
        QCOMPARE(sorted.Others, QStringList({QStringLiteral("77_TITLE_20260101120000_1.PDF"), QStringLiteral("IMG_A_B.JPG")}));
    }

    void plainNamesAndOpenableKinds()
    {
        QCOMPARE(PlainStoredName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
        QCOMPARE(PlainStoredName(QStringLiteral("C:\\photos\\front.jpg")), QStringLiteral("front.jpg"));
        QCOMPARE(PlainStoredName(QStringLiteral("..")), QString());
        QVERIFY(IsOpenableStoredFile(QStringLiteral("ESTIMATE.PDF")));
        QVERIFY(IsOpenableStoredFile(QStringLiteral("front.jpg")));
        QVERIFY(!IsOpenableStoredFile(QStringLiteral("setup.exe")));
        QVERIFY(!IsOpenableStoredFile(QStringLiteral("run.sh")));
        QVERIFY(!IsOpenableStoredFile(QStringLiteral("evil.desktop")));
        QVERIFY(!IsOpenableStoredFile(QStringLiteral("../x.pdf")));
    }

    void autoSet()
    {
        // Six with the stock photo last, the third of ten selected: the third is the stock
        // photo, the fourth to eighth fill slots 1 to 5, the selection ends on the ninth.
        TAutoSetPlan plan = PlanAutoSet(2, 10, 6, true, false);
        QCOMPARE(plan.Files, QList<int>({3, 4, 5, 6, 7, 2}));
        QCOMPARE(plan.StockFile, 2);
        QCOMPARE(plan.Selection, 8);
        // Auto advance: the file before the selection is the stock photo.
        plan = PlanAutoSet(2, 10, 6, true, true);
        QCOMPARE(plan.Files, QList<int>({2, 3, 4, 5, 6, 1}));
        // Fewer files than the count fill only as many slots.
        plan = PlanAutoSet(8, 10, 6, false, false);
        QCOMPARE(plan.Files, QList<int>({8, 9}));
        QCOMPARE(plan.Selection, 9);
        // The stock photo as the last file leaves nothing after it.
        plan = PlanAutoSet(9, 10, 6, true, false);
        QCOMPARE(plan.Files, QList<int>({9}));
    }

    void previewOrder()
    {
        // The order the editor assigns: stock photo last.
        QList<int> files = PreviewFiles(6, 2, 10, false, true);
        QCOMPARE(files.mid(0, 6), QList<int>({3, 4, 5, 6, 7, 2}));
        QCOMPARE(files.at(6), -1);
        files = PreviewFiles(6, 8, 10, false, false);
        QCOMPARE(files.mid(0, 3), QList<int>({8, 9, -1}));
        const QList<QRect> cells = PreviewCells(12, 800, 600);
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.at(5), QRect(200, 2 * 25 + 150, 200, 150));
        QCOMPARE(PreviewCells(5, 600, 400).size(), 6);
    }

    void claimPattern()
    {
        QCOMPARE(ClaimSearchPattern(QStringLiteral("ab-12")), QStringLiteral("%AB12%"));
        QCOMPARE(ClaimSearchPattern(QStringLiteral("' or 1=1 --")), QStringLiteral("%OR11%"));
    }

    void phraseKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("consumed");
        const QStringList phrases{QStringLiteral("Bumper Front"), QStringLiteral("Door"), QStringLiteral("hl=Headlight Left")};
        Q_UNUSED(phrases)
        QTest::newRow("tab completes the word") << QStringLiteral("Hood, Bu") << QStringLiteral("\t") << 0
                                                << QStringLiteral("Hood, Bumper ") << true;
        QTest::newRow("tab after a blank does nothing") << QStringLiteral("Bu ") << QStringLiteral("\t") << 0
                                                        << QStringLiteral("Bu ") << true;
        QTest::newRow("comma takes the phrase") << QStringLiteral("Hood, do") << QStringLiteral(",") << 1
                                                << QStringLiteral("Hood, Door, ") << true;
        QTest::newRow("comma without a match is typed") << QStringLiteral("xy") << QStringLiteral(",") << 1
                                                        << QStringLiteral("xy") << false;
        QTest::newRow("equals expands") << QStringLiteral("Door, hl") << QStringLiteral("=") << 2
                                        << QStringLiteral("Door, Headlight Left, ") << true;
        QTest::newRow("equals is never typed") << QStringLiteral("zz") << QStringLiteral("=") << 2
                                               << QStringLiteral("zz") << true;
    }

    void phraseKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, selected);
        QFETCH(QString, after);
        QFETCH(bool, consumed);
        const QStringList phrases{QStringLiteral("Bumper Front"), QStringLiteral("Door"), QStringLiteral("hl=Headlight Left")};
        const TPhraseKeyResult result = PhraseKeyPress(text, int(text.size()), key.at(0), phrases, selected);
        QCOMPARE(result.Text, after);
        QCOMPARE(result.Consumed, consumed);
        QCOMPARE(result.Caret, int(after.size()));
    }

    void phraseSelection()
    {
        const QStringList phrases{QStringLiteral("Bumper Front"), QStringLiteral("Door"), QStringLiteral("hl=Headlight Left")};
        // Typing selects the first phrase the token plus the key begins with, case ignored.
        QCOMPARE(PhraseKeyPress(QStringLiteral("Hood, d"), 7, QLatin1Char('o'), phrases, 0).Select, 1);
        QCOMPARE(PhraseKeyPress(QStringLiteral("H"), 1, QLatin1Char('L'), phrases, 0).Select, 2);
        QCOMPARE(PhraseKeyPress(QString(), 0, QLatin1Char('\t'), phrases, 0).FocusNext, true);
        QCOMPARE(FindPhrase(phrases, QStringLiteral("zz")), -1);
    }
};

} // namespace tst_photorules

QTEST_APPLESS_MAIN(tst_photorules::TestPhotoRules)
#include "tst_photorules.moc"
