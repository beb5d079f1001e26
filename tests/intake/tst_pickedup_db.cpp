// The pickup dialog against the real schema: a scanned label's keys, today's date, the digital
// odometer and the actual mileage are stored on OK; the sticker choice is remembered for the run
// (also when the dialog is cancelled) and prints only after OK.
#include "frame/datamodule/astaclientdataset.h"
#include "intake/pickedup.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tst_pickedup_db {

// One vehicle row goes through a cancelled pickup, a pickup with keys and one without, so each
// step starts from what the step before left in the row and in the static sticker choice.
class TestPickedUpDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    qint64 m_vehicle = 0;

    QString stored()
    {
        // concat_ws leaves nulls out, so an empty date or odometer type becomes '-' to keep the
        // four places. A vehicle not yet picked up reads "-:0:-:0"; a pickup date other than today
        // would put false in the first place.
        return m_db->value(QStringLiteral("SELECT concat_ws(':', coalesce((pickup_date = current_date)::text, '-'), "
                                          "keys, coalesce(odometer_type, '-'), mileage_actual) FROM quendrix.pl_inventory WHERE id = %1").arg(m_vehicle)).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 pool = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('PKP', 'Pickup "
                                                       "pool') RETURNING id")).toLongLong();
        // keys and mileage_actual start at 0, so that a 1 read back later shows a change.
        m_vehicle = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, "
                                               "mileage_actual, keys) VALUES (%1, 77, 1, 0, 0) RETURNING id").arg(pool)).toLongLong();
        QVERIFY(m_vehicle > 0);
        m_dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_db->connection());
        m_dm->DataAccessEnabled = true;
    }

    void cleanupTestCase()
    {
        // The data module works on the database's connection, so it goes first.
        m_dm.reset();
        m_db.reset();
    }

    void pickupIsStoredAndTheStickerChoiceRemembered()
    {
        PrintingRecorder printed;
        ModalWatcher watcher;
        bool tick = true;
        bool shownTicked = false;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *pickup = qobject_cast<TfrmPickedUp *>(dialog);
            if (!pickup)
                return;
            shownTicked = pickup->chkPrintSticker->isChecked();
            pickup->chkPrintSticker->setChecked(tick);
            pickup->btnCancel->click();
        };
        // Cancel stores nothing, prints nothing, but keeps the choice.
        QCOMPARE(TfrmPickedUp::MarkPickedUp(m_dm.get(), m_vehicle, true), 2);
        QCOMPARE(stored(), QStringLiteral("-:0:-:0"));
        QCOMPARE(printed.asked, QStringList());
        QVERIFY(TfrmPickedUp::PrintStickerOnPickup);
        // This handler reads the box without setting it, so a tick seen here was put there by the
        // dialog itself from the choice kept at the cancel.
        watcher.onDialog = [&](QWidget *dialog) {
            if (auto *pickup = qobject_cast<TfrmPickedUp *>(dialog)) {
                shownTicked = pickup->chkPrintSticker->isChecked();
                pickup->btnOk->click();
            }
        };
        QCOMPARE(TfrmPickedUp::MarkPickedUp(m_dm.get(), m_vehicle, true), 1);
        QVERIFY(shownTicked);
        // The true argument is stored as keys 1. The answer 1 stands for OK, where 2 stood for
        // Cancel.
        QCOMPARE(stored(), QStringLiteral("true:1:Digital:1"));
        QCOMPARE(printed.asked, QStringList{QStringLiteral("stickers %1 print").arg(m_vehicle)});
        // A label without keys stores none.
        QCOMPARE(TfrmPickedUp::MarkPickedUp(m_dm.get(), m_vehicle, false), 1);
        QCOMPARE(stored(), QStringLiteral("true:0:Digital:1"));
        // The choice is static and outlives the dialog, so it goes back to false for whatever runs
        // later in the same process.
        TfrmPickedUp::PrintStickerOnPickup = false;
    }
};

} // namespace tst_pickedup_db

QTEST_MAIN(tst_pickedup_db::TestPickedUpDb)
#include "tst_pickedup_db.moc"
