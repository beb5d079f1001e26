// The report runner over the report host and a scripted server: the file outputs of a catalog
// report with their run-log row, the totals-only preview's log code (made or not), a refused
// report without a log, and the query export's bound parameters and file.
#include "../reportconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "testdatamodules.h"
#include "frame/datamodule/session.h"
#include "printing/host/frlist.h"
#include "printing/runner/reportrunner.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reportrunner_flow {

namespace {

// Answers every query but the string table's with two vehicle rows (none when `empty`).
class RunnerConnection : public ReportConnection
{
public:
    bool empty = false;

protected:
    // The SQL and the parameters are ignored, so a test that cares about them has to look at what
    // the connection recorded. The columns are filled in even when there are no rows, which keeps
    // an empty result apart from one without a structure.
    void answer(const QString &, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        columns = {{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("MAKE"), ColumnType::String, 0}};
        if (!empty) {
            // The two makes hold a comma and a double quote, the characters that force quoting in
            // the exported text.
            rows.append({qint64(501), QStringLiteral("Ford, Inc")});
            rows.append({qint64(502), QStringLiteral("17\" rims")});
        }
    }
};

using OfflineDm = OfflineDataModule<RunnerConnection>;

// Gives a marker text when the file cannot be opened, so that a comparison shows a missing file
// and does not mistake it for an empty one.
QString readFile(const QString &path)
{
    QFile file(path);
    // Opened without text mode, which on Windows would turn the \r\n line ends that the tests
    // compare into \n.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The title in here is what the run log must show as the report's name.
const QString memos = QStringLiteral("\"Header_Left=Demo\",\"Report_title=Auctions Results\"");

} // namespace

// Each test, and each data row, gets its own data module, host, runner and scripted user from
// init(). Calls recorded by one run therefore never count in another, and the tests can compare
// exact totals.
class TestReportRunnerFlow : public QObject
{
    Q_OBJECT

private:
    // The host and the runner are built on raw pointers to the objects before them, so the data
    // module has to outlive both.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TReportRunner> runner;
    QStringList boxes;
    // The path that the scripted save dialog returns; left empty, the dialog counts as cancelled.
    QString chosen;
    std::unique_ptr<ScriptedInteraction> user;

