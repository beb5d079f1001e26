// The vehicle lists driven through their own objects over a scripted connection: the default
// sub-filter and the stored yard, row colours, finds on the client and saved filter files, the
// attention flag with its comment, and the Locate tab's server find narrowed with "+".
#include "frame/bases/childcardata.h"
#include "frame/bases/gridprinthook.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "inventory/locate.h"
#include "frame/tabs/frameregistry.h"
#include "printing/printingservices.h"
#include "accountingrecorder.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scopedrestore.h"
#include "frame/mainwindow/mainwindow.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "printingrecorder.h"
#include "inventoryrecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QToolButton>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tst_vehiclelists {

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;

// The order of these columns is a contract with vehicles(), whose rows give their values by
// position: a column inserted in the middle shifts each value behind it into the wrong field.
// Tests that need one more column, such as internal_status or alt_stock_num, append it at the end
// here and in each row.
const QList<ColumnDesc> kColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
    {QStringLiteral("claim_num"), ColumnType::String, 30},   {QStringLiteral("vin"), ColumnType::String, 30},
    {QStringLiteral("make"), ColumnType::String, 30},        {QStringLiteral("accepted"), ColumnType::Integer, 0},
    {QStringLiteral("legal_hold"), ColumnType::Integer, 0},  {QStringLiteral("arbitration_flag"), ColumnType::Integer, 0},
    {QStringLiteral("needs_attention"), ColumnType::Integer, 0}, {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
    {QStringLiteral("closed_date"), ColumnType::DateTime, 0},
};

// Three vehicles that differ in what the finds look for. "1ft" is in two VINs, "o" is in all three
// makes, and each row trips another colour rule: 12 is not accepted, 112 is on legal hold, 7 is in
// arbitration. A stock number is the id plus 1000, so mixing up id and ctrl_num shows at once.
QList<QVariantList> vehicles()
{
    // The row order matters: tests address grid rows 0, 1 and 2 as vehicles 12, 112 and 7, and
    // removeFirst() on the scripted rows means vehicle 12. The list is returned by value, so a
    // test may append to its copy without touching another test.
    return {
        {qint64(12), qint64(1012), QStringLiteral("GC-1"), QStringLiteral("1FTAA"), QStringLiteral("FORD"), 0, 0, 0, 1, QVariant(), QVariant()},
        {qint64(112), qint64(1112), QStringLiteral("GC-2"), QStringLiteral("1FTBB"), QStringLiteral("TOYOTA"), 1, 1, 0, 0,
         QDateTime(QDate(2026, 3, 9), QTime(10, 0)), QDateTime(QDate(2026, 3, 20), QTime(9, 0))},
        {qint64(7), qint64(1007), QStringLiteral("SM-3"), QStringLiteral("2HGCC"), QStringLiteral("HONDA"), 1, 0, 1, 0,
         QDateTime(QDate(2026, 3, 9), QTime(11, 0)), QDateTime(QDate(2026, 4, 2), QTime(9, 0))},
    };
}

// A vehicle list of the yard with its own sub-filters and a yard condition.
class YardList : public TfrmChildCarData
{
public:
    // The SQL decides what the list can do: with yards it holds the :SubLocation marker that a
    // yard condition replaces, without it the list refuses the yard menu. The tests declare the
    // data module before the list, so that it is destroyed after the list that uses it.
    YardList(ListDm *dm, const QString &caption, bool yards = true)
    {
        setObjectName(QStringLiteral("frmYardList"));
        SetCaption(caption);
        // The line break before "where" is part of what the tests rely on: lastListQuery() looks
        // for "PL_INVENTORY\nwhere" to tell the list's own read from other statements on that
        // table. Put on one line, the marker would match nothing.
        adsMaster->SetSQL(yards ? QStringLiteral("select * from PL_INVENTORY\nwhere :Security and :SubFilter and :SubLocation")
                                : QStringLiteral("select * from PL_INVENTORY\nwhere :Security and :SubFilter"));
        SetDataModule(dm);
    }
    using TfrmChildCarData::InternalStatusLookupSql;
    // The order of adding counts. The first entry is the one a first activation applies, so "Open"
    // has to come before "Sold On" and before the entries of the base class, which is called last.
    void AddSubFilters() override
    {
        AddSubFilter(QStringLiteral("Open"), QStringLiteral("(action_pending=1)"));
        // The text between the question marks is a prompt and not SQL. Its number 4 reaches
        // PromptSubFilter as the kind, and the whole marker is replaced by the answer in quotes,
        // giving to_date('...','DD-MON-YYYY'). A cancelled prompt must leave no marker in a
        // statement that is sent.
        AddSubFilter(QStringLiteral("Sold On"), QStringLiteral("(trunc(sale_date)=to_date(?PROMPT_4_Sale Date?,'DD-MON-YYYY'))"));
        TfrmChildCarData::AddSubFilters();
    }
};

// Scripts the answers most tests share. The list's own read gets the default columns and rows,
// while the detail and its comments are recognised by a piece of their SQL. Tests whose detail
// needs other columns script the connection themselves and do not call this.
void prepare(ListDm &dm)
{
    dm.DataAccessEnabled = true;
    dm.connection.columns = kColumns;
    dm.connection.rows = vehicles();
    // The one detail row is vehicle 12 whichever vehicle is asked for. A test that must know which
    // vehicle the panel stands on therefore reads the "id" parameter of adsDetail and not the row.
    // The row's needs_attention of 0 also differs from the 1 that the list holds for vehicle 12.
    dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("needs_attention"), ColumnType::Integer, 0},
                          {QStringLiteral("action_pending"), ColumnType::Integer, 0}},
                         {{qint64(12), 0, 1}});
    // No rows: the vehicle has no comments. The test of the comment colours scripts this statement
    // with a second column, "multi".
    dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
}

// Searches from the newest read backwards, so with several reads of one view the latest wins. It
// returns a copy, which stays valid while further reads are recorded. Without a match the result
// is a default Call with an empty statement, and the caller's check for a fragment then fails
// instead of reading past the list.
ScriptedConnection::Call lastCall(const ListDm &dm, const QString &marker)
{
    // The index is signed on purpose: with no reads at all it starts at -1 and the loop is
    // skipped. An unsigned index would wrap around here and after the step below 0.
    for (qsizetype i = dm.connection.opened.size() - 1; i >= 0; --i) {
        if (dm.connection.opened.at(i).sql.contains(marker))
            return dm.connection.opened.at(i);
    }
    return {};
}

// Gives the statement alone. A test that also checks bound values takes lastCall(), because the
// finds send their text as parameters that do not appear in the SQL.
QString lastListQuery(const ListDm &dm, const QString &marker)
{
    return lastCall(dm, marker).sql;
}

// A find on the client hides grid rows and leaves the records loaded, so RecordCount() alone does
// not show its effect. After excluding "ford", for example, RecordCount() is still 3 and this
// gives 2. It relies on grid row n showing record n + 1.
int visibleRows(const TfrmChildCarData &list)
{
    int n = 0;
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
        n += list.gridMain->isRowHidden(row) ? 0 : 1;
    return n;
}

