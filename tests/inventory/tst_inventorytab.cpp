// The Inventory tab and the vehicle actions of every vehicle list, over a scripted connection:
// the tab opens empty, the next-auction sub-filter, the fifth row colour, which status action
// is enabled for which vehicle, the legal-hold auction check and the order of its writes, and
// the column-and-value text of "Set Vehicle Field Value...".
#include "common/decimal.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/controls/dbcontrols.h"
#include "inventory/inventorytab.h"
#include "inventory/titlestab.h"
#include "listselection.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace tst_inventorytab {

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;

// listRows() gives its ten values in this order. "id" has to stay first, because visibleIds()
// reads the id from column 0.
const QList<ColumnDesc> kListColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
    {QStringLiteral("auction_id"), ColumnType::Integer, 0},  {QStringLiteral("accepted"), ColumnType::Integer, 0},
    {QStringLiteral("legal_hold"), ColumnType::Integer, 0},  {QStringLiteral("arbitration_flag"), ColumnType::Integer, 0},
    {QStringLiteral("needs_attention"), ColumnType::Integer, 0}, {QStringLiteral("moved_to_lot_date"), ColumnType::DateTime, 0},
    {QStringLiteral("pickup_date"), ColumnType::DateTime, 0}, {QStringLiteral("never_pickedup"), ColumnType::Integer, 0},
};

// A fixed moment, so no expected result depends on the day the tests run. In most places it only
// means that a date is set.
const QDateTime kDay(QDate(2026, 3, 9), QTime(10, 0));

// Three vehicles that differ in what the list's rules look at. 21 is picked up, not yet moved to
// the lot and has auction_id -1; 22 is on the lot in auction 5; 23 is on the lot with auction_id
// 0, has no pickup date and is marked never picked up.
QList<QVariantList> listRows()
{
    return {
        {qint64(21), qint64(1021), -1, 1, 0, 0, 0, QVariant(), kDay, QVariant()},
        {qint64(22), qint64(1022), 5, 1, 0, 0, 0, kDay, kDay, QVariant()},
        {qint64(23), qint64(1023), 0, 1, 0, 0, 0, kDay, QVariant(), 1},
    };
}

// The detail columns the status actions read, in this order.
const char *const kDetailColumns[] = {"legal_hold", "auction_id", "sale_date", "arbitration_flag", "return_request_date",
                                      "pickup_date", "never_pickedup", "aband_vendor_date", "aband_application_date",
                                      "vendor_billed_date", "vendor_paid_date", "new_notes", "action_pending"};

// Scripts all a vehicle list reads: the rows, the current vehicle's detail, its comments and the
// user's settings. detail names only the columns that differ from a plain vehicle; {"legal_hold":
// 1} gives a detail row with that flag set, the other flags 0 and the dates null.
void prepare(ListDm &dm, const QVariantMap &detail = {})
{
    dm.DataAccessEnabled = true;
    // The list's own query is given no answer by text, so it is served from these general columns
    // and rows. Tests that need other vehicles overwrite the two after this call.
    dm.connection.columns = kListColumns;
    dm.connection.rows = listRows();
    QList<ColumnDesc> columns{{QStringLiteral("id"), ColumnType::Integer, 0}};
    QVariantList row{qint64(21)};
    for (const char *name : kDetailColumns) {
        // The type follows from the name: "sale_date" becomes a date and is null by default,
        // "new_notes" an integer and 0 by default. A date column added to kDetailColumns under
        // another ending would be scripted as a number.
        const bool date = QByteArray(name).endsWith("_date");
        columns.append({QLatin1String(name), date ? ColumnType::DateTime : ColumnType::Integer, 0});
        row << detail.value(QLatin1String(name), date ? QVariant() : QVariant(0));
    }
    // The same detail row, id 21, is returned whichever vehicle is selected. A difference between
    // two selected rows therefore comes from the list's own columns, not from the detail.
    dm.connection.answer(QStringLiteral("V_PL_DETAIL"), columns, {row});
    // Comments and settings are answered with columns but no rows, as for a vehicle without
    // comments and a user without a stored value.
    dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
    dm.connection.answer(QStringLiteral("from app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}}, {});
}

// The auction of today or later that holds the vehicle, if any.
void answerAuction(ListDm &dm, const QString &date)
{
    // An empty date gives an empty result, meaning no auction ahead; otherwise one row holds the
    // date as text, and the message to the user repeats it unchanged.
    dm.connection.answer(QStringLiteral("from pl_auction_inventory,pl_auction"), {{QStringLiteral("the_date"), ColumnType::String, 10}},
                         date.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{{date}});
}

// Searches from the newest query back, so after a sub-filter is chosen it gives the read that
// choice caused. When nothing matches it returns an empty text, on which the callers' contains()
// checks fail.
QString lastQuery(const ListDm &dm, const QString &marker)
{
    for (qsizetype i = dm.connection.opened.size() - 1; i >= 0; --i) {
        if (dm.connection.opened.at(i).sql.contains(marker))
            return dm.connection.opened.at(i).sql;
    }
    return QString();
}

// The ids of the rows the list's finds leave shown.
QList<qint64> visibleIds(const TfrmChildCarData &list)
{
    // A find hides rows of the grid and keeps the records, so the dataset is walked in full and
    // the grid is asked about each row.
    QList<qint64> ids;
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
        if (!list.gridMain->isRowHidden(row))
            ids << list.adsMaster->CellValue(row, 0).toLongLong();
    }
    return ids;
}

// For texts that are valid numbers only: the result of fromText() is dereferenced at once.
QVariant decimal(const char *text)
{
    return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text)));
}

} // namespace

// The tests share no state: each builds its own data module and then its list, in that order, so
// that the list, which points to the module, is destroyed first. The actions are found by object
// name or member and triggered directly, without opening the menus.
class TestInventoryTab : public QObject
{
    Q_OBJECT

