// The Tow Calls tab against the real schema: which calls each list shows (also after a find and
// with closed calls), the layout choices and the bottom panel's height, a step pressed twice,
// a cancel whose comment prompt is cancelled, a refused cancel that keeps no comment, drops
// without exactly one row, and the server's delete (which keeps the call's payments) and
// clear-inventory routines, also as a hostile session of another pool, with the comment rules
// on tow-call comments; the Inventory tab's vehicle panel, its VIN routine and the storage
// invoice that prices the vehicle's fees first; quick entry's VIN and ZIP buttons.
#include "common/paramlist.h"
#include "frame/capture/dropfiles.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/connection/modalresult.h"
#include "intake/edittowcall.h"
#include "intake/edittowcallfast.h"
#include "intake/edittfp.h"
#include "intake/towboards.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbnavigator.h"
#include "intake/towcalls.h"
#include "accountingrecorder.h"
#include "intakerecorder.h"
#include "inventoryrecorder.h"
#include "gridcells.h"
#include "shownmenu.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "scopedrestore.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"
#include "windowshot.h"

#include <QMenu>
#include <QAction>
#include <QImage>
#include <QDialog>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QHeaderView>
#include <QTest>

#include <memory>

namespace tst_towcalls_db {

namespace {

// Reads the ids by row and column without stepping the data set. The list keeps the order shown,
// so comparing it checks the sort as well as the contents.
QList<qint64> listedIds(TAstaClientDataSet *rows)
{
    QList<qint64> ids;
    const int column = rows->FieldByName(QStringLiteral("id"))->Index();
    for (int row = 0; row < rows->RecordCount(); ++row)
        ids << rows->CellValue(row, column).toLongLong();
    return ids;
}

// A VIN decoder that answers a valid VIN of the year, make and model.
std::function<ParamList(const QString &)> towCallsVinDecoder(const QString &year, const QString &make, const QString &model)
{
    // The three texts are captured by value because the returned function outlives this call. The
    // VIN it is given is not looked at.
    return [year, make, model](const QString &) {
        ParamList decoded;
        // Code 0 marks a good decode; quickEntryVinAnswers uses -1 for a request that failed.
        decoded.add(QStringLiteral("code"), 0);
        decoded.add(QStringLiteral("Model Year"), year);
        decoded.add(QStringLiteral("Make"), make);
        decoded.add(QStringLiteral("Model"), model);
        return decoded;
    };
}

} // namespace

// All slots work on one database, and Qt Test runs them in the order they are declared. Rows stay
// from slot to slot, so the order matters: listsByStatusAndClosing expects the seeded calls alone
// and has to come before the slots that leave open calls behind. Slots that run earlier delete the
// calls they make.
class TestTowCallsDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Ids filled once by initTestCase. The pools share one domain, so a test with m_otherPool
    // shows what the pool alone keeps apart.
    qint64 m_domain = 0, m_pool = 0, m_otherPool = 0, m_caller = 0;
    // The seeded calls of m_pool, one for each list a call can stand on. A slot that changes
    // m_active puts it back, since later slots use it again.
    qint64 m_active = 0, m_holding = 0, m_noTrucks = 0, m_closed = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    // Also used to read the id an INSERT ... RETURNING answers. A null turns into 0 here, so the
    // tests for null dates and links go through value() and isNull().
    qint64 count(const QString &sql) { return value(sql).toLongLong(); }

    // A call of the pool with trucks (dispatched or not) and one item; its id.
    qint64 addCall(qint64 pool, int trucks, bool dispatched, const QString &vin, bool closed = false)
    {
        // The closing date is spliced in as SQL, either a function call or NULL, because neither
        // would work inside quotes.
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type, call_desc, "
                                                 "closed_date) VALUES (%1, %2, 'Accident', 'Two-car crash', %3) RETURNING id")
                                      .arg(pool)
                                      .arg(m_caller)
                                      .arg(closed ? QStringLiteral("sysdate()") : QStringLiteral("NULL")));
        // Stays 0 for a call without trucks, and the item then gets a NULL pickup truck. With
        // several trucks the item points to the last one inserted.
        qint64 truck = 0;
        for (int i = 0; i < trucks; ++i)
            truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_date) "
                                         "VALUES (%1, 'Flatbed 2', %2) RETURNING id")
                              .arg(call)
                              .arg(dispatched ? QStringLiteral("sysdate()") : QStringLiteral("NULL")));
        // The item gets a make and a VIN and nothing else; detailsPage relies on that when it
        // expects the vehicle text to be just "Ford".
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, vin, make, pickup_tow_call_truck_id) "
                                  "VALUES (%1, '%2', 'Ford', %3)")
                       .arg(call)
                       .arg(vin)
                       .arg(truck > 0 ? QString::number(truck) : QStringLiteral("NULL")));
        return call;
    }

    // A statement as a session of the pool; the error text, or empty.
    QString asSession(qint64 poolId, int userId, const QString &sql)
    {
        // An empty answer means only that the statement raised no error. An update or delete that
        // finds no row the session may see is also silent, so such tests look at the data
        // afterwards. The user name is made from the id: user 1 is "clerk1", which commentRules
        // expects as the author.
        return m_db->execAsSession(int(poolId), userId, QStringLiteral("clerk%1").arg(userId), false, sql);
    }

    // A data module signed in to m_pool on the test database's own connection, so that the windows
    // read the rows the tests write.
    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        // The session is copied, filled in and handed back as a whole through SetSession, so the
        // data module gets pool, domain and login together.
        TSession session = dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("TWD");
        session.LoginDomain = QStringLiteral("TWD");
        session.VendorDomainId = int(m_domain);
        dm->SetSession(session);
        return dm;
    }

    // The board, opened, with the user answering Yes to every question and recording what the
    // board told and asked.
    struct Board
    {
        // Records what was asked in two parallel lists: asked holds the kind of each prompt and
        // texts its wording at the same index.
        ScriptedInteraction user;
        // Any other modal window the board opens is answered instead of waited for.
        ModalWatcher watcher;
        // The members are destroyed from the last to the first, so the board goes before the data
        // module it was given. Swapping these two would leave the board with a dangling pointer
        // while it closes.
        std::unique_ptr<Dm> dm;
        TfrmTowAssignments list;

        // The board's messages, and its yes-or-no questions.
        QStringList messages() const { return shown(QStringLiteral("inform ")); }
        QStringList questions() const { return shown(QStringLiteral("ask ")); }
        // Picks the texts whose entry in asked starts with the given kind, in the order they came
        // up.
        QStringList shown(const QString &kind) const
        {
            QStringList texts;
            for (qsizetype i = 0; i < user.asked.size(); ++i)
                if (user.asked.at(i).startsWith(kind))
                    texts << user.texts.at(i);
            return texts;
        }
    };
    // The quick entry's caller, call type and item make filled in; the new call's id.
    qint64 fillQuickEntry(TfrmEditTowCallFast &entry) const
    {
        // The new call has its id while the window is still open. It is returned so that the test
        // can look for the rows after OK or Cancel, when the window's data is no longer at hand.
        const qint64 call = entry.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
        entry.adsMaster->Edit();
        entry.adsMaster->FieldByName(QStringLiteral("vendor_id"))->SetValue(m_caller);
        entry.adsMaster->FieldByName(QStringLiteral("call_type"))->SetValue(QStringLiteral("Accident"));
        // HONDA is what the database checks look for; quickEntryVinAnswers overwrites it with
        // another make before it decodes.
        entry.adsTowCallCars->FieldByName(QStringLiteral("make"))->SetValue(QStringLiteral("HONDA"));
        return call;
    }

    // Built on the heap so that the board and the data module it points to keep their addresses
    // when the result is handed to the test.
    std::unique_ptr<Board> openBoard()
    {
        auto board = std::make_unique<Board>();
        board->dm = dataModule();
        Board *b = board.get();
        // The empty title stands for any prompt. A test that needs another answer adds one for a
        // single title, as the cancel tests do for "Tow Call Cancel Comment".
        b->user.answer(QString(), true);
        // The data module has to be set before FormActivate, which leaves the lists filled for the
        // tests.
        b->list.SetDataModule(b->dm.get());
        b->list.FormActivate();
        return board;
    }

