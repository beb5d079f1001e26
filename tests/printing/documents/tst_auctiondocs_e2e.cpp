// The sales list and flyer, the condition reports and car page with the vehicle's photos from
// the server's file store, the logged auction reports and a buyer's online bids, against the
// application server and the demo data (stock 1002: inspected, rerun, bid on online by Luis
// Ortega and Grace Okafor). Also what an ordinary session may do with the tables behind them.
#include "../pdftext.h"
#include "documentserver.h"
#include "frame/datamodule/dataconnection.h"
#include "modalwatcher.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/mailpdfs.h"
#include "printing/documents/vehiclereports.h"
#include "printing/dialogs/filterdialog.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace tst_auctiondocs_e2e {

namespace {

using Run = std::function<void()>;

// What a preview showed: its caption and the text of its pages.
struct Shown
{
    // The window title, read while the preview is open; it stays empty when no dialog appeared.
    QString caption;
    // Each text item of the prepared pages followed by a line break, so a check can find a text
    // only inside one item.
    QString text;
};

} // namespace

} // namespace tst_auctiondocs_e2e

// The macro has to stand at global scope and before Run is used as a data column, so the namespace
// is closed above and opened again below.
Q_DECLARE_METATYPE(tst_auctiondocs_e2e::Run)

namespace tst_auctiondocs_e2e {

// Runs the auction documents as a logged-in clerk and checks what comes out: printed jobs, preview
// pages, PDF files and log rows. initTestCase starts the server, looks up the demo ids and stores
// the photos, and the tests below depend on that state. Most tests are data driven: a row carries
// the document call as a Run together with the texts it must produce. Two paths lead to the data
// and are kept apart on purpose: m_docs.value and m_docs.db read as the database owner, while
// sessionRows and DataConnection go through the clerk's session. The last test changes shared
// rows, so it follows the reports that read them.
class TestAuctionDocsE2e : public QObject
{
    Q_OBJECT

private:
    // Constructing it only keeps the login and makes the temporary folder; the database, server
    // and report host come later, in initTestCase.
    DocumentServer m_docs{QStringLiteral("crclerk"), QStringLiteral("Condition-Report-2026")};
    int m_car = 0;       // stock 1002
    int m_auction = 0;   // today's regular sale, the active auction
    int m_luis = 0;      // the two online bidders on stock 1002
    int m_grace = 0;

    // Finds a bidder's id by exact name. A null result becomes 0 through toInt, which initTestCase
    // rejects.
    int bidder(const QString &name) const
    {
        return m_docs.value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE name = '%1'").arg(name)).toInt();
    }

    // Runs a document that previews, closes the preview and hands back what it showed.
    Shown preview(const Run &run)
    {
        Shown shown;
        ModalWatcher watcher;
        // The callback runs inside run(), while the preview holds control. Rejecting the dialog is
        // what lets run() return.
        watcher.onDialog = [&](QWidget *dialog) {
            shown.caption = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        run();
        // The pages belong to the report host and not to the window, so they can still be read
        // after the preview has closed.
        for (const RenderedPage &page : m_docs.host->PreparedPages()) {
            for (const PagePrimitive &item : page.items) {
                if (const auto *text = std::get_if<TextPrimitive>(&item))
                    shown.text += text->text + u'\n';
            }
        }
        return shown;
    }

    // A failing QVERIFY2 returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next check.
    static void expectTexts(const QString &text, const QStringList &present, const QStringList &absent = {})
    {
        for (const QString &expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        for (const QString &unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" in:\n") + text));
    }

    // The last row of the report-run log as code|name|parameters.
    QString lastRunLog() const
    {
        // The highest id is the newest run, so this must be read directly after the report under
        // test. Joining with || gives null if one of the three columns is null, and the comparison
        // then sees an empty text.
        return m_docs.value(QStringLiteral("SELECT report_code || '|' || report_name || '|' || report_params "
                                           "FROM quendrix.pl_exception_event WHERE event_type = 'REPORT_RUN' "
                                           "ORDER BY id DESC LIMIT 1"))
            .toString();
    }