    // The Inventory tab over the rows; the find named leaves the rows of shown.
    void checkFind(const QList<ColumnDesc> &columns, const QList<QVariantList> &rows, const QString &action,
                   const QList<qint64> &shown)
    {
        // Runs one find on a freshly opened tab. Prompts the find raises are answered by a
        // ScriptedInteraction the caller has to set up before the call, because the whole life of
        // the list lies within this method.
        ListDm dm;
        prepare(dm);
        // Has to come after prepare(), which sets the usual three vehicles, and before
        // FormActivate(), which reads the list.
        dm.connection.columns = columns;
        dm.connection.rows = rows;
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        // Brings the action states up to date after the read, so that the enabled check below
        // speaks about the rows just loaded.
        list.UpdateActions();
        QAction *find = list.findChild<QAction *>(action);
        QVERIFY2(find && find->isEnabled(), qPrintable(action));
        find->trigger();
        QCOMPARE(visibleIds(list), shown);
    }

private Q_SLOTS:
    // Sends the standard settings and data locations to Qt's test folders, so the tests neither
    // read nor change the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensEmptyUntilASubFilterIsChosen()
    {
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        QCOMPARE(list.windowTitle(), QStringLiteral("Inventory"));
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("No Inventory Selected"));
        const QString sql = lastQuery(dm, QStringLiteral("from V_PL_INVENTORY"));
        // The condition is false for every row, so a database would return none. The scripted
        // connection returns its rows whatever the condition says, which is why the query text is
        // checked and not the number of rows.
        QVERIFY2(sql.contains(QLatin1String("and (0=1)")), qPrintable(sql));
        QVERIFY(sql.contains(QLatin1String("order by ctrl_num")));
        // The document sub-filters join after the first read.
        QVERIFY(list.mnuScannedDocuments);
        // The two entries are those for vehicles with and without a scanned document, which
        // documentSubFilterPicksADocumentType() works.
        QCOMPARE(list.mnuScannedDocuments->actions().size(), 2);
        list.SelectSubFilter(QStringLiteral("Waiting In Drop Zone"));
        QVERIFY(lastQuery(dm, QStringLiteral("from V_PL_INVENTORY")).contains(QLatin1String("and (moved_to_lot_date is null)")));
        // The third-party finds stand under this tab's own caption of their sub menu.
        const QList<QObject *> holders = list.findChild<QAction *>(QStringLiteral("actFindThirdPartyLoss"))->associatedObjects();
        // An action can belong to other objects besides menus, so only the menus among its holders
        // are kept. Comparing the whole list also proves that the find stands in exactly one menu.
        QStringList titles;
        for (QObject *holder : holders) {
            if (auto *menu = qobject_cast<QMenu *>(holder))
                titles << menu->title();
        }
        QCOMPARE(titles, QStringList{QStringLiteral("Thrid Party Loss")});
        // "Need Photos" stands in this tab's Status menu, before the tab's own status finds.
        const QList<QAction *> status = list.mnuStatus->actions();
        const qsizetype photos = status.indexOf(list.actFindNeedPhotos);
        QVERIFY(photos >= 0);
        // The neighbouring position is checked, not just presence: "Need Photos" has to stand
        // directly before the first of the tab's own status finds.
        QCOMPARE(status.indexOf(list.findChild<QAction *>(QStringLiteral("actFindRepoItems"))), photos + 1);
        // The tab's own finds stay in the find menu: its "Dates" sub menu between separators.
        const QList<QAction *> finds = list.PopMenu->actions();
        // Looks for an entry that both has the caption "Dates" and opens a sub menu; a plain entry
        // of that name does not count. The position stays -1 when there is none.
        qsizetype dates = -1;
        for (qsizetype i = 0; i < finds.size(); ++i)
            dates = finds.at(i)->menu() && finds.at(i)->text() == QLatin1String("Dates") ? i : dates;
        // Makes sure there is an entry on either side before the two neighbours are read below.
        QVERIFY(dates > 0 && dates + 1 < finds.size());
        QVERIFY(finds.at(dates)->menu()->actions().contains(list.findChild<QAction *>(QStringLiteral("itmFinalTitleIn"))));
        QVERIFY(finds.at(dates - 1)->isSeparator());
        QVERIFY(finds.at(dates + 1)->isSeparator());
    }

    // The document sub-filters offer the document types by their display texts and search the
    // chosen type's name; a cancelled pick leaves the list as it was.
    void documentSubFilterPicksADocumentType()
    {
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        ScriptedInteraction user;
        // Two answers are queued under one title and used in turn: the first sub-filter gets a
        // document type, the second a cancelled prompt.
        user.answerOnce(QStringLiteral("Document Type"), QStringLiteral("Power Of Atty"));
        user.answerOnce(QStringLiteral("Document Type"), QVariant());
        list.SelectSubFilter(QStringLiteral("Items have Scanned Document..."));
        QCOMPARE(user.titles, QStringList{QStringLiteral("Document Type")});
        QCOMPARE(user.choices.size(), 1);
        const QStringList offered = user.choices.constFirst();
        // The number of types and the first, eighteenth and last captions pin down the list and
        // its order without repeating all of it. A type added or moved has to be followed here.
        QCOMPARE(offered.size(), 31);
        QCOMPARE(offered.constFirst(), QStringLiteral("Salvage Title"));
        QCOMPARE(offered.at(17), QStringLiteral("Request Of Letter Of Guaranteee"));
        QCOMPARE(offered.constLast(), QStringLiteral("Abandonment"));
        const QString sql = lastQuery(dm, QStringLiteral("from V_PL_INVENTORY"));
        // The user picks "Power Of Atty", but the query has to search for the type's name,
        // "PowerOfAtty". Passing the display text through would find nothing.
        QVERIFY2(sql.contains(QLatin1String("'%' || 'PowerOfAtty' || '%'")), qPrintable(sql));
        // Counted before the cancelled pick. An unchanged number afterwards shows that the list
        // was not even read again.
        const qsizetype reads = dm.connection.opened.size();
        list.SelectSubFilter(QStringLiteral("Items have NO Scanned Document..."));
        QCOMPARE(dm.connection.opened.size(), reads);
    }

    void nextAuctionSubFilterTakesThePoolsNextAuctionDate()
    {
        ListDm dm;
        prepare(dm);
        // The pool's next auction date comes from a query of its own, answered here as text.
        dm.connection.answer(QStringLiteral("next_auction_date"), {{QStringLiteral("d"), ColumnType::String, 11}},
                             {{QStringLiteral("05-JUN-2024")}});
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("Ready For Sale Not Next Auction"));
        const QString sql = lastQuery(dm, QStringLiteral("from V_PL_INVENTORY"));
        // The date is put into the sub-filter's text as it came from the server, so a change in
        // its form on either side shows up here.
        QVERIFY2(sql.contains(QLatin1String("(select id from vw_pl_auction_inventory where trunc(the_date)='05-JUN-2024')")),
                 qPrintable(sql));
        // Another sub-filter's "%s" would not be touched; the other ready-for-sale ones have none.
        list.SelectSubFilter(QStringLiteral("Ready For Sale Not Sold"));
        QVERIFY(lastQuery(dm, QStringLiteral("from V_PL_INVENTORY")).contains(QLatin1String("((readyforsale=1)and(sale_date is null))")));
    }

    // "No ACV" and "No Minimum Bid" keep a value of 0 as well as a missing one; "No Keys" is the
    // vehicles recorded without keys, not those whose keys were never recorded.
    void zeroAndKeyFindsKeepTheRightVehicles_data()
    {
        // Traced on the rows below: acv is 0 for vehicle 31 and null for 32, minimum_bid is 0 for
        // 32 and null for 33. A find that tested only for null would lose 31 in the first case and
        // 32 in the second.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("no ACV") << QStringLiteral("actFindNoACV") << QList<qint64>{31, 32};
        QTest::newRow("no minimum bid") << QStringLiteral("actFindNoMinBid") << QList<qint64>{32, 33};
        // Vehicle 33 has null for keys and belongs to neither key find: "No Keys" takes the
        // recorded 0 of 31, and "Has Keys" the 1 of 32.
        QTest::newRow("no keys") << QStringLiteral("actFindNoKeys") << QList<qint64>{31};
        QTest::newRow("has keys") << QStringLiteral("actFindKeysHas") << QList<qint64>{32};
    }

    void zeroAndKeyFindsKeepTheRightVehicles()
    {
        QFETCH(QString, action);
        QFETCH(QList<qint64>, shown);
        checkFind({{QStringLiteral("id"), ColumnType::Integer, 0},
                   {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                   {QStringLiteral("acv"), ColumnType::Float, 0},
                   {QStringLiteral("minimum_bid"), ColumnType::Float, 0},
                   {QStringLiteral("keys"), ColumnType::Integer, 0}},
                  {{qint64(31), qint64(1031), 0.0, 250.0, 0},
                   {qint64(32), qint64(1032), QVariant(), 0.0, 1},
                   {qint64(33), qint64(1033), 1500.0, QVariant(), QVariant()}},
                  action, shown);
    }

    // The status finds of every list: arbitration, sale status, item type, missing parts and
    // early towing; "Not ..." and "No ..." keep the vehicles recorded as 0 only.
    void statusFindsKeepTheirVehicles_data()
    {
        // The flags are read in three ways: 1, 0 and null. For arbitration, 51 is 1, 52 is 0 and
        // 53 is null, so "not on arbitration" keeps 52 alone. The sale finds differ, as they go by
        // a date: 51 and 53 have one, 52 has none and counts as not sold.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("on arbitration") << QStringLiteral("actFindArbitration") << QList<qint64>{51};
        QTest::newRow("not on arbitration") << QStringLiteral("actFindNoArbitration") << QList<qint64>{52};
        QTest::newRow("sold") << QStringLiteral("actFindSoldVehicles") << QList<qint64>{51, 53};
        QTest::newRow("not sold") << QStringLiteral("actFindNotSoldVehicles") << QList<qint64>{52};
        QTest::newRow("vehicle items") << QStringLiteral("actFindVehicleItems") << QList<qint64>{52};
        QTest::newRow("non-vehicle items") << QStringLiteral("actFindNonVehicleItems") << QList<qint64>{53};
        QTest::newRow("missing parts") << QStringLiteral("actFindMissParts") << QList<qint64>{51};
        QTest::newRow("no missing parts") << QStringLiteral("actFindNotMissParts") << QList<qint64>{53};
        QTest::newRow("early towing") << QStringLiteral("actFindEarlyTowing") << QList<qint64>{52};
    }

    void statusFindsKeepTheirVehicles()
    {
        QFETCH(QString, action);
        QFETCH(QList<qint64>, shown);
        // The nulls are spread over the vehicles: 51 has none recorded for not_vehicle, 52 for
        // missing_parts, 53 for arbitration_flag and early_towing. A find that took null for 0
        // would show one vehicle too many.
        checkFind({{QStringLiteral("id"), ColumnType::Integer, 0},
                   {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                   {QStringLiteral("arbitration_flag"), ColumnType::Integer, 0},
                   {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
                   {QStringLiteral("not_vehicle"), ColumnType::Integer, 0},
                   {QStringLiteral("missing_parts"), ColumnType::Integer, 0},
                   {QStringLiteral("early_towing"), ColumnType::Integer, 0}},
                  {{qint64(51), qint64(1051), 1, kDay, QVariant(), 1, 0},
                   {qint64(52), qint64(1052), 0, QVariant(), 0, QVariant(), 1},
                   {qint64(53), qint64(1053), QVariant(), kDay, 1, 0, QVariant()}},
                  action, shown);
    }

    // The Titles tab's date-range finds take whole days at both ends; its mileage finds test
    // their flag.
    // The tab's prompted finds ask with their own history, captioned "Enter " and the item's
    // caption, and labelled with the caption as the menu shows it.
    void promptedFindsAskInTheItemsWords_data()
    {
        // Each row tests another way of matching. " gold " finds "Gold Plan", so blanks around the
        // text and its case do not count; "B-7" finds 62 but not 63 with "B-70", so the buyer code
        // has to match in full; "xyz" finds both "XYZ123" and "AXYZ", so a plate may hold the text
        // anywhere.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("vendor fee plan") << QStringLiteral("VendorFeePlan1") << QStringLiteral("223") << QStringLiteral("Enter Vendor Fee Plan...")
                                         << QStringLiteral("Vendor Fee Plan...") << QStringLiteral(" gold ") << QList<qint64>{61};
        QTest::newRow("buyer company") << QStringLiteral("BuyerCompany1") << QStringLiteral("222") << QStringLiteral("Enter Buyer Company #...")
                                       << QStringLiteral("Buyer Company #...") << QStringLiteral("B-7") << QList<qint64>{62};
        QTest::newRow("license plate") << QStringLiteral("actFindLicensePlate") << QStringLiteral("30") << QStringLiteral("Enter License Plate")
                                       << QStringLiteral("License Plate") << QStringLiteral("xyz") << QList<qint64>{61, 62};
    }
    void promptedFindsAskInTheItemsWords()
    {
        QFETCH(QString, action);
        QFETCH(QString, section);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, shown);
        ScriptedInteraction user;
        // Set before checkFind(), since the prompt appears and is answered inside that call.
        user.answer(caption, typed);
        checkFind({{QStringLiteral("id"), ColumnType::Integer, 0},
                   {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                   {QStringLiteral("vfp_name"), ColumnType::String, 40},
                   {QStringLiteral("buyer_code"), ColumnType::String, 10},
                   {QStringLiteral("license_plate_num"), ColumnType::String, 10}},
                  {{qint64(61), qint64(1061), QStringLiteral("Gold Plan"), QStringLiteral("B-1"), QStringLiteral("XYZ123")},
                   {qint64(62), qint64(1062), QStringLiteral("Silver"), QStringLiteral("B-7"), QStringLiteral("AXYZ")},
                   {qint64(63), qint64(1063), QStringLiteral("Bronze"), QStringLiteral("B-70"), QStringLiteral("ABC")}},
                  action, shown);
        // The whole list is compared, so the find has to ask exactly once, under its own history
        // section.
        QCOMPARE(user.sections, QStringList{section});
        // value(0) gives an empty text when nothing was asked, so a missing prompt fails the
        // comparison and does not stop the program.
        QCOMPARE(user.titles.value(0), caption);
        QCOMPARE(user.texts.value(0), label);
    }

    // Each tab's own part of the "Action" menu, after the base's "Reports", in its order (the
    // base's "Legal Hold" and "Arbitration" sub menus moved to where the tab wants them).
    void actionMenuEndsWithTheTabsOwnItems_data()
    {
        // A "-" stands for a separator. The captions are written without the "&" of their shortcut
        // letters, which the test removes before comparing.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Inventory") << QStringLiteral("Inventory")
                                   << QStringList{"-", "Move Car To Lot...", "Legal Hold", "Arbitration", "Returns", "Abandonments",
                                                  "Set Vehicle Off Lot...", "Update Row/Slot...", "Download All Documents...",
                                                  "Import Vehicles"};
        QTest::newRow("Titles") << QStringLiteral("Titles")
                                << QStringList{"-", "Legal Hold", "Returns", "Abandonments", "-", "Execute DPV Process...",
                                               "Set Final Title Approved...", "Set Final Title Out...", "Arbitration"};
    }
    void actionMenuEndsWithTheTabsOwnItems()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, items);
        // No data module is set: the menu is complete once the window is constructed.
        std::unique_ptr<TfrmChildCarData> list;
        if (tab == QLatin1String("Titles"))
            list = std::make_unique<TfrmTitles>();
        else
            list = std::make_unique<TfrmActive>();
        QStringList tail;
        bool after = false;
        for (const QAction *a : list->MainMenu1->actions()) {
            // Hidden entries are left out, because what counts is the order the user sees.
            if (after && a->isVisible())
                tail << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')));
            // Set after the entry has been handled, so "Reports" itself does not get into the
            // tail.
            after = after || a->text() == QLatin1String("Reports");
        }
        // The base's own items stand before; the tab's come last.
        QCOMPARE(tail.mid(tail.size() - items.size()).join(u'|'), items.join(u'|'));
    }

    void titlesDateAndMileageFinds()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                                 {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                                 {QStringLiteral("date_marked_readyforsale"), ColumnType::DateTime, 0},
                                 {QStringLiteral("mileage_actual"), ColumnType::Integer, 0}};
        // The dates lie on both edges of May: 41 an hour before it begins, 42 at its first minute,
        // 43 at its last minute and 44 at the first minute of June. mileage_actual has 1, 0, null
        // and 1 for the mileage find.
        dm.connection.rows = {{qint64(41), qint64(1041), QDateTime(QDate(2026, 4, 30), QTime(23, 0)), 1},
                              {qint64(42), qint64(1042), QDateTime(QDate(2026, 5, 1), QTime(0, 0)), 0},
                              {qint64(43), qint64(1043), QDateTime(QDate(2026, 5, 31), QTime(23, 59)), QVariant()},
                              {qint64(44), qint64(1044), QDateTime(QDate(2026, 6, 1), QTime(0, 0)), 1}};
        TfrmTitles list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.UpdateActions();
        const auto visible = [&list] {
            QList<qint64> ids;
            for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
                if (!list.gridMain->isRowHidden(row))
                    ids << list.adsMaster->CellValue(row, 0).toLongLong();
            }
            return ids;
        };
        QStringList asked;
        // Takes the place of the prompt window: it records what was asked, fills in both ends of
        // the range and returns true for OK.
        list.PromptFilterPage = [&asked](int kind, const QString &caption, const QString &label, const QString &, const QString &, bool,
                                         TFilterAnswer &answer) {
            asked << QStringLiteral("%1 %2 %3").arg(kind).arg(caption, label);
            answer.Value = QStringLiteral("01-MAY-2026");
            answer.Value2 = QStringLiteral("31-MAY-2026");
            return true;
        };
        QAction *marked = list.findChild<QAction *>(QStringLiteral("MarkReadyForSaleDate1"));
        QVERIFY(marked);
        marked->trigger();
        QCOMPARE(asked, QStringList{QStringLiteral("5 Filter Dialog Mark Ready For Sale Date...")});
        // The end day counts in full: 43, at 23:59 on 31 May, stays, while 44, one minute later,
        // goes. Comparing with midnight of 31 May would lose 43.
        QCOMPARE(visible(), (QList<qint64>{42, 43}));

        QAction *notActual = list.findChild<QAction *>(QStringLiteral("NotActual1"));
        QVERIFY(notActual && notActual->isEnabled());
        notActual->trigger();
        // Vehicle 42 is the only one with a recorded 0. 43 has null and is not shown, so an
        // unknown mileage does not pass for "not actual".
        QCOMPARE(visible(), QList<qint64>{42});
        // The ids alone cannot tell whether the date find is still on, since 42 satisfies both
        // finds. The count of one filter settles it.
        QCOMPARE(list.FilterCount(), 1); // "+" is up: the mileage find replaced the date find
    }

    void rowsReadyForSaleOutsideAuctionsAreGreen()
    {
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        const TArrayOfGridHighlights rules = list.gridMain->HighlightRules();
        // The fifth rule is the green one this tab is tested for; a rule added to the list or to
        // its base changes this number.
        QCOMPARE(rules.size(), 5);
        // Gives the position in rules of the rule that colours the row, or -1 when none does.
        const auto rule = [&list](int row) { return list.gridMain->Model()->MatchingRule(row, 0); };
        // Vehicle 21 has auction_id -1 and matches; 22, with 5, is in an auction, and 23, with 0,
        // is neither. A rule that tested only for "not in an auction" would colour 23 as well.
        QCOMPARE(rules.at(rule(0)).FieldName, QStringLiteral("AUCTION_ID"));
        QCOMPARE(rules.at(rule(0)).Color, QColor(0xA4, 0xF9, 0xCE));
        QCOMPARE(rule(1), -1); // in an auction
        QCOMPARE(rule(2), -1); // neither
        // Flag columns show as check boxes.
        const QModelIndex legal = list.gridMain->model()->index(0, list.adsMaster->FieldByName(QStringLiteral("legal_hold"))->Index());
        QCOMPARE(list.gridMain->model()->data(legal, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // Each row names the detail values that differ from a plain vehicle, then the actions expected
    // enabled and disabled. Actions in neither list are not checked for that case, so a new rule
    // needs its action added to the rows it touches.
    void statusActionsFollowTheVehicle_data()
    {
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        const QVariant day = kDay;
        // The starting point for the other cases: picked up, with no flag and no other date. The
        // setting actions are offered, and those that clear or undo are not, as there is nothing
        // to take back.
        QTest::newRow("plain vehicle") << QVariantMap{{QStringLiteral("pickup_date"), day}}
                                       << QStringList{"actSetLegalHold", "actSetArbitration", "actSetReturn", "actSetAbandVendor",
                                                      "actSetVendorBilledDate", "actMarkComplete", "actSetFieldValue", "actChecks",
                                                      "actCharges", "actShowCarLayout"}
                                       << QStringList{"actClearLegalHold", "actClearArbitration", "actUndoReturn",
                                                      "actMarkCarNeverPickedUp", "actUndoNeverPickedUp", "actSetApplDate",
                                                      "actClearAbandDate", "actClearApplDate", "actClearVendorBilledDate",
                                                      "actClearNewNotes"};
        QTest::newRow("on hold, in arbitration, new notes")
            << QVariantMap{{QStringLiteral("legal_hold"), 1}, {QStringLiteral("arbitration_flag"), 1}, {QStringLiteral("new_notes"), 1},
                           {QStringLiteral("pickup_date"), day}}
            << QStringList{"actClearLegalHold", "actClearArbitration", "actClearNewNotes"}
            << QStringList{"actSetLegalHold", "actSetArbitration"};
        // An auction blocks both the legal hold and the return. There is no pickup date here, so
        // marking the car as never picked up is offered, unlike for the plain vehicle.
        QTest::newRow("in an auction, sold") << QVariantMap{{QStringLiteral("auction_id"), 7}, {QStringLiteral("sale_date"), day}}
                                             << QStringList{"actMarkCarNeverPickedUp"}
                                             << QStringList{"actSetLegalHold", "actSetReturn", "actUndoNeverPickedUp"};
        QTest::newRow("return requested, never picked up")
            << QVariantMap{{QStringLiteral("return_request_date"), day}, {QStringLiteral("never_pickedup"), 1}}
            << QStringList{"actUndoReturn", "actUndoNeverPickedUp"} << QStringList{"actSetReturn", "actMarkCarNeverPickedUp"};
        // Abandonment goes in two steps. With the vendor date set, the application date can follow
        // or the vendor date be cleared.
        QTest::newRow("abandoned") << QVariantMap{{QStringLiteral("aband_vendor_date"), day}}
                                   << QStringList{"actSetApplDate", "actClearAbandDate"}
                                   << QStringList{"actSetAbandVendor", "actClearApplDate"};
        // Once the application date is set, the steps have to be taken back in reverse: it can be
        // cleared, but the vendor date under it cannot.
        QTest::newRow("abandonment applied")
            << QVariantMap{{QStringLiteral("aband_vendor_date"), day}, {QStringLiteral("aband_application_date"), day}}
            << QStringList{"actClearApplDate"} << QStringList{"actSetAbandVendor", "actSetApplDate", "actClearAbandDate"};
        QTest::newRow("billed") << QVariantMap{{QStringLiteral("vendor_billed_date"), day}}
                                << QStringList{"actClearVendorBilledDate"} << QStringList{"actSetVendorBilledDate"};
        // A paid bill locks the billed date: it can be neither cleared nor set again. With billing
        // alone, as in the case above, clearing is still offered.
        QTest::newRow("billed and paid")
            << QVariantMap{{QStringLiteral("vendor_billed_date"), day}, {QStringLiteral("vendor_paid_date"), day}}
            << QStringList{} << QStringList{"actClearVendorBilledDate", "actSetVendorBilledDate"};
    }

    void statusActionsFollowTheVehicle()
    {
        QFETCH(QVariantMap, detail);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        ListDm dm;
        prepare(dm, detail);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        // The status actions read the detail of the selected vehicle. If it were not open, the
        // disabled checks below could pass for the wrong reason.
        QVERIFY(list.adsDetail->Active());
        for (const QString &name : enabled) {
            QAction *a = list.findChild<QAction *>(name);
            QVERIFY2(a, qPrintable(name));
            QVERIFY2(a->isEnabled(), qPrintable(name + QStringLiteral(" should be enabled")));
        }
        for (const QString &name : disabled) {
            QAction *a = list.findChild<QAction *>(name);
            // A misspelt name has to fail by itself, as the action would otherwise be missing and
            // not disabled.
            QVERIFY2(a, qPrintable(name));
            QVERIFY2(!a->isEnabled(), qPrintable(name + QStringLiteral(" should be disabled")));
        }
    }

    void manyRowsChangeTheOneRowRules()
    {
        ListDm dm;
        // The detail says the vehicle is billed. With one row selected this disables "set billed
        // date" and enables "clear", as the "billed" case of statusActionsFollowTheVehicle()
        // shows; with several rows both are expected the other way round.
        prepare(dm, {{QStringLiteral("vendor_billed_date"), kDay}});
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0, 1, 2});
        // Billing many vehicles is offered even when the current one is billed (those are kept).
        QVERIFY(list.actSetVendorBilledDate->isEnabled());
        QVERIFY(!list.actClearVendorBilledDate->isEnabled());
        // Legal hold and moving to the lot work on one vehicle at a time. Each is offered for a
        // suitable single row, so here it is the size of the selection that disables them.
        QVERIFY(!list.actSetLegalHold->isEnabled());
        QVERIFY(!list.actMoveCarToLot->isEnabled());
        QVERIFY(list.actMarkComplete->isEnabled());
        // Moving to a lot: only a vehicle still in the drop zone.
        selectRows(list, {1});
        // Vehicle 22 already has a moved_to_lot_date; 21, selected next, has none and is still in
        // the drop zone.
        QVERIFY(!list.actMoveCarToLot->isEnabled());
        selectRows(list, {0});
        QVERIFY(list.actMoveCarToLot->isEnabled());
        // The donation actions read the list's own row: picked up vehicles offer neither.
        QVERIFY(!list.actDonationCancel->isEnabled());
        selectRows(list, {2});
        // Vehicle 23 has no pickup date and is marked never picked up. The scripted detail is the
        // same for all rows, so this change can come only from the list's row.
        QVERIFY(list.actDonationCancel->isEnabled());
        QVERIFY(list.actDonationReactivate->isEnabled());
    }

    // A balance that cannot be read does not pass for a balanced vehicle: the donation stays.
    void donationCancelNeedsItsBalance()
    {
        ListDm dm;
        prepare(dm, {{QStringLiteral("vendor_billed_date"), kDay}});
        // The query for the balance fails, which is something other than a balance of zero. The
        // cancel has to stop there and not go on as though nothing were owed.
        dm.connection.fail(QStringLiteral("pl_get_fin_result_current"), QStringLiteral("ERROR: permission denied for function"));
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        // The third vehicle is the one for which cancelling the donation is offered.
        selectRows(list, {2});
        ScriptedInteraction user;
        user.answer(QString(), QStringLiteral("no title"));
        user.answer(QString(), true);
        QVERIFY(list.actDonationCancel->isEnabled());
        list.actDonationCancel->trigger();
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().constFirst().contains(QLatin1String("permission denied")), qPrintable(user.told().constFirst()));
        // Looks through the executed statements for any that touch never_pickedup, the flag the
        // cancel would change: the error message alone would not prove that the vehicle was left
        // as it was.
        for (const ScriptedConnection::Call &call : std::as_const(dm.connection.executed))
            QVERIFY2(!call.sql.contains(QLatin1String("never_pickedup")), qPrintable(call.sql));
    }

    void legalHoldWaitsForTheAuctionAndWritesItsCommentAfter()
    {
        ListDm dm;
        prepare(dm, {{QStringLiteral("pickup_date"), kDay}});
        // An auction ahead holds the vehicle. The action stays enabled all the same, as the check
        // below shows: this is asked of the server only when the action is triggered.
        answerAuction(dm, QStringLiteral("12/20/2026"));
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        int prompts = 0;
        ScriptedInteraction user;
        // Counts how often the reason is asked for, which shows where the auction check stands:
        // the user has to be refused before being asked to type anything.
        user.answerWith(QString(), [&prompts] {
            ++prompts;
            return QVariant(QStringLiteral("court order"));
        });
        QVERIFY(list.actSetLegalHold->isEnabled());
        list.actSetLegalHold->trigger();
        QCOMPARE(user.told(), QStringList{QStringLiteral("You cannot Set Legal Hold as this Vehicle is in Auction on 12/20/2026!!!")});
        QCOMPARE(prompts, 0);
        QVERIFY(dm.connection.executed.isEmpty());

        // Without an auction ahead: the hold, then its comment, in one transaction.
        ListDm free;
        prepare(free, {{QStringLiteral("pickup_date"), kDay}});
        answerAuction(free, QString());
        TfrmActive other;
        other.SetDataModule(&free);
        other.FormActivate();
        selectRows(other, {0});
        other.actSetLegalHold->trigger();
        // One prompt over both cases, so it belongs to this second one.
        QCOMPARE(prompts, 1);
        const qsizetype begin = free.connection.log.indexOf(QStringLiteral("BEGIN"));
        // Needed before the positions are used: with -1 for a missing BEGIN, begin + 1 would point
        // to the first entry of the log. value() gives an empty text beyond the end, which fails
        // the checks below.
        QVERIFY(begin >= 0);
        QVERIFY2(free.connection.log.value(begin + 1).startsWith(QLatin1String("update pl_inventory set legal_hold=1 where id=:id")),
                 qPrintable(free.connection.log.join(QLatin1Char('\n'))));
        // The order is part of the rule: the update comes first, so a hold the database refuses
        // never gets as far as its comment, and both stand in the same transaction.
        QVERIFY(free.connection.log.value(begin + 2).contains(QLatin1String("pl_inventory_comment")));
        QCOMPARE(free.connection.log.value(begin + 3), QStringLiteral("COMMIT"));
        const ScriptedConnection::Call comment = free.connection.executed.last();
        // The typed reason is stored behind a fixed prefix that tells which action wrote the
        // comment.
        QCOMPARE(comment.params.asString("cmts"), QStringLiteral("LEGAL HOLD : court order"));

        // A refused hold leaves no comment behind and says why.
        ListDm refused;
        prepare(refused, {{QStringLiteral("pickup_date"), kDay}});
        answerAuction(refused, QString());
        // Makes the server refuse the first write of the transaction, the hold itself.
        refused.connection.failOn = QStringLiteral("set legal_hold=1");
        refused.connection.failMessage = QStringLiteral("ERROR: This Vehicle is closed!!!");
        TfrmActive third;
        third.SetDataModule(&refused);
        third.FormActivate();
        selectRows(third, {0});
        // Drops what was told so far, so that the single message expected below is the one about
        // the refusal.
        user.clear();
        third.actSetLegalHold->trigger();
        QVERIFY(refused.connection.log.contains(QStringLiteral("ROLLBACK")));
        // Statements the server refuses are recorded as well, so this shows that the comment was
        // not even attempted, not just that it was rolled back.
        for (const ScriptedConnection::Call &call : std::as_const(refused.connection.executed))
            QVERIFY(!call.sql.contains(QLatin1String("pl_inventory_comment")));
        QCOMPARE(user.told().size(), 1);
        QVERIFY(user.told().first().contains(QLatin1String("This Vehicle is closed")));
    }

    void fieldValueTextsBecomeABoundValue_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // The column may be typed in any case; it comes back in the capitals of the list of
        // columns.
        QTest::newRow("text") << QStringLiteral("internal_status='On Lot'") << true << QStringLiteral("INTERNAL_STATUS")
                              << QVariant(QStringLiteral("On Lot"));
        // Two quotes inside the literal stand for one, so the value is O'Hare; drop table x. The
        // semicolon is plain text, since the value is bound and does not become part of the
        // statement.
        QTest::newRow("quote inside") << QStringLiteral("INTERNAL_STATUS='O''Hare; drop table x'") << true
                                      << QStringLiteral("INTERNAL_STATUS") << QVariant(QStringLiteral("O'Hare; drop table x"));
        QTest::newRow("number") << QStringLiteral("ACV=1500.5") << true << QStringLiteral("ACV") << decimal("1500.5");
        // Amounts no double holds exactly reach the column digit for digit.
        QTest::newRow("amount beyond a double") << QStringLiteral("ACV=12345678901.23") << true << QStringLiteral("ACV")
                                                << decimal("12345678901.23");
        // As a double this number cannot be told from 0.3, so it would lose its last digit on the
        // way. It has to travel as a Decimal.
        QTest::newRow("tenths") << QStringLiteral("ACV=0.30000000000000001") << true << QStringLiteral("ACV")
                                << decimal("0.30000000000000001");
        QTest::newRow("not a finite number") << QStringLiteral("ACV=NaN") << false << QString() << QVariant();
        // The date function around the literal is recognised and taken off; the value stays the
        // text 05-JUN-2024 and is not turned into a date here.
        QTest::newRow("date") << QStringLiteral("OFFLOT_DATE=TO_DATE('05-JUN-2024','DD-MON-YYYY')") << true
                              << QStringLiteral("OFFLOT_DATE") << QVariant(QStringLiteral("05-JUN-2024"));
        // Null is accepted and gives an invalid QVariant, the same value the refused rows carry,
        // so only the accepted flag tells the two apart.
        QTest::newRow("null") << QStringLiteral("ACV=null") << true << QStringLiteral("ACV") << QVariant();
        QTest::newRow("column outside the list") << QStringLiteral("action_pending=0") << false << QString() << QVariant();
        // LOT_ROW is declared as S3, and four characters are one too many. The text is refused,
        // not cut short.
        QTest::newRow("text too long") << QStringLiteral("LOT_ROW='ABCD'") << false << QString() << QVariant();
        QTest::newRow("unquoted text") << QStringLiteral("INTERNAL_STATUS=upper(vin)") << false << QString() << QVariant();
        // The first literal ends before the end of the text, so what follows would be a second
        // assignment, to a column that is not in the list. One assignment with one literal is all
        // that is taken.
        QTest::newRow("two literals") << QStringLiteral("INTERNAL_STATUS='a',action_pending='0'") << false << QString() << QVariant();
        QTest::newRow("number that is not") << QStringLiteral("ACV=1;delete") << false << QString() << QVariant();
        // Only the TO_DATE form with a literal, as in the accepted date case, passes for a date
        // column; a function call does not.
        QTest::newRow("date expression") << QStringLiteral("OFFLOT_DATE=sysdate()") << false << QString() << QVariant();
    }

    void fieldValueTextsBecomeABoundValue()
    {
        QFETCH(QString, assignment);
        QFETCH(bool, accepted);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        // The columns that may be set, each with its kind: S and a length for text, N for a
        // number, D for a date. A column that is not a key here is refused, as action_pending is.
        const QHash<QString, QString> columns{{QStringLiteral("INTERNAL_STATUS"), QStringLiteral("S50")},
                                              {QStringLiteral("LOT_ROW"), QStringLiteral("S3")},
                                              {QStringLiteral("ACV"), QStringLiteral("N")},
                                              {QStringLiteral("OFFLOT_DATE"), QStringLiteral("D")}};
        TfrmChildCarData::TFieldAssignment parsed;
        QString error;
        QCOMPARE(TfrmChildCarData::ParseFieldAssignment(assignment, columns, parsed, &error), accepted);
        if (!accepted) {
            // A refusal has to give a reason for the user. Column and value are not compared for
            // refused texts.
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(parsed.Column, column);
        QCOMPARE(parsed.Value, value);
        // For amounts the written digits are compared too, and the parsed value has to be a
        // Decimal itself, so a double that happens to look equal does not pass.
        if (Decimal::holds(value)) {
            QVERIFY(Decimal::holds(parsed.Value));
            QCOMPARE(parsed.Value.value<Decimal>().toString(), value.value<Decimal>().toString());
        }
    }

    // "Move Car To Lot" needs the row and the slot: without them it stays open and says so; the
    // typed row and slot are stored in capitals with today as the move date.
    void moveToLotNeedsRowAndSlot()
    {
        ListDm dm;
        dm.DataAccessEnabled = true;
        // Vehicle 21 with its move date, row and slot all null, so that OK has both things to ask
        // for.
        dm.connection.answer(QStringLiteral("from pl_inventory"),
                             {{QStringLiteral("ID"), ColumnType::Integer, 0},
                              {QStringLiteral("MOVED_TO_LOT_DATE"), ColumnType::DateTime, 0},
                              {QStringLiteral("LOT_ROW"), ColumnType::String, 3},
                              {QStringLiteral("LOT_SLOT"), ColumnType::String, 3}},
                             {{qint64(21), QVariant(), QVariant(), QVariant()}});
        ModalWatcher watcher;
        TfrmMoveToLot editor(nullptr, &dm);
        bool stayedOpen = false;
        bool acted = false;
        // Called for each dialog that comes up, the message box included. It drives the editor
        // from inside, because Execute() does not return until the editor is closed.
        watcher.onDialog = [&](QWidget *dialog) {
            // The editor is modal again after each message box: act on its first showing only.
            if (dialog != &editor || std::exchange(acted, true))
                return;
            // Runs the steps from the editor's own event loop, once it is really showing. Clicking
            // OK right here would act while the dialog is still being brought up.
            QTimer::singleShot(0, &editor, [&] {
                editor.btnOk->click();
                // Noted after the first OK, with both fields empty; it is checked once Execute()
                // has returned.
                stayedOpen = editor.isVisible();
                // Typed, then left, as the user goes from field to field.
                QTest::keyClicks(editor.edtRow, QStringLiteral("b2"));
                // keyClicks() only types and does not move the focus, so the signal that leaving
                // the field would send is sent by hand.
                Q_EMIT editor.edtRow->editingFinished();
                QTest::keyClicks(editor.edtSlot, QStringLiteral("7a"));
                Q_EMIT editor.edtSlot->editingFinished();
                editor.btnOk->click();
                // A way out for a failing run: if the second OK is refused too, the editor is
                // closed, so that Execute() returns and the test reports a failure where it would
                // otherwise hang.
                if (editor.isVisible())
                    editor.reject();
            });
        };
        const int result = editor.Execute(qint64(21), false);
        QVERIFY2(result == 1, qPrintable(watcher.texts.join(QLatin1Char('|'))));
        QVERIFY(stayedOpen);
        // Both missing fields are named in one message, and the second OK raises none.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().contains(QStringLiteral("Row must be specified\nSlot must be specified")),
                 qPrintable(watcher.texts.first()));
        const ScriptedConnection::Call *update = nullptr;
        // Takes the last statement that names the table, in whatever case it is written; the
        // pointer stays null when nothing was stored.
        for (const ScriptedConnection::Call &call : std::as_const(dm.connection.executed))
            if (call.sql.contains(QStringLiteral("PL_INVENTORY"), Qt::CaseInsensitive))
                update = &call;
        QVERIFY(update);
        QVariantList values;
        // The values are gathered without their parameter names, so the test does not depend on
        // how the statement names them.
        for (const ParamItem &param : update->params)
            values << param.toVariant();
        // Typed as "b2" and "7a": the capitals are made by the editor, not by the user.
        QVERIFY(values.contains(QStringLiteral("B2")));
        QVERIFY(values.contains(QStringLiteral("7A")));
        // The move date is today at midnight, without the time of day.
        QVERIFY(values.contains(QDateTime(QDate::currentDate(), QTime(0, 0))));
    }

    void setFieldValueBindsTheValueForEverySelectedRow()
    {
        ListDm dm;
        prepare(dm);
        // The columns that may be set come from the server, the name in skey and the kind in
        // svalue; here there is just one, a text of up to 50 characters.
        dm.connection.answer(QStringLiteral("stringtype=27"),
                             {{QStringLiteral("skey"), ColumnType::String, 30}, {QStringLiteral("svalue"), ColumnType::String, 5}},
                             {{QStringLiteral("internal_status"), QStringLiteral("S50")}});
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0, 2});
        // Answers the one prompt wanted, kind 10, and cancels any other by returning false, so an
        // unexpected prompt leads to no update.
        list.PromptFilterPage = [](int kind, const QString &, const QString &, const QString &, const QString &, bool, TFilterAnswer &answer) {
            if (kind != 10)
                return false;
            // Text that would change the statement if it were pasted into it. The doubled quote is
            // read as one, which leaves x' or 1=1 -- as the value to store.
            answer.Value = QStringLiteral("internal_status='x'' or 1=1 --'");
            return true;
        };
        ModalWatcher watcher(QMessageBox::Yes);
        list.actSetFieldValue->trigger();
        QList<ScriptedConnection::Call> updates;
        for (const ScriptedConnection::Call &call : std::as_const(dm.connection.executed)) {
            if (call.sql.startsWith(QLatin1String("update pl_inventory")))
                updates << call;
        }
        // Rows 0 and 2 are selected, so vehicles 21 and 23 are updated, one statement each and in
        // list order; 22 between them is left alone.
        QCOMPARE(updates.size(), 2);
        // The column's name stands in the statement itself, since a name cannot be bound; it has
        // passed the list of permitted columns first. The value and the id are bound.
        QCOMPARE(updates.first().sql, QStringLiteral("update pl_inventory set internal_status=cast(:value as varchar) where ID=:id"));
        QCOMPARE(updates.first().params.asString("value"), QStringLiteral("x' or 1=1 --"));
        QCOMPARE(updates.first().params.asInteger("id"), 21);
        QCOMPARE(updates.last().params.asInteger("id"), 23);

        // A row the database refuses is named with its stock number; the next row follows.
        selectRows(list, {0, 2});
        // Both updates have the same text, so the refusal has to go by the bound id: 21 fails and
        // 23 goes through.
        dm.connection.failIf = [](const QString &sql, const ParamList &params) {
            return sql.startsWith(QLatin1String("update pl_inventory")) && params.asInteger("id") == 21;
        };
        // Marks where the second round starts, so that the two updates of the first are not
        // counted again.
        const qsizetype before = dm.connection.executed.size();
        watcher.texts.clear();
        list.actSetFieldValue->trigger();
        QStringList tried;
        for (const ScriptedConnection::Call &call : dm.connection.executed.mid(before)) {
            if (call.sql.startsWith(QLatin1String("update pl_inventory")))
                tried << QString::number(call.params.asInteger("id"));
        }
        // Refused statements are recorded too, so 21 appears here along with 23. The list shows
        // that the first failure did not end the run.
        QCOMPARE(tried, (QStringList{QStringLiteral("21"), QStringLiteral("23")}));
        // The question before the change and the one error. 1021 is the ctrl_num of vehicle 21,
        // the number the user knows it by, and not its id.
        QCOMPARE(watcher.texts.size(), 2);
        QCOMPARE(watcher.texts.constLast(), QStringLiteral("Error was encountered during updating Stock # 1021: \r\n") + dm.connection.failMessage);
    }
};

} // namespace tst_inventorytab

// Supplies main() with a QApplication, which the windows need. The .moc include has to follow in
// this file, as the Q_OBJECT class is defined here.
QTEST_MAIN(tst_inventorytab::TestInventoryTab)
#include "tst_inventorytab.moc"
