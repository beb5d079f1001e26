// The Reports tab against the application server and the demo data: the catalogue read from the
// database, the Clerk's List previewed with totals only and dumped to a spreadsheet (both runs
// in the report-run log under their codes), the previewed report's own spreadsheet, and the
// database-defined exports of the "XLS Export Reports" menu, their files read back, and every
// entry of the "Export" menu with its defaults: the partner files written, mailed to the outbox,
// the NICB vehicles marked.
#include "../printing/documents/documentserver.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/runner/reportrunner.h"
#include "reports/catalog/exportmenu.h"
#include "reports/exports/partnerfiles.h"
#include "reports/reportswindows.h"
#include "scriptedinteraction.h"
#include "windowshot.h"


#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

namespace tst_reports_e2e {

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
    std::unique_ptr<ScriptedInteraction> m_user;
    bool m_askedAuction = false; // the last entry's dialog offered the choice of the auction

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

    // A second auction on the demo sale day at 6 PM, "E2E-EVENING", with one vehicle (990001, a
    // "2020 EVENING CAR" with a proxy bid) in the lane of the demo's run A001 and under the same
    // run number: its id, 0 when it could not be made. The lane's name goes to *lane.
    qint64 makeEvening(QString *lane)
    {
        TestDb &db = *m_server->db;
        if (!db.exec(QStringLiteral(
                "INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type) SELECT P.id, 'E2E-EVENING', "
                "(SELECT min(A.the_date) FROM quendrix.pl_auction A WHERE A.calendar_text = 'Demo sale day')::pg_catalog.date + time '18:00', "
                "'Regular' FROM quendrix.pl_pool P WHERE P.code = 'DEMO'")))
            return 0;
        const qint64 evening = m_server->value(QStringLiteral("SELECT id FROM quendrix.pl_auction WHERE code = 'E2E-EVENING'")).toLongLong();
        *lane = m_server->demoValue(QStringLiteral(
            "SELECT SL.name FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_sale_line SL ON SL.id = AI.sale_line_id "
            "JOIN quendrix.pl_auction A ON A.id = AI.auction_id WHERE A.pool_id = %1 AND AI.run_number = 'A001' "
            "AND A.calendar_text = 'Demo sale day' LIMIT 1")).toString();
        if (evening <= 0 || lane->isEmpty()
            || !db.exec(QStringLiteral(
                   "INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, year, make, model, not_vehicle) "
                   "SELECT id, 990001, 2020, 'EVENING', 'CAR', 0 FROM quendrix.pl_pool WHERE code = 'DEMO'; "
                   "INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number, seq_order, bidmaxbid) "
                   "SELECT %1, I.id, SL.id, 'A001', 1, 500 FROM quendrix.pl_inventory I, quendrix.pl_sale_line SL "
                   "WHERE I.ctrl_num = 990001 AND SL.name = '%2' AND SL.pool_id = I.pool_id").arg(evening).arg(*lane)))
            return 0;
        return evening;
    }
    void removeEvening()
    {
        m_server->db->exec(QStringLiteral(
            "DELETE FROM quendrix.pl_auction_inventory WHERE auction_id IN (SELECT id FROM quendrix.pl_auction WHERE code = 'E2E-EVENING'); "
            "DELETE FROM quendrix.pl_inventory WHERE ctrl_num = 990001; "
            "DELETE FROM quendrix.pl_auction WHERE code = 'E2E-EVENING'"));
    }

