// The layouts of the vehicle reports that the program fills with photos: each reads, carries the
// memos the program writes into, a picture view "pic1" to "picN" for every photo the program
// passes (each on its own photo column) and keeps every object within the page.
#include "sharedlayouts.h"

#include <QTest>

namespace tst_photolayouts {

class TestPhotoLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pictures");
        QTest::newRow("file label") << "FileLabelReport.frf" << 3;
        QTest::newRow("main") << "CR_Main.frf" << 12;
        QTest::newRow("seller") << "CR_Seller.frf" << 1;
        QTest::newRow("buyer") << "CR_Buyer.frf" << 1;
        QTest::newRow("internal") << "CR_Internal.frf" << 1;
        QTest::newRow("car page") << "CarView1Page.frf" << 6;
    }

    void layout()
    {
        QFETCH(QString, file);
        QFETCH(int, pictures);
        QString error;
        const std::optional<Layout> layout = ReadSharedLayout(file, &error);
        QVERIFY2(layout, qPrintable(error));

        for (const char *name : {"Header_Center", "Report_title"}) {
            const ReportObject *memo = layout->findObject(QLatin1String(name));
            QVERIFY2(memo && memo->kind == ReportObject::Kind::Memo, name);
        }
        QVERIFY(layout->findVariable(QStringLiteral("USERNAME")));
        for (int n = 1; n <= pictures + 1; ++n) {
            const ReportObject *picture = layout->findObject(QStringLiteral("pic%1").arg(n));
            if (n > pictures) {
                QVERIFY2(!picture, "a picture view the program never fills");
                break;
            }
            QVERIFY2(picture && picture->kind == ReportObject::Kind::Picture, qPrintable(QString::number(n)));
            QCOMPARE(picture->tag.toLower(), QStringLiteral("picture%1").arg(n));
        }

        QCOMPARE(ObjectsBeyondPage(*layout), QStringList());
    }
};

} // namespace tst_photolayouts

QTEST_MAIN(tst_photolayouts::TestPhotoLayouts)
#include "tst_photolayouts.moc"
