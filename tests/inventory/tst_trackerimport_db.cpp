// The tracker import against the schema as a clerk's session of pool 3, run from the Inventory
// tab's "Import Tracker Cars...": a line whose INV# is a stock number of the pool updates that
// vehicle (pending, picked up today, office and representative kept), another line adds a
// vehicle with the configured office and representative; each mapped name takes the field of its
// place, a blank name skipping one, and any column of the vehicle is written but its pool; the
// import ends at the first empty line; another pool's vehicle of the same stock number is never
// touched; a line that cannot be written stops the import and keeps what was written before.
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "inventory/inventorytab.h"
#include "inventory/trackercars.h"
#include "scriptedinteraction.h"
#include "poolclerk.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_trackerimport_db {

class TestTrackerImportDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;

    std::unique_ptr<Dm> clerk(const QString &connection) { return PoolClerk(*m_db, connection, 3, true); }
    QString file(const char *name, const QString &text)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
        return path;
    }
    QString vehicle(int pool, qint64 stock, const char *columns)
    {
        return m_db->value(QStringLiteral("SELECT concat_ws('/', %1) FROM quendrix.pl_inventory WHERE pool_id = %2 AND ctrl_num = %3")
                               .arg(QLatin1String(columns))
                               .arg(pool)
                               .arg(stock))
            .toString();
    }

    // The tracker settings are an administrator's to set (a clerk writes only window settings).
    void setting(Dm &dm, const QString &name, const QString &value)
    {
        const QString key = QStringLiteral("app_name = upper('%1') AND user_name = upper('%2') AND domain_name = upper('%3') "
                                           "AND value_name = '%4' AND tab_name IS NULL")
                                .arg(GetAppName(), dm.LoginName(), dm.LoginDomain(), name);
        QVERIFY2(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_user_settings WHERE ") + key), qPrintable(m_db->error()));
        if (!value.isEmpty())
            QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                               "VALUES (upper('%1'), upper('%2'), upper('%3'), '%4', '%5')")
                                    .arg(GetAppName(), dm.LoginName(), dm.LoginDomain(), name, value)),
                     qPrintable(m_db->error()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        SetAppName(QStringLiteral("Zelto"));
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (90, 'Vendors')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id) VALUES (3, 'P3', 'Pool three', 90), (4, 'P4', 'Pool four', NULL)",
                 "INSERT INTO pl_company (id, domain_id, code, name, is_vendor) VALUES (91, 90, 'V1', 'Vendor one', 1)",
                 "INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (301, 91, 1, 'Office'), (302, 91, 3, 'Rep')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, vin) VALUES (501, 3, 1001, 'OLD'), (601, 4, 1002, 'OTHER')"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    void updatesAndAddsUntilTheEmptyLine()
    {
        auto dm = clerk(QStringLiteral("tracker_bar"));
        for (const auto &[name, value] : {std::pair{"TRACKER_SEPARATOR", "|"},
                                          std::pair{"TRACKER_INVENTORYOUT", ",VIN,YEAR,MAKE,OWNER,MILEAGE_CURRENT,LOSS_DATE,ACV,POOL_ID"},
                                          std::pair{"TRACKER_FILINGID", "301"}, std::pair{"TRACKER_ADJUSTERID", "302"}})
            setting(*dm, QLatin1String(name), QLatin1String(value));
        const QString path = file("bar.txt", QStringLiteral("inv#|vin|yr|make|owner|miles|loss|acv|pool|extra\n"
                                                            "1001|1FTAAA| 2004 |FORD|Ann Lee|48200|2026-03-02|1500.50|4|x\n"
                                                            "1002|2HGBBB|N/A|HONDA||||||y\n\n3KNCCC|2001|KIA|1003|z\n"));
        TfrmActive inventory;
        inventory.SetDataModule(dm.get());
        ScriptedInteraction user;
        user.answer(QStringLiteral("Are You Sure You Want To Import TRACKER Cars?"), true);
        user.answer(QStringLiteral("Open Tracker Import File"), path);
        QAction *import = inventory.findChild<QAction *>(QStringLiteral("actImportTrackerCars"));
        QVERIFY(import);
        import->trigger();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'\n')));
        QCOMPARE(vehicle(3, 1001, "vin, year, make, owner, mileage_current, to_char(loss_date, 'YYYY-MM-DD'), acv, action_pending, "
                                  "pickup_date = trunc(sysdate()), coalesce(filing_id, 0)"),
                 QStringLiteral("1FTAAA/2004/FORD/Ann Lee/48200/2026-03-02/1500.50/1/t/0"));
        QCOMPARE(vehicle(3, 1002, "vin, coalesce(year, -9), make, coalesce(owner, '-'), action_pending, filing_id, adjuster_id, "
                                  "call_date IS NOT NULL"),
                 QStringLiteral("2HGBBB/-9/HONDA/-/1/301/302/t"));
        QCOMPARE(vehicle(4, 1002, "vin, coalesce(action_pending, 0)"), QStringLiteral("OTHER/0"));
        QCOMPARE(vehicle(3, 1003, "vin"), QString());
    }

    void stopsAtALineItCannotWrite()
    {
        auto dm = clerk(QStringLiteral("tracker_tab"));
        setting(*dm, QStringLiteral("TRACKER_SEPARATOR"), QStringLiteral("TAB"));
        setting(*dm, QStringLiteral("TRACKER_INVENTORYOUT"), QStringLiteral("CLAIM_NUM,LICENSE_PLATE_STATE"));
        setting(*dm, QStringLiteral("TRACKER_FILINGID"), QStringLiteral("none"));
        // The second line's state is too long for its column: the database refuses it.
        const TTrackerImportResult result = ImportTrackerFile(
            *dm, file("tab.txt", QStringLiteral("INV#\tST\n2001\tCA\n2002\tCALIFORNIA\n2003\tNV\n")));
        QCOMPARE(result.Added, 1);
        QVERIFY(result.Error.startsWith(QStringLiteral("Stock # 2002 could not be written:")));
        QCOMPARE(vehicle(3, 2001, "claim_num, license_plate_state, filing_id IS NULL"), QStringLiteral("2001/CA/t"));
        QCOMPARE(vehicle(3, 2003, "claim_num"), QString());

        setting(*dm, QStringLiteral("TRACKER_INVENTORYOUT"), QString());
        QCOMPARE(ImportTrackerFile(*dm, file("none.txt", QStringLiteral("INV#\n2004\n"))).Error,
                 QStringLiteral("[TRACKER_INVENTORYOUT] param is not set to define matching fields!"));
        QCOMPARE(vehicle(3, 2004, "ctrl_num"), QString());
    }
};

} // namespace tst_trackerimport_db

QTEST_MAIN(tst_trackerimport_db::TestTrackerImportDb)
#include "tst_trackerimport_db.moc"
