// The configuration editor without a server: every page opens by its component name and reads
// its lists then, and the editor stays there; the pool row's save writes only the columns that
// changed (never the running numbers); in-use and shared rows are refused.
#include "frame/config/configlist.h"
#include "frame/config/configuration.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

void givePool(Dm &dm)
{
    const auto col = [](const char *name, ColumnType type) { return ColumnDesc{QLatin1String(name), type, 0}; };
    dm.connection.tables.insert(
        QStringLiteral("pl_pool"),
        {{col("id", ColumnType::Integer), col("code", ColumnType::String), col("name", ColumnType::String),
          col("ctrl_num", ColumnType::Integer), col("stale_titles", ColumnType::Integer), col("dpv", ColumnType::Integer),
          col("domain_shortname", ColumnType::String), col("license_states", ColumnType::String)},
         {{qint64(3), QStringLiteral("DEMO"), QStringLiteral("Demo Pool"), qint64(41), qint64(30), qint64(0),
           QStringLiteral("dm"), QString()}}});
}

// A string list's rows: id, stringtype, skey, sdesc.
QList<ColumnDesc> stringColumns()
{
    return {{QStringLiteral("id"), ColumnType::Integer, 0},
            {QStringLiteral("stringtype"), ColumnType::Integer, 0},
            {QStringLiteral("skey"), ColumnType::String, 32},
            {QStringLiteral("sdesc"), ColumnType::String, 128},
            {QStringLiteral("svalue"), ColumnType::String, 4000},
            {QStringLiteral("svalue1"), ColumnType::String, 4000}};
}

} // namespace

class TestConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
        QTest::newRow("yards, any case") << "TSLOCATIONS " << "from pl_location";
        QTest::newRow("user settings") << "tshUserSettings" << "from app_user_settings";
        QTest::newRow("drivers") << "tshDrivers" << "stringtype = 13";
        QTest::newRow("title codes") << "tshTitleCodes" << "stringtype = 22";
        QTest::newRow("web links") << "tsWEBLinks" << "stringtype = 17";
        QTest::newRow("colours by short code") << "tshColors" << "stringtype = 37";
        QTest::newRow("events with shared rows") << "tshCarEvents" << "S.skey = '*'";
        QTest::newRow("cr data") << "tshCRData" << "stringtype = 45";
        QTest::newRow("tow trucks") << "tshTowTrucks" << "stringtype = 46";
        QTest::newRow("assure sign") << "tshAssureSignEnvelopes" << "stringtype = 53";
        QTest::newRow("buyer fee schedules") << "tshBuyerFeeSchedules" << "from pl_buyer_fee_schedule_details";
        QTest::newRow("seller fee schedules") << "tshVendorFeeSchedules" << "from pl_vendor_fee_schedule where";
        QTest::newRow("buyer auto fees") << "tshBuyerAuto" << "from pl_buyer_auto_fee";
        QTest::newRow("sale lines with their schedules") << "tshSaleLines" << "from pl_vendor_fee_schedule where";
        QTest::newRow("fee plans") << "tshFP" << "from pl_fp_charge";
        QTest::newRow("tow plans") << "tshTP" << "from pl_tow_plan_detail";
        QTest::newRow("tow agreements") << "tshTA" << "company_type_id = 13";
        QTest::newRow("web content") << "tshWEBContent" << "FROM web_content";
        QTest::newRow("meta tags") << "tshMetaTags" << "meta_keywords";
        QTest::newRow("web editor reads nothing yet") << "tshWebEdit" << "";
    }

    void pageOpensByKey()
    {
        QFETCH(QString, page);
        QFETCH(QString, reads);
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.StartPage = page;
        editor.ExecuteModeless(3, false);
        QCOMPARE(editor.PageControl->currentWidget(), editor.Page(page));
        QVERIFY(editor.PageControl->currentIndex() > 0 || page == QLatin1String("tshGeneral"));
        // Opened at a named page, the editor stays there.
        QVERIFY(!editor.PageControl->tabBar()->isEnabled());
        if (!reads.isEmpty()) {
            bool read = false;
            for (const auto &call : std::as_const(dm.connection.opened))
                read = read || call.sql.contains(reads);
            QVERIFY2(read, qPrintable(reads));
        }
        editor.btnCancel->click();
        QVERIFY(editor.StartPage.isEmpty());
        QVERIFY(editor.PageControl->tabBar()->isEnabled());
    }

    void listsAreReadOnceAndHiddenSettingsOnlyForPrivilegedUsers()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false);
        QCOMPARE(editor.PageControl->currentWidget()->objectName(), QStringLiteral("tshGeneral"));
        QVERIFY(!editor.PageControl->isTabVisible(editor.PageControl->indexOf(editor.Page(QStringLiteral("tshHiddenSettings")))));
        const auto zoneReads = [&dm] {
            int n = 0;
            for (const auto &call : std::as_const(dm.connection.opened))
                n += call.sql.contains(QLatin1String("from pl_zone")) ? 1 : 0;
            return n;
        };
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshZones")));
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshGeneral")));
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshZones")));
        QCOMPARE(zoneReads(), 1);
        editor.btnCancel->click();
    }

    void savingWritesOnlyTheChangedColumns()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.Session.IsAdmin = true;
        givePool(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false);
        QVERIFY(editor.edtCtrlNum->isReadOnly());
        QCOMPARE(editor.edtCtrlNum->text(), QStringLiteral("41"));
        editor.adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Demo Auction"));
        editor.adsMaster->FieldByName(QStringLiteral("stale_titles"))->SetValue(45);
        editor.btnOk->click();
        QString update;
        for (const auto &call : std::as_const(dm.connection.executed))
            if (call.sql.startsWith(QLatin1String("UPDATE")))
                update = call.sql;
        QVERIFY2(update.contains(QLatin1String("name")) && update.contains(QLatin1String("stale_titles")), qPrintable(update));
        QVERIFY2(!update.contains(QLatin1String("ctrl_num")) && !update.contains(QLatin1String("code")), qPrintable(update));
    }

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
        QTest::newRow("count unknown")
            << "TitleCodes" << QVariantList{qint64(7), qint64(15), QStringLiteral("DEMO"), QStringLiteral("SV"), QString(), QString()}
            << "fail" << "You cannot Delete Title Code \"SV\" now: whether it is in use could not be checked.";
        QTest::newRow("license type of a bidder")
            << "LicenseTypes" << QVariantList{qint64(9), qint64(22), QStringLiteral("8"), QStringLiteral("Dealer"), QString(), QString()}
            << "object_type = 2" << "You cannot Delete License Type \"Dealer\" as it is assigned to at least one Bidder!!!";
        QTest::newRow("shared event")
            << "Events" << QVariantList{qint64(5), qint64(42), QStringLiteral("*"), QStringLiteral("Keys"), QString(), QStringLiteral("VENDOR")}
            << "0" << "You cannot DELETE GLOBAL Event!";
    }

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
        if (count == QLatin1String("fail"))
            dm.connection.fail(QStringLiteral("select count(1)"), QStringLiteral("ERROR: canceled"));
        else if (count.startsWith(QLatin1String("object_type")))
            dm.connection.answer(count, countColumn, {{qint64(1)}});
        dm.connection.answer(QStringLiteral("select count(1)"), countColumn, {{qint64(count.toInt())}});
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(), {row});
        TfrmConfiguration editor(nullptr, &dm);
        TConfigList *l = editor.Lists.value(list);
        editor.PageControl->setCurrentWidget(l->parentWidget()->parentWidget());
        QCOMPARE(l->Data->RecordCount(), 1);
        ModalWatcher watcher;
        const bool deleted = l->DeleteRow();
        QCOMPARE(deleted, refusal.isEmpty());
        QCOMPARE(l->LastMessage(), refusal);
        QCOMPARE(l->Data->RecordCount(), refusal.isEmpty() ? 0 : 1);
    }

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
        events->Data->FieldByName(QStringLiteral("sdesc"))->SetValue(QStringLiteral("Changed"));
        QCOMPARE(events->LastMessage(), QStringLiteral("You cannot EDIT GLOBAL Event!"));
        QVERIFY(!events->Data->isEditing());
        QCOMPARE(events->Data->FieldByName(QStringLiteral("sdesc"))->AsString(), QStringLiteral("Keys"));
    }

    void newStringRowTakesItsListAndOwner()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        givePool(dm);
        dm.connection.answer(QStringLiteral("nextval('seq_qx_string')"), {{QStringLiteral("nextval"), ColumnType::Integer, 0}},
                             {{qint64(900)}});
        dm.connection.answer(QStringLiteral("from qx_string S"), stringColumns(), {});
        TfrmConfiguration editor(nullptr, &dm);
        editor.ExecuteModeless(3, false); // the pool row gives the short domain code
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshColors")));
        TConfigList *colours = editor.Lists.value(QStringLiteral("ExteriorColors"));
        QVERIFY(colours->InsertRow());
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("id"))->AsInteger(), 900);
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("stringtype"))->AsInteger(), 36);
        QCOMPARE(colours->Data->FieldByName(QStringLiteral("skey"))->AsString(), QStringLiteral("DM"));
        colours->Data->Cancel();
        editor.btnCancel->click();
    }
};

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
