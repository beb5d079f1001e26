// The Reports tab against the application server and the demo data: the catalogue read from the
// database, the Clerk's List previewed with totals only and dumped to a spreadsheet (both runs
// in the report-run log under their codes), the previewed report's own spreadsheet, and the
// database-defined exports of the "XLS Export Reports" menu, their files read back.
#include "../printing/documents/documentserver.h"
#include "printing/runner/reportrunner.h"
#include "reports/reportswindows.h"
#include "windowshot.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The cells of a spreadsheet file, rows joined by ";" and cells by ",", as the spreadsheet
// library of the tests reads them (numbers without their ".0").
QString spreadsheet(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, sys, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252', "
                                 "logfile=open(os.devnull, 'w')).sheet_by_index(0)\n"
                                 "cell = lambda v: str(int(v)) if isinstance(v, float) and v == int(v) else str(v)\n"
                                 "print(';'.join(','.join(cell(v) for v in s.row_values(r)) for r in range(s.nrows)))\n"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(python.readAllStandardError()));
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

class TestReportsE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentServer> m_server;
    std::unique_ptr<TfrmReports> m_window;
    std::function<void(TVendorDateSelection &)> m_answer;
    QString m_chosenFile;

    QString saleDay() const
    {
        return m_server->value(QStringLiteral("SELECT to_char(min(the_date), 'DD-MON-YYYY') FROM quendrix.pl_auction "
                                              "WHERE calendar_text = 'Demo sale day'")).toString();
    }

    // The Clerk's List's dialog answered: the sale day, both kinds of item, the output.
    void answerClerksList(const QString &sale, int output, bool totalsOnly)
    {
        m_answer = [=](TVendorDateSelection &s) {
            s.StartDate = sale;
            s.ItemCodes = QStringLiteral("0,1");
            s.OutputKind = output;
            s.TotalsOnly = totalsOnly;
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<DocumentServer>(QStringLiteral("reportclerk"), QStringLiteral("Pw-for-report-tests"));
        m_server->makeDatabase();
        REQUIRE_TESTDB(*m_server->db);
        const QString error = m_server->start(QStringLiteral("Rita Ports"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_window = std::make_unique<TfrmReports>();
        m_window->SetDataModule(m_server->dm.get());
        m_window->SetReportHost(m_server->host.get());
        // As the dialog answers: every result cleared, then those the user gave.
        m_window->SelectFilters = [this](TVendorDateSelection &selection) {
            TVendorDateSelection answer;
            answer.Caption = selection.Caption;
            answer.SortEntries = selection.SortEntries;
            answer.SortLabel = selection.SortLabel;
            answer.YardId = -1;
            m_answer(answer);
            selection = answer;
            return 1;
        };
        TReportRunner &runner = m_window->Runner();
        runner.ChooseSaveFile = [this](const QString &, const QString &) { return m_chosenFile; };
        runner.AskYesNo = [](const QString &) { return false; };
        runner.ShowError = [this](const QString &text) { m_server->errors << text; };
        runner.ShowInformation = [this](const QString &text) { m_server->errors << text; };
        QVERIFY(m_window->LoadCatalog());
        // Shown as at the program's start: showing clears the preview.
        m_window->resize(1200, 800);
        m_window->show();
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_server.reset();
    }

    void clerksListRunsAreLogged()
    {
        REQUIRE_TESTDB(*m_server->db);
        const QString sale = saleDay();
        answerClerksList(sale, 0, true);
        m_window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        QVERIFY(m_window->frPreview->PageCount() > 0);
        QCOMPARE(m_window->PreviewTitle(), QStringLiteral("Clerks List for Auctions on %1").arg(sale));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Grand Total:")));
        QCoreApplication::processEvents();
        SaveWindowShot(*m_window, "reports_clerks_list");

        QTemporaryDir dir;
        m_chosenFile = dir.filePath(QStringLiteral("clerks.xls"));
        answerClerksList(sale, 1, false);
        m_window->btnRunLastReport->click();
        const QString cells = spreadsheet(m_chosenFile);
        QVERIFY2(cells.startsWith(QStringLiteral("auction_code,auction_date,sale_line_name,run_number,ctrl_num")), qPrintable(cells));
        QVERIFY2(cells.contains(QStringLiteral(",A001,1002,")), qPrintable(cells));

        QCOMPARE(m_server->demoValue(QStringLiteral("SELECT string_agg(report_code || ' ' || report_name, ';' ORDER BY id) "
                                                    "FROM quendrix.pl_exception_event WHERE pool_id = %1 "
                                                    "AND event_type = 'REPORT_RUN'")).toString(),
                 QStringLiteral("CarsForNextAuction_totals Clerks List for Auctions on %1;"
                                "CarsForNextAuction_xls_dump Clerks List for Auctions on %1").arg(sale));
    }

    // The previewed report's own spreadsheet: one row per vehicle printed, in print order.
    void previewedReportAsSpreadsheet()
    {
        REQUIRE_TESTDB(*m_server->db);
        const QString sale = saleDay();
        answerClerksList(sale, 0, false);
        m_window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QTemporaryDir dir;
        m_window->frPreview->AskSaveFileName = [&](const QString &, const QString &) { return dir.filePath(QStringLiteral("preview")); };
        ModalWatcher watcher(QMessageBox::No);
        m_window->frPreview->SetMailFlag(false);
        const QString written = m_window->frPreview->ExportFile(TfrmFRPreview::efXLS);
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("preview.XLS"));
        const QStringList rows = spreadsheet(written).split(u';');
        const int lots = m_server->demoValue(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory AI "
                                                            "JOIN quendrix.pl_auction A ON A.id = AI.auction_id "
                                                            "WHERE A.pool_id = %1 AND to_char(A.the_date, 'DD-MON-YYYY') = '%2'")
                                                 .arg(QStringLiteral("%1"), sale)).toInt();
        QCOMPARE(rows.size(), lots);
        QVERIFY2(!rows.filter(QRegularExpression(QStringLiteral("^A001,1002,2018,FORD,"))).isEmpty(), qPrintable(rows.join(u'\n')));
    }

    void databaseDefinedExports()
    {
        REQUIRE_TESTDB(*m_server->db);
        m_window->itmReportsClick();
        QStringList names;
        for (const QAction *action : std::as_const(m_window->XlsExportActions))
            names << action->objectName();
        QCOMPARE(names, (QStringList{"VehiclesPickedUp", "YardCounts", "BuyerList"}));

        QTemporaryDir dir;
        // Without a header row, and without the key column before the data.
        m_chosenFile = dir.filePath(QStringLiteral("yards.xls"));
        m_answer = [](TVendorDateSelection &s) { s.OutputKind = 1; };
        m_window->XlsExportActions.at(1)->trigger();
        const QString yards = spreadsheet(m_chosenFile);
        QVERIFY2(yards.startsWith(QStringLiteral("Lakeland Main Yard,")), qPrintable(yards));

        // The vendor choice goes into the text through the server.
        m_chosenFile = dir.filePath(QStringLiteral("picked.xls"));
        m_answer = [this](TVendorDateSelection &s) {
            s.VendorText = QStringLiteral("All Vendor Companies");
            s.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                                           "where domain_id=%1 and is_vendor=1) ")
                                .arg(m_server->value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool "
                                                                    "WHERE code = 'DEMO'")).toInt());
            s.StartDate = QStringLiteral("01-JAN-2000");
            s.EndDate = QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")).toUpper();
            s.OutputKind = 1;
        };
        m_window->XlsExportActions.at(0)->trigger();
        const QString picked = spreadsheet(m_chosenFile);
        QVERIFY2(picked.startsWith(QStringLiteral("ctrl_num,year,make,model,vin,picked_up,yard;")), qPrintable(picked));
        QVERIFY(picked.count(u';') > 3);
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        // Exports are not logged.
        QCOMPARE(m_server->demoValue(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE pool_id = %1 "
                                                    "AND report_code ILIKE '%xport%'")).toInt(), 0);
    }
};

QTEST_MAIN(TestReportsE2e)
#include "tst_reports_e2e.moc"
