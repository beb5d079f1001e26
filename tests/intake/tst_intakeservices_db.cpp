// The intake windows other windows open, on the offscreen platform against the real schema: the
// address book picks an entry (positioned by a preset phone) and gives its fields; the pickup
// schedule answers the chosen day and hours, or zeros when cancelled; accepting an assignment
// stamps it once; empty assignments are made for the vendor and only the day's pending ones are
// listed.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/acceptassignment.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Dm = OfflineDataModule<SqlConnection>;

} // namespace

class TestIntakeServicesDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Dm> m_dm;
    qint64 m_pool = 0, m_domain = 0, m_company = 0, m_rep = 0, m_office = 0, m_yard = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Intake vendors') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('INTK', 'Intake pool', %1, 700) RETURNING id").arg(m_domain)).toLongLong();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                         "(%1, 'Dealer Direct', 'DDR', 1) RETURNING id").arg(m_domain)).toLongLong();
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Dana Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Main "
                                        "Office') RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        m_yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'North Yard') RETURNING id")
                           .arg(m_pool)).toLongLong();
        QVERIFY(m_pool > 0 && m_office > 0 && m_yard > 0);
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("INTK");
        session.LoginDomain = QStringLiteral("INTK");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    void addressBookPicksThePresetEntry()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, contact, address, city, state, zip, "
            "county, phone_business, phone_home, directions, xstreets) VALUES "
            "(%1, 1, 'Ace Body Shop', 'Al', '1 Main St', 'Tampa', 'FL', '33602', 'HIL', '813-555-0001', NULL, 'left', 'Elm'),"
            "(%1, 0, 'Betty Home', 'Betty', '9 Oak Ln', 'Brandon', 'FL', '33511', 'HIL', NULL, '813-555-0002', 'right', "
            "'Pine')").arg(m_pool)));
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &book)
                book.btnOk->click();
        };
        book.PresetPhoneHome = QStringLiteral("813-555-0002");
        QCOMPARE(book.PickAddress(int(m_pool)), 1);
        QCOMPARE(QStringList({QString::number(book.GetBusinessLocation()), book.GetName(), book.GetContact(),
                              book.GetAddress(), book.GetCity(), book.GetState(), book.GetZip(), book.GetCounty(),
                              book.GetPhoneBusiness(), book.GetPhoneHome(), book.GetDirections(), book.GetXStreets()}),
                 QStringList({QStringLiteral("0"), QStringLiteral("Betty Home"), QStringLiteral("Betty"),
                              QStringLiteral("9 Oak Ln"), QStringLiteral("Brandon"), QStringLiteral("FL"),
                              QStringLiteral("33511"), QStringLiteral("HIL"), QString(), QStringLiteral("813-555-0002"),
                              QStringLiteral("right"), QStringLiteral("Pine")}));
        // Cancel picks nothing.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &book)
                book.btnCancel->click();
        };
        QCOMPARE(book.PickAddress(int(m_pool)), 2);
    }

    void addressBookEditKeepsItsIdAndCancelDiscards()
    {
        const qint64 entry = value(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                                  "contact) VALUES (%1, 1, 'Edit Me', 'Old') RETURNING id").arg(m_pool)).toLongLong();
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        QString typed;
        bool ok = true;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            QVERIFY(book.adsMaster->Locate(QStringLiteral("id"), entry));
            book.adsMaster->Edit();
            book.adsMaster->FieldByName(QStringLiteral("contact"))->SetValue(typed);
            (ok ? book.btnOk : book.btnCancel)->click();
        };
        const auto contact = [&] {
            return value(QStringLiteral("SELECT string_agg(contact, ',') FROM quendrix.pl_address_book WHERE name = 'Edit Me'"))
                .toString();
        };
        typed = QStringLiteral("New");
        QCOMPARE(book.Execute(int(m_pool)), 1);
        QCOMPARE(contact(), QStringLiteral("New"));
        QCOMPARE(value(QStringLiteral("SELECT id FROM quendrix.pl_address_book WHERE name = 'Edit Me'")).toLongLong(), entry);
        typed = QStringLiteral("Discarded");
        ok = false;
        book.Execute(int(m_pool));
        QCOMPARE(contact(), QStringLiteral("New"));
    }

    void pickupScheduleAnswersTheChosenTimeOrZeros()
    {
        const QDate day = QDate::currentDate().addDays(3);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, location_id, "
                                          "sched_pickup_date, sched_pickup_start_time, sched_pickup_end_time) VALUES "
                                          "(%1, 9001, %2, trunc(sysdate()) + 3, 9, 10)").arg(m_pool).arg(m_yard)));
        TfrmPickupSchedule schedule(m_dm.get());
        ModalWatcher watcher;
        int listed = -1;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &schedule)
                return;
            listed = schedule.adsMaster->RecordCount();
            schedule.speStartSlot->setValue(13);
            schedule.speEndSlot->setValue(15);
            schedule.btnOk->click();
        };
        QDate date = day;
        int start = 0, end = 0;
        QCOMPARE(schedule.FindPickupTime(int(m_yard), date, start, end), 1);
        QCOMPARE(listed, 1);
        QCOMPARE(date, day);
        QCOMPARE(start, 13);
        QCOMPARE(end, 15);
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &schedule)
                schedule.btnCancel->click();
        };
        QCOMPARE(schedule.FindPickupTime(int(m_yard), date, start, end), 0);
        QVERIFY(!date.isValid());
        QCOMPARE(start + end, 0);
    }

    void acceptingStampsTheAssignmentOnce()
    {
        // Saving needs the vendor, representative, office and a plan: the domain's one plan
        // is taken by itself.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES "
                                          "(-%1, 'Domain plan', 1)").arg(m_domain)));
        const qint64 fresh = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, "
                                                  "filing_id, adjuster_id, call_date) VALUES (%1, 9101, 1, %2, %3, sysdate()) RETURNING id")
                                       .arg(m_pool).arg(m_office).arg(m_rep)).toLongLong();
        const qint64 earlier = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, "
                                                    "accepted, accepted_date, filing_id, adjuster_id, call_date) VALUES (%1, 9102, "
                                                    "1, 1, DATE '2026-01-05', %2, %3, sysdate()) RETURNING id")
                                         .arg(m_pool).arg(m_office).arg(m_rep)).toLongLong();
        TfrmAcceptAssignment editor(m_dm.get());
        editor.PrintPauseMs = 0;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            editor.btnValidate->click();
            editor.btnOk->click();
        };
        QCOMPARE(editor.Execute(fresh, false), 1);
        QCOMPARE(editor.Execute(earlier, false), 1);
        QCOMPARE(value(QStringLiteral("SELECT accepted || ':' || (trunc(accepted_date) = current_date) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(fresh)).toString(),
                 QStringLiteral("1:true"));
        QCOMPARE(value(QStringLiteral("SELECT to_char(accepted_date, 'YYYY-MM-DD') FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(earlier)).toString(),
                 QStringLiteral("2026-01-05"));
    }

    // The picker's extras: a copy of the chosen representative under a trimmed new name is made,
    // keeps the parents and is chosen; an empty name is refused; "Set Report To Office..." never
    // offers the representative itself or what it already reports to, and stores the link; a
    // vendor merged away is refused at OK.
    void pickerCopiesLinksAndChecks()
    {
        const qint64 second = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                   "'Branch Office') RETURNING id").arg(m_company)).toLongLong();
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        QString typed = QStringLiteral("  Dana Copy ");
        picker.PromptCopyName = [&typed] { return std::optional<QString>(typed); };
        QList<QPair<qint64, QString>> offered;
        picker.ChooseParent = [&offered, second](const QList<QPair<qint64, QString>> &candidates) {
            offered = candidates;
            return second;
        };
        qint64 copied = 0;
        bool refusedMerged = false;
        RunWhenShown(watcher, picker, [&] {
            picker.cmbVendor->setCurrentIndex(picker.cmbVendor->findData(m_company));
            picker.cmbRepresentative->setCurrentIndex(picker.cmbRepresentative->findData(m_rep));
            picker.SetReportTo();
            typed = QStringLiteral("   ");
            picker.AddCopyAs();
            typed = QStringLiteral("  Dana Copy ");
            picker.AddCopyAs();
            copied = picker.cmbRepresentative->currentData().toLongLong();
            picker.VendorId = 999999;
            picker.RepresentativeId = copied;
            refusedMerged = !picker.CloseCheck();
            picker.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        QCOMPARE(picker.PickRepresentative(int(m_domain)), 1);
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().first, second);
        QVERIFY(watcher.texts.contains(QStringLiteral(" ERROR: Representative name is empty.")));
        QVERIFY(refusedMerged);
        QVERIFY(picker.ListsChanged);
        QCOMPARE(picker.RepresentativeId, copied);
        QCOMPARE(value(QStringLiteral("SELECT name FROM quendrix.pl_orgbox WHERE id = %1").arg(copied)).toString(),
                 QStringLiteral("Dana Copy"));
        // The copy reports where its source did when it was made: both offices.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship WHERE child_orgbox_id = %1 AND "
                                      "parent_orgbox_id IN (%2, %3)").arg(copied).arg(m_office).arg(second)).toInt(),
                 2);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE name LIKE '%Copy%' OR btrim(name) = ''")).toInt(), 1);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox_relationship WHERE parent_orgbox_id = %1").arg(second)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id = %1").arg(second)));
    }

    void emptyAssignmentsAreMadeAndTheDaysAreListed()
    {
        // Not listed: made on an earlier day, and one already picked up.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, action_pending, "
                                          "created_date) VALUES (%1, 9201, %2, 1, sysdate() - 2)").arg(m_pool).arg(m_office)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, action_pending, "
                                          "created_date, pickup_date) VALUES (%1, 9202, %2, 1, sysdate(), sysdate())")
                               .arg(m_pool).arg(m_office)));
        TfrmCreateEmptyAssignments window(m_dm.get());
        ModalWatcher watcher;
        QString caption;
        int listed = -1;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &window)
                return;
            caption = window.windowTitle();
            listed = window.adsMaster->RecordCount();
            window.btnOk->click();
        };
        window.DealerName = QStringLiteral("Dealer Direct");
        window.AssignmentCount = 3;
        window.Execute(int(m_company));
        QCOMPARE(caption, QStringLiteral("Create Empty Assignment(s) For Dealer Direct"));
        QCOMPARE(listed, 3);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND filing_id = %2 AND "
                                      "action_pending = 1 AND trunc(created_date) = current_date AND pickup_date IS NULL "
                                      "AND call_date IS NULL")
                           .arg(m_pool).arg(m_office)).toInt(),
                 3);
        // A count of 0 only lists.
        window.AssignmentCount = 0;
        window.Execute(int(m_company));
        QCOMPARE(listed, 3);
    }
};

QTEST_MAIN(TestIntakeServicesDb)
#include "tst_intakeservices_db.moc"
