// The Auctions tab against the schema with the demo data: it opens empty, every sub-filter runs
// as PostgreSQL, "Next Auction" lists the vehicles of the pool's next auction date, the buyer
// number find, and a vehicle in two auctions whose edited row alone is fetched again; the run
// number find and the vehicle actions the tab places.
#include "auctions/auctionswindows.h"
#include "auctions/buildsalelines.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printingrecorder.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_auctionstab_db {

class TestAuctionsTabDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;

    std::unique_ptr<OfflineDataModule<SqlConnection>> dataModule()
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_db->connection());
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        dm->SetSession(session);
        return dm;
    }
    static QStringList cells(const TAstaClientDataSet *dataSet, const char *field)
    {
        QStringList values;
        const int column = dataSet->FieldByName(QLatin1String(field))->Index();
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            values << TField::ValueText(dataSet->CellValue(row, column));
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        // Next week's two sales hold the same vehicle: a second sale of that day is added.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_auction (id, pool_id, code, the_date, type) "
                     "VALUES (99001, %1, 'TAB-A', trunc(sysdate()) + 7, 'Regular'), (99002, %1, 'TAB-B', trunc(sysdate()) + 7, 'Regular')")
                              .arg(m_demo)),
                 qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, run_number, seq_order) "
                                           "SELECT a, (SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 1201), "
                                           "'A00' || (a - 99000), 1 FROM unnest(ARRAY[99001, 99002]) a")
                                .arg(m_demo)),
                 qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET next_auction_date = trunc(sysdate()) + 7 WHERE id = %1").arg(m_demo)));
    }

    void opensEmptyAndEverySubFilterRuns()
    {
        auto dm = dataModule();
        TfrmAuctions list;
        list.SetDataModule(dm.get());
        list.PromptSubFilter = [](int kind, const QString &, const QString &, const QString &) -> std::optional<QString> {
            return kind == 4 ? std::optional<QString>(QStringLiteral("01-JAN-2020")) : std::optional<QString>(QStringLiteral("NONE"));
        };
        ModalWatcher watcher;
        list.FormActivate();
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        QVERIFY(list.mnuStatus->actions().contains(list.actFindNeedPhotos));
        for (const char *caption : {"Next Auction Cars Without Photos", "Next Auction Cars Without ACV", "Specific Auction By Code",
                                    "Specific Auction On Date", "Vehicles in Future Sale", "Previous Auction", "Next Auction"}) {
            list.SelectSubFilter(QLatin1String(caption));
            QVERIFY2(list.adsMaster->Active(), caption);
        }
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        // The next auction date's vehicles: the one vehicle twice, once per sale.
        QCOMPARE(cells(list.adsMaster, "CODE"), (QStringList{"TAB-A", "TAB-B"}));
        QCOMPARE(cells(list.adsMaster, "CTRL_NUM"), (QStringList{"1201", "1201"}));
    }

    // "Specific Auction By Code" picks one of the pool's auctions from the filter dialog's list;
    // the list then shows that sale alone.
    void specificAuctionIsPickedFromThePoolsAuctions()
    {
        auto dm = dataModule();
        TfrmAuctions list;
        list.SetDataModule(dm.get());
        PrintingRecorder dialog;
        TFilterAnswer picked;
        picked.Value = QStringLiteral("TAB-B");
        dialog.answers = {picked};
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("Specific Auction By Code"));
        QCOMPARE(dialog.asked, QStringList{QStringLiteral("filter 0|Auction Code|Auction Code||select to_char(the_date)||'   '||id as key,"
                                                            "code as display from pl_auction where pool_id=%1 order by upper(code),"
                                                            "the_date|").arg(m_demo)});
        QCOMPARE(cells(list.adsMaster, "CODE"), QStringList{"TAB-B"});
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // The edited row is fetched again by vehicle and auction: the other sale's row keeps its values.
    void editedRowOfTheRightAuction()
    {
        auto dm = dataModule();
        TfrmAuctions list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("Next Auction"));
        QCOMPARE(list.adsMaster->RecordCount(), 2);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET bid_amount = 777 WHERE auction_id IN (99001, 99002)")));
        list.adsMaster->SetRecNo(2);
        list.RefreshEditedRecord();
        QCOMPARE(cells(list.adsMaster, "BID_AMOUNT"), (QStringList{"", "777"}));
        QCOMPARE(list.adsMaster->RecNo(), 2);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET bid_amount = NULL WHERE auction_id IN (99001, 99002)")));
    }

    // Every amount of the list reads one way, whether its column has a format of its own (ACV)
    // or not (Min.Bid, the sale and its fees): thousands separators and cents. The total is
    // the sale and every fee charged, the yard's fees (gate, title) among them.
    void amountsReadAlike()
    {
        const QString car = QStringLiteral("(SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 1201)").arg(m_demo);
        const QString before = m_db->value(QStringLiteral("SELECT concat_ws(',', coalesce(acv::text, 'null'), coalesce(minimum_bid::text, 'null')) "
                                                          "FROM quendrix.pl_inventory WHERE id = %1").arg(car))
                                   .toString();
        QVERIFY2(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET acv = 15000, minimum_bid = 4750.5 WHERE id = %1; "
                                           "UPDATE quendrix.pl_auction_inventory SET sale_amount = 12900.5, buyer_fee = 350, "
                                           "gate_fee = 25, load_fee = 10, storage_fee = 40, renege_fee = 5, title_fee = 75 "
                                           "WHERE auction_id = 99001")
                                .arg(car)),
                 qPrintable(m_db->error()));
        const auto restore = qScopeGuard([&] {
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET (acv, minimum_bid) = (%1) WHERE id = %2; "
                                      "UPDATE quendrix.pl_auction_inventory SET sale_amount = NULL, buyer_fee = NULL, "
                                      "gate_fee = NULL, load_fee = NULL, storage_fee = NULL, renege_fee = NULL, title_fee = NULL "
                                      "WHERE auction_id = 99001")
                           .arg(before, car));
        });
        auto dm = dataModule();
        TfrmAuctions list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("Next Auction"));
        QVERIFY(list.adsMaster->Locate(QStringLiteral("CODE"), QStringLiteral("TAB-A")));
        const int row = list.adsMaster->RecNo() - 1;
        QStringList shown;
        for (const char *field : {"ACV", "MINIMUM_BID", "SALE_AMOUNT", "BUYER_FEE", "TOTAL_AMOUNT"})
            shown << list.gridMain->model()->data(list.gridMain->model()->index(row, list.gridMain->ColumnOfField(QLatin1String(field)))).toString();
        QCOMPARE(shown, (QStringList{QStringLiteral("15,000.00"), QStringLiteral("4,750.50"), QStringLiteral("12,900.50"), QStringLiteral("350.00"),
                                    QStringLiteral("13,405.50")}));
        // The auction vehicle view gives the same total beside the buyer's own columns.
        QCOMPARE(m_db->value(QStringLiteral("SELECT total_amount::text || '/' || coalesce(buyer_num, '-') FROM quendrix.vw_pl_auction_inventory "
                                            "WHERE auction_id = 99001")).toString(),
                 QStringLiteral("13405.50/-"));
        list.gridMain->scrollTo(list.gridMain->model()->index(row, list.gridMain->ColumnOfField(QStringLiteral("SALE_AMOUNT"))));
        SaveWindowShotsAtScreenSizes(list, "auctionstab_amounts");
    }

    // The tab's own finds and the vehicle actions it places: a run number found by part of it,
    // the vehicles without an ACV, the abandonment dates and the move off the yard.
    void findsAndActionMenu()
    {
        auto dm = dataModule();
        TfrmAuctions list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        QStringList asked;
        list.PromptFilterPage = [&asked](int kind, const QString &caption, const QString &label, const QString &, const QString &, bool,
                                         TFilterAnswer &answer) {
            asked << QStringLiteral("%1 %2 %3").arg(kind).arg(caption, label);
            answer.Value = QStringLiteral(" 002 ");
            return true;
        };
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("Next Auction"));
        // The vehicle runs as A001 in one sale and A002 in the other.
        QVERIFY(list.actFindRunNumber->isEnabled());
        list.actFindRunNumber->trigger();
        QCOMPARE(asked, QStringList{QStringLiteral("2 Filter Dialog Run #")});
        QStringList shown;
        const QStringList codes = cells(list.adsMaster, "CODE");
        for (int row = 0; row < codes.size(); ++row)
            if (!list.gridMain->isRowHidden(row))
                shown << codes.at(row);
        QCOMPARE(shown, QStringList{QStringLiteral("TAB-B")});
        QStringList special;
        for (QAction *act : list.mnuSpecial->actions())
            special << act->text();
        QVERIFY2(special.contains(QStringLiteral("No ACV")) && special.contains(QStringLiteral("No Minimum Bid")),
                 qPrintable(special.join(u'|')));
        QStringList actionMenu, abandonments, legalHold;
        for (QAction *act : list.MainMenu1->actions()) {
            actionMenu << (act->objectName().isEmpty() ? act->text() : act->objectName());
            if (act->menu() && act->text() == QLatin1String("Abandonments"))
                for (QAction *item : act->menu()->actions())
                    abandonments << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
            if (act->menu() && act->text() == QLatin1String("Legal Hold"))
                for (QAction *item : act->menu()->actions())
                    legalHold << item->objectName();
        }
        // The car view report, legal hold and the DPV photo copy are Action menu entries here.
        for (const char *name : {"actCarView", "actCopyPhotosDPVCar"})
            QVERIFY2(actionMenu.contains(QLatin1String(name)), qPrintable(actionMenu.join(u'|')));
        QCOMPARE(legalHold, (QStringList{QStringLiteral("actSetLegalHold"), QStringLiteral("actClearLegalHold")}));
        QCOMPARE(abandonments, (QStringList{QStringLiteral("actSetAbandVendor"), QStringLiteral("actClearAbandDate"), QStringLiteral("-"),
                                            QStringLiteral("actSetApplDate"), QStringLiteral("actClearApplDate")}));
        QVERIFY2(actionMenu.contains(list.actMarkOffLot->objectName()), qPrintable(actionMenu.join(u'|')));
    }

    // The lists of vehicles ready to sell that Build Sale Lines offers hold no closed vehicle:
    // each would only be refused when picked.
    void closedVehiclesAreNotOfferedAsReady()
    {
        auto dm = dataModule();
        TfrmBuildSaleLines window(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QStringList offered;
        RunWhenShown(watcher, window, [&] {
            for (const char *caption : {"Ready For Sale", "Ready For Sale Not In Future Auctions"}) {
                const int index = window.cmbInventoryStatus->findText(QLatin1String(caption));
                QVERIFY2(index >= 0, caption);
                window.cmbInventoryStatus->setCurrentIndex(index);
                Q_EMIT window.cmbInventoryStatus->activated(index);
                QVERIFY2(window.adsInventory->RecordCount() > 0, caption);
                offered += cells(window.adsInventory, "INVENTORY_ID");
            }
            window.btnClose->click();
        });
        window.Execute(m_demo, false);
        QVERIFY(!offered.isEmpty());
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(ctrl_num::text, ' ' ORDER BY ctrl_num) FROM quendrix.pl_inventory "
                                            "WHERE id IN (%1) AND action_pending = 0").arg(offered.join(u','))).toString(),
                 QString());
    }
};

} // namespace tst_auctionstab_db

QTEST_MAIN(tst_auctionstab_db::TestAuctionsTabDb)
#include "tst_auctionstab_db.moc"
