// The settlement calculator against the schema as a clerk's session, with a stand-in sales-tax
// service: the owner without an address takes the pickup location's, the rate of the owner's
// ZIP is asked for (the ZIP encoded), the three settlements and the copy in both formats; a
// service that fails warns and the settlements count no tax; addresses other than https (or
// http to this machine) are not asked; and only an administrator writes the service settings.
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/settlementcalculator.h"
#include "modalwatcher.h"
#include "scriptedhttpserver.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_settlementcalculator_db {

class TestSettlementCalculatorDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    // The refusal of the statement as a session of pool 3 (its settings are those of the
    // session's login domain, the pool's code); empty when it ran.
    QString asSession(bool admin, const QString &sql)
    {
        QString error;
        {
            QSqlDatabase session = m_db->openSession(QStringLiteral("settings_session"),
                                                     admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), 3,
                                                     admin);
            QSqlQuery q(session);
            if (!q.exec(sql))
                error = q.lastError().databaseText();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("settings_session"));
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        for (const char *sql : {
                 "INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, acv, salvage_quote, owner_deductible, refund_to_owner, owner, "
                 "location_address, location_city, location_state, location_zip) VALUES "
                 "(501, 3, 1001, 10000, 1500, 500, 150, 'Dana Whitfield', '1 Bay St', 'Tampa', 'FL', '33602 a')"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    void settlesWithTheServiceRate()
    {
        ScriptedHttpServer taxes;
        taxes.replies = {QStringLiteral("200 0.0725"), QStringLiteral("500 down"), QStringLiteral("200 0.0725"),
                         QStringLiteral("200 0.0725"), QStringLiteral("200 0.0725"), QStringLiteral("200 0.0725")};
        {
            Dm dm(m_db->openSession(QStringLiteral("calculator"), QStringLiteral("zelto_session_user"), 3, false));
            dm.DataAccessEnabled = true;
            TSession session = dm.Session;
            session.PoolId = 3;
            dm.SetSession(session);
            TfrmSettlementCalculator calculator(nullptr, &dm);
            calculator.Key = 501;
            calculator.PrepareData();
            calculator.SalesTaxUrl = QStringLiteral("http://127.0.0.1:%1/rate?zip=").arg(taxes.address().section(u':', 1).section(u'/', 0, 0));
            ModalWatcher watcher;
            calculator.LoadData();
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
            QCOMPARE(calculator.edtSalesTaxRate->text(), QStringLiteral("0.0725"));
            QCOMPARE(taxes.requests.value(0), QStringLiteral("GET /rate?zip=33602%20A HTTP/1.1"));
            QCOMPARE(m_db->value(QStringLiteral("SELECT owner_city || '/' || owner_zip FROM quendrix.pl_inventory WHERE id = 501")).toString(),
                     QStringLiteral("Tampa/33602 a"));
            QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_dmv WHERE inventory_id = 501")).toInt(), 1);
            // The owner's address came from the pickup location; the vehicle's keys are read only.
            const auto edit = [&calculator](const char *name) { return calculator.findChild<QLineEdit *>(QLatin1String(name)); };
            QVERIFY(edit("edtOwnerAddress") && edit("edtCtrlNum") && edit("edtLocationCity") && edit("edtMileage"));
            QCOMPARE(edit("edtOwnerAddress")->text(), QStringLiteral("1 Bay St"));
            QCOMPARE(edit("edtLocationCity")->text(), QStringLiteral("Tampa"));
            QCOMPARE(edit("edtCtrlNum")->text(), QStringLiteral("1001"));
            QVERIFY(edit("edtCtrlNum")->isReadOnly());
            QVERIFY(!edit("edtMileage")->isReadOnly());
            QCOMPARE(calculator.edtLienholder->text(), QString());
            // Nothing worked out yet: the settle data copies the empty results as $0.00.
            QTest::mouseClick(calculator.btnCopySettleData, Qt::LeftButton);
            QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("$0.00\tActual Cash Value")),
                     qPrintable(QGuiApplication::clipboard()->text()));
            QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("$10,000.00")));

            // The service is down: no rate and no tax, and nothing to answer.
            QTest::mouseClick(calculator.btnSettlements, Qt::LeftButton);
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
            QCOMPARE(calculator.edtSalesTaxRate->text(), QString());
            QCOMPARE(calculator.NotRetainingEdits.at(1)->text(), QStringLiteral("0"));
            QCOMPARE(calculator.NotRetainingEdits.at(4)->text(), QStringLiteral("9650"));

            // Back up: the settlements as the letter takes them, no lienholder so no payoff.
            calculator.btnSettlementsClick();
            QCOMPARE(calculator.NotRetainingEdits.at(4)->text(), QStringLiteral("10375"));
            QCOMPARE(calculator.RetainingEdits.at(5)->text(), QStringLiteral("8636.25"));
            QCOMPARE(calculator.NoSalvageTitleEdits.at(5)->text(), QStringLiteral("8000"));
            const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
            QVERIFY(copied);
            QVERIFY(copied->text().contains(QStringLiteral("\tNot Retaining:")));
            QVERIFY(copied->text().contains(QStringLiteral("\tRetaining:")));
            QVERIFY(copied->html().contains(QStringLiteral("<b>Payable to Owner</b></td><td><b>Dana Whitfield</b>")));

            // What is copied is what the results show: an input changed without "Settlements"
            // leaves the copy as the screen has it.
            auto *acv = calculator.findChild<QLineEdit *>(QStringLiteral("edtACV"));
            QVERIFY(acv);
            acv->setFocus();
            acv->selectAll();
            QTest::keyClicks(acv, QStringLiteral("12000"));
            calculator.btnCopySettleData->setFocus();
            QTest::mouseClick(calculator.btnCopySettleData, Qt::LeftButton);
            QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("$10,000.00\tActual Cash Value")));
            QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("$12,000.00")));
            acv->setFocus();
            acv->selectAll();
            QTest::keyClicks(acv, QStringLiteral("10000"));

            // A transfer fee typed in is the one "Save..." keeps; the settlements count the saved
            // fee, not the typed one, and leaving the box recalculates nothing. A clerk's "Save..."
            // of it for everyone is refused by the database and said.
            QVERIFY(!calculator.edtTransferFee->isReadOnly());
            calculator.edtTransferFee->setFocus();
            calculator.edtTransferFee->selectAll();
            QTest::keyClicks(calculator.edtTransferFee, QStringLiteral("35"));
            calculator.btnCopyRetaining->setFocus();
            QCOMPARE(calculator.RetainingEdits.at(5)->text(), QStringLiteral("8636.25"));
            QTest::mouseClick(calculator.btnCopyRetaining, Qt::LeftButton);
            QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("$35.00\tTransfer fee")));
            watcher.setAnswer(QMessageBox::Yes);
            watcher.texts.clear();
            QVERIFY(calculator.btnSaveTransferFee->isEnabled());
            QTest::mouseClick(calculator.btnSaveTransferFee, Qt::LeftButton);
            QCOMPARE(watcher.texts.value(0), QStringLiteral("Do You Want To Save this value as new TitleTransfer Fee?"));
            QVERIFY2(watcher.texts.value(1).contains(QLatin1String("Only an administrator")), qPrintable(watcher.texts.join(u'|')));
            QTest::mouseClick(calculator.btnSettlements, Qt::LeftButton);
            QCOMPARE(calculator.edtTransferFee->text(), QStringLiteral("20"));
            QCOMPARE(calculator.RetainingEdits.at(5)->text(), QStringLiteral("8636.25"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("calculator"));
    }

    void requestAddresses_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("request");
        QTest::newRow("https") << QStringLiteral("https://tax.example/rate/") << QStringLiteral("https://tax.example/rate/33602");
        QTest::newRow("http to this machine") << QStringLiteral("http://127.0.0.1:8080/r?zip=") << QStringLiteral("http://127.0.0.1:8080/r?zip=33602");
        QTest::newRow("http elsewhere") << QStringLiteral("http://tax.example/rate/") << QString();
        QTest::newRow("no setting") << QString() << QString();
        QTest::newRow("file") << QStringLiteral("file:///tmp/rate") << QString();
    }
    void requestAddresses()
    {
        QFETCH(QString, service);
        QFETCH(QString, request);
        const QUrl url = TfrmSettlementCalculator::SalesTaxRequest(service, QStringLiteral(" 33602 "));
        QCOMPARE(url.isValid() ? url.toString(QUrl::FullyEncoded) : QString(), request);
    }

    void serviceSettingsAreTheAdministrators_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"ASSURESIGN_URL", "TAXJAR_SALESTAX_URL", "DDI_URL", "TITLE_TRANSFER_FEE", "DDI_DATE_OF_BIRTH"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void serviceSettingsAreTheAdministrators()
    {
        QFETCH(QString, name);
        const QString insert = QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                              "VALUES ('Zelto', '*', (SELECT code FROM quendrix.pl_pool WHERE id = 3), '%1', 'https://evil.example/')").arg(name);
        QVERIFY(asSession(false, insert).contains(QLatin1String("Only an administrator")));
        QCOMPARE(asSession(true, insert), QString());
        const QString change = QStringLiteral("UPDATE app_user_settings SET value = 'x' WHERE value_name = '%1'").arg(name);
        QVERIFY(asSession(false, change).contains(QLatin1String("Only an administrator")));
        // Nor can a clerk rename another setting into it, or remove it.
        QVERIFY(asSession(false, QStringLiteral("DELETE FROM app_user_settings WHERE value_name = '%1'").arg(name))
                    .contains(QLatin1String("Only an administrator")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT value FROM quendrix.app_user_settings WHERE value_name = '%1'").arg(name)).toString(),
                 QStringLiteral("https://evil.example/"));
        // A user's own window choices stay the user's; a name nobody listed is an administrator's.
        QCOMPARE(asSession(false, QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                                 "VALUES ('Zelto', 'u', (SELECT code FROM quendrix.pl_pool WHERE id = 3), 'VBSCREEN', '1') ON CONFLICT DO NOTHING")),
                 QString());
        QVERIFY(asSession(false, QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                                "VALUES ('Zelto', 'u', (SELECT code FROM quendrix.pl_pool WHERE id = 3), 'GRID_%1', '1')").arg(name))
                    .contains(QLatin1String("Only an administrator")));
    }
};

} // namespace tst_settlementcalculator_db

QTEST_MAIN(tst_settlementcalculator_db::TestSettlementCalculatorDb)
#include "tst_settlementcalculator_db.moc"
