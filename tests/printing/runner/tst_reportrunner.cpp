// The report runner's pieces without a window: the parameter text and the row of the run log
// (the procedure call recorded by a scripted connection), the run codes and the export names.
#include "frame/datamodule/astaclientdataset.h"
#include "printing/runner/reportrunner.h"
#include "scriptedconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reportrunner {

// The tests call the runner's free functions directly with plain values; only the log row needs a
// dataset and a connection.
class TestReportRunner : public QObject
{
    Q_OBJECT

private:
    // Builds the dataset by hand with the three input parameters that logRow() reads back by name.
    // Nothing here deletes it; it is handed to the parent.
    static TAstaClientDataSet *logProc(QObject *parent, ScriptedConnection *connection)
    {
        auto *proc = new TAstaClientDataSet(parent, connection);
        proc->SetStoredProcName(QStringLiteral("QUENDRIX.PKG_PL_EXCEPT_EVENT.LOG_REPORT_RUN"));
        for (const char *name : {"IREPORT_CODE", "IREPORT_NAME", "IREPORT_PARAMS"})
            proc->AddParam(QString::fromLatin1(name), ParamDirection::Input, ParamType::String);
        return proc;
    }

private Q_SLOTS:
    void paramsText_data()
    {
        // Names and values are parallel lists. paramsText() counts by the names, so a row needs at
        // least as many values as names.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // An empty value drops its name as well, and the separator "; " follows the last pair too.
        QTest::newRow("empty left out") << QStringList{"auction_id", "vendor_id"} << QStringList{"7", ""}
                                        << QStringLiteral("auction_id='7'; ");
        QTest::newRow("inner quote doubled") << QStringList{"name", "city"} << QStringList{"O'Neil", "Rome"}
                                             << QStringLiteral("name='O''Neil'; city='Rome'; ");
        QTest::newRow("none") << QStringList{} << QStringList{} << QString();
    }
    void paramsText()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        ParamList params;
        for (int i = 0; i < names.size(); ++i)
            params.add(names[i], values[i]);
        QCOMPARE(ReportParamsText(params), expected);
    }

    void runCode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("totalsOnly");
        QTest::addColumn<QString>("expected");
        // The layout's .frf ending is cut off and a suffix added according to the kind of run. The
        // totals flag matters for a preview only: the comma row sets it and still expects
        // _xls_dump, which the three file kinds share.
        QTest::newRow("preview") << int(roPreview) << false << QStringLiteral("AuctionsResults");
        QTest::newRow("totals only") << int(roPreview) << true << QStringLiteral("AuctionsResults_totals");
        QTest::newRow("xls") << int(roXls) << false << QStringLiteral("AuctionsResults_xls_dump");
        QTest::newRow("comma") << int(roCommaText) << true << QStringLiteral("AuctionsResults_xls_dump");
        QTest::newRow("tab") << int(roTabText) << false << QStringLiteral("AuctionsResults_xls_dump");
    }
    void runCode()
    {
        QFETCH(int, kind);
        QFETCH(bool, totalsOnly);
        QFETCH(QString, expected);
        QCOMPARE(ReportRunCode(QStringLiteral("AuctionsResults.frf"), kind, totalsOnly), expected);
    }

    void titleFromMemos()
    {
        // The memos are a list of quoted name=value items separated by commas, with inner quotes
        // doubled. The item Report_title=Auction ""A"" Results therefore yields Auction "A"
        // Results, although it is not the first in the list.
        QCOMPARE(ReportTitleFromMemos(QStringLiteral("\"Header_Left=Demo\",\"Report_title=Auction \"\"A\"\" Results\",\"X=1\"")),
                 QStringLiteral("Auction \"A\" Results"));
        // Without a Report_title item the title is empty; no other item takes its place.
        QCOMPARE(ReportTitleFromMemos(QStringLiteral("\"Header_Left=Demo\"")), QString());
    }

    // The log row goes to the procedure with its three texts bound, each cut to 50 characters.
    void logRow()
    {
        ScriptedConnection connection;
        // Declared after the connection and so destroyed before it, which keeps the connection
        // alive for as long as the owner exists.
        QObject owner;
        TAstaClientDataSet *proc = logProc(&owner, &connection);
        ParamList params;
        params.add(QStringLiteral("auction_id"), QStringLiteral("7"));
        params.add(QStringLiteral("vendor_id"), QString());
        // Ten characters over the limit, so the expected 50 letters show that the name was really
        // cut.
        const QString longName = QString(60, u'N');
        LogReportRun(proc, ReportRunCode(QStringLiteral("AuctionsResults.frf"), roPreview, true), longName,
                     ReportParamsText(params));
        // Comparing the whole log also proves that nothing else was sent over the connection.
        QCOMPARE(connection.log, QStringList{QStringLiteral("CALL QUENDRIX.PKG_PL_EXCEPT_EVENT.LOG_REPORT_RUN")});
        QCOMPARE(connection.lastQueryParams.asString("IREPORT_CODE"), QStringLiteral("AuctionsResults_totals"));
        QCOMPARE(connection.lastQueryParams.asString("IREPORT_NAME"), QString(50, u'N'));
        QCOMPARE(connection.lastQueryParams.asString("IREPORT_PARAMS"), QStringLiteral("auction_id='7'; "));
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        // The ending of the suggested name is replaced, not added to: Buyers.txt becomes
        // Buyers.csv and not Buyers.txt.csv.
        QTest::newRow("plain") << QStringLiteral("Buyers.txt") << QStringLiteral(".csv") << QStringLiteral("Buyers.csv");
        QTest::newRow("tab kind is csv") << QStringLiteral("AuctionsResults.frf") << QStringLiteral(".csv")
                                         << QStringLiteral("AuctionsResults.csv");
        // Only the part after the last slash is kept, so a suggested name cannot choose the
        // folder.
        QTest::newRow("folders dropped") << QStringLiteral("../../etc/cron.d/x") << QStringLiteral(".xls")
                                         << QStringLiteral("x.xls");
        // Back slashes separate folders as well, whatever system the test runs on.
        QTest::newRow("back slashes") << QStringLiteral("C:\\Temp\\..\\Sales.xls") << QStringLiteral(".xls")
                                      << QStringLiteral("Sales.xls");
        // Dropping the dots leaves no name at all, so the fixed name "export" steps in.
        QTest::newRow("nothing left") << QStringLiteral("..") << QStringLiteral(".csv") << QStringLiteral("export.csv");
    }
    void exportNames()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        QCOMPARE(ProposedExportName(suggested, extension), expected);
    }
};

} // namespace tst_reportrunner

QTEST_GUILESS_MAIN(tst_reportrunner::TestReportRunner)
#include "tst_reportrunner.moc"
