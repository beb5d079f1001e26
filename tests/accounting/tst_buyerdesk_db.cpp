// The buyer payment desk's views of the buyer against the database: which unpaid vehicles were
// bought online or go by delivery, the open calls with their seller and the call-info panel that
// follows the current call, the company's and the bidder's notes in Buyer Info, and the bidder's
// comments with their editor. The comments are written through the comments editor under the
// database's rules: a session of another domain neither reaches the bidder nor writes a comment
// for it, and a session of another pool of the same domains adds its own but changes none of
// this pool's clerk's. The desk at 1280 x 800 shows its captions whole.
#include "accounting/buyercallstab.h"
#include "accounting/buyercommentstab.h"
#include "accounting/buyerdeskactions.h"
#include "accounting/buyerinfobox.h"
#include "accounting/buyerpayments.h"
#include "accounting/buyerreceiptupkeep.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"
#include "frame/tabs/frameregistry.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"
#include "inventory/inventorywindows.h"
#include "inventory/orgboxcomments.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

namespace tst_buyerdesk_db {

class TestBuyerDeskDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // The inventory's windows as the program provides them: the desk's comments editor is its.
    TFrameRegistry m_inventory;
    QSqlDatabase m_clerk, m_twin, m_hostile;
    int m_pool = 0, m_twinPool = 0, m_hostilePool = 0;
    qint64 m_company = 0, m_bidder = 0, m_auction = 0, m_onlineAuction = 0;
    std::pair<qint64, qint64> m_vendorA, m_vendorB; // seller office, representative
    int m_stock = 7000;

    qint64 id(const QString &sql)
    {
        const qint64 made = m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong();
        if (made <= 0)
            qWarning() << sql << m_db->error();
        return made;
    }
    int count(const QString &where) { return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.") + where).toInt(); }

    // The desk's data module on a session of the pool.
    std::unique_ptr<OfflineDataModule<SqlConnection>> deskModule(QSqlDatabase session, int pool)
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(session);
        TSession s = dm->Session;
        s.PoolId = pool;
        s.BuyerDomainId = int(m_db->value(QStringLiteral("SELECT nvl(buyer_domain_id, 0) FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toLongLong());
        s.VendorDomainId = int(m_db->value(QStringLiteral("SELECT nvl(vendor_domain_id, 0) FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toLongLong());
        dm->SetSession(s);
        dm->DataAccessEnabled = true;
        return dm;
    }
    static void openDesk(TfrmBuyerPayments &desk, qint64 bidder)
    {
        desk.Key = bidder;
        desk.PrepareData();
    }

    // A vehicle of the pool with a seller office and representative, in the auction for the
    // bidder: sold (unpaid) or waiting on a call ("Yes" or "Called").
    qint64 vehicle(qint64 auction, std::pair<qint64, qint64> seller, const QString &claim, const QString &saleColumns, const QString &saleValues)
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, claim_num, action_pending, filing_id, "
                                             "adjuster_id, sale_date) VALUES (%1, %2, '%3', 1, %4, %5, sysdate())")
                                  .arg(m_pool)
                                  .arg(++m_stock)
                                  .arg(claim)
                                  .arg(seller.first)
                                  .arg(seller.second));
        const bool made = m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id%1) "
                                                    "VALUES (%2, %3, %4%5)")
                                         .arg(saleColumns)
                                         .arg(auction)
                                         .arg(car)
                                         .arg(m_bidder)
                                         .arg(saleValues));
        if (!made)
            qWarning() << m_db->error();
        return car;
    }

