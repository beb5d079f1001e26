// The change history viewers against the database: the trail the database writes, the viewers'
// filters, and a session that may neither write the trail nor read another pool's.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/history/loghistory.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_loghistory_db {

namespace {

// The shown rows as "type/operation".
QStringList shown(const TfrmLogHistory &viewer)
{
    // The columns are looked up by name once and the cells then read by row number. The rows are
    // sorted to make the result independent of the times in the trail, so expected lists must be
    // written in alphabetical order. An empty trail gives an empty list.
    QStringList rows;
    const int type = viewer.adsTransLog->FieldByName(QStringLiteral("fk_type"))->Index();
    const int oper = viewer.adsTransLog->FieldByName(QStringLiteral("edittype"))->Index();
    for (int row = 0; row < viewer.adsTransLog->RecordCount(); ++row)
        rows << viewer.adsTransLog->CellValue(row, type).toString() + u'/' + viewer.adsTransLog->CellValue(row, oper).toString();
    rows.sort();
    return rows;
}

// The captions of the record's header, in order.
QStringList headerCaptions(const TfrmLogHistory &viewer)
{
    QStringList captions;
    // Relies on the header being a grid with labels in its first column, since both casts are
    // unchecked. Rows with nothing in that column are skipped.
    const auto *rows = static_cast<const QGridLayout *>(viewer.pnlHeader->layout());
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (const QLayoutItem *item = rows->itemAtPosition(row, 0))
            captions << static_cast<const QLabel *>(item->widget())->text();
    }
    return captions;
}

// Chooses the entry from the combo box's list as the user does: the list opens and the entry
// is clicked.
void choose(QComboBox *combo, const QString &text)
{
    // A missing entry gives -1 and stops here, with the text in the failure message.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    // The click needs a list that is really on the screen, so the test waits for its window first.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // Built with the combo box's own model column and the list's root, so that it denotes the very
    // item the list paints.
    const QModelIndex entry = list->model()->index(index, combo->modelColumn(), list->rootIndex());
    // An entry further down lies outside the visible part until scrolled to, and the click goes to
    // a position in the viewport.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    // The list closes through the event loop, hence the repeated check; the current text is
    // compared only after that. A real click also raises the signals that Qt sends for a user's
    // choice but not for an index set by code.
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentText(), text);
}

} // namespace