    // The host's boxes, then the runner's as "info: ", "error: " and "ask: " lines.
    QStringList shown() const
    {
        QStringList all = boxes;
        // The lists asked and texts run in parallel: the kind of box is in one and its wording at
        // the same index in the other. Save dialogs match none of the prefixes and so do not
        // appear in the result; tests find them in user->proposed.
        for (qsizetype i = 0; i < user->asked.size(); ++i) {
            const QString &line = user->asked.at(i);
            if (line.startsWith(QLatin1String("inform")))
                all << u"info: " + user->texts.at(i);
            else if (line.startsWith(QLatin1String("error")))
                all << u"error: " + user->texts.at(i);
            else if (line.startsWith(QLatin1String("ask")))
                all << u"ask: " + user->texts.at(i);
        }
        return all;
    }
    QStringList opened() const
    {
        QStringList paths;
        for (const QUrl &url : user->opened)
            paths << url.toLocalFile();
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        host = std::make_unique<TfrmFRList>(dm.get());
        runner = std::make_unique<TReportRunner>(host.get(), dm.get());
        boxes.clear();
        chosen.clear();
        user = std::make_unique<ScriptedInteraction>();
        // The offer to open a finished file is answered with yes, which is why a successful export
        // also leaves an entry in opened().
        user->answer(QStringLiteral("Do You Want To Open the File"), true);
        // Answers the save dialog with the path in chosen, read at the time of the question, so a
        // test may set it after init(). An invalid QVariant stands for cancelling. Another kind of
        // question fails the test, but qFail only records the failure, so the function still goes
        // on to return a value.
        user->answerWith(QString(), [this]() -> QVariant {
            if (!user->asked.last().startsWith(QLatin1String("save file")))
                QTest::qFail(qPrintable(u"unscripted: " + user->asked.last()), __FILE__, __LINE__);
            return chosen.isEmpty() ? QVariant() : QVariant(chosen);
        });
        // Gives the one known report its SQL. The key is in upper case while the tests ask for
        // AuctionsResults.frf, so the lookup must not depend on case. A report without an entry
        // here cannot be built.
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("AUCTIONSRESULTS.FRF")},
                                      QStringLiteral("select id, make from vw_results where auction_id = :auction_id"));
    }

    void cleanup()
    {
        // Taken down in the reverse order of use: the runner points to the host and the data
        // module, and the host to the data module. The order of the members alone would destroy
        // the user before the runner.
        runner.reset();
        user.reset();
        host.reset();
        dm.reset();
    }

    void fileOutputsAreLogged_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("content");
        // The make 17" rims becomes "17"" rims": the value is put in quotes and its own quote is
        // doubled.
        QTest::newRow("comma") << int(roCommaText)
                               << QStringLiteral("ID,MAKE\r\n501,\"Ford, Inc\"\r\n502,\"17\"\" rims\"\r\n");
        // The separator changes to a tab, but a value with a comma is still quoted.
        QTest::newRow("tab, still .csv") << int(roTabText)
                                         << QStringLiteral("ID\tMAKE\r\n501\t\"Ford, Inc\"\r\n502\t\"17\"\" rims\"\r\n");
    }
    void fileOutputsAreLogged()
    {
        QFETCH(int, kind);
        QFETCH(QString, content);
        QTemporaryDir dir;
        chosen = dir.filePath(QStringLiteral("results.csv"));
        ParamList params;
        params.add(QStringLiteral("auction_id"), QStringLiteral("7"));
        // An empty parameter, to show that it is missing from the logged text further down.
        params.add(QStringLiteral("vendor_id"), QString());
        runner->RunReport(QStringLiteral("AuctionsResults.frf"), params, memos, false, kind, false);

        // An entry holds the proposed name and the extension, with a bar between them. Both text
        // kinds propose .csv.
        QCOMPARE(user->proposed, QStringList{QStringLiteral("AuctionsResults.csv|csv")});
        QCOMPARE(readFile(chosen), content);
        QCOMPARE(shown(), QStringList{u"ask: Do You Want To Open the File \"" + chosen + u"\"?"});
        QCOMPARE(opened(), QStringList{chosen});
        const auto &procs = dm->connection.procs;
        QCOMPARE(procs.size(), 1);
        QCOMPARE(procs.at(0).sql, QStringLiteral("QUENDRIX.PKG_PL_EXCEPT_EVENT.LOG_REPORT_RUN"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_CODE"), QStringLiteral("AuctionsResults_xls_dump"));
        // The name comes from Report_title in the memos and not from the file name.
        QCOMPARE(procs.at(0).params.asString("IREPORT_NAME"), QStringLiteral("Auctions Results"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_PARAMS"), QStringLiteral("auction_id='7'; "));
        // The run must leave the host's master dataset closed, or the next report would start with
        // an open one.
        QVERIFY(!host->adsMaster->Active());
    }

    // A cancelled save dialog writes nothing but the run is logged all the same.
    void cancelledDialogStillLogs()
    {
        // init() has cleared chosen, so the save dialog comes back without a path.
        runner->RunReport(QStringLiteral("AuctionsResults.frf"), ParamList(), memos, false, roXls, false);
        QCOMPARE(user->proposed, QStringList{QStringLiteral("AuctionsResults.xls|xls")});
        // With no file written there is nothing to open, so the question about opening it must not
        // appear.
        QCOMPARE(shown(), QStringList());
        QCOMPARE(dm->connection.procs.size(), 1);
        QCOMPARE(dm->connection.procs.at(0).params.asString("IREPORT_CODE"), QStringLiteral("AuctionsResults_xls_dump"));
    }

    void noRowsNoFile()
    {
        dm->connection.empty = true;
        QTemporaryDir dir;
        // A usable path is offered, so a missing file can only be due to the missing rows and not
        // to a cancelled dialog.
        chosen = dir.filePath(QStringLiteral("results.csv"));
        runner->RunReport(QStringLiteral("AuctionsResults.frf"), ParamList(), memos, false, roTabText, false);
        QCOMPARE(shown(), QStringList{QStringLiteral("info: There are no Records to be imported into Tab delimited CSV-File!!!")});
        QVERIFY(!QFile::exists(chosen));
        // An empty result is still a run and gets its log row.
        QCOMPARE(dm->connection.procs.size(), 1);
    }

    // A preview run is logged whether or not its report could be made; a layout that is missing,
    // cannot be read or names a field the query lacks is shown with its reason and previews nothing.
    void previewRunIsLogged_data()
    {
        QTest::addColumn<QByteArray>("layout"); // empty: no file
        QTest::addColumn<int>("made");
        QTest::addColumn<QString>("box");
        // The layout breaks off right after the key "text". A row completes it with the memo's
        // text and the closing brackets for the object, the band and the whole, so the rows differ
        // in the field name only.
        const QByteArray head = "{\"format\": \"zelto-layout\", \"version\": 1, \"title\": \"Auctions Results\", "
                                "\"page\": {\"size\": \"Letter\"}, \"variables\": [], \"bands\": [{\"type\": \"masterData\", "
                                "\"name\": \"Rows\", \"height\": 5, \"dataset\": \"Master\", \"objects\": [{\"kind\": \"memo\", "
                                "\"name\": \"Make\", \"width\": 50, \"height\": 5, \"text\": ";
        QTest::newRow("made") << head + "\"[Master.MAKE]\"}]}]}" << 1 << QString();
        QTest::newRow("missing") << QByteArray() << 0 << QStringLiteral(" No frf-file was loaded. There is nothing to execute! ");
        // Valid JSON up to the point where it stops, so the file is found and opened but cannot be
        // parsed.
        QTest::newRow("unreadable") << QByteArray("{\"format\": ") << 0 << QStringLiteral("cannot be read");
        // The query returns ID and MAKE, so MAKER parses well and fails only when the field is
        // looked up. The message names the memo and its band.
        QTest::newRow("unknown field") << head + "\"[Master.MAKER]\"}]}]}" << 0
                                       << QStringLiteral("Make (band Rows): field \"Master.MAKER\" does not exist");
    }

    void previewRunIsLogged()
    {
        QFETCH(QByteArray, layout);
        QFETCH(int, made);
        QFETCH(QString, box);
        QTemporaryDir dir;
        // The folder is made for the "missing" row as well, so that only the file itself is absent
        // there.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Shared/Reports"))));
        if (!layout.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("Shared/Reports/AuctionsResults.frf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(layout);
        }
        host->ProgramDir = dir.path();
        int previews = 0;
        // Takes the place of a preview window and just counts. It holds a reference to a local
        // variable while the runner lives on until cleanup(), so no preview may run after this
        // function returns.
        runner->Preview = [&](const QList<RenderedPage> &, const QString &) { ++previews; };
        // The last argument asks for totals only, which is where the _totals ending of the logged
        // code comes from.
        runner->RunReport(QStringLiteral("AuctionsResults.frf"), ParamList(), memos, false, roPreview, true);
        QCOMPARE(user->proposed, QStringList());
        QCOMPARE(previews, made);
        QCOMPARE(dm->connection.procs.size(), 1);
        QCOMPARE(dm->connection.procs.at(0).params.asString("IREPORT_CODE"), QStringLiteral("AuctionsResults_totals"));
        if (box.isEmpty())
            QCOMPARE(shown(), QStringList());
        else
            QVERIFY2(!shown().isEmpty() && shown().last().contains(box), qPrintable(shown().join(u'|')));
        QVERIFY(!host->adsMaster->Active());
    }

    // The runner's and the host's status texts reach the main window's status line.
    void statusLineFollowsTheRun()
    {
        // The spy has to exist before the run, because it records only signals sent after its
        // creation.
        QSignalSpy status(dm.get(), &TdmMainBASE::statusPanelText);
        chosen.clear();
        runner->RunReport(QStringLiteral("AuctionsResults.frf"), ParamList(), memos, false, roXls, false);
        QStringList texts;
        for (const QList<QVariant> &signal : std::as_const(status)) {
            QCOMPARE(signal.at(0).toInt(), 0);
            texts << signal.at(1).toString();
        }
        const QStringList expected = {QStringLiteral("Seaching for FRF-file to build the Report..."),
                                      QStringLiteral("Executing Oracle SQL Query to build the Report..."),
                                      QStringLiteral("Building the Report...")};
        // Each search starts where the last text was found, so the three must come in this order
        // while other texts may lie between them. A text that is not found gives -1, and the check
        // then leaves the test before that is used as a start.
        qsizetype at = 0;
        for (const QString &text : expected) {
            at = texts.indexOf(text, at);
            QVERIFY2(at >= 0, qPrintable(texts.join(u'|')));
        }
    }

    void missingReportIsNotLogged()
    {
        // This name has no entry in the string table. The run ends with the error box, before the
        // save dialog and before the log.
        runner->RunReport(QStringLiteral("Nothing.frf"), ParamList(), memos, false, roCommaText, false);
        QCOMPARE(shown(), QStringList{QStringLiteral("error: Cannot Create The Report Using FRF-File \"Nothing.frf\" !!!")});
        QCOMPARE(user->proposed, QStringList());
        QCOMPARE(dm->connection.procs.size(), 0);
    }

    // Only the parameters the SQL names are bound; the suggested name loses its folders.
    void queryExport()
    {
        QTemporaryDir dir;
        chosen = dir.filePath(QStringLiteral("buyers.csv"));
        ParamList params;
        // Written in lower case here and as :POOL_ID in the SQL, so the two must be matched
        // without regard to case.
        params.add(QStringLiteral("pool_id"), 3);
        params.add(QStringLiteral("other"), QStringLiteral("x"));
        const QString sql = QStringLiteral("select id, make from vw_buyers where pool_id = :POOL_ID");
        runner->RunQueryExport(sql, params, QStringLiteral("../reports/Buyers.xls"), true, 2);
        QCOMPARE(user->proposed, QStringList{QStringLiteral("Buyers.csv|csv")});
        QCOMPARE(dm->connection.opened.last().sql, sql);
        QCOMPARE(dm->connection.opened.last().params.asInteger("pool_id"), 3);
        QVERIFY(!dm->connection.opened.last().params.contains("other"));
        // Unlike the file of a report, this one starts with the first row and has no line of
        // column names.
        QCOMPARE(readFile(chosen), QStringLiteral("501,\"Ford, Inc\"\r\n502,\"17\"\" rims\"\r\n"));
        // Query exports leave no row in the run log, whereas report runs do, even without a file.
        QCOMPARE(dm->connection.procs.size(), 0);
        QVERIFY(!host->adsMaster->Active());
    }

    void queryExportWithoutRows()
    {
        dm->connection.empty = true;
        runner->RunQueryExport(QStringLiteral("select id, make from t"), ParamList(), QStringLiteral("t"), false, 3);
        QCOMPARE(shown(), QStringList{QStringLiteral("info: There are no Records to be imported into XLS/TXT-File!!!")});
        // The rows are checked before a file name is asked for, so the user never chooses a file
        // that would not be written.
        QCOMPARE(user->proposed, QStringList());
    }
};

} // namespace tst_reportrunner_flow

QTEST_MAIN(tst_reportrunner_flow::TestReportRunnerFlow)
#include "tst_reportrunner_flow.moc"