    // The previewed report as spreadsheet rows (cells joined by ",").
    QStringList previewRows(const QTemporaryDir &dir, const QString &name)
    {
        const QString before = std::exchange(m_chosenFile, dir.filePath(name));
        m_window->frPreview->SetMailFlag(false);
        const QString written = m_window->frPreview->ExportFile(TfrmFRPreview::efXLS);
        m_chosenFile = before;
        return spreadsheet(written).split(u';');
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
            m_askedAuction = selection.AuctionId != 0;
            TVendorDateSelection answer;
            answer.Caption = selection.Caption;
            answer.SortEntries = selection.SortEntries;
            answer.SortLabel = selection.SortLabel;
            answer.YardId = -1;
            m_answer(answer);
            selection = answer;
            return 1;
        };
        // The user saves the exports to the test's file, opens none of them, and every box is
        // the server's error list's.
        m_user = std::make_unique<ScriptedInteraction>();
        m_user->answer(QStringLiteral("Do You Want To Open"), false);
        m_user->answerWith(QString(), [this]() -> QVariant {
            if (!m_user->asked.last().startsWith(QLatin1String("save file")))
                QTest::qFail(qPrintable(u"unscripted: " + m_user->asked.last()), __FILE__, __LINE__);
            return m_chosenFile.isEmpty() ? QVariant() : QVariant(m_chosenFile);
        });
        m_user->whileAsked = [this](const QString &line) {
            if (line.startsWith(QLatin1String("inform")) || line.startsWith(QLatin1String("error")))
                m_server->errors << m_user->texts.last();
        };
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

