// The scanning service's own rules: the parameter text, naming the pages, the upload's file type,
// the pool's permission, and a scanning tool that hangs.
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scannerstandin.h"
#include "scriptedconnection.h"
#include "frame/services/scanning.h"
#include "frame/ucl/ucl.h"
#include "testdatamodules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_scanning {

// The first tests check the texts and file names a scan is built from, without running a tool. The
// later ones run ScanDocuments on a data module with a scripted pool, with small shell scripts in
// place of the scanning tool, and compare the message boxes that a ModalWatcher collects. The tool
// is chosen through the Tools group of the program's ini file, which all tests share, so each test
// that sets it removes it again after the scan.
class TestScanning : public QObject
{
    Q_OBJECT

    PrintingRecorder m_printing; // the workstation's report printer a scan asks for: none

    // The pool the service reads its permission from, scanning allowed or not.
    static void openPool(OfflineDataModule<ScriptedConnection> &dm, int scanning)
    {
        dm.connection.answer(QStringLiteral("from pl_pool"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("scanning"), ColumnType::Integer, 0}},
                             {{qint64(3), qint64(scanning)}});
        // The query's parameter must be set before Open, or the pool would be asked for without
        // its domain.
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm.qryPool->Open();
    }

    // A scan of vehicle 7 with the given scanning tool: the boxes shown. False in stored when
    // nothing was stored.
    static QStringList scanWith(const QString &tool, const QTemporaryDir &dir, bool &stored)
    {
        {
            // The settings object ends with this block, so the tool's path is in the ini file
            // before the service looks for it.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Tools/Scanner"), tool);
        }
        OfflineDataModule<ScriptedConnection> dm;
        openPool(dm, 1);
        TScanService service(&dm);
        service.ScanFolder = dir.filePath(QStringLiteral("scan"));
        // Has to exist before the scan starts, so that every box the scan shows is collected.
        ModalWatcher watcher;
        stored = service.ScanDocuments(7, QString(), QStringLiteral("Title"), QStringLiteral("CarPhotos"), false);
        // Removes the whole group, so the next test does not start with this tool.
        QSettings(AppIniFileName(), QSettings::IniFormat).remove(QStringLiteral("Tools"));
        return watcher.texts;
    }

