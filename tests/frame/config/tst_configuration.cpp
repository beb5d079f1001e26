// The configuration editor without a server: every page opens by its component name and reads
// its lists then, and the editor stays there; the pool row's save writes only the columns that
// changed (never the running numbers); in-use and shared rows are refused.
#include "frame/config/configlist.h"
#include "frame/config/configmenus.h"
#include "frame/config/configuration.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/radiogroup.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "inventoryrecorder.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QSpinBox>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace tst_configuration {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

// Scripts the pool table with one row, id 3, the id the tests pass to ExecuteModeless. Columns and
// values are matched by position, so a new column needs its value at the same place in the row.
// The values are asserted on later: running number 41, stale_titles 30, photo counts 4, 8 and 12,
// and the DPV ids 61, 72 and 81. A test that passes no dpv gets 0, a pool where direct purchases
// are not allowed.
void givePool(Dm &dm, qint64 dpv = 0)
{
    const auto col = [](const char *name, ColumnType type) { return ColumnDesc{QLatin1String(name), type, 0}; };
    dm.connection.tables.insert(
        QStringLiteral("pl_pool"),
        {{col("id", ColumnType::Integer), col("code", ColumnType::String), col("name", ColumnType::String),
          col("ctrl_num", ColumnType::Integer), col("stale_titles", ColumnType::Integer), col("dpv", ColumnType::Integer),
          col("domain_shortname", ColumnType::String), col("license_states", ColumnType::String),
          col("dpv_buyer_id", ColumnType::Integer), col("dpv_adjuster_id", ColumnType::Integer),
          col("dpv_filing_id", ColumnType::Integer), col("label_printer", ColumnType::String),
          col("img_photos_x", ColumnType::Integer), col("img_photos_y", ColumnType::Integer),
          col("img_photos_z", ColumnType::Integer)},
         {{qint64(3), QStringLiteral("DEMO"), QStringLiteral("Demo Pool"), qint64(41), qint64(30), dpv,
           QStringLiteral("dm"), QString(), qint64(61), qint64(72), qint64(81), QString(), qint64(4), qint64(8),
           qint64(12)}}});
}

// id and name, and a second text column, of a lookup or list.
QList<ColumnDesc> idNameColumns(const char *other = "company_name")
{
    // Rows scripted with these columns must give three values in this order. The third column is
    // named to suit the query: "code" for zones, "short_name" for yards, "plan_code" for fee
    // plans, while the default serves the DPV lookups.
    return {{QStringLiteral("id"), ColumnType::Integer, 0},
            {QStringLiteral("name"), ColumnType::String, 100},
            {QLatin1String(other), ColumnType::String, 100}};
}

// The editor of a data module, shown at a page by its component name (not locked to it).
// The last UPDATE the editor sent.
QString lastUpdate(const Dm &dm)
{
    // A later match overwrites an earlier one, so the newest statement wins. The text stays empty
    // when no UPDATE was sent, and an empty text would satisfy any "does not contain" check; the
    // callers therefore also ask for a column that must be in it.
    QString update;
    for (const auto &call : std::as_const(dm.connection.executed))
        if (call.sql.startsWith(QLatin1String("UPDATE")))
            update = call.sql;
    return update;
}

// Opens the editor on pool 3 first and changes the tab afterwards, as a user would. StartPage
// stays empty this way, so the tab bar remains enabled and the page fills its lists from the tab
// change rather than from the opening.
void showPage(TfrmConfiguration &editor, const char *page)
{
    editor.ExecuteModeless(3, false);
    editor.PageControl->setCurrentWidget(editor.Page(QLatin1String(page)));
}

// A string list's rows: id, stringtype, skey, sdesc.
QList<ColumnDesc> stringColumns()
{
    // A scripted row has to give six values in this order, such as 7, 15, "DEMO", "SV", "", "".
    // What svalue and svalue1 hold depends on the list: a license type keeps its allowed title
    // types in svalue, a web link its address, a shared event has "VENDOR" in svalue1.
    return {{QStringLiteral("id"), ColumnType::Integer, 0},
            {QStringLiteral("stringtype"), ColumnType::Integer, 0},
            {QStringLiteral("skey"), ColumnType::String, 32},
            {QStringLiteral("sdesc"), ColumnType::String, 128},
            {QStringLiteral("svalue"), ColumnType::String, 4000},
            {QStringLiteral("svalue1"), ColumnType::String, 4000}};
}

} // namespace

// Each test function builds its own data module on the stack, scripts the answers and only then
// makes the editor. Keep that order: the editor holds a pointer to the data module and is
// destroyed before it, and answers must be in place when a page reads its lists. Functions ending
// in _data supply the rows for the test of the same name, which Qt Test runs once per row.
class TestConfiguration : public QObject
{
    Q_OBJECT