    // The previewed report's own spreadsheet: the column titles, then one row per vehicle
    // printed, in print order.
    void previewedReportAsSpreadsheet()
    {
        REQUIRE_TESTDB(*m_server->db);
        const QString sale = saleDay();
        answerClerksList(sale, 0, false);
        m_window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QTemporaryDir dir;
        const QString before = std::exchange(m_chosenFile, dir.filePath(QStringLiteral("preview")));
        m_window->frPreview->SetMailFlag(false);
        const QString written = m_window->frPreview->ExportFile(TfrmFRPreview::efXLS);
        m_chosenFile = before;
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("preview.XLS"));
        const QStringList rows = spreadsheet(written).split(u';');
        const int lots = m_server->demoValue(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory AI "
                                                            "JOIN quendrix.pl_auction A ON A.id = AI.auction_id "
                                                            "WHERE A.pool_id = %1 AND to_char(A.the_date, 'DD-MON-YYYY') = '%2'")
                                                 .arg(QStringLiteral("%1"), sale)).toInt();
        QCOMPARE(rows.size(), lots + 1);
        QCOMPARE(rows.first(),
                 QStringLiteral("Auction,Sale Line,Run #,Stock #,Year,Make,Model,Color,VIN,Vendor,Row/Slot,ACV,Min. Bid,Buyer #,Amount"));
        QVERIFY2(!rows.filter(QRegularExpression(QStringLiteral(",A001,1002,2018,FORD,"))).isEmpty(), qPrintable(rows.join(u'\n')));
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

    // Every "Export" entry with its defaults as the dialog gives them back, through the server:
    // the files of the demo's month and next auction, the mails in the outbox, the NICB file's
    // vehicles marked and none other.
    void partnerFilesWithTheirDefaults()
    {
        REQUIRE_TESTDB(*m_server->db);
        const int vendor = m_server->value(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE name = 'Sunshine Mutual Insurance'")).toInt();
        m_window->Exports().Prompt = [vendor](int kind, QString &value1, QString &value2, QString &label, const QString &,
                                    const QString &, const ParamList &) {
            if (kind == TdlgFilter::fkDateRange) {
                value1 = FilterDateText(ParseFilterDate(value1));
                value2 = FilterDateText(ParseFilterDate(value2));
            } else {
                label = FilterDateText(ParseFilterDate(value1));
                value1 = QStringLiteral("Sunshine Mutual Insurance - SMI");
                value2 = QString::number(vendor);
            }
            return 1;
        };
        QTemporaryDir dir;
        int saved = 0;
        QStringList questions;
        ScriptedInteraction user;
        user.answerWith(QStringLiteral("Do You Want"), [&] {
            questions << user.texts.last();
            return !questions.last().startsWith(QStringLiteral("Do You Want To Open"));
        });
        user.answerWith(QString(), [&] {
            return QVariant(dir.filePath(QString::number(++saved) + u'-' + QFileInfo(user.proposed.last().section(u'|', 0, 0)).fileName()));
        });
        user.whileAsked = [&](const QString &line) {
            if (line.startsWith(QLatin1String("inform")) || line.startsWith(QLatin1String("error")))
                m_server->errors << user.texts.last();
        };
        for (const char *name : {"ECarfax1", "EmailDatatoASPA1", "FTPDatatoNICB1", "FTPSalvageDatatoISO1", "NationWideData1",
                                 "ElectronicWholesaleReport1"})
            m_window->FindItem(QLatin1String(name))->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));

        const auto lines = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        };
        const QStringList cached = QDir(m_server->cache()).entryList({QStringLiteral("DEMO_CFX_*.txt")}, QDir::Files, QDir::Name);
        QCOMPARE(cached.size(), 2);
        // Carfax's file and ASPA's (the second of a second gets "-2", so the names alone do not tell).
        QStringList headers;
        for (const QString &name : cached) {
            const QList<QByteArray> file = lines(QDir(m_server->cache()).filePath(name));
            QVERIFY(file.size() > 3);
            headers << QString::fromUtf8(file.first()).section(u'\t', 0, 2);
        }
        headers.sort();
        QCOMPARE(headers, (QStringList{"CTRL_NUM\tVIN\tYEAR", "VIN\tSALE_DATE\tMILEAGE_TITLE"}));
        const QStringList mails = QDir(m_server->outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        QByteArray outbox;
        // Both partner files go to the pool's one export address.
        QStringList partnerMailsTo;
        for (const QString &mail : mails) {
            QFile file(QDir(m_server->outbox()).filePath(mail));
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                if (text.contains("Subject: Export/Carfax ") || text.contains("Subject: Export/ASPA "))
                    partnerMailsTo << (text.contains("vehicle-history@carfax.example.com") ? QStringLiteral("export address") : mail);
                outbox += text;
            }
        }
        QVERIFY(outbox.contains("Subject: Export/Carfax Vehicles picked up from "));
        QVERIFY(outbox.contains("Subject: Export/ASPA Vehicles picked up from "));
        QCOMPARE(partnerMailsTo, (QStringList{QStringLiteral("export address"), QStringLiteral("export address")}));
        QVERIFY(outbox.contains(cached.first().toUtf8()));
        QVERIFY(outbox.contains(cached.last().toUtf8()));

        // NICB: the next auction's sales back to back; all of them marked, no other vehicle.
        const QList<QByteArray> nicb = lines(dir.filePath(QStringLiteral("1-CSUSSALV")));
        const int sold = m_server->demoValue(QStringLiteral("SELECT count(*) FROM quendrix.vw_pl_iso_salvage S JOIN quendrix.pl_pool P "
                                                            "ON P.id = S.pool_id WHERE P.id = %1 AND S.sale_date::pg_catalog.date = "
                                                            "P.next_auction_date::pg_catalog.date")).toInt();
        QVERIFY(sold > 0);
        QCOMPARE(nicb.size(), 1);
        QCOMPARE(nicb.first().size(), sold * 529);
        QVERIFY(questions.contains(QStringLiteral("Do You Want To MARK THESE (%1) VEHICLES Reported to NICB?").arg(sold)));
        QCOMPARE(m_server->demoValue(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                    "AND nicb_reported_date IS NOT NULL")).toInt(), sold);
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("1-CSUSSALV"))).permissions() & 0x0077, QFileDevice::Permissions());

        // ISO: one record per line.
        const QList<QByteArray> iso = lines(dir.filePath(QStringLiteral("2-CSUSSALV")));
        QVERIFY(iso.size() > 2);
        QCOMPARE(iso.first().size(), 620 + 1); // the record and its CR
        const QList<QByteArray> wholesale = lines(dir.filePath(QStringLiteral("4-WholesaleReport.txt")));
        QVERIFY(wholesale.size() > 2);
        QCOMPARE(wholesale.first().size(), 445 + 1);
        const QStringList nationWide = QDir(dir.path()).entryList({QStringLiteral("3-NationWideData*.txt")}, QDir::Files);
        QCOMPARE(nationWide.size(), 1);
        const QList<QByteArray> vehicles = lines(dir.filePath(nationWide.first()));
        QVERIFY(vehicles.size() > 2);
        QCOMPARE(vehicles.first().size(), 145 + 1);
    }

    // A second auction the test makes on the sale day, its lane named as the demo's with the same
    // run number: the Clerk's List prints each auction apart with its own total, its spreadsheet
    // says the auction of every row, the clerk may choose the one auction, and the Auction
    // Results' spreadsheet keeps its auctions apart as well.
    void clerksListKeepsTheDaysAuctionsApart()
    {
        REQUIRE_TESTDB(*m_server->db);
        const QString sale = saleDay();
        QString lane;
        const auto cleanUp = qScopeGuard([this] { removeEvening(); });
        const qint64 evening = makeEvening(&lane);
        QVERIFY(evening > 0);
        QCOMPARE(m_server->value(QStringLiteral("SELECT count(*) || ' ' || min(to_char(auction_date, 'DD-MON-YYYY')) FROM "
                                                "quendrix.vw_pl_auction_vehicle WHERE auction_id = %1").arg(evening)).toString(),
                 QStringLiteral("1 ") + sale);

        // The whole day: the demo's auction, then the evening's, each with its lanes and total.
        answerClerksList(sale, 0, false);
        m_window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Auction: E2E-EVENING")));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Total Auction E2E-EVENING: 1 vehicles")));
        QCoreApplication::processEvents();
        SaveWindowShot(*m_window, "reports_clerks_list_two_auctions");
        QTemporaryDir dir;
        const QStringList rows = previewRows(dir, QStringLiteral("day"));
        QVERIFY(rows.first().startsWith(QStringLiteral("Auction,Sale Line,Run #,Stock #")));
        const QStringList laneA001 = rows.filter(QRegularExpression(QStringLiteral(",%1,A001,").arg(QRegularExpression::escape(lane))));
        QCOMPARE(laneA001.size(), 2);
        QVERIFY2(!laneA001.at(0).startsWith(QStringLiteral("E2E-EVENING")) && laneA001.at(1).startsWith(QStringLiteral("E2E-EVENING ")),
                 qPrintable(laneA001.join(u'\n')));

        // The one auction the clerk chose.
        m_answer = [=](TVendorDateSelection &s) {
            s.StartDate = sale;
            s.ItemCodes = QStringLiteral("0,1");
            s.AuctionId = int(evening);
            s.OutputKind = 0;
        };
        m_window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Grand Total: 1 vehicles")));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Auction: E2E-EVENING")));

        // Auction Results of the day in a spreadsheet: the auction leads every row.
        m_answer = [=](TVendorDateSelection &s) {
            s.StartDate = sale;
            s.ItemCodes = QStringLiteral("0,1");
            s.OutputKind = 0;
        };
        m_window->FindItem(QStringLiteral("AuctionsResults1"))->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        const QStringList results = previewRows(dir, QStringLiteral("results"));
        QVERIFY2(results.first().startsWith(QStringLiteral("Auction,")), qPrintable(results.first()));
        QCOMPARE(results.filter(QRegularExpression(QStringLiteral("^E2E-EVENING,"))).size(), 1);
        QVERIFY2(results.filter(QRegularExpression(QStringLiteral("^,"))).isEmpty(), qPrintable(results.join(u'\n')));
    }

    // The other lists of a sale day on the same day of two auctions: each prints the day's
    // auctions apart under "Auction: ...", the evening's vehicle under its own, and its
    // spreadsheet says the auction of every row; the lists a sale is run from let the clerk
    // choose the one auction, and then list it alone.
    void dayListsKeepTheDaysAuctionsApart_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("choosesTheAuction");
        QTest::newRow("auctioneer's list") << "AuctioneerList1" << true;
        QTest::newRow("auctioneer's list, no bid watch") << "AuctioneerListNoBidWatch1" << true;
        QTest::newRow("auctioneer's list, proxy bids") << "AuctioneerListProxyCars1" << true;
        QTest::newRow("sales flyer") << "SalesFlyer1" << true;
        QTest::newRow("bidding cards") << "BidCardsForNextAuction1" << true;
        QTest::newRow("title pickup log") << "TitlePickUpLog1" << false;
        QTest::newRow("charge verification") << "ChargesVerification1" << false;
        QTest::newRow("move cars to sale line") << "MoveCarsToSaleLine1" << false;
        QTest::newRow("pull plates") << "PullPlateForNextAuction1" << false;
    }
    void dayListsKeepTheDaysAuctionsApart()
    {
        REQUIRE_TESTDB(*m_server->db);
        QFETCH(QString, entry);
        QFETCH(bool, choosesTheAuction);
        const QString sale = saleDay();
        const QString demoAuction = m_server->value(QStringLiteral(
            "SELECT code FROM quendrix.pl_auction WHERE calendar_text = 'Demo sale day' ORDER BY the_date LIMIT 1")).toString();
        QVERIFY(!demoAuction.isEmpty());
        QString lane;
        const auto cleanUp = qScopeGuard([this] { removeEvening(); });
        const qint64 evening = makeEvening(&lane);
        QVERIFY(evening > 0);
        QAction *item = m_window->FindItem(entry);
        QVERIFY(item);
        m_server->errors.clear();
        QTemporaryDir dir;

        // The whole day.
        m_answer = [=](TVendorDateSelection &s) {
            s.StartDate = sale;
            s.ItemCodes = QStringLiteral("0,1");
            s.OutputKind = 0;
        };
        item->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        QCOMPARE(m_askedAuction, choosesTheAuction);
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Auction: ") + demoAuction));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Auction: E2E-EVENING")));
        QCoreApplication::processEvents();
        SaveWindowShot(*m_window, qPrintable(QStringLiteral("daylist_") + entry));
        const QStringList day = previewRows(dir, QStringLiteral("day"));
        const QStringList eveningRows = day.filter(QStringLiteral("990001"));
        QCOMPARE(eveningRows.size(), 1);
        QVERIFY2(eveningRows.first().contains(QStringLiteral("E2E-EVENING")), qPrintable(day.join(u'\n')));
        // Every vehicle of the demo's auction stands before the evening's, under its auction.
        const qsizetype at = day.indexOf(eveningRows.first());
        QVERIFY2(day.mid(at + 1).filter(demoAuction).isEmpty(), qPrintable(day.join(u'\n')));
        if (!choosesTheAuction)
            return;

        // The evening's auction alone.
        m_answer = [=](TVendorDateSelection &s) {
            s.StartDate = sale;
            s.ItemCodes = QStringLiteral("0,1");
            s.AuctionId = int(evening);
            s.OutputKind = 0;
        };
        item->trigger();
        QVERIFY2(m_server->errors.isEmpty(), qPrintable(m_server->errors.join(u'\n')));
        QVERIFY(m_window->frPreview->FindText(QStringLiteral("Auction: E2E-EVENING")));
        QVERIFY(!m_window->frPreview->FindText(QStringLiteral("Auction: ") + demoAuction));
        const QStringList alone = previewRows(dir, QStringLiteral("alone"));
        QCOMPARE(alone.filter(QStringLiteral("990001")).size(), 1);
        QVERIFY2(alone.filter(demoAuction).isEmpty(), qPrintable(alone.join(u'\n')));
    }
};

} // namespace tst_reports_e2e

QTEST_MAIN(tst_reports_e2e::TestReportsE2e)
#include "tst_reports_e2e.moc"