private Q_SLOTS:
    // Seeds one domain with two pools, a vendor with two offices, and the calls the later slots
    // compare against.
    void initTestCase()
    {
        // Sends Qt's standard paths to a test location, so settings written by the tests stay out
        // of the user's own. It comes first, before any setting is read or written.
        QStandardPaths::setTestModeEnabled(true);
        // The user settings are kept per program.
        SetAppName(QStringLiteral("Zelto"));
        m_db = std::make_unique<TestDb>();
        // Has to stand before the first statement, since everything after it runs on this
        // database.
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = count(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Tow desk') RETURNING id"));
        m_domain = domain;
        m_pool = count(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('TWD', 'Tow desk', %1) "
                                      "RETURNING id").arg(domain));
        m_otherPool = count(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('OTH', 'Other', %1) "
                                           "RETURNING id").arg(domain));
        m_caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor, email) VALUES (%1, 'Motor Club', "
                                        "1, 'dispatch@club.example') RETURNING id").arg(domain));
        // The four calls differ in just what the lists sort by: a dispatched truck, an
        // undispatched one, no truck at all, and a closing date. Their VINs share the start 1HG,
        // so one VIN find reaches for all of them.
        m_active = addCall(m_pool, 1, true, QStringLiteral("1HGACTIVE"));
        m_holding = addCall(m_pool, 1, false, QStringLiteral("1HGHOLD"));
        m_noTrucks = addCall(m_pool, 0, false, QStringLiteral("1HGNOTRUCK"));
        m_closed = addCall(m_pool, 1, true, QStringLiteral("1HGCLOSED"), true);
        // No id is kept: this call is checked by its absence. Its VIN also starts with 1HG, so a
        // find that forgot the pool would show it.
        addCall(m_otherPool, 1, true, QStringLiteral("1HGOTHER"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (47, 'TWD', 'Accident')")));
        // Tampa is inserted first, yet quickEntry expects the item to be billed to Miami: the
        // "first" office is the one that comes first by name, not the one stored first.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, address1, city, state, zip) VALUES "
                                          "(%1, 1, 'Tampa Office', '9 Bay St', 'Tampa', 'FL', '33602'), "
                                          "(%1, 1, 'Miami Office', '1 Palm Ave', 'Miami', 'FL', '33101')").arg(m_caller)));
    }

    // Quick entry: OK keeps one call, one item billed to the caller's first office and one bare
    // truck; Cancel leaves nothing. Its VIN "..." decodes into the item; its county is one of
    // the pickup state's.
    void quickEntry()
    {
        auto dm = dataModule();
        // Compared at the very end: the OK round deletes its call itself and the Cancel round must
        // leave none, so the count has to come back to this number.
        const qint64 callsBefore = count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call"));
        // Two counties of FL and one of GA, with PINELLAS ahead of HILLSBOROUGH, so the check sees
        // both the narrowing to the state and the sorting. ON CONFLICT lets ZIP codes that are
        // already stored pass.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.zip_codes (zip, city, county, state) VALUES "
                                          "('33701', 'St. Petersburg', 'PINELLAS', 'FL'), ('33602', 'Tampa', 'HILLSBOROUGH', 'FL'), "
                                          "('30301', 'Atlanta', 'FULTON', 'GA') ON CONFLICT DO NOTHING")));
        QStringList counties;
        QString ownerGroup;
        // One round with OK and one with Cancel, each with an entry window of its own; the extra
        // input is typed in the OK round only.
        for (const bool ok : {true, false}) {
            TfrmEditTowCallFast entry(dm.get());
            ModalWatcher watcher;
            qint64 call = 0;
            // Execute blocks until the window closes, so the user's part is registered beforehand
            // and runs while the window is shown. It writes to locals captured by reference, which
            // are read after Execute returns.
            RunWhenShown(watcher, entry, [&] {
                call = fillQuickEntry(entry);
                if (ok) {
                    // The VIN "..." writes the decode into the item; a ZIP the decoder does not
                    // know is said so and changes nothing.
                    entry.DecodeVin = towCallsVinDecoder(QStringLiteral("2018"), QStringLiteral("HONDA"), QStringLiteral("CIVIC"));
                    // The VIN has to be in the field before its button is clicked, because the
                    // decode starts from it.
                    entry.adsTowCallCars->FieldByName(QStringLiteral("vin"))->SetValue(QStringLiteral("2HGFC2F59JH000001"));
                    entry.findChild<QPushButton *>(QStringLiteral("btnDecodeVIN"))->click();
                    // No stored ZIP is 00000, so the click has to end in a message and leave the
                    // city empty.
                    entry.adsTowCallCars->FieldByName(QStringLiteral("pickup_zip"))->SetValue(QStringLiteral("00000"));
                    entry.findChild<QPushButton *>(QStringLiteral("btnPickupZip"))->click();
                    // The county is picked from the counties of the state typed, and stored by
                    // its code.
                    entry.adsTowCallCars->FieldByName(QStringLiteral("pickup_state"))->SetValue(QStringLiteral("fl "));
                    // The state was set as "fl ", in lower case with a blank, and must still bring
                    // up the counties of FL and leave out FULTON of GA.
                    for (int i = 0; i < entry.cmbPickupCounty->count(); ++i)
                        counties << entry.cmbPickupCounty->itemText(i);
                    const int pinellas = entry.cmbPickupCounty->findText(QStringLiteral("PINELLAS"));
                    entry.cmbPickupCounty->setCurrentIndex(pinellas);
                    // Qt emits activated only for a choice made by the user, not for
                    // setCurrentIndex. Without this line the county would show in the box but no
                    // handler of the choice would run.
                    Q_EMIT entry.cmbPickupCounty->activated(pinellas);
                    // The owner is typed in its own group of the "Other Data" page.
                    auto *owner = entry.findChild<QGroupBox *>(QStringLiteral("gbOwnerData"));
                    QVERIFY(owner);
                    ownerGroup = owner->title();
                    auto *ownerName = owner->findChild<QLineEdit *>(QStringLiteral("txtOwnerName"));
                    QVERIFY(ownerName);
                    ownerName->setText(QStringLiteral("Dana Poe"));
                    // setText does not emit editingFinished, so the signal that follows real
                    // typing is sent by hand.
                    Q_EMIT ownerName->editingFinished();
                }
                (ok ? entry.btnOk : entry.btnCancel)->click();
            });
            // A null id together with true opens the window on a new call; itemToInventoryAndBack
            // passes an id and false for an existing one.
            const int result = entry.Execute(QVariant(), true);
            // Stays 0 if the window was never shown. Without this check the Cancel round would
            // count rows of call 0 and pass for nothing.
            QVERIFY(call > 0);
            // The call had an id before Cancel, so its row and its item have to be taken away
            // again, not just left unsaved.
            if (!ok) {
                QCOMPARE(result, int(ModalResult::Cancel));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE id = %1").arg(call)), 0);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)), 0);
                continue;
            }
            QCOMPARE(result, int(ModalResult::Ok));
            // Exactly one message: the unknown ZIP is reported, and the good VIN decode says
            // nothing.
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Cannot decode ZIP: 00000")});
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1 AND make = 'HONDA' "
                                          "AND payee_name = 'Miami Office' AND payee_city = 'Miami'").arg(call)), 1);
            // concat_ws skips nulls, so the text ending at the VIN also proves that the unknown
            // ZIP wrote no pickup city.
            QCOMPARE(value(QStringLiteral("SELECT concat_ws(' ', year, model, vin, pickup_city) FROM quendrix.pl_tow_call_details "
                                          "WHERE tow_call_id = %1").arg(call)).toString(),
                     QStringLiteral("2018 CIVIC 2HGFC2F59JH000001"));
            QCOMPARE(counties, (QStringList{QStringLiteral("HILLSBOROUGH"), QStringLiteral("PINELLAS")}));
            QCOMPARE(ownerGroup, QStringLiteral("Owner Data"));
            QCOMPARE(value(QStringLiteral("SELECT owner_name FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call))
                         .toString(),
                     QStringLiteral("Dana Poe"));
            // The column holds the county as text, the same PINELLAS that was picked from the box.
            QCOMPARE(value(QStringLiteral("SELECT pickup_county FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call))
                         .toString(),
                     QStringLiteral("PINELLAS"));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)), 1);
            // The truck row is there but empty in truck, driver, plan and date. The count after
            // this one has no conditions, so together they rule out a second, filled row.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1 AND dispatch_truck "
                                          "IS NULL AND dispatch_driver IS NULL AND vtp_id IS NULL AND dispatch_date IS NULL").arg(call)), 1);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1").arg(call)), 1);
            // The new call waits for its truck on the holding list; it is gone from there for the
            // tests after this one.
            m_db->exec(QStringLiteral("SELECT quendrix.pl_tow_call_delete(%1)").arg(call));
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call")), callsBefore);
    }

    // The quick entry's VIN "...": a decode writes the item; a request that failed (the data
    // module answers "Code" -1 with its message) says so and changes nothing. The ZIP's decode
    // sits beside the ZIP in the "Pickup Address" group.
    void quickEntryVinAnswers_data()
    {
        // The code picks the decoder, told is the message expected, and stored is the year, make
        // and model the item must end up with.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        QTest::newRow("decoded") << 0 << "" << "2018 HONDA CIVIC";
        // Only the make is stored in this case. The blanks around it are trimmed off before the
        // comparison, since concat_ws leaves out the null year and model.
        QTest::newRow("request failed") << -1 << "VIN Decoder Error: Exception Occurred Calling Asta" << " TOYOTA ";
    }

    // Types the VIN through the keyboard and presses the button, once with a good decoder and once
    // with one that reports a failure.
    void quickEntryVinAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        auto dm = dataModule();
        TfrmEditTowCallFast entry(dm.get());
        ModalWatcher watcher;
        qint64 call = 0;
        QString group;
        bool besideZip = false;
        RunWhenShown(watcher, entry, [&] {
            call = fillQuickEntry(entry);
            // Replaces the HONDA set by fillQuickEntry, so that both results can be told apart: a
            // decode changes TOYOTA to HONDA, a failure leaves TOYOTA.
            entry.adsTowCallCars->FieldByName(QStringLiteral("make"))->SetValue(QStringLiteral("TOYOTA"));
            // Both arms give the same function type, so the window cannot tell the canned decoders
            // from each other except by their answer.
            entry.DecodeVin = code == 0 ? towCallsVinDecoder(QStringLiteral("2018"), QStringLiteral("HONDA"), QStringLiteral("CIVIC"))
                                        : [](const QString &) {
                                              ParamList failed;
                                              failed.add(QStringLiteral("Code"), -1);
                                              failed.add(QStringLiteral("Message"), QStringLiteral("Exception Occurred Calling Asta"));
                                              return failed;
                                          };
            auto *vin = entry.findChild<QLineEdit *>(QStringLiteral("txtVIN"));
            // The VIN is typed with focus, and Tab leaves the box, so the text reaches the field
            // the way a user's does before the decode button is pressed.
            vin->setFocus();
            QTest::keyClicks(vin, QStringLiteral("2HGFC2F59JH000001"));
            QTest::keyClick(vin, Qt::Key_Tab);
            clickAtPlace(entry.findChild<QPushButton *>(QStringLiteral("btnDecodeVIN")));
            auto *address = entry.findChild<QGroupBox *>(QStringLiteral("gbPickupAddress"));
            group = address ? address->title() : QString();
            auto *zip = entry.findChild<QWidget *>(QStringLiteral("txtPickupZip"));
            // Sharing a parent widget is what counts as "beside" here. Both buttons are checked,
            // each against its own box, and the result is kept for after the window has closed.
            besideZip = entry.findChild<QWidget *>(QStringLiteral("btnPickupZip"))->parentWidget() == zip->parentWidget()
                        && entry.findChild<QWidget *>(QStringLiteral("btnDecodeVIN"))->parentWidget() == vin->parentWidget();
            entry.btnOk->click();
        });
        entry.Execute(QVariant(), true);
        // A good decode must show nothing at all, so its empty text stands for an empty list and
        // not for a list with one empty message.
        QCOMPARE(watcher.texts, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(' ', year, make, model) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1")
                           .arg(call)).toString(),
                 stored.trimmed());
        QCOMPARE(group, QStringLiteral("Pickup Address"));
        QVERIFY(besideZip);
        // The saved call would otherwise stay on the holding list and upset the exact lists
        // compared in listsByStatusAndClosing.
        m_db->exec(QStringLiteral("SELECT quendrix.pl_tow_call_delete(%1)").arg(call));
    }

    // OK whose truck row is refused keeps nothing: the entry stays open with the message, and
    // Cancel then takes the call and its item.
    void quickEntryWithoutItsTruckKeepsNothing()
    {
        auto dm = dataModule();
        // The trigger refuses every truck insert and leaves the tables of calls and items alone,
        // so OK fails on the truck row and nothing else.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.test_no_trucks() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'no trucks today'; END $$; "
            "CREATE TRIGGER test_no_trucks BEFORE INSERT ON quendrix.pl_tow_call_trucks FOR EACH ROW "
            "EXECUTE FUNCTION quendrix.test_no_trucks()")));
        TfrmEditTowCallFast entry(dm.get());
        ModalWatcher watcher;
        qint64 call = 0;
        bool openAfterOk = false;
        RunWhenShown(watcher, entry, [&] {
            call = fillQuickEntry(entry);
            entry.btnOk->click();
            // Read straight after the click, before Cancel closes the window: this is the only
            // moment that shows OK kept it open.
            openAfterOk = entry.isVisible();
            entry.btnCancel->click();
        });
        const int result = entry.Execute(QVariant(), true);
        // Dropped before the first check, because a failing check leaves the slot at once and the
        // trigger would then refuse the trucks of all later slots.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_no_trucks ON quendrix.pl_tow_call_trucks; "
                                          "DROP FUNCTION quendrix.test_no_trucks()")));
        QVERIFY(call > 0);
        QVERIFY(openAfterOk);
        QCOMPARE(result, int(ModalResult::Cancel));
        // The database's own text has to reach the user. It is searched for within the messages,
        // so wording around it does not matter.
        QVERIFY2(watcher.texts.join(u'\n').contains(QLatin1String("no trucks today")), qPrintable(watcher.texts.join(u'\n')));
        // Counting 0 here after the refused OK and the Cancel shows that neither of them left half
        // a call behind.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE id = %1").arg(call)), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)), 0);
    }

    // Compares exact id lists, so it depends on the seeded calls being the only ones in the pool.
    void listsByStatusAndClosing()
    {
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        QCOMPARE(listedIds(list.adsMaster), QList<qint64>{m_active});
        // The later call comes first: m_noTrucks was inserted after m_holding. The call without
        // any truck waits on this list too.
        QCOMPARE(listedIds(list.adsHolding), (QList<qint64>{m_noTrucks, m_holding}));
        // Each grid shows its own columns under their titles, in order, and nothing else.
        const auto titles = [](TDBGrid *grid) {
            QStringList shown;
            // Walks the header by visual position and maps it to the column, so the titles come
            // out in the order the user sees, with hidden columns left out.
            for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual) {
                const int column = grid->horizontalHeader()->logicalIndex(visual);
                if (!grid->isColumnHidden(column))
                    shown << grid->model()->headerData(column, Qt::Horizontal).toString();
            }
            return shown;
        };
        QCOMPARE(titles(list.gridHolding),
                 QStringList({"Call # (ID)", "Created Date", "Received By", "Received Date", "Call Type", "Caller/Vendor", "Trucks",
                              "Cars", "1st Pickup Address", "Pickup ZIP", "1st Delivery Address", "Delivery ZIP", "Tow Call Status"}));
        QCOMPARE(titles(list.gridTrucks),
                 QStringList({"#", "Dispatched Truck", "Dispatched", "En-Route", "On-Scene", "Cleared", "Truck Driver", "Dispatch Date",
                              "En-Route Date", "On-Scene Date", "Cleared Date", "TFP Code", "TFP Name"}));
        // The vehicles grid has 24 shown columns; the first eight are compared by title and the
        // rest only by number.
        QCOMPARE(titles(list.gridCars).mid(0, 8), QStringList({"#", "Year", "Make", "Model", "Color", "In-Tow", "Arrived", "Cleared"}));
        QCOMPARE(titles(list.gridCars).size(), 24);
        QCOMPARE(titles(list.gridComments), QStringList({"Date", "Username", "Comments", "Private", "Multi"}));

        // A find leaves out the calls holding for their trucks, but shows a call that asks for
        // no truck.
        QVERIFY(list.ApplyFind(TowCallRules::Find::Vin, QStringLiteral("1hg")));
        // All five seeded VINs contain 1HG. The holding call, the closed one and the other pool's
        // call must stay out, and the call without trucks joins the main list for the time of the
        // find.
        QCOMPARE(listedIds(list.adsMaster), (QList<qint64>{m_noTrucks, m_active}));
        QCOMPARE(list.lblFilter->text(), QStringLiteral("VIN has '%1hg%'"));
        // A typed "%" widens the match.
        QVERIFY(list.ApplyFind(TowCallRules::Find::Vin, QStringLiteral("1HG%VE")));
        // "1HG%VE" is searched as %1HG%VE%, which 1HGACTIVE matches and 1HGNOTRUCK does not.
        QCOMPARE(listedIds(list.adsMaster), QList<qint64>{m_active});
        QVERIFY(list.ApplyFind(TowCallRules::Find::CallNumber, QString::number(m_active)));
        QCOMPARE(listedIds(list.adsMaster), QList<qint64>{m_active});
        // An empty filter takes the find off again; the label says "All" and the main list goes
        // back to its usual calls.
        list.SetFieldFilter(QString(), QString(), QString(), 0);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("All"));

        // A toggle: the first press shows the closed calls in place of the open ones, not along
        // with them, and the second brings the open ones back.
        list.actShowClosed->trigger();
        QCOMPARE(listedIds(list.adsMaster), QList<qint64>{m_closed});
        list.actShowClosed->trigger();
        QCOMPARE(listedIds(list.adsMaster), QList<qint64>{m_active});
    }

    // Follows the layout from a user without settings, through one choice, to a second board that
    // has to read that choice back.
    void layoutChoices()
    {
        // Starts from no stored choice, which has to count the same as "0".
        m_db->exec(QStringLiteral("DELETE FROM quendrix.app_user_settings WHERE value_name LIKE 'SHOW_TOW_%'"));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        // No setting is "1": the holding list and both grids hidden, the panel two grids lower.
        QVERIFY(!list.gridHolding->isVisibleTo(&list));
        QVERIFY(!list.gridTrucks->isVisibleTo(&list));
        QVERIFY(!list.gridCars->isVisibleTo(&list));
        // Each hidden grid takes 111 off the bottom panel's designed height, so with trucks and
        // vehicles both hidden it is 2 x 111 = 222 lower.
        QCOMPARE(list.pnlBottom->height(), TfrmTowAssignments::DesignedBottomHeight - 222);
        QVERIFY(!list.actShowTrucksGrid->isChecked());

        list.actShowTrucksGrid->trigger();
        QVERIFY(list.gridTrucks->isVisibleTo(&list));
        // One grid is back, so only the other's 111 is still missing.
        QCOMPARE(list.pnlBottom->height(), TfrmTowAssignments::DesignedBottomHeight - 111);
        // The press stores the state of both grids: the one just shown as "1" and the untouched
        // one as "0", where there had been no value.
        QCOMPARE(board->dm->GetUserSetting(QStringLiteral("SHOW_TOW_TRUCKS")), QStringLiteral("1"));
        QCOMPARE(board->dm->GetUserSetting(QStringLiteral("SHOW_TOW_CARS")), QStringLiteral("0"));

        // Each show makes the holding list the current one until a list takes the focus.
        list.CurrentList = QStringLiteral("ALL");
        list.show();
        QCOMPARE(list.CurrentList, QStringLiteral("HOLD"));
        // Hidden and shown a second time to prove that every show resets the list, not only the
        // first.
        list.CurrentList = QStringLiteral("ALL");
        list.hide();
        list.show();
        QCOMPARE(list.CurrentList, QStringLiteral("HOLD"));
        list.hide();

        // The next board opens as the user left it.
        auto again = openBoard();
        // A new board with a new data module, so the choice can only have come from the stored
        // settings.
        QVERIFY(again->list.gridTrucks->isVisibleTo(&again->list));
        QVERIFY(!again->list.gridCars->isVisibleTo(&again->list));
    }

    // The top bar's "New Call" drops down both ways of taking a call, after the truck status;
    // the scan button the call's scans and its documents.
    void topBarDropDowns()
    {
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        // Answers an empty list when the button or its menu is missing, so the comparison fails
        // with a readable difference instead of following a null pointer. Separators are written
        // as "-" to check their place as well.
        const auto entries = [&list](const char *name) {
            auto *button = list.findChild<QToolButton *>(QLatin1String(name));
            QStringList texts;
            for (QAction *action : button && button->menu() ? button->menu()->actions() : QList<QAction *>())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            return texts;
        };
        QCOMPARE(entries("btnNewCall"), (QStringList{QStringLiteral("New Tow Call..."), QStringLiteral("New Tow Call (Fast)...")}));
        QCOMPARE(entries("btnScan"), (QStringList{QStringLiteral("Charges Invoice"), QStringLiteral("Paper File"), QStringLiteral("-"),
                                                  QStringLiteral("Document Manager...")}));
        QCOMPARE(list.findChild<QToolButton *>(QStringLiteral("btnScan"))->toolTip(),
                 QStringLiteral("To Scan Specific Documents For Selected Tow Call..."));
        // The layout's index gives the order of the buttons, so the checks hold whatever the
        // window's size.
        auto *top = list.pnlTopInside->layout();
        QCOMPARE(top->indexOf(list.findChild<QToolButton *>(QStringLiteral("btnNewCall"))),
                 top->indexOf(list.findChild<QToolButton *>(QStringLiteral("btnTowTruckStatus"))) + 1);
        // The call buttons read Open, Close, Cancel, left to right.
        QList<int> places;
        for (const char *name : {"btnOpenTowCall", "btnCloseTowCall", "btnCancelTowCall"})
            places << top->indexOf(list.findChild<QToolButton *>(QLatin1String(name)));
        // indexOf gives -1 for a button that is not in the layout. The first place is therefore
        // checked against 0, and the rising order then covers the other two.
        QVERIFY2(places.at(0) >= 0 && places.at(0) < places.at(1) && places.at(1) < places.at(2), qPrintable(QString::number(places.at(0))));
    }

    // The vehicles grid's menu holds the vehicle's papers under "Show Invoices".
    void vehiclesMenuShowsInvoices()
    {
        auto board = openBoard();
        QStringList menu, invoices;
        // The grid's context menu is made of its own actions. The one that carries a submenu is
        // "Show Invoices", and its entries are collected apart.
        for (QAction *action : board->list.gridCars->actions()) {
            menu << action->text();
            if (action->menu())
                invoices = ShownMenu(action->menu());
        }
        // The three step entries read Set or Clear as the current vehicle stands.
        QCOMPARE(menu.size(), 7);
        QCOMPARE(menu.mid(0, 2), (QStringList{QStringLiteral("Edit Call Detail..."), QStringLiteral("Edit Inventory Item...")}));
        QCOMPARE(menu.mid(5), (QStringList{QStringLiteral("Show Invoices"), QStringLiteral("Refresh Details")}));
        QCOMPARE(invoices, (QStringList{QStringLiteral("Auto Club Invoice..."), QStringLiteral("Tow Call Details..."),
                                        QStringLiteral("Tow Invoice..."), QStringLiteral("Storage Invoice...")}));
    }

    // Each step action is a toggle: the first press stamps the date, the second clears it, and the
    // caption has to follow without further help. Every pair of presses leaves m_active as it was.
    void stepPressedTwice()
    {
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        // CurrentList decides which list's call the actions work on: "ALL" is the main list and
        // "HOLD" the holding list.
        list.CurrentList = QStringLiteral("ALL");
        // The trucks and vehicles have to be read for the current call before UpdateActions,
        // because captions and enabled states are taken from them.
        list.RefreshCallChildren();
        list.UpdateActions();
        QCOMPARE(list.actTruckEnRoute->text(), QStringLiteral("Set En-Route"));
        QVERIFY(list.actTruckEnRoute->isEnabled());
        list.actTruckEnRoute->trigger();
        QVERIFY(!value(QStringLiteral("SELECT enroute_date FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1").arg(m_active))
                     .isNull());
        // Nothing calls UpdateActions between the press and this line, so the step itself has to
        // refresh the caption.
        QCOMPARE(list.actTruckEnRoute->text(), QStringLiteral("Clear En-Route"));
        // The status belongs to the call, while the date was written to its truck. Reading it from
        // the list's row shows that the step also re-read the list.
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("tow_call_status"))->AsString(), QStringLiteral("TRUCK_ENROUTE"));
        // The list's "Tow Call Status" column shows the call's status.
        const int shown = list.gridMain->ColumnOfField(QStringLiteral("tow_call_status"));
        // ColumnOfField gives a negative number when the grid has no such column, so this comes
        // before the column is used.
        QVERIFY(shown >= 0 && !list.gridMain->isColumnHidden(shown));
        QCOMPARE(list.gridMain->model()->headerData(shown, Qt::Horizontal).toString(), QStringLiteral("Tow Call Status"));
        // RecNo counts from 1 and the grid model's rows from 0, hence the minus 1.
        QCOMPARE(list.gridMain->model()->index(list.adsMaster->RecNo() - 1, shown).data().toString(), QStringLiteral("TRUCK_ENROUTE"));
        list.actTruckEnRoute->trigger();
        QVERIFY(value(QStringLiteral("SELECT enroute_date FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1").arg(m_active))
                    .isNull());
        QCOMPARE(list.actTruckEnRoute->text(), QStringLiteral("Set En-Route"));

        // Vehicle steps follow the vehicle.
        list.actCarInTow->trigger();
        // The vehicle's step is read from the vehicle, so it toggles by itself while the truck's
        // step stands at "Set".
        QCOMPARE(list.actCarInTow->text(), QStringLiteral("Clear In-Tow"));
        list.actCarInTow->trigger();
        QCOMPARE(list.actCarInTow->text(), QStringLiteral("Set In-Tow"));

        // A call without trucks offers no truck step.
        list.CurrentList = QStringLiteral("HOLD");
        // This call has no truck row, so there is nothing a truck step could stamp and its action
        // is off.
        QVERIFY(list.adsHolding->Locate(QStringLiteral("ID"), m_noTrucks));
        list.RefreshCallChildren();
        QVERIFY(!list.actTruckDispatched->isEnabled());
    }

    // The board asks for the papers and windows of the current call and its current vehicle:
    // each preview for its own paper, the documents and comments for the call, the QuickBooks
    // import for the pool; the storage invoice only once the vehicle is in the inventory.
    void boardAsksForTheCurrentCallsPapers()
    {
        // The four recorders stand in for the windows and previews and note each request as a line
        // of text. They are made before the board, so they outlive it and miss none of its
        // requests.
        IntakeRecorder asked;
        PrintingRecorder papers;
        InventoryRecorder inventory;
        AccountingRecorder accounting;
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), m_active));
        list.RefreshCallChildren();
        list.UpdateActions();
        const qint64 item = list.adsCars->FieldByName(QStringLiteral("id"))->AsInteger();
        QVERIFY(item > 0);
        // The current vehicle has no inventory_id yet, and the storage invoice belongs to a stored
        // vehicle.
        QVERIFY(!list.actShowStorageInvoice->isEnabled());
        // The order of this list is the order of the lines expected below. Each action is checked
        // first, since triggering a disabled action does nothing and would only show up later as a
        // missing line.
        for (QAction *act : {list.actShowTowInvoice, list.actShowAutoClubInvoice, list.actShowTowCallDetails, list.actDocManager,
                             list.actQBSync}) {
            QVERIFY2(act->isEnabled(), qPrintable(act->objectName()));
            act->trigger();
        }
        QVERIFY(list.CommentsEditable());
        list.EditComments();
        // An invented vehicle id is enough, because the recorder only notes the request. The row
        // is changed behind the board's back, so the call's children must be read again before the
        // action can turn on.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET inventory_id = 424242 WHERE id = %1").arg(item));
        list.RefreshCallChildren();
        list.UpdateActions();
        QVERIFY(list.actShowStorageInvoice->isEnabled());
        list.actShowStorageInvoice->trigger();
        // Puts m_active back without a vehicle for the slots that follow.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET inventory_id = NULL WHERE id = %1").arg(item));
        // The lines of two recorders are joined, first those of asked and then those of papers.
        // Three name the call and its item; the storage invoice names the vehicle instead.
        QCOMPARE(asked.asked + papers.asked,
                 (QStringList{QStringLiteral("tow invoice %1 %2").arg(m_active).arg(item),
                              QStringLiteral("auto club invoice %1 %2").arg(m_active).arg(item),
                              QStringLiteral("tow call details %1 %2").arg(m_active).arg(item),
                              QStringLiteral("storage invoice 424242")}));
        QCOMPARE(inventory.asked, (QStringList{QStringLiteral("tow call documents %1").arg(m_active),
                                               QStringLiteral("tow call comments %1").arg(m_active)}));
        // The import is asked for with the pool's id, whichever call is current.
        QCOMPARE(accounting.asked, QStringList{QStringLiteral("quickbooks %1").arg(m_pool)});
    }

    // Yes to the question and Cancel at the comment prompt: the call is still cancelled, and no
    // empty comment is written for it.
    void cancelWithoutComment()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("CANCEL1"));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        // An invalid QVariant stands for a prompt the user cancelled, unlike an empty text. It
        // holds for this title only; the question before it still gets Yes.
        board->user.answer(QStringLiteral("Tow Call Cancel Comment"), QVariant());
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        list.CancelTowCall();
        // The comment prompt is no yes-or-no question, so only the confirmation is counted here.
        QCOMPARE(board->questions(), QStringList{QStringLiteral("Are You Sure You Want To Cancel This Tow Call?")});
        QVERIFY(!value(QStringLiteral("SELECT cancel_date FROM quendrix.pl_tow_call WHERE id = %1").arg(call)).isNull());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_comment WHERE assignment_id = %1").arg(call)), 0);
    }

    // Cancel and comment have to succeed or fail together. The call is cancelled once with the
    // database refusing and once without, using the same comment.
    void cancelRefusedKeepsNoComment()
    {
        // The database refuses this call's cancel: its comment must not stay behind alone.
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("CANCEL2"));
        // The trigger fires only for an update of cancel_date on this one call, so the comment's
        // own insert is not what fails.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.tst_refuse_cancel() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'This call cannot be cancelled'; END $$; "
            "CREATE TRIGGER tst_refuse_cancel BEFORE UPDATE OF cancel_date ON quendrix.pl_tow_call FOR EACH ROW "
            "WHEN (NEW.id = %1) EXECUTE FUNCTION quendrix.tst_refuse_cancel()").arg(call)));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        board->user.answer(QStringLiteral("Tow Call Cancel Comment"), QStringLiteral("Caller went home"));
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        list.CancelTowCall();
        // Removed before the checks, both to keep it from later slots should one fail and to let
        // the second cancel through.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER tst_refuse_cancel ON quendrix.pl_tow_call; "
                                          "DROP FUNCTION quendrix.tst_refuse_cancel()")));
        QVERIFY(value(QStringLiteral("SELECT cancel_date FROM quendrix.pl_tow_call WHERE id = %1").arg(call)).isNull());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_comment WHERE assignment_id = %1").arg(call)), 0);
        // The database's reason must reach the user, not just a failed cancel.
        QVERIFY(board->user.told().join(QLatin1Char('\n')).contains(QStringLiteral("This call cannot be cancelled")));

        // Given and accepted, the comment and the cancel land together.
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        // The comment given for the prompt still applies, so the second try differs from the first
        // only in the missing trigger.
        list.CancelTowCall();
        QVERIFY(!value(QStringLiteral("SELECT cancel_date FROM quendrix.pl_tow_call WHERE id = %1").arg(call)).isNull());
        // string_agg joins all comments of the call. Had the refused try left its own behind, the
        // text would appear twice with a comma between.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(cmts, ',') FROM quendrix.pl_tow_call_comment WHERE assignment_id = %1")
                           .arg(call))
                     .toString(),
                 QStringLiteral("Caller went home"));
    }

    // Dropped files need exactly one selected row to belong to. Several rows and no row are both
    // refused, with the same message and before anything is stored.
    void dropsNeedOneRow()
    {
        // A second open call, so that selecting all gives at least two rows.
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("DROP1"));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        int stored = 0;
        // The store is a global function that other code uses too. The guard puts the former one
        // back however this slot ends, which is also why it is made before the replacement.
        const ScopedRestore keepStore(DroppedDocumentStore());
        // Only counts and reports success, so the files named below need not exist.
        DroppedDocumentStore() = [&stored](TfrmMDIChildData *, const QString &, qint64, const QString &, const QString &) {
            ++stored;
            return true;
        };
        // Two rows selected.
        list.gridMain->selectAll();
        // Makes sure that selecting all took every row, as the next check would mean nothing with
        // a single one.
        QCOMPARE(list.gridMain->SelectedRows().size(), list.adsMaster->RecordCount());
        QVERIFY(list.adsMaster->RecordCount() >= 2);
        QVERIFY(!list.StoreDroppedFiles({QStringLiteral("/tmp/a.pdf")}));
        // No row at all.
        QVERIFY(list.ApplyFind(TowCallRules::Find::Vin, QStringLiteral("NO SUCH VIN")));
        // A find without matches leaves the grid empty, so there is no row that could be selected.
        QVERIFY(list.gridMain->SelectedRows().isEmpty());
        QVERIFY(!list.StoreDroppedFiles({QStringLiteral("/tmp/a.pdf")}));
        // Both drops were refused before the store was reached.
        QCOMPARE(stored, 0);
        const QStringList messages = board->messages();
        // One message per refused drop, each with the same words.
        QCOMPARE(messages.size(), 2);
        for (const QString &message : messages)
            QCOMPARE(message, QStringLiteral("Please Select a single item in the Main Grid to add these files to"));
        Q_UNUSED(call)
    }

    // An empty file name from BuildCallPdf means the call has no papers: the user is told and no
    // mail is made.
    void emailWithoutDocuments()
    {
        auto board = openBoard();
        board->list.BuildCallPdf = [](qint64) { return QString(); };
        board->list.EmailDocsAsPdf();
        QCOMPARE(board->messages(), QStringList{QStringLiteral("No E-Mail(s) was(were) generated!")});
    }

    // The combined PDF goes to the mail program as an attachment (here the outbox, as a draft);
    // when no mail program takes it, the user is told so and the PDF opens instead.
    void emailHandsThePdfToTheMailProgram()
    {
        // Holds the PDF and the outbox and deletes both when the slot ends.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("call-papers.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
        file.close();
        const QString outbox = folder.filePath(QStringLiteral("outbox"));
        // Writes the outbox to the program's ini file, or removes the key for an empty path so
        // that later slots find none. The sync puts the change on disk, where the board's own
        // reading of the settings finds it.
        const auto setOutbox = [](const QString &path) {
            const std::unique_ptr<QSettings> ini = OpenAppIniFile();
            if (path.isEmpty())
                ini->remove(QStringLiteral("Mail/Outbox"));
            else
                ini->setValue(QStringLiteral("Mail/Outbox"), path);
            ini->sync();
        };
        auto board = openBoard();
        board->list.BuildCallPdf = [&pdf](qint64) { return pdf; };
        // A reference, not a copy, so the checks further down also see what was opened after this
        // line.
        const QList<QUrl> &opened = board->user.opened;

        setOutbox(outbox);
        board->list.EmailDocsAsPdf();
        const QStringList drafts = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
        // One mail gives one draft file. It is then searched for the attachment's name and the
        // start of the subject.
        QCOMPARE(drafts.size(), 1);
        QFile draft(QDir(outbox).filePath(drafts.first()));
        QVERIFY(draft.open(QIODevice::ReadOnly));
        const QByteArray mail = draft.readAll();
        QVERIFY2(mail.contains("call-papers.pdf") && mail.contains("Documents for Tow Call #"), mail.constData());
        // With the mail handed over, the PDF must not open as well, and the user is told nothing.
        QVERIFY(opened.isEmpty());
        QVERIFY(board->messages().isEmpty());

        // An outbox that is a file takes no mail.
        setOutbox(pdf);
        board->list.EmailDocsAsPdf();
        // The setting is taken away before the checks, so that a failure does not leave it behind.
        setOutbox(QString());
        // The fallback opens the very PDF that could not be sent. One message and one opened file
        // in all also confirm that the first, successful mail added neither.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});
        QCOMPARE(board->messages().size(), 1);
        QVERIFY2(board->messages().first().startsWith(QLatin1String("The mail could not be handed to a mail program")),
                 qPrintable(board->messages().first()));
    }

    // Builds a call with a row in every dependent table, then tries the delete three times: from
    // another pool, with a step that fails, and from its own pool.
    void deleteTakesEverything()
    {
        const qint64 call = addCall(m_pool, 2, true, QStringLiteral("DEL1"));
        const qint64 item = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_charges (tow_call_detail_id, charge_name, amount) VALUES (%1, "
                                  "'Hook Up', 85)").arg(item));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_payments (tow_call_detail_id, amount, pool_id) VALUES (%1, 85, "
                                  "%2)").arg(item).arg(m_pool));
        // Written under another user's id on purpose. Users may not delete each other's comments
        // directly, but the routine has to take them along with the call.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_comment (assignment_id, user_id, username, cmts) VALUES (%1, 9, "
                                  "'other', 'Called in')").arg(call));

        // Another pool's session cannot delete it; nothing goes.
        QVERIFY(!asSession(m_otherPool, 5, QStringLiteral("SELECT quendrix.pl_tow_call_delete(%1)").arg(call)).isEmpty());
        // The session got an error, and the call is still there.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE id = %1").arg(call)), 1);

        // A step failing midway leaves every row.
        m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$BEGIN RAISE EXCEPTION 'refused'; END$$"));
        // The comments are made undeletable, so the routine fails somewhere along its work on the
        // dependent rows.
        m_db->exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE DELETE ON quendrix.pl_tow_call_comment FOR EACH ROW "
                                  "EXECUTE FUNCTION quendrix.test_refuse()"));
        QVERIFY(!asSession(m_pool, 1, QStringLiteral("SELECT quendrix.pl_tow_call_delete(%1)").arg(call)).isEmpty());
        // The payment is still tied to its item and, by the next check, both trucks are still
        // there: whatever the routine had done before the failure was undone.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_payments WHERE tow_call_detail_id = %1").arg(item)), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1").arg(call)), 2);
        m_db->exec(QStringLiteral("DROP TRIGGER test_refuse ON quendrix.pl_tow_call_comment"));

        // The pool's own session deletes the call with another user's comment; the money taken
        // for it stays on record, under the call's pool, tied to no item.
        const qint64 payment = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_payments WHERE tow_call_detail_id = %1")
                                         .arg(item));
        // Stored without a pool, unlike the first payment. The delete has to fill in the call's
        // pool, or the money would belong to nobody once its item is gone.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_payments (tow_call_detail_id, amount) VALUES (%1, 15)").arg(item));
        QCOMPARE(asSession(m_pool, 1, QStringLiteral("SELECT quendrix.pl_tow_call_delete(%1)").arg(call)), QString());
        // Each text carries a table with its key column, so that one loop can count them all:
        // "pl_tow_call_trucks WHERE tow_call_id" becomes "... WHERE tow_call_id = 12" for call 12.
        for (const QString &table : {QStringLiteral("pl_tow_call WHERE id"), QStringLiteral("pl_tow_call_trucks WHERE tow_call_id"),
                                     QStringLiteral("pl_tow_call_details WHERE tow_call_id"),
                                     QStringLiteral("pl_tow_call_comment WHERE assignment_id")})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.%1 = %2").arg(table).arg(call)), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1").arg(item)), 0);
        // The 85 is found by the id read before the delete, the 15 by its amount, and both must
        // have lost their item. concat_ws writes a true comparison as "t", so "15.00:t,85.00:t"
        // says that both carry the pool of the call.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(concat_ws(':', amount, pool_id = %1), ',' ORDER BY amount) FROM "
                                      "quendrix.pl_tow_call_payments WHERE tow_call_detail_id IS NULL AND (id = %2 OR amount = 15)")
                           .arg(m_pool)
                           .arg(payment))
                     .toString(),
                 QStringLiteral("15.00:t,85.00:t"));
    }

    // The same delete started from the board, where the user's Yes is already given. The row must
    // be gone from the database and also from the list, which has to be read again.
    void deleteFromTheBoard()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("DEL2"));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        list.DeleteTowCall();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE id = %1").arg(call)), 0);
        QVERIFY(!listedIds(list.adsMaster).contains(call));
    }

    // Taking an item out of the inventory undoes the payment marks that moving it had set, and no
    // others.
    void clearInventoryUnpaysOnlyMovedCharges()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("INV1"));
        const qint64 item = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET inventory_id = 424242 WHERE id = %1").arg(item));
        // Both charges are paid and differ in how. The mixed case of 'moved to INVENTORY' shows
        // that the mark is recognised whatever its case, since the move itself writes "Moved To
        // Inventory".
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_charges (tow_call_detail_id, charge_name, amount, paid, "
                                  "payment_type, paid_date, paid_notes) VALUES "
                                  "(%1, 'Hook Up', 85, 1, 'moved to INVENTORY', sysdate(), 'moved'), "
                                  "(%1, 'Winch', 40, 1, 'Cash', sysdate(), 'paid at gate')").arg(item));
        // Another pool's session does not see the item.
        QVERIFY(!asSession(m_otherPool, 5, QStringLiteral("SELECT quendrix.pl_tow_call_clear_inventory(%1)").arg(item)).isEmpty());
        // Another pool's attempt has to leave the link standing, not only report an error.
        QCOMPARE(count(QStringLiteral("SELECT inventory_id FROM quendrix.pl_tow_call_details WHERE id = %1").arg(item)), 424242);

        QCOMPARE(asSession(m_pool, 1, QStringLiteral("SELECT quendrix.pl_tow_call_clear_inventory(%1)").arg(item)), QString());
        QVERIFY(value(QStringLiteral("SELECT inventory_id FROM quendrix.pl_tow_call_details WHERE id = %1").arg(item)).isNull());
        // All four payment columns have to be reset together; a charge with paid = 0 but an old
        // date or note would not be counted.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1 AND paid = 0 "
                                      "AND payment_type IS NULL AND paid_date IS NULL AND paid_notes IS NULL").arg(item)), 1);
        // The winch was paid in cash at the gate, so it stays paid with its payment type.
        QCOMPARE(value(QStringLiteral("SELECT payment_type FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1 AND "
                                      "paid = 1").arg(item)).toString(), QStringLiteral("Cash"));
    }

    // An item moved into the inventory: a pending vehicle of the call's pool with a new stock
    // number and the payee office, the unpaid charges carried over and marked, paid ones left;
    // clearing the link from the editor makes only the moved charges unpaid again.
    // The stored-vehicle editor stores what it applies whatever closes it: the vehicles are read
    // again also after Cancel.
    void inventoryEditorCancelledStillRereads()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("2T1KEEP"));
        // A real vehicle row this time, since the editor opens on it.
        const qint64 vehicle = count(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin) VALUES (%1, 777101, "
                                                    "'2T1KEEP') RETURNING id").arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET inventory_id = %1 WHERE tow_call_id = %2")
                               .arg(vehicle).arg(call)));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        list.RefreshCallChildren();
        bool opened = false;
        // Called with the modal window the board opens. It plays the user inside that window, and
        // the reject lets the blocked trigger below return.
        board->watcher.onDialog = [&](QWidget *dialog) {
            // Checked by object name to be sure the stored-vehicle editor came up and not a
            // message box.
            opened = dialog->objectName() == QLatin1String("frmEditCarStored");
            // What "Apply Changes" stores, then Cancel.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET make = 'APPLIED' WHERE tow_call_id = %1").arg(call));
            static_cast<QDialog *>(dialog)->reject();
        };
        auto *edit = list.findChild<QAction *>(QStringLiteral("actCarOpenInventory"));
        QVERIFY(edit);
        // The action's enabled state is worked out from the current vehicle, so it is refreshed
        // before it is read.
        list.UpdateActions();
        QVERIFY(edit->isEnabled());
        edit->trigger();
        QVERIFY(opened);
        // The make was changed only in the database while the editor was open. The board shows it
        // only if it read the vehicles again, although the editor ended with Cancel.
        QCOMPARE(list.adsCars->FieldByName(QStringLiteral("make"))->AsString(), QStringLiteral("APPLIED"));
    }

    // Follows one item through the whole round: moved by the server routine, shown and decoded in
    // the call editor, priced for its storage invoice, and taken out again.
    void itemToInventoryAndBack()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("2T1MOVE"));
        const qint64 item = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call));
        const qint64 office = count(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE name = 'Miami Office'"));
        // The payee office and the year are set because both have to arrive on the vehicle: the
        // office as filing_id, the year as it is.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET invoice_orgbox_id = %1, year = 2016 WHERE id = %2")
                       .arg(office)
                       .arg(item));
        // One unpaid and one paid charge: only the first may go along to the vehicle.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_charges (tow_call_detail_id, charge_name, amount, paid, "
                                  "payment_type) VALUES (%1, 'Hook Up', 85, 0, NULL), (%1, 'Winch', 40, 1, 'Cash')").arg(item));
        QVERIFY(!asSession(m_otherPool, 5, QStringLiteral("SELECT quendrix.pl_towcall_to_inventory(%1)").arg(item)).isEmpty());
        QCOMPARE(asSession(m_pool, 1, QStringLiteral("SELECT quendrix.pl_towcall_to_inventory(%1)").arg(item)), QString());
        const qint64 vehicle = count(QStringLiteral("SELECT inventory_id FROM quendrix.pl_tow_call_details WHERE id = %1").arg(item));
        QVERIFY(vehicle > 0);
        // All conditions sit in one count, so 1 means that a single vehicle meets every one of
        // them. The stock number is only checked to be there, as the database hands it out.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND pool_id = %2 AND action_pending = 1 "
                                      "AND ctrl_num IS NOT NULL AND filing_id = %3 AND vin = '2T1MOVE' AND year = 2016")
                           .arg(vehicle)
                           .arg(m_pool)
                           .arg(office)),
                 1);
        // The winch is missing because it was paid already, so the vehicle owes the 85.00 alone.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(charge_name || '=' || amount, ',') FROM quendrix.pl_inventory_charges "
                                      "WHERE inventory_id = %1").arg(vehicle)).toString(),
                 QStringLiteral("Hook Up=85.00"));
        // The charge on the call is marked paid, with the move named as payment, so the same money
        // is not asked for twice.
        QCOMPARE(value(QStringLiteral("SELECT payment_type FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1 AND "
                                      "charge_name = 'Hook Up' AND paid = 1").arg(item)).toString(),
                 QStringLiteral("Moved To Inventory"));
        // Moving it again answers the same vehicle.
        QCOMPARE(value(QStringLiteral("SELECT quendrix.pl_towcall_to_inventory(%1)").arg(item)).toLongLong(), vehicle);

        // The Inventory tab's panel shows the item's vehicle; its VIN "..." asks about the pool's
        // pending twin and decodes into the vehicle, which is stored with the call.
        const qint64 twin = count(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin, action_pending) VALUES "
                                                 "(%1, 777001, '2T1MOVE', 1) RETURNING id").arg(m_pool));
        // Its storage invoice prices the vehicle's fee plan before the preview.
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, active) VALUES (%1, 'STORE', 1) "
                                                 "RETURNING id").arg(m_caller));
        // A fixed 20, which is compared after the preview to see that the pricing ran.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) VALUES (%1, "
                                  "'FIXED', 'Storage Admin', 20)").arg(plan));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vfp_id = %1 WHERE id = %2").arg(plan).arg(vehicle));
        // The storage invoice, and "Charges..." opens the linked vehicle's charges window.
        IntakeRecorder opened;
        PrintingRecorder papers;
        AccountingRecorder accounting;
        auto dm = dataModule();
        // The decoder answers 2017 while the vehicle was stored with 2016, so a changed year can
        // only come from the decode.
        TfrmEditTowCall editor(dm.get());
        editor.DecodeVin = towCallsVinDecoder(QStringLiteral("2017"), QStringLiteral("TOYOTA"), QStringLiteral("CAMRY"));
        // Yes is the answer to each message box, including the question about the duplicate, so
        // the decode goes on.
        ModalWatcher watcher(QMessageBox::Yes);
        // panelAfterClear starts as true and the others as false: if the window's part never runs,
        // every later check fails.
        bool cleared = false, panelShown = false, panelAfterClear = true;
        QString stock, balance, decodeCaption;
        RunWhenShown(watcher, editor, [&] {
            // The panel follows the current vehicle, so the item is made current before anything
            // on the panel is read.
            editor.adsTowCallCars->Locate(QStringLiteral("id"), item);
            panelShown = editor.pnlInventory->isEnabled() && editor.adsCar->Active();
            stock = editor.findChild<QLabel *>(QStringLiteral("txtInvCtrlNum"))->text();
            // Read before the storage invoice is asked for, because pricing the plan adds 20 to
            // what is owed.
            balance = editor.findChild<QLabel *>(QStringLiteral("txtInventoryBalance"))->text();
            decodeCaption = editor.findChild<QToolButton *>(QStringLiteral("btnDecodeInventoryVIN"))->text();
            editor.actDecodeInventoryVIN->trigger();
            // The decode only changes the vehicle in the window; posting the call stores it as
            // well.
            editor.PostTowCallData();
            editor.actStorageInvoice->trigger();
            // A disabled action would leave out the "charges" line, which the comparison of
            // requests below then reports.
            if (editor.actCarCharges->isEnabled())
                editor.actCarCharges->trigger();
            // While a vehicle is linked, clearing is offered and creating is not. ClearInventory
            // comes last in the condition, so it runs only if both hold.
            cleared = editor.actClearInventory->isEnabled() && !editor.actCreateInventory->isEnabled() && editor.ClearInventory();
            panelAfterClear = editor.pnlInventory->isEnabled() || editor.adsCar->Active();
            editor.btnOk->click();
        });
        editor.Execute(call, false);
        // Checked after Execute, since a failing check inside the window's part would leave only
        // that part and not the slot.
        QVERIFY(panelShown);
        // The unpaid charge carried over is what the vendor owes on the vehicle.
        QCOMPARE(balance, QStringLiteral("-85.00"));
        QCOMPARE(decodeCaption, QStringLiteral("..."));
        QCOMPARE(stock, value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(vehicle)).toString());
        // The first message names the twin by its stock number 777001, which shows that the VIN
        // was looked up before the decode was written.
        QVERIFY(!watcher.texts.isEmpty() && watcher.texts.first().startsWith(QLatin1String("Duplicate Found:\r\n\r\nStock #   \t: 777001")));
        QCOMPARE(value(QStringLiteral("SELECT make || ' ' || model || ' ' || year FROM quendrix.pl_inventory WHERE id = %1").arg(vehicle))
                     .toString(),
                 QStringLiteral("TOYOTA CAMRY 2017"));
        QVERIFY(!panelAfterClear);
        // The storage invoice comes before the charges window, and both name the vehicle and not
        // the tow call's item.
        QCOMPARE(opened.asked + papers.asked + accounting.asked,
                 (QStringList{QStringLiteral("storage invoice %1").arg(vehicle), QStringLiteral("charges %1").arg(vehicle)}));
        // Exactly one such charge: the plan was priced once for the preview.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_charges WHERE inventory_id = %1 AND charge_name = "
                                      "'Storage Admin' AND amount = 20").arg(vehicle)),
                 1);
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory WHERE id = %1").arg(twin));
        QVERIFY(cleared);
        QVERIFY(value(QStringLiteral("SELECT inventory_id FROM quendrix.pl_tow_call_details WHERE id = %1").arg(item)).isNull());
        // Two charges were paid after the move, the winch in cash and the hook-up by the move
        // itself. Clearing the link frees the second and leaves 1.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1 AND paid = 1")
                           .arg(item)),
                 1);
        // Only the link is cleared; the vehicle stays in the inventory.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(vehicle)), 1);
    }

    // "Vendor TFPs": a caller without plans, a plan and a line added, the checks, a formula
    // change that empties the values and narrows the lists, and a plan in use kept.
    // A plan line's amounts show "#,##0.00" and take what is typed.
    void feePlanLineAmounts()
    {
        // A vendor of its own, so the window opens on this one plan and line.
        const qint64 caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, "
                                                   "'Fire Dept', 1) RETURNING id").arg(m_domain));
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name) VALUES (%1, "
                                                 "'FD', 'Fire tows') RETURNING id").arg(caller));
        // 1250 has a thousands separator once it is formatted, so the text shown tells the format
        // from the bare number.
        const qint64 line = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, "
                                                 "fixed_amount, koeff) VALUES (%1, 'Hook Up', 'Flat Rate', 1250, 1) RETURNING id")
                                      .arg(plan));
        auto dm = dataModule();
        TfrmEditTFP plans(dm.get());
        ModalWatcher watcher;
        QString shown;
        RunWhenShown(watcher, plans, [&] {
            plans.activateWindow();
            // Key presses reach the box only in an active window, so the test waits for that
            // before it sets the focus.
            QVERIFY(QTest::qWaitForWindowActive(&plans));
            auto *fixed = plans.findChild<QLineEdit *>(QStringLiteral("txtFixedAmount"));
            QVERIFY(fixed);
            shown = fixed->text();
            fixed->setFocus();
            // With the old text selected, the first key replaces it; otherwise the digits would be
            // added to "1,250.00".
            fixed->selectAll();
            QTest::keyClicks(fixed, QStringLiteral("1,300.5"));
            // Leaving the box hands the text over to the field, so it has to come before PostLine.
            QTest::keyClick(fixed, Qt::Key_Tab);
            QVERIFY(plans.PostLine());
            // The plan's dates are picked in its grid.
            QVERIFY(typeInGridCell(plans.Grid, QStringLiteral("startdate"), QStringLiteral("03/15/2027")));
            // The date belongs to the plan and the amount to its line, so each needs a post of its
            // own.
            QVERIFY(plans.PostRow());
            plans.btnOk->click();
        });
        plans.Execute(int(caller));
        QCOMPARE(shown, QStringLiteral("1,250.00"));
        // The typed thousands comma is accepted and dropped: "1,300.5" is stored as 1300.5.
        QCOMPARE(value(QStringLiteral("SELECT fixed_amount FROM quendrix.pl_tow_call_tfp_detail WHERE id = %1").arg(line)).toDouble(), 1300.5);
        // The time is printed as well, to show that a picked date is stored as midnight.
        QCOMPARE(value(QStringLiteral("SELECT to_char(startdate, 'YYYY-MM-DD HH24:MI') FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan))
                     .toString(),
                 QStringLiteral("2027-03-15 00:00"));
    }

    // A click on another plan or line posts the edited one through its checks: a blank name
    // (spaces only) shows the check's message and keeps the row in edit and current, nothing
    // stored; a name the checks pass is stored by the click.
    void feePlanChecksHoldOnAClickOnAnotherRow_data()
    {
        // The flag chooses between a plan, edited in its grid, and a line, edited in a box. An
        // empty message means that the name has to pass.
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("plan name blank") << false << "   " << "TFP Name cannot be empty.";
        QTest::newRow("plan name typed") << false << "Fire Night" << "";
        QTest::newRow("line name blank") << true << "   " << "Charge Name cannot be empty.";
        QTest::newRow("line name typed") << true << "Winch" << "";
    }

    // One body for plans and lines: edit the first row, click the second, and note the state right
    // after that click.
    void feePlanChecksHoldOnAClickOnAnotherRow()
    {
        QFETCH(bool, line);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const qint64 caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, "
                                                   "'Rescue Unit', 1) RETURNING id").arg(m_domain));
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES "
                                                 "(%1, 'A1', 'First plan', 1) RETURNING id").arg(caller));
        // The second plan, like the second line further down, is only there to be clicked on.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES "
                                          "(%1, 'B2', 'Second plan', 1)").arg(caller)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, "
                                          "koeff) VALUES (%1, 'Hook Up', 'Flat Rate', 1), (%1, 'Storage', 'Flat Rate', 1)").arg(plan)));
        auto dm = dataModule();
        TfrmEditTFP plans(dm.get());
        ModalWatcher watcher;
        QStringList told;
        bool editing = false;
        int current = 0;
        RunWhenShown(watcher, plans, [&] {
            plans.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&plans));
            // Whichever data set the row edits, so that the checks on state below are written
            // once.
            TAstaClientDataSet *rows = line ? plans.adsTFPDetails : plans.adsMaster;
            if (line) {
                auto *name = plans.findChild<QLineEdit *>(QStringLiteral("txtCharge"));
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, typed);
                QTest::keyClick(name, Qt::Key_Tab);
            } else {
                QVERIFY(typeInGridCell(plans.Grid, QStringLiteral("tfp_name"), typed));
            }
            // Grid rows count from 0, so 1 is the second row; RecNo counts from 1, which makes it
            // 2 when the move succeeds and 1 when the edit holds it back.
            clickGridRow(line ? plans.gridDetails : plans.Grid, 1);
            // Messages and state are copied at once, before cancelling the edit and closing the
            // window can change them.
            told = watcher.texts;
            editing = rows->isEditing();
            current = rows->RecNo();
            // A refused name is still in edit. It is dropped here so that OK does not run into the
            // same check again.
            if (editing)
                rows->Cancel();
            plans.btnOk->click();
        });
        plans.Execute(int(caller));
        // The lines are joined in the order of their ids, so one text shows the edited line and
        // its untouched neighbour.
        const QString stored = line ? value(QStringLiteral("SELECT string_agg(charge_name, '|' ORDER BY id) FROM "
                                                           "quendrix.pl_tow_call_tfp_detail WHERE tow_call_tfp_id = %1").arg(plan)).toString()
                                    : value(QStringLiteral("SELECT tfp_name FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)).toString();
        if (message.isEmpty()) {
            QCOMPARE(told, QStringList());
            QVERIFY(!editing);
            QCOMPARE(current, 2);
            // For a line the result is "Winch|Storage": the first name changed and the second as
            // before.
            QCOMPARE(stored, line ? typed + QStringLiteral("|Storage") : typed);
        } else {
            QCOMPARE(told, QStringList{message});
            QVERIFY(editing);
            QCOMPARE(current, 1);
            // The refused name must not have reached the database, so the names inserted above are
            // still there.
            QCOMPARE(stored, line ? QStringLiteral("Hook Up|Storage") : QStringLiteral("First plan"));
        }
    }

    // Begins with a vendor that has no plans and builds one up in the window, then checks what was
    // stored, what another domain can reach, and when a plan may be deleted.
    void feePlans()
    {
        const qint64 caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, "
                                                   "'Police Dept', 1) RETURNING id").arg(m_domain));
        auto dm = dataModule();
        TfrmEditTFP plans(dm.get());
        ModalWatcher watcher;
        QStringList checks;
        QVariant newLineRatio, newLineType;
        bool panelHiddenForFlat = false, emptied = false;
        QStringList fromChoices, unitChoices, truckTypes;
        QString gridTypes;
        // The keys TWD and twd differ only in case and both count as the pool's, so two of the
        // three types are offered, sorted: Flatbed, Wrecker. The truck board in boards() treats
        // its own list differently and takes the code exactly as it is.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (48, 'TWD', 'Wrecker'), "
                                          "(48, 'twd', 'Flatbed'), (48, 'OTH', 'Rotator')")));
        RunWhenShown(watcher, plans, [&] {
            QVERIFY(plans.adsMaster->IsEmpty());
            // Without a current plan there is nothing the lines could belong to, so their data set
            // is closed. It opens once the first plan is posted.
            QVERIFY(!plans.adsTFPDetails->Active());
            QVERIFY(plans.InsertRow());
            plans.adsMaster->FieldByName(QStringLiteral("tfp_code"))->SetValue(QStringLiteral("PD"));
            // The code alone is not enough. The refused post keeps the row in edit, so the name
            // can be filled in right after.
            QVERIFY(!plans.PostRow());
            checks << plans.LastMessage();
            plans.adsMaster->FieldByName(QStringLiteral("tfp_name"))->SetValue(QStringLiteral("Police tows"));
            // The truck type is picked in the grid from the pool's own types and stored as its text.
            truckTypes = gridCellChoices(plans.Grid, QStringLiteral("tow_truck_type"));
            // The grid's "Tow Truck Type" column drops down the same list.
            for (int c = 0; c < plans.Grid->model()->columnCount(); ++c)
                if (auto *types = qobject_cast<TDBGridLookupDelegate *>(plans.Grid->itemDelegateForColumn(c)))
                    gridTypes = plans.Grid->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(' ')
                              + types->DisplayOf(QStringLiteral("Flatbed"));
            // The type is picked by its text, which is also what the plan stores.
            QVERIFY(chooseInGridCell(plans.Grid, QStringLiteral("tow_truck_type"), QStringLiteral("Wrecker")));
            QVERIFY(plans.PostRow());
            QVERIFY(plans.adsTFPDetails->Active());

            // A new line starts as "Flat Rate" with a ratio of 1. The values are read at once,
            // before the changes below overwrite them.
            QVERIFY(plans.navDetails->InsertRow());
            newLineType = plans.adsTFPDetails->FieldByName(QStringLiteral("charge_type"))->Value();
            newLineRatio = plans.adsTFPDetails->FieldByName(QStringLiteral("koeff"))->Value();
            // A flat rate has no formula, so the formula's panel is hidden.
            panelHiddenForFlat = !plans.pnlDetails->isVisible();
            plans.adsTFPDetails->FieldByName(QStringLiteral("charge_type"))->SetValue(QStringLiteral("Time"));
            // Fills the formula of a "Time" line, to have something that the next change of type
            // must empty.
            for (const auto &[column, v] : {std::pair{"fixed_amount", 10}, std::pair{"rate", 75}, std::pair{"koeff", 2}})
                plans.adsTFPDetails->FieldByName(QLatin1String(column))->SetValue(v);
            plans.adsTFPDetails->FieldByName(QStringLiteral("from_name"))->SetValue(QStringLiteral("Dispatch Date"));
            // Times and distances share the same columns. Keeping the old values would leave a
            // distance that starts at "Dispatch Date", so every formula column is set to null.
            plans.adsTFPDetails->FieldByName(QStringLiteral("charge_type"))->SetValue(QStringLiteral("Distance"));
            emptied = true;
            // One column that kept its value is enough to turn the flag false, whatever the others
            // hold.
            for (const QString &column : TowCallRules::FormulaColumns())
                emptied = emptied && plans.adsTFPDetails->FieldByName(column)->IsNull();
            // The lists are read after the change to "Distance", so they have to offer the
            // mileages and "Miles" alone.
            for (int i = 0; i < plans.cmbFrom->count(); ++i)
                fromChoices << plans.cmbFrom->itemText(i);
            for (int i = 0; i < plans.cmbRateUnit->count(); ++i)
                unitChoices << plans.cmbRateUnit->itemText(i);
            QVERIFY(!plans.PostLine());
            // The last message shown. value() answers an empty text when there was none, so the
            // comparison below fails plainly instead of reading past the end.
            checks << watcher.texts.value(watcher.texts.size() - 1);
            plans.adsTFPDetails->FieldByName(QStringLiteral("charge_name"))->SetValue(QStringLiteral("Mileage"));
            QVERIFY(plans.PostLine());
            plans.btnOk->click();
        });
        plans.Execute(int(caller));
        QCOMPARE(checks, (QStringList{QStringLiteral("TFP Name cannot be empty."), QStringLiteral("Charge Name cannot be empty.")}));
        QCOMPARE(newLineType.toString(), QStringLiteral("Flat Rate"));
        QCOMPARE(newLineRatio.toInt(), 1);
        QVERIFY(panelHiddenForFlat);
        QVERIFY(emptied);
        QCOMPARE(fromChoices, (QStringList{QStringLiteral("Pickup Mileage"), QStringLiteral("Delivery Mileage")}));
        QCOMPARE(unitChoices, QStringList{QStringLiteral("Miles")});
        const qint64 plan = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_tfp WHERE vendor_id = %1").arg(caller));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_tfp_detail WHERE tow_call_tfp_id = %1 AND "
                                      "charge_name = 'Mileage' AND charge_type = 'Distance'").arg(plan)), 1);
        QCOMPARE(truckTypes, (QStringList{QStringLiteral("Flatbed"), QStringLiteral("Wrecker")}));
        QCOMPARE(gridTypes, QStringLiteral("Tow Truck Type Flatbed"));
        QCOMPARE(value(QStringLiteral("SELECT tow_truck_type FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)).toString(),
                 QStringLiteral("Wrecker"));
        // A new plan is not active until it is ticked.
        QVERIFY(value(QStringLiteral("SELECT active FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)).isNull());
        // A pool of another domain neither sees nor changes the caller's plans and lines.
        const qint64 foreignDomain = count(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Far away') RETURNING id"));
        // Another domain, not just another pool: the plans belong to a vendor of the domain, so
        // the domain is what separates them.
        const qint64 foreignPool = count(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('FAR', "
                                                        "'Far', %1) RETURNING id").arg(foreignDomain));
        // asSession gives back nothing but an error text. The block therefore raises 'seen' when a
        // plan or a line is visible, and an empty answer means none was.
        QVERIFY(asSession(foreignPool, 9, QStringLiteral("DO $$ BEGIN IF (SELECT count(*) FROM quendrix.pl_tow_call_tfp WHERE "
                                                         "vendor_id = %1) + (SELECT count(*) FROM quendrix.pl_tow_call_tfp_detail "
                                                         "WHERE tow_call_tfp_id = %2) > 0 THEN RAISE EXCEPTION 'seen'; END IF; "
                                                         "END $$").arg(caller).arg(plan))
                    .isEmpty());
        // No error is expected here: the update finds no row it may see. That the name is
        // unchanged is checked next.
        QCOMPARE(asSession(foreignPool, 9, QStringLiteral("UPDATE quendrix.pl_tow_call_tfp SET tfp_name = 'x' WHERE id = %1").arg(plan)),
                 QString());
        QCOMPARE(value(QStringLiteral("SELECT tfp_name FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)).toString(),
                 QStringLiteral("Police tows"));

        // A plan a truck is priced by stays; an unused one goes with its lines.
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("TFP1"));
        // Pricing a truck by the plan is what puts it in use.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET vtp_id = %1 WHERE tow_call_id = %2").arg(plan).arg(call));
        // The database itself refuses the delete, so the rule holds also without the window.
        QVERIFY(!m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)));
        TfrmEditTFP again(dm.get());
        // Agrees to any question about deleting, so a refusal cannot come from the user's answer.
        watcher.setAnswer(QMessageBox::Yes);
        bool refused = false;
        RunWhenShown(watcher, again, [&] {
            // The same rule seen from the window: DeleteRow answers false when the row could not
            // go.
            refused = !again.DeleteRow();
            again.btnOk->click();
        });
        again.Execute(int(caller));
        QVERIFY(refused);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET vtp_id = NULL WHERE tow_call_id = %1").arg(call));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_tow_call_tfp WHERE id = %1").arg(plan)));
        // Only the plan was deleted by the statement before; its lines have to go with it.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_tfp_detail WHERE tow_call_tfp_id = %1").arg(plan)), 0);
    }

    // The "Details" page shows the current call, and the truck and vehicle the grids stand on;
    // it only shows.
    void detailsPage()
    {
        // Two trucks, so the check can tell the truck that the grid stands on from the first one
        // in the main list.
        const qint64 call = addCall(m_pool, 2, true, QStringLiteral("DETAIL1"));
        // The plan is given to the first truck only. The second shows an empty plan later on.
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES "
                                                 "(%1, 'MC', 'Club rates', 1) RETURNING id").arg(m_caller));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET vtp_id = %1, dispatch_driver = 'Ray' WHERE id = "
                                          "(SELECT min(id) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %2)")
                               .arg(plan)
                               .arg(call)));
        // The second truck is dispatched after the first: the list still names the first.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET dispatch_truck = 'Wrecker 9', dispatch_date = "
                                          "sysdate() + 1 WHERE id = (SELECT max(id) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id "
                                          "= %1)").arg(call)));
        // Fills every part of the address and the vehicle, to check that the parts are joined with
        // single blanks.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET owner_name = 'Dana Poe', year = '2015', model = "
                                          "'Focus', color = 'Red', pickup_address_1 = '5 Elm St', pickup_city = 'Tampa', "
                                          "pickup_state = 'FL', pickup_zip = '33602' WHERE tow_call_id = %1").arg(call)));
        auto board = openBoard();
        TfrmTowAssignments &list = board->list;
        list.CurrentList = QStringLiteral("ALL");
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), call));
        list.RefreshCallChildren();
        const auto shown = [&list](const char *name) {
            auto *box = list.findChild<QLineEdit *>(QLatin1String(name));
            return box ? box->text() : QStringLiteral("<none>");
        };
        QCOMPARE(list.PageControl1->tabText(list.PageControl1->indexOf(list.tshDetail)), QStringLiteral("Details"));
        // The main list: the first truck and its driver, and "Cleared" a check box (the list shows
        // calls not cleared until another sub-filter is chosen).
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("DISPATCH_TRUCK"))->AsString(), QStringLiteral("Flatbed 2"));
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("DISPATCH_DRIVER"))->AsString(), QStringLiteral("Ray"));
        // Reads the check state and not the text, because the column is drawn as a box. The row is
        // RecNo less 1.
        const auto clearedMark = [&list] {
            const QModelIndex cell = list.gridMain->model()->index(list.adsMaster->RecNo() - 1, list.gridMain->ColumnOfField(
                                                                                                  QStringLiteral("CALL_CLEARED")));
            return cell.data(Qt::CheckStateRole).toInt();
        };
        QCOMPARE(clearedMark(), int(Qt::Unchecked));
        // On the selected row the status cell keeps the status's colours; the other cells take
        // the selected ones.
        list.gridMain->resize(1600, 300);
        list.gridMain->scrollTo(list.gridMain->model()->index(list.adsMaster->RecNo() - 1, 0));
        const QImage shot = list.gridMain->viewport()->grab().toImage();
        const auto colourAt = [&list, &shot](const char *field) {
            const QRect cell = list.gridMain->visualRect(
                list.gridMain->model()->index(list.adsMaster->RecNo() - 1, list.gridMain->ColumnOfField(QLatin1String(field))));
            // Three pixels in from the right and top edges, where neither the text nor the cell's
            // border is expected to cover the background.
            return shot.pixelColor(cell.right() - 3, cell.top() + 3);
        };
        // The red of TRUCK_DISPATCHED, although the row is selected; the cell next checked has the
        // navy of a selected row.
        QCOMPARE(colourAt("TOW_CALL_STATUS"), QColor(223, 0, 0));
        QCOMPARE(colourAt("RECEIVED_BY"), QColor(0, 0, 128));
        // The call's trucks and vehicles on pages of their own, whichever grids the layout shows.
        QStringList pages;
        for (int i = 0; i < list.PageControl1->count(); ++i)
            pages << list.PageControl1->tabText(i);
        QCOMPARE(pages, (QStringList{QStringLiteral("Details"), QStringLiteral("Trucks"), QStringLiteral("Vehicles"), QStringLiteral("Comments")}));
        // Two trucks and one vehicle, as inserted, even when the layout hides the grids above.
        QCOMPARE(list.gridPageTrucks->model()->rowCount(), 2);
        QCOMPARE(list.gridPageCars->model()->rowCount(), 1);
        QVERIFY(list.gridPageTrucks->isVisibleTo(list.PageControl1->widget(1)));
        QCOMPARE(shown("txtCaller"), QStringLiteral("Motor Club"));
        QCOMPARE(shown("txtCallType"), QStringLiteral("Accident"));
        QCOMPARE(shown("txtCallDesc"), QStringLiteral("Two-car crash"));
        QCOMPARE(shown("txtCallStatus"), QStringLiteral("TRUCK_DISPATCHED"));
        QCOMPARE(shown("txtTruck"), QStringLiteral("Flatbed 2"));
        QCOMPARE(shown("txtDriver"), QStringLiteral("Ray"));
        // The box shows the plan's name, not its code MC.
        QCOMPARE(shown("txtTFP"), QStringLiteral("Club rates"));
        const auto ticked = [&list](const char *name) {
            auto *mark = list.findChild<QCheckBox *>(QLatin1String(name));
            return mark && mark->isChecked();
        };
        // The truck has a dispatch date and no en-route date, and the marks follow these dates.
        QVERIFY(ticked("chkDispatched"));
        QVERIFY(!ticked("chkEnRoute"));
        QCOMPARE(shown("txtPickupLoc"), QStringLiteral("5 Elm St Tampa FL 33602"));
        QCOMPARE(shown("txtVehicleDetails"), QStringLiteral("2015 Ford Focus Red"));
        QCOMPARE(shown("txtOwnerName"), QStringLiteral("Dana Poe"));
        // The truck box follows the trucks grid; no box takes typing.
        list.adsTrucks->Next();
        // No read is asked for: moving in the trucks' data set is enough to change the boxes. The
        // second truck has no plan, so its box has to empty and not keep "Club rates".
        QCOMPARE(shown("txtTruck"), QStringLiteral("Wrecker 9"));
        QCOMPARE(shown("txtTFP"), QString());
        // Read-only and named for every box on the page, so a box added later is covered without a
        // change here.
        for (QLineEdit *box : list.tshDetail->findChildren<QLineEdit *>()) {
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
            QVERIFY(!box->accessibleName().isEmpty());
        }
        // Another call takes its own details.
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), m_active));
        // The owner of the call before must not linger: this item has none, so the box goes empty.
        list.RefreshCallChildren();
        QCOMPARE(shown("txtOwnerName"), QString());
        // Its item has a make alone: the missing parts leave the rest readable.
        QCOMPARE(shown("txtVehicleDetails"), QStringLiteral("Ford"));
        SaveWindowShot(list, "towcalls_details");
    }

    // The truck board marks a truck row "Cleared" and keeps its open call; the driver board finds
    // a driver typed in another case with blanks around.
    void boards()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue1) VALUES "
                                          "(46, 'TWD', 'Flatbed 2', 'Flatbed'), (46, 'TWD', 'Idle Truck', 'Flatbed'), "
                                          "(13, 'TWD', 'Ray', NULL), (46, 'twd', 'Lower Key', NULL)")));
        // An open call on "Flatbed 2", the truck name that addCall gives.
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("BOARD1"));
        // The driver is stored with other case and blanks, while the list has him as 'Ray'; the
        // driver board further down must still bring the two together.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET dispatch_driver = ' rAY ' WHERE tow_call_id = %1").arg(call));
        auto dm = dataModule();
        ModalWatcher watcher;
        QStringList captions;
        bool kept = false, ticked = false, idleEmpty = false, listOnly = false, idleRefreshed = false;
        TfrmTowTrucks trucks(dm.get());
        RunWhenShown(watcher, trucks, [&] {
            // The pool's trucks are not added, changed or deleted here.
            listOnly = !trucks.dbNavigator->isVisible() && !trucks.pnlEdit->isVisible()
                    && !(trucks.Grid->model()->flags(trucks.Grid->model()->index(0, 0)) & Qt::ItemIsEditable);
            QVERIFY(trucks.adsMaster->Locate(QStringLiteral("sdesc"), QStringLiteral("Idle Truck")));
            // A truck without open calls shows an empty list, and the step has nothing to work on.
            idleEmpty = trucks.adsTowCalls->IsEmpty() && !trucks.actCallCleared->isEnabled();
            QVERIFY(trucks.adsMaster->Locate(QStringLiteral("sdesc"), QStringLiteral("Flatbed 2")));
            QVERIFY(trucks.adsTowCalls->Locate(QStringLiteral("tow_call_id"), call));
            captions << trucks.actCallCleared->text();
            trucks.actCallCleared->trigger();
            // Clearing the truck does not close the call, so the row has to stay current. Only its
            // "Cleared" mark changes.
            kept = trucks.adsTowCalls->FieldByName(QStringLiteral("tow_call_id"))->AsInteger() == call;
            ticked = trucks.adsTowCalls->FieldByName(QStringLiteral("cb_cleared"))->AsInteger() == 1;
            captions << trucks.actCallCleared->text();
            QCOMPARE(trucks.adsTowCallCars->RecordCount(), 1);
            trucks.actCarInTow->trigger();
            // Read after the press, so the vehicle's caption has already turned from "Set" to
            // "Clear".
            captions << trucks.actCarInTow->text();
            // The trucks are the list keyed by the pool's code as it is; the master's menu
            // re-reads them with their open calls.
            QVERIFY(!trucks.adsMaster->Locate(QStringLiteral("sdesc"), QStringLiteral("Lower Key")));
            QVERIFY(trucks.adsMaster->Locate(QStringLiteral("sdesc"), QStringLiteral("Idle Truck")));
            // Gives the idle truck an open call while the board is showing. The name is in
            // capitals, so the count also shows that case does not matter.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_trucks SET dispatch_truck = 'IDLE TRUCK' WHERE tow_call_id = %1")
                           .arg(addCall(m_pool, 1, true, QStringLiteral("BOARD2"))));
            // The action is found by its caption, as a user would find it in the menu.
            for (QAction *act : trucks.Grid->actions())
                if (act->text() == QLatin1String("Refresh"))
                    act->trigger();
            // The truck is still the current row after the refresh, and its count of open calls
            // went from none to 1.
            idleRefreshed = trucks.adsMaster->FieldByName(QStringLiteral("sdesc"))->AsString() == QLatin1String("Idle Truck")
                         && trucks.adsMaster->FieldByName(QStringLiteral("open_calls"))->AsInteger() == 1;
            trucks.btnOk->click();
        });
        trucks.Execute(0);
        QVERIFY(listOnly);
        QVERIFY(idleEmpty);
        QVERIFY(idleRefreshed);
        QVERIFY(kept);
        QVERIFY(ticked);
        // The first two captions are the truck's step before and after its press, the third the
        // vehicle's after its press.
        QCOMPARE(captions, (QStringList{QStringLiteral("Set Cleared"), QStringLiteral("Clear Cleared"), QStringLiteral("Clear In-Tow")}));
        QVERIFY(!value(QStringLiteral("SELECT intow_date FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)).isNull());

        // The second board runs with the same data module after the first has closed; its rows are
        // the drivers.
        TfrmTowDrivers drivers(dm.get());
        bool found = false;
        RunWhenShown(watcher, drivers, [&] {
            // Both steps are needed: the driver has to be in the list, and the call has to be
            // among his.
            found = drivers.adsMaster->Locate(QStringLiteral("sdesc"), QStringLiteral("Ray"))
                 && drivers.adsTowCalls->Locate(QStringLiteral("tow_call_id"), call);
            drivers.btnOk->click();
        });
        drivers.Execute(0);
        QVERIFY(found);
    }

    // The rules are kept by the database and not by a window, so they are tried with plain
    // statements as users 1 and 2 of the pool and as a user of another.
    void commentRules()
    {
        const qint64 call = addCall(m_pool, 1, true, QStringLiteral("CMT1"));
        // The author and time are the session's, whatever the statement says.
        QCOMPARE(asSession(m_pool, 1, QStringLiteral("INSERT INTO quendrix.pl_tow_call_comment (assignment_id, user_id, username, "
                                                     "cmts, added_date) VALUES (%1, 77, 'someone', 'On my way', "
                                                     "'2001-01-01')").arg(call)), QString());
        const qint64 comment = count(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_comment WHERE assignment_id = %1").arg(call));
        // The statement named 'someone' with id 77. What is stored is clerk1 with id 1, the
        // session's own user.
        QCOMPARE(value(QStringLiteral("SELECT username FROM quendrix.pl_tow_call_comment WHERE id = %1").arg(comment)).toString(),
                 QStringLiteral("clerk1"));
        QCOMPARE(count(QStringLiteral("SELECT user_id FROM quendrix.pl_tow_call_comment WHERE id = %1").arg(comment)), 1);
        // Another user may mark it private and public, not change or delete it.
        QCOMPARE(asSession(m_pool, 2, QStringLiteral("UPDATE quendrix.pl_tow_call_comment SET private = 1 WHERE id = %1").arg(comment)),
                 QString());
        // The same user could change the private mark a moment ago, so it is the text that is held
        // back. The message is compared because users get to read it.
        QVERIFY(asSession(m_pool, 2, QStringLiteral("UPDATE quendrix.pl_tow_call_comment SET cmts = 'x' WHERE id = %1").arg(comment))
                    .contains(QStringLiteral("You Can Not Change Anyone Else's Comments...")));
        QVERIFY(asSession(m_pool, 2, QStringLiteral("DELETE FROM quendrix.pl_tow_call_comment WHERE id = %1").arg(comment))
                    .contains(QStringLiteral("You Can Not Delete Anyone Else's Comments...")));
        // The author himself is refused here: the private mark does not take 5.
        QVERIFY(!asSession(m_pool, 1, QStringLiteral("UPDATE quendrix.pl_tow_call_comment SET private = 5 WHERE id = %1").arg(comment))
                     .isEmpty());
        // A session of another pool does not see it at all.
        QCOMPARE(asSession(m_otherPool, 5, QStringLiteral("DELETE FROM quendrix.pl_tow_call_comment WHERE id = %1").arg(comment)),
                 QString());
        // The delete from the other pool ended without an error because it found no row, so only
        // this count shows that the comment survived.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_comment WHERE id = %1").arg(comment)), 1);
    }
};

} // namespace tst_towcalls_db

// The windows under test need a QApplication, which this macro creates before the slots run. The
// moc include follows because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_towcalls_db::TestTowCallsDb)
#include "tst_towcalls_db.moc"
