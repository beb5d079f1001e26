// The intake windows other windows open, on the offscreen platform against the real schema: the
// address book picks an entry (positioned by a preset phone) and gives its fields, keeps an edit
// left with Cancel and offers the counties of the entry's state; accepting an assignment
// stamps it once; empty assignments are made for the vendor and only the day's pending ones are
// listed.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/acceptassignment.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QToolButton>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_intakeservices_db {

// Drives real windows without a user. A window's Execute or Pick call blocks until the window
// closes, so each test first hands a script to a ModalWatcher, then makes the call, and compares
// what the script noted once the call has returned. The tests share one database, one Dm and one
// vendor with a representative and an office. They run in the order declared, and several tidy up
// after themselves because later ones count or search the same lists.
class TestIntakeServicesDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Works on m_db's connection, so it is declared after m_db: members are destroyed in reverse
    // order, and the Dm goes first.
    std::unique_ptr<Dm> m_dm;
    // Filled in initTestCase. m_company belongs to m_domain, and m_rep and m_office belong to
    // m_company.
    qint64 m_pool = 0, m_domain = 0, m_company = 0, m_rep = 0, m_office = 0, m_yard = 0;

    // Callers convert the result themselves. A QVariant that holds no number turns into 0, which
    // is why ids are checked with > 0.
    QVariant value(const QString &sql) { return m_db->value(sql); }

    // The entity the picker stands on, chosen with Ok: its three ids, or the refusal texts when
    // it stays open.
    struct Pick
    {
        // 1 when the window was left with Ok, 2 when it was left with Cancel.
        int result = 0;
        qint64 representative = 0, office = 0, vendor = 0;
        // The texts of the message boxes the watcher met while the picker was open.
        QStringList refusals;
    };
    // Opens a new picker, optionally changes its filter, stands on the entity and presses Ok. Pass
    // 0 as the entity to press Ok without choosing a row, as for an empty list. An empty filter
    // text leaves the filter the picker opens with.
    Pick pickRow(qint64 entity, int domain, const QString &filter = QString())
    {
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        // Has to be set up before PickRepresentative is called, because that call does not return
        // until the script has closed the window.
        RunWhenShown(watcher, picker, [&] {
            if (!filter.isEmpty()) {
                // QComboBox sends activated only for a user's choice, so after setting the index
                // in code the picker's change handler is called by hand.
                picker.cmbFilter->setCurrentIndex(picker.cmbFilter->findText(filter));
                picker.cmbFilterChange();
            }
            if (entity > 0)
                QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), entity));
            // A refused Ok leaves the picker open. Cancel then ends it, since otherwise
            // PickRepresentative would wait for ever.
            picker.btnOk->click();
            if (picker.isVisible())
                picker.btnCancel->click();
        });
        Pick pick;
        // The script runs inside this call. The ids are read from the picker afterwards, once it
        // has closed.
        pick.result = picker.PickRepresentative(domain);
        pick.representative = picker.SelectedRepresentativeId;
        pick.office = picker.SelectedOfficeId;
        pick.vendor = picker.SelectedVendorId;
        pick.refusals = watcher.texts;
        return pick;
    }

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
        // Type 3 is a representative and type 1, used for the next row, an office. The picker
        // tests rely on these numbers.
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Dana Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Main "
                                        "Office') RETURNING id").arg(m_company)).toLongLong();
        // The columns are given by position: the office first, as the parent, then the
        // representative, as the child that reports to it.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        m_yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'North Yard') RETURNING id")
                           .arg(m_pool)).toLongLong();
        QVERIFY(m_pool > 0 && m_office > 0 && m_yard > 0);
        // Uses the same connection as the tests' own statements, so both sides see each other's
        // rows.
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is copied, changed and handed back through SetSession as a whole; changing
        // the copy alone has no effect on the Dm.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("INTK");
        session.LoginDomain = QStringLiteral("INTK");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The Dm goes before the database whose connection it was given.
        m_dm.reset();
        m_db.reset();
    }

    void addressBookPicksThePresetEntry()
    {
        // The two entries differ in every column compared below except the state, the county and
        // the pool, so a wrong row shows up at once. Each also lacks one of the two phones.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, contact, address, city, state, zip, "
            "county, phone_business, phone_home, directions, xstreets) VALUES "
            "(%1, 1, 'Ace Body Shop', 'Al', '1 Main St', 'Tampa', 'FL', '33602', 'HIL', '813-555-0001', NULL, 'left', 'Elm'),"
            "(%1, 0, 'Betty Home', 'Betty', '9 Oak Ln', 'Brandon', 'FL', '33511', 'HIL', NULL, '813-555-0002', 'right', "
            "'Pine')").arg(m_pool)));
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        // The handler is called for whatever dialog appears, so it acts on the book alone.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &book)
                book.btnOk->click();
        };
        // Only Betty's entry has this home phone, so Ok without moving the cursor shows that the
        // preset placed it.
        book.PresetPhoneHome = QStringLiteral("813-555-0002");
        QCOMPARE(book.PickAddress(int(m_pool)), 1);
        // The getters are compared as one list, in the order of the entry's columns. Her business
        // phone is NULL in the table and is expected as an empty text.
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
        // The search box finds by name, and by the column whose title was clicked last.
        QStringList found;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            book.edtSearch->setText(QStringLiteral("bet"));
            // QLineEdit::setText does not send textEdited, which is reserved for a user's typing,
            // so the signal is sent by hand to start the search.
            Q_EMIT book.edtSearch->textEdited(book.edtSearch->text());
            found << book.GetName();
            // Stands in for a click on the "city" title: from here on the search looks in that
            // column, and SearchField tells which one it is.
            Q_EMIT book.Grid->horizontalHeader()->sectionClicked(book.Grid->ColumnOfField(QStringLiteral("city")));
            found << book.SearchField;
            // Matches 'Tampa' regardless of case. That is Ace's city, while the cursor was on
            // Betty in Brandon, so the book has to move.
            book.Search(QStringLiteral("TAM"));
            found << book.GetName();
            book.btnOk->click();
        };
        QCOMPARE(book.PickAddress(int(m_pool)), 1);
        QCOMPARE(found, QStringList({QStringLiteral("Betty Home"), QStringLiteral("city"), QStringLiteral("Ace Body Shop")}));
        // A new entry starts as a business, with the focus on its name; Cancel drops it.
        QWidget *focused = nullptr;
        QVariant business;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            QVERIFY(book.InsertRow());
            // The window's own focusWidget() is asked and not the application's, because it names
            // the child that holds the focus within the window even when the window is not active.
            focused = book.focusWidget();
            business = book.adsMaster->FieldByName(QStringLiteral("business_location"))->Value();
            // The new row is dropped in the dataset before the window is cancelled, because the
            // window's Cancel by itself stores an edit, as the next test shows.
            book.adsMaster->Cancel();
            book.btnCancel->click();
        };
        QCOMPARE(book.PickAddress(int(m_pool)), 2);
        QCOMPARE(focused, book.findChild<QWidget *>(QStringLiteral("edtName")));
        QCOMPARE(business.toInt(), 1);
    }

    // An edited entry is stored under a fresh id of the sequence, as a new one is; Cancel
    // stores the edit too while picking nothing.
    void addressBookEditTakesAFreshIdAndCancelStoresIt()
    {
        // The id before the edit; the stored ids are compared with it to see that a new one was
        // drawn.
        const qint64 entry = value(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                                  "contact) VALUES (%1, 1, 'Edit Me', 'Old') RETURNING id").arg(m_pool)).toLongLong();
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        // Captured by reference together with ok, so the same handler serves both rounds: the test
        // changes the two variables before it opens the book again.
        QString typed;
        bool ok = true;
        qint64 shownId = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            QVERIFY(book.adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Edit Me")));
            book.adsMaster->Edit();
            book.adsMaster->FieldByName(QStringLiteral("contact"))->SetValue(typed);
            (ok ? book.btnOk : book.btnCancel)->click();
            // Read after the click, when the edit has been stored. The row in the window must by
            // then carry the id that is in the table.
            shownId = book.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
        };
        // string_agg joins the contacts of all entries with this name. If the old row had stayed
        // beside the new one, the result would hold two names, such as 'Old,New', so an equal text
        // also proves that there is one row.
        const auto contact = [&] {
            return value(QStringLiteral("SELECT string_agg(contact, ',') FROM quendrix.pl_address_book WHERE name = 'Edit Me'"))
                .toString();
        };
        const auto storedId = [&] {
            return value(QStringLiteral("SELECT id FROM quendrix.pl_address_book WHERE name = 'Edit Me'")).toLongLong();
        };
        typed = QStringLiteral("New");
        QCOMPARE(book.Execute(int(m_pool)), 1);
        QCOMPARE(contact(), QStringLiteral("New"));
        const qint64 edited = storedId();
        // The sequence counts up, so a fresh id is greater than the one the entry had.
        QVERIFY(edited > entry);
        QCOMPARE(shownId, edited);
        // The row stored under the new id must still belong to the pool.
        QCOMPARE(value(QStringLiteral("SELECT pool_id FROM quendrix.pl_address_book WHERE id = %1").arg(edited)).toLongLong(), m_pool);
        // Cancel keeps the edit too, while no entry counts as picked.
        typed = QStringLiteral("Kept");
        ok = false;
        QCOMPARE(book.PickAddress(int(m_pool)), 2);
        QCOMPARE(contact(), QStringLiteral("Kept"));
        // The second edit draws another id, so each stored change moves the entry on.
        QVERIFY(storedId() > edited);
        // Closing the window does the same as Cancel.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            QVERIFY(book.adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Edit Me")));
            book.adsMaster->Edit();
            book.adsMaster->FieldByName(QStringLiteral("contact"))->SetValue(QStringLiteral("Closed"));
            // Closing a QDialog counts as rejecting it, hence the result 2 below, while the edit
            // is stored all the same.
            book.close();
        };
        QCOMPARE(book.PickAddress(int(m_pool)), 2);
        QCOMPARE(contact(), QStringLiteral("Closed"));
    }

    // Directions are typed over several lines, and stored so.
    void addressBookDirectionsTakeSeveralLines()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name) VALUES (%1, 1, "
                                          "'Two Lines')").arg(m_pool)));
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &book)
                return;
            QVERIFY(book.adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Two Lines")));
            book.activateWindow();
            // setFocus() only takes hold in an active window, so the test waits until the book is
            // active before it types.
            QVERIFY(QTest::qWaitForWindowActive(&book));
            auto *directions = book.findChild<TDBMemo *>(QStringLiteral("edtDirections"));
            QVERIFY(directions);
            directions->setFocus();
            QTest::keyClicks(directions, QStringLiteral("Gate 4"));
            // In a dialog, Return can press the default button. Here it has to reach the memo and
            // start a new line, or the rest of the text would be lost.
            QTest::keyClick(directions, Qt::Key_Return);
            QTest::keyClicks(directions, QStringLiteral("then left"));
            // click() called in code does not move the focus as a user's click on the button can,
            // so the focus is taken out of the memo first.
            book.btnOk->setFocus();
            book.btnOk->click();
        };
        QCOMPARE(book.Execute(int(m_pool)), 1);
        // The Return arrives in the table as a single line feed between the two lines.
        QCOMPARE(value(QStringLiteral("SELECT directions FROM quendrix.pl_address_book WHERE name = 'Two Lines'")).toString(),
                 QStringLiteral("Gate 4\nthen left"));
    }

    // The ZIP's "..." and "Find ZIP - Internet" sit beside the ZIP box; "Find ZIP - Internet"
    // puts the user in the ZIP box as it opens the map.
    void addressBookFindZipLandsInTheZip()
    {
        // The entry has an address, a city and a state but no ZIP.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, address, city, "
                                          "state) VALUES (%1, 1, 'Zip Less', '5 Bay Rd', 'Tampa', 'FL')").arg(m_pool)));
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        ScriptedInteraction user;
        QStringList besideZip;
        QString focused;
        RunWhenShown(watcher, book, [&] {
            book.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&book));
            QVERIFY(book.adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Zip Less")));
            // The two buttons count as beside the box when they share its parent widget. A button
            // moved to another panel would be missing from the list.
            auto *zip = book.findChild<QWidget *>(QStringLiteral("edtZip"));
            for (const char *name : {"btnDecodeZip", "btnFindZip"})
                if (book.findChild<QWidget *>(QLatin1String(name))->parentWidget() == zip->parentWidget())
                    besideZip << QLatin1String(name);
            clickAtPlace(book.findChild<QWidget *>(QStringLiteral("btnFindZip")));
            // Read straight after the click, before Ok can move the focus. The application may
            // have no focus widget at all, so that case gives an empty name and not a crash.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            book.btnOk->click();
        });
        book.Execute(int(m_pool));
        // The names come in the order of the loop above, so this says nothing about their order on
        // the screen.
        QCOMPARE(besideZip, (QStringList{QStringLiteral("btnDecodeZip"), QStringLiteral("btnFindZip")}));
        QCOMPARE(focused, QStringLiteral("edtZip"));
    }

    // The book is one window for the run: a picker finds it standing on the entry it was left
    // on, not read again (an entry added meanwhile waits for a refresh).
    void addressBookKeepsItsPlaceBetweenPicks()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name) VALUES "
                                          "(%1, 1, 'Kept A'), (%1, 1, 'Kept B')").arg(m_pool)));
        // A Dm of the test's own, with the shared session copied onto it. The book asked for
        // through it is then separate from the Dm the other tests use.
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        dm.SetSession(m_dm->Session);
        ModalWatcher watcher;
        QString secondStart;
        // Starts as true, so the test also fails if the second round never reaches the line that
        // sets it.
        bool addedListed = true;
        int picks = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            // The window is only obtained inside the loop below, so the handler recognises it by
            // its type and not by its address.
            auto *book = qobject_cast<TfrmAddressBook *>(dialog);
            if (!book)
                return;
            if (++picks == 1) {
                // The first round leaves the cursor on Kept B and inserts Kept C directly in the
                // database, where the open list does not see it.
                QVERIFY(book->adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Kept B")));
                m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name) VALUES (%1, 1, "
                                          "'Kept C')").arg(m_pool));
            } else {
                // The name is taken before Locate is called, because a successful Locate would
                // move the cursor away from the place being checked.
                secondStart = book->GetName();
                addedListed = book->adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Kept C"));
            }
            book->btnOk->click();
        };
        for (int i = 0; i < 2; ++i) {
            TfrmAddressBook &book = AddressBookWindow(dm);
            // Set before each pick: it asks the book to keep its rows and its place when it opens
            // again.
            book.KeepData = true;
            QCOMPARE(book.PickAddress(int(m_pool)), 1);
        }
        QCOMPARE(secondStart, QStringLiteral("Kept B"));
        QVERIFY(!addedListed);
    }

    // Each activation puts the user in the picker's search box with its text selected: after
    // an editor the picker opened closes too.
    void pickerSearchTakesTheFocusOnActivation()
    {
        // Takes the place of the editors the picker would open. With saved at false, an editor is
        // reported as left without saving.
        PartiesRecorder editors;
        editors.saved = false;
        // The representative's editor stands in as a window that takes the focus and closes.
        editors.whileAsked = [](const QString &) {
            QDialog editor;
            editor.setObjectName(QStringLiteral("dlgStandInEditor"));
            auto *box = new QLineEdit(&editor);
            // The timer is started before exec(), so it fires inside the editor's own event loop:
            // the box takes the focus and the dialog closes itself. Without it exec() would not
            // return.
            QTimer::singleShot(0, &editor, [&editor, box] {
                box->setFocus();
                editor.reject();
            });
            editor.exec();
        };
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        QString atShow, afterEditor, selected;
        RunWhenShown(
            watcher, picker,
            [&] {
                picker.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&picker));
                atShow = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                QTest::keyClicks(picker.edtSearch, QStringLiteral("Dana"));
                QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_rep));
                // RecNo counts from 1 and grid rows from 0. The click takes the focus from the
                // search box into the grid, so the box has to win it back later.
                clickGridRow(picker.Grid, picker.adsMaster->RecNo() - 1);
                picker.actEditOrgbox->trigger();
                // The window system gives the picker back its activation once the editor is gone.
                picker.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&picker));
                afterEditor = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                // Only the typed text being wholly selected gives 'Dana' here, which lets the
                // user's next key replace it.
                selected = picker.edtSearch->selectedText();
                picker.btnCancel->click();
            },
            [](QWidget *dialog) {
                // The stand-in closes by itself.
                Q_UNUSED(dialog);
            });
        picker.PickRepresentative(int(m_domain));
        QCOMPARE(atShow, QStringLiteral("edtSearch"));
        QCOMPARE(afterEditor, QStringLiteral("edtSearch"));
        QCOMPARE(selected, QStringLiteral("Dana"));
    }

    void addressBookCountyFollowsTheState()
    {
        // The county list is read from this table: Washington gets two counties and Oregon one, so
        // a change of state changes both the names and their number.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.zip_codes (zip, city, county, state) VALUES "
                                          "('98001', 'Auburn', 'KING', 'WA'), ('98201', 'Everett', 'SNOHOMISH', 'WA'), "
                                          "('97201', 'Portland', 'MULTNOMAH', 'OR')")));
        const qint64 entry = value(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                                  "state) VALUES (%1, 1, 'County Shop', 'WA') RETURNING id").arg(m_pool)).toLongLong();
        TfrmAddressBook book(m_dm.get());
        ModalWatcher watcher;
        QStringList shown, afterOneLetter, afterOregon;
        RunWhenShown(watcher, book, [&] {
            QVERIFY(book.adsMaster->Locate(QStringLiteral("id"), entry));
            // Reads the box as it stands at the moment of the call. The blank entry, which stands
            // for no county, is taken out, so the comparisons see the names alone.
            const auto items = [&book] {
                QStringList names;
                for (int i = 0; i < book.cmbCounty->count(); ++i)
                    names << book.cmbCounty->itemText(i);
                names.removeAll(QString());
                return names;
            };
            shown = items();
            auto *state = book.findChild<QLineEdit *>(QStringLiteral("edtState"));
            book.adsMaster->Edit();
            // Changing the text to a single letter is a state half typed, not one that can have
            // counties.
            state->setText(QStringLiteral("O"));
            afterOneLetter = items();
            state->setText(QStringLiteral("OR"));
            // setText() does not send editingFinished, so the signal that a user sends by leaving
            // the box is given by hand.
            Q_EMIT state->editingFinished();
            afterOregon = items();
            // The chosen county is stored by its code.
            book.cmbCounty->setCurrentIndex(book.cmbCounty->findText(QStringLiteral("MULTNOMAH")));
            // As with the other boxes, an index set in code does not send activated, and the
            // choice would not count as the user's.
            Q_EMIT book.cmbCounty->activated(book.cmbCounty->currentIndex());
            book.btnOk->click();
        });
        QCOMPARE(book.Execute(int(m_pool)), 1);
        // In the order of the box: KING before SNOHOMISH, as the names sort.
        QCOMPARE(shown, (QStringList{QStringLiteral("KING"), QStringLiteral("SNOHOMISH")}));
        // One letter keeps the list of the state before.
        QCOMPARE(afterOneLetter, shown);
        QCOMPARE(afterOregon, QStringList{QStringLiteral("MULTNOMAH")});
        // Stored under a fresh id, as every changed entry is.
        QCOMPARE(value(QStringLiteral("SELECT state || '/' || county FROM quendrix.pl_address_book WHERE name = 'County Shop' "
                                      "AND id > %1").arg(entry))
                     .toString(),
                 QStringLiteral("OR/MULTNOMAH"));
    }

    void acceptingStampsTheAssignmentOnce()
    {
        // Saving needs the vendor, representative, office and a plan: the domain's one plan
        // is taken by itself.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES "
                                          "(-%1, 'Domain plan', 1)").arg(m_domain)));
        // Pending and not yet accepted, with the office and the representative filled in, so that
        // the editor finds what it needs for saving.
        const qint64 fresh = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, "
                                                  "filing_id, adjuster_id, call_date) VALUES (%1, 9101, 1, %2, %3, sysdate()) RETURNING id")
                                       .arg(m_pool).arg(m_office).arg(m_rep)).toLongLong();
        // Already accepted on an earlier day. Accepting it again must leave that date alone.
        const qint64 earlier = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, "
                                                    "accepted, accepted_date, filing_id, adjuster_id, call_date) VALUES (%1, 9102, "
                                                    "1, 1, DATE '2026-01-05', %2, %3, sysdate()) RETURNING id")
                                         .arg(m_pool).arg(m_office).arg(m_rep)).toLongLong();
        // Records what the editor asks to print, as texts in the order of the requests.
        PrintingRecorder printed;
        TfrmAcceptAssignment editor(m_dm.get());
        // No waiting between the print requests, which would only slow the test down.
        editor.PrintPauseMs = 0;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            // Validate comes before Ok, in the order a user takes them, and the same two clicks
            // serve both runs.
            editor.btnValidate->click();
            editor.btnOk->click();
        };
        QCOMPARE(editor.Execute(fresh, false), 1);
        QCOMPARE(editor.Execute(earlier, false), 1);
        // Each accept prints the label and the two pickup order copies.
        QCOMPARE(printed.asked, (QStringList{QStringLiteral("file label %1 on the label printer").arg(fresh),
                                             QStringLiteral("pickup %1 print both copies").arg(fresh),
                                             QStringLiteral("file label %1 on the label printer").arg(earlier),
                                             QStringLiteral("pickup %1 print both copies").arg(earlier)}));
        // The comparison yields true or false, which the concatenation turns into text. If
        // accepted_date were NULL, the whole expression would be NULL and the comparison would
        // fail.
        QCOMPARE(value(QStringLiteral("SELECT accepted || ':' || (trunc(accepted_date) = current_date) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(fresh)).toString(),
                 QStringLiteral("1:true"));
        // The day is compared as text, so that a stamp of today would show up as a different date.
        QCOMPARE(value(QStringLiteral("SELECT to_char(accepted_date, 'YYYY-MM-DD') FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(earlier)).toString(),
                 QStringLiteral("2026-01-05"));
    }

    // What a chosen row answers by its type: a representative with its default office (or -1
    // without one), an office as itself, any other entity -1 for both; an empty list refuses Ok
    // with both boxes.
    void pickerAnswersIdsByRowType()
    {
        // A representative without a default office, which is the case that answers -1 for the
        // office.
        const qint64 plain = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, "
                                                  "'Pat Plain') RETURNING id").arg(m_company)).toLongLong();
        // Type 2, neither a representative nor an office.
        const qint64 region = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 2, "
                                                   "'South Region') RETURNING id").arg(m_company)).toLongLong();
        // The default office is given to the shared representative for this test only and taken
        // away again at the end.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET default_office = %1 WHERE id = %2").arg(m_office).arg(m_rep)));
        // An empty filter leaves the list on the representatives it opens with. The office and the
        // region are hidden there, so their rows name a filter that shows them. The vendor is not
        // in the table because it is m_company in all four cases.
        const struct
        {
            qint64 entity;
            QString filter;
            qint64 representative, office;
        } cases[] = {
            {m_rep, QString(), m_rep, m_office},
            {plain, QString(), plain, -1},
            {m_office, QStringLiteral("Offices"), -1, m_office},
            {region, QStringLiteral("All"), -1, -1},
        };
        for (const auto &c : cases) {
            const Pick pick = pickRow(c.entity, int(m_domain), c.filter);
            QCOMPARE(pick.result, 1);
            QCOMPARE(QList<qint64>({pick.representative, pick.office, pick.vendor}),
                     QList<qint64>({c.representative, c.office, m_company}));
        }
        // A domain without a company, so the picker has nothing to list.
        const qint64 empty = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('No vendors') RETURNING id")).toLongLong();
        const Pick none = pickRow(0, int(empty));
        // Ok was refused, so pickRow left the window with Cancel.
        QCOMPARE(none.result, 2);
        QCOMPARE(none.refusals.size(), 2);
        // The refusal quotes the id and the name joined by a dash. With no row there is id 0 and
        // no name, hence "0-".
        QVERIFY(none.refusals.at(0).startsWith(QStringLiteral("Vendor \"0-\" does not exist!")));
        QVERIFY(none.refusals.at(1).startsWith(QStringLiteral("Representative \"0-\" does not exist!")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET default_office = NULL WHERE id = %1").arg(m_rep)));
        // The next test counts the representatives shown and expects two, so the additional ones
        // must not stay behind.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id IN (%1, %2)").arg(plain).arg(region)));
    }

    // The picker opens on the representatives, on the preset one; a preset the filter hides
    // leaves the list where it was; the name search goes to the first shown match; a kept list
    // is not read again for the same domain; an entity merged away while shown is refused at Ok.
    void pickerFiltersPresetsSearchesAndRefusesMerged()
    {
        const qint64 gone = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, "
                                                 "'Gone Rep') RETURNING id").arg(m_company)).toLongLong();
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        QStringList seen;
        // The name on the row the picker stands on at the moment of the call.
        const auto current = [&picker] { return picker.adsMaster->FieldByName(QStringLiteral("name"))->AsString(); };
        RunWhenShown(watcher, picker, [&] {
            seen << picker.cmbFilter->currentText() << current();
            int shown = 0;
            // The filter hides rows in the grid and leaves them in the dataset, so RecordCount
            // alone would count the office too. Two rows should be visible: Dana Rep and Gone Rep.
            for (int row = 0; row < picker.adsMaster->RecordCount(); ++row)
                shown += picker.Grid->isRowHidden(row) ? 0 : 1;
            seen << QString::number(shown);
            picker.Search(QStringLiteral("dA"));
            seen << current();
            // The only match is the hidden Main Office, so the cursor has to stay where the search
            // before put it, on Dana Rep.
            picker.Search(QStringLiteral("Main"));
            seen << current();
            picker.btnCancel->click();
        });
        // The preset goes in through the same member that later gives the result.
        picker.SelectedRepresentativeId = gone;
        QCOMPARE(picker.PickRepresentative(int(m_domain)), 2);
        // Representatives only: the office neither shows nor is found by the search.
        QCOMPARE(seen, QStringList({QStringLiteral("Representatives"), QStringLiteral("Gone Rep"), QStringLiteral("2"),
                                    QStringLiteral("Dana Rep"), QStringLiteral("Dana Rep")}));

        seen.clear();
        // An office, which the filter for representatives hides. The picker must then open on Dana
        // Rep, the row it was left on.
        picker.SelectedRepresentativeId = m_office;
        RunWhenShown(watcher, picker, [&] {
            seen << current();
            QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), gone));
            // Deleted behind the picker's back while it stands on that row, as when someone else
            // merges the entity away.
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id = %1").arg(gone)));
            // Still listed: the kept rows are not read again on this second run.
            seen << current();
            picker.btnOk->click();
            // Noted after Ok: '1' means that the picker refused and stayed open.
            seen << QString::number(picker.isVisible());
            picker.btnCancel->click();
        });
        QCOMPARE(picker.PickRepresentative(int(m_domain)), 2);
        QCOMPARE(seen, QStringList({QStringLiteral("Dana Rep"), QStringLiteral("Gone Rep"), QStringLiteral("1")}));
        // A single refusal this time. The vendor still exists, so only the representative is
        // complained about.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().startsWith(QStringLiteral("Representative \"%1-Gone Rep\" does not exist!").arg(gone)));
    }

    // The picker's extras: a copy of the chosen representative under a trimmed new name is made,
    // keeps the parents, is chosen and shows in the source's row; an empty name is refused;
    // "Set Report To Office..." never offers the representative itself or what it already
    // reports to, and stores the link.
    void pickerCopiesLinksAndChecks()
    {
        // The second office is the one parent the representative can still be linked to, since it
        // already reports to Main Office.
        const qint64 second = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                   "'Branch Office') RETURNING id").arg(m_company)).toLongLong();
        PartiesRecorder editors;
        // The editor opened for the copy is answered as if it had been left with OK.
        editors.saved = true;
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        ScriptedInteraction user;
        QString typed = QStringLiteral("  Dana Copy ");
        // The answer is worked out when the prompt appears and reads typed by reference, so the
        // script can give a blank name first and a real one later.
        user.answerWith(QStringLiteral("Enter Representative Name ..."), [&typed] { return QVariant(typed); });
        QList<QPair<qint64, QString>> offered;
        // Replaces the window that asks for a parent: it notes what was offered and chooses the
        // second office, or 0 when there is nothing to choose from.
        picker.ChooseParent = [&offered, second](const QList<QPair<qint64, QString>> &candidates) {
            offered = candidates;
            return candidates.isEmpty() ? 0 : second;
        };
        QStringList rowAfterCopy;
        QString copyCaption;
        QList<QPair<qint64, QString>> offeredWithoutTypes;
        // Kept so that the type's setting can be put back, since the other tests use the same
        // table.
        const QString canReport = value(QStringLiteral("SELECT can_report FROM quendrix.pl_orgbox_type WHERE id = 3")).toString();
        RunWhenShown(watcher, picker, [&] {
            // This first call links the representative to the second office. The copy made further
            // down has to inherit that link.
            QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_rep));
            picker.SetReportTo();
            // A type that may report to nothing offers nothing.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox_type SET can_report = NULL WHERE id = 3")));
            // The change was made directly in the table, so the list is closed and opened to read
            // it. The place in the list cannot be relied on after that, and the row is located
            // again.
            picker.adsMaster->Close();
            picker.adsMaster->Open();
            QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_rep));
            // The chooser writes to offered, which already holds the first list. The swap sets
            // that list aside and puts a marker entry in its place; the swap after the call
            // restores both. If the chooser is called with nothing to offer, the marker is
            // replaced by an empty list; if it is not called, the marker remains and the check
            // below fails.
            offeredWithoutTypes = {{-1, QString()}};
            std::swap(offered, offeredWithoutTypes);
            picker.SetReportTo();
            std::swap(offered, offeredWithoutTypes);
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox_type SET can_report = '%1' WHERE id = 3").arg(canReport)));
            picker.adsMaster->Close();
            picker.adsMaster->Open();
            QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_rep));
            // Blanks only: after trimming no name is left, so the copy has to be refused with a
            // message and no row made.
            typed = QStringLiteral("   ");
            picker.AddCopyAs();
            typed = QStringLiteral("  Dana Copy ");
            // The button shows its whole caption and copies as the user presses it.
            copyCaption = picker.btnAddCopyAs->text();
            QTest::mouseClick(picker.btnAddCopyAs, Qt::LeftButton);
            // Noted before Ok, to see that the list already stands on the copy.
            rowAfterCopy << picker.adsMaster->FieldByName(QStringLiteral("name"))->AsString()
                         << picker.adsMaster->FieldByName(QStringLiteral("id"))->AsString();
            picker.btnOk->click();
        });
        picker.SelectedRepresentativeId = m_rep;
        QCOMPARE(picker.PickRepresentative(int(m_domain)), 1);
        // Counts the first list, from before the type was changed: the one remaining office,
        // without the representative itself or its present parent.
        QCOMPARE(offered.size(), 1);
        QVERIFY(offeredWithoutTypes.isEmpty());
        QCOMPARE(offered.first().first, second);
        QVERIFY(user.told().contains(QStringLiteral(" ERROR: Representative name is empty.")));
        QVERIFY(picker.ListsChanged);
        // After Ok the member holds the chosen row, which is now the copy and no longer the preset
        // source.
        const qint64 copied = picker.SelectedRepresentativeId;
        QVERIFY(copied != m_rep);
        QCOMPARE(copyCaption, QStringLiteral("Add Copy As..."));
        QCOMPARE(rowAfterCopy, QStringList({QStringLiteral("Dana Copy"), QString::number(copied)}));
        // The copy opened in the representative editor, whose OK showed it in the list.
        QCOMPARE(editors.asked, QStringList{QStringLiteral("orgbox %1 type 3 of %2").arg(copied).arg(m_company)});
        QCOMPARE(picker.SelectedVendorId, m_company);
        QCOMPARE(value(QStringLiteral("SELECT name FROM quendrix.pl_orgbox WHERE id = %1").arg(copied)).toString(),
                 QStringLiteral("Dana Copy"));
        // The copy reports where its source did when it was made: both offices.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship WHERE child_orgbox_id = %1 AND "
                                      "parent_orgbox_id IN (%2, %3)").arg(copied).arg(m_office).arg(second)).toInt(),
                 2);
        // One row for the copy and none for the refused blank name. The query has no arg() call,
        // so its percent signs reach the database as wildcards.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE name LIKE '%Copy%' OR btrim(name) = ''")).toInt(), 1);
        // A new run reads nothing again but resets the flag.
        RunWhenShown(watcher, picker, [&] { picker.btnCancel->click(); });
        picker.PickRepresentative(int(m_domain));
        QVERIFY(!picker.ListsChanged);
        // The links are deleted before the entities they refer to. The condition covers the
        // source's link to the second office as well as both links of the copy.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox_relationship WHERE parent_orgbox_id = %1 OR "
                                          "child_orgbox_id = %2").arg(second).arg(copied)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id IN (%1, %2)").arg(second).arg(copied)));
    }

    // The picker's refresh button re-reads the list the close checks send the user back to; a
    // name prompt left without a name says so; of two parents that read alike, the one chosen
    // is linked.
    void pickerRefreshCancelledNameAndTwinParents()
    {
        // Run twice below, which gives two offices with the same text and different ids.
        const QString twin = QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, address1, city) VALUES (%1, 1, "
                                            "'Twin Office', '1 Main', 'Tampa') RETURNING id").arg(m_company);
        const qint64 first = value(twin).toLongLong();
        const qint64 secondTwin = value(twin).toLongLong();
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        ScriptedInteraction user;
        // An invalid QVariant is the answer of a prompt that was left without entering anything.
        user.answer(QStringLiteral("Enter Representative Name ..."), QVariant());
        QList<QPair<qint64, QString>> offered;
        // The picker's own chooser is kept and called from the replacement, so the real parent
        // list is shown while the candidates are noted on the way.
        const auto choose = picker.ChooseParent;
        picker.ChooseParent = [&offered, choose](const QList<QPair<qint64, QString>> &candidates) {
            offered = candidates;
            return choose(candidates);
        };
        // One flag carries two findings: it is true at the end only if the late office was missing
        // before the refresh and found after it.
        bool refreshShown = false, foundAfterRefresh = true;
        int offeredTwins = 0, chosen = -1;
        // The parent list: the second of the two alike.
        user.answerWith(QStringLiteral("Select Parent Entity"), [&] {
            const QStringList entries = user.choices.constLast();
            for (int i = 0; i < entries.size(); ++i)
                if (entries.at(i).startsWith(QStringLiteral("Office: Twin Office")))
                    offeredTwins++, chosen = i;
            return QVariant(chosen);
        });
        RunWhenShown(
            watcher, picker,
            [&] {
                auto *refresh = picker.findChild<QToolButton *>(QStringLiteral("btnRefresh"));
                QVERIFY(refresh);
                refreshShown = refresh->isVisible();
                const qint64 late = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                         "'Late Office') RETURNING id").arg(m_company)).toLongLong();
                // The office was inserted after the list was read, so this Locate is expected to
                // fail, and the next line depends on that.
                foundAfterRefresh = picker.adsMaster->Locate(QStringLiteral("id"), late);
                refresh->click();
                foundAfterRefresh = !foundAfterRefresh && picker.adsMaster->Locate(QStringLiteral("id"), late);
                // The refresh and the search have moved the cursor, and both calls below work on
                // the current row.
                QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_rep));
                picker.AddCopyAs();
                picker.SetReportTo();
                picker.btnCancel->click();
            });
        picker.PickRepresentative(int(m_domain));
        QVERIFY(refreshShown);
        QVERIFY(foundAfterRefresh);
        QVERIFY(user.told().contains(QStringLiteral(" ERROR: Representative name is empty.")));
        QCOMPARE(offeredTwins, 2);
        // The shown entries and the noted candidates run in the same order, so the index chosen in
        // one finds the id in the other.
        QVERIFY(chosen >= 0 && chosen < offered.size());
        // string_agg would give two ids if both twins had been linked, and the id of the wrong
        // twin if the link had been made by text.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(parent_orgbox_id::text, ',') FROM quendrix.pl_orgbox_relationship WHERE "
                                      "child_orgbox_id = %1 AND parent_orgbox_id IN (%2, %3)").arg(m_rep).arg(first).arg(secondTwin))
                     .toString(),
                 QString::number(offered.at(chosen).first));
        // Frees the shared representative from the link, which the tests after this one do not
        // expect.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox_relationship WHERE parent_orgbox_id IN (%1, %2)")
                               .arg(first).arg(secondTwin)));
    }

    // The catch-all entries follow the pool's companies: without a dealers' company "Add
    // Representative @Dealers" stays off; with one, the representative the editor makes gets an
    // office of its own and the list stands on it. Edit shows the row's kind and shows the row
    // as edited.
    void pickerAddsUnderCatchAllsAndEdits()
    {
        const qint64 individuals = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) "
                                                        "VALUES (%1, 'Individuals', 'IND', 1) RETURNING id").arg(m_domain)).toLongLong();
        // The pool gets a company for individuals but none for dealers, 0 meaning no company here.
        // The two actions should therefore differ.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET individual_group_id = %1, dealer_group_id = 0 WHERE id = %2")
                               .arg(individuals).arg(m_pool)));
        // The pool's row was read before the update, so the query is closed and opened again for
        // the Dm to see the new groups.
        m_dm->qryPool->Close();
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("INTK"));
        m_dm->qryPool->Open();
        // A new representative is made as its editor's OK would make it; an edit renames it.
        PartiesRecorder editors;
        editors.saved = true;
        qint64 made = 0;
        // Called while the picker waits for an editor, and does to the database what the editor's
        // OK would have done. The request's text tells a new representative from an edit.
        editors.whileAsked = [&](const QString &request) {
            if (request.startsWith(QLatin1String("new representative"))) {
                made = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, "
                                                  "'Ivy Walkin') RETURNING id").arg(individuals)).toLongLong();
                // Hands the new id back to the picker, which needs it to make the office and to
                // find the row.
                editors.newRepresentative = made;
            } else {
                m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET name = name || ' (edited)' WHERE id = %1").arg(made));
            }
        };
        TfrmAdjusterVendorSelect picker(m_dm.get());
        ModalWatcher watcher;
        QStringList seen;
        RunWhenShown(watcher, picker, [&] {
            // The two flags are noted as text, so the whole course of the script can be compared
            // as one list: '0' for dealers, '1' for individuals.
            seen << QString::number(picker.actAddAdjusterDealers->isEnabled())
                 << QString::number(picker.actAddAdjusterIndividuals->isEnabled());
            picker.actAddAdjusterIndividuals->trigger();
            seen << picker.adsMaster->FieldByName(QStringLiteral("name"))->AsString() << picker.actEditOrgbox->text();
            picker.actEditOrgbox->trigger();
            // The editor changed the name in the table alone, so the picker has to read the row
            // again to show '(edited)'.
            seen << picker.adsMaster->FieldByName(QStringLiteral("name"))->AsString();
            picker.cmbFilter->setCurrentIndex(picker.cmbFilter->findText(QStringLiteral("Offices")));
            picker.cmbFilterChange();
            QVERIFY(picker.adsMaster->Locate(QStringLiteral("id"), m_office));
            // On an office the same action changes its caption, without having been triggered.
            seen << picker.actEditOrgbox->text();
            picker.btnCancel->click();
        });
        picker.PickRepresentative(int(m_domain));
        QCOMPARE(seen, QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Ivy Walkin"),
                                    QStringLiteral("Edit Representative..."), QStringLiteral("Ivy Walkin (edited)"),
                                    QStringLiteral("Edit Office...")}));
        QCOMPARE(editors.asked, QStringList({QStringLiteral("new representative of %1").arg(individuals),
                                             QStringLiteral("orgbox %1 type 3 of %2").arg(made).arg(individuals)}));
        // Follows default_office from the representative to the office and checks in one text its
        // type 1, its name, its link down to the representative and its company. The name has no
        // '(edited)' because the office was made before the renaming.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', o.type, o.name, r.child_orgbox_id, o.company_id) FROM quendrix.pl_orgbox o "
                                      "JOIN quendrix.pl_orgbox_relationship r ON r.parent_orgbox_id = o.id "
                                      "WHERE o.id = (SELECT default_office FROM quendrix.pl_orgbox WHERE id = %1)").arg(made)).toString(),
                 QStringLiteral("1:Ivy Walkin:%1:%2").arg(made).arg(individuals));
        // Removes the group from the pool so that it does not carry over. The company itself
        // stays.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET individual_group_id = NULL WHERE id = %1").arg(m_pool)));
    }

    // "Vendor TFPs" lists the company's own plans only, by code.
    void vendorTfpsListTheCompanysPlans()
    {
        const qint64 other = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                                  "(%1, 'Other Vendor', 'OTV', 1) RETURNING id").arg(m_domain)).toLongLong();
        // The codes are chosen to test the order: t1 comes before T2 only if case is ignored,
        // because capital letters have the lower character codes. T0 would come first of all if
        // the other vendor's plans were listed.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES "
                                          "(%1, 'T2', 'Long Haul', 1), (%1, 't1', 'Local', 1), (%2, 'T0', 'Not Ours', 1)")
                               .arg(m_company).arg(other)));
        TfrmEditTFP plans(m_dm.get());
        ModalWatcher watcher;
        QStringList listed;
        RunWhenShown(watcher, plans, [&] {
            // Reads the cells by row and field index, so the rows are taken in the order in which
            // the window lists them.
            for (int row = 0; row < plans.adsMaster->RecordCount(); ++row)
                listed << plans.adsMaster->CellValue(row, plans.adsMaster->FieldByName(QStringLiteral("tfp_name"))->Index()).toString();
            plans.btnOk->click();
        });
        plans.Execute(int(m_company));
        QCOMPARE(plans.windowTitle(), QStringLiteral("Vendor TFPs"));
        QCOMPARE(listed, QStringList({QStringLiteral("Local"), QStringLiteral("Long Haul")}));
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
        // Starts as -1, a count no list can have, so a handler that never ran is not mistaken for
        // an empty list.
        int listed = -1;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &window)
                return;
            caption = window.windowTitle();
            // Taken when the window is shown, by which time the assignments have been made and
            // listed.
            listed = window.adsMaster->RecordCount();
            window.btnOk->click();
        };
        window.DealerName = QStringLiteral("Dealer Direct");
        window.AssignmentCount = 3;
        // Gets the company only, yet the new assignments are expected under m_office, as the count
        // by filing_id below checks.
        window.Execute(int(m_company));
        QCOMPARE(caption, QStringLiteral("Create Empty Assignment(s) For Dealer Direct"));
        QCOMPARE(listed, 3);
        // Counts in the table itself, apart from the window's list. The condition on call_date
        // leaves out the assignments of the accepting test, which are filed under the same office
        // but have a call date.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND filing_id = %2 AND "
                                      "action_pending = 1 AND trunc(created_date) = current_date AND pickup_date IS NULL "
                                      "AND call_date IS NULL")
                           .arg(m_pool).arg(m_office)).toInt(),
                 3);
        // A count of 0 only lists.
        window.AssignmentCount = 0;
        // The list still has the 3 made before; making any more would raise it.
        window.Execute(int(m_company));
        QCOMPARE(listed, 3);
    }
};

} // namespace tst_intakeservices_db

// Supplies main() for this class. Since windows are created, the application object has to be one
// that supports widgets.
QTEST_MAIN(tst_intakeservices_db::TestIntakeServicesDb)
#include "tst_intakeservices_db.moc"