// Replaces the selection by the given vehicles, walking the rows from top to bottom, so the order
// of the ids has no influence. The last match becomes the current record: {12, 7} selects rows 0
// and 2 and leaves vehicle 7 current. An id the list does not hold is passed over silently.
void selectRows(TfrmChildCarData &list, const QList<qint64> &ids)
{
    list.gridMain->clearSelection();
    const int idColumn = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
        if (ids.contains(list.adsMaster->CellValue(row, idColumn).toLongLong())) {
            // Record numbers start at 1 and grid rows at 0, hence the + 1: vehicle 7 in row 2 is
            // record 3.
            list.adsMaster->SetRecNo(row + 1);
            // Select without Clear adds to what is selected; ClearAndSelect would leave only the
            // last vehicle. The Rows flag widens the one index to its whole row.
            list.gridMain->selectionModel()->select(list.gridMain->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Brings the enabled state of the actions up to the new selection. Without it a test would see
    // the state of the previous selection, and trigger() on an action that is still disabled does
    // nothing.
    list.UpdateActions();
}

} // namespace

// Each test builds its own data module and list, so connection logs and filters are not carried
// over. What does outlive a test is static or global: the remembered items, the SelectVehicleTab
// hook and the clipboard. A slot ending in _data supplies the rows for the slot of the same name.
class TestVehicleLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and moves Qt's standard paths to separate test locations, so
    // that whatever the lists store there stays apart from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A vehicle list left in the background is read again at its next activation once five
    // hours have passed, not after the three minutes of the other lists.
    void backgroundListIsStaleAfterFiveHours()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        // Five hours in milliseconds: 5 * 3600 * 1000 = 18,000,000. The limit of the other lists
        // would be 180,000.
        QCOMPARE(list.tmrRefresh->interval(), 5 * 3600 * 1000);
        list.FormActivate();
        // The timer measures the time spent in the background: activation leaves it stopped, and
        // deactivation starts it.
        QVERIFY(!list.tmrRefresh->isActive());
        list.FormDeactivate();
        QVERIFY(list.tmrRefresh->isActive());
        // remainingTime() gives -1 for a stopped timer, so this comparison would also fail if the
        // timer did not run. The exact rest is not compared, as some milliseconds have already
        // passed.
        QCOMPARE(list.tmrRefresh->remainingTime() > 3 * 60 * 1000, true);
    }

    // The toolbar's hints, and the detail values that share one caption: a row with its slot,
    // a title's in and out dates around "/".
    void toolbarHintsAndPairedDetailValues()
    {
        ListDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = kColumns;
        dm.connection.rows = vehicles();
        // The detail is scripted here without prepare(), because the labels under test need these
        // columns. A label carries the upper-case field name behind "lbl" or "cap", so lot_row
        // feeds lblLOT_ROW. The dates come as text and are shown as they are.
        dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("lot_row"), ColumnType::String, 3},
                              {QStringLiteral("lot_slot"), ColumnType::String, 3},
                              {QStringLiteral("title_vendor_received_date"), ColumnType::String, 12},
                              {QStringLiteral("title_state_sent_date"), ColumnType::String, 12}},
                             {{qint64(12), QStringLiteral("B"), QStringLiteral("14"), QStringLiteral("03/02/2026"), QStringLiteral("03/05/2026")}});
        dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
        YardList list(&dm, QStringLiteral("Inventory"));
        QCOMPARE(list.btnFilter->toolTip(), QStringLiteral("To Find Vehicles By ..."));
        auto *web = list.findChild<QToolButton *>(QStringLiteral("btnWeb"));
        QVERIFY(web);
        QCOMPARE(web->toolTip(), QStringLiteral("Go to the Web Sites for select car..."));
        QCOMPARE(web->menu(), list.popWEBLinks);
        list.FormActivate();
        selectRows(list, {12});
        // Compares again and again with the event loop running until the text is there or the time
        // limit is reached, so the test does not depend on the detail being filled within the call
        // that selected the row.
        QTRY_COMPARE(list.findChild<QLabel *>(QStringLiteral("lblLOT_ROW"))->text(), QStringLiteral("B"));
        // The title dates stand on the "Key Dates" page as well, each under its own caption.
        const auto texts = [&list](const char *name) {
            // Collects the texts of all labels with one object name. The same name occurs on
            // several pages, where findChild() would return a single one of them.
            QStringList all;
            const QList<QLabel *> labels = list.findChildren<QLabel *>(QLatin1String(name));
            for (const QLabel *label : labels)
                all << label->text();
            return all;
        };
        // Comparing with a list of one element also proves that this caption exists just once. The
        // title captions and dates below occur on more than one page and are therefore checked
        // with contains().
        QCOMPARE(texts("capLOT_ROW"), QStringList{QStringLiteral("Row/Slot:")});
        QCOMPARE(texts("lblLOT_SLOT"), QStringList{QStringLiteral("14")});
        QVERIFY(texts("capTITLE_VENDOR_RECEIVED_DATE").contains(QStringLiteral("Original Title In/Out:")));
        QVERIFY(texts("capTITLE_STATE_RECEIVED_DATE").contains(QStringLiteral("Final Title In/Out:")));
        QVERIFY(texts("lblTITLE_VENDOR_RECEIVED_DATE").contains(QStringLiteral("03/02/2026")));
        QVERIFY(texts("lblTITLE_STATE_SENT_DATE").contains(QStringLiteral("03/05/2026")));
        // The proceeds panel's pair shares a line: its "/" stands between the two dates.
        const QList<QLabel *> pairs = list.findChildren<QLabel *>(QStringLiteral("capTITLE_VENDOR_RECEIVED_DATE"));
        // It is enough that one of the captions has a "/" beside it. Only direct children of the
        // caption's parent count, since a recursive search could accept a slash from some nested
        // panel. With no captions at all any_of() is false, so missing labels fail the check too.
        QVERIFY(std::any_of(pairs.cbegin(), pairs.cend(), [](const QLabel *caption) {
            const QList<QLabel *> siblings = caption->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
            return std::any_of(siblings.cbegin(), siblings.cend(), [](const QLabel *l) { return l->text() == QLatin1String("/"); });
        }));
    }

    // A click on the representative's or the buyer's e-mail in the detail writes to it; a
    // comment of several lines shows on light orange, one of one line on the window colour.
    void detailMailLinksAndLongComments_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("multi");
        // Each row crosses one mail label with one value of "multi", so two rows cover both links
        // and both background colours.
        QTest::newRow("representative, one-line comment") << QStringLiteral("lblADJUSTER_EMAIL") << QStringLiteral("rep@ins.example") << 0;
        QTest::newRow("buyer, long comment") << QStringLiteral("lblBUYER_EMAIL") << QStringLiteral("buyer@yard.example") << 1;
    }
    void detailMailLinksAndLongComments()
    {
        QFETCH(QString, label);
        QFETCH(QString, address);
        QFETCH(int, multi);
        ListDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = kColumns;
        dm.connection.rows = vehicles();
        dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("adjuster_email"), ColumnType::String, 50},
                              {QStringLiteral("buyer_email"), ColumnType::String, 50}},
                             {{qint64(12), QStringLiteral("rep@ins.example"), QStringLiteral("buyer@yard.example")}});
        // The comment text has two lines in both data rows; only "multi" differs. The colour
        // checked at the end therefore follows that column and not a count of the lines shown.
        dm.connection.answer(QStringLiteral("pl_inventory_comment C"),
                             {{QStringLiteral("cmts"), ColumnType::String, 100}, {QStringLiteral("multi"), ColumnType::Integer, 0}},
                             {{QStringLiteral("Towed in\r\nkeys in office"), qint64(multi)}});
        YardList list(&dm, QStringLiteral("Inventory"));
        ScriptedInteraction user;
        const QList<QUrl> &opened = user.opened;
        list.show();
        // The click below is a real mouse event on a label, so the window has to be on the screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.FormActivate();
        selectRows(list, {12});
        QTRY_COMPARE(list.findChild<QLabel *>(label)->text(), address);
        QLabel *mail = list.findChild<QLabel *>(label);
        QTest::mouseClick(mail, Qt::LeftButton);
        // Comparing the whole list shows that the click opened one link and no second one. The
        // scripted interaction records the link, and no mail program is started.
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:") + address)});
        QTRY_COMPARE(list.memoCmts->toPlainText(), QStringLiteral("Towed in\nkeys in office"));
        // For multi = 1 the fixed light orange is expected. Otherwise the expected colour is taken
        // from the application's palette for this very widget, so the check holds under any style.
        QCOMPARE(list.memoCmts->palette().color(QPalette::Base),
                 multi ? QColor(255, 223, 191) : QApplication::palette(list.memoCmts).color(QPalette::Base));
    }

    // The actions the repeat buttons and Enter run again: each carries a tag and is the
    // window's own, so that running it makes it the last action; "Print Grid" has no tag and
    // leaves the last action as it was.
    void repeatableActionsBecomeTheLastAction()
    {
        ListDm dm;
        prepare(dm);
        // The Locate tab opens with a read that matches "where id=0". Answering it with columns
        // but no rows gives the tab its fields while the grid stays empty.
        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        const QStringList repeatable = {
            QStringLiteral("New Assignment Wizard..."), QStringLiteral("Copy VIN"),
            QStringLiteral("E-Mail PDF File With All Vehicle Docs..."), QStringLiteral("Assign To Auction..."),
            QStringLiteral("Assign To Last Auction..."), QStringLiteral("Forced Set DPV Price..."), QStringLiteral("Forced DPV..."),
            QStringLiteral("Accept Assignment..."), QStringLiteral("Sell As Network Vehicle..."),
            QStringLiteral("Read Check-In VIN Barcode..."), QStringLiteral("Read Check-In Title Barcode..."),
            QStringLiteral("Car Preview Report"), QStringLiteral("Floor Plan Payment..."), QStringLiteral("Clear Floor Plan Payment..."),
            QStringLiteral("Copy Photos for DPV Car"), QStringLiteral("Accounting Data..."), QStringLiteral("Events..."),
            QStringLiteral("Vehicle Auction(s)..."), QStringLiteral("Copart Incoming Updates..."),
            QStringLiteral("Get Lien Information..."),
            // The Locate tab's own: its captions of the forced actions and of the recalculation.
            QStringLiteral("Set Forced DPV Price..."), QStringLiteral("Execute Forced DPV..."), QStringLiteral("Place Bid For Last Bidder..."),
            QStringLiteral("FAX"), QStringLiteral("Send Email"), QStringLiteral("Edit Comments..."), QStringLiteral("Mark Completed"),
            QStringLiteral("Set Vehicle Off Lot..."), QStringLiteral("Clear New Notes")};
        // The base's captions that this tab shows under its own.
        const QHash<QString, QString> named = {{QStringLiteral("Forced Set DPV Price..."), QStringLiteral("actForcedSetDPVPrice")},
                                               {QStringLiteral("Forced DPV..."), QStringLiteral("actForcedDPV")}};
        // The captions that fail are collected and reported together, so one run names every
        // action that is missing, has no tag or does not belong to the window.
        QStringList untagged;
        // QWidget::actions() holds the actions added to the window itself, while findChildren()
        // also returns those that belong to menus or child objects. The difference is what the
        // last of the three conditions checks.
        const QList<QAction *> own = locate.actions();
        for (const QString &caption : repeatable) {
            // The two forced actions are looked up by object name, because the tab shows them
            // under captions of its own. All others start from nullptr and are found by their
            // caption.
            QAction *found = named.contains(caption) ? locate.findChild<QAction *>(named.value(caption)) : nullptr;
            const QList<QAction *> all = locate.findChildren<QAction *>();
            // Stops at the first action whose caption matches once its "&" is removed. The
            // condition !found also skips the whole search when the action was already found by
            // name.
            for (qsizetype i = 0; !found && i < all.size(); ++i)
                found = QString(all.at(i)->text()).remove(QLatin1Char('&')) == caption ? all.at(i) : nullptr;
            // A window without the property "Tag" on an action gives an invalid QVariant, whose
            // toInt() is 0, so a forgotten tag is caught in the same way as a tag of 0.
            if (!found || found->property("Tag").toInt() <= 0 || !own.contains(found))
                untagged << caption;
        }
        QVERIFY2(untagged.isEmpty(), qPrintable(untagged.join(QStringLiteral(", "))));
        QCOMPARE(locate.actPrintGrid->property("Tag").toInt(), 0);
    }

    // The Locate tab's own finds end with "Vendor Check #..." and a separator before the
    // selection finds.
    void locateFindsEndWithASeparator()
    {
        ListDm dm;
        prepare(dm);
        TfrmLocate locate;
        const QList<QAction *> finds = locate.PopMenu->actions();
        // indexOf() gives -1 when the action is not in the menu or does not exist, and the next
        // line refuses that value.
        const qsizetype check = finds.indexOf(locate.findChild<QAction *>(QStringLiteral("actFindCheck")));
        // Both bounds are checked before at() is used for the two entries behind the check find,
        // because at() does not tolerate an index outside the list.
        QVERIFY(check > 0 && check + 2 < finds.size());
        QVERIFY(finds.at(check + 1)->isSeparator());
        QCOMPARE(finds.at(check + 2), locate.actFindSelectedItems);
        // "Need Photos" belongs to the Inventory and Auctions tabs' Status menus, not to this one.
        QVERIFY(locate.actFindNeedPhotos);
        // The action exists on this tab, as the line before shows; it just must not be offered in
        // the Status menu.
        QVERIFY(!locate.mnuStatus->actions().contains(locate.actFindNeedPhotos));
    }

    // The find menu's "Status" of every list, in its order; a list adds its own after it.
    void statusFindsOfEveryList()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        // YardList adds nothing to the Status menu, so what is read here is the set of the base
        // class. The whole list is compared, and one more entry in the base fails the test as
        // surely as a missing one.
        QStringList captions;
        for (const QAction *item : list.mnuStatus->actions())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("New Notes"), QStringLiteral("Needs Attention"), QStringLiteral("Delivery Needed"),
                                        QStringLiteral("Legal Hold"), QStringLiteral("Arbitration"), QStringLiteral("Sale Status"),
                                        QStringLiteral("Item Type"), QStringLiteral("Missing Parts Status")}));
    }

    // The toolbar's controls stand from left to right in their order.
    void toolbarStandsInItsOrder()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        QStringList order;
        // The order is read from the layout and not from positions on the screen, so the window
        // need not be shown.
        for (int i = 0; i < list.pnlTopInside->layout()->count(); ++i) {
            // widget() is null for spacers and nested layouts, which have no name to compare.
            if (const QWidget *w = list.pnlTopInside->layout()->itemAt(i)->widget())
                order << w->objectName();
        }
        const QStringList expected = {QStringLiteral("btnSubFilter"), QStringLiteral("btnAddFilter"), QStringLiteral("btnFilter"),
                                      QStringLiteral("lblFilter"), QStringLiteral("btnWeb"), QStringLiteral("btnEMail"),
                                      QStringLiteral("btnFAX"), QStringLiteral("btnAddWatch"), QStringLiteral("btnDelWatch"),
                                      QStringLiteral("btnComments"), QStringLiteral("btnTitle"), QStringLiteral("btnPrintGrid"),
                                      QStringLiteral("btnChangeStatus"), QStringLiteral("btnMarkComplete"),
                                      QStringLiteral("btnShowCarLayout"), QStringLiteral("btnDo"), QStringLiteral("btnScan")};
        // Keeps only the controls named in the expected list, in the order of the toolbar. Another
        // control between them does not disturb the test, while a missing, doubled or exchanged
        // one does.
        QStringList found;
        for (const QString &name : order) {
            if (expected.contains(name))
                found << name;
        }
        QCOMPARE(found, expected);
    }

    // The "Action" menu of every vehicle list begins with its everyday entries in their order
    // (hidden ones left out, "-" a separator), and its "Reports" sub menu groups the documents.
    void actionMenuStandsInItsOrder()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        // Gives the captions a user sees, up to and including the one named in "until"; if that
        // one does not occur, the whole menu is returned. Stopping there keeps the test
        // independent of the entries behind it.
        const auto shown = [](const QMenu *menu, const QString &until) {
            QStringList captions;
            for (const QAction *a : menu->actions()) {
                if (!a->isVisible())
                    continue;
                // The "&" of the shortcut letters is removed before the caption is stored and
                // compared with "until", so a changed shortcut letter does not count as a changed
                // order.
                captions << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')));
                if (captions.constLast() == until)
                    break;
            }
            return captions;
        };
        QCOMPARE(shown(list.MainMenu1, QStringLiteral("Reports")),
                 (QStringList{QStringLiteral("Edit..."), QStringLiteral("-"), QStringLiteral("Refresh"),
                              QStringLiteral("Clear Grid Layout..."), QStringLiteral("Clear New Notes"), QStringLiteral("Print Label..."),
                              QStringLiteral("Legal Hold"), QStringLiteral("Arbitration"), QStringLiteral("Add Vehicle Comment"),
                              QStringLiteral("Set Vehicle Field Value..."), QStringLiteral("Copy VIN"), QStringLiteral("-"),
                              QStringLiteral("Select All"), QStringLiteral("Unselect All"), QStringLiteral("-"),
                              QStringLiteral("Document Manager..."), QStringLiteral("Comment Manager..."),
                              QStringLiteral("Get Lien Information..."), QStringLiteral("AssureSign Documents..."), QStringLiteral("-"),
                              QStringLiteral("All Lien Documents Status..."), QStringLiteral("All AssureSign Documents Status..."),
                              QStringLiteral("-"), QStringLiteral("Remember Selected Items"), QStringLiteral("Copy Selected Items"),
                              QStringLiteral("-"), QStringLiteral("Reports")}));
        // Stays null when no entry is called "Reports". That is verified before the pointer goes
        // to shown(), which reads the menu without a check of its own.
        const QMenu *reports = nullptr;
        for (const QAction *a : list.MainMenu1->actions()) {
            reports = a->text() == QLatin1String("Reports") ? a->menu() : reports;
            // The companies' and entities' downloads are not a vehicle's: no empty sub menu.
            QVERIFY(!(a->text() == QLatin1String("Download Documents") && a->isVisible()));
        }
        QVERIFY(reports);
        // The quick menu's check-in readers, the VIN's apart from the title's.
        const QMenu *checkIn = nullptr;
        // The conditional keeps the menu already found when a later entry has another caption, so
        // the loop needs no break.
        for (const QAction *a : list.popDo->actions())
            checkIn = a->text() == QLatin1String("Check In") ? a->menu() : checkIn;
        QVERIFY(checkIn);
        QCOMPARE(shown(checkIn, QString()), (QStringList{QStringLiteral("Read Check-In VIN Barcode..."), QStringLiteral("-"),
                                                       QStringLiteral("Read Check-In Title Barcode...")}));
        QCOMPARE(shown(reports, QStringLiteral("Special")),
                 (QStringList{QStringLiteral("Car (Stock #) Sticker"), QStringLiteral("Pick-Up Order"), QStringLiteral("Inventory Sheet"),
                              QStringLiteral("Condition Report"), QStringLiteral("File Label Report"), QStringLiteral("-"),
                              QStringLiteral("Vendor Invoices"), QStringLiteral("-"), QStringLiteral("Buyer Documents"),
                              QStringLiteral("-"), QStringLiteral("Network Documents"), QStringLiteral("-"), QStringLiteral("Special")}));
    }

    // Follows one yard setting through its life: stored as -11 and read on the first activation,
    // replaced for the current view by ApplyYardFilter(), shown again after a change of tab, and
    // at last written back by SaveYardFilter(). In between it changes the sub-filter with a
    // cancelled and an answered prompt.
    void firstOpenTakesTheFirstSubFilterAndTheStoredYard()
    {
        ListDm dm;
        prepare(dm);
        // The setting arrives as text, while CurrentYardId and SavedYardId are numbers: "-11" has
        // to become -11 in both.
        dm.connection.answer(QStringLiteral("from app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}},
                             {{QStringLiteral("-11")}});
        YardList list(&dm, QStringLiteral("Inventory"));
        QStringList panel;
        // Connected before the activation, because the yard is first announced while the list
        // opens. Only panel 4 carries the yard, and texts for other panels are left out.
        connect(&list, &TfrmMDIChildBase::statusPanelText, this, [&panel](int n, const QString &text) {
            if (n == 4)
                panel << text;
        });
        list.FormActivate();
        const QString sql = lastListQuery(dm, QStringLiteral("PL_INVENTORY\nwhere"));
        // Shows the three markers of the SQL replaced in their order: :Security by the pool
        // condition, :SubFilter by the one of "Open", and :SubLocation by the yard condition, in
        // which the chosen number -11 stands in several alternatives.
        QVERIFY2(sql.contains(QLatin1String("(pool_id = 3) and (action_pending=1) and ( (-11=0) or   (-11=location_id)")),
                 qPrintable(sql));
        QVERIFY(sql.contains(QLatin1String("where nvl(network_pool,0)=0")));
        QCOMPARE(list.CurrentYardId, -11);
        QCOMPARE(list.SavedYardId, -11);
        QCOMPARE(panel.last(), QStringLiteral("Yard: ALL Non-Network"));
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("Open"));

        // A sub-filter whose prompt is cancelled leaves the list as it was.
        list.PromptSubFilter = [](int, const QString &, const QString &, const QString &) { return std::nullopt; };
        // Counting the reads before and after proves that a cancelled prompt sent no statement.
        // The shown rows alone could not tell, since the script would answer a new read with the
        // same vehicles.
        const qsizetype reads = dm.connection.opened.size();
        list.SelectSubFilter(QStringLiteral("Sold On"));
        QCOMPARE(dm.connection.opened.size(), reads);
        // Answered, the date goes in quoted.
        list.PromptSubFilter = [](int kind, const QString &, const QString &, const QString &) -> std::optional<QString> {
            return kind == 4 ? std::optional<QString>(QStringLiteral("09-MAR-2026")) : std::nullopt;
        };
        list.SelectSubFilter(QStringLiteral("Sold On"));
        QVERIFY(lastListQuery(dm, QStringLiteral("PL_INVENTORY\nwhere"))
                    .contains(QLatin1String("(trunc(sale_date)=to_date('09-MAR-2026','DD-MON-YYYY'))")));

        // The yard menu's choice: saved as the default with "Save Current View".
        list.ApplyYardFilter(QStringLiteral("0"), QStringLiteral("All Yards"));
        QCOMPARE(list.CurrentYardId, 0);
        QCOMPARE(panel.last(), QStringLiteral("Yard: ALL"));
        // Back from another tab that showed its own yard, the list shows its own again.
        list.FormDeactivate();
        // Stands for the text another tab put into the shared status panel. As it is now the last
        // entry, the next check can only pass if the activation announces the yard again.
        panel << QStringLiteral("Yard: of another tab");
        list.FormActivate();
        QCOMPARE(panel.last(), QStringLiteral("Yard: ALL"));
        list.SaveYardFilter();
        QCOMPARE(list.SavedYardId, 0);
        // A reference into the log of executed statements. It is good as long as no further
        // statement is executed, and the lines below only read from it.
        const ScriptedConnection::Call &saved = dm.connection.executed.last();
        QVERIFY2(saved.sql.startsWith(QLatin1String("update app_user_settings set value=:value")), qPrintable(saved.sql));
        // The setting is kept per tab, under the upper-case word INVENTORY for the list captioned
        // "Inventory", and the yard goes out as text, just as it was read.
        QCOMPARE(saved.params.asString("tab"), QStringLiteral("INVENTORY"));
        QCOMPARE(saved.params.asString("value"), QStringLiteral("0"));
    }

    // Each read makes the fields anew: a sub-filter's read keeps the list's titles and hidden
    // fields, and a column the user moved stays where it was.
    // The main window's yard menu, as it opens over the list: the saved view carries the check
    // mark (none when the user saved none), the yard shown now cannot be chosen again.
    void yardMenuMarksTheSavedView_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("disabled");
        // With nothing saved no entry is marked, yet "0" is disabled: all yards are what such a
        // list shows. The check mark and the disabled state thus come from two different values,
        // the saved yard and the current one.
        QTest::newRow("no saved view") << QString() << QStringList{} << QStringList{QStringLiteral("0")};
        QTest::newRow("saved all") << QStringLiteral("0") << QStringList{QStringLiteral("0")} << QStringList{QStringLiteral("0")};
        QTest::newRow("saved non-network yards") << QStringLiteral("-11") << QStringList{QStringLiteral("-11")}
                                                 << QStringList{QStringLiteral("-11")};
    }
    void yardMenuMarksTheSavedView()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, disabled);
        ListDm dm;
        prepare(dm);
        // "Nothing saved" is scripted as an answer without rows, which is not the same as a row
        // holding a blank value.
        dm.connection.answer(QStringLiteral("from app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}},
                             stored.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{{stored}});
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        // The menu is built here with four entries whose status tips hold the yard numbers;
        // UpdateYardMenu() recognises the entries by them. "-22" and "5" fit no data row and have
        // to stay unmarked and enabled in all of them.
        QMenu yards;
        for (const char *hint : {"0", "-11", "-22", "5"})
            yards.addAction(QLatin1String(hint))->setStatusTip(QLatin1String(hint));
        // popup() sends aboutToShow before it returns and, unlike exec(), does not wait for a
        // choice. The states can therefore be read directly after it.
        connect(&yards, &QMenu::aboutToShow, &list, [&] { list.UpdateYardMenu(&yards); });
        yards.popup(QPoint(0, 0));
        QStringList marked, off;
        for (const QAction *item : yards.actions()) {
            if (item->isChecked())
                marked << item->statusTip();
            if (!item->isEnabled())
                off << item->statusTip();
        }
        // Hidden before the comparisons, because a failing QCOMPARE leaves the function at once
        // and would otherwise leave it with the popup still open.
        yards.hide();
        QCOMPARE(marked, checked);
        QCOMPARE(off, disabled);
    }

    // A read with another sub-filter replaces the dataset's fields, and with them go titles,
    // visibility and positions unless the list puts them back. The test sets all three, switches
    // the sub-filter twice and checks them after each read.
    void subFilterReadKeepsTheColumnTitles()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        // Only these three fields get a column of their own. The others, claim_num among them, are
        // still read but have to stay hidden.
        list.SetColumns({{QStringLiteral("ctrl_num"), QStringLiteral("Stock #"), 8},
                         {QStringLiteral("make"), QStringLiteral("Make"), 10},
                         {QStringLiteral("vin"), QStringLiteral("VIN"), 19}});
        list.FormActivate();
        // Looks the column up by its field each time, because a column number taken before a read
        // need not fit the fields made by the next one.
        const auto title = [&list](const char *field) {
            return list.gridMain->model()->headerData(list.gridMain->ColumnOfField(QLatin1String(field)), Qt::Horizontal).toString();
        };
        QCOMPARE(title("ctrl_num"), QStringLiteral("Stock #"));
        QHeaderView *header = list.gridMain->horizontalHeader();
        // moveSection() works with visual positions and ColumnOfField() gives a logical one, so
        // the number is converted first. The VIN, third in the list of columns, becomes the
        // leftmost.
        header->moveSection(header->visualIndex(list.gridMain->ColumnOfField(QStringLiteral("vin"))), 0);
        // Goes from "Open", applied by the activation, to "All" and back to "Open", so both the
        // wider and the narrower statement replace the fields once.
        for (const char *subFilter : {"All", "Open"}) {
            list.SelectSubFilter(QLatin1String(subFilter));
            QCOMPARE(list.btnSubFilter->text(), QLatin1String(subFilter));
            QCOMPARE(title("ctrl_num"), QStringLiteral("Stock #"));
            QCOMPARE(title("vin"), QStringLiteral("VIN"));
            // Field and grid are checked separately: the field must be marked invisible and its
            // column must really be hidden.
            QVERIFY(!list.adsMaster->FieldByName(QStringLiteral("claim_num"))->Visible);
            QVERIFY(list.gridMain->isColumnHidden(list.gridMain->ColumnOfField(QStringLiteral("claim_num"))));
            // logicalIndex(0) is the column at the far left, so this holds only if the user's move
            // survived the read.
            QCOMPARE(header->logicalIndex(0), list.gridMain->ColumnOfField(QStringLiteral("vin")));
        }
    }

    // The third constructor argument leaves :SubLocation out of the SQL. Such a list reports -1 as
    // its yard, which is none of the numbers the yard menu uses, and the plain word "Yard" as its
    // status text.
    void listWithoutYardsRefusesTheYardMenu()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Locate Test"), false);
        list.FormActivate();
        QCOMPARE(list.CurrentYardId, -1);
        QCOMPARE(list.YardStatusText, QStringLiteral("Yard"));
        ModalWatcher watcher;
        // The call has to end in the message alone. The watcher notes the text of the message box
        // and closes it, since an open modal box would hold the test here.
        list.ApplyYardFilter(QStringLiteral("-11"), QStringLiteral("All Non-Network"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("TAB \"Locate Test\" does not support Yard Filterring !!!")});
    }

    // The rules are tried in their order and the first that fits gives the colour, so the order
    // decides whenever a vehicle meets two of them. Vehicle 12 is such a case, being both not
    // accepted and flagged for attention.
    void rowsAreColouredByTheFirstMatchingRule()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        // Gives the position of the matching rule in the list returned by HighlightRules(), not a
        // colour. The checks below use it as an index into that list.
        const auto rule = [&list](int row) { return list.gridMain->Model()->MatchingRule(row, 0); };
        const TArrayOfGridHighlights rules = list.gridMain->HighlightRules();
        QCOMPARE(rules.size(), 4);
        // Not accepted and flagged: the light yellow of "not accepted" wins.
        QCOMPARE(rules.at(rule(0)).FieldName, QStringLiteral("ACCEPTED"));
        QCOMPARE(rules.at(rule(0)).Color, QColor(0xFF, 0xFF, 0xB7));
        QCOMPARE(rules.at(rule(0)).HighlightColor, QColor(0x00, 0x00, 0x80));
        QCOMPARE(rules.at(rule(1)).FieldName, QStringLiteral("LEGAL_HOLD"));
        // Row 2 is vehicle 7: accepted, without legal hold or attention flag, but with
        // arbitration_flag 1. Its colour is thus the one of the arbitration rule.
        QCOMPARE(rules.at(rule(2)).Color, QColor(0xFB, 0x78, 0xFE));
    }

    // Takes the finds that work on loaded rows through one list, step by step. Each step starts
    // from the filters and the "+" state the previous one left, so a new step has to be inserted
    // with care or begin with ClearFilter().
    void clientFinds()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FilterFields = {QStringLiteral("vendor_name")};
        list.FormActivate();
        ModalWatcher watcher;

        // A leading "~" turns "contains" into "does not contain".
        QVERIFY(list.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("~ford"), QString(), 3, 3));
        QCOMPARE(list.FilterRecords.constFirst().Kind, 7);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("ford not in MAKE")); // the field as the find names it
        QCOMPARE(visibleRows(list), 2);

        // Too short: the message, and no filter at all.
        list.ApplyMenuFilter(102, QStringLiteral("ab"));
        QCOMPARE(watcher.texts.last(), QStringLiteral("Filter String Too Short!  Minimum Size is 3"));
        QCOMPARE(list.FilterCount(), 0);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("All"));
        QCOMPARE(visibleRows(list), 3);

        // "+" up: a second find replaces the first; down: it is added, and the same field and
        // kind again replace their entry in place.
        list.ApplyMenuFilter(102, QStringLiteral("1ft"));
        list.ApplyMenuFilter(101, QStringLiteral("1012"));
        QCOMPARE(list.FilterCount(), 1);
        // Starts with the VIN find again while "+" is still up, so the stock number find is
        // replaced. Pressing "+" only afterwards makes the VIN find the first entry and MAKE the
        // second.
        list.ApplyMenuFilter(102, QStringLiteral("1ft"));
        list.btnAddFilter->setChecked(true);
        list.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("FORD"), QString(), 2, 1);
        list.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("toyota"), QString(), 2, 1);
        QCOMPARE(list.FilterCount(), 2);
        QCOMPARE(list.FilterRecords.at(1).Value, QStringLiteral("toyota"));
        // The entries are combined with "and": "1ft" leaves vehicles 12 and 112, and "toyota"
        // leaves 112 of these. Had FORD stayed beside toyota, no vehicle could match both and the
        // count would be 0.
        QCOMPARE(visibleRows(list), 1);
        // The action was last updated before there was a second filter. It has to be enabled again
        // before trigger(), which is ignored on a disabled action.
        list.UpdateActions();
        list.actRemoveLastFilter->trigger();
        QCOMPARE(list.FilterCount(), 1);
        QCOMPARE(visibleRows(list), 2);
        list.UpdateActions();
        QVERIFY(!list.actRemoveLastFilter->isEnabled()); // the first filter stays

        // A field the list does not have is refused before it reaches any condition.
        QVERIFY(!list.SetFieldFilter(QStringLiteral("make) or (1=1"), QStringLiteral("x"), QString(), 1, 0));
        QCOMPARE(list.FilterCount(), 1);

        // The rows not selected: with 112 selected, 12 stays.
        list.ClearFilter();
        list.btnAddFilter->setChecked(false);
        // Stored as kind 20, this find turns the selection round: row 1 with the selected vehicle
        // 112 disappears, and rows 0 and 2 stay.
        selectRows(list, {112});
        list.actFindNonSelectedItems->trigger();
        QCOMPARE(list.FilterRecords.constFirst().Kind, 20);
        QCOMPARE(visibleRows(list), 2);
        QVERIFY(!list.gridMain->isRowHidden(0));
        QVERIFY(list.gridMain->isRowHidden(1));

        // Remembered rows are shared by every vehicle list.
        list.ClearFilter();
        // The remembered items are static, so they are read through the class and reach a list
        // opened later. They hold ids and not stock numbers, although the label of the find speaks
        // of stock numbers.
        selectRows(list, {112, 7});
        list.itmRememberSelectedItems->trigger();
        QCOMPARE(TfrmChildCarData::RememberedItems(), (QStringList{"112", "7"}));
        YardList other(&dm, QStringLiteral("Titles"));
        other.FormActivate();
        other.UpdateActions();
        other.actFindRememberedItems->trigger();
        QCOMPARE(visibleRows(other), 2);
        QCOMPARE(other.lblFilter->text(), QStringLiteral("Saved Stock #'s"));

        // Typed lists.
        ScriptedInteraction user;
        // The typed text has a blank line and a number with spaces around it. Both are tidied
        // away: "1012", an empty line and " 1007 " become "1012,1007". With these two excluded
        // only stock number 1112 is left.
        user.answerOnce(QString(), QStringLiteral("1012\n\n 1007 "));
        list.actExcludeStockNumbers->trigger();
        QCOMPARE(list.FilterRecords.constFirst().Value, QStringLiteral("1012,1007"));
        QCOMPARE(visibleRows(list), 1);

        // Copy: the stock numbers of the selection, one a line for a blank separator.
        list.ClearFilter();
        selectRows(list, {12, 7});
        // The separator prompt is answered with a blank text, and the clipboard then has one
        // number a line, divided by a carriage return and a line feed.
        user.answerOnce(QStringLiteral("Separator"), QString());
        list.itmCopySelectedItems->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1012\r\n1007"));
    }

    // Payments and charges change the detail's totals, so the detail is read again after them;
    // the settlement calculator re-reads the vehicle when it closes with OK, not when cancelled.
    void accountWindowsReadTheVehicleAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("readAgain");
        // For payments and charges the "ok" column plays no part, since the detail is read again
        // in any case. Only the settlement calculator is run with both outcomes.
        QTest::newRow("payments") << QStringLiteral("actChecks") << false << QStringLiteral("payments 12") << true;
        QTest::newRow("charges") << QStringLiteral("actCharges") << false << QStringLiteral("charges 12") << true;
        QTest::newRow("settlement OK") << QStringLiteral("actSettlementCalculator") << true << QStringLiteral("settlement 12") << true;
        QTest::newRow("settlement cancelled") << QStringLiteral("actSettlementCalculator") << false << QStringLiteral("settlement 12")
                                              << false;
    }
    void accountWindowsReadTheVehicleAgain()
    {
        QFETCH(QString, action);
        QFETCH(bool, ok);
        QFETCH(QString, opened);
        QFETCH(bool, readAgain);
        ListDm dm;
        prepare(dm);
        InventoryRecorder windows;
        // The recorder stands in for the window and closes it with this result, so no dialog
        // appears.
        windows.settlementOk = ok;
        AccountingRecorder accounting;
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        selectRows(list, {12});
        // The first read of the detail has to be over before the reads are counted. Coming later,
        // it would be taken for the one that follows the window.
        QTRY_VERIFY(list.adsDetail->Active());
        const qsizetype before = dm.connection.opened.size();
        QAction *step = list.findChild<QAction *>(action);
        QVERIFY(step && step->isEnabled());
        step->trigger();
        // Some of the windows are noted by the inventory recorder and some by the accounting one.
        // Joining both lists proves that exactly one window was opened and that it got vehicle 12.
        QCOMPARE(windows.asked + accounting.asked, QStringList{opened});
        bool detailRead = false;
        // Only reads made after the action are looked at, and other statements among them are
        // ignored. Whether the detail was read once or more often makes no difference.
        for (const ScriptedConnection::Call &call : dm.connection.opened.mid(before))
            detailRead = detailRead || call.sql.contains(QLatin1String("V_PL_DETAIL"));
        QCOMPARE(detailRead, readAgain);
    }

    // "Selected" of the vehicle comments report is offered whatever the selection; the fax
    // button's action is "FAX" on the vehicle lists.
    void selectedCommentsReportAlwaysOffered()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        QCOMPARE(list.actFAX->text(), QStringLiteral("FAX"));
        list.FormActivate();
        list.gridMain->clearSelection();
        // Clearing the selection leaves the current cell in place, which could still serve as a
        // vehicle. With both gone the action has nothing at all to go by and must still be
        // enabled.
        list.gridMain->selectionModel()->clearCurrentIndex();
        list.UpdateActions();
        QVERIFY(list.findChild<QAction *>(QStringLiteral("itmSelectedVehiclesComments"))->isEnabled());
    }

    // "Copy Selected Items" gives the stock numbers in the order the user picked the vehicles.
    void copySelectedItemsInSelectionOrder()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.FormActivate();
        const int idColumn = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
        // Clicks the vehicle as a user would, because the order of picking arises from single
        // clicks; selectRows() goes from top to bottom and could not produce it.
        const auto clickVehicle = [&list, idColumn](qint64 id, Qt::KeyboardModifiers modifiers) {
            for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
                if (list.adsMaster->CellValue(row, idColumn).toLongLong() == id) {
                    // Takes the cell in the leftmost column on the screen. It is scrolled into
                    // view first, as visualRect() gives viewport coordinates and a click outside
                    // the viewport would hit nothing.
                    const QModelIndex cell = list.gridMain->model()->index(row, list.gridMain->horizontalHeader()->logicalIndex(0));
                    list.gridMain->scrollTo(cell);
                    QTest::mouseClick(list.gridMain->viewport(), Qt::LeftButton, modifiers, list.gridMain->visualRect(cell).center());
                }
            }
        };
        // A plain click starts the selection and the two with Ctrl add to it. The order 7, 112, 12
        // is the reverse of the last and first rows, so the result in row order, "1012,1112,1007",
        // would be recognised as wrong.
        clickVehicle(7, {});
        clickVehicle(112, Qt::ControlModifier);
        clickVehicle(12, Qt::ControlModifier);
        ScriptedInteraction user;
        user.answer(QStringLiteral("Separator"), QStringLiteral(","));
        list.itmCopySelectedItems->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1007,1112,1012"));
        QCOMPARE(list.GetSelectedValues(QStringLiteral("id"), QStringLiteral(",")), QStringLiteral("7,112,12"));
    }

    // "Select All" (and a Shift-click range) also selects the rows a find hides; what the user
    // does with the selection reaches only the rows on the screen.
    // The current vehicle is always one the list shows. A find of one vehicle, then that
    // vehicle leaving the list (picked up, gone at the next read, a find that keeps nothing):
    // F2 ("Edit Car") and the detail panel then have no vehicle, never the hidden one the list
    // stood on (here 1112, on legal hold); with rows left, the next one shown is current.
    void currentVehicleIsOneTheListShows_data()
    {
        // Each step names a way in which the current vehicle can leave the shown rows, and
        // "edited" is the id that F2 should open afterwards.
        QTest::addColumn<QString>("step");
        QTest::addColumn<qint64>("edited"); // 0: F2 opens nothing
        QTest::newRow("picked up, nothing left") << "drop" << qint64(0);
        QTest::newRow("gone when read again") << "refresh" << qint64(0);
        QTest::newRow("find keeping nothing") << "find nothing" << qint64(0);
        QTest::newRow("picked up, the next shown row") << "drop, two shown" << qint64(7);
    }

    void currentVehicleIsOneTheListShows()
    {
        QFETCH(QString, step);
        QFETCH(qint64, edited);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Assignments"));
        list.FormActivate();
        InventoryRecorder windows;
        // Without legal hold, vehicles 12 and 7 stay on the screen with the hidden 112 between
        // them in the list. The find for stock number 1012 shows vehicle 12 alone.
        if (step == QLatin1String("drop, two shown"))
            list.findChild<QAction *>(QStringLiteral("actFindNotLegalHold"))->trigger();
        else
            list.ApplyMenuFilter(101, QStringLiteral("1012"));
        QCOMPARE(list.CurrentId().value_or(0), qint64(12));
        QCOMPARE(list.adsDetail->ParamByName(QStringLiteral("id"))->Value().toLongLong(), qint64(12));

        if (step.startsWith(QLatin1String("drop"))) {
            // In the case with two shown, the record behind vehicle 12 is 112, which the find
            // hides. The list has to pass over it and stop at 7. In the other case nothing shown
            // is left and no vehicle may become current.
            list.DropCurrentRow();
        } else if (step == QLatin1String("refresh")) {
            // Takes vehicle 12 out of the scripted answer, so the read that follows no longer
            // brings it while the find for its stock number stays in force.
            dm.connection.rows.removeFirst();
            list.RefreshList(true);
        } else {
            list.ApplyMenuFilter(101, QStringLiteral("9999"));
        }
        list.UpdateActions();
        QCOMPARE(list.actEdit->isEnabled(), edited != 0);
        QCOMPARE(list.gridMain->SelectedRows().size(), edited != 0 ? 1 : 0);
        // For the cases without a vehicle the action is disabled and trigger() has no effect, so
        // the recorder must have noted nothing. Otherwise it notes the id of the vehicle handed to
        // the car window.
        list.actEdit->trigger();
        QCOMPARE(windows.asked, edited != 0 ? QStringList{QStringLiteral("car %1 mode 0").arg(edited)} : QStringList{});
        // The panel shows the vehicle F2 opens, or none.
        QCOMPARE(list.adsDetail->Active(), edited != 0);
        if (edited != 0)
            QCOMPARE(list.adsDetail->ParamByName(QStringLiteral("id"))->Value().toLongLong(), edited);
    }

    // A vehicle's payments and charges are reached from the list's "Do..." menu.
    // The quick menu "Do..." in its order ("-" a separator); the vehicle's payments and charges
    // stand after its internal charges.
    void doMenuStandsInItsOrder()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        QStringList captions;
        // Hidden entries are not skipped here, unlike in the test of the Action menu, so this is
        // the menu as it is built and not as one user sees it.
        for (const QAction *a : list.popDo->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')));
        // Both lists are joined into one text, so a failure prints the two whole menus side by
        // side and not just the first entry that differs.
        QCOMPARE(captions.join(u'|'),
                 QStringList({"Accept Assignment...", "Internal Charges...", "Payments", "Charges", "Events...", "-",
                              "Get Lien Information...", "All Lien Documents Status...", "-", "Settlement Calculator...", "-",
                              "AssureSign Documents...", "All AssureSign Documents Status...", "-", "Legal Hold", "Arbitration",
                              "Cancel/Reactivate Donation", "-", "Assign To Auction", "Network Cars Payment...",
                              "Sell As Network Vehicle...", "-", "Place Bid", "-", "Add New Assignment...",
                              "New Assignment Wizard...", "Check In", "Vehicle Reports", "-", "Invoices", "-",
                              "Duplicate Vehicle..."})
                     .join(u'|'));
    }

    // Compares the action objects and not captions: the menu must hold the list's own two actions,
    // so that enabling one of them works in the menu as well.
    void paymentsAndChargesAreInTheDoMenu()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        const QList<QAction *> items = list.popDo->actions();
        QVERIFY(items.contains(list.actChecks));
        QVERIFY(items.contains(list.actCharges));
    }

    void selectionActionsSkipTheRowsAFindHides()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        QVERIFY(list.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("~ford"), QString(), 3, 3));
        QCOMPARE(visibleRows(list), 2);
        list.UpdateActions();
        // Selects the rows after the find has hidden vehicle 12 in row 0. The hidden row may be
        // part of the selection, but neither the selected values nor the update below may include
        // it.
        list.actSelectAll->trigger();
        list.UpdateActions();
        QCOMPARE(list.GetSelectedValues(QStringLiteral("id"), QStringLiteral(",")), QStringLiteral("112,7"));

        // Replaces the filter page by an answer of its own: true stands for OK, and the status
        // HOLD is what the action then writes for each vehicle.
        list.PromptFilterPage = [](int, const QString &, const QString &, const QString &, const QString &, bool, TFilterAnswer &answer) {
            answer.Value = QStringLiteral("HOLD");
            return true;
        };
        QAction *status = list.findChild<QAction *>(QStringLiteral("actSetInternalStatus"));
        QVERIFY(status && status->isEnabled());
        const qsizetype before = dm.connection.executed.size();
        status->trigger();
        // A set, because the order of the updates is of no interest here. Vehicle 12 in it would
        // mean that a row the user cannot see was changed.
        QSet<qint64> written;
        for (const ScriptedConnection::Call &call : dm.connection.executed.mid(before)) {
            if (call.sql.startsWith(QLatin1String("update pl_inventory set internal_status")))
                written << call.params.asInteger("id");
        }
        QCOMPARE(written, (QSet<qint64>{112, 7}));
    }

    // A list's own filter pages are the lists' filter dialog: a one-value page is asked as one
    // (with its lookup), the date-and-text page as two values, and what the user entered is what
    // the action writes; a cancelled page writes nothing.
    void filterPagesAskTheListsFilterDialog_data()
    {
        // "page" is the prompt as the recorder writes it down: kind, caption and labels divided by
        // "|". The lookup SQL is not part of it, as the test fetches that from the list itself
        // when "lookup" is set.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<bool>("twoValues");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("written");
        const QString status = QStringLiteral("update pl_inventory set internal_status");
        // The two blanks behind "set" belong to the statement the list sends. The check uses
        // startsWith(), so the spelling here has to agree to the character.
        const QString approved = QStringLiteral("update pl_inventory set  final_title_approved_date");
        QTest::newRow("internal status") << QStringLiteral("actSetInternalStatus") << QStringLiteral("0|Select...|Internal Status||")
                                         << true << false << true << status << QStringList{QStringLiteral("HOLD")};
        QTest::newRow("internal status cancelled") << QStringLiteral("actSetInternalStatus") << QStringLiteral("0|Select...|Internal Status||")
                                                   << true << false << false << status << QStringList{};
        // The date is entered with a small-letter month and expected in capitals, which shows that
        // the text is normalised before it is written.
        QTest::newRow("final title approved") << QStringLiteral("actSetFinalTitleApproved")
                                              << QStringLiteral("9|Select...|Final Title Approved|Approved By|") << false << true << true
                                              << approved << QStringList{QStringLiteral("05-JAN-2026"), QStringLiteral("J. Clerk")};
        QTest::newRow("final title approved cancelled") << QStringLiteral("actSetFinalTitleApproved")
                                                        << QStringLiteral("9|Select...|Final Title Approved|Approved By|") << false << true
                                                        << false << approved << QStringList{};
    }
    void filterPagesAskTheListsFilterDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, page);
        QFETCH(bool, lookup);
        QFETCH(bool, twoValues);
        QFETCH(bool, ok);
        QFETCH(QString, statement);
        QFETCH(QStringList, written);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        selectRows(list, {12});
        PrintingRecorder dialog;
        TFilterAnswer answer;
        answer.Value = QStringLiteral("HOLD");
        if (twoValues) {
            answer.Value = QStringLiteral("05-jan-2026");
            answer.Value2 = QStringLiteral("J. Clerk");
        }
        // An empty optional stands for the cancelled page. The answer must be queued before the
        // action runs, because the page is asked during trigger().
        dialog.answers << (ok ? std::optional<TFilterAnswer>(answer) : std::nullopt);
        QAction *act = list.findChild<QAction *>(action);
        QVERIFY(act && act->isEnabled());
        const qsizetype before = dm.connection.executed.size();
        act->trigger();

        // Rebuilds the recorded request from its parts: the word "filter", the page, the lookup
        // SQL where there is one, and the closing "|". As the whole list is compared, a second
        // question would fail the test.
        QCOMPARE(dialog.asked, QStringList{QStringLiteral("filter ") + page + (lookup ? list.InternalStatusLookupSql() : QString()) + u'|'});
        QCOMPARE(dialog.filters.first().twoValues, twoValues);
        QStringList values;
        for (const ScriptedConnection::Call &call : dm.connection.executed.mid(before)) {
            // The run may execute other statements beside the one of interest, and these are
            // passed over. For a cancelled page the loop finds none, and the empty list is what is
            // expected.
            if (!call.sql.startsWith(statement))
                continue;
            QCOMPARE(call.params.asInteger("id"), 12);
            // The two statements name their parameters differently: the approval binds "d" and
            // "by", the status binds "status".
            values << (twoValues ? QStringList{call.params.asString("d"), call.params.asString("by")}
                                 : QStringList{call.params.asString("status")});
        }
        QCOMPARE(values, written);
    }

    // The final title prompts offer the text last entered in this window's prompt of the same
    // label: the second approval shows who approved the first.
    void finalTitlePromptOffersTheLastText()
    {
        ListDm dm;
        prepare(dm);
        TFrameRegistry registry; // the real filter dialog
        ProvidePrinting(registry);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        QStringList offered;
        ModalWatcher watcher;
        // Called while trigger() is still waiting in the modal dialog, so the handler has to close
        // it. A dialog without the expected combo box is rejected, since it would otherwise keep
        // the test waiting.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *text = dialog->findChild<QComboBox *>(QStringLiteral("cboText9"));
            if (!text)
                return qobject_cast<QDialog *>(dialog)->reject();
            // Notes what the prompt offers before anything is typed. Both the final check and the
            // choice of the text typed next depend on this list.
            offered << text->currentText();
            // Marks the offered text so that typing replaces it. Without this the second name
            // would be joined to the first.
            text->lineEdit()->selectAll();
            QTest::keyClicks(text->lineEdit(), offered.size() == 1 ? QStringLiteral("J. Clerk") : QStringLiteral("A. Manager"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        };
        // Two vehicles one after the other in the same window. The text belongs to the window's
        // prompt and not to the vehicle, so the second vehicle is offered what was entered for the
        // first.
        for (const qint64 id : {qint64(12), qint64(112)}) {
            selectRows(list, {id});
            QVERIFY(list.actSetFinalTitleApproved->isEnabled());
            list.actSetFinalTitleApproved->trigger();
        }
        QCOMPARE(offered.size(), 2);
        // Only the second offer is compared; what the very first prompt shows is left open.
        QCOMPARE(offered.at(1), QStringLiteral("J. Clerk"));
        // Reads back what was written, in order. It proves that the offered text was only a
        // suggestion and that the second entry was stored in its place.
        QStringList written;
        for (const ScriptedConnection::Call &call : dm.connection.executed)
            if (call.sql.startsWith(QLatin1String("update pl_inventory set  final_title_approved_date")))
                written << call.params.asString("by");
        QCOMPARE(written, (QStringList{QStringLiteral("J. Clerk"), QStringLiteral("A. Manager")}));
    }

    // A list's date prompt is the filter dialog's date page with today offered; the page's text
    // is read in any case, and a blank page is no date, as is a cancelled one.
    void datePromptIsTheFilterDialogsDatePage_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date") << true << QStringLiteral("05-JAN-2026") << QDate(2026, 1, 5);
        QTest::newRow("month in lower case") << true << QStringLiteral("05-jan-2026") << QDate(2026, 1, 5);
        // The page was closed with OK but holds nothing except blanks. The result is the same as
        // for a cancelled page: an optional without a value, written here as an invalid QDate.
        QTest::newRow("blank") << true << QStringLiteral("  ") << QDate();
        QTest::newRow("cancelled") << false << QStringLiteral("05-JAN-2026") << QDate();
    }
    void datePromptIsTheFilterDialogsDatePage()
    {
        QFETCH(bool, ok);
        QFETCH(QString, entered);
        QFETCH(QDate, expected);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        PrintingRecorder dialog;
        TFilterAnswer answer;
        answer.Value = entered;
        dialog.answers << (ok ? std::optional<TFilterAnswer>(answer) : std::nullopt);
        // The current day is taken before and after the prompt. If midnight falls in between, the
        // offered date equals one of the two and the test still passes.
        const QDate before = QDate::currentDate();
        // No ScriptedInteraction is set up in this test, so the prompt runs through the regular
        // interaction down to the filter page, where the recorder answers it.
        const std::optional<QDate> date = Interaction().PromptDate(&list, QStringLiteral("Select Off Lot Date ..."));
        const QDate after = QDate::currentDate();

        QCOMPARE(dialog.asked, QStringList{QStringLiteral("filter 4|Select Off Lot Date ...||||")});
        QVERIFY(!dialog.filters.first().twoValues);
        const QString offered = dialog.filters.first().offered;
        QVERIFY2(offered == FilterDateText(before) + u'|' || offered == FilterDateText(after) + u'|', qPrintable(offered));
        QCOMPARE(date.has_value(), expected.isValid());
        if (date)
            QCOMPARE(*date, expected);
    }

    // A row that fails in the middle of a run over the selection ends the run, and the user
    // learns which vehicle stopped it and how many were done; the row after it stays untouched.
    void failingRowStopsTheRunAndIsNamed_data()
    {
        // The statement and its key parameter differ between the two actions: the status update
        // finds the vehicle by "id", the comment is inserted with "assignment_id".
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("keyParam");
        QTest::newRow("internal status") << QStringLiteral("actSetInternalStatus")
                                         << QStringLiteral("update pl_inventory set internal_status") << QStringLiteral("id");
        QTest::newRow("private comment") << QStringLiteral("actAddCarComment") << QStringLiteral("insert into pl_inventory_comment")
                                         << QStringLiteral("assignment_id");
    }
    void failingRowStopsTheRunAndIsNamed()
    {
        QFETCH(QString, action);
        QFETCH(QString, statement);
        QFETCH(QString, keyParam);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        // Both kinds of prompt are answered in advance, since the status action asks a filter page
        // and the comment action asks for a text. Each data row uses just one of them.
        list.PromptFilterPage = [](int, const QString &, const QString &, const QString &, const QString &, bool, TFilterAnswer &answer) {
            answer.Value = QStringLiteral("HOLD");
            return true;
        };
        ScriptedInteraction user;
        user.answer(QString(), QStringLiteral("towed in"));
        selectRows(list, {12, 112, 7});
        // Fails for one vehicle only, by looking at the bound parameter. A failure by statement
        // text alone would already stop the run at the first vehicle.
        dm.connection.failIf = [&](const QString &sql, const ParamList &params) {
            return sql.startsWith(statement) && params.asInteger(keyParam) == 112;
        };
        QAction *act = list.findChild<QAction *>(action);
        QVERIFY(act && act->isEnabled());
        const qsizetype before = dm.connection.executed.size();
        act->trigger();

        // A statement that fails is noted as well, so 112 appears among those tried. That 7 does
        // not appear is the proof that the run ended there.
        QList<qint64> tried;
        for (const ScriptedConnection::Call &call : dm.connection.executed.mid(before)) {
            if (call.sql.startsWith(statement))
                tried << call.params.asInteger(keyParam);
        }
        QCOMPARE(tried, (QList<qint64>{12, 112}));
        QCOMPARE(user.told().size(), 1);
        const QString told = user.told().constFirst();
        // The place counts within the selection and starts at 1: vehicle 112 is the second of 12,
        // 112 and 7. With one done before it and one left behind it, the numbers in the message
        // add up to 3.
        QVERIFY2(told.contains(QLatin1String("Stopped at row 2 of 3 (Stock # 1112)")), qPrintable(told));
        QVERIFY2(told.contains(dm.connection.failMessage), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("1 row done before it; the 1 after it was not processed")), qPrintable(told));
        QCOMPARE(list.LastRowRunStop().Place, 2);
    }

    // A scanned off-lot label runs "Set Vehicle Off Lot..." on the vehicle it finds when the
    // action applies; when it does not (here it is not offered) the scan does nothing at all.
    void scannedOffLotLabelRunsTheActionOnlyWhenItApplies_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("offered") << true << QStringList{QStringLiteral("Select Off Lot Date ...")};
        QTest::newRow("not offered") << false << QStringList();
    }

    void scannedOffLotLabelRunsTheActionOnlyWhenItApplies()
    {
        QFETCH(bool, offered);
        QFETCH(QStringList, asked);
        ListDm dm;
        prepare(dm);
        TfrmMain window;
        auto *list = new YardList(&dm, QStringLiteral("Inventory"));
        // Visibility is what makes the action apply or not in this test; the vehicle and the
        // scanned text are the same in both data rows.
        list->actMarkOffLot->setVisible(offered);
        window.AddMDIChild(list);
        QVERIFY(window.SetRoleTabs(QStringLiteral("Inventory")));
        window.show();
        window.SelectTab(QStringLiteral("Inventory"));
        ScriptedInteraction user;
        user.answer(QStringLiteral("Reading barcode"), QStringLiteral("4500000007"));
        // An invalid value stands for a cancelled date prompt. The action is thus seen to ask
        // while the vehicle stays on the list, which the last check needs.
        user.answer(QStringLiteral("Select Off Lot Date"), QVariant());
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QStringList questions = user.titles;
        // The title of the scan itself is taken out, so what remains are the questions the action
        // asked.
        questions.removeAll(QStringLiteral("Barcode"));
        QCOMPARE(questions, asked);
        QCOMPARE(user.told(), QStringList());
        // The scan has found its vehicle in both data rows, so the missing question in the second
        // one is due to the action and not to a failed search.
        QCOMPARE(list->adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), 7);
    }

    // Saves two finds from one list, loads them into another, and then loads the file again after
    // editing it. The list "titles" keeps its state between the loads, so each refused file also
    // has to clear what the previous load left.
    void savedFilterFiles()
    {
        ListDm dm;
        prepare(dm);
        QTemporaryDir dir;
        YardList inventory(&dm, QStringLiteral("Inventory"));
        inventory.FormActivate();
        inventory.btnAddFilter->setChecked(true);
        inventory.ApplyMenuFilter(102, QStringLiteral("1ft"));
        inventory.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("toyota"), QString(), 2, 1);
        inventory.UpdateActions();
        {
            // The interaction lives only in this block. Were it still there, it would take the
            // messages of the next load and the watcher's empty list would prove nothing.
            ScriptedInteraction user;
            user.answer(QStringLiteral("Save filter"), dir.filePath(QStringLiteral("mine.flt")));
            inventory.actSaveFilter->trigger();
        }
        // The file gets the list's caption before its ending: "mine.flt" chosen in the list
        // "Inventory" becomes "mine_Inventory.flt".
        const QString file = dir.filePath(QStringLiteral("mine_Inventory.flt"));
        QVERIFY(QFile::exists(file));

        // Another tab of the program takes it without a question.
        YardList titles(&dm, QStringLiteral("Titles"));
        titles.FormActivate();
        ModalWatcher watcher;
        QVERIFY(titles.LoadFilterFromFile(file));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(titles.FilterRecords, inventory.FilterRecords);
        // The state of "+" comes with the file. Without it, finding again after loading would
        // replace both entries and not add to them.
        QVERIFY(titles.btnAddFilter->isChecked());
        QCOMPARE(visibleRows(titles), 1);

        // A second entry naming a field the list lacks: the first is applied, then the message
        // of a find too short ends the load, and no filter stays.
        QFile edit(file);
        QVERIFY(edit.open(QIODevice::ReadOnly));
        QString content = QString::fromUtf8(edit.readAll());
        edit.close();
        content.replace(QLatin1String("Field=MAKE"), QLatin1String("Field=COLOUR_OF_SEATS"));
        QVERIFY(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edit.write(content.toUtf8());
        edit.close();
        // Loads through the action, as a user does, and returns what the user was told. The
        // actions are updated first because trigger() needs the load action enabled.
        const auto load = [&titles, &file] {
            ScriptedInteraction user;
            user.answer(QStringLiteral("Load filter"), file);
            titles.UpdateActions();
            titles.actLoadFilter->trigger();
            return user.told();
        };
        QCOMPARE(load(), QStringList{QStringLiteral("Filter String Too Short!  Minimum Size is 1")});
        // The entry for the VIN was valid, yet it does not stay: a file is taken whole or leaves
        // the list unfiltered with all three vehicles.
        QCOMPARE(titles.FilterCount(), 0);
        QCOMPARE(titles.lblFilter->text(), QStringLiteral("All"));
        QCOMPARE(visibleRows(titles), 3);

        // A file may not carry a condition of its own: it fails as any entry that cannot be set.
        content.replace(QLatin1String("Type=16"), QLatin1String("Type=21"));
        QVERIFY(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edit.write(content.toUtf8());
        edit.close();
        QCOMPARE(load(), QStringList{QStringLiteral("Filter String Too Short!  Minimum Size is 1")});
        QCOMPARE(titles.FilterCount(), 0);
    }

    // Flag and comment are two statements in one transaction. The first half reads the log to see
    // them between BEGIN and COMMIT, the second lets the comment fail and expects neither to be
    // kept.
    void attentionFlagAndItsCommentLandTogether()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        selectRows(list, {12});
        list.UpdateActions();
        // The list row of vehicle 12 has needs_attention 1, but the detail scripted by prepare()
        // has 0. Offering to add the flag and not to remove it follows the value of the detail.
        QVERIFY(list.actAddToWatch->isEnabled());
        QVERIFY(!list.actDeleteWatch->isEnabled());
        // The flag changes the current row only: a selection of several rows offers neither.
        selectRows(list, {12, 7});
        QVERIFY(!list.actAddToWatch->isEnabled());
        QVERIFY(!list.actDeleteWatch->isEnabled());
        selectRows(list, {12});
        ScriptedInteraction user;
        user.answer(QStringLiteral("Please enter you comment"), QStringLiteral("keys missing"));
        // Empties the log so that positions 0 to 3 below are the four steps of this action and
        // nothing from the opening of the list.
        dm.connection.log.clear();
        list.actAddToWatch->trigger();
        const QStringList log = dm.connection.log.mid(0, 4);
        // value() gives an empty text where the log is shorter than expected, so a missing step
        // fails the comparison instead of reading outside the list.
        QCOMPARE(log.value(0), QStringLiteral("BEGIN"));
        QVERIFY(log.value(1).startsWith(QLatin1String("update pl_inventory set needs_attention=1 where id=:id")));
        QVERIFY(log.value(2).startsWith(QLatin1String("insert into pl_inventory_comment")));
        QCOMPARE(log.value(3), QStringLiteral("COMMIT"));
        QCOMPARE(dm.connection.executed.last().params.asString("cmts"), QStringLiteral("ATTENTION : keys missing"));

        // The comment fails: the flag goes back with it, and the user is told.
        dm.connection.failOn = QStringLiteral("insert into pl_inventory_comment");
        dm.connection.log.clear();
        // Called directly and not through the action, so the return value can be seen: false when
        // the pair could not be written.
        QVERIFY(!list.SetNeedsAttention(1, QStringLiteral("again")));
        QVERIFY(dm.connection.log.contains(QStringLiteral("ROLLBACK")));
        QVERIFY(!dm.connection.log.contains(QStringLiteral("COMMIT")));
        // One message in all: the successful run before it told the user nothing.
        QCOMPARE(user.told().size(), 1);
    }

    // The first find of the Locate tab is a query, and a find added with "+" works on the rows
    // already read. The test tells them apart by counting the statements sent, since the number of
    // visible rows could come about either way.
    void locateFindsOnTheServerAndNarrowsOnTheClient()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns, vehicles());
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        QCOMPARE(locate.adsMaster->RecordCount(), 0);
        ModalWatcher watcher;
        // Name finds need rows.
        locate.itmCarIDClick(104, QStringLiteral("Vendor Name"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("This Find is only available when the grid is not empty.")});

        locate.ApplyMenuFilter(102, QStringLiteral("1ft"));
        // The call is copied and not referenced, because further reads are recorded while the test
        // goes on.
        const ScriptedConnection::Call find = lastCall(dm, QStringLiteral("V_PL_LOCATE Where"));
        QCOMPARE(find.sql, QStringLiteral("SELECT V_PL_LOCATE.* FROM V_PL_LOCATE Where (pool_id = 3) and "
                                          "(VIN::text Like ('%'|| :VALUE1 ||'%'))"));
        // The typed "1ft" is bound in capitals and the statement holds only the name :VALUE1, so
        // the text typed by the user does not become part of the SQL.
        QCOMPARE(find.params.asString("VALUE1"), QStringLiteral("1FT"));
        // The script returns all three vehicles whatever the condition says. The VIN 2HGCC does
        // not contain "1FT", so its staying visible shows that the client does not apply the first
        // find a second time.
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
        QCOMPARE(visibleRows(locate), 3); // the server applied the first filter

        // "+" down: the next find narrows the rows read, without a query.
        const qsizetype reads = dm.connection.opened.size();
        locate.btnAddFilter->setChecked(true);
        locate.UpdateActions();
        // Refused while the grid was empty, the vendor name find is offered now that there are
        // rows to narrow.
        QVERIFY(locate.actFindVendorName->isEnabled());
        locate.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("toyota"), QString(), 2, 1);
        QCOMPARE(visibleRows(locate), 1);
        // Counts only statements on the Locate view. Reads of the detail may follow the change of
        // the current row and are no part of the claim.
        int queries = 0;
        for (qsizetype i = reads; i < dm.connection.opened.size(); ++i)
            queries += dm.connection.opened.at(i).sql.contains(QLatin1String("V_PL_LOCATE")) ? 1 : 0;
        QCOMPARE(queries, 0);
        // The label names the fields as the finds name them.
        QCOMPARE(locate.lblFilter->text(), QStringLiteral("1FT in VIN, MAKE ~ toyota"));

        // "&All" of the find menu clears the finds; the rows the server find returned stay
        // until the next find, shown whole.
        const qsizetype beforeAll = dm.connection.opened.size();
        QAction *all = locate.PopMenu->actions().constFirst();
        QCOMPARE(all->text(), QStringLiteral("&All"));
        all->trigger();
        QCOMPARE(dm.connection.opened.size(), beforeAll);
        QCOMPARE(locate.lblFilter->text(), QStringLiteral("All"));
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
        QCOMPARE(visibleRows(locate), 3);
        // So does a find too short to run.
        locate.btnAddFilter->setChecked(false);
        locate.ApplyMenuFilter(102, QStringLiteral("1f"));
        QCOMPARE(watcher.texts.constLast(), QStringLiteral("Filter String Too Short!  Minimum Size is 3"));
        QCOMPARE(dm.connection.opened.size(), beforeAll);
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
        locate.btnAddFilter->setChecked(true);

        // "Same Claim #" of another list shows the claim here, found on the server.
        YardList inventory(&dm, QStringLiteral("Inventory"));
        inventory.FormActivate();
        selectRows(inventory, {7});
        // Puts the static hook back at the end of the scope. Otherwise it would go on pointing at
        // a local "locate" that no longer exists, and another test would call it.
        const ScopedRestore keepTabs(TfrmChildCarData::SelectVehicleTab);
        TfrmChildCarData::SelectVehicleTab = [&locate](const QString &caption) -> TfrmChildCarData * {
            return caption == QLatin1String("Locate") ? &locate : nullptr;
        };
        // With "+" still down the claim would be added to the finds before it. It has to be up so
        // that the claim number becomes the only filter, as the count of 1 then shows.
        locate.btnAddFilter->setChecked(false);
        inventory.actSameClaimNumber->trigger();
        QCOMPARE(locate.FilterCount(), 1);
        QCOMPARE(locate.FilterRecords.constFirst(), (CarFilter::TFilterRec{2, QStringLiteral("CLAIM_NUM"), QStringLiteral("SM-3"), {}}));
        QVERIFY(lastListQuery(dm, QStringLiteral("V_PL_LOCATE Where")).endsWith(QLatin1String("(Upper(CLAIM_NUM::text)=Upper(:VALUE1))")));
        QCOMPARE(lastCall(dm, QStringLiteral("V_PL_LOCATE Where")).params.asString("VALUE1"), QStringLiteral("SM-3"));

        // Year, make and model: the years in order, the values quoted; it cannot join others.
        locate.PromptYearMakeModel = [](TYearMakeModel &values, bool withActive) {
            values = TYearMakeModel{QStringLiteral("2010"), QStringLiteral("2005"), QStringLiteral("fo'rd"), QString(), withActive};
            return int(QDialog::Accepted);
        };
        locate.FindYearMakeModel(false);
        QCOMPARE(locate.FilterRecords.constFirst().Field, QStringLiteral("Year 2005-2010 Make=fo'rd ANY Model Active Cars"));
        const QString ymm = lastListQuery(dm, QStringLiteral("V_PL_LOCATE Where"));
        QVERIFY2(ymm.contains(QLatin1String("(Year::text Between '2005' and '2010')")), qPrintable(ymm));
        QVERIFY(ymm.contains(QLatin1String("upper(Make) like upper('%fo''rd%')")));
        // The condition over year, make and model is refused while "+" is down, so the message has
        // to come and not a second query.
        locate.btnAddFilter->setChecked(true);
        watcher.texts.clear();
        locate.FindYearMakeModel(true);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Cannot add this filter to existing.")});
    }

    void locateDpvFindsNeedADpvPoolAndPhotoCopyASecondStepVehicle_data()
    {
        QTest::addColumn<int>("poolDpv");
        QTest::newRow("DPV pool") << 1;
        QTest::newRow("pool-wide DPV only") << 2;
    }
    void locateDpvFindsNeedADpvPoolAndPhotoCopyASecondStepVehicle()
    {
        QFETCH(int, poolDpv);
        ListDm dm;
        dm.DataAccessEnabled = true;
        // A sold vehicle, billed to its vendor, its DPV price not paid.
        dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
                              {QStringLiteral("dpv_paid_date"), ColumnType::DateTime, 0},
                              {QStringLiteral("vendor_billed_date"), ColumnType::DateTime, 0},
                              {QStringLiteral("adjuster_id"), ColumnType::Integer, 0}},
                             {{qint64(12), QDateTime(QDate(2026, 3, 9), QTime(10, 0)), QVariant(),
                               QDateTime(QDate(2026, 3, 10), QTime(10, 0)), qint64(55)}});
        dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
        const QList<ColumnDesc> columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                                           {QStringLiteral("ctrl_num"), ColumnType::String, 10},
                                           {QStringLiteral("dpv_ready_to_pay"), ColumnType::Integer, 0}};
        // The rows differ in stock number and dpv_ready_to_pay, while the scripted detail is the
        // same for both. That copying is offered for 12 and not for 13 thus depends on a column of
        // the list.
        const QList<QVariantList> rows = {{qint64(12), QStringLiteral("100123"), -1}, {qint64(13), QStringLiteral("123456"), 1}};
        // The pool's value decides two of the actions: with 1 the review find and the forced price
        // are enabled, with 2 both are disabled. Copying the photos is enabled in either case.
        dm.connection.answer(QStringLiteral("from pl_pool where id=:id"), {{QStringLiteral("dpv"), ColumnType::Integer, 0}},
                             {{poolDpv}});
        dm.connection.answer(QStringLiteral("where id=0"), columns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), columns, rows);
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.SetFieldFilter(QStringLiteral("CTRL_NUM"), QStringLiteral("1"), QString(), 2, 1);
        selectRows(locate, {12});
        QAction *needReview = locate.findChild<QAction *>(QStringLiteral("actFindDPVNeedReview"));
        QCOMPARE(needReview->isEnabled(), poolDpv == 1);
        QAction *copy = locate.findChild<QAction *>(QStringLiteral("actCopyPhotosDPVCar"));
        QVERIFY(copy->isEnabled());
        selectRows(locate, {13});
        QVERIFY(!copy->isEnabled());
        selectRows(locate, {12});
        QAction *forced = locate.findChild<QAction *>(QStringLiteral("actForcedSetDPVPrice"));
        QCOMPARE(forced->isEnabled(), poolDpv == 1);
        // With the other pool value the actions below are disabled, so there is nothing left to
        // trigger.
        if (poolDpv != 1)
            return;
        InventoryRecorder windows;
        windows.carSaved = true;
        // Answers each question with Yes, so that the action goes through both of them to the car
        // window.
        ModalWatcher watcher(QMessageBox::Yes);
        forced->trigger();
        QCOMPARE(watcher.texts, (QStringList{QStringLiteral("Vendor was already billed and paid for this Vehicle!!! Do you want to proceed?"),
                                             QStringLiteral("Are You Sure You Want To Set Forced DPV Price?")}));
        QCOMPARE(windows.asked.size(), 1);
        // The request reads like "car 12 mode 5". section() from the third word on leaves "mode
        // 5", which is the part that sets this opening apart from a normal edit.
        QCOMPARE(windows.asked.constFirst().section(u' ', 2), QStringLiteral("mode 5"));

        needReview->trigger();
        // Both finds are on the same column and differ in the value only: -1 for those to be
        // reviewed, 2 for those paid.
        QCOMPARE(locate.FilterRecords.constFirst(), (CarFilter::TFilterRec{1, QStringLiteral("DPV_READY_TO_PAY"), QStringLiteral("-1"), {}}));
        locate.findChild<QAction *>(QStringLiteral("actFindDPVPaid"))->trigger();
        QCOMPARE(locate.FilterRecords.constFirst().Value, QStringLiteral("2"));
    }

    // A duplicate gets the photos (a failed copy is told) and is shown on the Locate tab in the
    // car editor; a vehicle the server did not copy goes no further.
    void duplicateCopiesTheVehicleAndOpensTheCopy()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        selectRows(list, {12});
        // The results of the stored procedure as the list reads them: the id of the new vehicle
        // and its stock number. They are kept apart, 900 and 1500, so that a mix-up would show
        // below.
        ParamList made;
        made.add(QStringLiteral("OINVENTORYID"), 900);
        made.add(QStringLiteral("OCTRLNUM"), 1500);
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"), made);
        // The Locate tab gets a connection of its own, so the scripted copy with id 900 appears
        // there and not among the three vehicles of the list.
        ListDm locateDm;
        locateDm.DataAccessEnabled = true;
        locateDm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        locateDm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns,
                                   {{qint64(900), qint64(1500), QStringLiteral("GC-1"), QStringLiteral("1FTAA"), QStringLiteral("FORD"), 0,
                                     0, 0, 0, QVariant(), QVariant()}});
        TfrmLocate locate;
        locate.SetDataModule(&locateDm);
        locate.FormActivate();
        QString tab;
        const ScopedRestore keepTabs(TfrmChildCarData::SelectVehicleTab);
        // Notes which tab is asked for and hands over the local one. The test can then see both
        // that the change to "Locate" was requested and what was found there.
        TfrmChildCarData::SelectVehicleTab = [&tab, &locate](const QString &caption) -> TfrmChildCarData * {
            tab = caption;
            return &locate;
        };
        InventoryRecorder windows;
        list.show();
        ModalWatcher watcher(QMessageBox::Yes);
        list.findChild<QAction *>(QStringLiteral("actDuplicateInventory"))->trigger();
        QCOMPARE(dm.connection.called.constLast().params.asInteger("IINVENTORYID"), 12);
        QCOMPARE(watcher.texts.value(0), QStringLiteral("Are You Sure You Want To DUPLICATE Stock #1012 ?"));
        // In this test the copying of the photos fails. The duplicate exists by then, so the user
        // is told and the steps behind it go on all the same.
        QVERIFY(watcher.texts.contains(QStringLiteral("The photos of the vehicle could not be copied to its duplicate.")));
        QCOMPARE(tab, QStringLiteral("Locate"));
        // The copy is found by its id and not by its stock number, and the same id goes to the car
        // window.
        QCOMPARE(locate.FilterRecords.constFirst().Value, QStringLiteral("900"));
        QCOMPARE(windows.asked, QStringList{QStringLiteral("car 900 mode 0")});

        // Replaces the earlier result by zeros, the sign that the server made no copy.
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"),
                                         [] { ParamList none; none.add(QStringLiteral("OINVENTORYID"), 0); none.add(QStringLiteral("OCTRLNUM"), 0); return none; }());
        // The records of the first run are cleared, since the checks below are about what the
        // second run does not do.
        tab.clear();
        windows.asked.clear();
        watcher.texts.clear();
        list.findChild<QAction *>(QStringLiteral("actDuplicateInventory"))->trigger();
        QCOMPARE(watcher.texts.size(), 1);
        // The hook was not called, so the program did not change to the Locate tab, and no car
        // window was opened either.
        QVERIFY(tab.isEmpty());
        QCOMPARE(windows.asked, QStringList{});
    }

    // The title button and the quick menu's "Check In" run the barcode readers in their modes.
    void titleAndCheckInMenusRunTheBarcodeReaders()
    {
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        InventoryRecorder windows;
        // Triggers the entries by the beginning of their object names, so separators and other
        // entries of the menus are passed over.
        const auto run = [](QMenu *menu) {
            for (QAction *item : menu->actions())
                if (item->objectName().startsWith(QLatin1String("actRead")))
                    item->trigger();
        };
        run(list.popTitle);
        // The readers of "Check In" are in a sub menu, so its menu has to be fetched from the
        // entry first. The order of the calls, title menu before quick menu, is the order expected
        // below.
        for (QAction *item : list.popDo->actions())
            if (item->menu() && item->text() == QLatin1String("Check In"))
                run(item->menu());
        QCOMPARE(windows.asked, (QStringList{QStringLiteral("reader OTI"), QStringLiteral("reader OTO"), QStringLiteral("reader FTI"),
                                             QStringLiteral("reader VIN"), QStringLiteral("reader TITLE")}));
    }

    // The Locate tab's third-party-loss, key and event finds run on the server over its view.
    void locateFindsFlagsAndEvents()
    {
        ListDm dm;
        prepare(dm);
        QList<ColumnDesc> columns = kColumns;
        // The finds for these flags need their columns in the list, so they are added to the
        // common ones. No rows are scripted: the statement sent is checked, not its result.
        for (const char *flag : {"third_party_loss", "keys", "keys_exempt"})
            columns.append({QLatin1String(flag), ColumnType::Integer, 0});
        dm.connection.answer(QStringLiteral("where id=0"), columns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), columns, {});
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.UpdateActions();
        QStringList lookups;
        // Answers as the lookup page does, with the display text in Value and the key in Value2.
        // The key 12 is what has to appear in the condition as event_id=12.
        locate.PromptFilterPage = [&lookups](int kind, const QString &caption, const QString &, const QString &, const QString &sql,
                                             bool, TFilterAnswer &answer) {
            // A lookup on the expected list is shortened to "events". Any other SQL is noted in
            // full, so a failure shows what was asked instead.
            lookups << QStringLiteral("%1 %2 %3").arg(kind).arg(caption, sql.contains(QLatin1String("stringtype=42")) ? "events" : sql);
            answer.Value = QStringLiteral("VENDOR: TOW, Towing");
            answer.Value2 = QStringLiteral("12");
            return true;
        };
        // A failing check in here leaves only this lambda; the failure is recorded, but the calls
        // after it still run. The old filter is cleared first, so the last statement found belongs
        // to the action just triggered.
        const auto find = [&](const char *name, const char *expected) {
            QAction *action = locate.findChild<QAction *>(QLatin1String(name));
            QVERIFY2(action && action->isEnabled(), name);
            locate.ClearFilter();
            action->trigger();
            const QString sql = lastListQuery(dm, QStringLiteral("FROM V_PL_LOCATE Where"));
            QVERIFY2(sql.contains(QLatin1String(expected), Qt::CaseInsensitive), qPrintable(QLatin1String(name) + u' ' + sql));
        };
        find("actFindThirdPartyLoss", "third_party_loss");
        find("actFindNoKeys", "keys");
        // The runs of blanks belong to the statement as the tab builds it and have to be matched
        // exactly. The open-event find also demands that date_finished is null, which the find for
        // any event leaves out.
        find("actFindCarsWithEvent", "event_id=12         and date_requested is not null         and date_finished is null");
        find("actFindCarsWithAnyEvent", "event_id=12         and date_requested is not null))");
        // Two lookups for four finds: the flags for third-party loss and keys are found without
        // asking anything.
        QCOMPARE(lookups, (QStringList{"0 Select Open Event... events", "0 Select Event... events"}));
    }

    // "Internal Status..." of every vehicle list finds the chosen status of the login domain's
    // list whatever its case, and only where the list has the column; the Locate tab asks the
    // dates the vehicles came to the lot between as well, and finds on the server.
    void internalStatusFinds()
    {
        ListDm dm;
        prepare(dm);
        QStringList asked;
        // Makes a prompt that returns the given status and writes down what it was asked. The
        // status is copied into the prompt, which is called after this function has returned; the
        // notes go to the shared list.
        const auto answerWith = [&asked](const QString &status) {
            return [&asked, status](int kind, const QString &caption, const QString &label, const QString &, const QString &sql, bool,
                                    TFilterAnswer &answer) {
                asked << QStringLiteral("%1 %2 %3 %4").arg(kind).arg(caption, label,
                                                             sql.contains(QLatin1String("stringtype=20")) ? "statuses" : sql);
                answer.Value = answer.Label = status;
                // Kind 7 is the page with a list and two dates. There the dates take both values
                // and the status is left in Label alone, so the order of these assignments
                // matters.
                if (kind == 7) {
                    answer.Value = QStringLiteral("01-MAR-2026");
                    answer.Value2 = QStringLiteral("31-MAR-2026");
                }
                return true;
            };
        };
        {
            // Runs in a block of its own before the column is added, and shows the action disabled
            // while the list has no internal_status.
            YardList without(&dm, QStringLiteral("Inventory"));
            without.FormActivate();
            without.UpdateActions();
            QVERIFY(!without.actFindInternalStatus->isEnabled());
        }
        // Column and values are appended at the end of the scripted answer, where they do not move
        // the other values. "Hold", "hold" and "Ready" differ in case on purpose of the count
        // below: "HOLD" has to find two.
        dm.connection.columns.append({QStringLiteral("internal_status"), ColumnType::String, 50});
        const QStringList statuses{QStringLiteral("Hold"), QStringLiteral("hold"), QStringLiteral("Ready")};
        for (int i = 0; i < dm.connection.rows.size(); ++i)
            dm.connection.rows[i].append(statuses.at(i));
        // A new list is opened, as the column becomes known only through a read made after it was
        // added.
        YardList list(&dm, QStringLiteral("Inventory"));
        list.FormActivate();
        list.UpdateActions();
        QVERIFY(list.actFindInternalStatus->isEnabled());
        QCOMPARE(list.actFindInternalStatus->text(), QStringLiteral("Internal Status..."));
        list.PromptFilterPage = answerWith(QStringLiteral("HOLD"));
        list.actFindInternalStatus->trigger();
        QCOMPARE(asked, QStringList{QStringLiteral("0 Select... Internal Status statuses")});
        QCOMPARE(list.FilterRecords.constFirst().Kind, int(CarFilter::EqualsAnyCase));
        QCOMPARE(list.FilterRecords.constFirst().Field.toUpper(), QStringLiteral("INTERNAL_STATUS"));
        QCOMPARE(visibleRows(list), 2);

        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns, {});
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.UpdateActions();
        QCOMPARE(locate.actFindInternalStatus->text(), QStringLiteral("Internal Status and Moved to Lot Dates..."));
        QVERIFY(locate.actFindInternalStatus->isEnabled()); // whatever the list holds
        asked.clear();
        // The Locate tab asks through a hook with fewer arguments. The wrapper fills in the two
        // that are missing and passes the rest on, so both tabs are answered by the same code.
        locate.PromptFilter = [page = answerWith(QStringLiteral(" hold "))](int kind, const QString &caption, const QString &label,
                                                                          const QString &sql, TFilterAnswer &answer) {
            return page(kind, caption, label, QString(), sql, false, answer);
        };
        locate.actFindInternalStatus->trigger();
        QCOMPARE(asked, QStringList{QStringLiteral("7 Select... Internal Status statuses")});
        const QString sql = lastListQuery(dm, QStringLiteral("FROM V_PL_LOCATE Where"));
        // The status " hold " is trimmed, put in capitals and followed by %, so it finds
        // everything that begins with it. The label below keeps the small letters of the entry.
        QVERIFY2(sql.contains(QLatin1String("(Upper(INTERNAL_STATUS) Like 'HOLD%') and  (MOVED_TO_LOT_DATE between "
                                            "to_date('01-MAR-2026','DD-MON-YYYY') and to_date('31-MAR-2026','DD-MON-YYYY'))")),
                 qPrintable(sql));
        QCOMPARE(locate.lblFilter->text(), QStringLiteral("Status: hold; To lot: 01-MAR-2026-31-MAR-2026"));
    }

    // "Alt.Stock #..." (F6) is offered only on an open list that has alternate stock numbers;
    // "Last Alt.Stock #" stays, as it can ask for one.
    void altStockFindNeedsItsColumn_data()
    {
        QTest::addColumn<bool>("column");
        QTest::newRow("list with alternate stock numbers") << true;
        QTest::newRow("list without them") << false;
    }
    void altStockFindNeedsItsColumn()
    {
        QFETCH(bool, column);
        ListDm dm;
        prepare(dm);
        // Each vehicle gets "A-" and its stock number, for example A-1112 for vehicle 112. Column
        // and values are added only for the first data row, so the second opens a list without
        // them.
        if (column) {
            dm.connection.columns.append({QStringLiteral("alt_stock_num"), ColumnType::String, 20});
            for (QVariantList &row : dm.connection.rows)
                row.append(QStringLiteral("A-%1").arg(row.at(1).toLongLong()));
        }
        YardList list(&dm, QStringLiteral("Inventory"));
        list.UpdateActions();
        // Before the activation nothing has been read, so the fields are not known and the find
        // may not be offered in either data row.
        QVERIFY(!list.actFindAltStockNum->isEnabled()); // not open yet
        list.FormActivate();
        list.UpdateActions();
        QCOMPARE(list.actFindAltStockNum->isEnabled(), column);
        QCOMPARE(list.actFindAltStockNum->shortcut(), QKeySequence(Qt::Key_F6));
        QVERIFY(list.actFindLastAltStockNum->isEnabled());
        if (!column)
            return;
        ScriptedInteraction user;
        // Blanks around the entry and the small letter must not matter: " a-1112 " finds the one
        // vehicle with A-1112.
        user.answer(QStringLiteral("Enter Alt.Stock #"), QStringLiteral(" a-1112 "));
        list.actFindAltStockNum->trigger();
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(visibleRows(list), 1);
    }

    // "License Plate..." of the Locate tab asks with its own history and finds the plate on the
    // server, as the Inventory tab's does.
    void locateFindsByLicensePlate()
    {
        ListDm dm;
        prepare(dm);
        QList<ColumnDesc> columns = kColumns;
        columns.append({QStringLiteral("license_plate_num"), ColumnType::String, 12});
        QList<QVariantList> rows = vehicles();
        // The plates are AB1-12, AB1-112 and AB1-7, all of which hold the entry "ab1".
        for (QVariantList &row : rows)
            row.append(QStringLiteral("AB1-%1").arg(row.at(0).toLongLong()));
        dm.connection.answer(QStringLiteral("where id=0"), columns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), columns, rows);
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        ScriptedInteraction user;
        user.answer(QStringLiteral("Enter License Plate"), QStringLiteral(" ab1 "));
        QAction *plate = locate.findChild<QAction *>(QStringLiteral("actFindLicensePlate"));
        QVERIFY(plate && plate->isEnabled());
        plate->trigger();
        // The section is the one under which the prompt keeps its earlier entries; one element
        // shows that the user was asked once.
        QCOMPARE(user.sections, QStringList{QStringLiteral("30")});
        QCOMPARE(user.texts.value(0), QStringLiteral("License Plate"));
        const ScriptedConnection::Call find = lastCall(dm, QStringLiteral("FROM V_PL_LOCATE Where"));
        QVERIFY2(find.sql.contains(QLatin1String("Upper(LICENSE_PLATE_NUM")) && find.sql.contains(QLatin1String("Like")),
                 qPrintable(find.sql));
        // The entry is trimmed but bound in small letters, unlike the VIN find, which binds
        // capitals. The statement itself brings the column to one case with Upper.
        QCOMPARE(find.params.asString("VALUE1"), QStringLiteral("ab1"));
        QCOMPARE(locate.lblFilter->text(), QStringLiteral("ab1 in LICENSE_PLATE_NUM"));
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
    }

    // The Locate tab's finds over a list and two dates take the text the user types into the
    // filter dialog's list box: a keyword the list does not hold, the beginning of a status, or
    // nothing at all (every comment, every status).
    void locateTypedLookupPages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("label");
        const QString comments = QStringLiteral("actFindByCarComment");
        const QString statuses = QStringLiteral("actFindInternalStatus");
        QTest::newRow("keyword") << comments << QStringLiteral("rust") << QStringLiteral("and (upper(cmts) like '%RUST%')))")
                                 << QStringLiteral("cmts like RUST");
        // A quote in the keyword is doubled in the SQL text, as this condition is built from the
        // typed word and not from a bound value. The label shows it single, as the user typed it.
        QTest::newRow("keyword with a quote") << comments << QStringLiteral("o'k") << QStringLiteral("and (upper(cmts) like '%O''K%')))")
                                              << QStringLiteral("cmts like O'K");
        // Without a keyword the condition becomes 1=1 and holds for any comment, so the rest of
        // the statement needs no second form.
        QTest::newRow("no keyword") << comments << QString() << QStringLiteral("and (1=1)))") << QStringLiteral("ALL cmts");
        QTest::newRow("beginning of a status") << statuses << QStringLiteral("ho") << QStringLiteral("(Upper(INTERNAL_STATUS) Like 'HO%')")
                                               << QStringLiteral("Status: ho; To lot: ");
        QTest::newRow("no status") << statuses << QString() << QStringLiteral("(Upper(INTERNAL_STATUS) Like '%')")
                                   << QStringLiteral("Status: ALL; To lot: ");
    }
    void locateTypedLookupPages()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, condition);
        QFETCH(QString, label);
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns, vehicles());
        const QList<ColumnDesc> lookup = {{QStringLiteral("key"), ColumnType::Integer, 0}, {QStringLiteral("display"), ColumnType::String, 40}};
        // The blank first line of the lookup comes from a statement of its own on "dual", while
        // the statuses are read by their stringtype.
        dm.connection.answer(QStringLiteral("from dual"), lookup, {{QVariant(), QVariant()}});
        dm.connection.answer(QStringLiteral("stringtype=20"), lookup, {{qint64(1), QStringLiteral("Hold")}, {qint64(2), QStringLiteral("Ready")}});
        TFrameRegistry registry; // the real filter dialog
        ProvidePrinting(registry);
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        ModalWatcher watcher;
        bool asked = false;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("cmbLookup7"));
            // The box must be editable, or a keyword the list does not hold could not be typed. If
            // it is not, the dialog is rejected and the flag "asked" stays false, which fails the
            // test below.
            if (!box || !box->lineEdit())
                return qobject_cast<QDialog *>(dialog)->reject();
            asked = true;
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            // Empties the box even when nothing is typed afterwards. Typing an empty text would
            // leave the offered entry standing, and the rows for "nothing at all" would test
            // something else.
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(box->lineEdit(), typed);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        };
        QAction *find = locate.findChild<QAction *>(action);
        QVERIFY(find);
        find->trigger();

        // A rejected dialog would end the action quietly, so this makes sure the page really was
        // filled in.
        QVERIFY(asked);
        const QString sql = lastListQuery(dm, QStringLiteral("FROM V_PL_LOCATE Where"));
        QVERIFY2(sql.contains(condition), qPrintable(sql));
        QVERIFY2(locate.lblFilter->text().startsWith(label), qPrintable(locate.lblFilter->text()));
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
    }

    // The trail is written with the delete, in its transaction: a refused delete leaves none,
    // and a trail that cannot be written leaves the delete as it is.
    void deletedVehicleIsLoggedWithItsDelete_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("trailFails");
        QTest::newRow("deleted") << false << false;
        QTest::newRow("refused") << true << false;
        QTest::newRow("trail refused") << false << true;
    }

    void deletedVehicleIsLoggedWithItsDelete()
    {
        QFETCH(bool, refused);
        QFETCH(bool, trailFails);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        list.actDelete->setVisible(true);
        list.FormActivate();
        selectRows(list, {7});
        // The two failures are made differently: the delete is refused by a piece of its SQL, the
        // trail by the name of its stored procedure.
        if (refused)
            dm.connection.failOn = QStringLiteral("Delete From PL_INVENTORY");
        if (trailFails)
            dm.connection.procErrors.insert(dm.adsLogDeleteCar->StoredProcName(), QStringLiteral("the trail is refused"));
        const qsizetype before = dm.connection.log.size();
        ModalWatcher yes(QMessageBox::Yes);
        list.actDelete->trigger();
        QCOMPARE(yes.texts.value(0), QStringLiteral("Do you really want to Delete this Record?"));
        // Only the log from the action on, so that the first statement must be the BEGIN of the
        // delete's own transaction.
        const QStringList statements = dm.connection.log.mid(before);
        const qsizetype deleted = statements.indexOf(QStringLiteral("Delete From PL_INVENTORY Where ID=:key"));
        qsizetype logged = -1;
        // Finds the place of the trail in the log by a part of its name; -1 stays if it was not
        // called.
        for (qsizetype i = 0; i < statements.size(); ++i)
            logged = statements.at(i).contains(QLatin1String("LOG_DELETE_CAR")) ? i : logged;
        // The delete has to be in the log behind BEGIN at position 0, hence greater than 0. This
        // also refuses the -1 of a delete that was not sent.
        QVERIFY2(deleted > 0 && statements.first() == QLatin1String("BEGIN"), qPrintable(statements.join(u'\n')));
        if (refused) {
            QCOMPARE(logged, -1);
            QVERIFY2(statements.indexOf(QStringLiteral("ROLLBACK")) > deleted, qPrintable(statements.join(u'\n')));
            QVERIFY(!statements.contains(QStringLiteral("COMMIT")));
            QCOMPARE(list.adsMaster->RecordCount(), 3);
        } else {
            QVERIFY2(logged > deleted, qPrintable(statements.join(u'\n')));
            // The trail is written in the delete's transaction, where the database still knows
            // the vehicle was the session's, and a refused trail does not undo the delete.
            const qsizetype committed = statements.indexOf(QStringLiteral("COMMIT"));
            QVERIFY2(committed > logged, qPrintable(statements.join(u'\n')));
            QVERIFY(!statements.contains(QStringLiteral("ROLLBACK")));
            QCOMPARE(list.adsMaster->RecordCount(), 2);
            // The confirmation is the only text, so a trail that could not be written is not
            // reported to the user.
            QCOMPARE(yes.texts.size(), 1);
        }
    }

    // Moving a vehicle off the lot keeps the move when its trail cannot be written; a refused
    // move is shown and the vehicle stays listed.
    void offLotStaysWhateverItsTrail_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("trailFails");
        QTest::newRow("moved") << false << false;
        QTest::newRow("trail refused") << false << true;
        QTest::newRow("move refused") << true << false;
    }

    void offLotStaysWhateverItsTrail()
    {
        QFETCH(bool, refused);
        QFETCH(bool, trailFails);
        ListDm dm;
        prepare(dm);
        YardList list(&dm, QStringLiteral("Inventory"));
        ScriptedInteraction user;
        // The date prompt is answered with a date this time, so the move is carried out and not
        // cancelled.
        user.answer(QStringLiteral("Select Off Lot Date"), QDate(2026, 3, 2));
        list.actMarkOffLot->setVisible(true);
        list.FormActivate();
        selectRows(list, {7});
        if (refused)
            dm.connection.failOn = QStringLiteral("set offlot_date");
        if (trailFails)
            dm.connection.procErrors.insert(dm.adsLogMoveOffLot->StoredProcName(), QStringLiteral("the trail is refused"));
        const qsizetype before = dm.connection.log.size();
        list.actMarkOffLot->trigger();
        const QStringList statements = dm.connection.log.mid(before);
        // Holds for all three data rows: neither a refused move nor a failed trail leads to a
        // rollback.
        QVERIFY2(!statements.contains(QStringLiteral("ROLLBACK")), qPrintable(statements.join(u'\n')));
        // The vehicle leaves the list as soon as the move itself succeeded, so a failed trail
        // gives 2 just as a clean run does.
        QCOMPARE(list.adsMaster->RecordCount(), refused ? 3 : 2);
        // Only the refused move is told to the user; the failed trail passes without a message.
        QCOMPARE(user.told().size(), refused ? 1 : 0);
    }

    void locateChangesYardsClearsFloorPlansAndCopiesVins()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("from pl_pool where id=:id"), {{QStringLiteral("flag"), ColumnType::Integer, 0}}, {{1}});
        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns, vehicles());
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        // The letter "o" is in FORD, TOYOTA and HONDA, so the find fills the grid with all three
        // vehicles whether or not the rows are looked at again.
        locate.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("o"), QString(), 2, 1);
        QString yardSql;
        locate.PromptFilter = [&yardSql](int, const QString &, const QString &, const QString &sql, TFilterAnswer &answer) {
            yardSql = sql;
            // As the lookup page answers: the display text, and the key beside it.
            answer.Value = QStringLiteral("M - Main Yard");
            answer.Value2 = QStringLiteral("5");
            return true;
        };
        selectRows(locate, {12, 7});
        const qsizetype before = dm.connection.executed.size();
        const qsizetype reads = dm.connection.opened.size();
        locate.findChild<QAction *>(QStringLiteral("actChangeYard"))->trigger();
        QVERIFY(yardSql.contains(QLatin1String("pool_id=3")));
        const QList<ScriptedConnection::Call> moves = dm.connection.executed.mid(before);
        // One statement for each selected vehicle. The key 5 from Value2 is written and not the
        // display text, and the pool is part of the condition beside the id.
        QCOMPARE(moves.size(), 2);
        for (const ScriptedConnection::Call &move : moves) {
            QCOMPARE(move.sql, QStringLiteral("update pl_inventory set location_id=:yard where id=:id and pool_id=:pool_id"));
            QCOMPARE(move.params.asInteger("yard"), 5);
            QCOMPARE(move.params.asInteger("pool_id"), 3);
        }
        // Compared as sets, so the test does not fix the order in which the vehicles are moved.
        QCOMPARE(QSet<qint64>({moves.at(0).params.asInteger("id"), moves.at(1).params.asInteger("id")}), QSet<qint64>({12, 7}));
        // After the move the Locate view must have been read at least once more, so that the grid
        // shows the new yard.
        bool reread = false;
        for (qsizetype i = reads; i < dm.connection.opened.size(); ++i)
            reread = reread || dm.connection.opened.at(i).sql.contains(QLatin1String("V_PL_LOCATE"));
        QVERIFY(reread);

        // A failed write is shown; the floor plan's row is read again after the clearing.
        selectRows(locate, {7});
        QAction *clear = locate.findChild<QAction *>(QStringLiteral("actClearFloorPlanData"));
        QVERIFY(clear->isEnabled());
        dm.connection.failOn = QStringLiteral("fp_document_num=null");
        ModalWatcher watcher(QMessageBox::Yes);
        clear->trigger();
        // Two texts: the question, answered with Yes, and then the error of the failed statement.
        QCOMPARE(watcher.texts.size(), 2);
        QCOMPARE(watcher.texts.constFirst(), QStringLiteral("Are you sure you want to Clear Floor Plan Payment for Selected Vehicle?"));
        QVERIFY2(watcher.texts.constLast().contains(QLatin1String("value too long")), qPrintable(watcher.texts.constLast()));
        // Takes the scripted failure away, so the steps that follow run on a working connection.
        dm.connection.failOn.clear();

        // "Copy VIN" puts the one selected vehicle's VIN on the clipboard.
        QAction *copy = locate.findChild<QAction *>(QStringLiteral("actCopyVIN"));
        QVERIFY(copy->isEnabled());
        copy->trigger();
        // 2HGCC is the VIN of vehicle 7, the one still selected after the failed clearing.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2HGCC"));
        selectRows(locate, {12, 7});
        QVERIFY(!copy->isEnabled());
    }

    // The Locate tab's own actions open the floor plan payment, the accounting journal and
    // the car preview of the one selected vehicle; the download is an administrator's.
    void locateOpensFloorPlanAccountingAndCarPreview()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("from pl_pool where id=:id"), {{QStringLiteral("flag"), ColumnType::Integer, 0}}, {{1}});
        dm.connection.answer(QStringLiteral("where id=0"), kColumns, {});
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), kColumns, vehicles());
        InventoryRecorder windows;
        // All three recorders write into this one list, so the order in which different kinds of
        // windows open can be compared as a whole.
        QStringList &opened = windows.asked;
        AccountingRecorder accounting;
        accounting.floorPlan = [](const TWindowPlace &, qint64) { return true; };
        accounting.whileAsked = [&](const QString &request) { opened << request; };
        PrintingRecorder documents;
        documents.whileAsked = [&](const QString &request) { opened << request; };
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("o"), QString(), 2, 1);
        selectRows(locate, {7});
        const auto action = [&locate](const char *name) { return locate.findChild<QAction *>(QLatin1String(name)); };
        // One car preview: the report's, also heading the tab's own actions.
        QCOMPARE(locate.findChildren<QAction *>(QStringLiteral("actCarView")).size(), 1);
        QVERIFY(locate.MainMenu1->actions().contains(action("actCarView")));
        // The order of the names is the order expected below, and each action gets the one
        // selected vehicle 7.
        for (const char *name : {"actCarView", "actEditFloorPlanData", "actAccountingData"}) {
            QVERIFY2(action(name)->isEnabled(), name);
            QVERIFY2(action(name)->toolTip().isEmpty() || !action(name)->toolTip().contains(QLatin1String("Not available")), name);
            action(name)->trigger();
        }
        QCOMPARE(action("actAccountingData")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
        // The list has no auction column: the preview runs with auction 0.
        QCOMPARE(opened, (QStringList{QStringLiteral("car view 0 7 0"), QStringLiteral("floor plan 7"), QStringLiteral("accounting 7")}));
        // Two rows: no floor plan; the journal follows the current row.
        selectRows(locate, {12, 7});
        QVERIFY(!action("actEditFloorPlanData")->isEnabled());
        QVERIFY(!action("actDownloadDocs")->isEnabled());
        // The session is copied, changed and set again as a whole; the actions are updated after
        // that, so the new right takes effect.
        TSession admin = dm.Session;
        admin.IsAdmin = true;
        dm.SetSession(admin);
        locate.UpdateActions();
        QVERIFY(action("actDownloadDocs")->isEnabled());
        // The download is the administrator's whatever the selection.
        locate.gridMain->clearSelection();
        locate.UpdateActions();
        QVERIFY(action("actDownloadDocs")->isEnabled());
    }

    // The same date find keeps its value in two forms. As the first find it goes to the server
    // with the text as entered; added with "+", the dates are turned into year, month and day, an
    // order in which they also compare correctly as text.
    void locateDateFindsCompareOnTheClientWhenAdded()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE"), kColumns, vehicles());
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.PromptFilter = [](int kind, const QString &, const QString &, const QString &, TFilterAnswer &answer) {
            // Kind 5 is the page with two dates. Any other kind counts as cancelled, and the check
            // of the first filter would then fail.
            if (kind != 5)
                return false;
            answer.Value = QStringLiteral("01-MAR-2026");
            answer.Value2 = QStringLiteral("31-MAR-2026");
            return true;
        };
        locate.FindByDate(60);
        QCOMPARE(locate.FilterRecords.constFirst().Value, QStringLiteral("01-MAR-2026"));
        locate.btnAddFilter->setChecked(true);
        locate.FindByDate(66);
        QCOMPARE(locate.FilterRecords.at(1).Field, QStringLiteral("closed_date"));
        QCOMPARE(locate.FilterRecords.at(1).Value, QStringLiteral("2026/03/01"));
        QCOMPARE(locate.FilterRecords.at(1).Value2, QStringLiteral("2026/03/31"));
        // Only vehicle 112 was closed within the month asked for. Vehicle 7 was closed in the
        // month after it, and vehicle 12 has no closing date.
        QCOMPARE(visibleRows(locate), 1);
    }

    // The five barcode readers of the "Check In" menu open in their modes.
    void barcodeReadersOpenInTheirModes()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE"), kColumns, vehicles());
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        InventoryRecorder windows;
        // Each only opens its reader: the list keeps its rows, its order and its selection.
        locate.SetFieldFilter(QStringLiteral("CTRL_NUM"), QStringLiteral("10"), QString(), 3, 1);
        QCOMPARE(locate.adsMaster->RecordCount(), 3);
        // One selected vehicle, so that a reader which changed the selection or read the list
        // again would be noticed in the two checks behind the loop.
        selectRows(locate, {7});
        const qsizetype reads = dm.connection.opened.size();
        for (QAction *reader : {locate.actReadOTIBarcode, locate.actReadOTOBarcode, locate.actReadFTIBarcode,
                                locate.actReadCheckInVINBarcode, locate.actReadCheckInTitleBarcode}) {
            QVERIFY(reader->isEnabled());
            reader->trigger();
        }
        // The count covers every read of this connection, so not even the detail may be read again
        // while the readers open.
        QCOMPARE(dm.connection.opened.size(), reads);
        QCOMPARE(locate.gridMain->SelectedRows().size(), 1);
        QCOMPARE(windows.asked, (QStringList{QStringLiteral("reader OTI"), QStringLiteral("reader OTO"), QStringLiteral("reader FTI"),
                                             QStringLiteral("reader VIN"), QStringLiteral("reader TITLE")}));
        QCOMPARE(locate.actReadCheckInVINBarcode->text(), QStringLiteral("Read Check-In VIN Barcode..."));
    }
};

} // namespace tst_vehiclelists

// Makes the main() that creates the application object, needed here for the widgets, and runs the
// slots of the class. The class is declared in a source file, so its generated meta-object code
// has to be included below it.
QTEST_MAIN(tst_vehiclelists::TestVehicleLists)
#include "tst_vehiclelists.moc"
