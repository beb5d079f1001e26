// The lookup editors against the schema, each run as a session of pool 3 the way the
// application server runs one: the phone book, the event groups, the mail templates with their
// expansion, and the partner messages. Checks read as the owner.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "common/zexception.h"
#include "frame/lookups/eventgroups.h"
#include "modalwatcher.h"
#include "frame/lookups/lookupmenus.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/lookups/notificationtemplates.h"
#include "frame/lookups/partnerupdates.h"
#include "frame/lookups/phonebook.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QHeaderView>
#include <QTimer>
#include <QPushButton>
#include <QAction>
#include <QTest>

#include <memory>

namespace tst_lookups_db {

// The tests share one database and one connection. A test inserts its rows as the owner, switches
// the connection to a pool session with runAs() where rights matter, works through the windows,
// and returns with asOwner() to read what was stored. Rows are not removed between tests, so
// pools, ids and exact counts have to fit with what earlier tests left behind.
class TestLookupsDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and used by the tests up to the partner messages; the demo
    // template test opens a database of its own.
    std::unique_ptr<TestDb> m_db;

    bool exec(const QString &sql)
    {
        // A failure is printed with its statement here, because the QVERIFY around the call would
        // report no more than a false result.
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // Reads with whatever role the connection has at the moment, so tests call asOwner() first
    // when they check stored rows.
    QVariant value(const QString &sql) { return m_db->value(sql); }
    // The test database's connection as it is: TestDb::connection() opens it anew, which ends
    // the session and its role.
    QSqlDatabase conn() const { return QSqlDatabase::database(m_db->name(), false); }
    // The connection runs as a session of the pool from here on; the error of the statement.
    QString runAs(const QString &role, int pool, const QString &code, const QString &sql = QString())
    {
        // Works on the shared connection, so the role set here also applies to the windows whose
        // data module was built from conn(). It stays on after the return, until the next runAs()
        // or asOwner().
        QSqlQuery q(conn());
        // The order counts: an earlier call may have left a session role on, so it is dropped
        // first, the backend is registered as the owner, and then the new role is taken. For
        // zelto_session_user, pool 3 and code P3 the call ends in 'jsmith', 3, 'P3', 0, false; the
        // last value is true for zelto_session_admin.
        if (!q.exec(QStringLiteral("RESET ROLE"))
            || !q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 12, 'jsmith', %1, '%2', 0, %3)")
                           .arg(pool)
                           .arg(code, role == QLatin1String("zelto_session_admin") ? QStringLiteral("true") : QStringLiteral("false")))
            || !q.exec(QStringLiteral("SET ROLE ") + role))
            return q.lastError().text();
        // The optional statement runs under the new role. An empty result means that it and the
        // steps before it succeeded, so tests of allowed actions compare with an empty string and
        // tests of refusals expect a text.
        if (!sql.isEmpty() && !q.exec(sql))
            return q.lastError().databaseText();
        return QString();
    }
    // QVERIFY leaves just this function when it fails: the failure is recorded, but the calling
    // test goes on.
    void asOwner() { QVERIFY(exec(QStringLiteral("RESET ROLE"))); }
    // The event groups of pool 3 as its administrator opens them.
    void openEventGroups(Dm &dm, TfrmEditEventGroup &groups)
    {
        // The pool is given in both its forms before show(): the code P3, which event rows carry
        // in skey, and the number 3, which group rows carry in pool_id.
        dm.DataAccessEnabled = true;
        dm.Session.PoolCode = QStringLiteral("P3");
        groups.Id = 3;
        groups.show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The pools that the later rows refer to. Pools 5 and 7 are there for the cases without a
        // domain of their own, and pool 5 also for the phone book's sort.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four'), "
                                    "(5, 'P5', 'Pool five'), (7, 'P7', 'Pool seven')")));
    }
    void cleanup()
    {
        // Qt calls this after a failed test too, when the connection may still have a session
        // role; the next test could then not insert its rows as the owner. The guard covers a
        // setup that got no database.
        if (m_db && m_db->isValid())
            asOwner();
    }

    void phoneBookAddsEditsSearchesAndKeepsPoolsApart()
    {
        REQUIRE_TESTDB(*m_db);
        // One contact of pool 4 beside two of pool 3, so a book that read too much would show
        // three rows.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_roladex (pool_id, name, company) VALUES (4, 'Other Pool', 'Zeta'), "
                                    "(3, 'Bea Lund', 'Sunshine Insurance'), (3, 'Al Moss', 'Harbor Towing')")));
        // Comes before the window opens, as the book's queries go through this same connection and
        // must run with the session's rights.
        QCOMPARE(runAs(QStringLiteral("zelto_session_user"), 3, QStringLiteral("P3")), QString());
        Dm dm(conn());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmRolodex book(nullptr, &dm);
        book.Id = 3;
        book.show();
        QCOMPARE(book.adsMaster->RecordCount(), 2); // pool 4's contact is not read

        QVERIFY2(book.InsertRow(), qPrintable(book.LastMessage()));
        // The id is known right after the insert, before the first post, and serves to find the
        // row again at the end.
        const qint64 id = book.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();
        // The apostrophe has to survive the way into the statement and back; the check at the end
        // compares the whole name.
        book.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Cy O'Neil"));
        QVERIFY2(book.PostRow(), qPrintable(book.LastMessage()));
        // The row has been posted once, so this second post changes an existing contact where the
        // first one added it.
        book.adsMaster->FieldByName(QStringLiteral("phone_mobile"))->SetAsString(QStringLiteral("555-0199"));
        QVERIFY2(book.PostRow(), qPrintable(book.LastMessage()));

        // After a click on the "Company" title the box finds contacts by company.
        book.Grid->TitleButtonClick(book.Grid->ColumnOfField(QStringLiteral("company")), Qt::NoModifier);
        // The handler is called directly with the same text, so the search does not depend on
        // which signal of the box reaches it. Lower-case "sun" must make the contact of "Sunshine
        // Insurance" the current row.
        book.edtSearch->setText(QStringLiteral("sun"));
        book.edtSearchChange(QStringLiteral("sun"));
        QCOMPARE(book.adsMaster->FieldByName(QStringLiteral("name"))->Value().toString(), QStringLiteral("Bea Lund"));

        // A session cannot write into another pool's book.
        QVERIFY(!runAs(QStringLiteral("zelto_session_user"), 3, QStringLiteral("P3"),
                       QStringLiteral("INSERT INTO quendrix.pl_roladex (pool_id, name) VALUES (4, 'Planted')"))
                     .isEmpty());
        // The refused insert above left the session role on; the counts below must see the rows of
        // every pool.
        asOwner();
        // The test never set pool_id, so the 3 shows that the new contact went into the pool of
        // the open book.
        QCOMPARE(value(QStringLiteral("SELECT pool_id || '/' || name || '/' || phone_mobile FROM pl_roladex WHERE id = %1").arg(id))
                     .toString(),
                 QStringLiteral("3/Cy O'Neil/555-0199"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_roladex WHERE name = 'Planted'")).toInt(), 0);
    }

    // "Phone Book..." shows the one phone book of the run: opened again, the contacts come in the
    // order the user gave them by a title click the time before.
    void phoneBookKeepsItsSortBetweenOpenings()
    {
        REQUIRE_TESTDB(*m_db);
        // In the order of insertion, which is also the order by name, the companies run Zephyr,
        // Acme, Metro. The sorted list expected below can therefore come from the click on the
        // company title.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_roladex (pool_id, name, company) VALUES "
                                    "(5, 'Ann Kim', 'Zephyr Parts'), (5, 'Bo Li', 'Acme Tow'), (5, 'Cy Dee', 'Metro Glass')")));
        Dm dm(conn());
        dm.DataAccessEnabled = true;
        // There is no runAs() in this test: the connection stays the owner's, and this number
        // tells the menu's book which pool to show.
        dm.Session.PoolId = 5;
        TfrmMain window;
        AddLookupMenus(window, &dm);
        // The menu entry is found by its object name, which must stay "itmRolodex" for this test.
        QAction *item = window.findChild<QAction *>(QStringLiteral("itmRolodex"));
        QVERIFY(item);
        QList<TfrmRolodex *> shown;
        QList<QStringList> companies;
        ModalWatcher watcher;
        // Called with the dialog while trigger() is still waiting for it, so the steps inside the
        // book have to be arranged here, before the first trigger.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *book = qobject_cast<TfrmRolodex *>(dialog);
            QVERIFY(book);
            // The zero timer puts the steps off until the dialog's event loop runs. The pointer is
            // captured by value because the outer function has returned by then; the two lists
            // live in the test and can be taken by reference.
            QTimer::singleShot(0, book, [&, book] {
                // Clicks at the first opening alone. The second gets no click, so its order has to
                // be the one kept from before.
                if (shown.isEmpty()) {
                    QHeaderView *header = book->Grid->horizontalHeader();
                    const int column = book->Grid->ColumnOfField(QStringLiteral("company"));
                    // Aims at the middle of the title: a section that starts at 100 and is 80 wide
                    // is clicked at 140. The position counts within the viewport, so a scrolled
                    // header is allowed for.
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                             header->height() / 2));
                }
                // Added after the click, since the empty list is what marks the first opening.
                shown << book;
                QStringList names;
                const int company = book->adsMaster->FieldByName(QStringLiteral("company"))->Index();
                for (int row = 0; row < book->adsMaster->RecordCount(); ++row)
                    names << book->adsMaster->CellValue(row, company).toString();
                companies << names;
                // Closes the modal dialog; without it trigger() would not return and the test
                // would hang.
                QTest::mouseClick(book->btnOk, Qt::LeftButton);
            });
        };
        // Returns once the book is closed, so the second trigger opens it again and does not meet
        // it still open.
        item->trigger();
        item->trigger();
        QCOMPARE(shown.size(), 2);
        // The same object both times, which is how the sort lives on between the openings.
        QCOMPARE(shown.at(0), shown.at(1));
        const QStringList sorted{QStringLiteral("Acme Tow"), QStringLiteral("Metro Glass"), QStringLiteral("Zephyr Parts")};
        QCOMPARE(companies.at(0), sorted);
        QCOMPARE(companies.at(1), sorted);
    }

    void eventGroupsKeepTheirTypeAndTheirMembers()
    {
        REQUIRE_TESTDB(*m_db);
        // In these rows skey is the star for events shared by the pools or the code of one pool,
        // and svalue1 is the group type they fit. For a BUYER group of pool 3 that leaves 9002
        // (PAY) and 9003 (GTP): 9001 and 9005 are VENDOR, 9004 belongs to P4.
        QVERIFY(exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, svalue, sdesc, svalue1) VALUES "
                                    "(9001, 42, '*', 'RCV', 'Received', 'VENDOR'), (9002, 42, '*', 'PAY', 'Paid', 'BUYER'), "
                                    "(9003, 42, 'P3', 'GTP', 'Gate pass', 'BUYER'), (9004, 42, 'P4', 'OTH', 'Other pool', 'BUYER'), "
                                    "(9005, 42, 'P3', 'TTL', 'Title', 'VENDOR')")));
        QCOMPARE(runAs(QStringLiteral("zelto_session_admin"), 3, QStringLiteral("P3")), QString());
        Dm dm(conn());
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmEditEventGroup groups(nullptr, &dm);
        openEventGroups(dm, groups);

        // A new group starts as VENDOR and may still become BUYER before its first post.
        QVERIFY2(groups.InsertRow(), qPrintable(groups.LastMessage()));
        QCOMPARE(groups.adsMaster->FieldByName(QStringLiteral("type"))->Value().toString(), QStringLiteral("VENDOR"));
        groups.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Release"));
        groups.adsMaster->FieldByName(QStringLiteral("type"))->SetAsString(QStringLiteral("BUYER"));
        QVERIFY2(groups.PostRow(), qPrintable(groups.LastMessage()));
        // Read after the first post; the direct statements further down use it to reach the same
        // group.
        const qint64 group = groups.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();

        // Once posted, the type stays; the name may change.
        groups.adsMaster->FieldByName(QStringLiteral("type"))->SetAsString(QStringLiteral("VENDOR"));
        // The new type is accepted into the field and refused at the post, with the reason in
        // LastMessage().
        QVERIFY(!groups.PostRow());
        QVERIFY(groups.LastMessage().startsWith(QStringLiteral("You Cannot Change Event Group Type!")));
        // Drops the refused type. Otherwise the row would still hold VENDOR, and the post of the
        // new name would be refused as well.
        groups.adsMaster->Cancel();
        groups.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Release desk"));
        QVERIFY2(groups.PostRow(), qPrintable(groups.LastMessage()));

        // The drop-down offers the shared and own BUYER events only.
        QVERIFY(groups.adsMaster->Locate(QStringLiteral("id"), group));
        // Collects the codes from the drop-down's own dataset, which must match the type of the
        // group just located.
        QStringList offered;
        for (int row = 0; row < groups.adsEvents->RecordCount(); ++row)
            offered << groups.adsEvents->CellValue(row, groups.adsEvents->FieldByName(QStringLiteral("svalue"))->Index()).toString();
        // An exact list, order included: GTP comes first although its id 9003 is the higher one.
        // One more shared BUYER event in the table would change it, so the test that adds DLV runs
        // after this one.
        QCOMPARE(offered, (QStringList{QStringLiteral("GTP"), QStringLiteral("PAY")}));

        QVERIFY2(groups.AddEvent(), qPrintable(groups.LastMessage()));
        groups.adsDetail->FieldByName(QStringLiteral("event_id"))->SetValue(9002);
        QVERIFY2(groups.PostEvent(), qPrintable(groups.LastMessage()));
        // The test sets the event's id alone; the code shown beside it is filled in by the time
        // the post returns.
        QCOMPARE(groups.adsDetail->FieldByName(QStringLiteral("event_code"))->Value().toString(), QStringLiteral("PAY"));

        // The member added above blocks the delete, and the window gives the reason itself.
        QVERIFY(!groups.DeleteRow());
        QCOMPARE(groups.LastMessage(), QStringLiteral("You Cannot Delete This Event Group As It Has Event(s)!"));

        // The database holds the same rules for any session: no type change, no member of the
        // other type, no group removed under its members.
        const QString user = QStringLiteral("zelto_session_admin");
        QVERIFY(!runAs(user, 3, QStringLiteral("P3"), QStringLiteral("UPDATE quendrix.pl_event_group SET type = 'VENDOR' WHERE id = %1").arg(group))
                     .isEmpty());
        // Event 9001 is a VENDOR event while the group is BUYER, so the types clash.
        QVERIFY(!runAs(user, 3, QStringLiteral("P3"),
                       QStringLiteral("INSERT INTO quendrix.pl_event_group_detail (group_id, event_id) VALUES (%1, 9001)").arg(group))
                     .isEmpty());
        QVERIFY(!runAs(user, 3, QStringLiteral("P3"), QStringLiteral("DELETE FROM quendrix.pl_event_group WHERE id = %1").arg(group))
                     .isEmpty());
        // The window shares this connection, so it is set up once more as the administrator's
        // session for the deletes that follow.
        QCOMPARE(runAs(user, 3, QStringLiteral("P3")), QString());

        // Without members the group goes.
        QVERIFY2(groups.DeleteEvent(), qPrintable(groups.LastMessage()));
        // The same call that was refused above now succeeds; the member's removal is the
        // difference.
        QVERIFY2(groups.DeleteRow(), qPrintable(groups.LastMessage()));
        asOwner();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_event_group WHERE id = %1").arg(group)).toInt(), 0);
    }

    // Groups are typed into their grid: a name, a type from the cell's drop-down (free until
    // the first post, refused after it); the members' drop-down shows code, description and id.
    void eventGroupsTypedIntoTheGrid()
    {
        REQUIRE_TESTDB(*m_db);
        // Shared and of type BUYER, so it is offered to the group made below. The row stays in the
        // database after the test.
        QVERIFY(exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, svalue, sdesc, svalue1) VALUES "
                                    "(9101, 42, '*', 'DLV', 'Delivered', 'BUYER')")));
        QCOMPARE(runAs(QStringLiteral("zelto_session_admin"), 3, QStringLiteral("P3")), QString());
        Dm dm(conn());
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmEditEventGroup groups(nullptr, &dm);
        openEventGroups(dm, groups);
        QVERIFY2(groups.InsertRow(), qPrintable(groups.LastMessage()));
        // Opens the editor of a cell in the current row the way a user would and returns it. The
        // result is null if no editor opened, and the callers check their cast for that.
        const auto cell = [&groups](const char *field) {
            // RecNo() counts from 1 and the model's rows from 0, so record 1 is row 0.
            const QModelIndex index =
                groups.Grid->model()->index(groups.adsMaster->RecNo() - 1, groups.Grid->ColumnOfField(QLatin1String(field)));
            groups.Grid->setFocus();
            groups.Grid->setCurrentIndex(index);
            // F2 goes to the grid's current cell, which is why the focus and the index are set
            // first.
            QTest::keyClick(groups.Grid, Qt::Key_F2);
            return groups.Grid->indexWidget(index);
        };
        const auto choose = [&](const QString &type) {
            auto *box = qobject_cast<QComboBox *>(cell("type"));
            QVERIFY(box);
            // findText() gives -1 for a text that is not in the list, which would leave the box
            // without a choice; the type must be spelt as the list has it.
            box->setCurrentIndex(box->findText(type));
            QTest::keyClick(box, Qt::Key_Return);
            // Lets work queued by the Return key run, so the value is in the row and the editor
            // gone before the next step.
            QCoreApplication::processEvents();
        };
        auto *name = qobject_cast<QLineEdit *>(cell("name"));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Pickup desk"));
        QTest::keyClick(name, Qt::Key_Return);
        QCoreApplication::processEvents();
        choose(QStringLiteral("BUYER"));
        // The first post of the group, so the change to BUYER is still allowed and no message may
        // appear.
        groups.nbPost->trigger();
        QCOMPARE(watcher.texts, QStringList());
        asOwner();
        // The pool was not typed in, so the 3 comes from the opened window's side and not from the
        // test.
        QCOMPARE(value(QStringLiteral("SELECT type || '/' || pool_id FROM pl_event_group WHERE name = 'Pickup desk'")).toString(),
                 QStringLiteral("BUYER/3"));
        // The check above turned the connection back to the owner, and the window goes on using
        // it: without this the next post would not run as the session.
        QCOMPARE(runAs(QStringLiteral("zelto_session_admin"), 3, QStringLiteral("P3")), QString());

        // The drop-down still takes the other type on a posted group; the refusal comes with the
        // post.
        choose(QStringLiteral("VENDOR"));
        groups.nbPost->trigger();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.constFirst().startsWith(QLatin1String("You Cannot Change Event Group Type!")));
        // Moving on by hand posts through the same rule, which says why again.
        QVERIFY_THROWS_EXCEPTION(EAbort, groups.adsMaster->Post());
        // Two messages in all, one from the button and one from the direct post. EAbort tells the
        // caller that the row was not posted.
        QCOMPARE(watcher.texts.size(), 2);
        // Gives up the refused type, so the current group is BUYER again and the DLV event fits it
        // in the last check.
        groups.adsMaster->Cancel();

        QCOMPARE(groups.cmbEvent->model()->columnCount(), 3);
        QStringList titles;
        for (int c = 0; c < 3; ++c)
            titles << groups.cmbEvent->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Event Code", "Event Description", "ID"}));
        // findText() returns -1 when the code is missing, so 0 or more means it is offered.
        QVERIFY(groups.cmbEvent->findText(QStringLiteral("DLV")) >= 0);
        asOwner();
    }

    void templatesOfTheOwnDomainExpandWithAVehicle()
    {
        REQUIRE_TESTDB(*m_db);
        // The lists are written in two ways, with and without a blank after the comma. Pool 3 must
        // be found in "3, 17" as an item, while 7 must not be found inside "17,27".
        QVERIFY(exec(QStringLiteral("INSERT INTO domain (domainid, pool_ids) VALUES (10, '3, 17'), (11, '4'), (12, '17,27')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO qx_not_template (event_key, car_domainid, sdesc, stoaddress, sreturnaddress, ssubj, sbody) VALUES "
            "('SO', 10, 'Sold', 'buyer@example.com', 'office@example.com', 'Sold: {car.year} {car.make} {car.model}', "
            " 'Dear {fullname}, VIN {car.vin} sold. {special}{unknown}'), "
            "('SO', 11, 'Other', 'x@example.com', NULL, 'Other domain', 'Other'), "
            "('PU', 12, 'Third', 'y@example.com', NULL, 'Third domain', 'Third')")));
        // The vehicle whose year, make, model and VIN fill the {car...} places of the template for
        // domain 10.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, year, make, model, vin) "
                                    "VALUES (16001, 3, 2019, 'FORD', 'F-150', '1FTEW1E50KFA00001')")));

        QCOMPARE(runAs(QStringLiteral("zelto_session_admin"), 3, QStringLiteral("P3")), QString());
        Dm dm(conn());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher(QMessageBox::Yes);
        {
            // The block closes this window before the connection is registered for other pools
            // further down.
            TfrmNotTemplates templates(nullptr, &dm);
            templates.show();
            QCOMPARE(templates.adsMaster->ParamByName(QStringLiteral("domain"))->Value().toInt(), 10);
            // Three templates exist, and the one for domain 10 is the one listed.
            QCOMPARE(templates.adsMaster->RecordCount(), 1);
            QVERIFY2(templates.InsertRow(), qPrintable(templates.LastMessage()));
            // The domain is not set by the test; the check at the end expects 10 on the new row,
            // which is the domain of the window.
            templates.adsMaster->FieldByName(QStringLiteral("event_key"))->SetAsString(QStringLiteral("PU"));
            templates.adsMaster->FieldByName(QStringLiteral("ssubj"))->SetAsString(QStringLiteral("Picked up"));
            QVERIFY2(templates.PostRow(), qPrintable(templates.LastMessage()));
            // Changes the row just posted, so both the insert and the update of a template are
            // covered.
            templates.adsMaster->FieldByName(QStringLiteral("sdesc"))->SetAsString(QStringLiteral("Pickup"));
            QVERIFY2(templates.PostRow(), qPrintable(templates.LastMessage()));
        }
        QSqlQuery q(conn());
        // The call asks for the SO template of domain 10 with vehicle 16001; the last two values
        // fill {fullname} and {special}.
        QVERIFY2(q.exec(QStringLiteral("SELECT * FROM pkg_pl_notify.expand_email_template('SO', 10, 0, 16001, 'Ann Lee', 'Lot 4')")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("retval")).toInt(), 1);
        // "Sold: {car.year} {car.make} {car.model}" becomes "Sold: 2019 FORD F-150".
        QCOMPARE(q.value(QStringLiteral("rsubj")).toString(), QStringLiteral("Sold: 2019 FORD F-150"));
        // {special} turns into "Lot 4", and {unknown}, which has no value, leaves nothing behind.
        QCOMPARE(q.value(QStringLiteral("rbody")).toString(), QStringLiteral("Dear Ann Lee, VIN 1FTEW1E50KFA00001 sold. Lot 4"));
        QCOMPARE(q.value(QStringLiteral("rto")).toString(), QStringLiteral("buyer@example.com"));
        // The template's return address comes back as the bcc address.
        QCOMPARE(q.value(QStringLiteral("rbcc")).toString(), QStringLiteral("office@example.com"));
        // Another domain's template is not expanded for this session: the error says why.
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM pkg_pl_notify.expand_email_template('SO', 11, 0, 16001, 'x', '')")));
        QVERIFY(q.next());
        // The failure is reported inside the row, not as an SQL error: the query succeeds, retval
        // is 0 and rsubj holds the reason.
        QCOMPARE(q.value(QStringLiteral("retval")).toInt(), 0);
        QVERIFY(q.value(QStringLiteral("rsubj")).toString().contains(QStringLiteral("No template")));

        // Pool 7 is no item of "17,27", and pool 5 has no domain: both list every domain's
        // templates, and change none of them.
        for (const auto &[pool, code] : {std::pair{7, "P7"}, std::pair{5, "P5"}}) {
            // The database session and the data module both have to be moved to the pool; the
            // window uses each of them.
            QCOMPARE(runAs(QStringLiteral("zelto_session_admin"), pool, QLatin1String(code)), QString());
            dm.Session.PoolId = pool;
            TfrmNotTemplates templates(nullptr, &dm);
            templates.show();
            // 0 stands for a pool without a domain and goes with the full list instead of an empty
            // one.
            QCOMPARE(templates.adsMaster->ParamByName(QStringLiteral("domain"))->Value().toInt(), 0);
            // The three templates inserted at the start and the PU template added through the
            // window.
            QCOMPARE(templates.adsMaster->RecordCount(), 4);
            QSqlQuery write(conn());
            // The update has no condition and runs without an error, yet it reaches no row. The
            // insert after it is refused with an error.
            QVERIFY(write.exec(QStringLiteral("UPDATE quendrix.qx_not_template SET sbody = 'planted'")));
            QCOMPARE(write.numRowsAffected(), 0);
            QVERIFY(!write.exec(QStringLiteral("INSERT INTO quendrix.qx_not_template (event_key, car_domainid) VALUES ('XX', 11)")));
        }
        // An ordinary session does not write templates.
        QVERIFY(!runAs(QStringLiteral("zelto_session_user"), 3, QStringLiteral("P3"),
                       QStringLiteral("UPDATE quendrix.qx_not_template SET sbody = 'planted'"))
                     .isEmpty());
        asOwner();
        // The subject comes from the first post and the description from the second, so this one
        // row shows that both were stored.
        QCOMPARE(value(QStringLiteral("SELECT car_domainid || '/' || ssubj || '/' || sdesc FROM qx_not_template WHERE event_key = 'PU' "
                                      "AND car_domainid = 10"))
                     .toString(),
                 QStringLiteral("10/Picked up/Pickup"));
        // Read as the owner, so a changed template of any domain would be counted.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM qx_not_template WHERE sbody = 'planted'")).toInt(), 0);
    }

    void partnerMessagesAreReadAndOnlyReapplied()
    {
        REQUIRE_TESTDB(*m_db);
        // Messages of pool 3, and one of another pool for the same partner stock number.
        QVERIFY(exec(QStringLiteral("INSERT INTO copart_xml_in (id, carid, processed, lot_stage, xml_data, pool_id) VALUES "
                                    "(501, 'C-77', sysdate(), 1, '<a>1</a>', 3), (502, 'C-77', sysdate(), -1, '<b>2</b>', 3), "
                                    "(503, '16001', sysdate(), -2, '<c>3</c>', 3), (504, 'C-77', sysdate(), 1, '<d>4</d>', 4)")));
        // An ordinary session this time, not an administrator's: reading and reapplying messages
        // must work with these rights.
        QCOMPARE(runAs(QStringLiteral("zelto_session_user"), 3, QStringLiteral("P3")), QString());
        Dm dm(conn());
        dm.DataAccessEnabled = true;
        TfrmCopartUpdates incoming(nullptr, &dm);
        incoming.adsMaster->ParamByName(QStringLiteral("id"))->SetValue(QStringLiteral("C-77"));
        incoming.show();
        // Of the four messages one is left: 502 has a negative stage, 503 another number, and 504
        // the right number and stage but pool 4. The window was given the number alone.
        QCOMPARE(incoming.adsMaster->RecordCount(), 1);
        QCOMPARE(incoming.adsMaster->FieldByName(QStringLiteral("id"))->Value().toInt(), 501);

        const QString user = QStringLiteral("zelto_session_user");
        // The same change that the viewer's reapply makes: the processed date is cleared and the
        // override set.
        QCOMPARE(runAs(user, 3, QStringLiteral("P3"), QStringLiteral("UPDATE quendrix.copart_xml_in SET processed = NULL, override = 1 WHERE id = 501")),
                 QString());
        // The session may change the two reapply fields but not the message text, even in its own
        // pool.
        QVERIFY(!runAs(user, 3, QStringLiteral("P3"), QStringLiteral("UPDATE quendrix.copart_xml_in SET xml_data = '<x/>' WHERE id = 502")).isEmpty());
        QVERIFY(!runAs(user, 3, QStringLiteral("P3"), QStringLiteral("DELETE FROM quendrix.copart_xml_in")).isEmpty());
        asOwner();
        // Exactly one row, 501, so the permitted update touched nothing else.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM copart_xml_in WHERE processed IS NULL AND override = 1")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT xml_data FROM copart_xml_in WHERE id = 502")).toString(), QStringLiteral("<b>2</b>"));
    }

    // The demo pool's mail templates break their lines: the preview shows the body as a mail,
    // never a backslash and an "n".
    void demoTemplatesExpandWithLineBreaks()
    {
        // A separate database made from the demo template, local to this test; the rows the other
        // tests insert are not in it.
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);
        // connection() opens the connection anew, which does no harm here because no session role
        // has been set on it.
        QSqlQuery q(db.connection());
        // The function is called once for each template row, with that row's own key and domain.
        // The vehicle number is 0 and the extra text empty, so the body must expand without
        // either.
        QVERIFY2(q.exec(QStringLiteral("SELECT t.event_key, e.rbody FROM quendrix.qx_not_template t, "
                                       "pkg_pl_notify.expand_email_template(t.event_key, t.car_domainid, 0, 0, 'Ann Lee', '') e "
                                       "ORDER BY t.event_key")),
                 qPrintable(q.lastError().text()));
        QStringList keys;
        while (q.next()) {
            keys << q.value(0).toString();
            const QString body = q.value(1).toString();
            // The two breaks in the C++ text are real line feeds, so a body with a written-out
            // backslash and letter does not match.
            QVERIFY2(body.startsWith(QStringLiteral("Dear Ann Lee,\n\n")), qPrintable(body));
            QVERIFY2(!body.contains(QLatin1Char('\\')), qPrintable(body));
        }
        // Also guards the loop: with no rows its checks would not run at all, and the test would
        // pass without having looked at a body.
        QCOMPARE(keys, (QStringList{"PU", "SO"}));
    }
};

} // namespace tst_lookups_db

// Gives this file its own main(), so it runs apart from the tests that need no database.
QTEST_MAIN(tst_lookups_db::TestLookupsDb)
#include "tst_lookups_db.moc"