    // Rows of a statement the logged-in clerk's session runs through the server.
    qint64 sessionRows(const QString &sql, const ParamList &params = {})
    {
        // Both callbacks drop what they receive, because only the row count returned by OpenQuery
        // matters. The statement runs with the clerk's rights, unlike m_docs.value, which asks the
        // database directly.
        return m_docs.dm->DataConnection()->OpenQuery(sql, params, [](const QList<ColumnDesc> &) {},
                                                      [](QList<QVariantList> &) {});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_docs.makeDatabase();
        REQUIRE_TESTDB(*m_docs.db);
        const QString error = m_docs.start(QStringLiteral("Rita Inspector"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // vehicle() filters by the pool id that start() has looked up, so it cannot be called
        // earlier.
        m_car = m_docs.vehicle(1002);
        // trunc on both sides compares days only, so the sale is found whatever time of day it is
        // stored with.
        m_auction = m_docs.value(QStringLiteral("SELECT id FROM quendrix.pl_auction WHERE pool_id = %1 AND type = 'Regular' "
                                                "AND trunc(the_date) = trunc(sysdate())")
                                     .arg(m_docs.poolId))
                        .toInt();
        m_luis = bidder(QStringLiteral("Luis Ortega"));
        m_grace = bidder(QStringLiteral("Grace Okafor"));
        // An id of 0 means the demo row was not found; stopping here avoids a row of misleading
        // report failures later.
        QVERIFY(m_car > 0 && m_auction > 0 && m_luis > 0 && m_grace > 0);
        m_docs.dm->Session.ActiveAuctionId = m_auction;
        // This caption comes back in the title of the clerks list, "Clerks List for Auction #<id>
        // - Weekly sale", which loggedReports compares exactly.
        m_docs.dm->Session.ActiveAuctionCaption = QStringLiteral("Weekly sale");

        // The demo's photos of the vehicle stored as the check-in stores them; the reports
        // fetch them from the file store into the run's empty photo folder.
        const QDir photos(QStringLiteral(ZELTO_DEMO_PHOTOS));
        const QStringList names = photos.entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // The image counts expected further down depend on this number: the car page, for example,
        // must hold 6 images.
        QCOMPARE(names.size(), 6);
        for (const QString &name : names)
            QVERIFY(m_docs.dm->FileStore().AddStoredFile(m_car, photos.filePath(name), QStringLiteral("Zelto.CarPhotos")));
        // With no photo on disk beforehand, images in a report must have been fetched from the
        // file store. A folder that does not exist yet is as good as an empty one.
        QVERIFY(QDir(m_docs.host->PhotoRoot).isEmpty() || !QFileInfo::exists(m_docs.host->PhotoRoot));
    }

    // QTest calls this before each test function and each data row, so messages of one document
    // cannot fail the next. The list is cleared in place because the scripted user writes into
    // this same object.
    void init() { m_docs.errors.clear(); }

    // Each photo report prints to the default report printer with its key facts and the
    // vehicle's photos (a problem's own photo in the main report). The buyer's copy keeps the
    // repair figures to the pool.
    void photoReports_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<int>("images");
        // Data functions run after initTestCase, so the ids are known here. The lambdas capture
        // these local copies by value and stay valid when the rows run later.
        const int car = m_car;
        const int auction = m_auction;
        const QStringList vehicle{QStringLiteral("1002"), QStringLiteral("2018 FORD F-150"), QStringLiteral("1FTEW1EP5JKA23456"),
                                  QStringLiteral("Sunshine Mutual Insurance")};
        // Shared by the main, seller and buyer rows; the file label, internal and car page rows do
        // not expect the whole list.
        const QStringList problems{QStringLiteral("Front bumper"), QStringLiteral("Cracked"), QStringLiteral("Windshield"),
                                   QStringLiteral("Marta Alvarez"), QStringLiteral("General condition: Fair")};
        QTest::newRow("file label") << Run([car] { PrintFileLabelReport(car, 1); })
                                    << vehicle + QStringList{QStringLiteral("SM-24-110517"), QStringLiteral("File Label Report")}
                                    << QStringList{} << 3;
        QTest::newRow("main") << Run([car] { PrintCRMainReport(car, 1); })
                              << vehicle + problems + QStringList{QStringLiteral("852.50"), QStringLiteral("$1,502.50"),
                                                                  QStringLiteral("Keys with the yard"),
                                                                  QStringLiteral("CR Main Report")}
                              << QStringList{} << 7;
        // The seller's row expects the estimate only as a total, $1,502.50, and does not ask for
        // the single figure 852.50.
        QTest::newRow("seller") << Run([car] { PrintCRSellerReport(car, 1); })
                                << vehicle + problems + QStringList{QStringLiteral("Repair estimate: $1,502.50"),
                                                                    QStringLiteral("CR Seller Report")}
                                << QStringList{} << 1;
        // The unwanted figures are written without a currency sign or full decimals so that they
        // match as parts of longer texts: "21,500" would also catch the "ACV $21,500.00" that the
        // internal report prints.
        QTest::newRow("buyer") << Run([car] { PrintCRBuyerReport(car, 1); })
                               << vehicle + problems + QStringList{QStringLiteral("CR Buyer Report")}
                               << QStringList{QStringLiteral("852.50"), QStringLiteral("1,502.50"), QStringLiteral("21,500")}
                               << 1;
        QTest::newRow("internal") << Run([car] { PrintCRInternalReport(car, 1); })
                                  << vehicle + QStringList{QStringLiteral("Marta Alvarez"), QStringLiteral("$1,502.50"),
                                                           QStringLiteral("ACV $21,500.00"), QStringLiteral("CR Internal Report")}
                                  << QStringList{} << 1;
        QTest::newRow("car page") << Run([auction, car] { PrintCarViewPage(auction, car, 1); })
                                  << vehicle + QStringList{QStringLiteral("Car #1002 View"), QStringLiteral("Run A001"),
                                                           QStringLiteral("Lane A")}
                                  << QStringList{} << 6;
    }
    void photoReports()
    {
        QFETCH(Run, run);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, absent);
        QFETCH(int, images);
        // These calls print directly and open no preview, so no ModalWatcher is needed.
        run();
        QCOMPARE(m_docs.errors, QStringList());
        // takeJobs also forgets the jobs it returns, so each row finds only its own. The argument
        // true asks for the images to be counted as well.
        const QList<FolderJob> jobs = m_docs.takeJobs(true);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().usage, QStringLiteral("DefaultReport"));
        expectTexts(jobs.first().text, texts, absent);
        QCOMPARE(jobs.first().images, images);
    }

