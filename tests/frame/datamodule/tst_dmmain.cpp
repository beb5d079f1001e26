// The data module's catalogue and services over a scripted connection: one-value lookups, user
// settings, comments, badge colours, registration, name parts, privileged users, popup menus,
// the password dialog and the requests' neutral results while the server is away.
#include "frame/datamodule/astaclientdataset.h"
#include "testwaits.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/session.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>

namespace tst_dmmain {

namespace {

// Statements that write the table are refused as the server refuses a session without the right.
void failWritesTo(OfflineDm &dm, const QString &table)
{
    // Both fields stay set for the rest of the test, so a later statement naming the table is
    // refused as well, while one on another table still runs. The message is built from the table
    // name so that a test can compare LastSQLError() in full.
    dm.connection.failOn = table;
    dm.connection.failMessage = QStringLiteral("ERROR: permission denied for table ") + table;
}

// The column builders give a scripted answer its header. The name has to match what the code under
// test asks for by field name, such as default_buyer_badge_color, while a lookup that joins the
// fields by position is indifferent to it.
ColumnDesc text(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::String, 0};
}

ColumnDesc integer(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0};
}

// Reads one level of the menu. An entry that opens a submenu contributes its own title, so nested
// items have to be read by passing action->menu() in turn.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

// Runs another call once while the first query's answer is arriving, as the event loop does
// while a call waits for the server: after its header, or after its rows.
struct ReenteringConnection : ScriptedConnection
{
    // The nested call to run. It is used up by the first OpenQuery, so a test sets it just before
    // the call it wants to interrupt.
    std::function<void()> meanwhile;
    // Chooses the moment of the interruption: false runs the nested call once the columns have
    // been delivered, true once the rows have been delivered.
    bool afterRows = false;

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        // The callback is taken out before the query starts. The nested lookup comes back through
        // this same OpenQuery, finds meanwhile empty and takes the plain path below. Were it still
        // set, each nested call would start another and the recursion would not end.
        const std::function<void()> once = std::exchange(meanwhile, {});
        if (!once)
            return ScriptedConnection::OpenQuery(sql, params, onHeader, onRows);
        return ScriptedConnection::OpenQuery(
            sql, params,
            [&](const QList<ColumnDesc> &columns) {
                // The outer caller gets its columns before the nested call runs. If it kept them
                // somewhere the nested lookup also writes to, they would be replaced by the time
                // its own rows arrive, and that is what the test must be able to detect.
                onHeader(columns);
                if (!afterRows)
                    once();
            },
            [&](QList<QVariantList> &rows) {
                // Here too the outer caller is served first, so its rows are already stored when
                // the nested lookup runs and could be overwritten before the outer call reads
                // them.
                onRows(rows);
                if (afterRows)
                    once();
            });
    }
};

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot whose name ends in _data
// supplies the rows for the slot of the same name. Tests that need a data module build a fresh
// one, so scripted answers and recorded calls do not pass from one row to the next. What they do
// share is the application name, version and server address set in initTestCase, and the settings
// file.
class TestDmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The application name matters to later expectations: user
    // settings are looked up under its upper-case form, ZELTO. The host and port are set before
    // any data module is created.
    void initTestCase()
    {
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.93.00"));
        SetServerHost(QStringLiteral("127.0.0.1"));
        SetServerPortText(QStringLiteral("1"));
    }

    // privilegedUser writes this settings file, so it is removed at the end and does not reach a
    // later run. The result of the removal is ignored, as the file may not exist when only some of
    // the tests were run.
    void cleanupTestCase() { QFile::remove(AppIniFileName()); }

    void catalogueNamesAndSql()
    {
        OfflineDm dm;
        QStringList names;
        const QList<TAstaClientDataSet *> catalogue = dm.Catalogue();
        // A data set added to or taken out of the catalogue has to change this number too, which
        // makes an accidental omission visible.
        QCOMPARE(catalogue.size(), 41);
        for (const TAstaClientDataSet *ds : catalogue) {
            QVERIFY(!ds->objectName().isEmpty());
            // Data sets are also found by object name, as in procedureDataSets. An empty name
            // could not be found that way, and with a duplicate findChild would return just one of
            // the two.
            QVERIFY2(!names.contains(ds->objectName()), qPrintable(ds->objectName()));
            names << ds->objectName();
            // The cast brings both sides to the same pointer type, which QCOMPARE needs. The check
            // shows that the data set talks to this data module's own connection.
            QCOMPARE(ds->Connection(), static_cast<TDataConnection *>(&dm.connection));
            // Only PostgreSQL forms go to the server.
            const QString sql = ds->SQL().toLower();
            // The text was lower-cased first, so these checks hold for any spelling. The
            // look-ahead in the sysdate pattern lets the function call through and stops the bare
            // word: "sysdate()" passes, "sysdate, 1" fails. A failure prints the name of the data
            // set.
            QVERIFY2(!sql.contains(QStringLiteral("rownum")), qPrintable(ds->objectName()));
            QVERIFY2(!sql.contains(QStringLiteral("(+)")), qPrintable(ds->objectName()));
            QVERIFY2(!QRegularExpression(QStringLiteral("sysdate(?!\\()")).match(sql).hasMatch(), qPrintable(ds->objectName()));
        }
        // The object name and the member have to lead to the same object, since callers may use
        // either way to reach it.
        QCOMPARE(dm.findChild<TAstaClientDataSet *>(QStringLiteral("adsXLSReports")), dm.adsXLSReports);
        // The user query lists its columns instead of taking U.*, and gives the role's External
        // column a name of its own, RoleExternal, so that it can be read by that name.
        QVERIFY(!dm.qryUserInfo->SQL().contains(QStringLiteral("U.*")));
        QVERIFY(dm.qryUserInfo->SQL().contains(QStringLiteral("R.External As RoleExternal")));
        // The test sets no value here: the parameter has to hold 4 as soon as the data module
        // exists.
        QCOMPARE(dm.qryAppUsers->ParamByName(QStringLiteral("appid"))->AsInteger(), 4);
        QCOMPARE(dm.adsTitleTypes->SQL(),
                 QStringLiteral("select id,sdesc from qx_string where stringtype=21 and skey=cast(:buyer_domain as varchar) "
                                "order by sdesc"));
        QCOMPARE(dm.popLoadPicture->objectName(), QStringLiteral("popLoadPicture"));
        QVERIFY(dm.mniLoadPicture->isChecked());
    }

    // The directions are the enum's numbers: 0 for a parameter that is sent, 1 for one that comes
    // back, such as SRESULT, and 2 for FEE, which goes in and comes back changed. Reordering the
    // enum would therefore break these rows.
    void procedureDataSets_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("procName");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QList<int>>("directions");
        QTest::newRow("stock number") << "adsNextCtrlNum" << "QUENDRIX.PL_GET_NEXT_CTRL_NUM"
                                      << QStringList{"POOL_ID", "RESULT"} << QList<int>{0, 1};
        QTest::newRow("check number") << "adsNextCheckNum" << "PL_GET_NEXT_CHECK_NUM" << QStringList{"POOL_ID", "RESULT"}
                                      << QList<int>{0, 1};
        QTest::newRow("buyer fee") << "adsCalculateBuyerFee" << "USP_PL_CALCULATE_BUYER_FEE"
                                   << QStringList{"AUCTIONID", "SALELINEID", "INVENTORYID", "BIDDERID", "SALEAMOUNT", "FEE"}
                                   << QList<int>{0, 0, 0, 0, 0, 2};
        QTest::newRow("repossession") << "adsTowRepossession" << "PL_TOW_REPOSSESSION"
                                      << QStringList{"IINVENTORYID", "OINVENTORYID", "OCTRLNUM"} << QList<int>{0, 1, 1};
        QTest::newRow("paddle") << "adsRegisterPaddle" << "PL_AUCTION_REGISTER_PADDLE"
                                << QStringList{"IAUCTIONID", "IPADDLENUM", "IONLINE", "SRESULT"} << QList<int>{0, 0, 0, 1};
        // An owner or package prefix is part of the procedure name and has to be kept exactly as
        // written. Some procedures here carry an owner, some just a package, some neither.
        QTest::newRow("owner-qualified log") << "adsLogChangeSaleAmount" << "QUENDRIX.PKG_PL_EXCEPT_EVENT.LOG_CHANGE_BUYERFEES"
                                             << QStringList{"IID", "IFEE_NAME", "IOLD", "INEW"} << QList<int>{0, 0, 0, 0};
        QTest::newRow("package log") << "adsLogBuyerRejectFeeGeneration" << "PKG_PL_EXCEPT_EVENT.LOG_REJECTFEE_BUYERPAYMENT"
                                     << QStringList{"IID", "IINVENTORY_ID", "SFEERATE"} << QList<int>{0, 0, 0};
    }

    void procedureDataSets()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, procName);
        QFETCH(QStringList, params);
        QFETCH(QList<int>, directions);
        OfflineDm dm;
        // The look-up by name gives null for a name that does not exist, so the check that follows
        // has to come before the first use of ds.
        auto *ds = dm.findChild<TAstaClientDataSet *>(dataSet);
        QVERIFY(ds);
        QCOMPARE(ds->StoredProcName(), procName);
        QStringList names;
        QList<int> dirs;
        const QList<TParam *> list = ds->Params();
        for (const TParam *p : list) {
            names << p->Name();
            dirs << int(p->Direction());
        }
        // Whole lists are compared, so a missing, additional or reordered parameter fails the test
        // as well as a misspelt one.
        QCOMPARE(names, params);
        QCOMPARE(dirs, directions);
    }

    // The fields of the first row are joined with commas. A null keeps its place as an empty
    // piece, so 7, null, x gives "7,,x" and the positions stay countable. No row and a failed
    // query both give an empty string, so a caller cannot tell them apart by the result.
    void getSQLValue_data()
    {
        QTest::addColumn<QList<ColumnDesc>>("columns");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        const QList<ColumnDesc> three{integer("id"), text("code"), text("name")};
        QTest::newRow("fields joined") << three << QList<QVariantList>{{qint64(7), "DEMO", "Demo pool"}} << QString()
                                       << "7,DEMO,Demo pool";
        QTest::newRow("first row only") << three
                                        << QList<QVariantList>{{qint64(7), "A", "x"}, {qint64(8), "B", "y"}} << QString()
                                        << "7,A,x";
        QTest::newRow("null is empty") << three << QList<QVariantList>{{qint64(7), QVariant(), "x"}} << QString() << "7,,x";
        QTest::newRow("single field") << QList<ColumnDesc>{text("value")} << QList<QVariantList>{{"1"}} << QString() << "1";
        QTest::newRow("no row") << three << QList<QVariantList>{} << QString() << "";
        QTest::newRow("error") << three << QList<QVariantList>{} << "ERROR: relation \"nope\" does not exist" << "";
    }

    void getSQLValue()
    {
        QFETCH(QList<ColumnDesc>, columns);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        OfflineDm dm;
        if (error.isEmpty())
            dm.connection.answer(QStringLiteral("from t"), columns, rows);
        else
            dm.connection.fail(QStringLiteral("from t"), error);
        // The second argument does not pick a column: none of the three-column rows has a field
        // called VALUE, and all their fields still come back joined.
        QCOMPARE(dm.GetSQLValue(QStringLiteral("select * from t"), QStringLiteral("VALUE")), expected);
        // One query is opened in the error case too, so a failed lookup is not repeated.
        QCOMPARE(dm.connection.opened.size(), 1);
    }

    // While a lookup waits for its answer the event loop runs timers and bid events, whose
    // handlers look values up too: each caller gets its own answer, whether the other lookup
    // ran between the header and the rows or after the rows before the caller resumed.
    void getSQLValueReentered_data()
    {
        QTest::addColumn<bool>("afterRows");
        QTest::newRow("between header and rows") << false;
        QTest::newRow("after the rows") << true;
    }

    // The trace is: the outer lookup opens pl_auction_buyers, the connection runs the inner lookup
    // on pl_auction_sale_line in the middle of it, inner becomes "8", and the outer call then
    // finishes with "9111". Lookups that shared one data set would let the inner answer replace
    // the outer one.
    void getSQLValueReentered()
    {
        QFETCH(bool, afterRows);
        OfflineDataModule<ReenteringConnection> dm;
        dm.connection.afterRows = afterRows;
        dm.connection.answer(QStringLiteral("from pl_auction_buyers"), {integer("buyer_id")}, {{qint64(9111)}});
        dm.connection.answer(QStringLiteral("from pl_auction_sale_line"), {integer("virbid_status")}, {{qint64(8)}});
        QString inner;
        // Set after both answers are scripted and just before the outer call. It captures by
        // reference, so inner and dm have to outlive the call, which they do as locals of this
        // test.
        dm.connection.meanwhile = [&] {
            inner = dm.GetSQLValue(QStringLiteral("select virbid_status from pl_auction_sale_line"));
        };
        QCOMPARE(dm.GetSQLValue(QStringLiteral("select buyer_id from pl_auction_buyers where paddle_num = 101")), QStringLiteral("9111"));
        QCOMPARE(inner, QStringLiteral("8"));
        // Exactly the outer and the inner query are opened, which shows that the nested call ran
        // once and that neither lookup was repeated to recover its answer.
        QCOMPARE(dm.connection.opened.size(), 2);
    }

    void getSQLValueBindsParams()
    {
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("from pl_pool"), {text("name")}, {{"Demo pool"}});
        ParamList params;
        // The apostrophe is the point of this value. The statement keeps its :code placeholder and
        // the value travels beside it unchanged, so no quoting or doubling takes place.
        params.add(QStringLiteral("code"), QStringLiteral("O'Hare"));
        QCOMPARE(dm.GetSQLValue(QStringLiteral("select name from pl_pool where code = :code"), params), QStringLiteral("Demo pool"));
        QCOMPARE(dm.connection.opened.at(0).sql, QStringLiteral("select name from pl_pool where code = :code"));
        QCOMPARE(dm.connection.opened.at(0).params.asString("code"), QStringLiteral("O'Hare"));
        // A parameter the text does not have is an error, and errors read as empty.
        ParamList stray;
        stray.add(QStringLiteral("other"), 1);
        QCOMPARE(dm.GetSQLValue(QStringLiteral("select name from pl_pool"), stray), QString());
    }

    // Table and field names cannot be bound as parameters, so they are put into the statement text
    // and have to pass a check first; the id is bound. An empty sql column means that the call is
    // refused. Plain names separated by commas pass, while a semicolon, a dot, a bracketed
    // expression, a comment sign or an empty piece after a comma does not.
    void getFieldsById_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("sql");
        QTest::newRow("one field") << "QX_STRING" << "svalue" << "select svalue from QX_STRING where id = :id";
        QTest::newRow("field list") << "pl_pool" << "code, name" << "select code, name from pl_pool where id = :id";
        QTest::newRow("table with a statement") << "pl_pool; delete from pl_pool" << "code" << "";
        QTest::newRow("table with a schema") << "quendrix.pl_pool" << "code" << "";
        QTest::newRow("field expression") << "pl_pool" << "code, (select 1)" << "";
        QTest::newRow("comment") << "pl_pool" << "code --" << "";
        QTest::newRow("empty field") << "pl_pool" << "code," << "";
    }

    void getFieldsById()
    {
        QFETCH(QString, table);
        QFETCH(QString, fields);
        QFETCH(QString, sql);
        OfflineDm dm;
        // The scripted answer matches the condition and not a table name, so a refused row would
        // receive "x" if its query were sent after all. An empty result therefore comes from the
        // refusal, which the count of opened queries confirms.
        dm.connection.answer(QStringLiteral(" where id = "), {text("a")}, {{"x"}});
        const QString result = dm.GetFieldsById(42, table, fields);
        if (sql.isEmpty()) {
            QCOMPARE(result, QString());
            QCOMPARE(dm.connection.opened.size(), 0);
            return;
        }
        QCOMPARE(result, QStringLiteral("x"));
        QCOMPARE(dm.connection.opened.at(0).sql, sql);
        QCOMPARE(dm.connection.opened.at(0).params.asInteger("id"), 42);
    }

    // ExecSQL reports failure through its return value and leaves the server's text in
    // LastSQLError(). The next statement that succeeds clears the text, so it has to be read
    // before anything else is executed.
    void execSQLReportsFailure()
    {
        OfflineDm dm;
        failWritesTo(dm, QStringLiteral("pl_inventory"));
        ParamList params;
        params.add(QStringLiteral("id"), 5);
        QVERIFY(!dm.ExecSQL(QStringLiteral("delete from pl_inventory where id = :id"), params));
        QCOMPARE(dm.LastSQLError(), QStringLiteral("ERROR: permission denied for table pl_inventory"));
        QVERIFY(dm.ExecSQL(QStringLiteral("delete from pl_location where id = :id"), params));
        QCOMPARE(dm.LastSQLError(), QString());
        // The refused statement is recorded as well, at index 0, so the one that succeeded is
        // found at index 1.
        QCOMPARE(dm.connection.executed.at(1).params.asInteger("id"), 5);
    }

    // The application, user and setting names are upper-cased before they are bound, so
    // "PromptOnExit" is looked up as PROMPTONEXIT. Without a second argument the user is the
    // session's, and the condition also accepts a row stored for everybody under '*'.
    void getUserSetting()
    {
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("from app_user_settings"), {text("value")}, {{"1"}});
        QCOMPARE(dm.GetUserSetting(QStringLiteral("PromptOnExit")), QStringLiteral("1"));
        const auto &call = dm.connection.opened.at(0);
        QCOMPARE(call.sql,
                 QStringLiteral("select value from app_user_settings where app_name=:app_name and "
                                "(user_name=:user_name or user_name='*') and domain_name=:domain_name and "
                                "value_name=:value_name and tab_name is null limit 1"));
        QCOMPARE(call.params.asString("app_name"), QStringLiteral("ZELTO"));
        QCOMPARE(call.params.asString("user_name"), QStringLiteral("JSMITH"));
        QCOMPARE(call.params.asString("domain_name"), QStringLiteral("DEMO"));
        QCOMPARE(call.params.asString("value_name"), QStringLiteral("PROMPTONEXIT"));

        // A user name given by the caller replaces the session's and is upper-cased in the same
        // way. Its apostrophe needs no treatment, since the name is a parameter.
        QCOMPARE(dm.GetUserSetting(QStringLiteral("ChartOnLogin"), QStringLiteral("o'brien")), QStringLiteral("1"));
        QCOMPARE(dm.connection.opened.at(1).params.asString("user_name"), QStringLiteral("O'BRIEN"));
    }

    // Which statement is written depends on the value and on the look-up. A value that is empty or
    // consists of blanks deletes the row. Otherwise a row that is found is updated and a missing
    // one is inserted: "800" over an existing "600" is an update, "800" with no row is an insert.
    void setUserSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("present"); // what the look-up finds (invalid: no row)
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expectedUser");
        const QString where = QStringLiteral(" where app_name=:app_name and user_name=:user_name and domain_name=:domain_name "
                                             "and value_name=:value_name and tab_name is null");
        const QString update = QStringLiteral("update app_user_settings set value=:value") + where;
        // The statements are compared character by character, so the double blanks belong to the
        // expected text.
        const QString insert = QStringLiteral("insert into app_user_settings  (app_name,user_name,domain_name,tab_name,value_name,"
                                              "value) values  (:app_name,:user_name,:domain_name,null,:value_name,:value)");
        const QString remove = QStringLiteral("delete from app_user_settings") + where;
        QTest::newRow("own row updated") << "800" << "" << QVariant("600") << update << "JSMITH";
        // The look-up turns a null value into the marker ZELTO_BLANK. Without it a row holding
        // null would read as empty, just like no row at all, and an insert would add a second row
        // where an update is due.
        QTest::newRow("null row updated") << "800" << "" << QVariant("ZELTO_BLANK") << update << "JSMITH";
        QTest::newRow("missing row inserted") << "800" << "" << QVariant() << insert << "JSMITH";
        QTest::newRow("row for everybody") << "25.00" << "*" << QVariant() << insert << "*";
        QTest::newRow("other user") << "1" << "clerk" << QVariant("0") << update << "CLERK";
        QTest::newRow("empty value deletes") << "" << "" << QVariant("600") << remove << "JSMITH";
        QTest::newRow("blank value deletes") << "   " << "*" << QVariant() << remove << "*";
    }

    void setUserSetting()
    {
        QFETCH(QString, value);
        QFETCH(QString, user);
        QFETCH(QVariant, present);
        QFETCH(QString, statement);
        QFETCH(QString, expectedUser);
        OfflineDm dm;
        // An invalid QVariant leaves the list empty, so the query is answered with a header and no
        // rows. That is different from a row holding null.
        QList<QVariantList> rows;
        if (present.isValid())
            rows << QVariantList{present};
        dm.connection.answer(QStringLiteral("nvl(value,'ZELTO_BLANK')"), {text("nvl")}, rows);

        // The result is 1 for success whichever of the three statements was run, and 0 for
        // failure, as setUserSettingFailure shows.
        QCOMPARE(dm.SetUserSetting(QStringLiteral("MainFormLeft"), value, user), 1);
        QCOMPARE(dm.connection.executed.size(), 1);
        const auto &call = dm.connection.executed.at(0);
        QCOMPARE(call.sql, statement);
        QCOMPARE(call.params.asString("user_name"), expectedUser);
        QCOMPARE(call.params.asString("value_name"), QStringLiteral("MAINFORMLEFT"));
        QCOMPARE(call.params.asString("domain_name"), QStringLiteral("DEMO"));
        if (!statement.startsWith(QLatin1String("delete"))) {
            // The value goes as it is: not upper-cased, not trimmed.
            QCOMPARE(call.params.asString("value"), value);
            // One look-up comes before the write and is bound to the same user name, so the row
            // that is tested for is the row that gets written.
            QCOMPARE(dm.connection.opened.size(), 1);
            QVERIFY(dm.connection.opened.at(0).sql.endsWith(QLatin1String("tab_name is null limit 1")));
            QCOMPARE(dm.connection.opened.at(0).params.asString("user_name"), expectedUser);
        } else {
            // The delete text has no :value placeholder, and a parameter that the text does not
            // have is an error, so the value must not be added on this path.
            QVERIFY(!call.params.contains("value"));
        }
    }

    // Both paths are covered: the first call has a value to store, the second has none and goes to
    // the delete. Each returns 0 instead of throwing, and the server's text stays available in
    // LastSQLError().
    void setUserSettingFailure()
    {
        OfflineDm dm;
        failWritesTo(dm, QStringLiteral("app_user_settings"));
        QCOMPARE(dm.SetUserSetting(QStringLiteral("VIN_Starts"), QStringLiteral("1G")), 0);
        QVERIFY(dm.LastSQLError().contains(QStringLiteral("permission denied")));
        QCOMPARE(dm.SetUserSetting(QStringLiteral("VIN_Starts"), QString()), 0);
    }

    // A blank name is refused before anything reaches the connection: the user is told, a read
    // returns an empty string and a write returns 0. Two blanks count as blank just as an empty
    // string does.
    void blankSettingNames()
    {
        OfflineDm dm;
        ScriptedInteraction user;
        QCOMPARE(dm.GetUserSetting(QStringLiteral("  ")), QString());
        QCOMPARE(dm.SetUserSetting(QString(), QStringLiteral("1")), 0);
        QCOMPARE(user.told(), (QStringList{QStringLiteral("You are trying to get Blank User Setting!!!"),
                                             QStringLiteral("You are trying to set Blank User Setting!!!")}));
        QCOMPARE(dm.connection.opened.size(), 0);
        QCOMPARE(dm.connection.executed.size(), 0);
    }

    // An empty table column means that no insert is expected. When no user is given the name comes
    // from the session as it is spelt there, "jsmith", whereas user settings use the upper-case
    // form.
    void comments_data()
    {
        QTest::addColumn<bool>("towCall");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expectedUser");
        QTest::newRow("vehicle") << false << "Keys in office" << "" << "pl_inventory_comment" << "jsmith";
        QTest::newRow("vehicle, quotes kept") << false << " it's   " << "O'Neil" << "pl_inventory_comment" << "O'Neil";
        QTest::newRow("tow call") << true << "Driver called" << "" << "pl_tow_call_comment" << "jsmith";
        QTest::newRow("blank vehicle") << false << "   " << "" << "" << "";
        QTest::newRow("empty tow call") << true << "" << "" << "" << "";
    }

    void comments()
    {
        QFETCH(bool, towCall);
        QFETCH(QString, comment);
        QFETCH(QString, user);
        QFETCH(QString, table);
        QFETCH(QString, expectedUser);
        OfflineDm dm;
        const bool ok = towCall ? dm.AddTowCallComment(77, comment, 1, user) : dm.AddInventoryComment(77, comment, 1, user);
        QVERIFY(ok);
        // A comment that is empty or just blanks succeeds without writing anything, so the true
        // checked above does not prove that a row was added.
        if (table.isEmpty()) {
            QCOMPARE(dm.connection.executed.size(), 0);
            return;
        }
        QCOMPARE(dm.connection.executed.size(), 1);
        const auto &call = dm.connection.executed.at(0);
        QCOMPARE(call.sql, QStringLiteral("insert into ") + table
                               + QStringLiteral("   (assignment_id, user_id, added_date, username, cmts, private) values "
                                                "(:assignment_id, :user_id, sysdate(), :username, :cmts, :private)"));
        QCOMPARE(call.params.asInteger("assignment_id"), 77);
        // The user id is not among the arguments and stays 12 even where another user name is
        // given, as in the O'Neil row.
        QCOMPARE(call.params.asInteger("user_id"), 12);
        QCOMPARE(call.params.asString("username"), expectedUser);
        // The text is stored exactly as typed. The blank test decides whether to write, but the
        // value itself is not trimmed, so " it's   " keeps its blanks.
        QCOMPARE(call.params.asString("cmts"), comment);
        QCOMPARE(call.params.asInteger("private"), 1);
    }

    // A refused insert gives false, which sets it apart from the skipped blank comment, and the
    // reason can be read from LastSQLError().
    void commentFailure()
    {
        OfflineDm dm;
        failWritesTo(dm, QStringLiteral("pl_inventory_comment"));
        QVERIFY(!dm.AddInventoryComment(1, QStringLiteral("x"), 0));
        QVERIFY(!dm.LastSQLError().isEmpty());
    }

    // The colour is chosen in three steps: the licence's colour if it is a known name, then the
    // pool's default if that is known, then green, which is (0, 128, 0). Names are matched without
    // regard to case or surrounding blanks. PINK is not a known name, so that row falls to the
    // pool's WHITE; PURPLE is not known either and ends at green.
    void badgeColor_data()
    {
        QTest::addColumn<QVariant>("licenceColour"); // invalid: no licence row
        QTest::addColumn<bool>("poolOpen");
        QTest::addColumn<bool>("poolHasColumn");
        QTest::addColumn<QString>("poolColour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("licence colour") << QVariant("RED") << true << true << "BLUE" << QColor(255, 0, 0);
        QTest::newRow("licence colour trimmed") << QVariant(" gray ") << true << true << "BLUE" << QColor(128, 128, 128);
        QTest::newRow("no licence: pool default") << QVariant() << true << true << "yellow" << QColor(255, 255, 0);
        QTest::newRow("unknown licence colour: pool default") << QVariant("PINK") << true << true << "WHITE"
                                                              << QColor(255, 255, 255);
        QTest::newRow("pool default unknown: green") << QVariant() << true << true << "PURPLE" << QColor(0, 128, 0);
        QTest::newRow("pool without the column: green") << QVariant() << true << false << "" << QColor(0, 128, 0);
        QTest::newRow("pool not loaded: green") << QVariant() << false << false << "" << QColor(0, 128, 0);
    }

    void badgeColor()
    {
        QFETCH(QVariant, licenceColour);
        QFETCH(bool, poolOpen);
        QFETCH(bool, poolHasColumn);
        QFETCH(QString, poolColour);
        QFETCH(QColor, expected);
        OfflineDm dm;
        QList<QVariantList> rows;
        if (licenceColour.isValid())
            rows << QVariantList{licenceColour};
        dm.connection.answer(QStringLiteral("badge_color from"), {text("badge_color")}, rows);
        // The pool answer comes in two shapes, because the colour column may be absent from the
        // pool row. Reading it has to tolerate that and go on to green.
        if (poolHasColumn)
            dm.connection.answer(QStringLiteral("from pl_pool"), {integer("id"), text("default_buyer_badge_color")},
                                 {{qint64(3), poolColour}});
        else
            dm.connection.answer(QStringLiteral("from pl_pool"), {integer("id"), text("code")}, {{qint64(3), "DEMO"}});
        // The pool's row has to be loaded before the colour is asked for. GetBadgeColor does not
        // fetch it afterwards: the last query opened is the licence query checked below.
        if (poolOpen)
            RefreshDataSet(dm.qryPool);

        QCOMPARE(dm.GetBadgeColor(501), expected);
        const auto &call = dm.connection.opened.constLast();
        QVERIFY(call.sql.contains(QStringLiteral("and LC.skey=LT.id::text ")));
        QVERIFY(call.sql.endsWith(QLatin1String("order by LC.svalue) B limit 1")));
        // The entity id is needed at two places in the statement, and one bound parameter serves
        // both.
        QCOMPARE(call.sql.count(QStringLiteral(":entity_id")), 2);
        QCOMPARE(call.params.asInteger("entity_id"), 501);
    }

    // Each type id in brackets is replaced by a colon and the type's name: "(31)" becomes ":Clear"
    // and "(32)" becomes ":Salvage". The brackets belong to what is matched, so "(3)" is not
    // mistaken for the start of 31 and stays, as there is no type 3. Junk, id 33, does not occur
    // in the text and adds nothing.
    void titleTypesText()
    {
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("from QX_STRING where id"), {text("svalue")}, {{"Dealer (31) or (32), not (3)"}});
        dm.connection.answer(QStringLiteral("stringtype=21"), {integer("id"), text("sdesc")},
                             {{qint64(31), "Clear"}, {qint64(32), "Salvage"}, {qint64(33), "Junk"}});
        QCOMPARE(dm.GetTitleTypesText(900), QStringLiteral("Dealer :Clear or :Salvage, not (3)"));
        // The title types are read for buyer domain 8, which is not the 900 passed in; that number
        // selects the text in QX_STRING.
        QCOMPARE(dm.connection.opened.constLast().params.asInteger("buyer_domain"), 8);
    }

    // The returned text is the error message, so an empty string means success. The procedure
    // signals success with a non-empty SRESULT; empty and null both count as a refusal. If the
    // call itself fails, the error does not reach the caller as an exception but becomes the
    // "(Exception)" form of the message.
    void registration_data()
    {
        QTest::addColumn<bool>("paddle");
        QTest::addColumn<QVariant>("sresult"); // invalid: null; "error": the call fails
        QTest::addColumn<QString>("expected");
        QTest::newRow("bidder registered") << false << QVariant("101") << "";
        QTest::newRow("bidder empty result") << false << QVariant("") << "This Bidder ID 4455 Cannot Be Registered!";
        QTest::newRow("bidder null result") << false << QVariant() << "This Bidder ID 4455 Cannot Be Registered!";
        QTest::newRow("bidder error") << false << QVariant("error") << "This Bidder ID 4455 Cannot Be Registered (Exception)!";
        QTest::newRow("paddle registered") << true << QVariant("4455") << "";
        QTest::newRow("paddle empty result") << true << QVariant("") << "This Paddle #4455 Cannot Be Registered!";
        QTest::newRow("paddle error") << true << QVariant("error") << "This Paddle #4455 Cannot Be Registered (Exception)!";
    }

    void registration()
    {
        QFETCH(bool, paddle);
        QFETCH(QVariant, sresult);
        QFETCH(QString, expected);
        OfflineDm dm;
        const QString proc = paddle ? QStringLiteral("PL_AUCTION_REGISTER_PADDLE") : QStringLiteral("PL_AUCTION_REGISTER_BIDDER");
        // The word "error" is a marker of this test's own rows and is not sent to the data module.
        // It makes the connection fail the call instead of returning a result.
        if (sresult == QVariant(QStringLiteral("error"))) {
            dm.connection.procErrors.insert(proc, QStringLiteral("ERROR: deadlock detected"));
        } else {
            ParamList result;
            if (sresult.isValid())
                result.add(QStringLiteral("sresult"), sresult);
            else
                result.addNull(QStringLiteral("sresult"), ParamType::String, ParamDirection::Output);
            dm.connection.procResults.insert(proc, result);
        }
        QCOMPARE(paddle ? dm.RegisterPaddle(9, 4455, 1) : dm.RegisterBidder(9, 4455, 1), expected);
        const auto &call = dm.connection.called.at(0);
        QCOMPARE(call.sql, proc);
        QCOMPARE(call.params.asInteger("IAUCTIONID"), 9);
        // The two procedures name their second parameter differently, IPADDLENUM and IBIDDERID,
        // while the auction and online parameters are common to both.
        QCOMPARE(call.params.asInteger(paddle ? "IPADDLENUM" : "IBIDDERID"), 4455);
        QCOMPARE(call.params.asInteger("IONLINE"), 1);
    }

    void buyerFeeAndRepossession()
    {
        OfflineDm dm;
        ParamList fee;
        // The FEE parameter is scripted as going in and coming back, matching its declared
        // direction. The dereference relies on the literal being a valid decimal text.
        fee.add(QStringLiteral("FEE"), QVariant::fromValue(*Money::fromDecimalText(u"125.50")), ParamDirection::InputOutput);
        dm.connection.procResults.insert(QStringLiteral("USP_PL_CALCULATE_BUYER_FEE"), fee);
        // Amounts are counted in cents: 123457 is sent as "1234.57", and the returned 125.50
        // equals 12550 cents.
        QCOMPARE(dm.CalculateBuyerFee(1, 2, 3, 4, Money::fromCents(123457)), Money::fromCents(12550));
        // This reference points into the list of recorded calls, so it is read before the next
        // procedure call adds to that list.
        const auto &call = dm.connection.called.at(0);
        // The amount goes as its decimal text, not as a float.
        QCOMPARE(call.params.find(QStringLiteral("SALEAMOUNT"))->type(), ParamType::Decimal);
        QCOMPARE(call.params.asString("SALEAMOUNT"), QStringLiteral("1234.57"));
        QCOMPARE(call.params.asInteger("BIDDERID"), 4);
        // No schedule: the fee comes back null or as the 0 it was given.
        ParamList noFee;
        // A fee that comes back null is read as a zero amount, so the caller gets Money() and no
        // error.
        noFee.addNull(QStringLiteral("FEE"), ParamType::Decimal, ParamDirection::InputOutput);
        dm.connection.procResults.insert(QStringLiteral("USP_PL_CALCULATE_BUYER_FEE"), noFee);
        QCOMPARE(dm.CalculateBuyerFee(1, 2, 3, 4, Money::fromWhole(10)), Money());

        // Of the two results it is the control number, 12001, that CreateRepossession returns, and
        // not the inventory id 880. A control number of 0 means that nothing was created.
        ParamList made;
        made.add(QStringLiteral("OINVENTORYID"), 880);
        made.add(QStringLiteral("OCTRLNUM"), 12001);
        dm.connection.procResults.insert(QStringLiteral("PL_TOW_REPOSSESSION"), made);
        QCOMPARE(dm.CreateRepossession(55), 12001);
        ParamList none;
        none.add(QStringLiteral("OINVENTORYID"), 0);
        none.add(QStringLiteral("OCTRLNUM"), 0);
        dm.connection.procResults.insert(QStringLiteral("PL_TOW_REPOSSESSION"), none);
        QCOMPARE(dm.CreateRepossession(56), 0);

        ScriptedInteraction user;
        // The scripted error takes precedence over the result still registered for this procedure.
        // The failure is shown to the user and the call returns 0, the same value as when nothing
        // was created, so the message is what distinguishes the two.
        dm.connection.procErrors.insert(QStringLiteral("PL_TOW_REPOSSESSION"), QStringLiteral("ERROR: no pool"));
        QCOMPARE(dm.CreateRepossession(57), 0);
        QCOMPARE(user.told(), QStringList{QStringLiteral("Problem Handling PL_TOW_REPOSSESSION: #13#10 ERROR: no pool")});

        // Fee calculation lets the database's error reach the caller.
        dm.connection.procErrors.insert(QStringLiteral("USP_PL_CALCULATE_BUYER_FEE"), QStringLiteral("ERROR: boom"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.CalculateBuyerFee(1, 2, 3, 4, Money::fromWhole(10)));
    }

    // The name is split at the first blank and the blank stays with the last name, so first and
    // last put together give the full name again: "Mary Ann Lee" becomes "Mary" and " Ann Lee".
    // Without a blank the whole name is the last name. A leading blank splits at position 0 and
    // leaves the first name empty.
    void nameParts_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("two words") << "John Smith" << "John" << " Smith";
        QTest::newRow("three words") << "Mary Ann Lee" << "Mary" << " Ann Lee";
        QTest::newRow("single word") << "Admin" << "" << "Admin";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("leading blank") << " Lee" << "" << " Lee";
    }

    void nameParts()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, first);
        QFETCH(QString, last);
        OfflineDm dm;
        // The session is copied, changed and handed back through SetSession, so the fields the
        // test does not touch keep the values the data module started with.
        TSession session = dm.Session;
        session.FullName = fullName;
        dm.SetSession(session);
        QCOMPARE(dm.GetUserFirstName(), first);
        QCOMPARE(dm.GetUserLastName(), last);
    }

    void privilegedUser_data()
    {
        QTest::addColumn<bool>("roleIsAdmin");
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("roleId");
        QTest::addColumn<bool>("expected");
        QTest::newRow("administrator role") << true << "clerk" << 20 << true;
        QTest::newRow("ordinary role") << false << "clerk" << 20 << false;
        // Neither a name nor a role number makes a user privileged: only the role's flag does.
        QTest::newRow("name once listed") << false << "admin" << 20 << false;
        QTest::newRow("role number once privileged") << false << "clerk" << 346 << false;
    }

    void privilegedUser()
    {
        QFETCH(bool, roleIsAdmin);
        QFETCH(QString, login);
        QFETCH(int, roleId);
        QFETCH(bool, expected);
        {
            // A list of names in the settings file is no longer read.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            // The value is written to the file when ini is destroyed at the end of this block,
            // which is before the data module is created. It lists both logins used in the rows,
            // so reading it would turn the rows that expect false into failures.
            ini.setValue(QStringLiteral("PrivilegedUsers"), QStringLiteral("ADMIN,CLERK"));
        }
        OfflineDm dm;
        TSession session = dm.Session;
        session.LoginName = login;
        session.RoleId = roleId;
        session.IsAdmin = roleIsAdmin;
        dm.SetSession(session);
        QCOMPARE(dm.IsPrivilegedUser(), expected);
    }

    // The third column names the submenu, and an empty one puts the item at the top level. Rows
    // are grouped by comparing with the previous row, after trimming: "Yards " and "Yards" share a
    // submenu, then Help interrupts them and the later "Yards" opens a second one. That gives Top,
    // Yards with North and South, Help, and Yards with Again.
    void fillPopupMenuTwoLevels()
    {
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("stringtype=30"), {text("sdesc"), text("svalue"), text("svalue1")},
                             {{"Top", "https://a", ""},
                              {"North", "https://n", "Yards "},
                              {"South", "https://s", "Yards"},
                              {"Manual", "https://m", "Help"},
                              {"Again", "https://x", "Yards"}});
        // The sale-day menu's scratch query stays as its caller left it: a menu filled while that
        // caller waits for the server must not close it or move its row.
        dm.connection.answer(QStringLiteral("from pl_auction"), {integer("id")}, {{qint64(7)}, {qint64(8)}});
        dm.qryTemp->SetSQL(QStringLiteral("select id from pl_auction"));
        dm.qryTemp->Open();
        // Moves to the second row, id 8, so that the check at the end notices a reopened query,
        // which would stand on the first row, as well as a closed one.
        dm.qryTemp->Next();
        QMenu menu;
        QStringList clicked;
        // One handler serves items of both levels and is given the action that was clicked, so it
        // can tell them apart by their text or status tip.
        dm.FillPopupMenu(QStringLiteral("select sdesc, svalue, svalue1 from qx_string where stringtype=30 order by svalue1"),
                         &menu, [&](QAction *item) { clicked << item->text(); });
        QCOMPARE(actionTexts(&menu), (QStringList{"Top", "Yards", "Help", "Yards"}));
        QMenu *yards = menu.actions().at(1)->menu();
        QVERIFY(yards);
        QCOMPARE(actionTexts(yards), (QStringList{"North", "South"}));
        // An item's status tip carries the second column, which is how a handler gets at the
        // address. A submenu's entry has its own title there instead.
        QCOMPARE(yards->actions().at(0)->statusTip(), QStringLiteral("https://n"));
        QCOMPARE(menu.actions().at(1)->statusTip(), QStringLiteral("Yards"));
        QCOMPARE(actionTexts(menu.actions().at(3)->menu()), QStringList{"Again"});
        yards->actions().at(1)->trigger();
        menu.actions().at(0)->trigger();
        QCOMPARE(clicked, (QStringList{"South", "Top"}));
        QVERIFY(dm.qryTemp->Active());
        QCOMPARE(dm.qryTemp->FieldByName(QStringLiteral("id"))->AsInteger(), 8);
    }

    // A query with two columns has no submenu names, so the items go straight into the menu, after
    // what is already in it. A query without rows leaves the menu as it was. An empty handler is
    // accepted when the menu is filled.
    void fillPopupMenuOneLevel()
    {
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("stringtype=31"), {text("sdesc"), text("svalue")},
                             {{"Letter", "letter.rtf"}, {"Fax", "fax.rtf"}});
        QMenu menu;
        menu.addAction(QStringLiteral("Existing"));
        dm.FillPopupMenu(QStringLiteral("select sdesc, svalue from qx_string where stringtype=31"), &menu, {});
        QCOMPARE(actionTexts(&menu), (QStringList{"Existing", "Letter", "Fax"}));
        QCOMPARE(menu.actions().at(2)->statusTip(), QStringLiteral("fax.rtf"));

        QMenu empty;
        empty.addAction(QStringLiteral("Existing"));
        dm.FillPopupMenu(QStringLiteral("select sdesc, svalue from qx_string where stringtype=99"), &empty, {});
        QCOMPARE(actionTexts(&empty), QStringList{"Existing"});
    }

    // The menu item starts checked, so one trigger switches it off. Changing it writes nothing by
    // itself: the single statement recorded after both triggers is the one from saving, and the
    // unchecked state is stored as "0", which is not blank and so does not delete the setting.
    void loadPictureSettingSaved()
    {
        OfflineDm dm;
        dm.mniLoadPicture->trigger();
        QVERIFY(!dm.mniLoadPicture->isChecked());
        dm.mniSaveSettings->trigger();
        QCOMPARE(dm.connection.executed.size(), 1);
        QCOMPARE(dm.connection.executed.at(0).params.asString("value_name"), QStringLiteral("VBLOADPICTURE"));
        QCOMPARE(dm.connection.executed.at(0).params.asString("value"), QStringLiteral("0"));
    }

    // The question is asked just when a billing date is found. The row without one carries the
    // answer No and still expects true, which shows that the answer plays no part there.
    void confirmClearBid_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("boxes");
        QTest::newRow("not billed") << false << int(QMessageBox::No) << true << 0;
        QTest::newRow("billed, yes") << true << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("billed, no") << true << int(QMessageBox::No) << false << 1;
    }

    void confirmClearBid()
    {
        QFETCH(bool, billed);
        QFETCH(int, answer);
        QFETCH(bool, expected);
        QFETCH(int, boxes);
        OfflineDm dm;
        QList<QVariantList> rows;
        if (billed)
            rows << QVariantList{QDateTime(QDate(2026, 11, 2), QTime(9, 0))};
        dm.connection.answer(QStringLiteral("vendor_billed_date"), {{QStringLiteral("vendor_billed_date"), ColumnType::DateTime, 0}},
                             rows);
        ScriptedInteraction user;
        // Answers are matched by the text of the question, so a changed wording in the data module
        // has to be changed here too.
        user.answer(QStringLiteral("CLEAR this BID?"), answer);
        QCOMPARE(dm.ConfirmClearBid(31, 7), expected);
        QCOMPARE(user.questions().size(), boxes);
        const auto &call = dm.connection.opened.at(0);
        QCOMPARE(call.params.asInteger("inventory_id"), 31);
        QCOMPARE(call.params.asInteger("auction_id"), 7);
    }

    // An empty message means that the dialog accepts. The checks run in an order: an empty
    // password is reported even though the confirmation differs from it too. A wrong confirmation
    // clears just the second field and keeps the first, while the other refusals clear both. The
    // comparison with the user name respects case, so "JSmith" is accepted for jsmith.
    void passwordDialog_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("newAfter");
        QTest::addColumn<QString>("confirmationAfter");
        QTest::addColumn<QString>("focused");
        QTest::newRow("accepted") << "Gate-42" << "Gate-42" << "" << "Gate-42" << "Gate-42" << "";
        QTest::newRow("empty") << "" << "x" << "Password cannot be empty" << "" << "" << "txtPassword1";
        QTest::newRow("not confirmed") << "Gate-42" << "Gate-43" << "Password cannot be confirmed" << "Gate-42" << ""
                                       << "txtPassword2";
        QTest::newRow("user name") << "jsmith" << "jsmith" << "Password cannot be the same as your Username" << "" << ""
                                   << "txtPassword1";
        QTest::newRow("user name in another case") << "JSmith" << "JSmith" << "" << "JSmith" << "JSmith" << "";
    }

    void passwordDialog()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, newAfter);
        QFETCH(QString, confirmationAfter);
        QFETCH(QString, focused);
        // The dialog is opened with show() and not exec(), so the click on OK returns here and the
        // fields can be examined while a refused dialog is still open.
        TfrmChangePassword dialog(nullptr, QStringLiteral("jsmith"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Password"));
        QCOMPARE(dialog.txtPassword1->echoMode(), QLineEdit::Password);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog, kHangMs));
        dialog.txtPassword0->setText(QStringLiteral("old"));
        dialog.txtPassword1->setText(newPassword);
        dialog.txtPassword2->setText(confirmation);
        ScriptedInteraction user;
        dialog.btnOk->click();
        QCOMPARE(user.told(), message.isEmpty() ? QStringList() : QStringList{message});
        // Rejected is also the result of a dialog that has not been closed yet. The visibility
        // check that follows shows that a refused password leaves the dialog open and does not
        // cancel it.
        QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        QCOMPARE(dialog.txtPassword1->text(), newAfter);
        QCOMPARE(dialog.txtPassword2->text(), confirmationAfter);
        if (!focused.isEmpty())
            QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), focused);
    }

    // AskNewPassword does not return until the dialog closes, so the watcher has to be given its
    // handler beforehand. The handler fills in the fields and presses OK while the call is
    // waiting.
    void askNewPassword()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *w) {
            auto *dialog = qobject_cast<TfrmChangePassword *>(w);
            QVERIFY(dialog);
            dialog->txtPassword0->setText(QStringLiteral("old-one"));
            dialog->txtPassword1->setText(QStringLiteral("New-1"));
            dialog->txtPassword2->setText(QStringLiteral("New-1"));
            dialog->btnOk->click();
        };
        QString current;
        QString fresh;
        QVERIFY(TfrmChangePassword::AskNewPassword(nullptr, current, fresh, QStringLiteral("jsmith")));
        QCOMPARE(current, QStringLiteral("old-one"));
        QCOMPARE(fresh, QStringLiteral("New-1"));

        // The handler is replaced for the second call. Cancelling gives false, and the two strings
        // should be used after a true result.
        watcher.onDialog = [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); };
        QVERIFY(!TfrmChangePassword::AskNewPassword(nullptr, current, fresh, QStringLiteral("jsmith")));
    }

    // With the client inactive, each request has to come back with a neutral value: -1 and a
    // message for the VIN, no value for the zip code, -1 for the password change. The FTP and log
    // checks further down depend on the order of the calls.
    void requestsWithoutServer()
    {
        OfflineDm dm;
        QVERIFY(!dm.AstaClient->Active());
        const ParamList vin = dm.DecodeVin(QStringLiteral("1FTRX18W1XKA00001"));
        QCOMPARE(vin.asInteger("Code"), -1);
        QCOMPARE(vin.asString("Message"), QStringLiteral("Exception Occurred Calling Asta"));
        QVERIFY(!dm.RequestZipDecode(QStringLiteral("30301")).has_value());
        QCOMPARE(dm.ChangeServerPassword(QStringLiteral("a"), QStringLiteral("b")), -1);
        // Without a server the time comes from the local clock, in UTC. The window from one second
        // before to five seconds after allows for rounding and a slow machine.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime serverTime = dm.GetServerTime();
        QCOMPARE(serverTime.timeSpec(), Qt::UTC);
        QVERIFY(serverTime >= before.addSecs(-1) && serverTime <= before.addSecs(5));

        QCOMPARE(dm.FtpAddress, QStringLiteral("No URL"));
        // The first request fails, logs the exception and leaves the address empty in place of "No
        // URL". The second one does not ask the server again and logs a different text, so the two
        // calls cannot be swapped or merged.
        dm.QueryFtpInfo();
        QCOMPARE(dm.FtpAddress, QString());
        QVERIFY(LastLogText().startsWith(QLatin1String("Exception was encountered during getting FTP info:")));
        dm.QueryFtpInfo();
        QVERIFY(LastLogText().startsWith(QLatin1String("Data Server was not queried for FTP connection info.")));

        QCOMPARE(dm.WhyString, QStringLiteral("Zelto"));
        // The text is kept in WhyString even though it cannot be sent.
        dm.SendWhyString(QStringLiteral("Vehicle 1001"));
        QCOMPARE(dm.WhyString, QStringLiteral("Vehicle 1001"));

        QVERIFY(!dm.UploadClientFile(QStringLiteral("/nonexistent/yardmap.bmp")));
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("map");
        // Flushing puts the bytes on disk, so the upload sees a real file with content. Its
        // failure then comes from the missing connection, unlike the path above, which does not
        // exist.
        file.flush();
        QVERIFY(!dm.UploadClientFile(file.fileName()));
        // No report leaves while the socket is down, and nothing is shown.
        ScriptedInteraction user;
        dm.ReportException(nullptr, QStringLiteral("boom"));
        QVERIFY(user.boxes().isEmpty());
    }

    // The codes 0 and 1 have texts of their own, and the other two tested share one. One of those
    // is -1, which ChangeServerPassword returns when there is no server, so that case too has a
    // text to show.
    void passwordResultTexts()
    {
        QCOMPARE(TdmMainBASE::ChangePasswordResultText(0), QStringLiteral("Password changed"));
        QCOMPARE(TdmMainBASE::ChangePasswordResultText(1), QStringLiteral("Invalid password"));
        QCOMPARE(TdmMainBASE::ChangePasswordResultText(2), QStringLiteral("Cannot change password"));
        QCOMPARE(TdmMainBASE::ChangePasswordResultText(-1), QStringLiteral("Cannot change password"));
    }
};

} // namespace tst_dmmain

// Provides main() with an application object and runs the class above. The moc output is included
// after it because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(tst_dmmain::TestDmMain)
#include "tst_dmmain.moc"
