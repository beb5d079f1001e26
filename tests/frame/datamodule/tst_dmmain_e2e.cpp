// The data module's services against the real application server and database: one-value
// lookups, user settings written and read back, a number generator, comments, a failed
// statement, registration and the server's clock.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "frame/startup/startupsettings.h"
#include "frame/startup/zeltoapplication.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_dmmain_e2e {

namespace {

// The domain doubles as the code of the pool: initTestCase finds the pool with code = 'DME2E', and
// getSQLValue expects its name to be "DME2E pool". The SQL in userSettings spells out 'DME2E' and
// 'YARDCLERK', so a change here has to be made there too.
const QString kDomain = QStringLiteral("DME2E");
const QString kUser = QStringLiteral("yardclerk");
using TestDm = ConnectionDm;

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one database, one
// server process and one login, all made in initTestCase. A test calls a service on m_dm and then
// often checks its effect with dbValue. Rows stay in the database from one test to the next, so a
// new test must not write to a table whose whole content another test compares, such as
// pl_exception_event.
class TestDmMainE2e : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so even without cleanupTestCase the client would go
    // before the server, and the server before the database it was built on.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestDm> m_dm;
    int m_userId = 0;
    int m_poolId = 0;

    // Reads through m_db and not through the data module, so an expected value does not come from
    // the code under test.
    QVariant dbValue(const QString &sql) { return m_db->value(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before anything asks QStandardPaths for a location, so that the run gets the
        // test locations and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        m_userId = AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error);
        QVERIFY2(m_userId > 0, qPrintable(error));
        // Nothing here inserts the pool: createUser must have left one whose code is the domain.
        // If there is no such row the value converts to 0, which the next check catches.
        m_poolId = dbValue(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toInt();
        QVERIFY(m_poolId > 0);
        // Gives the number generator a known start: numberGenerator expects 5001 and then 5002.
        QVERIFY2(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET ctrl_num = 5000 WHERE id = %1").arg(m_poolId)),
                 qPrintable(m_db->error()));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.93.00"));
        // The data module is built without arguments, so the server, the application name and the
        // login have to be set before it is created.
        LoginTo(*m_server, kDomain, kUser, kPassword);

        m_dm = std::make_unique<TestDm>();
        // The spy can only be attached once the data module exists, so the verdict has to arrive
        // later, from the event loop that the next line runs. A verdict given inside the
        // constructor would be missed and the wait would time out.
        QSignalSpy verdicts(m_dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        QVERIFY(verdicts.at(0).at(0).toBool());
        // An accepted login is not enough to begin: the tests also wait until this timer has
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!m_dm->tmrEncComp->isActive(), kHangMs);

        // The session is filled by hand from values already known here, so that later tests can
        // name them: the comment row, for example, must carry "yardclerk" and m_userId.
        TSession session;
        session.UserId = m_userId;
        session.LoginName = kUser;
        session.FullName = QStringLiteral("Yard Clerk");
        session.LoginDomain = kDomain;
        session.PoolId = m_poolId;
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // Reverse order of the set-up: the client goes while its server still runs, and the server
        // goes before the database it works on.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void getSQLValue()
    {
        // The columns of the one row come back joined by a comma without a space, in the order of
        // the select: for a pool with id 12 the answer is "DME2E,12".
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select code, id from pl_pool where id = %1").arg(m_poolId)),
                 kDomain + u',' + QString::number(m_poolId));
        // Without the error argument, a read that finds no row and a statement that fails give the
        // same empty string.
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select code from pl_pool where id = -1")), QString());
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select nothing from no_such_table")), QString());
        // A caller that asks learns why a read failed, and that an empty answer is only empty.
        QString error = QStringLiteral("left from before");
        // The text put into error beforehand shows that both calls write to it: the failed one
        // replaces it with a message naming the table, and the one that merely finds no row clears
        // it.
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select nothing from no_such_table"), ParamList(), &error), QString());
        QVERIFY2(error.contains(QLatin1String("no_such_table")), qPrintable(error));
        ParamList pool;
        pool.add(QStringLiteral("id"), qint64(-1));
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select code from pl_pool where id = :id"), pool, &error), QString());
        QCOMPARE(error, QString());
        QCOMPARE(m_dm->GetFieldsById(m_poolId, QStringLiteral("pl_pool"), QStringLiteral("code, name")),
                 kDomain + QStringLiteral(",") + kDomain + QStringLiteral(" pool"));
    }

    // One setting goes through its whole life here, each step starting from the row the step
    // before left: absent, inserted, updated, null, deleted. SetUserSetting returns 1 when the
    // write is taken and 0 when it is refused.
    void userSettings()
    {
        const QString name = QStringLiteral("MainFormLeft");
        QCOMPARE(m_dm->GetUserSetting(name), QString());
        QCOMPARE(m_dm->SetUserSetting(name, QStringLiteral("120")), 1);
        QCOMPARE(m_dm->GetUserSetting(name), QStringLiteral("120"));
        // The apostrophe would end an SQL literal early if the value were pasted into a statement
        // unquoted.
        QCOMPARE(m_dm->SetUserSetting(name, QStringLiteral("O'Hare 140")), 1);
        QCOMPARE(m_dm->GetUserSetting(name), QStringLiteral("O'Hare 140"));
        // The setting, user and application names are stored in upper case, though they were given
        // in mixed or lower case. A count of 1 after two writes shows that the second one updated
        // the row.
        QCOMPARE(dbValue(QStringLiteral("SELECT count(*) FROM quendrix.app_user_settings WHERE value_name = 'MAINFORMLEFT' "
                                        "AND user_name = 'YARDCLERK' AND domain_name = 'DME2E' AND app_name = 'ZELTO'"))
                     .toInt(),
                 1);

        // A row with a null value is updated, not doubled.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_user_settings SET value = NULL WHERE value_name = 'MAINFORMLEFT'")));
        // The null row must still count as existing. max() skips nulls, so a second row would show
        // as "2:7" instead of "1:7"; the count tells the two cases apart.
        QCOMPARE(m_dm->SetUserSetting(name, QStringLiteral("7")), 1);
        QCOMPARE(dbValue(QStringLiteral("SELECT count(*) || ':' || max(value) FROM quendrix.app_user_settings "
                                        "WHERE value_name = 'MAINFORMLEFT'"))
                     .toString(),
                 QStringLiteral("1:7"));

        // Empty deletes the user's row.
        QCOMPARE(m_dm->SetUserSetting(name, QString()), 1);
        QCOMPARE(m_dm->GetUserSetting(name), QString());

        // A value for everybody of the domain is an administrator's: the clerk's write is refused,
        // and the administrator's reads for this user too.
        QCOMPARE(m_dm->SetUserSetting(QStringLiteral("DEFAULT_LOT_NOTE"), QStringLiteral("25.00"), QStringLiteral("*")), 0);
        // The row is written directly because the clerk may not write it. The user name '*' makes
        // it the value for everybody in the domain.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                          "VALUES ('ZELTO', '*', 'DME2E', 'DEFAULT_LOT_NOTE', '25.00')")));
        // The lower-case name finds the upper-case row, and since the clerk has no row of his own
        // the '*' row answers. The next line gets the same value for another user by the same
        // fallback.
        QCOMPARE(m_dm->GetUserSetting(QStringLiteral("default_lot_note")), QStringLiteral("25.00"));
        QCOMPARE(m_dm->GetUserSetting(QStringLiteral("DEFAULT_LOT_NOTE"), QStringLiteral("someone")), QStringLiteral("25.00"));
    }

    void numberGenerator()
    {
        // Each RefreshDataSet runs the procedure again and takes another number, so reading RESULT
        // twice needs two refreshes: 5000 becomes 5001, then 5002. The table ends at 5002, so
        // ctrl_num holds the last number given out and not the next one.
        TAstaClientDataSet *ds = m_dm->adsNextCtrlNum;
        ds->ParamByName(QStringLiteral("POOL_ID"))->SetValue(m_poolId);
        RefreshDataSet(ds);
        QCOMPARE(ds->ParamByName(QStringLiteral("RESULT"))->AsInteger(), 5001);
        RefreshDataSet(ds);
        QCOMPARE(ds->ParamByName(QStringLiteral("RESULT"))->AsInteger(), 5002);
        QCOMPARE(dbValue(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_pool WHERE id = %1").arg(m_poolId)).toInt(), 5002);
    }

    void commentsAndFailedStatement()
    {
        // RETURNING makes the insert answer with the new id, so one call both creates the vehicle
        // and reads its key. A failed insert converts to 0.
        const int carId = dbValue(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num) VALUES (%1, 77) RETURNING id")
                                      .arg(m_poolId))
                              .toInt();
        QVERIFY(carId > 0);
        QVERIFY(m_dm->AddInventoryComment(carId, QStringLiteral("Keys with O'Brien "), 1));
        // A comment of blanks only is accepted but not written: the call returns true, yet the
        // count below stays at 1.
        QVERIFY(m_dm->AddInventoryComment(carId, QStringLiteral("   "), 0));
        // The trailing blank of the first comment is part of the expected text, so the text must
        // be stored untrimmed. The user's name and id were not passed to the call.
        QCOMPARE(dbValue(QStringLiteral("SELECT count(*) || '|' || max(cmts) || '|' || max(username) || '|' || max(user_id) "
                                        "FROM quendrix.pl_inventory_comment WHERE assignment_id = %1")
                             .arg(carId))
                     .toString(),
                 QStringLiteral("1|Keys with O'Brien |yardclerk|%1").arg(m_userId));

        // The vehicle must exist: the database refuses, and the caller hears of it.
        QVERIFY(!m_dm->AddInventoryComment(-5, QStringLiteral("orphan"), 0));
        // (The row policy refuses a row of no vehicle of this pool, told as any such refusal is.)
        QCOMPARE(m_dm->LastSQLError(), QStringLiteral("This record belongs to another pool: this pool cannot add or change it."));
    }

    void everyCatalogueQueryRuns()
    {
        // Every text of the catalogue is valid for the database, with its parameters unset.
        const QList<TAstaClientDataSet *> catalogue = m_dm->Catalogue();
        // Counts the queries really run, so that a catalogue that is empty or filtered too far
        // cannot pass unnoticed.
        int queries = 0;
        for (TAstaClientDataSet *ds : catalogue) {
            if (ds == m_dm->qryTemp || !ds->StoredProcName().isEmpty())
                continue;
            ++queries;
            // QFAIL leaves the function, so the first query that fails ends the test, and the
            // message names its data set.
            try {
                RefreshDataSet(ds);
            } catch (const ZException &e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            }
            ds->Close();
        }
        // A query added to or taken from the catalogue changes this number. Data sets with a
        // stored procedure name are not in it, nor is qryTemp.
        QCOMPARE(queries, 16);
    }

    void summaryAndAuditProcedures()
    {
        m_dm->adsSummary->ParamByName(QStringLiteral("IDOMAINID"))->SetValue(0);
        RefreshDataSet(m_dm->adsSummary);
        QCOMPARE(m_dm->adsSummary->ParamByName(QStringLiteral("RPRESALE"))->AsInteger(), 0);
        QVERIFY(!m_dm->adsSummary->ParamByName(QStringLiteral("RINCOMPLETE_STALE"))->IsNull());

        // The order of this list is the order of the event types expected at the end, because the
        // events are read back by ascending id.
        const QList<TAstaClientDataSet *> logs{m_dm->adsLogDeleteCar, m_dm->adsLogChangeSaleAmount, m_dm->adsLogReportRun,
                                               m_dm->adsLogMoveOffLot, m_dm->adsLogBuyerRejectFeeGeneration};
        // The event writers record only rows of the session's pool: the rejected fee names a
        // receipt of this pool's own.
        const double receipt = dbValue(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id) VALUES (%1) RETURNING id")
                                           .arg(m_poolId))
                                   .toDouble();
        for (TAstaClientDataSet *ds : logs) {
            const QList<TParam *> params = ds->Params();
            for (TParam *p : params)
                p->SetValue(p->DataType() == ParamType::String ? QVariant(QStringLiteral("x")) : QVariant(1.0));
            // This has to follow the loop over the parameters, which would otherwise overwrite IID
            // with the filler 1.0, and that names no receipt made here.
            if (ds == m_dm->adsLogBuyerRejectFeeGeneration)
                ds->ParamByName(QStringLiteral("IID"))->SetValue(receipt);
            try {
                ds->ExecProc();
            } catch (const ZException &e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            }
        }
        // Compares the whole table, not just the newest rows, so no earlier test may have caused
        // an event.
        QCOMPARE(dbValue(QStringLiteral("SELECT string_agg(event_type, ',' ORDER BY id) FROM quendrix.pl_exception_event")).toString(),
                 QStringLiteral("DELETE_CAR,CHANGE_BUYERFEES,REPORT_RUN,MOVEOFFLOT_CAR,REJECTFEE_BUYERPAYMENT"));
    }

    void registrationOfUnknownBidder()
    {
        // An unknown bidder is answered with a message to show, not with an exception. The number
        // in the text is the second argument, not the id -1.
        QCOMPARE(m_dm->RegisterBidder(-1, 4455, 0), QStringLiteral("This Bidder ID 4455 Cannot Be Registered!"));
    }

    void badgeColourFallsBackToGreen()
    {
        QCOMPARE(m_dm->GetBadgeColor(-1), QColor(0, 128, 0));
    }

    void errorReportThroughTheApplicationHandler()
    {
        // Succeeds only because main creates a TZeltoApplication; with a plain QApplication the
        // cast gives null.
        auto *app = qobject_cast<TZeltoApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        m_dm->ActiveTabCaption = [] { return QStringLiteral("Locate"); };
        m_dm->InstallApplicationExceptionHandler();
        // A failed check returns from the test early, so the guard puts back a handler like main's
        // on every way out. Otherwise later tests would run with the data module's handler.
        const auto restore = qScopeGuard([app] {
            app->SetExceptionHandler([](const QString &message) { qWarning().noquote() << "handled:" << message; });
        });
        // Has to exist before HandleException is called, because the message is shown and recorded
        // during that call.
        ModalWatcher watcher;
        app->HandleException(QStringLiteral("Disk full"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Disk full")});
        // The report is still on its way when HandleException returns, so the server's log is
        // polled until the line appears. A failure prints only the last 1500 characters.
        QTRY_VERIFY2_WITH_TIMEOUT(m_server->log().contains(QStringLiteral("client error report")), qPrintable(m_server->log().right(1500)),
                                  kHangMs);
        QVERIFY2(m_server->log().contains(QStringLiteral("Zelto 5.93.00, tab \"Locate\"")), qPrintable(m_server->log()));

        // The audit text is one-way; the session goes on after it.
        m_dm->SendWhyString(QStringLiteral("Vehicle 77"));
        QCOMPARE(m_dm->WhyString, QStringLiteral("Vehicle 77"));
        // A request that gets an answer shows that the connection still works after the one-way
        // text.
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select 1")), QStringLiteral("1"));
    }

    void serverTime()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime server = m_dm->GetServerTime();
        // secsTo compares instants and would not notice a time given in another zone, so the UTC
        // mark is checked by itself. The difference may go either way by less than ten seconds.
        QCOMPARE(server.timeSpec(), Qt::UTC);
        QVERIFY2(qAbs(server.secsTo(now)) < 10, qPrintable(server.toString(Qt::ISODate)));
    }
};

} // namespace tst_dmmain_e2e

// The program runs the test of its namespace.
using namespace tst_dmmain_e2e;

// Written by hand because errorReportThroughTheApplicationHandler needs a TZeltoApplication. The
// test object is declared after the application and is therefore destroyed before it.
int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    app.SetExceptionHandler([](const QString &message) { qWarning().noquote() << "handled:" << message; });
    TestDmMainE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dmmain_e2e.moc"