    // The auction reports preview under their titles and log each run with its parameters.
    void loggedReports_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("log");
        const int car = m_car;
        // Used twice, as the expected window caption and as the report name in the log text, so
        // the two must agree.
        const QString clerks = QStringLiteral("Clerks List for Auction #%1 - Weekly sale").arg(m_auction);
        // The on-line bids of the whole auction: three on 1002 and ten on lane B.
        QTest::newRow("clerks list") << Run([] { PrintClerksListWithOnlineBids(); }) << clerks
                                     << QStringList{QStringLiteral("A001"), QStringLiteral("1002"), QStringLiteral("1003"),
                                                    QStringLiteral("8,750.00"), QStringLiteral("9,000.00"),
                                                    QStringLiteral("Luis Ortega"), QStringLiteral("Online bids: 13")}
                                     << QStringLiteral("CarsForAuctionWithOnLineBids|%1|auction_id='%2'; ").arg(clerks).arg(m_auction);
        // The 5003 in the proxy remark is the buyer number that buyerBids expects for Grace
        // Okafor, whose 8,250.00 was passed by the bid of 8,750.00.
        QTest::newRow("bidding history") << Run([car] { PrintBiddingHistory(car, QStringLiteral("Bidding History Report")); })
                                         << QStringLiteral("Bidding History Report")
                                         << QStringList{QStringLiteral("Stock #1002"), QStringLiteral("Floor Bidder"),
                                                        QStringLiteral("7,800.00"), QStringLiteral("Grace Okafor"),
                                                        QStringLiteral("8,250.00"), QStringLiteral("Raised by proxy over 5003"),
                                                        QStringLiteral("3 bids, highest $8,750.00")}
                                         << QStringLiteral("BiddingHistory|Bidding History Report|inventory_id='%1'; ").arg(m_car);
        // This report logs two parameters. Each is written as name='value' followed by a semicolon
        // and a blank, and the comparison is exact, so the blank at the end counts too.
        QTest::newRow("rerun report") << Run([car] { PrintCarRerunReport(car, QStringLiteral("Rerun Report")); })
                                      << QStringLiteral("Rerun Report")
                                      << QStringList{QStringLiteral("Stock #1002"), QStringLiteral("No Sale"),
                                                     QStringLiteral("7,800.00"), QStringLiteral("Not run yet"),
                                                     QStringLiteral("8,750.00"), QStringLiteral("Offered 2 times")}
                                      << QStringLiteral("CarRerunReport|Rerun Report|pool_id='%1'; inventory_id='%2'; ")
                                             .arg(m_docs.poolId)
                                             .arg(m_car);
    }
    void loggedReports()
    {
        QFETCH(Run, run);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        QFETCH(QString, log);
        const Shown shown = preview(run);
        QCOMPARE(m_docs.errors, QStringList());
        QCOMPARE(shown.caption, caption);
        expectTexts(shown.text, texts);
        // No other report has run since the preview, so the newest log row belongs to this one.
        QCOMPARE(lastRunLog(), log);
        // A preview that is closed again must not have sent anything to the printer.
        QCOMPARE(m_docs.takeJobs().size(), 0);
    }

    // A bidder's online bids show where he leads and where he was outbid.
    void buyerBids_data()
    {
        QTest::addColumn<int>("bidder");
        QTest::addColumn<QStringList>("texts");
        // The two rows mirror each other on stock 1002: Luis Ortega leads with 8,750.00 and Grace
        // Okafor stands at 8,250.00, so one list must say "High bidder" and the other "Outbid".
        QTest::newRow("high bidder") << m_luis
                                     << QStringList{QStringLiteral("Luis Ortega"), QStringLiteral("Buyer #5002"),
                                                    QStringLiteral("1002"), QStringLiteral("8,750.00"),
                                                    QStringLiteral("9,000.00"), QStringLiteral("High bidder")};
        QTest::newRow("outbid") << m_grace
                                << QStringList{QStringLiteral("Grace Okafor"), QStringLiteral("Buyer #5003"),
                                               QStringLiteral("8,250.00"), QStringLiteral("8,500.00"), QStringLiteral("Outbid")};
    }
    void buyerBids()
    {
        QFETCH(int, bidder);
        QFETCH(QStringList, texts);
        const Shown shown = preview([bidder] { PrintBuyerBids(bidder); });
        QCOMPARE(m_docs.errors, QStringList());
        // The caption is the same for both bidders; only the page texts tell whose list was shown.
        QCOMPARE(shown.caption, QStringLiteral("Buyer Online Bids"));
        expectTexts(shown.text, texts);
    }

    // The next auction's sales list and flyer are PDFs in the cache folder; the flyer shows the
    // photo of each vehicle that has one.
    void salesListAndFlyer_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("images");
        const QString day = FilterDateText(QDate::currentDate());
        // A Run returns nothing, so the lambdas hand the file's path back through this pointer. It
        // points to a member because a local variable would be gone by the time the rows run.
        QString *path = &m_path;
        QTest::newRow("sales list") << Run([path] { *path = MakeSalesListPdf(); }) << QStringLiteral("SalesList_")
                                    << QStringList{QStringLiteral("Sales List for Auctions on ") + day, QStringLiteral("Lane A"),
                                                   QStringLiteral("A001"), QStringLiteral("1002"), QStringLiteral("F-150"),
                                                   QStringLiteral("A002"), QStringLiteral("1003"), QStringLiteral("CAMRY"),
                                                   QStringLiteral("Vehicles listed: 12")}
                                    << 0;
        // One image is expected although several vehicles are listed: initTestCase stored photos
        // for stock 1002 only, and the flyer shows one photo for a vehicle, not all six.
        QTest::newRow("sales flyer") << Run([path] { *path = MakeSalesFlyerPdf(); }) << QStringLiteral("SalesFlyer_")
                                     << QStringList{QStringLiteral("Sales Flyer for Auctions on ") + day,
                                                    QStringLiteral("Run A001"), QStringLiteral("2018 FORD F-150"),
                                                    QStringLiteral("Run A002"), QStringLiteral("2016 TOYOTA CAMRY"),
                                                    QStringLiteral("Gulf Coast Auto Insurance")}
                                     << 1;
    }
    void salesListAndFlyer()
    {
        QFETCH(Run, run);
        QFETCH(QString, prefix);
        QFETCH(QStringList, texts);
        QFETCH(int, images);
        run();
        QCOMPARE(m_docs.errors, QStringList());
        const QFileInfo file(m_path);
        // Both sides are made absolute first, so the comparison does not depend on how the cache
        // path was written.
        QCOMPARE(file.absolutePath(), QFileInfo(m_docs.cache()).absoluteFilePath());
        // Only the start of the name is fixed; isFile makes sure that the returned path leads to a
        // real file.
        QVERIFY2(file.fileName().startsWith(prefix) && file.isFile(), qPrintable(m_path));
        expectTexts(PdfText(m_path), texts);
        QCOMPARE(PdfImageCount(m_path), images);
    }

    // The kinds of items reach the report's SQL only as numbers: a text made to widen the query
    // fails there instead.
    void itemsAreBoundAsNumbers()
    {
        // Takes the report's own stored statement, read as the owner, so the test runs the text
        // the report uses and not a copy that could drift from it.
        const QString sql = m_docs.value(QStringLiteral("SELECT svalue FROM quendrix.qx_string WHERE stringtype = 18 "
                                                        "AND sdesc = 'CARSFORAUCTIONS.FRF'"))
                                .toString();
        QVERIFY(!sql.isEmpty());
        // Builds a fresh parameter list for each call in which only items differs, so a different
        // result can come only from that text.
        auto params = [this](const QString &items) {
            ParamList list;
            list.add(QStringLiteral("pool_id"), m_docs.poolId);
            list.add(QStringLiteral("start_date"), FilterDateText(QDate::currentDate()));
            list.add(QStringLiteral("saleline_id"), 0);
            list.add(QStringLiteral("auction_id"), 0);
            list.add(QStringLiteral("items"), items);
            return list;
        };
        // "0,1" finds 12 vehicles, the number the sales list prints, and "1" alone finds none,
        // which shows that the items value really steers the query.
        QCOMPARE(sessionRows(sql, params(QStringLiteral("0,1"))), 12);
        QCOMPARE(sessionRows(sql, params(QStringLiteral("1"))), 0);
        // The text is shaped to close a quoted {...} list and add a condition that is true for
        // every row. Pasted into the statement it would return more rows; as a value it cannot be
        // turned into numbers, and the error arrives here as an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, sessionRows(sql, params(QStringLiteral("0,1}') OR (true"))));
    }

    // An ordinary session reads only its pool's inspections and bids, and never writes bids.
    void sessionKeepsToItsPool()
    {
        // Stock 2001 belongs to pool DEMOW, while the clerk is logged in to DEMO.
        const int otherCar = m_docs.value(QStringLiteral("SELECT i.id FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p "
                                                         "ON p.id = i.pool_id WHERE p.code = 'DEMOW' AND i.ctrl_num = 2001"))
                                 .toInt();
        const int otherAuction = m_docs.value(QStringLiteral("SELECT a.id FROM quendrix.pl_auction a JOIN quendrix.pl_pool p "
                                                             "ON p.id = a.pool_id WHERE p.code = 'DEMOW'"))
                                     .toInt();
        QVERIFY(otherCar > 0 && otherAuction > 0);
        // The owner adds an inspection, and below it a bid, to the other pool. Without foreign
        // rows in the tables, the equal counts further down would prove nothing.
        QVERIFY(m_docs.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_cr (inventory_id, cr_description) "
                                               "VALUES (%1, 'Roof')")
                                    .arg(otherCar)));
        QVERIFY(m_docs.db->exec(QStringLiteral("INSERT INTO quendrix.pl_bid_history (auction_id, inventory_id, bid_amt, bidder_id) "
                                               "VALUES (%1, %2, 500, %3)")
                                    .arg(otherAuction)
                                    .arg(otherCar)
                                    .arg(m_luis)));

        // The pool's own inspections, as the database owner counts them.
        const int ownInspections = m_docs.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_cr c "
                                                               "JOIN quendrix.pl_inventory i ON i.id = c.inventory_id "
                                                               "WHERE i.pool_id = %1").arg(m_docs.poolId))
                                       .toInt();
        // A count of 0 would let the comparison with the session pass even if the session saw no
        // rows at all.
        QVERIFY(ownInspections > 0);
        const int ownBids = m_docs.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_bid_history h "
                                                        "JOIN quendrix.pl_auction a ON a.id = h.auction_id "
                                                        "WHERE a.pool_id = %1").arg(m_docs.poolId))
                                .toInt();
        QVERIFY(ownBids > 0);
        // The statement names no pool, so the count can match the owner's only if the foreign row
        // just added is held back from the session.
        QCOMPARE(sessionRows(QStringLiteral("select * from pl_inventory_cr")), ownInspections);
        QCOMPARE(sessionRows(QStringLiteral("select * from pl_bid_history")), ownBids);
        TDataConnection *session = m_docs.dm->DataConnection();
        // An update without a condition still reaches only the pool's own rows, and ExecSQL
        // returns how many it changed.
        QCOMPARE(session->ExecSQL(QStringLiteral("update pl_inventory_cr set severity = 'None'"), {}), ownInspections);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 session->ExecSQL(QStringLiteral("insert into pl_inventory_cr (inventory_id) values (%1)").arg(otherCar), {}));
        QVERIFY_THROWS_EXCEPTION(std::exception, session->ExecSQL(QStringLiteral("update pl_bid_history set bid_amt = 1"), {}));
        // Both the auction and the vehicle are the pool's own here, so the refusal concerns
        // writing bids as such and not the pool they belong to.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 session->ExecSQL(QStringLiteral("insert into pl_bid_history (auction_id, inventory_id, bid_amt) "
                                                                 "values (%1, %2, 99999)")
                                                      .arg(m_auction)
                                                      .arg(m_car),
                                                  {}));
        // Counted again as the owner, who also sees the other pool: a larger number would mean
        // that the session's update had reached foreign rows.
        QCOMPARE(m_docs.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_cr WHERE severity = 'None'")).toInt(),
                 ownInspections);
        // 1 and 99999 are the amounts of the two refused statements. The bid added above has 500,
        // so it cannot be mistaken for one of them.
        QCOMPARE(m_docs.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_bid_history WHERE bid_amt IN (1, 99999)")).toInt(), 0);
    }

private:
    // Set by the rows of salesListAndFlyer_data when they run and read directly afterwards by
    // salesListAndFlyer.
    QString m_path;
};

} // namespace tst_auctiondocs_e2e

QTEST_MAIN(tst_auctiondocs_e2e::TestAuctionDocsE2e)
#include "tst_auctiondocs_e2e.moc"
