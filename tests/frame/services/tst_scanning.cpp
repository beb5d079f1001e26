// The scanning service's own rules: the parameter text, naming the pages, the upload's file type
// and the pool's permission.
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "frame/services/scanning.h"
#include "testdatamodules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestScanning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parameterText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << "GatePass" << "Front Desk" << "Duplex=1" << "DocType=GatePass,Printer=Front Desk,Duplex=1";
        QTest::newRow("no printer") << "GatePass" << "" << "" << "DocType=GatePass";
        QTest::newRow("no type") << "" << "" << "Duplex=1" << "Duplex=1";
        QTest::newRow("nothing") << "" << "" << "" << "";
    }
    void parameterText()
    {
        QFETCH(QString, type);
        QFETCH(QString, printer);
        QFETCH(QString, extra);
        QFETCH(QString, text);
        QCOMPARE(ScanParameterText(type, printer, extra), text);
    }

    // The last parts of a vehicle scan's options: PDF, Duplex, JPEG, AutoStart.
    void vehicleScanOptions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("asPdf");
        QTest::addColumn<int>("titleFormat");
        QTest::addColumn<bool>("replaying");
        QTest::addColumn<QString>("tail");
        QTest::newRow("salvage title") << "SalvageTitles" << 1 << 0 << false << "PDF=1,Duplex=1,JPEG=0,AutoStart=0";
        QTest::newRow("title as JPEG") << "SalvTitlePreSale" << 0 << 2 << false << "PDF=0,Duplex=1,JPEG=1,AutoStart=0";
        QTest::newRow("title only") << "TitleOnly" << 0 << 0 << false << "PDF=0,Duplex=1,JPEG=0,AutoStart=0";
        QTest::newRow("title approval") << "TitleApproval" << 1 << 1 << false << "PDF=1,Duplex=0,JPEG=0,AutoStart=0";
        QTest::newRow("gate pass replayed") << "GatePass" << 0 << 1 << true << "PDF=0,Duplex=0,JPEG=0,AutoStart=1";
    }
    void vehicleScanOptions()
    {
        QFETCH(QString, type);
        QFETCH(int, asPdf);
        QFETCH(int, titleFormat);
        QFETCH(bool, replaying);
        QFETCH(QString, tail);
        const QString options = VehicleScanOptions(type, asPdf, titleFormat, replaying);
        QVERIFY2(options.startsWith(QLatin1String("PaperSize=3,DPI=150,Print=0,Color=0,ShowPrintDlg=0,ShowPreview=0,SourceQuality=1,")),
                 qPrintable(options));
        QCOMPARE(options.split(QLatin1Char(',')).mid(7).join(QLatin1Char(',')), tail);
    }

    void titleScanOptions()
    {
        QVERIFY(TitleScanOptions(1).endsWith(QLatin1String("SourceQuality=1,Duplex=1,JPEG=1")));
        // Any other format: duplex, and no JPEG part at all.
        for (const int format : {0, 2})
            QVERIFY(TitleScanOptions(format).endsWith(QLatin1String("SourceQuality=1,Duplex=1")));
    }

    void pagesNamedInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("typed") << "Title" << QStringList{"Title_1.png", "Title_2.png", "Title_3.tif"};
        QTest::newRow("empty type") << "" << QStringList{"_1.png", "_2.png", "_3.tif"};
    }
    void pagesNamedInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        for (const char *name : {"page0010.tif", "page0002.png", "page0001.png"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        QStringList expected;
        for (const QString &name : std::as_const(names))
            expected << dir.filePath(name);
        QCOMPARE(NameScannedPages(dir.path(), type), expected);
        ClearScanFolder(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("sub")});
    }

    void uploadFileType()
    {
        const QDate day(2026, 12, 12);
        QCOMPARE(ScanUploadFileType(QStringLiteral("TitleApproval"), day), QStringLiteral("TitleApproval20261212"));
        QCOMPARE(ScanUploadFileType(QStringLiteral("GatePass"), day), QStringLiteral("GatePass"));
    }

    void refusedWithoutThePoolsPermission()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.connection.answer(QStringLiteral("from pl_pool"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("scanning"), ColumnType::Integer, 0}},
                             {{qint64(3), qint64(0)}});
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm.qryPool->Open();
        TScanService service(&dm);
        ModalWatcher watcher;
        QVERIFY(!service.ScanDocuments(7, QString(), QStringLiteral("Title"), QStringLiteral("CarPhotos"), false));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("ZELTO does not support Scanning Ability For Your Auction!!!")});
    }
};

QTEST_MAIN(TestScanning)
#include "tst_scanning.moc"
