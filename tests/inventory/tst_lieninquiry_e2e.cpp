// The lien window's VIN inquiry over HTTP against the stand-in registration service, in a clerk's
// session of the pool: the answer fills the lien row (owner, address, plate, lienholder, plate
// expiry) and the vehicle's empty owner and plate, while the vehicle's own title number stays.
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "inventory/lieninformation.h"
#include "modalwatcher.h"
#include "poolclerk.h"
#include "standin/standinservice.h"
#include "testdb.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_lieninquiry_e2e {

// Seeds a test database with one vehicle, runs the lien window's inquiry against a local HTTP
// server, applies the answer and reads the saved rows back. initTestCase() has to come first: it
// starts the server whose port goes into the inquiry's URL setting and inserts the vehicle the
// window opens. The window works through the clerk's data module while the checks query through
// m_db, so they see what was stored, not what the window shows.
class TestLienInquiryE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    TStandInServer m_standIn;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        SetAppName(QStringLiteral("Zelto"));
        bool listening = false;
        // Stops at the first port from 9250 to 9259 that Listen() accepts, so one busy port does
        // not fail the run.
        for (quint16 port = 9250; port <= 9259 && !listening; ++port)
            listening = m_standIn.Listen(port);
        QVERIFY2(listening, "no free port for the stand-in service");
        // Parents go in before children: the pool names domain 90 and the vehicle names pool 3.
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (90, 'Lienholders')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id, phone) VALUES (3, 'P3', 'Pool three', 90, '555-010-2030')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, owner, vin, title_num) VALUES "
                 "(801, 3, 4001, NULL, '1FTEX1EP5FKD00001', 'T-OWN')"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    void inquiryAgainstTheStandIn()
    {
        {
            auto dm = PoolClerk(*m_db, QStringLiteral("inquiry"), 3, true);
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) VALUES "
                                              "('ZELTO', '*', '%1', 'DDI_URL', 'http://127.0.0.1:%2/ddi'), "
                                              "('ZELTO', '*', '%1', 'DDI_DATE_OF_BIRTH', '01/01/1970')")
                                   .arg(dm->Session.LoginDomain)
                                   .arg(m_standIn.Port())));
            QTemporaryDir replies;
            TfrmParseDMVLinkFeed window(nullptr, dm.get());
            window.ReplyFolder = replies.path();
            window.Key = 801;
            window.InsertMode = false;
            window.PrepareData();
            window.LoadData();
            window.show();
            ModalWatcher watcher(QMessageBox::Yes);
            window.actDDIInquiry->trigger();
            // Checked right after trigger(), so the inquiry must have finished by the time the
            // action returns; on failure the dialog texts are printed.
            QVERIFY2(window.actApply->isEnabled(), qPrintable(watcher.texts.join(u'|')));
            window.actApply->trigger();
            window.close();
        }
        // The window and the data module ended with the block above, as Qt wants no user of a
        // connection left when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("inquiry"));
        // concat_ws skips NULLs, so an unfilled column shortens the string and fails the
        // comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', owner_name, owner_address, vehicle_license, lienholder_name, "
                                      "to_char(vehicle_expires, 'YYYY-MM-DD')) FROM pl_inventory_dmv WHERE inventory_id = 801")),
                 QStringLiteral("JOHN Q PUBLIC/1 MAIN ST/ABC123/FIRST COAST BANK/2027-05-31"));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', title_num, owner, license_plate_num) FROM pl_inventory WHERE id = 801")),
                 QStringLiteral("T-OWN/JOHN Q PUBLIC/ABC123"));
    }
};

} // namespace tst_lieninquiry_e2e

QTEST_MAIN(tst_lieninquiry_e2e::TestLienInquiryE2e)
#include "tst_lieninquiry_e2e.moc"