private Q_SLOTS:
    void parameterText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("text");
        // The parts are joined by commas, and the rows after this one show that an empty part
        // drops out together with its name and its comma.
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
        // In these rows PDF repeats asPdf and AutoStart repeats replaying. Duplex is 1 for the
        // three title types at the top and 0 for TitleApproval and GatePass.
        QTest::newRow("salvage title") << "SalvageTitles" << 1 << 0 << false << "PDF=1,Duplex=1,JPEG=0,AutoStart=0";
        // This is the one row with title format 2 and the one with JPEG=1; the rows with format 0
        // or 1 have JPEG=0.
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
        // The fixed beginning has seven parts, PaperSize to SourceQuality, so mid(7) leaves the
        // four that depend on the arguments.
        QCOMPARE(options.split(QLatin1Char(',')).mid(7).join(QLatin1Char(',')), tail);
    }

    void titleScanOptions()
    {
        // Here format 1 is the one that asks for JPEG, whereas in vehicleScanOptions it is format
        // 2. The two numberings must not be mixed up.
        QVERIFY(TitleScanOptions(1).endsWith(QLatin1String("SourceQuality=1,Duplex=1,JPEG=1")));
        // Any other format: duplex, and no JPEG part at all.
        for (const int format : {0, 2})
            QVERIFY(TitleScanOptions(format).endsWith(QLatin1String("SourceQuality=1,Duplex=1")));
    }

    void pagesNamedInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("names");
        // The new number is the page's place in the order of file names, not the number in the old
        // name: page0010.tif is the third file and becomes Title_3.tif. Each page keeps its
        // extension.
        QTest::newRow("typed") << "Title" << QStringList{"Title_1.png", "Title_2.png", "Title_3.tif"};
        // An empty type still leaves the underscore in front of the number.
        QTest::newRow("empty type") << "" << QStringList{"_1.png", "_2.png", "_3.tif"};
    }
    void pagesNamedInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        // The files are created in the wrong order on purpose of the check: the result has to be
        // sorted by name.
        for (const char *name : {"page0010.tif", "page0002.png", "page0001.png"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A folder is not a page: it gets no number, and ClearScanFolder, which removes the files,
        // leaves it in place.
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
        // The day is added as year, month and day without separators. GatePass below keeps its
        // plain name.
        QCOMPARE(ScanUploadFileType(QStringLiteral("TitleApproval"), day), QStringLiteral("TitleApproval20261212"));
        QCOMPARE(ScanUploadFileType(QStringLiteral("GatePass"), day), QStringLiteral("GatePass"));
    }

    void refusedWithoutThePoolsPermission()
    {
        OfflineDataModule<ScriptedConnection> dm;
        // The pool's scanning column is 0 here, and the service refuses with a single box.
        openPool(dm, 0);
        TScanService service(&dm);
        ModalWatcher watcher;
        QVERIFY(!service.ScanDocuments(7, QString(), QStringLiteral("Title"), QStringLiteral("CarPhotos"), false));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("ZELTO does not support Scanning Ability For Your Auction!!!")});
    }

    // A scanning tool that is not on this workstation is named, and nothing is scanned.
    void missingToolIsNamed()
    {
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("no-such-scanner"));
        // Starts as true, so the false checked below can only come from the scan.
        bool stored = true;
        QCOMPARE(scanWith(tool, dir, stored), QStringList{QStringLiteral("Unable to start program ") + tool});
        QVERIFY(!stored);
    }

    // With no scanner attached the tool fails with its own words; the clerk is told plainly what
    // happened and what to do, not shown the tool's output.
    void noScannerIsSaidPlainly()
    {
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("scanimage"));
        {
            // The block closes the script before it is run. Its text is then on disk, and Linux
            // does not start a file that is still open for writing.
            QFile script(tool);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Stands in for the tool with no device attached: a complaint on the error output and
            // exit code 1. Neither may show up in the box.
            script.write("#!/bin/sh\necho 'scanimage: no SANE devices found' >&2\nexit 1\n");
        }
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        bool stored = true;
        QCOMPARE(scanWith(tool, dir, stored), QStringList{QStringLiteral("No document was scanned: no scanner answered.\nCheck that the "
                                                                          "scanner is switched on and connected to this workstation, "
                                                                          "then scan again.")});
        QVERIFY(!stored);
    }

    // A driver that stops answering mid-batch (one page written, the next one half written)
    // must not hold the program forever: the tool is ended after the idle limit and the
    // user is told.
    void hungToolEndedAfterTheIdleLimit()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("scan"));
        // Lies beside the scan folder and not in it, so it is not taken for a page and is not lost
        // if that folder is cleared.
        const QString pidFile = dir.filePath(QStringLiteral("tool.pid"));
        const QString tool = dir.filePath(QStringLiteral("stuck-scanner"));
        {
            QFile script(tool);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The pages have relative names and land in the folder the tool is started in. exec
            // replaces the shell with sleep under the same process number, so the number written
            // to the file is that of the process that hangs, and no child outlives it.
            script.write(QStringLiteral("#!/bin/sh\nprintf page > page0001.png\nprintf half > page0002.png.part\n"
                                        "echo $$ > '%1'\nexec sleep 600\n").arg(pidFile).toLocal8Bit());
        }
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Tools/Scanner"), tool);
            // One second keeps the test short; the same number appears in the expected message.
            // The script would sleep for 600.
            ini.setValue(QStringLiteral("Tools/ScannerIdleSeconds"), 1);
        }
        OfflineDataModule<ScriptedConnection> dm;
        openPool(dm, 1);
        TScanService service(&dm);
        service.ScanFolder = folder;
        ModalWatcher watcher;
        // The result is not looked at: this test is about the message and the end of the tool, not
        // about what becomes of the finished first page.
        service.ScanDocuments(7, QString(), QStringLiteral("Title"), QStringLiteral("CarPhotos"), false);
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.remove(QStringLiteral("Tools"));
        }
        QVERIFY2(!watcher.texts.isEmpty(), "no message");
        // Only the first box is compared; others may follow it.
        QCOMPARE(watcher.texts.at(0), QStringLiteral("The scanner did not answer for 1 seconds; scanning was stopped."));
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const QString pidText = QString::fromLatin1(pid.readAll()).trimmed();
        QVERIFY(!pidText.isEmpty());
        // On Linux a process has a folder under /proc until it has ended and its parent has
        // collected its exit status, so the service must have done both by now.
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + pidText), "the tool was left running");
    }

    // A page the tool left half written is no page.
    void partialPagesAreNotPages()
    {
        QTemporaryDir dir;
        for (const char *name : {"page0001.png", "page0002.png.part"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The name ending in .part is left out, so one page is found and it gets number 1.
        QCOMPARE(NameScannedPages(dir.path(), QStringLiteral("Title")), QStringList{dir.filePath(QStringLiteral("Title_1.png"))});
    }
};

} // namespace tst_scanning

QTEST_MAIN(tst_scanning::TestScanning)
#include "tst_scanning.moc"