    // The workstation's printers as a test function sees them: none unless it says.
    std::optional<PrintingRecorder> m_printing;

private Q_SLOTS:
    // Qt Test calls this once before the first test. Test mode moves the writable standard
    // locations to separate folders, so that a run leaves the user's own settings and files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Runs before every test function and again before every data row, so printers set by one
        // test cannot reach the next.
        m_printing.emplace();
    }
    // Qt Test calls cleanup after a failed test as well, so the recorder is gone before the next
    // init makes a new one.
    void cleanup() { m_printing.reset(); }

    // Each row pairs a page's component name with a piece of SQL that one of the editor's queries
    // must contain. An empty piece skips that check; it does not demand that the page reads
    // nothing.
    void pageOpensByKey_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("reads");
        QTest::newRow("general") << "tshGeneral" << "";
        QTest::newRow("summary") << "tshSummary" << "";
        QTest::newRow("accounting") << "tshAccounting" << "";
        QTest::newRow("reports") << "tshReports" << "";
        QTest::newRow("dpv") << "tshDPV" << "";
        QTest::newRow("scanning") << "tshScan" << "";
        QTest::newRow("hidden settings") << "tshHiddenSettings" << "";
        QTest::newRow("virtual bidding") << "tsVirtualBidding" << "from pl_virbid_increment";
        QTest::newRow("zones") << "tshZones" << "from pl_route";
        // The upper case and the trailing blank are deliberate: the name must find its page
        // regardless of case and surrounding blanks.
        QTest::newRow("yards, any case") << "TSLOCATIONS " << "from pl_location";
        QTest::newRow("user settings") << "tshUserSettings" << "from app_user_settings";
        QTest::newRow("drivers") << "tshDrivers" << "stringtype = 13";
        QTest::newRow("title codes") << "tshTitleCodes" << "stringtype = 22";
        QTest::newRow("web links") << "tsWEBLinks" << "stringtype = 17";
        QTest::newRow("colours by short code") << "tshColors" << "stringtype = 37";
        // Events come from two owners, the pool itself and the shared key "*". Looking for the "*"
        // condition proves that the shared rows are asked for too.
        QTest::newRow("events with shared rows") << "tshCarEvents" << "S.skey = '*'";
        QTest::newRow("cr data") << "tshCRData" << "stringtype = 45";
        QTest::newRow("tow trucks") << "tshTowTrucks" << "stringtype = 46";
        QTest::newRow("assure sign") << "tshAssureSignEnvelopes" << "stringtype = 53";
        // The closing "where" separates the schedule table from pl_buyer_fee_schedule_details,
        // whose name starts the same way and which must not be read here.
        QTest::newRow("buyer fee schedules") << "tshBuyerFeeSchedules" << "from pl_buyer_fee_schedule where";
        QTest::newRow("seller fee schedules") << "tshVendorFeeSchedules" << "from pl_vendor_fee_schedule where";
        QTest::newRow("buyer auto fees") << "tshBuyerAuto" << "from pl_buyer_auto_fee";
        // What is looked for is the seller schedule query, since the sale lines need that list
        // beside their own rows.
        QTest::newRow("sale lines with their schedules") << "tshSaleLines" << "from pl_vendor_fee_schedule where";
        QTest::newRow("fee plans") << "tshFP" << "from pl_fp_charge";
        QTest::newRow("tow plans") << "tshTP" << "from pl_tow_plan_detail";
        QTest::newRow("tow agreements") << "tshTA" << "company_type_id = 13";
        QTest::newRow("web content") << "tshWEBContent" << "FROM web_content";
        QTest::newRow("meta tags") << "tshMetaTags" << "meta_keywords";
        QTest::newRow("web editor reads nothing yet") << "tshWebEdit" << "";
    }

    // Opens the editor through StartPage, the way that locks it to one page, then closes it and
    // checks that the lock is gone.
    void pageOpensByKey()
    {
        QFETCH(QString, page);
        QFETCH(QString, reads);
        Dm dm;
        dm.DataAccessEnabled = true;
        // The Hidden Settings tab is not visible to an ordinary user, so its row needs an
        // administrator.
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        // Has to be set before the editor opens, because opening is what goes to the page and
        // disables the tab bar.
        editor.StartPage = page;
        editor.ExecuteModeless(3, false);
        // The name is trimmed for the picture's file name, since one row's page name ends in a
        // blank.
        SaveWindowShot(editor, qPrintable(QStringLiteral("configuration-") + page.trimmed()));
        QCOMPARE(editor.PageControl->currentWidget(), editor.Page(page));
        // The index check guards against falling back to the first tab: a name that was not found
        // must not pass by landing on General. Only the General row may end at index 0.
        QVERIFY(editor.PageControl->currentIndex() > 0 || page == QLatin1String("tshGeneral"));
        // Opened at a named page, the editor stays there.
        QVERIFY(!editor.PageControl->tabBar()->isEnabled());
        // The match is case-sensitive and looks through all queries so far, not just the last one,
        // as a page may fill several lists. "from pl_route" and "FROM web_content" must therefore
        // be spelt as the statements spell them.
        if (!reads.isEmpty()) {
            bool read = false;
            for (const auto &call : std::as_const(dm.connection.opened))
                read = read || call.sql.contains(reads);
            QVERIFY2(read, qPrintable(reads));
        }
        // A schedule's rows are the "Details" window's, not the page's.
        for (const auto &call : std::as_const(dm.connection.opened))
            QVERIFY2(!call.sql.contains(QLatin1String("_fee_schedule_details")), qPrintable(call.sql));
        // Closing clears the start page and enables the tabs again, so that the same editor object
        // can next be opened without a page.
        editor.btnCancel->click();
        QVERIFY(editor.StartPage.isEmpty());
        QVERIFY(editor.PageControl->tabBar()->isEnabled());
    }

    // A list's navigator moves through its rows as well; moving on posts the row being edited.
    void navigatorMovesThroughTheRows()
    {
        Dm dm;
        dm.connection.answer(QStringLiteral("from pl_zone"), idNameColumns("code"),
                             {{qint64(1), QStringLiteral("North"), QStringLiteral("N")},
                              {qint64(2), QStringLiteral("South"), QStringLiteral("S")},
                              {qint64(3), QStringLiteral("West"), QStringLiteral("W")}});
        // The list stands alone here, without the editor: it gets the connection directly and the
        // test supplies its query and the table to update.
        TConfigList list(nullptr, QStringLiteral("Zones"), &dm.connection);
        list.Data->SetSQL(QStringLiteral("select * from pl_zone"));
        list.Data->UpdateTableName = QStringLiteral("pl_zone");
        list.Data->Open();
        QStringList moves;
        // Three rows with the cursor on the first after Open: Last goes to 3, Prior to 2, First to
        // 1 and Next to 2. Each button therefore makes a move that shows. isVisible is asked of
        // the action, not of a widget, so the list need not be on the screen.
        for (QAction *button : {list.nbLast, list.nbPrior, list.nbFirst, list.nbNext}) {
            QVERIFY(button->isVisible());
            button->trigger();
            moves << list.Data->FieldByName(QStringLiteral("name"))->AsString();
        }
        QCOMPARE(moves, QStringList({"West", "South", "North", "South"}));
        // The cursor is on row 2 after the loop. SetValue puts that row into editing, and the Last
        // button must post it before moving to row 3.
        list.Data->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Southeast"));
        list.nbLast->trigger();
        QCOMPARE(list.Data->RecNo(), 3);
        QVERIFY(!list.Data->isEditing());
        // The posted change has to reach the connection as a statement on the table named in
        // UpdateTableName; leaving the editing state alone would not prove that.
        QVERIFY(std::any_of(dm.connection.executed.cbegin(), dm.connection.executed.cend(),
                            [](const auto &call) { return call.sql.contains(QLatin1String("pl_zone SET")); }));
    }

    // The pages stand in the order the user looks for them in.
    void pagesInTabOrder()
    {
        Dm dm;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        QStringList captions;
        for (int i = 0; i < editor.PageControl->count(); ++i)
            captions << editor.PageControl->tabText(i);
        // Only the first eight tabs are pinned by caption; the later ones are checked by their
        // relative order. The doubled ampersand is Qt's way of writing a plain one in a tab text,
        // where a single one would mark a shortcut key.
        QCOMPARE(captions.mid(0, 8),
                 QStringList({"General", "Summary", "Zones && Routes", "Buyer Fee Schedules", "Sale Lines", "Accounting", "Reports", "DPV"}));
        // indexOf gives -1 for a widget that is not a tab. Each page named below, apart from
        // tshDPV, stands on the right of a comparison at least once, so a missing one makes the
        // test fail instead of sorting first.
        const auto at = [&editor](const char *name) { return editor.PageControl->indexOf(editor.Page(QLatin1String(name))); };
        // Read the five checks as one chain: each line starts with the page the line before it
        // ended on.
        QVERIFY(at("tshDPV") < at("tshFP") && at("tshFP") < at("tshTP") && at("tshTP") < at("tshTA") && at("tshTA") < at("tsLocations"));
        QVERIFY(at("tsLocations") < at("tsVirtualBidding") && at("tsVirtualBidding") < at("tshUserSettings"));
        QVERIFY(at("tshUserSettings") < at("tshWEBContent") && at("tshWEBContent") < at("tshWebEdit") && at("tshWebEdit") < at("tshMetaTags"));
        QVERIFY(at("tshMetaTags") < at("tshScan") && at("tshScan") < at("tshHiddenSettings"));
        QVERIFY(at("tshHiddenSettings") < at("tshVendorFeeSchedules") && at("tshVendorFeeSchedules") < at("tshBuyerAuto"));
        // The yard flag of the accounting rows warns what else it asks of the user.
        auto *useYard = editor.findChild<QCheckBox *>(QStringLiteral("dbe_accounting_use_yard"));
        QVERIFY(useYard);
        QVERIFY(useYard->toolTip().contains(QLatin1String("pl_accounting")));
    }

    // No administrator is set on the session here, which is what keeps the Hidden Settings tab out
    // of sight. The second half counts the zone queries across several visits to the same page.
    void listsAreReadOnceAndHiddenSettingsOnlyForPrivilegedUsers()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false);
        QCOMPARE(editor.PageControl->currentWidget()->objectName(), QStringLiteral("tshGeneral"));
        QVERIFY(!editor.PageControl->isTabVisible(editor.PageControl->indexOf(editor.Page(QStringLiteral("tshHiddenSettings")))));
        // Counts over the whole life of the connection, so a read made while the editor opened
        // would be counted as well.
        const auto zoneReads = [&dm] {
            int n = 0;
            for (const auto &call : std::as_const(dm.connection.opened))
                n += call.sql.contains(QLatin1String("from pl_zone")) ? 1 : 0;
            return n;
        };
        // The stop at General is needed: setting the page that is already current changes nothing
        // in a tab widget. The second arrival at the zones must find the list already filled,
        // which leaves the count at 1.
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshZones")));
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshGeneral")));
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshZones")));
        QCOMPARE(zoneReads(), 1);
        editor.btnCancel->click();
    }

    // Changes two fields of the pool row and follows them through OK to the statement sent. The
    // code and the running number keep their values and must therefore be absent from it.
    void savingWritesOnlyTheChangedColumns()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false);
        // The running number is shown to the user although saving leaves it out.
        QCOMPARE(editor.edtCtrlNum->text(), QStringLiteral("41"));
        editor.adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Demo Auction"));
        editor.adsMaster->FieldByName(QStringLiteral("stale_titles"))->SetValue(45);
        editor.btnOk->click();
        const QString update = lastUpdate(dm);
        QVERIFY2(update.contains(QLatin1String("name")) && update.contains(QLatin1String("stale_titles")), qPrintable(update));
        // These are plain substring checks on the whole statement, its condition included. A newly
        // written column whose name contains "code" would fail here, so extend the test with that
        // in mind.
        QVERIFY2(!update.contains(QLatin1String("ctrl_num")) && !update.contains(QLatin1String("code")), qPrintable(update));
    }

    // The domain code is shown, not edited (the operator sets it): what the user types into it
    // changes nothing, and OK writes no short name.
    void domainCodeIsOnlyShown()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshHiddenSettings");
        auto *box = editor.Page(QStringLiteral("tshHiddenSettings"))->findChild<QLineEdit *>(QStringLiteral("dbe_domain_shortname"));
        QVERIFY(box);
        QVERIFY(box->isReadOnly());
        // The text is taken from the box instead of being written out, so the test does not depend
        // on how the box displays the stored "dm". It must not be empty, or the comparison after
        // typing could match two empty texts.
        const QString shown = box->text();
        QVERIFY(!shown.isEmpty());
        box->setFocus();
        // The key events go straight to the box as if typed, and Tab then leaves it, the moment at
        // which an editable box would hand its text to the field.
        QTest::keyClicks(box, QStringLiteral("ACME"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), shown);
        // A real change in another column gives OK something to save. Without it there might be no
        // UPDATE at all, and the missing domain_shortname would prove nothing.
        editor.adsMaster->FieldByName(QStringLiteral("stale_titles"))->SetValue(45);
        editor.btnOk->click();
        const QString update = lastUpdate(dm);
        QVERIFY2(update.contains(QLatin1String("stale_titles")) && !update.contains(QLatin1String("domain_shortname")), qPrintable(update));
    }

    // Each row scripts one string row, the answer to the in-use count and the message expected.
    // The row's values follow the order of stringColumns.
    void rowsInUseOrSharedAreRefused_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("count"); // the in-use count's answer; "fail": it cannot be read
        QTest::addColumn<QString>("refusal"); // empty: the delete goes through
        QTest::newRow("title code on three vehicles")
            << "TitleCodes" << QVariantList{qint64(7), qint64(15), QStringLiteral("DEMO"), QStringLiteral("SV"), QString(), QString()}
            << "3" << "You cannot Delete Title Code \"SV\" as it is assigned to 3 Vehicles!!!";
        QTest::newRow("title code unused")
            << "TitleCodes" << QVariantList{qint64(7), qint64(15), QStringLiteral("DEMO"), QStringLiteral("SV"), QString(), QString()}
            << "0" << "";
        // A count that fails must refuse the delete like a positive one, but with a text that does
        // not claim the code is in use.
        QTest::newRow("count unknown")
            << "TitleCodes" << QVariantList{qint64(7), qint64(15), QStringLiteral("DEMO"), QStringLiteral("SV"), QString(), QString()}
            << "fail" << "You cannot Delete Title Code \"SV\" now: whether it is in use could not be checked.";
        // Here the count column holds a piece of SQL rather than a number. Only a count query
        // containing it is answered with 1, which ties the refusal to the check for bidders.
        QTest::newRow("license type of a bidder")
            << "LicenseTypes" << QVariantList{qint64(9), qint64(22), QStringLiteral("8"), QStringLiteral("Dealer"), QString(), QString()}
            << "object_type = 2" << "You cannot Delete License Type \"Dealer\" as it is assigned to at least one Bidder!!!";
        // The count is 0, so the refusal can only come from the shared key "*" in skey.
        QTest::newRow("shared event")
            << "Events" << QVariantList{qint64(5), qint64(42), QStringLiteral("*"), QStringLiteral("Keys"), QString(), QStringLiteral("VENDOR")}
            << "0" << "You cannot DELETE GLOBAL Event!";
    }

    // Scripts the count, opens the page that holds the list and deletes its only row. The return
    // value, the message and the number of rows left must then all tell the same story.
    void rowsInUseOrSharedAreRefused()
    {
        QFETCH(QString, list);
        QFETCH(QVariantList, row);
        QFETCH(QString, count);
        QFETCH(QString, refusal);
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        const QList<ColumnDesc> countColumn = {{QStringLiteral("count"), ColumnType::Integer, 0}};
        // The special cases are scripted before the general count answer below, which uses the
        // same or a broader key.
        if (count == QLatin1String("fail"))
            dm.connection.fail(QStringLiteral("select count(1)"), QStringLiteral("ERROR: canceled"));
        else if (count.startsWith(QLatin1String("object_type")))
            dm.connection.answer(count, countColumn, {{qint64(1)}});
        // toInt gives 0 for a text that is no number, so "fail" and "object_type = 2" both leave 0
        // as the general answer, while "3" gives 3.
        dm.connection.answer(QStringLiteral("select count(1)"), countColumn, {{qint64(count.toInt())}});
        // The key fits the queries of the string lists in general, so whichever list the row names
        // finds this one row.
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(), {row});
        TfrmConfiguration editor(nullptr, &dm);
        TConfigList *l = editor.Lists.value(list);
        // The list sits in a group box and the group box on the page, so two steps up lead to the
        // tab. Changing to it is enough to fill the list; the editor is not opened as a window
        // here.
        editor.PageControl->setCurrentWidget(l->parentWidget()->parentWidget());
        QCOMPARE(l->Data->RecordCount(), 1);
        // In place before the delete, so that it is there for any dialog the refusal opens.
        ModalWatcher watcher;
        const bool deleted = l->DeleteRow();
        // An empty refusal means the delete goes through: true, no message, no row left. The title
        // code on three vehicles gives false, its message and one row still there.
        QCOMPARE(deleted, refusal.isEmpty());
        QCOMPARE(l->LastMessage(), refusal);
        QCOMPARE(l->Data->RecordCount(), refusal.isEmpty() ? 0 : 1);
    }

    // A license type's allowed title types read by name, in a column the grid does not edit.
    void licenseTypesShowTheirTitleTypesByName()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // These title types are the lookup: ids 5 and 6 are what the license type's value below
        // refers to.
        dm.connection.answer(QStringLiteral("S.stringtype = 21"), stringColumns(),
                             {{qint64(5), qint64(21), QStringLiteral("3"), QStringLiteral("Salvage"), QString(), QString()},
                              {qint64(6), qint64(21), QStringLiteral("3"), QStringLiteral("Clean"), QString(), QString()}});
        // The stored value is a list of state codes, each with a title type's id in brackets. Id
        // 77 is left without a title type on purpose.
        dm.connection.answer(QStringLiteral("S.stringtype = 22"), stringColumns(),
                             {{qint64(9), qint64(22), QStringLiteral("3"), QStringLiteral("Dealer"), QStringLiteral("FL(5),GA(6),AL(77)"),
                               QString()}});
        TfrmConfiguration editor(nullptr, &dm);
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshTitleCodes")));
        TConfigList *licenses = editor.Lists.value(QStringLiteral("LicenseTypes"));
        QCOMPARE(licenses->Data->RecordCount(), 1);
        // The grid is asked for the column by field name, since a grid column need not stand at
        // its field's index.
        const int column = licenses->Grid->ColumnOfField(QStringLiteral("svalue"));
        auto *shown = qobject_cast<QStyledItemDelegate *>(licenses->Grid->itemDelegateForColumn(column));
        QVERIFY(shown);
        const QModelIndex cell = licenses->Grid->model()->index(0, column);
        // The cell keeps the stored ids and the delegate translates them for display only: FL(5)
        // becomes FL:Salvage and GA(6) becomes GA:Clean. AL(77) finds no title type and stays as
        // stored, so an unknown id remains visible instead of vanishing.
        QCOMPARE(shown->displayText(cell.data(Qt::EditRole), QLocale()), QStringLiteral("FL:Salvage,GA:Clean,AL(77)"));
        // What the cell shows is not what it stores, so a text typed there could not be taken over
        // as it is.
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    }

    // The refusal comes from the list's data, before anything is posted: the message is set, the
    // row is not being edited and the old description stands.
    void sharedEventCannotBeEdited()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(),
                             {{qint64(5), qint64(42), QStringLiteral("*"), QStringLiteral("Keys"), QString(), QStringLiteral("VENDOR")}});
        TfrmConfiguration editor(nullptr, &dm);
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshCarEvents")));
        TConfigList *events = editor.Lists.value(QStringLiteral("Events"));
        ModalWatcher watcher;
        // SetValue itself starts the edit, so this is the point at which the shared key "*" must
        // stop it. The call returns normally; the refusal shows in the list's last message.
        events->Data->FieldByName(QStringLiteral("sdesc"))->SetValue(QStringLiteral("Changed"));
        QCOMPARE(events->LastMessage(), QStringLiteral("You cannot EDIT GLOBAL Event!"));
        QVERIFY(!events->Data->isEditing());
        QCOMPARE(events->Data->FieldByName(QStringLiteral("sdesc"))->AsString(), QStringLiteral("Keys"));
    }

    // A new row gets three values the user never enters: its id from the sequence, the number of
    // the string list it belongs to, and the pool's key as owner.
    void newStringRowTakesItsListAndOwner()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // The next id comes from the database sequence. An unusual number such as 900 shows that
        // it was really drawn and not counted up from the rows.
        dm.connection.answer(QStringLiteral("draw_key('seq_qx_string')"), {{QStringLiteral("nextid"), ColumnType::Integer, 0}},
                             {{qint64(900)}});
        // The list starts empty, so the row looked at below can only be the inserted one.
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(), {});
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false); // the pool row gives the short domain code
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshColors")));
        TConfigList *colours = editor.Lists.value(QStringLiteral("ExteriorColors"));
        QVERIFY(colours->InsertRow());
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("id"))->AsInteger(), 900);
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("stringtype"))->AsInteger(), 36);
        // The owner is the domain short name "dm" from the pool row in upper case, not the pool
        // code "DEMO". This is why the pool row has to be open before the insert.
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("skey"))->AsString(), QStringLiteral("DM"));
        // Drops the unposted row before the editor closes, so that closing has no pending edit to
        // deal with.
        colours->Data->Cancel();
        editor.btnCancel->click();
    }
    void dpvChoicesOnlyWhereDirectPurchasesAreAllowed_data()
    {
        QTest::addColumn<qint64>("dpv");
        QTest::newRow("not allowed") << qint64(0);
        QTest::newRow("allowed") << qint64(1);
    }

    // Runs the DPV page twice. With dpv 0 the three choices are disabled and their lists are not
    // even read; with dpv 1 they show the pool's stored ids by name, and the offices depend on the
    // representative chosen.
    void dpvChoicesOnlyWhereDirectPurchasesAreAllowed()
    {
        QFETCH(qint64, dpv);
        Dm dm;
        dm.DataAccessEnabled = true;
        // The two domains differ, so a query given the wrong one of them is noticed in the
        // parameter checks below.
        dm.Session.BuyerDomainId = 8;
        dm.Session.VendorDomainId = 9;
        givePool(dm, dpv);
        // The pool row stores buyer 61 and adjuster 72, and both stand second in their lists. A
        // box that merely showed its first entry would fail.
        dm.connection.answer(QStringLiteral("from vw_pl_buyer_orgbox"), idNameColumns(),
                             {{qint64(62), QStringLiteral("Carl Benson"), QStringLiteral("Bayside Auto Sales")},
                              {qint64(61), QStringLiteral("Grace Okafor"), QStringLiteral("Atlantic Export Motors")}});
        dm.connection.answer(QStringLiteral("from vw_pl_adjuster"), idNameColumns(),
                             {{qint64(71), QStringLiteral("Owen Castellanos"), QStringLiteral("Gulf Coast")},
                              {qint64(72), QStringLiteral("Priya Raman"), QStringLiteral("Sunshine Mutual")}});
        dm.connection.answer(QStringLiteral("pl_orgbox_relationship"), idNameColumns(),
                             {{qint64(81), QStringLiteral("Tampa Claims Office"), QString()}});
        // The lambda is called on the spot, because a ParamList is filled by calls to add. The
        // result 1 is what makes the label say that a password is set.
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_DPV_PASSWORD_EXISTS"), [] {
            ParamList result;
            result.add(QStringLiteral("RESULT"), 1);
            return result;
        }());
        // The offices read last, and for which representative.
        const auto officesOf = [&dm] {
            // Later reads overwrite earlier ones, so this ends with the newest. It stays an
            // invalid QVariant when the offices were not read at all, which the dpv 0 case relies
            // on.
            QVariant adjuster;
            for (const auto &call : std::as_const(dm.connection.opened))
                if (call.sql.contains(QLatin1String("pl_orgbox_relationship")))
                    adjuster = call.params.value("adjuster_id");
            return adjuster;
        };
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshDPV");
        // The casts give the braced list a single element type, which it needs to be looped over.
        for (QWidget *choice : {static_cast<QWidget *>(editor.cmbDPVBuyer), static_cast<QWidget *>(editor.cmbDPVAdjuster),
                                static_cast<QWidget *>(editor.cmbDPVFiling)})
            QCOMPARE(choice->isEnabled(), dpv == 1);
        // Checked before the two cases part: whether a password exists is shown in both, and the
        // password itself is not put into the box.
        QCOMPARE(editor.lblDPVPassword->text(), QStringLiteral("A DPV password is set."));
        QVERIFY(editor.edtDPVPassword->text().isEmpty());
        // Nothing below applies without direct purchases, so this case ends here. Empty boxes and
        // an unread office list show that the queries were left out and not just their results
        // hidden.
        if (dpv == 0) {
            QCOMPARE(editor.cmbDPVBuyer->count(), 0);
            QCOMPARE(editor.cmbDPVFiling->count(), 0);
            QVERIFY(!officesOf().isValid());
            editor.btnCancel->click();
            return;
        }
        // This loop only checks the parameters of queries that were made. That they were made
        // follows from the names the boxes show next.
        for (const auto &call : std::as_const(dm.connection.opened)) {
            if (call.sql.contains(QLatin1String("vw_pl_buyer_orgbox")))
                QCOMPARE(call.params.asInteger("buyer_domain"), 8);
            if (call.sql.contains(QLatin1String("vw_pl_adjuster")))
                QCOMPARE(call.params.asInteger("adjuster_domain"), 9);
        }
        QCOMPARE(editor.cmbDPVBuyer->currentText(), QStringLiteral("Grace Okafor"));
        QCOMPARE(editor.cmbDPVAdjuster->currentText(), QStringLiteral("Priya Raman"));
        QCOMPARE(editor.cmbDPVFiling->currentText(), QStringLiteral("Tampa Claims Office"));
        // The first office list belongs to the stored representative, 72, without any choice by
        // the user.
        QCOMPARE(officesOf().toLongLong(), 72);
        // Another representative: the offices follow it.
        editor.cmbDPVAdjuster->activated(editor.cmbDPVAdjuster->findText(QStringLiteral("Owen Castellanos")));
        // One signal has two effects: 71 is written to the pool row and the offices are read again
        // for it. Both must be done by the time the signal returns, as no event loop runs in
        // between.
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("dpv_adjuster_id"))->AsInteger(), 71);
        QCOMPARE(officesOf().toLongLong(), 71);
        editor.btnCancel->click();
    }

    // Follows the password from the box to the stored procedure and checks that it leaves no trace
    // elsewhere. The pool has dpv 0, so a password can be set even where direct purchases are not
    // allowed.
    void dpvPasswordIsOnlyEverSent()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm, 0);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshDPV");
        QCOMPARE(editor.edtDPVPassword->echoMode(), QLineEdit::Password);
        ModalWatcher watcher;
        // Blanks around the password are cut off while the one inside is kept, so "  Open Sesame "
        // has to arrive as "Open Sesame".
        editor.edtDPVPassword->setText(QStringLiteral("  Open Sesame "));
        editor.btnSetDPVPassword->click();
        QVERIFY(editor.edtDPVPassword->text().isEmpty());
        ParamList sent;
        // The name must match exactly, because the page also calls the procedure that only asks
        // whether a password exists.
        for (const auto &call : std::as_const(dm.connection.called))
            if (call.sql == QLatin1String("QUENDRIX.PL_SET_DPV_PASSWORD"))
                sent = call.params;
        QCOMPARE(sent.asString("IPASSWORD"), QStringLiteral("Open Sesame"));
        QCOMPARE(watcher.texts.last(), QStringLiteral("The DPV password is set."));
        // No statement or query carries it, and the pool row is not touched.
        for (const auto &call : std::as_const(dm.connection.opened) + std::as_const(dm.connection.executed)) {
            QVERIFY(!call.sql.contains(QLatin1String("Sesame")));
            // The parameters are searched as well as the SQL, since a bound value would not appear
            // in the statement's text.
            for (const ParamItem &param : call.params)
                QVERIFY(!param.toString().contains(QLatin1String("Sesame")));
        }
        // The password is no field of the pool row, so setting it must not start an edit that OK
        // would later save.
        QVERIFY(!editor.adsMaster->isEditing());

        // A refusal of the server shows, and the box stays empty.
        dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PL_SET_DPV_PASSWORD"),
                                        QStringLiteral("ERROR: Only an administrator of the pool may set the DPV password"));
        editor.edtDPVPassword->setText(QStringLiteral("again"));
        // Called directly because a button click has no result to check. It returns false on the
        // server's refusal, and the box is emptied just as after a success.
        QVERIFY(!editor.SetDPVPassword());
        QVERIFY(watcher.texts.last().contains(QLatin1String("Only an administrator")));
        QVERIFY(editor.edtDPVPassword->text().isEmpty());
        editor.btnCancel->click();
    }

    // Each row gives a list with one row, the lookup behind one of its columns, the text the cell
    // must show, the position of the name to choose and the value then stored. The position counts
    // from 0 within the lookup names, and -1 stands for the empty entry.
    void gridCellsChooseFromTheirLookups_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QStringList>("listColumns"); // id first (a number), then texts
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("lookupKey");
        QTest::addColumn<QStringList>("lookupNames"); // sdesc of rows with ids 100, 101, ...
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("stored");
        // Written out here because the tow truck rows need svalue2, a column stringColumns does
        // not have.
        const QStringList strings = {QStringLiteral("id"),     QStringLiteral("stringtype"), QStringLiteral("skey"),
                                     QStringLiteral("sdesc"),  QStringLiteral("svalue"),     QStringLiteral("svalue1"),
                                     QStringLiteral("svalue2")};
        // This column stores the lookup's id. "100" shows as "Salvage", and choosing position 1,
        // "Clear", stores "101".
        QTest::newRow("title code's type, by id")
            << "tshTitleCodes" << "TitleCodes" << "stringtype = 15" << strings
            << QVariantList{qint64(7), QStringLiteral("15"), QStringLiteral("DEMO"), QStringLiteral("SV"), QStringLiteral("100"), QString(), QString()}
            << "svalue" << "stringtype = 21" << QStringList{QStringLiteral("Salvage"), QStringLiteral("Clear")} << "Salvage" << 1
            << "101";
        // This column stores the name itself, so choosing position 1 stores "Wrecker" and not its
        // id 101.
        QTest::newRow("tow truck's type, by name")
            << "tshTowTrucks" << "TowTrucks" << "stringtype = 46" << strings
            << QVariantList{qint64(7), QStringLiteral("46"), QStringLiteral("DEMO"), QStringLiteral("Truck 1"), QString(), QStringLiteral("Flatbed"), QStringLiteral("Ray")}
            << "svalue1" << "stringtype = 48" << QStringList{QStringLiteral("Flatbed"), QStringLiteral("Wrecker")} << "Flatbed" << 1
            << "Wrecker";
        QTest::newRow("tow truck's driver, by name")
            << "tshTowTrucks" << "TowTrucks" << "stringtype = 46" << strings
            << QVariantList{qint64(7), QStringLiteral("46"), QStringLiteral("DEMO"), QStringLiteral("Truck 1"), QString(), QStringLiteral("Flatbed"), QStringLiteral("Ray")}
            << "svalue2" << "stringtype = 13" << QStringList{QStringLiteral("Ray"), QStringLiteral("Tom")} << "Ray" << 1 << "Tom";
        // "Gone" is in no lookup row. The cell still shows it, the opened box stands on its empty
        // entry, and choosing that entry clears the field.
        QTest::newRow("a driver no longer listed shows as stored; empty clears")
            << "tshTowTrucks" << "TowTrucks" << "stringtype = 46" << strings
            << QVariantList{qint64(7), QStringLiteral("46"), QStringLiteral("DEMO"), QStringLiteral("Truck 1"), QString(), QStringLiteral("Flatbed"), QStringLiteral("Gone")}
            << "svalue2" << "stringtype = 13" << QStringList{QStringLiteral("Ray")} << "Gone" << -1 << "";
        // The same driver lookup used on a table of its own instead of a string list; position 0
        // stores "Ray".
        QTest::newRow("route's preferred driver")
            << "tshZones" << "Routes" << "from pl_route"
            << QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("preferred_driver")}
            << QVariantList{qint64(3), QStringLiteral("North Loop"), QStringLiteral("Tom")} << "preferred_driver" << "stringtype = 13"
            << QStringList{QStringLiteral("Ray"), QStringLiteral("Tom")} << "Tom" << 0 << "Ray";
    }

    // Drives the grid's delegate by hand through the steps a view takes: display, create the
    // editor, load it, choose, write back. This checks the stored value without depending on focus
    // or mouse handling.
    void gridCellsChooseFromTheirLookups()
    {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, listKey);
        QFETCH(QStringList, listColumns);
        QFETCH(QVariantList, row);
        QFETCH(QString, field);
        QFETCH(QString, lookupKey);
        QFETCH(QStringList, lookupNames);
        QFETCH(QString, shown);
        QFETCH(int, choose);
        QFETCH(QString, stored);
        const auto columnsOf = [](const QStringList &names) {
            QList<ColumnDesc> columns;
            // Only "id" becomes a number; the other columns are texts, which is why the rows give
            // stringtype as "15" or "46".
            for (const QString &name : names)
                columns << ColumnDesc{name, name == QLatin1String("id") ? ColumnType::Integer : ColumnType::String, 0};
            return columns;
        };
        const QStringList lookupColumns = {QStringLiteral("id"), QStringLiteral("sdesc")};
        QList<QVariantList> lookupRows;
        // Ids count up from 100, so the names at positions 0 and 1 get 100 and 101, numbers that
        // cannot be confused with a position.
        for (int i = 0; i < lookupNames.size(); ++i)
            lookupRows << QVariantList{qint64(100 + i), lookupNames.at(i)};
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.answer(lookupKey, columnsOf(lookupColumns), lookupRows);
        dm.connection.answer(listKey, columnsOf(listColumns), {row});
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, qPrintable(page));
        TConfigList *l = editor.Lists.value(list);
        QCOMPARE(l->Data->RecordCount(), 1);
        const int column = l->Data->FindField(field)->Index();
        // The cast gives null if the column has some other delegate, so this also proves that the
        // column was set up as a lookup.
        auto *delegate = qobject_cast<TDBGridLookupDelegate *>(l->Grid->itemDelegateForColumn(column));
        QVERIFY(delegate);
        const QModelIndex cell = l->Grid->Model()->index(0, column);
        QCOMPARE(delegate->displayText(cell.data(Qt::EditRole), QLocale()), shown);
        // The editor is a child of the viewport and also held by the unique_ptr. That works
        // because the pointer is declared last and deletes it first; a deleted child takes itself
        // off its parent.
        std::unique_ptr<QWidget> cellEditor(delegate->createEditor(l->Grid->viewport(), QStyleOptionViewItem(), cell));
        auto *box = qobject_cast<QComboBox *>(cellEditor.get());
        QVERIFY(box);
        // One entry more than there are names: the empty one at the top, which clears the field.
        QCOMPARE(box->count(), lookupNames.size() + 1);
        delegate->setEditorData(box, cell);
        // A stored text that is not among the names leaves the box on the empty entry.
        QCOMPARE(box->currentText(), lookupNames.contains(shown) ? shown : QString());
        // The shift skips the empty entry: -1 selects index 0, the empty one, and 1 selects index
        // 2, the second name.
        box->setCurrentIndex(choose + 1);
        delegate->setModelData(box, l->Grid->Model(), cell);
        QCOMPARE(l->Data->FieldByName(field)->AsString(), stored);
        // Choosing the empty entry must store null and not an empty text, which AsString alone
        // could not tell apart.
        QCOMPARE(l->Data->FieldByName(field)->IsNull(), stored.isEmpty());
        // Ends the edit the delegate began, so that the test closes the editor without a pending
        // row.
        l->Data->Cancel();
        editor.btnCancel->click();
    }

    // The captions are compared exactly, so renaming a group on a page means changing it here too.
    void poolFieldsSitInTheirGroups_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("group");
        QTest::newRow("default fees") << "tshGeneral" << "dbe_draft_fee" << "Default Fees";
        QTest::newRow("stale thresholds") << "tshSummary" << "dbe_stale_titles" << "Stale Settings";
        QTest::newRow("other buyer fee name") << "tshBuyerFeeSchedules" << "dbe_add_fee_desc" << "Other Buyer Fees";
        QTest::newRow("other buyer fee") << "tshBuyerFeeSchedules" << "dbe_add_fee_amount" << "Other Buyer Fees";
        QTest::newRow("export options") << "tshReports" << "dbe_carfax_email" << "CarFax Options";
        QTest::newRow("bidding timers") << "tsVirtualBidding" << "dbe_virbid_soldtimer" << "Settings";
        QTest::newRow("after scanning") << "tshScan" << "dbe_scan_and_comment" << "After Scanning";
        // A button and not a field, which is why the test looks for a plain QWidget by name.
        QTest::newRow("buyer fee plans") << "tshBuyerFeeSchedules" << "btnBuyerFeePlans" << "Buyer Fee Plans";
    }

    void poolFieldsSitInTheirGroups()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, group);
        Dm dm;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        // The search starts at the page, so a control of that name on another page does not count.
        auto *widget = editor.Page(page)->findChild<QWidget *>(control);
        QVERIFY2(widget, qPrintable(control));
        // The group box has to be the control's direct parent. Layouts do not count as parents in
        // Qt, so nested layouts are fine, but a container widget put between them would fail here.
        auto *box = qobject_cast<QGroupBox *>(widget->parentWidget());
        QVERIFY(box);
        QCOMPARE(box->title(), group);
    }

    // The three photo counts share one row under one caption; each box edits its own column.
    void photoCountsShareOneRow()
    {
        Dm dm;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshHiddenSettings");
        QList<QLineEdit *> boxes;
        for (const char *name : {"dbe_img_photos_x", "dbe_img_photos_y", "dbe_img_photos_z"}) {
            boxes << editor.Page(QStringLiteral("tshHiddenSettings"))->findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY2(boxes.constLast(), name);
        }
        // Joins the three texts to compare them at once; 4, 8 and 12 are the values of the pool
        // row in x, y, z order.
        QCOMPARE(boxes.at(0)->text() + u'/' + boxes.at(1)->text() + u'/' + boxes.at(2)->text(), QStringLiteral("4/8/12"));
        const QGridLayout *rows = nullptr;
        int row = -1, column = -1, span = 0;
        // The boxes sit in a small layout of their own, which is one item of the page's grid. The
        // loop looks for the grid that has such an item and notes the row it is in.
        for (const QGridLayout *grid : boxes.at(0)->parentWidget()->findChildren<QGridLayout *>()) {
            for (int i = 0; i < grid->count(); ++i) {
                QLayoutItem *item = grid->itemAt(i);
                // layout() is null for an item that is a widget, and indexOf gives -1 when the
                // layout does not hold the box.
                if (item->layout() && item->layout()->indexOf(boxes.at(0)) >= 0) {
                    rows = grid;
                    // The same variable takes both spans because neither is needed.
                    grid->getItemPosition(i, &row, &column, &span, &span);
                    QCOMPARE(item->layout()->indexOf(boxes.at(1)), 1);
                    QCOMPARE(item->layout()->indexOf(boxes.at(2)), 2);
                }
            }
        }
        // Still null if the first box is not in a nested layout, and without it the caption could
        // not be looked up.
        QVERIFY(rows);
        // The boxes stand in column 1, so their common caption is the widget in column 0 of the
        // same row.
        QCOMPARE(column, 1);
        auto *label = qobject_cast<QLabel *>(rows->itemAtPosition(row, 0)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Image X/Y/Z"));
        // Typing into the middle box changes only its own column.
        boxes.at(1)->selectAll();
        // The old text was selected, so the key replaces it: 8 becomes 6 and not 86.
        QTest::keyClicks(boxes.at(1), QStringLiteral("6"));
        // Emitted by hand, since the box normally sends it on Return or when it loses the focus,
        // and neither happens here. It is what carries the text into the field.
        Q_EMIT boxes.at(1)->editingFinished();
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("img_photos_y"))->AsInteger(), 6);
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("img_photos_x"))->AsInteger(), 4);
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("img_photos_z"))->AsInteger(), 12);
        editor.btnCancel->click();
    }

    // The stale thresholds and the bidding timers are spin boxes with their range and step; the
    // sold timer names its unit after the box.
    void spinBoxesKeepTheirRanges_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        // The largest int stands for a threshold without an upper limit of its own.
        const int any = std::numeric_limits<int>::max();
        QTest::newRow("sold") << "tsVirtualBidding" << "dbe_virbid_soldtimer" << "Sold" << 1 << 60000 << 100;
        QTest::newRow("floor delay") << "tsVirtualBidding" << "dbe_virbid_floortimer" << "Floor Delay" << 0 << 10000 << 10;
        QTest::newRow("internet delay") << "tsVirtualBidding" << "dbe_virbid_applettimer" << "Internet Delay" << 0 << 10000 << 100;
        QTest::newRow("auto after start") << "tsVirtualBidding" << "dbe_auto_vb_timer" << "Auto-After Start" << 0 << 60000 << 100;
        QTest::newRow("auto after bid") << "tsVirtualBidding" << "dbe_auto_vb_bid_timer" << "Auto-After Bid" << 0 << 60000 << 100;
        // The captions cannot be derived from the column names: stale_titles, for one, reads "Not
        // Ready For Sale Stale". That is why each pair is listed.
        const QList<std::pair<const char *, const char *>> stale{
            {"stale_not_released", "Not Released Stale"},
            {"stale_ready_for_pickup", "Ready to Pickup Stale"},
            {"stale_drop_zone", "Drop Zone Stale"},
            {"stale_titles", "Not Ready For Sale Stale"},
            {"stale_ready_for_sale", "Ready For Sale Stale"},
            {"stale_sold_still_onlot", "Sold Still On The Lot Stale"},
            {"stale_sold_but_unpaid", "Sold But Unpaid Stale"},
            {"stale_total_inventory", "Inventory Stale"}};
        // The control's name is the column with "dbe_" in front, so "stale_titles" is looked for
        // as "dbe_stale_titles". The column also serves as the name of the data row.
        for (const auto &[column, caption] : stale)
            QTest::addRow("%s", column) << "tshSummary" << QStringLiteral("dbe_") + QLatin1String(column) << caption << 0 << any << 1;
    }

    void spinBoxesKeepTheirRanges()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, step);
        Dm dm;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        auto *box = editor.Page(page)->findChild<QSpinBox *>(control);
        QVERIFY2(box, qPrintable(control));
        QCOMPARE(box->minimum(), minimum);
        QCOMPARE(box->maximum(), maximum);
        QCOMPARE(box->singleStep(), step);
        // The label is found through its buddy, the link that sends the caption's shortcut key to
        // the box. A caption with the right text but no such link would not be accepted.
        QLabel *label = nullptr;
        for (QLabel *candidate : editor.Page(page)->findChildren<QLabel *>())
            if (candidate->buddy() == box)
                label = candidate;
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // Only the sold timer is checked for a unit; it is expected in the next grid column of the
        // same row.
        if (control == QLatin1String("dbe_virbid_soldtimer")) {
            auto *grid = qobject_cast<QGridLayout *>(box->parentWidget()->layout());
            QVERIFY(grid);
            // getItemPosition fills all four values. The row and the column lead to the neighbour
            // at column + 1, which takes the box to be one column wide.
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &columns);
            QLayoutItem *after = grid->itemAtPosition(row, column + 1);
            QVERIFY(after && qobject_cast<QLabel *>(after->widget()));
            QCOMPARE(qobject_cast<QLabel *>(after->widget())->text(), QStringLiteral("milliseconds"));
        }
    }

    // A threshold shows the stored number; a step of its arrows writes the next one, and the
    // pool row is saved with it.
    void staleThresholdSteps()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false);
        auto *box = editor.Page(QStringLiteral("tshSummary"))->findChild<QSpinBox *>(QStringLiteral("dbe_stale_titles"));
        QVERIFY(box);
        QCOMPARE(box->value(), 30);
        // Loading 30 into the box must not write it back. Otherwise merely opening the editor
        // would mark the pool row as changed.
        QVERIFY(!editor.adsMaster->Modified());
        // A single step goes from 30 to 31 and reaches the field at once, without the box having
        // to lose the focus first.
        box->stepUp();
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("stale_titles"))->AsInteger(), qint64(31));
        editor.btnOk->click();
        const QString update = lastUpdate(dm);
        QVERIFY2(update.contains(QLatin1String("stale_titles")), qPrintable(update));
    }

    // The Accounting page's print-after boxes: each under its own caption, in the group of the
    // moment it prints at.
    void printAfterBoxesByMoment_data()
    {
        // Buyer Invoice and Gate Pass each appear under both sale and payment. Their control names
        // tell them apart: dbe_auto_print_buyer_invoice prints after a sale,
        // dbe_auto_buyer_invoice after a payment.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("group");
        QTest::newRow("sale: buyer invoice") << "dbe_auto_print_buyer_invoice" << "Buyer Invoice" << "After Sale";
        QTest::newRow("sale: gate pass") << "dbe_auto_print_gate_pass" << "Gate Pass" << "After Sale";
        QTest::newRow("sale: misc document") << "dbe_auto_print_misc_doc" << "Misc.Document" << "After Sale";
        QTest::newRow("payment: buyer invoice") << "dbe_auto_buyer_invoice" << "Buyer Invoice" << "After Payment";
        QTest::newRow("payment: gate pass") << "dbe_auto_gate_pass" << "Gate Pass" << "After Payment";
        QTest::newRow("payment: receipt") << "dbe_auto_print_payment_rcpt" << "Payment Receipt" << "After Payment";
        QTest::newRow("bidding: block ticket") << "dbe_auto_print_block_ticket" << "Block Ticket" << "After Bidding";
        QTest::newRow("advance payment: final invoice") << "dbe_auto_print_final_invoice" << "Final Invoice" << "On Advance Payment";
    }

    // Finds the box by its control name, since two captions occur twice on the page, and then
    // checks that the group around it is the right one.
    void printAfterBoxesByMoment()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        Dm dm;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        auto *box = editor.Page(QStringLiteral("tshAccounting"))->findChild<QCheckBox *>(control);
        QVERIFY2(box, qPrintable(control));
        QCOMPARE(box->text(), caption);
        auto *groupBox = qobject_cast<QGroupBox *>(box->parentWidget());
        QVERIFY(groupBox);
        QCOMPARE(groupBox->title(), group);
    }

    // The string pages name their groups; the e-signature lists sit on inner pages beside the
    // pool's PDF form codes; an internal charge's type shows as its kind.
    void stringPagesShowTheirGroupsAndChoices()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // Two forms, so that the record count further down shows the list took its rows from this
        // query.
        dm.connection.answer(QStringLiteral("pl_pool_form pf"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("filename"), ColumnType::String, 100}},
                             {{qint64(5), QStringLiteral("FL_TITLE")}, {qint64(6), QStringLiteral("POA")}});
        // The charge stores its type as "2"; the last check expects to see the matching word.
        dm.connection.answer(QStringLiteral("stringtype = 26"), stringColumns(),
                             {{qint64(9), qint64(26), QStringLiteral("DEMO"), QStringLiteral("Yard move"), QStringLiteral("2"), QString()}});
        TfrmConfiguration editor(nullptr, &dm);
        // A list outside a group box gives "(no group)", which shows up as a difference in the
        // comparison instead of ending the run on a null pointer. The name itself must be a known
        // list.
        const auto title = [&editor](const char *list) {
            auto *box = qobject_cast<QGroupBox *>(editor.Lists.value(QLatin1String(list))->parentWidget());
            return box ? box->title() : QStringLiteral("(no group)");
        };
        // All titles are compared in one go, so the two lists must keep the same order.
        QCOMPARE(QStringList({title("TitleTypes"), title("TitleCodes"), title("LicenseTypes"), title("CarComments"),
                              title("CompanyComments"), title("WebLinks"), title("Announcements"), title("Events"),
                              title("TabYards")}),
                 QStringList({"1. Title Types", "2. Title Codes", "3. License Types", "Predefined Car Comments",
                              "Predefined Company Comments", "Custom WEB Links", "Predefined Announcements",
                              "Inventory Item Events", "Yard Setting For Vehicle TABs"}));

        showPage(editor, "tshAssureSignEnvelopes");
        auto *inner = editor.Page(QStringLiteral("tshAssureSignEnvelopes"))->findChild<QTabWidget *>(QStringLiteral("pgcAssureSign"));
        QVERIFY(inner);
        QCOMPARE(QStringList({inner->tabText(0), inner->tabText(1)}), QStringList({"State Packages", "Multiple Owner Forms"}));
        // The owner forms must be somewhere inside the second inner page, at whatever depth.
        QVERIFY(inner->widget(1)->isAncestorOf(editor.Lists.value(QStringLiteral("OwnerForms"))));
        TConfigList *forms = editor.Lists.value(QStringLiteral("PoolPdfForms"));
        QCOMPARE(forms->Data->RecordCount(), 2);
        QCOMPARE(forms->Grid->Model()->headerData(forms->Grid->ColumnOfField(QStringLiteral("filename")), Qt::Horizontal).toString(),
                 QStringLiteral("PDF Form Code"));
        // The pool's form codes can be looked at here but the navigator offers no insert for them.
        QVERIFY(!forms->nbInsert->isVisible());
        // Closed here and opened again by the next showPage: one editor object can be used several
        // times in a row.
        editor.btnCancel->click();

        showPage(editor, "tshInternalCharges");
        TConfigList *charges = editor.Lists.value(QStringLiteral("InternalCharges"));
        const int type = charges->Data->FindField(QStringLiteral("svalue"))->Index();
        // A fixed pick list, unlike the lookup delegates that read their names from the database.
        // It translates the stored "2" into "Relocation" for display.
        auto *kinds = qobject_cast<TDBGridPickListDelegate *>(charges->Grid->itemDelegateForColumn(type));
        QVERIFY(kinds);
        QCOMPARE(kinds->displayText(charges->Grid->Model()->index(0, type).data(Qt::EditRole), QLocale()), QStringLiteral("Relocation"));
        editor.btnCancel->click();
    }

    // One sort list for the whole form: a title remembers its direction after another title of
    // the same grid was clicked, and each grid keeps its own.
    void gridSortIsKeptFormWide()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // The three possible orders all differ: Red, Blue, Green as read; Blue, Green, Red by
        // name; Green, Red, Blue by value. Each click below can therefore be told from doing
        // nothing.
        const QList<QVariantList> colours = {
            {qint64(1), qint64(36), QStringLiteral("DM"), QStringLiteral("Red"), QStringLiteral("b"), QString()},
            {qint64(2), qint64(36), QStringLiteral("DM"), QStringLiteral("Blue"), QStringLiteral("c"), QString()},
            {qint64(3), qint64(36), QStringLiteral("DM"), QStringLiteral("Green"), QStringLiteral("a"), QString()}};
        // Both colour lists get the same rows from this key, so the interior grid can be compared
        // with the same expected names.
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(), colours);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshColors");
        TConfigList *exterior = editor.Lists.value(QStringLiteral("ExteriorColors"));
        TConfigList *interior = editor.Lists.value(QStringLiteral("InteriorColors"));
        // The indexes come from the exterior list and are used for the interior one too, which has
        // the same columns.
        const int name = exterior->Data->FindField(QStringLiteral("sdesc"))->Index();
        const int value = exterior->Data->FindField(QStringLiteral("svalue"))->Index();
        // Reads the cells by row number and so leaves the list's cursor where it is.
        const auto names = [name](TConfigList *l) {
            QStringList shown;
            for (int row = 0; row < l->Data->RecordCount(); ++row)
                shown << l->Data->CellValue(row, name).toString();
            return shown.join(QLatin1Char(','));
        };
        // The first click on a title sorts ascending, and a second click on the same title turns
        // it round.
        exterior->Grid->TitleButtonClick(name, Qt::NoModifier);
        QCOMPARE(names(exterior), QStringLiteral("Blue,Green,Red"));
        exterior->Grid->TitleButtonClick(name, Qt::NoModifier);
        QCOMPARE(names(exterior), QStringLiteral("Red,Green,Blue"));
        // A plain click on another title replaces the sort: by value a, b, c gives Green, Red,
        // Blue.
        exterior->Grid->TitleButtonClick(value, Qt::NoModifier);
        QCOMPARE(names(exterior), QStringLiteral("Green,Red,Blue"));
        // Back to the name: a plain click on a key the grid no longer sorts by starts ascending.
        exterior->Grid->TitleButtonClick(name, Qt::NoModifier);
        QCOMPARE(names(exterior), QStringLiteral("Blue,Green,Red"));
        // The other grid starts with its own ascending sort, whatever was clicked in the exterior
        // one.
        interior->Grid->TitleButtonClick(name, Qt::NoModifier);
        QCOMPARE(names(interior), QStringLiteral("Blue,Green,Red"));
        // Three entries: name and value of the exterior grid and name of the interior one.
        // Repeated clicks on a title update its entry instead of adding another.
        QCOMPARE(editor.SortList.size(), 3);
        // A Ctrl click adds a key; a click on a key of the sort flips it, the other kept. The
        // form records the directions the grid sorted by.
        exterior->Grid->TitleButtonClick(value, Qt::ControlModifier);
        QCOMPARE(exterior->Grid->SortFields().size(), 2);
        // The names all differ, so the second key has no ties to settle and the order stays the
        // same.
        QCOMPARE(names(exterior), QStringLiteral("Blue,Green,Red"));
        // A plain click on a title that is already part of a sort by two keys turns that key
        // alone; it does not fall back to sorting by one.
        exterior->Grid->TitleButtonClick(name, Qt::NoModifier);
        QCOMPARE(exterior->Grid->SortFields().size(), 2);
        QCOMPARE(names(exterior), QStringLiteral("Red,Green,Blue"));
        // Each key the grid sorts by must be in the form's list with the same direction, since
        // that list is what later clicks go by.
        for (const TmyCustomSortField &sorted : exterior->Grid->SortFields()) {
            const auto recorded = std::find_if(editor.SortList.cbegin(), editor.SortList.cend(),
                                               [&sorted](const TmyCustomSortField &f) { return f.Name == sorted.Name; });
            QVERIFY(recorded != editor.SortList.cend());
            QCOMPARE(recorded->Descending, sorted.Descending);
        }
        QCOMPARE(editor.SortList.size(), 3);
        editor.btnCancel->click();
    }

    // Fills the placeholder menu from the column names of an inventory query, then inserts
    // placeholders first into the link's edit box and then into the grid cell, checking that both
    // work on the same field.
    void placeholdersGoIntoTheLinkControls()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // No rows are scripted, only columns: the menu needs the names and nothing else, so an
        // empty inventory is enough.
        dm.connection.answer(QStringLiteral("from pl_inventory I limit 1"),
                             {{QStringLiteral("inventory__id"), ColumnType::Integer, 0},
                              {QStringLiteral("inventory__vin"), ColumnType::String, 0},
                              {QStringLiteral("location__name"), ColumnType::String, 0}},
                             {});
        dm.connection.answer(QStringLiteral("stringtype = 17"), stringColumns(),
                             {{qint64(4), qint64(17), QStringLiteral("DEMO"), QStringLiteral("Title check"),
                               QStringLiteral("https://example.com/?vin="), QString()}});
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tsWEBLinks");
        QVERIFY(editor.FillFieldPlaceholders());
        // The second call must use the menu already filled. Another read would make the count 2,
        // and entries added twice would show in the number of actions.
        QVERIFY(editor.FillFieldPlaceholders());
        int reads = 0;
        for (const auto &call : std::as_const(dm.connection.opened))
            reads += call.sql.contains(QLatin1String("limit 1")) ? 1 : 0;
        QCOMPARE(reads, 1);
        const QList<QAction *> items = editor.popInventoryFields->actions();
        QCOMPARE(items.size(), 3);
        // The entry shows the bare column name; its tooltip shows the form that is inserted, in
        // square brackets.
        QCOMPARE(items.at(1)->text(), QStringLiteral("inventory__vin"));
        QVERIFY(items.at(1)->toolTip().contains(QLatin1String("\"[inventory__vin]\"")));

        TConfigList *links = editor.Lists.value(QStringLiteral("WebLinks"));
        TField *link = links->Data->FieldByName(QStringLiteral("svalue"));
        // Puts the cursor at the end without selecting anything, so that the placeholder is
        // appended to the address and does not replace part of it.
        editor.edtWebLink->end(false);
        QVERIFY(editor.InsertFieldPlaceholder(editor.edtWebLink, QStringLiteral("inventory__vin")));
        // Return hands the text of the box over to the field; until then the insertion is only in
        // the box.
        QTest::keyClick(editor.edtWebLink, Qt::Key_Return);
        QCOMPARE(link->AsString(), QStringLiteral("https://example.com/?vin=[inventory__vin]"));
        // In the grid only the link column takes one.
        ModalWatcher watcher;
        links->Grid->setCurrentIndex(links->Grid->Model()->index(0, links->Data->FindField(QStringLiteral("sdesc"))->Index()));
        // The current cell decides where the text goes. On the description column the call has to
        // refuse and return false.
        QVERIFY(!editor.InsertFieldPlaceholder(links->Grid, QStringLiteral("location__name")));
        links->Grid->setCurrentIndex(links->Grid->Model()->index(0, link->Index()));
        QVERIFY(editor.InsertFieldPlaceholder(links->Grid, QStringLiteral("location__name")));
        // The second placeholder follows the first, which shows that the grid works on the value
        // the box has just written and not on the one first read.
        QCOMPARE(link->AsString(), QStringLiteral("https://example.com/?vin=[inventory__vin][location__name]"));
        // The box follows a change made through the grid.
        QCOMPARE(editor.edtWebLink->text(), link->AsString());
        // The web page lists offer the menu too, but nothing of theirs takes a placeholder.
        TConfigList *pages = editor.Lists.value(QStringLiteral("WebContent"));
        QCOMPARE(pages->Grid->viewport()->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(!editor.InsertFieldPlaceholder(pages->Grid, QStringLiteral("location__name")));
        // The link row is still being edited, so its change is dropped before the editor closes.
        links->Data->Cancel();
        editor.btnCancel->click();
    }

    void printerChoicesAreTheNetworkPrinters()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        // Set after the editor was made but before it opens, so the test passes only if the
        // printers are asked for at opening. In the source each backslash is doubled: the names
        // really begin with two of them, the form of a shared printer.
        m_printing->workstationPrinters = QStringList{QStringLiteral("Office Laser"), QStringLiteral("\\\\PRINTSRV\\Labels"), QStringLiteral("PDF"),
                                       QStringLiteral("\\\\PRINTSRV\\Cards")};
        editor.ExecuteModeless(3, false);
        // An empty choice comes first, for no printer, then the two shared ones in their original
        // order. "Office Laser" and "PDF" have no server in their names and are left out.
        const QStringList network = {QString(), QStringLiteral("\\\\PRINTSRV\\Labels"), QStringLiteral("\\\\PRINTSRV\\Cards")};
        QCOMPARE(editor.NetworkPrinters, network);
        QCOMPARE(editor.PrinterCombos.size(), 3);
        for (TDBComboBox *combo : std::as_const(editor.PrinterCombos)) {
            QCOMPARE(combo->count(), network.size());
            // isVisibleTo asks whether the box would show if the editor were shown, so the answer
            // does not depend on the window being on the screen.
            QVERIFY(!combo->isVisibleTo(&editor));
        }
        editor.btnCancel->click();
    }

    void eventGroupsOpenFromTheEventsPage()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshCarEvents");
        QVERIFY(editor.btnEventGroups->isVisibleTo(&editor));
        ModalWatcher watcher;
        QString opened;
        // Set before the click, because the click opens a dialog and returns only after it has
        // closed.
        watcher.onDialog = [&opened](QWidget *dialog) {
            opened = QLatin1String(dialog->metaObject()->className());
            // The zero timer puts the reject off until the dialog's own event loop is running.
            // Passing the dialog as context drops the call if the dialog is destroyed before then.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
        };
        editor.btnEventGroups->click();
        // The class is compared by its meta-object name, so the test needs no header of that
        // dialog.
        QCOMPARE(opened, QStringLiteral("TfrmEditEventGroup"));
        editor.btnCancel->click();
    }

    void editPoolYardOpensAtTheVehiclesYard()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // Yard 9 is the second row, so an editor that merely stays on the first yard fails.
        dm.connection.answer(QStringLiteral("from pl_location"), idNameColumns("short_name"),
                             {{qint64(5), QStringLiteral("North Yard"), QStringLiteral("N")},
                              {qint64(9), QStringLiteral("South Yard"), QStringLiteral("S")}});
        QWidget parent;
        // EditPoolYard below uses this same editor for the same parent, which is how the callback
        // can recognise it by its pointer.
        TfrmConfiguration *editor = ConfigurationEditor(&parent, &dm);
        ModalWatcher watcher;
        QString page;
        qint64 yard = 0;
        bool locked = false;
        watcher.onDialog = [&](QWidget *dialog) {
            // The callback may see other dialogs too; only the editor is read and closed here.
            if (dialog != editor)
                return;
            // Everything is read while the editor is open, since closing it resets the start page
            // and the lock. The captures by reference are fine, as EditPoolYard returns only after
            // the OK click and the locals live longer than that.
            QTimer::singleShot(0, editor, [&] {
                page = editor->PageControl->currentWidget()->objectName();
                yard = editor->Lists.value(QStringLiteral("Yards"))->Data->FieldByName(QStringLiteral("id"))->AsInteger();
                locked = !editor->PageControl->tabBar()->isEnabled();
                editor->btnOk->click();
            });
        };
        // The call blocks until the timer above has clicked OK, and so returns with page, yard and
        // locked filled.
        QVERIFY(EditPoolYard(&parent, &dm, 9));
        QCOMPARE(page, QStringLiteral("tsLocations"));
        QCOMPARE(yard, 9);
        QVERIFY(locked);
        // The start yard and start page apply to one opening only. If they stayed set, the next
        // opening without a page would land here again.
        QCOMPARE(editor->StartYardId, -1);
        QVERIFY(editor->StartPage.isEmpty());
    }

    // The meta tags are one row: their navigator offers Post, Cancel and Refresh only.
    void metaTagsNavigatorOffersPostCancelRefresh()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshMetaTags");
        TConfigList *tags = editor.Lists.value(QStringLiteral("MetaTags"));
        QVERIFY(tags);
        QStringList shown;
        const QList<QAction *> buttons = tags->Navigator->actions();
        for (QAction *button : buttons) {
            // A toolbar keeps a button for each action, and a hidden one counts as not offered.
            // The page has to be on show for this, because a widget under a hidden parent is never
            // visible.
            if (QWidget *widget = tags->Navigator->widgetForAction(button); widget && widget->isVisible())
                shown << button->text();
        }
        // The extra parentheses keep the commas within the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(shown, (QStringList{"Post", "Cancel", "Refresh"}));
        editor.btnCancel->click();
    }

    // A page's Refresh reads the web pages again and stays on the page the user was at (a page
    // is known by its domain and name together).
    void webContentRefreshStaysOnThePage()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // "about" exists in domains 12 and 14, so the page name alone does not identify a row.
        // "home" is at row 1, away from the start, where a plain re-read would leave the cursor.
        dm.connection.answer(QStringLiteral("FROM web_content w JOIN domain d"),
                             {{QStringLiteral("domainid"), ColumnType::Integer, 0},
                              {QStringLiteral("pagename"), ColumnType::String, 80},
                              {QStringLiteral("filename"), ColumnType::String, 1024},
                              {QStringLiteral("contentstring"), ColumnType::String, 4000}},
                             {{qint64(12), QStringLiteral("about"), QString(), QStringLiteral("About us")},
                              {qint64(12), QStringLiteral("home"), QString(), QStringLiteral("Welcome")},
                              {qint64(14), QStringLiteral("about"), QString(), QStringLiteral("Other domain")}});
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshWEBContent");
        TConfigList *pages = editor.Lists.value(QStringLiteral("WebContent"));
        QVERIFY(pages);
        // The clicks below aim at real positions, so the window must be shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QModelIndex home = pages->Grid->model()->index(1, pages->Grid->ColumnOfField(QStringLiteral("pagename")));
        // The cells belong to the grid's viewport, and visualRect gives viewport coordinates, so
        // the click is sent there and not to the grid itself.
        QTest::mouseClick(pages->Grid->viewport(), Qt::LeftButton, {}, pages->Grid->visualRect(home).center());
        QCOMPARE(pages->Data->FieldByName(QStringLiteral("contentstring"))->AsString(), QStringLiteral("Welcome"));
        // Clicked on the toolbar's button, so the whole way a user takes is covered and not just
        // the action.
        QTest::mouseClick(pages->Navigator->widgetForAction(pages->nbRefresh), Qt::LeftButton);
        QCOMPARE(pages->Data->FieldByName(QStringLiteral("pagename"))->AsString(), QStringLiteral("home"));
        QCOMPARE(pages->Data->FieldByName(QStringLiteral("contentstring"))->AsString(), QStringLiteral("Welcome"));
        editor.btnCancel->click();
    }

    // "Domain Documents" of the Web Editor opens the documents of the current page's domain when
    // it serves a pool, and of domain 0 otherwise, also before "Get Data" has listed any page.
    void webEditorDomainDocuments_data()
    {
        QTest::addColumn<bool>("getData");
        QTest::addColumn<QString>("asked");
        QTest::newRow("no page listed yet") << false << "domain documents 0";
        QTest::newRow("a page of domain 12") << true << "domain documents 12";
    }

    // The recorder stands in for the inventory side and notes what the button asks for. Whether a
    // page is current, and whether its domain is answered as serving a pool, decides the domain
    // number in that request.
    void webEditorDomainDocuments()
    {
        QFETCH(bool, getData);
        QFETCH(QString, asked);
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        // The closing "w where" tells the Web Editor's query from that of the Web Content page,
        // which joins the domains.
        dm.connection.answer(QStringLiteral("FROM web_content w where"),
                             {{QStringLiteral("domainid"), ColumnType::Integer, 0},
                              {QStringLiteral("pagename"), ColumnType::String, 80},
                              {QStringLiteral("filename"), ColumnType::String, 1024},
                              {QStringLiteral("contentstring"), ColumnType::String, 4000}},
                             {{qint64(12), QStringLiteral("home"), QString(), QStringLiteral("Welcome")}});
        // Domain 12 serves a pool; the check of domain 0 finds nothing.
        if (getData)
            dm.connection.answer(QStringLiteral("select domainid from domain where domainid"),
                                 {{QStringLiteral("domainid"), ColumnType::Integer, 0}}, {{qint64(12)}});
        // Made before the editor and the click, so that the request finds it in place.
        InventoryRecorder inventory;
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshWebEdit");
        // Get Data lists the pages of the domain typed in and makes one current. Without it there
        // is no page to take a domain from, which leads to domain 0.
        if (getData) {
            QTest::keyClicks(editor.edtDomainId, QStringLiteral("12"));
            QTest::mouseClick(editor.btnGetData, Qt::LeftButton);
        }
        QTest::mouseClick(editor.btnWebEditDomainDocs, Qt::LeftButton);
        // Compares the whole list, so a second request would fail as well as a wrong number.
        QCOMPARE(inventory.asked, QStringList{asked});
        editor.btnCancel->click();
    }

    // The charge editor's "Edit Charges List": the one editor at the Fee Plans page on the
    // charge's plan.
    void editChargesListOpensAtThePlan()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        // The blank at the end of the key matters: it keeps the answer from being given to the
        // queries on pl_fp_charge.
        dm.connection.answer(QStringLiteral("from pl_fp "),
                             {{QStringLiteral("id"), ColumnType::Integer, 0},
                              {QStringLiteral("plan_code"), ColumnType::String, 10},
                              {QStringLiteral("plan_name"), ColumnType::String, 50}},
                             {{qint64(4), QStringLiteral("DFLT"), QStringLiteral("Default")},
                              {qint64(7), QStringLiteral("GOLD"), QStringLiteral("Gold Vendors")}});
        QWidget parent;
        TfrmConfiguration *editor = ConfigurationEditor(&parent, &dm);
        ModalWatcher watcher;
        QString page;
        qint64 plan = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != editor)
                return;
            // Read from inside the running dialog and then closed with Cancel; EditChargesList
            // does not return before that.
            QTimer::singleShot(0, editor, [&] {
                page = editor->PageControl->currentWidget()->objectName();
                plan = editor->Lists.value(QStringLiteral("FeePlans"))->Data->FieldByName(QStringLiteral("id"))->AsInteger();
                editor->btnCancel->click();
            });
        };
        EditChargesList(&parent, &dm, 7);
        QCOMPARE(page, QStringLiteral("tshFP"));
        // Plan 7 is the second row, so the cursor must have been moved there from plan 4.
        QCOMPARE(plan, 7);
        // Asking again for the same parent gives the same object, so opening and closing it
        // neither replaced nor deleted it.
        QCOMPARE(ConfigurationEditor(&parent, &dm), editor);
    }

    // "Configuration Options..." re-reads the data module's copy of the pool row when the editor
    // closes, and says so when that fails; the ways in at one page (which writes no pool column)
    // read nothing more.
    void onlyTheWholeEditorRereadsThePool_data()
    {
        // The last column is the number of additional pool queries expected after the editor
        // closes.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("rereadFails");
        QTest::addColumn<int>("reads");
        QTest::newRow("Configuration Options") << "options" << "tshGeneral" << false << 1;
        QTest::newRow("User Settings") << "page" << "tshUserSettings" << false << 0;
        QTest::newRow("Web Content") << "page" << "tshWEBContent" << false << 0;
        QTest::newRow("Edit Pool Yard") << "yard" << "tsLocations" << false << 0;
        QTest::newRow("Edit Charges List") << "charges" << "tshFP" << false << 0;
        // A failing query still counts as one made, so reads is 1 here too; the difference is the
        // message.
        QTest::newRow("the re-read fails") << "options" << "tshGeneral" << true << 1;
    }

    void onlyTheWholeEditorRereadsThePool()
    {
        QFETCH(QString, way);
        QFETCH(QString, page);
        QFETCH(bool, rereadFails);
        QFETCH(int, reads);
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.answer(QStringLiteral("from pl_location"), idNameColumns("short_name"),
                             {{qint64(9), QStringLiteral("South Yard"), QStringLiteral("S")}});
        dm.connection.answer(QStringLiteral("from pl_fp "), idNameColumns("plan_code"),
                             {{qint64(7), QStringLiteral("Gold Vendors"), QStringLiteral("GOLD")}});
        // This text is specific to the read by pool code, the one that is counted here.
        const QString poolRead = QStringLiteral("from pl_pool where code");
        if (rereadFails)
            dm.connection.fail(poolRead, QStringLiteral("ERROR: the pool could not be read"));
        QWidget parent;
        TfrmConfiguration *editor = ConfigurationEditor(&parent, &dm);
        ModalWatcher watcher;
        QString shown;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != editor)
                return;
            // Closes with OK and no change made, so the way in alone decides whether the pool is
            // read again.
            QTimer::singleShot(0, editor, [&] {
                shown = editor->PageControl->currentWidget()->objectName();
                editor->btnOk->click();
            });
        };
        const auto poolReads = [&] {
            return std::count_if(dm.connection.opened.cbegin(), dm.connection.opened.cend(),
                                 [&](const ScriptedConnection::Call &call) { return call.sql.contains(poolRead); });
        };
        // Taken after the editor was made and just before it opens. The comparison is with this
        // number plus the expected reads, so queries from the set-up do not matter.
        const auto before = poolReads();
        // Each way has its own entry function. For "options" an empty page is passed, which opens
        // the whole editor instead of locking it to one page.
        if (way == QLatin1String("yard"))
            QVERIFY(EditPoolYard(&parent, &dm, 9));
        else if (way == QLatin1String("charges"))
            EditChargesList(&parent, &dm, 7);
        else
            QVERIFY(OpenConfiguration(&parent, &dm, way == QLatin1String("page") ? page : QString()));
        QCOMPARE(shown, page);
        QCOMPARE(poolReads(), before + reads);
        // Compared in both directions: the error must be shown when the read fails and must be
        // absent otherwise.
        QCOMPARE(watcher.texts.contains(QStringLiteral("ERROR: the pool could not be read")), rereadFails);
    }

    // An in-use count that cannot be read refuses the delete and says that it could not be
    // checked, never that the row is in use.
    void unreadableCountsRefuseDeletes_data()
    {
        // rows is the query that fills the list, failingCount the check that breaks, and zeroCount
        // a check that runs earlier and has to pass first. what is the phrase the message uses for
        // the thing to be deleted.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("zeroCount");
        QTest::addColumn<QString>("failingCount");
        QTest::addColumn<QString>("what");
        QTest::newRow("fee plan in vendor plans") << "tshFP" << "FeePlans" << "* from pl_fp where" << ""
                                                  << "as test from pl_vfp where" << "this Fee Plan";
        // A fee plan goes through two checks. The first is answered with 0 here, so that the
        // delete gets as far as the second, which fails.
        QTest::newRow("fee plan with charges") << "tshFP" << "FeePlans" << "* from pl_fp where" << "as test from pl_vfp where"
                                               << "as test from pl_fp_charge" << "this Fee Plan";
        QTest::newRow("charge in vendor plans") << "tshFP" << "FeePlanCharges" << "* from pl_fp_charge where" << ""
                                                << "from pl_vfp_charge" << "this Charge";
        QTest::newRow("tow plan") << "tshTP" << "TowPlans" << "* from pl_tow_plan where" << ""
                                  << "count(1) from pl_tow_plan_detail" << "this Tow Plan";
        QTest::newRow("tow agreement") << "tshTA" << "TowAgreements" << "* from pl_tow_agreement where" << ""
                                       << "count(1) from pl_tow_agreement_detail" << "this Tow Agreement";
    }

    // Deletes the only row of the list while one of its in-use checks cannot be read. The delete
    // must report failure, give the message for an unchecked row and leave the row in place.
    void unreadableCountsRefuseDeletes()
    {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, rows);
        QFETCH(QString, zeroCount);
        QFETCH(QString, failingCount);
        QFETCH(QString, what);
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.fail(failingCount, QStringLiteral("ERROR: canceling statement due to statement timeout"));
        // Rows without an earlier check leave this empty, and then no zero answer is scripted.
        if (!zeroCount.isEmpty())
            dm.connection.answer(zeroCount, {{QStringLiteral("test"), ColumnType::Integer, 0}}, {{qint64(0)}});
        // One row with id 5, not marked as default, so that the failing count is what the test is
        // about.
        dm.connection.answer(rows, {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("isdefault"), ColumnType::Integer, 0}},
                             {{qint64(5), qint64(0)}});
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, page.toLatin1().constData());
        ModalWatcher watcher;
        TConfigList *target = editor.Lists.value(list);
        QVERIFY(!target->DeleteRow());
        // The expected text comes from the program's own helper, so a new wording needs no change
        // here; the test only fixes which thing it names.
        QCOMPARE(target->LastMessage(), UncheckedDeleteMessage(what));
        QVERIFY(target->Data->Locate(QStringLiteral("id"), 5));
        editor.btnCancel->click();
    }

    // A detail list that cannot be read again when its plan changes says so.
    // A user setting the database refuses is told, and the page goes back to what is stored
    // instead of showing the choice as saved.
    void refusedUserSettingIsShownAndUndone()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshUserSettings");
        // Kind 1 corresponds to item index 0 of the radio group, so the kind is one more than the
        // index. The checks after the refusal rely on this pair.
        QCOMPARE(dm.Session.VBScreenKind, 1);
        const QString refusal = QStringLiteral("ERROR: permission denied for table app_user_settings");
        // Set only after the page has been shown, so its stored values were read normally and just
        // the later statements on this table are refused.
        dm.connection.failOn = QStringLiteral("app_user_settings");
        dm.connection.failMessage = refusal;
        ModalWatcher watcher;

        QCheckBox *prompt = editor.UserFlags.value(QStringLiteral("PromptOnExit"));
        QVERIFY(!prompt->isChecked());
        // The click first ticks the box and then tries to save. As that fails, the box must
        // already be unticked again when click returns.
        prompt->click();
        QVERIFY(!prompt->isChecked());
        // The number of messages goes up by one with each refused setting, to 3 at the end, so a
        // refusal told twice or not at all is noticed.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.last().contains(QLatin1String("PromptOnExit")) && watcher.texts.last().contains(refusal),
                 qPrintable(watcher.texts.last()));

        const QList<QRadioButton *> styles = editor.rgVBScreen->findChildren<QRadioButton *>();
        QCOMPARE(styles.size(), 2);
        // The second style would be kind 2. After the refusal both the radio group and the session
        // must still hold the old choice, or they would disagree.
        styles.at(1)->click();
        QCOMPARE(editor.rgVBScreen->ItemIndex(), 0);
        QCOMPARE(dm.Session.VBScreenKind, 1);
        QCOMPARE(watcher.texts.size(), 2);

        editor.edtGotCars->setText(QStringLiteral("/sounds/cars.wav"));
        editor.btnSetGotCars->click();
        QCOMPARE(watcher.texts.size(), 3);
        QVERIFY(watcher.texts.last().contains(QLatin1String("GOTCARS")));
        editor.btnCancel->click();
    }

    // Two lists are linked here: moving to another fee plan reads its charges again. The first
    // read succeeds and the second is made to fail, so the failure can only come from the change
    // of plan.
    void failedDetailRereadIsShown()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.answer(QStringLiteral("from pl_fp "),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("plan_code"), ColumnType::String, 10}},
                             {{qint64(4), QStringLiteral("DFLT")}, {qint64(7), QStringLiteral("GOLD")}});
        // Made before the editor, so a message raised while the page opens would be seen by the
        // check that there is none yet.
        ModalWatcher watcher;
        TfrmConfiguration editor(nullptr, &dm);
        showPage(editor, "tshFP");
        QVERIFY(editor.Lists.value(QStringLiteral("FeePlanCharges"))->Data->Active());
        QVERIFY(watcher.texts.isEmpty());
        // Added only now, because the charges of plan 4 had to be read without trouble first.
        dm.connection.fail(QStringLiteral("from pl_fp_charge"), QStringLiteral("ERROR: permission denied for table pl_fp_charge"));
        // Locate moves the cursor from plan 4 to plan 7, which is enough to start the read. It
        // still returns true: the plan was found, although its charges could not be read.
        QVERIFY(editor.Lists.value(QStringLiteral("FeePlans"))->Data->Locate(QStringLiteral("id"), 7));
        QVERIFY(watcher.texts.contains(QStringLiteral("ERROR: permission denied for table pl_fp_charge")));
        // The charges are closed instead of staying on show, since the old rows belong to plan 4
        // and would look like those of plan 7.
        QVERIFY(!editor.Lists.value(QStringLiteral("FeePlanCharges"))->Data->Active());
        editor.btnCancel->click();
    }
};

} // namespace tst_configuration

// Supplies main with an application object and runs the test class. The generated moc file is
// included after it because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(tst_configuration::TestConfiguration)
#include "tst_configuration.moc"