    // The captions of the grid's shown columns, in the order shown.
    static QStringList shownColumns(TDBGrid *grid)
    {
        QStringList captions;
        const QHeaderView *header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                captions << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return captions;
    }
    static bool ticked(TDBGrid *grid, int row, const QString &field)
    {
        return grid->model()->data(grid->model()->index(row, grid->ColumnOfField(field)), Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Runs the comments editor the desk opens: work gets it once it shows, then it closes. The
    // editor answers to the name it has, so a desk that opened something else fails here.
    static void onCommentsEditor(ModalWatcher &watcher, const std::function<void(TfrmEditOrgboxComments &)> &work, int *opened)
    {
        auto started = std::make_shared<bool>(false);
        watcher.onDialog = [work, started, opened](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditOrgboxComments *>(dialog);
            if (!editor) {
                if (auto *other = qobject_cast<QDialog *>(dialog))
                    other->reject();
                return;
            }
            if (*started)
                return;
            *started = true;
            ++*opened;
            QTimer::singleShot(0, editor, [editor, work] {
                work(*editor);
                editor->reject();
            });
        };
    }
    // Adds a comment in the editor; whether the database took it.
    static bool addComment(TfrmEditOrgboxComments &editor, const QString &text)
    {
        if (!editor.InsertRow())
            return false;
        editor.adsMaster->FieldByName(QStringLiteral("cmts"))->SetValue(text);
        const bool posted = editor.PostRow();
        if (!posted)
            editor.adsMaster->Cancel();
        return posted;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RegisterInventoryWindows(m_inventory);
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Desk')"));
        const qint64 elsewhere = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Far')"));
        const auto pool = [this](const char *code, qint64 d) {
            return int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                         "VALUES ('%1', '%1 Pool', %2, %2)")
                              .arg(QLatin1String(code))
                              .arg(d)));
        };
        m_pool = pool("DSK", domain);
        m_twinPool = pool("TWN", domain);
        m_hostilePool = pool("FAR", elsewhere);
        m_company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, charges_notes) "
                                      "VALUES (%1, 'NB', 'Note Buyers', 1, 'Pays by wire only.\nCall Ann first.')")
                           .arg(domain));
        m_bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, notes) VALUES (%1, 6, 'Nora Note', "
                                     "'Ask for her ID')")
                          .arg(m_company));
        // Two sellers, each an office with its representative.
        const auto seller = [this, domain](const char *name, const char *phone) {
            const qint64 company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                     "VALUES (%1, '%2', '%2 Insurance', 1)")
                                          .arg(domain)
                                          .arg(QLatin1String(name)));
            const qint64 office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, phone) "
                                                    "VALUES (%1, 2, '%2 Main Office', '%3')")
                                         .arg(company)
                                         .arg(QLatin1String(name), QLatin1String(phone)));
            const qint64 rep = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, phone) VALUES (%1, 3, '%2 Rep', '555-0999')")
                                      .arg(company)
                                      .arg(QLatin1String(name)));
            return std::pair{office, rep};
        };
        m_vendorA = seller("Acme", "555-0100");
        m_vendorB = seller("Beta", "555-0200");
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'D1', trunc(sysdate()))").arg(m_pool));
        m_onlineAuction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'D2', trunc(sysdate()))").arg(m_pool));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                           "VALUES (%1, %2, 7, 1)")
                                .arg(m_onlineAuction)
                                .arg(m_bidder)),
                 qPrintable(m_db->error()));
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), m_pool, false);
        m_twin = m_db->openSession(QStringLiteral("twin"), QStringLiteral("zelto_session_user"), m_twinPool, false);
        m_hostile = m_db->openSession(QStringLiteral("hostile"), QStringLiteral("zelto_session_user"), m_hostilePool, false);
        QVERIFY(m_clerk.isOpen() && m_twin.isOpen() && m_hostile.isOpen());
    }

    // Online: the sale's own online mark, or the buyer bid in that auction as an online bidder.
    // Delivery: a delivery fee, a scheduled delivery or a delivery address. Each flag alone
    // ticks its column and nothing else.
    void unpaidOnlineAndDelivery()
    {
        struct Case
        {
            const char *name;
            qint64 auction;
            QString saleColumns, saleValues, vehicleUpdate;
            bool online, delivery;
        };
        const QList<Case> cases = {
            {"plain sale", m_auction, {}, {}, {}, false, false},
            {"online mark", m_auction, QStringLiteral(", online_sale"), QStringLiteral(", 1"), {}, true, false},
            {"online bidder's auction", m_onlineAuction, {}, {}, {}, true, false},
            {"delivery fee", m_auction, QStringLiteral(", delivery_fee"), QStringLiteral(", 75"), {}, false, true},
            {"scheduled delivery", m_auction, {}, {}, QStringLiteral("delivery_date = sysdate() + interval '2 days'"), false, true},
            {"delivery address", m_auction, {}, {}, QStringLiteral("delivery_address = '12 Elm St'"), false, true},
            {"blank address", m_auction, {}, {}, QStringLiteral("delivery_address = '  '"), false, false},
        };
        QHash<qint64, const Case *> byCar;
        for (const Case &k : cases) {
            const qint64 car = vehicle(k.auction, m_vendorA, QStringLiteral("U-%1").arg(m_stock + 1),
                                       QStringLiteral(", is_sold, sale_amount, bid_amount") + k.saleColumns,
                                       QStringLiteral(", 1, 500, 500") + k.saleValues);
            if (!k.vehicleUpdate.isEmpty())
                QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET %1 WHERE id = %2").arg(k.vehicleUpdate).arg(car)));
            byCar.insert(car, &k);
        }
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        const QStringList columns = shownColumns(desk.gridUnpaid);
        QCOMPARE(columns.mid(columns.size() - 3), (QStringList{QStringLiteral("$Sale Amount"), QStringLiteral("Online"), QStringLiteral("Delivery")}));
        int seen = 0;
        for (int row = 0; row < desk.adsUnpaid->RecordCount(); ++row) {
            const qint64 car = desk.adsUnpaid->CellValue(row, desk.adsUnpaid->FieldByName(QStringLiteral("inventory_id"))->Index()).toLongLong();
            const Case *k = byCar.value(car);
            if (!k)
                continue;
            ++seen;
            QVERIFY2(ticked(desk.gridUnpaid, row, QStringLiteral("online")) == k->online, k->name);
            QVERIFY2(ticked(desk.gridUnpaid, row, QStringLiteral("delivery")) == k->delivery, k->name);
        }
        QCOMPARE(seen, int(cases.size()));
        // A row read again after an edit keeps its flags.
        const qint64 delivered = byCar.key(&cases.at(3));
        QVERIFY(desk.RereadUnpaidRow(delivered));
        QVERIFY(ticked(desk.gridUnpaid, desk.adsUnpaid->RecNo() - 1, QStringLiteral("delivery")));
        QVERIFY(!ticked(desk.gridUnpaid, desk.adsUnpaid->RecNo() - 1, QStringLiteral("online")));
    }

    // "Run #" shows the sale line's first three letters and the vehicle's place on it, whatever
    // run number the auction gave the vehicle.
    void unpaidRunNumber()
    {
        const qint64 line = id(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name) VALUES (%1, 'Lane One')").arg(m_pool));
        const qint64 car = vehicle(m_auction, m_vendorA, QStringLiteral("RUN-1"),
                                   QStringLiteral(", is_sold, sale_amount, bid_amount, sale_line_id, seq_order, run_number"),
                                   QStringLiteral(", 1, 500, 500, %1, 9, 'A009'").arg(line));
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), car));
        const int row = desk.adsUnpaid->RecNo() - 1;
        QCOMPARE(desk.gridUnpaid->model()->index(row, desk.gridUnpaid->ColumnOfField(QStringLiteral("seq_num"))).data().toString(),
                 QStringLiteral("Lan 9"));
        QCOMPARE(desk.gridUnpaid->model()->headerData(desk.gridUnpaid->ColumnOfField(QStringLiteral("seq_num")), Qt::Horizontal).toString(),
                 QStringLiteral("Run #"));
    }

    // The calls list names the seller, the representative, the claim and the counter offer; the
    // panel under it shows the current call's seller and call and follows the current row.
    void callsShowSellerAndCall()
    {
        const qint64 first = vehicle(m_auction, m_vendorA, QStringLiteral("CLM-A"),
                                     QStringLiteral(", bid_amount, counter_offer_amount, willcall, willcall_talked_to"),
                                     QStringLiteral(", 900, 1250.5, 'Yes', 'Ann at Acme'"));
        const qint64 second = vehicle(m_auction, m_vendorB, QStringLiteral("CLM-B"), QStringLiteral(", bid_amount, willcall"),
                                      QStringLiteral(", 700, 'Called'"));
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QCOMPARE(shownColumns(desk.grdCalls),
                 (QStringList{QStringLiteral("Will Call"), QStringLiteral("WillCall Choice"), QStringLiteral("Vendor"),
                              QStringLiteral("Representative"), QStringLiteral("Claim #"), QStringLiteral("Auction Date"),
                              QStringLiteral("Auction Code"), QStringLiteral("Run #"), QStringLiteral("Ctrl #"), QStringLiteral("VIN"),
                              QStringLiteral("Year"), QStringLiteral("Make"), QStringLiteral("Model"), QStringLiteral("Bid Amount"),
                              QStringLiteral("Counter Amount"), QStringLiteral("Sold")}));
        TBuyerCallsTab &tab = *desk.CallsTab;
        struct Expected
        {
            qint64 car;
            QStringList shown; // vendor, office, office phone, representative, will call, talked to, counter
        };
        const QList<Expected> expected = {
            {first,
             {QStringLiteral("Acme Insurance"), QStringLiteral("Acme Main Office"), QStringLiteral("555-0100"), QStringLiteral("Acme Rep"),
              QStringLiteral("Yes"), QStringLiteral("Ann at Acme"), QStringLiteral("1,250.50")}},
            {second,
             {QStringLiteral("Beta Insurance"), QStringLiteral("Beta Main Office"), QStringLiteral("555-0200"), QStringLiteral("Beta Rep"),
              QStringLiteral("Called"), QString(), QString()}},
        };
        for (const Expected &e : expected) {
            QVERIFY(desk.adsWillCalls->Locate(QStringLiteral("inventory_id"), e.car));
            QCOMPARE((QStringList{tab.Shown(QStringLiteral("vendor_name")), tab.Shown(QStringLiteral("filing_entity_name")),
                                  tab.Shown(QStringLiteral("filing_entity_phone")), tab.Shown(QStringLiteral("adjuster_name")),
                                  tab.Shown(QStringLiteral("willcall")), tab.Shown(QStringLiteral("willcall_talked_to")),
                                  tab.Shown(QStringLiteral("counter_offer_amount"))}),
                     e.shown);
            const int row = desk.adsWillCalls->RecNo() - 1;
            QCOMPARE(desk.grdCalls->model()->data(desk.grdCalls->model()->index(row, desk.grdCalls->ColumnOfField(QStringLiteral("claim_num")))).toString(),
                     e.car == first ? QStringLiteral("CLM-A") : QStringLiteral("CLM-B"));
            QVERIFY(!ticked(desk.grdCalls, row, QStringLiteral("is_sold")));
        }
        // Declined calls leave the list; the panel then shows no other call's seller.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET willcall_choice = 'Declined' WHERE inventory_id IN (%1, %2)")
                               .arg(first)
                               .arg(second)));
        desk.pgsBuyer->setCurrentIndex(1);
        QCOMPARE(desk.pgsBuyer->tabText(1), QStringLiteral("Calls (0)"));
        QCOMPARE(tab.Shown(QStringLiteral("vendor_name")), QString());
        QCOMPARE(tab.Shown(QStringLiteral("adjuster_name")), QString());
    }

    // Calls of one kind are grouped by the seller's office and representative before the auction
    // and the lane order.
    void callsGroupedBySellerOffice()
    {
        QVERIFY(m_vendorA.first < m_vendorB.first);
        const qint64 laterOffice = vehicle(m_auction, m_vendorB, QStringLiteral("CLM-X"), QStringLiteral(", willcall, seq_order"),
                                           QStringLiteral(", 'Yes', 1"));
        const qint64 earlierOffice = vehicle(m_auction, m_vendorA, QStringLiteral("CLM-Y"), QStringLiteral(", willcall, seq_order"),
                                             QStringLiteral(", 'Yes', 2"));
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QVERIFY(desk.adsWillCalls->Locate(QStringLiteral("inventory_id"), earlierOffice));
        const int earlierRow = desk.adsWillCalls->RecNo();
        QVERIFY(desk.adsWillCalls->Locate(QStringLiteral("inventory_id"), laterOffice));
        QCOMPARE(desk.adsWillCalls->RecNo(), earlierRow + 1);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET willcall_choice = 'Declined' WHERE inventory_id IN (%1, %2)")
                               .arg(earlierOffice)
                               .arg(laterOffice)));
    }

    // Buyer Info carries the company's note and the bidder's own; a note changed elsewhere shows
    // on the next refresh, and a bidder without notes shows none of another's.
    void buyerInfoNotes()
    {
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QCOMPARE(desk.InfoBox->memCompanyNote->toPlainText(), QStringLiteral("Pays by wire only.\nCall Ann first."));
        QCOMPARE(desk.InfoBox->memBidderNote->toPlainText(), QStringLiteral("Ask for her ID"));
        QVERIFY(desk.InfoBox->memCompanyNote->isReadOnly() && desk.InfoBox->memBidderNote->isReadOnly());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET notes = 'Ask for her licence' WHERE id = %1").arg(m_bidder)));
        desk.RefreshSummary();
        QCOMPARE(desk.InfoBox->memBidderNote->toPlainText(), QStringLiteral("Ask for her licence"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET notes = 'Ask for her ID' WHERE id = %1").arg(m_bidder)));

        const qint64 plain = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                               "SELECT buyer_domain_id, 'PL', 'Plain Buyers', 1 FROM quendrix.pl_pool WHERE id = %1")
                                    .arg(m_pool));
        const qint64 quiet = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Quinn')").arg(plain));
        openDesk(desk, quiet);
        QVERIFY(desk.lblBalances->text().contains(QLatin1String("Quinn")));
        QCOMPARE(desk.InfoBox->memCompanyNote->toPlainText(), QString());
        QCOMPARE(desk.InfoBox->memBidderNote->toPlainText(), QString());
    }

    // "Delete A/R Charge" at the desk: an open charge goes and its deletion is recorded once; a
    // charge deleted at another workstation after the desk read it records nothing, and the
    // cashier is told why.
    void arChargeDeletedOrToldWhy()
    {
        const auto charge = [this]() {
            return id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, "
                                     "filing_id) VALUES (%1, %2, 'BUYER', 'Storage', 10, %3)")
                          .arg(m_company)
                          .arg(m_pool)
                          .arg(m_bidder));
        };
        const qint64 open = charge();
        const qint64 gone = charge();
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        ModalWatcher watcher(QMessageBox::Yes);
        QVERIFY(desk.ChargesList()->Locate(QStringLiteral("id"), open));
        desk.DeskActions->DeleteARCharge();
        QVERIFY(desk.ChargesList()->Locate(QStringLiteral("id"), gone));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE id = %1").arg(gone)));
        desk.DeskActions->DeleteARCharge();
        const QString logged = QStringLiteral("pl_exception_event WHERE event_type = 'DELETE_AR_CHARGE' AND object_id = %1");
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id IN (%1, %2)").arg(open).arg(gone)), 0);
        QCOMPARE(count(logged.arg(open)), 1);
        QCOMPARE(count(logged.arg(gone)), 0);
        QVERIFY2(watcher.texts.join(u'\n').contains(QLatin1String("does not exist any more")), qPrintable(watcher.texts.join(u'\n')));
    }

    // The comments tab lists the bidder's comments newest first with the current one's whole
    // text (read only); "Add/Edit Comments" and a double click open the comments editor for the
    // bidder, and what was added there shows when it closes.
    void commentsThroughTheDesk()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_comment (orgbox_id, user_id, username, added_date, cmts) VALUES "
                                          "(%1, 1, 'U', sysdate() - interval '2 days', 'Paid late twice'), "
                                          "(%1, 1, 'U', sysdate() - interval '1 day', 'Wants titles mailed')")
                               .arg(m_bidder)));

        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        TBuyerCommentsTab &tab = *desk.CommentsTab;
        desk.pgsBuyer->setCurrentIndex(4);
        QCOMPARE(shownColumns(desk.grdComments), (QStringList{QStringLiteral("User Name"), QStringLiteral("Date"), QStringLiteral("Comments")}));
        QCOMPARE(desk.adsBuyerComments->RecordCount(), 2);
        QCOMPARE(tab.memComment->toPlainText(), QStringLiteral("Wants titles mailed"));
        desk.adsBuyerComments->SetRecNo(2);
        QCOMPARE(tab.memComment->toPlainText(), QStringLiteral("Paid late twice"));
        QVERIFY(tab.memComment->isReadOnly());
        // The date shows with its time, whole.
        const int date = desk.grdComments->ColumnOfField(QStringLiteral("added_date"));
        QVERIFY(desk.grdComments->columnWidth(date)
                >= desk.grdComments->fontMetrics().horizontalAdvance(desk.grdComments->model()->index(0, date).data().toString()));

        ModalWatcher watcher;
        int opened = 0;
        qint64 editedOwner = 0;
        onCommentsEditor(
            watcher,
            [&editedOwner](TfrmEditOrgboxComments &editor) {
                editedOwner = editor.Id;
                QVERIFY(addComment(editor, QStringLiteral("Bought four today")));
            },
            &opened);
        QVERIFY(tab.actEditComments->isEnabled());
        tab.actEditComments->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(editedOwner, m_bidder);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(desk.adsBuyerComments->RecordCount(), 3);
        QCOMPARE(tab.memComment->toPlainText(), QStringLiteral("Bought four today"));
        QCOMPARE(count(QStringLiteral("pl_orgbox_comment WHERE orgbox_id = %1 AND cmts = 'Bought four today'").arg(m_bidder)), 1);

        // The double click opens the same editor.
        onCommentsEditor(watcher, [](TfrmEditOrgboxComments &) {}, &opened);
        const QModelIndex cell = desk.grdComments->model()->index(0, desk.grdComments->ColumnOfField(QStringLiteral("cmts")));
        Q_EMIT desk.grdComments->doubleClicked(cell);
        QCOMPARE(opened, 2);
    }

    // A session of another domain reaches neither the bidder nor its comments: its desk offers
    // no editor, and the editor run for the bidder all the same has its comment refused by the
    // database. A session of another pool of the same domains shares the bidder: it sees the
    // comments and adds its own, but changes and deletes none of another user's.
    void commentsFromOtherSessions()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_comment (orgbox_id, user_id, username, added_date, cmts) VALUES "
                                          "(%1, 1, 'U', sysdate(), 'Clerk''s own note')")
                               .arg(m_bidder)));
        const qint64 clerks = m_db->value(QStringLiteral("SELECT max(id) FROM quendrix.pl_orgbox_comment WHERE cmts = 'Clerk''s own note'")).toLongLong();
        const int before = count(QStringLiteral("pl_orgbox_comment"));

        {
            auto dm = deskModule(m_hostile, m_hostilePool);
            TfrmBuyerPayments desk(nullptr, dm.get());
            openDesk(desk, m_bidder);
            QVERIFY(!desk.pnlClient->isEnabled());
            QVERIFY(!desk.CommentsTab->actEditComments->isEnabled());
            ModalWatcher watcher;
            int opened = 0;
            bool posted = true;
            int listed = -1;
            onCommentsEditor(
                watcher,
                [&](TfrmEditOrgboxComments &editor) {
                    listed = editor.adsMaster->RecordCount();
                    posted = addComment(editor, QStringLiteral("Planted"));
                },
                &opened);
            desk.pgsBuyer->setCurrentIndex(4);
            desk.CommentsTab->EditComments();
            QCOMPARE(opened, 0);
            QVERIFY(!desk.adsBuyerComments->Active() || desk.adsBuyerComments->IsEmpty());

            // The editor opened for the bidder all the same (a forged client).
            TSeam<TInventoryContract>::Get().OrgboxComments({*dm}, m_bidder);
            QCOMPARE(opened, 1);
            QCOMPARE(listed, 0);
            QVERIFY(!posted);
            // The database's refusal, shown: the bidder is not of the session's domains.
            QCOMPARE(watcher.texts.size(), 1);
            QVERIFY2(watcher.texts.first().contains(QLatin1String("row-level security")), qPrintable(watcher.texts.first()));
            QCOMPARE(count(QStringLiteral("pl_orgbox_comment")), before);
            QSqlQuery seen(m_hostile);
            QVERIFY(seen.exec(QStringLiteral("SELECT count(*) FROM pl_orgbox_comment WHERE orgbox_id = %1").arg(m_bidder)) && seen.next());
            QCOMPARE(seen.value(0).toInt(), 0);
            for (const QString &statement : {QStringLiteral("UPDATE pl_orgbox_comment SET cmts = 'x' WHERE id = %1"),
                                             QStringLiteral("UPDATE pl_orgbox_comment SET private = 1 WHERE id = %1"),
                                             QStringLiteral("DELETE FROM pl_orgbox_comment WHERE id = %1")}) {
                QSqlQuery q(m_hostile);
                QVERIFY2(!q.exec(statement.arg(clerks)) || q.numRowsAffected() == 0, qPrintable(statement));
            }
            QCOMPARE(count(QStringLiteral("pl_orgbox_comment WHERE id = %1 AND cmts = 'Clerk''s own note' AND private = 0").arg(clerks)), 1);
        }

        {
            auto dm = deskModule(m_twin, m_twinPool);
            TfrmBuyerPayments desk(nullptr, dm.get());
            openDesk(desk, m_bidder);
            desk.pgsBuyer->setCurrentIndex(4);
            QVERIFY(desk.adsBuyerComments->Locate(QStringLiteral("id"), clerks));
            ModalWatcher watcher;
            int opened = 0;
            onCommentsEditor(
                watcher, [](TfrmEditOrgboxComments &editor) { QVERIFY(addComment(editor, QStringLiteral("Seen at the twin yard"))); }, &opened);
            desk.CommentsTab->actEditComments->trigger();
            QCOMPARE(opened, 1);
            QCOMPARE(watcher.texts, QStringList());
            QCOMPARE(count(QStringLiteral("pl_orgbox_comment WHERE orgbox_id = %1 AND cmts = 'Seen at the twin yard'").arg(m_bidder)), 1);
        }
        // Another user of the twin pool changes and deletes none of the clerk's comments.
        for (const QString &statement : {QStringLiteral("UPDATE pl_orgbox_comment SET cmts = 'x' WHERE id = %1"),
                                         QStringLiteral("DELETE FROM pl_orgbox_comment WHERE id = %1")}) {
            const QString refusal = m_db->execAsSession(m_twinPool, 77, QStringLiteral("tina"), false, statement.arg(clerks));
            QVERIFY2(refusal.contains(QLatin1String("Anyone Else's Comments")), qPrintable(refusal));
        }
        QCOMPARE(count(QStringLiteral("pl_orgbox_comment WHERE id = %1 AND cmts = 'Clerk''s own note'").arg(clerks)), 1);
    }

    // At 1280 x 800 the desk with a buyer's data shows every caption, button and value of the
    // info boxes and of each tab whole; each tab is pictured for a look by eye.
    void deskFitsTheScreen()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET charges_notes = 'A long note about how this company pays: by wire "
                                          "only, never by check, and always a day late, so call Ann in the office first before any "
                                          "vehicle leaves the yard.' WHERE id = %1")
                               .arg(m_company)));
        vehicle(m_auction, m_vendorA, QStringLiteral("SCREEN-1"), QStringLiteral(", bid_amount, counter_offer_amount, willcall"),
                QStringLiteral(", 15000, 14250.75, 'Yes'"));
        // A sale with every fee: the totals name them all.
        vehicle(m_auction, m_vendorB, QStringLiteral("SCREEN-2"),
                QStringLiteral(", is_sold, bid_amount, sale_amount, buyer_fee, draft_fee, misc_fee, tax_fee, delivery_fee, internet_fee, "
                               "late_fee, gate_fee, load_fee, storage_fee, renege_fee, title_fee"),
                QStringLiteral(", 1, 123456.78, 123456.78, 1234.56, 1234.56, 1234.56, 12345.67, 1234.56, 1234.56, 1234.56, 1234.56, "
                               "1234.56, 12345.67, 1234.56, 1234.56"));
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QVERIFY2(desk.minimumSizeHint().width() <= 1280 && desk.minimumSizeHint().height() <= 800,
                 qPrintable(QStringLiteral("%1 x %2").arg(desk.minimumSizeHint().width()).arg(desk.minimumSizeHint().height())));
        desk.resize(1280, 800);
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        // The desk takes what the screen leaves it, with room for the frame.
        QCOMPARE(desk.screen()->geometry().size(), QSize(1280, 800));
        QVERIFY(desk.width() >= 1200 && desk.frameGeometry().width() <= 1280 && desk.height() >= 740 && desk.frameGeometry().height() <= 800);
        for (int tab = 0; tab < desk.pgsBuyer->count(); ++tab) {
            if (!desk.pgsBuyer->isTabVisible(tab))
                continue;
            desk.pgsBuyer->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QString where = desk.pgsBuyer->tabText(tab);
            SaveWindowShot(desk, qPrintable(QStringLiteral("buyerdesk-tab%1").arg(tab)));
            if (tab == 0)
                SaveWindowShotsAtScreenSizes(desk, "buyerdesk");
            QList<QWidget *> shown;
            for (QWidget *w : desk.findChildren<QWidget *>()) {
                if (!w->isVisible())
                    continue;
                // A tool bar too narrow for its entries hides the rest behind its extension button.
                QVERIFY2(w->objectName() != QLatin1String("qt_toolbar_ext_button"), qPrintable(where + u' ' + w->parent()->objectName()));
                if (!w->objectName().startsWith(QLatin1String("qt_")) && (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
                    shown << w;
            }
            for (QWidget *w : shown) {
                const auto *label = qobject_cast<QLabel *>(w);
                if (label && label->wordWrap())
                    continue;
                // A push button needs room for its caption (the style's usual 80 pixels are a
                // look, not a need); labels and the other buttons their size hint.
                QSize need = label ? w->sizeHint().expandedTo(w->minimumSizeHint()) : w->minimumSizeHint();
                if (const auto *push = qobject_cast<QPushButton *>(w))
                    need = QSize(push->fontMetrics().horizontalAdvance(QString(push->text()).remove(u'&'))
                                     + 2 * push->style()->pixelMetric(QStyle::PM_ButtonMargin),
                                 push->fontMetrics().height());
                QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                         qPrintable(QStringLiteral("%1: %2 \"%3\" is %4 x %5 of %6 x %7")
                                        .arg(where, w->objectName(), label ? label->text() : qobject_cast<QAbstractButton *>(w)->text())
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(need.width())
                                        .arg(need.height())));
            }
            // The window's own area needs no scrolling: what is wider than the screen is cut off
            // at its edge.
            for (auto *area : desk.findChildren<QScrollArea *>())
                QVERIFY2(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("%1: the window is %2 x %3, its content %4 x %5")
                                        .arg(where)
                                        .arg(area->viewport()->width())
                                        .arg(area->viewport()->height())
                                        .arg(area->widget() ? area->widget()->minimumSizeHint().width() : 0)
                                        .arg(area->widget() ? area->widget()->minimumSizeHint().height() : 0)));
            // The group boxes' titles, the read-only values and the notes show whole in height.
            for (auto *box : desk.findChildren<QGroupBox *>())
                if (box->isVisible())
                    QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(where + u' ' + box->objectName()));
            for (auto *value : desk.findChildren<QLineEdit *>())
                if (value->isVisible())
                    QVERIFY2(value->height() >= value->minimumSizeHint().height(), qPrintable(where + u' ' + value->objectName()));
        }
        desk.hide();
    }

    // The status line says what the desk loads while a tab is read and while the totals and the
    // buyer's info are refreshed, and is empty once it is done. The receipts' popup holds the
    // redates under "Redate Current Receipt"; their toolbar prints.
    void statusLineAndReceiptMenus()
    {
        vehicle(m_auction, m_vendorA, QStringLiteral("S-1"), QStringLiteral(", is_sold, sale_amount, bid_amount"), QStringLiteral(", 1, 900, 900"));
        auto dm = deskModule(m_clerk, m_pool);
        TfrmBuyerPayments desk(nullptr, dm.get());
        QStringList said;
        connect(desk.StatusBar1, &QStatusBar::messageChanged, this, [&said](const QString &text) { said << text; });
        // Opening the desk leaves the bidder in the trace log.
        {
            ModalWatcher watcher;
            QString logged;
            watcher.onDialog = [&desk, &logged](QWidget *dialog) {
                if (dialog != &desk)
                    return;
                logged = LastLogText();
                QTimer::singleShot(0, &desk, [&desk] { desk.btnOk->click(); });
            };
            desk.Execute(m_bidder, false);
            QCOMPARE(logged, QStringLiteral("BuyerID %1").arg(m_bidder));
        }
        said.clear();
        openDesk(desk, m_bidder);
        const QStringList refreshing{QStringLiteral("Refreshing Selected Totals..."), QStringLiteral("Refreshing Unpaid Cars Totals..."),
                                     QStringLiteral("Refreshing Buyer Info..."), QString()};
        QCOMPARE(said, refreshing);
        said.clear();
        desk.pgsBuyer->setCurrentIndex(2);
        QCOMPARE(said, (QStringList{QStringLiteral("Please Wait! Loading Data from the Database..."), QString()} + refreshing));
        QVERIFY(desk.pgsBuyer->isVisibleTo(&desk) && desk.pnlClient->isEnabled());
        QVERIFY(desk.StatusBar1->currentMessage().isEmpty());

        // The Totals box adds up every unpaid vehicle, each fee in its place, also one that is 0.
        const QString totals = desk.lblTotals->text();
        qsizetype at = 0;
        for (const char *caption : {"Vehicles: ", "Bid Amount: ", "Sale Amount: ", "Buyer Fees: ", "Misc. Fees: ", "Sales Tax: ", "DeliveryFees: ",
                                    "Internet Fees: ", "Late Fees: ", "Draft Fees: ", "Storage Fees: ", "Renege Fees: ", "Title Fees: ",
                                    "Gate Fees: ", "Loading Fees: ", "Total Amount: $"}) {
            const qsizetype found = totals.indexOf(QLatin1String(caption), at);
            QVERIFY2(found >= at, caption);
            at = found;
        }

        // The lists' columns as the cashier reads them.
        QCOMPARE(shownColumns(desk.grdBuyerARCharges).mid(1),
                 (QStringList{QStringLiteral("A/R Charge Date"), QStringLiteral("A/R Charge Name"), QStringLiteral("Source"),
                              QStringLiteral("Stock #"), QStringLiteral("$ Amount")}));
        QCOMPARE(shownColumns(desk.grdReceipts),
                 (QStringList{QStringLiteral("Date"), QStringLiteral("Receipt #"), QStringLiteral("$ Payments"), QStringLiteral("$ Cars"),
                              QStringLiteral("$ A/Rs"), QStringLiteral("Complex"), QStringLiteral("Bad")}));

        const auto captions = [](const QList<QAction *> &actions) {
            QStringList texts;
            for (const QAction *a : actions)
                if (!a->isSeparator())
                    texts << a->text();
            return texts;
        };
        QCOMPARE(captions(desk.DeskActions->popUnpaid->actions()),
                 (QStringList{QStringLiteral("Edit Sale Data..."), QStringLiteral("Edit Fees (Draft, Misc, Internet, etc.)..."),
                              QStringLiteral("Edit Delivery Fee/Info..."), QStringLiteral("Recalculate BFP Buyer Fees..."),
                              QStringLiteral("Add A/R Deposit"), QStringLiteral("Renege/Undo Sale..."),
                              QStringLiteral("Renege/Undo Sale and No Sale..."), QStringLiteral("Print Buyer Invoice..."),
                              QStringLiteral("Edit Vehicle..."), QStringLiteral("Edit Charges..."), QStringLiteral("Select Current Vehicle"),
                              QStringLiteral("Select All Vehicles"), QStringLiteral("Select Cars for Auction"),
                              QStringLiteral("Refresh Unpaid Vehicles")}));
        // The unpaid vehicles' toolbar: the payment methods, the selected count, the sold
        // vehicles' prints, then the two check boxes; the window keeps its caption.
        QStringList toolbar;
        auto *unpaidBar = desk.findChild<QToolBar *>(QStringLiteral("tbUnpaid"));
        QVERIFY(unpaidBar);
        for (QAction *item : unpaidBar->actions()) {
            QWidget *widget = unpaidBar->widgetForAction(item);
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                toolbar << button->text();
            else if (widget == desk.lblSelected)
                toolbar << QStringLiteral("(selected)");
            else if (!item->isSeparator())
                toolbar << item->text();
        }
        QCOMPARE(toolbar, (QStringList{QStringLiteral("Payment Method"), QStringLiteral("(selected)"), QStringLiteral("&Print Sold Vehicles"),
                                       QStringLiteral("Print Buyer Documents"), QStringLiteral("Auto-select Stock# A/Rs")}));
        QCOMPARE(captions(desk.DeskActions->btnPrintSold->menu()->actions()),
                 (QStringList{QStringLiteral("Print Sold Vehicles On Current Auction"), QStringLiteral("Print Sold Vehicles On Selected Car Auction"),
                              QStringLiteral("Print Sold Vehicles On Specific Auction"), QStringLiteral("Print Sold Vehicles On Specific Date"),
                              QStringLiteral("Buyer Company Statement")}));
        QCOMPARE(desk.windowTitle(), QStringLiteral("Buyer Payments"));
        QCOMPARE(captions(desk.DeskActions->popPrepaids->actions()),
                 (QStringList{QStringLiteral("Add A/R Payment"), QStringLiteral("Edit A/R Payment"), QStringLiteral("Delete A/R Payment"),
                              QStringLiteral("Split A/R Payment"), QStringLiteral("Restore Original A/R Payment"),
                              QStringLiteral("Refresh A/R Payments")}));
        QCOMPARE(captions(desk.DeskActions->popCalls->actions()),
                 (QStringList{QStringLiteral("Will Call (Seller Behalf)..."), QStringLiteral("Will Call (Buyer Behalf)..."),
                              QStringLiteral("Will Call (Both Behalfs)..."), QStringLiteral("Decline..."), QStringLiteral("Decline And No Sale..."),
                              QStringLiteral("Decline All..."), QStringLiteral("Print Calls"), QStringLiteral("Refresh Open Calls")}));
        QMenu *popup = desk.ReceiptUpkeep->popReceipts;
        QCOMPARE(captions(popup->actions()),
                 (QStringList{QStringLiteral("Print Current Receipt"), QStringLiteral("Delete Current Receipt..."),
                              QStringLiteral("Delete Current Receipt Restricted..."), QStringLiteral("Clear Current Receipt..."),
                              QStringLiteral("Redate Current Receipt"), QStringLiteral("Refresh Receipts")}));
        QMenu *redate = desk.ReceiptUpkeep->mnuRedate;
        QVERIFY(popup->actions().contains(redate->menuAction()));
        QCOMPARE(redate->actions(), (QList<QAction *>{desk.ReceiptUpkeep->actRedateToToday, desk.ReceiptUpkeep->actRedateToTomorrow}));
        // The receipt vehicles' popup: the removal and the reject fee each in a sub-menu.
        QMenu *cars = desk.ReceiptUpkeep->popReceiptCars;
        QCOMPARE(captions(cars->actions()),
                 (QStringList{QStringLiteral("Edit Delivery Info..."), QStringLiteral("Edit Vehicle..."), QStringLiteral("Edit Charges..."),
                              QStringLiteral("Remove Vehicle From Receipt"), QStringLiteral("Generate Reject Fee")}));
        QCOMPARE(cars->actions().constLast()->menu()->actions(), QList<QAction *>{desk.ReceiptUpkeep->actGenerateRejectFee25});
        auto *bar = desk.findChild<QToolBar *>(QStringLiteral("tbReceipts"));
        QVERIFY(bar);
        QCOMPARE(captions(bar->actions()).mid(captions(bar->actions()).size() - 3),
                 (QStringList{QStringLiteral("Print Current Receipt"), QStringLiteral("Print Buyer Invoices"), QStringLiteral("Print Gate Passes")}));

        // The buyer company's menu and statement serve a company that buys; a bidder of one that
        // does not finds them disabled.
        const QList<QAction *> companyEntries{desk.DeskActions->actEditBuyerCompany, desk.DeskActions->actEditBuyerBidder,
                                              desk.DeskActions->actBuyerStatement, desk.DeskActions->actGetFloorPlanData};
        for (QAction *a : companyEntries)
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        const qint64 seller = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) SELECT domain_id, 'NOB', "
                                                "'Not Buying', 0 FROM quendrix.pl_company WHERE id = %1").arg(m_company));
        const qint64 sellerBidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Sam Seller')").arg(seller));
        openDesk(desk, sellerBidder);
        for (QAction *a : companyEntries)
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // A buyer without unpaid vehicles still sees every sum, at 0.
        QVERIFY2(desk.lblTotals->text().startsWith(QLatin1String("Vehicles: 0")), qPrintable(desk.lblTotals->text()));
        QVERIFY2(desk.lblTotals->text().contains(QLatin1String("Late Fees: 0.00")), qPrintable(desk.lblTotals->text()));
    }

    void cleanupTestCase()
    {
        for (QSqlDatabase *session : {&m_clerk, &m_twin, &m_hostile})
            session->close();
    }
};

} // namespace tst_buyerdesk_db

// The program runs the test of its namespace.
using namespace tst_buyerdesk_db;

int main(int argc, char *argv[])
{
    // The offscreen screen is made 1280 x 800, the smallest the desk must fit on.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestBuyerDeskDb test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_buyerdesk_db.moc"