// The tests share one database, filled once in initTestCase and not reset between them. Two of
// them compare the complete trail of the shared vehicle and company, so a test that needs more
// visible rows creates records of its own or works in a transaction that is rolled back.
class TestLogHistoryDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // Ids the database assigned to the shared vehicle and company; 0 until initTestCase has run.
    qint64 m_car = 0;
    qint64 m_company = 0;

    // Runs sql as a session of user 17 in pool P1 (1001), rolled back; the database's error.
    QString runAsSession(const QString &sql)
    {
        // Qt keeps connection names for the whole process, so the name is given free again at the
        // end and the next call can use it.
        const QString name = QStringLiteral("history_") + m_db->name();
        QString error;
        {
            // The connection and the query live in an inner block because Qt wants them destroyed
            // before removeDatabase is called for their name.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            c.setHostName(m_db->host());
            c.setPort(m_db->port());
            c.setDatabaseName(m_db->name());
            // The statement runs under this role, so the rights and the row filter it meets are
            // those of a session, not those of the connection that prepares the data.
            c.setUserName(QStringLiteral("zelto_session_user"));
            // With this search path the statements can name the tables without a schema, as in
            // pl_translog, while those sent through m_db spell out quendrix.
            c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
            if (!c.open())
                return QStringLiteral("cannot connect: ") + c.lastError().text();
            QSqlQuery q(c);
            // The session is registered from the other connection under the process id of this
            // one, so the id is asked for first. User 17 and pool 1001 given here are what the
            // tests later expect to find applied to the session.
            if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next()
                || !m_db->exec(QStringLiteral("SELECT register_session(%1, 17, 'U', 1001, 'P1', 1001, false)")
                                   .arg(q.value(0).toInt())))
                return QStringLiteral("cannot register the session");
            c.transaction();
            // Success is an empty text. A statement that must report a finding therefore has to
            // raise an exception, because result rows are not passed on.
            if (!q.exec(sql))
                error = q.lastError().databaseText();
            // Undone on success too, so that a session's change does not reach the data of the
            // other tests.
            c.rollback();
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }

    // Writes a trail row by hand, for tables and pools that the set-up does not change for real.
    // The inventory_id column takes the record's id whatever its kind, so company ids go there as
    // well.
    void trail(qint64 key, const QString &edit, const QString &type, int pool = 1001)
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_translog (inventory_id, edittype, fk_type, pool_id, "
                                          "username) VALUES (%1, '%2', '%3', %4, 'akim')")
                               .arg(key).arg(edit, type).arg(pool)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps Qt's standard locations for settings and data away from those of the person
        // running the tests.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (id, code) VALUES (1001, 'P1'), (1002, 'P2')")));
        m_car = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vin) VALUES (1001, 'VIN1') "
                                           "RETURNING id")).toLongLong();
        // With the insert above, this gives the vehicle two trail rows written by the database
        // itself. The new number also lets a test see that the viewer reads the current record.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vin = 'VIN2' WHERE id = %1").arg(m_car)));
        trail(m_car, QStringLiteral("DEL"), QStringLiteral("PL_INVENTORY_CHARGES"));
        // A short type name next to the full table name of the row above: both must show as
        // Charges.
        trail(m_car, QStringLiteral("UPD"), QStringLiteral("CHARGE"));
        trail(m_car, QStringLiteral("INS"), QStringLiteral("PL_SOMETHING_ELSE"));
        const qint64 domain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('History') "
                                                         "RETURNING id")).toLongLong();
        m_company = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, address, address2) "
                                               "VALUES (%1, 'Acme', '12 Main St', 'Suite 4') "
                                               "RETURNING id").arg(domain)).toLongLong();
        trail(m_company, QStringLiteral("UPD"), QStringLiteral("PL_TOW_AGREEMENT_DETAIL"));
        // In lower case on purpose: it must still show as Company.
        trail(m_company, QStringLiteral("UPD"), QStringLiteral("pl_company"));
    }

    void vehicleHistoryFollowsTheFilters()
    {
        Dm dm(m_db->connection());
        TfrmLogHistory viewer(nullptr, &dm);
        // The key picks the record and must be set before the data is prepared and loaded.
        viewer.Key = m_car;
        viewer.PrepareData();
        viewer.LoadData();
        QCOMPARE(viewer.adsMaster->FieldByName(QStringLiteral("vin"))->AsString(), QStringLiteral("VIN2"));
        QCOMPARE(headerCaptions(viewer), (QStringList{"Control #/Id", "VIN", "Year/Color", "Make/Model", "Loss Date",
                                                      "Call Date", "Release Date", "Pickup Date"}));
        // The database wrote the insert and the edit; a trail row of a table the viewer does
        // not know is not shown at all.
        QCOMPARE(shown(viewer), (QStringList{"Charges/Delete", "Charges/Edit", "Inventory/Edit", "Inventory/Insert"}));
        // Both filters apply together. With the type still at All, this leaves one of the four
        // rows.
        choose(viewer.cmbOper, QStringLiteral("Delete"));
        QCOMPARE(shown(viewer), QStringList{"Charges/Delete"});
        // Set back first, so that the type filter is then seen on its own: both Inventory rows
        // return, which Delete would have hidden.
        choose(viewer.cmbOper, QStringLiteral("All"));
        choose(viewer.cmbType, QStringLiteral("Inventory"));
        QCOMPARE(shown(viewer), (QStringList{"Inventory/Edit", "Inventory/Insert"}));
        choose(viewer.cmbType, QStringLiteral("Others"));
        // The row of the unknown table does not come under Others either.
        QCOMPARE(shown(viewer), QStringList());
        // Newest first.
        choose(viewer.cmbType, QStringLiteral("All"));
        // Row 3 is the last of the four rows compared above. Rows written in quick succession may
        // carry the same time, so equal times are allowed.
        const QVariant first = viewer.adsTransLog->CellValue(0, viewer.adsTransLog->FieldByName(QStringLiteral("ddate"))->Index());
        const QVariant last = viewer.adsTransLog->CellValue(3, viewer.adsTransLog->FieldByName(QStringLiteral("ddate"))->Index());
        QVERIFY(first.toDateTime() >= last.toDateTime());
    }

    void companyTowAgreementShowsUnderItsTypeAndAll()
    {
        Dm dm(m_db->connection());
        TfrmLogHistoryCompany viewer(nullptr, &dm);
        viewer.Key = m_company;
        viewer.PrepareData();
        viewer.LoadData();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Logging Company History"));
        QCOMPARE(headerCaptions(viewer), (QStringList{"Company #", "Name", "Address 1", "Address 2", "Company ID",
                                                      "Phone/FAX", "City", "State", "Zip", "E-Mail"}));
        // Both address lines of the company show, read only.
        for (const auto &[name, text] : {std::pair{"dbAddress", "12 Main St"}, std::pair{"dbAddress2", "Suite 4"}}) {
            // The name in the failure message tells which of the two address boxes is missing.
            const auto *edit = viewer.findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY2(edit, name);
            QCOMPARE(edit->text(), QLatin1String(text));
            QVERIFY(edit->isReadOnly());
        }
        // The insert was logged by the database when the company was created; the two edits are
        // the rows added by hand.
        QCOMPARE(shown(viewer), (QStringList{"Company/Edit", "Company/Insert", "Tow Agreement/Edit"}));
        choose(viewer.cmbType, QStringLiteral("Tow Agreement"));
        QCOMPARE(shown(viewer), QStringList{"Tow Agreement/Edit"});
    }

    // The database files the changes of a vehicle's charges, checks, comments and internal
    // charges, and of a company's account entries, A/R charges, delivery addresses, comments,
    // tow agreement lines, fee plans and licences under their record: each shows under its type
    // and under All.
    void relatedRowsShowUnderTheirType_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("type");
        // A statement with %1 for the key of the new vehicle or company. The column that takes it
        // differs by table, for example inventory_id for a charge, assignment_id for a vehicle's
        // comment and vendor_id for a fee plan.
        QTest::addColumn<QString>("change");
        QTest::newRow("charge") << false << "Charges"
                                << "INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                   "VALUES (%1, 1, 'Tow', 10)";
        QTest::newRow("check") << false << "Checks"
                               << "INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, amount) VALUES (%1, 1001, 5)";
        QTest::newRow("comment") << false << "Comments"
                                 << "INSERT INTO quendrix.pl_inventory_comment (assignment_id, cmts) VALUES (%1, 'Keys in office')";
        QTest::newRow("internal charge") << false << "Internal Charges"
                                         << "INSERT INTO quendrix.pl_inventory_internal (inventory_id, request_date) "
                                            "VALUES (%1, sysdate())";
        QTest::newRow("on account") << true << "On Account"
                                    << "INSERT INTO quendrix.pl_company_onaccount (company_id, amount, pool_id) VALUES (%1, 3, 1001)";
        QTest::newRow("A/R charge") << true << "A/R Charges"
                                    << "INSERT INTO quendrix.pl_company_charges (company_id, amount, pool_id, vendor_or_buyer) "
                                       "VALUES (%1, 3, 1001, 'B')";
        QTest::newRow("delivery address") << true << "Delivery Address"
                                          << "INSERT INTO quendrix.pl_company_shipto (company_id, delivery_name) VALUES (%1, 'Dock')";
        QTest::newRow("company comment") << true << "Comments"
                                         << "INSERT INTO quendrix.pl_company_comment (company_id, cmts) VALUES (%1, 'Calls first')";
        // The line has to point to an existing agreement and takes the one with the lowest id; the
        // test makes sure beforehand that there is one.
        QTest::newRow("tow agreement") << true << "Tow Agreement"
                                       << "INSERT INTO quendrix.pl_tow_agreement_detail (tow_agreement_id, tow_company_id) "
                                          "VALUES ((SELECT min(id) FROM quendrix.pl_tow_agreement), %1)";
        QTest::newRow("fee plan") << true << "VFP" << "INSERT INTO quendrix.pl_vfp (vendor_id, plan_code) VALUES (%1, 'P1')";
        QTest::newRow("licence") << true << "License"
                                 << "INSERT INTO quendrix.pl_license (object_id, object_type, license_num) VALUES (%1, 1, 'L1')";
    }

    void relatedRowsShowUnderTheirType()
    {
        QFETCH(bool, company);
        QFETCH(QString, type);
        QFETCH(QString, change);
        // A new record for each data row, so its trail holds just two entries, its own insert and
        // that of the related row. A new company borrows its domain from the shared one.
        const qint64 key = company ? m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name) SELECT "
                                                                "domain_id, 'Other' FROM quendrix.pl_company WHERE id = %1 "
                                                                "RETURNING id").arg(m_company)).toLongLong()
                                   : m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vin) "
                                                                "VALUES (1001, 'VIN9') RETURNING id")).toLongLong();
        // A failed insert returns no id, which converts to 0; stopping here keeps the later checks
        // from running on a record that does not exist.
        QVERIFY(key > 0);
        // Runs for each data row but adds an agreement only while the table is empty.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_agreement (pool_id, agreementname) SELECT 1001, 'Standard' "
                                          "WHERE NOT EXISTS (SELECT 1 FROM quendrix.pl_tow_agreement)")));
        QVERIFY2(m_db->exec(change.arg(key)), qPrintable(m_db->error()));
        Dm dm(m_db->connection());
        std::unique_ptr<TfrmLogHistory> viewer = company ? std::make_unique<TfrmLogHistoryCompany>(nullptr, &dm)
                                                         : std::make_unique<TfrmLogHistory>(nullptr, &dm);
        viewer->Key = key;
        viewer->PrepareData();
        viewer->LoadData();
        viewer->show();
        const QString own = company ? QStringLiteral("Company/Insert") : QStringLiteral("Inventory/Insert");
        QStringList all{type + QStringLiteral("/Insert"), own};
        // Sorted as the shown rows are, since the place of the record's own entry depends on the
        // type: Charges/Insert comes before Inventory/Insert, but VFP/Insert comes after
        // Company/Insert.
        all.sort();
        QCOMPARE(shown(*viewer), all);
        choose(viewer->cmbType, type);
        QCOMPARE(shown(*viewer), QStringList{type + QStringLiteral("/Insert")});
    }

    // The viewer opens at All / All and closes its history with the window.
    void closingClosesTheHistory()
    {
        Dm dm(m_db->connection());
        TfrmLogHistory viewer(nullptr, &dm);
        bool readWhileOpen = false;
        ModalWatcher watcher;
        watcher.onDialog = [&viewer, &readWhileOpen](QWidget *dialog) {
            // Execute returns only after the window has closed, so the open state is noted from
            // inside the handler and checked afterwards.
            readWhileOpen = viewer.adsTransLog->Active() && viewer.cmbOper->currentText() == QLatin1String("All")
                         && viewer.cmbType->currentText() == QLatin1String("All");
            dialog->close();
        };
        viewer.Execute(m_car, false);
        QVERIFY(readWhileOpen);
        // The viewer object still exists here, so a closed dataset is the work of closing the
        // window and not of the destructor.
        QVERIFY(!viewer.adsTransLog->Active());
    }

    void sessionsReadTheirPoolsTrailAndNeverWriteIt()
    {
        // Plants a row of the other pool. Without it the search for foreign rows below would find
        // none even if the sessions could read every pool.
        trail(m_car, QStringLiteral("UPD"), QStringLiteral("PL_INVENTORY"), 1002);
        QVERIFY(!runAsSession(QStringLiteral("INSERT INTO pl_translog (edittype, fk_type, pool_id) "
                                             "VALUES ('INS', 'PL_INVENTORY', 1001)")).isEmpty());
        // Neither this nor the update has a condition, so they aim at all the rows the session can
        // reach, its own pool's included, and must still be refused.
        QVERIFY(!runAsSession(QStringLiteral("DELETE FROM pl_translog")).isEmpty());
        QVERIFY(!runAsSession(QStringLiteral("UPDATE pl_translog SET username = 'nobody'")).isEmpty());
        // The block turns a visible row of another pool into an exception, the only way to get the
        // finding out of runAsSession; an empty text means that none was seen. The edit check that
        // follows works alike, and does its change and its look at the trail in one block because
        // the rollback removes both.
        QCOMPARE(runAsSession(QStringLiteral(
                     "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pl_translog WHERE pool_id <> 1001) THEN "
                     "RAISE EXCEPTION 'foreign rows'; END IF; END $$")),
                 QString());
        // A session's change is written with its user and the audit text of the moment.
        QCOMPARE(runAsSession(QStringLiteral(
                     "DO $$ BEGIN EXECUTE 'SET LOCAL zelto.why = ''Edit Vehicle'''; "
                     "UPDATE pl_inventory SET vin = 'VIN3' WHERE id = %1; "
                     "IF NOT EXISTS (SELECT 1 FROM pl_translog WHERE inventory_id = %1 AND userid = 17 "
                     "AND edittype = 'UPD' AND whystring = 'Edit Vehicle') THEN RAISE EXCEPTION 'no trail'; END IF; END $$")
                     .arg(m_car)),
                 QString());
    }
};

} // namespace tst_loghistory_db

QTEST_MAIN(tst_loghistory_db::TestLogHistoryDb)
#include "tst_loghistory_db.moc"
