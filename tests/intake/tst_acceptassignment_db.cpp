// Accepting an assignment on the offscreen platform against the real schema: the findings the
// memo lists for records of each kind, the duplicate claim search, the vendor cascade, the fee
// plan the save requires, and what "Save And Accept" and "Only Save" store and print.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"
#include "intake/acceptassignment.h"
#include "intake/intakewindows.h"
#include "intake/newassignment.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_acceptassignment_db {

// The tests share one database, one data module and the base rows made in initTestCase(). A test
// adds its own vehicles with vehicle(), lets runOpen() show the editor and work in it, and then
// reads the stored row back with SQL. Vehicles stay in the database after a test, so a test that
// searches across vehicles has to keep its own apart from the rest.
class TestAcceptAssignmentDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Works on the connection of m_db, so it has to be destroyed first; the order of the members
    // and cleanupTestCase() both see to that.
    std::unique_ptr<Dm> m_dm;
    // Ids of the base rows, 0 until initTestCase() has inserted them.
    qint64 m_pool = 0, m_domain = 0, m_vendor = 0, m_rep = 0, m_office = 0, m_twoPlanOffice = 0, m_yard = 0, m_plan = 0;
    qint64 m_otherVendorOffice = 0;
    // Raised before use, so the first vehicle gets stock number 6001.
    int m_nextStock = 6000;
    // The papers the editor asks for.
    std::unique_ptr<PrintingRecorder> m_printed;

    // Serves inserts as well as queries: with RETURNING id, one call adds the row and gives back
    // its key.
    QVariant value(const QString &sql) { return m_db->value(sql); }

    // The callers use type 1 for an office and type 3 for a representative. Name and phone go in
    // with one arg() call, so a percent sign in the name is not taken for the place of the phone.
    qint64 orgbox(qint64 company, int type, const QString &name, const QString &phone)
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, phone) VALUES (%1, %2, '%3', "
                                    "'%4') RETURNING id").arg(company).arg(type).arg(name, phone)).toLongLong();
    }

    // The row in pl_vfp_office ties the plan to an office. How many plans an office has is what
    // the fee plan tests turn on: the Tampa office gets one, the Miami office two.
    qint64 plan(qint64 vendor, qint64 office, const QString &name)
    {
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order, active) "
                                               "VALUES (%1, '%2', 1, 1) RETURNING id").arg(vendor).arg(name)).toLongLong();
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(id).arg(office));
        return id;
    }

    // A complete, unaccepted vehicle of the vendor's office; changes is an UPDATE's SET list
    // applied after the insert.
    qint64 vehicle(const QString &changes = QString())
    {
        // The %2 stands twice in the statement, as stock number and inside the claim number:
        // vehicle 6001 gets the claim CL-6001. Vehicles left with this default therefore never
        // count as duplicates of each other.
        const qint64 id = value(QStringLiteral(
            "INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, created_date, filing_id, adjuster_id, "
            "vfp_id, location_id, vin, year, make, model, nicb_type, nicb_make, acv, location_zip, location_city, "
            "location_state, location_county, claim_num) VALUES (%1, %2, 1, sysdate(), %3, %4, %5, %6, "
            "'1FTEX1EP5JKF00001', 2018, 'FORD', 'F150', 0, 'FORD', 9000, '33602', 'TAMPA', 'FL', 'HILLSBOROUGH', "
            "'CL-' || %2) RETURNING id")
                                    .arg(m_pool).arg(++m_nextStock).arg(m_office).arg(m_rep).arg(m_plan).arg(m_yard))
                               .toLongLong();
        // Running as a second statement, the change can replace or blank any column the insert
        // filled. The caller must fill its own placeholders first: a %1 left in changes would be
        // the lowest number remaining and would take the id meant for the WHERE clause.
        if (!changes.isEmpty())
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET %1 WHERE id = %2").arg(changes).arg(id));
        return id;
    }

    // Opens the editor on the vehicle, runs work inside it, then leaves with Cancel unless the
    // work closed it; the editor's modal result. Dialogs the work opens go to other.
    int runOpen(TfrmAcceptAssignment &editor, ModalWatcher &watcher, qint64 id, const std::function<void()> &work,
                const std::function<void(QWidget *)> &other = {})
    {
        // The work is handed over before Execute() is called, because Execute() comes back only
        // when the editor has closed.
        RunWhenShown(
            watcher, editor,
            [&editor, work] {
                work();
                // Work that saved has already closed the editor. If it only looked, or its save
                // was refused, the editor is still up and Cancel ends the run, giving the result 2
                // where a save gives 1.
                if (editor.isVisible())
                    editor.btnCancel->click();
            },
            other);
        return editor.Execute(id, false);
    }

    // The editor gets a plain pointer to the data module, which the test class keeps owning.
    // Callers hold the editor in a local variable, so it is gone before cleanupTestCase() resets
    // the module.
    std::unique_ptr<TfrmAcceptAssignment> editor()
    {
        auto form = std::make_unique<TfrmAcceptAssignment>(m_dm.get());
        form->PrintPauseMs = 0;
        return form;
    }

    // Empty parts are skipped so that an empty memo gives an empty list and not a list with one
    // empty string; the tests compare with QStringList() and rely on this.
    QStringList memo(const TfrmAcceptAssignment &form) const
    {
        return form.memoValidation->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    // The rows are made from the top down, since each insert needs the ids of the ones before:
    // domain, pool and companies, then representatives and offices, their links, the yard and the
    // plans. The data module and its session come after them. If a check fails here, Qt Test runs
    // none of the test functions.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Accept vendors') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('ACPT', 'Accept pool', %1, 700) RETURNING id").arg(m_domain)).toLongLong();
        m_vendor = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor, phone) VALUES "
                                        "(%1, 'Acme Mutual', 1, '813-555-0100') RETURNING id").arg(m_domain)).toLongLong();
        // A second vendor in the same domain, with an office and a representative of its own,
        // serves the tests that change the vendor or compare claims between vendors.
        const qint64 other = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor, phone) VALUES "
                                                  "(%1, 'Beta Casualty', 1, '813-555-0200') RETURNING id").arg(m_domain)).toLongLong();
        m_rep = orgbox(m_vendor, 3, QStringLiteral("Rita Rep"), QStringLiteral("813-555-0101"));
        m_office = orgbox(m_vendor, 1, QStringLiteral("Tampa Office"), QStringLiteral("813-555-0102"));
        m_twoPlanOffice = orgbox(m_vendor, 1, QStringLiteral("Miami Office"), QStringLiteral("305-555-0103"));
        m_otherVendorOffice = orgbox(other, 1, QStringLiteral("Beta Office"), QStringLiteral("813-555-0202"));
        const qint64 otherRep = orgbox(other, 3, QStringLiteral("Bob Rep"), QStringLiteral("813-555-0201"));
        // The insert names no columns, so the values must keep the table's order, office before
        // representative. One representative is tied to both offices of the first vendor.
        for (auto [office, rep] : {std::pair{m_office, m_rep}, std::pair{m_twoPlanOffice, m_rep},
                                   std::pair{m_otherVendorOffice, otherRep}})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(office).arg(rep)));
        m_yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North Yard', "
                                      "'NY') RETURNING id").arg(m_pool)).toLongLong();
        // The Tampa office has this plan alone, so the editor can choose it unasked. The two Miami
        // plans leave the choice open.
        m_plan = plan(m_vendor, m_office, QStringLiteral("Tampa Plan"));
        plan(m_vendor, m_twoPlanOffice, QStringLiteral("Miami Low"));
        plan(m_vendor, m_twoPlanOffice, QStringLiteral("Miami High"));
        QVERIFY(m_plan > 0 && m_yard > 0);
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is changed in a local copy and handed back through SetSession(). It has to
        // name the pool and the vendor domain inserted above, as the vehicles and vendors of the
        // tests belong to them.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("ACPT");
        session.LoginDomain = QStringLiteral("ACPT");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
        m_printed = std::make_unique<PrintingRecorder>();
    }

    void cleanupTestCase()
    {
        // The reverse of the order in which they were made; the database goes last because the
        // data module still uses its connection.
        m_printed.reset();
        m_dm.reset();
        m_db.reset();
    }

    // A row changes the complete vehicle and names the lines that must be in the memo and those
    // that must not. A line in neither list is not judged.
    void memoLinesByRecord_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The order matters: rows below take the YEAR line with at(0) and the remaining four with
        // mid(1).
        const QStringList vehicleLines{"YEAR must be filled in or VIN DECODE Button must be pressed...",
                                       "MAKE must be filled in or VIN DECODE Button must be pressed...",
                                       "MODEL must be filled in or VIN DECODE Button must be pressed...",
                                       "NICB TYPE must be selected...", "NICB MAKE must be selected..."};
        QTest::newRow("complete") << "" << QStringList()
                                  << (QStringList{"VIN must be filled in...", "VENDOR FEE PLAN must be selected...",
                                                  "ACV must be set...", "AUCTION YARD must be selected..."}
                                      + vehicleLines);
        // With no VIN the memo asks for the VIN alone. The lines about year, make and NICB make
        // stay out although those columns are empty too.
        QTest::newRow("no VIN") << "vin = NULL, year = NULL, make = NULL, nicb_make = NULL"
                                << QStringList{"VIN must be filled in..."} << vehicleLines;
        // An item marked as no vehicle needs none of the vehicle data, so the same gaps and more
        // bring no line.
        QTest::newRow("non-vehicle item") << "not_vehicle = 1, vin = NULL, year = NULL, make = NULL, model = NULL, "
                                             "nicb_type = NULL, nicb_make = NULL"
                                          << QStringList() << (QStringList{"VIN must be filled in..."} + vehicleLines);
        // Once there is a VIN, each missing value is reported by itself: the YEAR line appears and
        // the other four do not.
        QTest::newRow("VIN without year") << "year = NULL" << QStringList{vehicleLines.at(0)} << vehicleLines.mid(1);
        // A value above zero can still count as not set: 0.5 brings the line, while the 9000 of
        // the complete vehicle does not.
        QTest::newRow("ACV of a half") << "acv = 0.5" << QStringList{"ACV must be set..."} << QStringList();
        QTest::newRow("ZIP without county") << "location_county = NULL"
                                            << QStringList{"COUNTY must be selected or ZIP DECODE Button must be pressed..."}
                                            << QStringList{"LOCATION ZIP should be filled in..."};
        QTest::newRow("no yard") << "location_id = NULL" << QStringList{"AUCTION YARD must be selected..."} << QStringList();
        // With two plans on the office the editor cannot decide, so the finding stays until
        // someone chooses.
        QTest::newRow("two plans, none chosen")
            << QStringLiteral("filing_id = %1, vfp_id = NULL").arg(m_twoPlanOffice)
            << QStringList{"VENDOR FEE PLAN must be selected..."} << QStringList();
        // The office's single plan is filled in by the editor, so the finding is absent; the test
        // also checks which plan was taken.
        QTest::newRow("one plan, none chosen") << "vfp_id = NULL" << QStringList()
                                               << QStringList{"VENDOR FEE PLAN must be selected..."};
    }

    void memoLinesByRecord()
    {
        QFETCH(QString, changes);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const qint64 id = vehicle(changes);
        auto form = editor();
        ModalWatcher watcher;
        // The values are copied out while the editor is open and judged after runOpen() has
        // returned, since a failed check inside the lambda would leave only the lambda. The -1 in
        // plan cannot be mistaken for an id or for an empty field.
        QStringList lines;
        bool okEnabled = false;
        qint64 plan = -1;
        runOpen(*form, watcher, id, [&] {
            lines = memo(*form);
            okEnabled = form->btnOk->isEnabled();
            plan = form->adsMaster->FieldByName(QStringLiteral("vfp_id"))->Value().toLongLong();
        });
        // Findings are advice at this point: the accept button is enabled for each row of the
        // table, even with the VIN missing.
        QVERIFY(okEnabled);
        for (const QString &line : std::as_const(present))
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" missing from: ") + lines.join('|')));
        for (const QString &line : std::as_const(absent))
            QVERIFY2(!lines.contains(line), qPrintable(line + QStringLiteral(" in: ") + lines.join('|')));
        // The vehicle was stored with vfp_id NULL, so the id found in the open record was put
        // there by the editor.
        if (QByteArray(QTest::currentDataTag()) == "one plan, none chosen")
            QCOMPARE(plan, m_plan);
    }

    // Another pending vehicle of the same vendor and pool with the claim number up to
    // punctuation and case is a duplicate; one of another vendor, or no longer pending, is not.
    void duplicateClaims_data()
    {
        QTest::addColumn<QString>("otherClaim");
        QTest::addColumn<bool>("otherVendor");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same text") << "AB-1234" << false << 1 << true;
        // Without punctuation, spaces and case both claims are the same. With the suffix 6010, for
        // example, "ab 12/34.6010" and "AB-12346010" both come down to AB12346010.
        QTest::newRow("punctuation and case") << "ab 12/34." << false << 1 << true;
        QTest::newRow("another number") << "AB-1235" << false << 1 << false;
        QTest::newRow("another vendor") << "AB-1234" << true << 1 << false;
        QTest::newRow("no longer pending") << "AB-1234" << false << 0 << false;
    }

    void duplicateClaims()
    {
        QFETCH(QString, otherClaim);
        QFETCH(bool, otherVendor);
        QFETCH(int, pending);
        QFETCH(bool, duplicate);
        // Each row its own claim number, so the rows do not see each other's vehicles.
        const QString suffix = QString::number(m_nextStock);
        // The suffix must be read before this call, which raises m_nextStock. For the row with
        // another vendor only filing_id moves to the other office while the representative stays,
        // so it is the office that decides whose claim it is.
        const qint64 other = vehicle(QStringLiteral("claim_num = '%1', filing_id = %2, action_pending = %3")
                                         .arg(otherClaim + suffix)
                                         .arg(otherVendor ? m_otherVendorOffice : m_office)
                                         .arg(pending));
        // The search answers with a stock number, not with the row's id, so the number is fetched
        // for the comparison.
        const QString otherStock = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(other)).toString();
        const qint64 id = vehicle(QStringLiteral("claim_num = 'AB-1234%1'").arg(suffix));
        auto form = editor();
        ModalWatcher watcher;
        QString found;
        QStringList lines;
        // The search is asked directly and its result is also looked for in the memo, so a hit
        // that is found but not reported would fail.
        runOpen(*form, watcher, id, [&] {
            found = form->DuplicateClaimStock();
            lines = memo(*form);
        });
        // No duplicate is told by an empty string; QString treats null and empty as equal here.
        QCOMPARE(found, duplicate ? otherStock : QString());
        QCOMPARE(lines.contains(QStringLiteral("Duplicate Claim # Found: Stock #%1...").arg(otherStock)), duplicate);
    }

    // The yard, fee plan and tow company drop down with their rows' columns.
    void dropDownColumns()
    {
        const qint64 id = vehicle();
        auto form = editor();
        ModalWatcher watcher;
        QStringList titles;
        runOpen(*form, watcher, id, [&] {
            // The casts give the braced list one element type, which the loop needs.
            for (const QComboBox *box : {static_cast<QComboBox *>(form->cmbYard), static_cast<QComboBox *>(form->cmbVfp), form->cmbTowCompany})
                titles << dropDownTitles(box);
        });
        // Titles are compared letter for letter and in column order, one string for each box,
        // joined with a bar.
        QCOMPARE(titles, (QStringList{QStringLiteral("Yard Name|Short Name|City|Network|Default|Zelto"),
                                      QStringLiteral("Name|Code|Order|Active|Manual|Non-Vehicle|Start Date|End Date|Notes"),
                                      QStringLiteral("Tow Company|State|County|ZIP|Tow Fee|Preffered")}));
    }

    // Choosing again the representative the vehicle has keeps its office and fee plan.
    void repickedRepresentativeKeepsTheOffice()
    {
        const qint64 id = vehicle();
        auto form = editor();
        ModalWatcher watcher;
        QStringList before, after;
        runOpen(*form, watcher, id, [&] {
            // Read from the open record and not from the database, since nothing is saved in this
            // test.
            const auto fields = [&form] {
                return QStringList{form->adsMaster->FieldByName(QStringLiteral("filing_id"))->AsString(),
                                   form->adsMaster->FieldByName(QStringLiteral("vfp_id"))->AsString()};
            };
            before = fields();
            const int same = form->cmbRepresentative->currentIndex();
            // An index of -1 would mean that the box does not show the vehicle's representative,
            // and there would be nothing to pick again.
            QVERIFY(same >= 0);
            // Setting the index from code does not send activated(), so the signal is sent by hand
            // to stand for the user's choice.
            Q_EMIT form->cmbRepresentative->activated(same);
            after = fields();
        });
        // The first value is checked against the known office, so that two equally empty records
        // cannot pass as unchanged.
        QCOMPARE(before.first(), QString::number(m_office));
        QCOMPARE(after, before);
    }

    void changingTheVendorClearsItsPeople()
    {
        const qint64 id = vehicle();
        auto form = editor();
        ModalWatcher watcher;
        QStringList phonesBefore, after;
        QString lookupTitle;
        // Runs while the click on btnVendorLookup is still waiting for the lookup dialog. Locate()
        // moves the dataset to the wanted vendor, and accept() then closes the dialog with that
        // row current.
        const auto chooseBeta = [&](QWidget *dialog) {
            auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
            QVERIFY(lookup);
            lookupTitle = lookup->windowTitle();
            QVERIFY(lookup->grdLookup->DataSet()->Locate(QStringLiteral("name"), QStringLiteral("Beta Casualty")));
            lookup->accept();
        };
        runOpen(*form, watcher, id, [&] {
            // The phones before the change show that the vendor, representative and office were
            // all loaded, so the blanks found later come from the change.
            phonesBefore = {form->lblVendorPhone->text(), form->lblRepresentativePhone->text(), form->lblOfficePhone->text()};
            // The vendor is chosen in its lookup dialog.
            form->btnVendorLookup->click();
            const auto field = [&form](const char *name) {
                return form->adsMaster->FieldByName(QLatin1String(name))->AsString();
            };
            after = {field("adjuster_id"), field("filing_id"), field("vfp_id"), form->lblVendorPhone->text(),
                     form->lblRepresentativePhone->text(), form->lblOfficePhone->text()};
        }, chooseBeta);
        QCOMPARE(phonesBefore, (QStringList{"813-555-0100", "813-555-0101", "813-555-0102"}));
        // The cleared ids read as "0" and not as empty text. The vendor's phone already belongs to
        // the new vendor, while the phones of the representative and the office are blank.
        QCOMPARE(after, (QStringList{"0", "0", "0", "813-555-0200", "", ""}));
        QCOMPARE(lookupTitle, QStringLiteral("Vendor"));
        // Cancel kept the vehicle as it was.
        QCOMPARE(value(QStringLiteral("SELECT filing_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toLongLong(), m_office);
    }

    void savingNeedsAPlanWhenThereAreTwo()
    {
        const qint64 id = vehicle(QStringLiteral("filing_id = %1, vfp_id = NULL").arg(m_twoPlanOffice));
        auto form = editor();
        ModalWatcher watcher;
        // The save is refused and the editor stays open, so the Cancel in runOpen() is what ends
        // it.
        runOpen(*form, watcher, id, [&] { form->btnOk->click(); });
        // One message has to name what is missing. The office is set on this vehicle, so it must
        // not be named along with the plan.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.at(0).contains(QStringLiteral(" - VENDOR FEE PLAN must be selected!")), qPrintable(watcher.texts.at(0)));
        QVERIFY(!watcher.texts.at(0).contains(QStringLiteral("VENDOR OFFICE")));
        QVERIFY(value(QStringLiteral("SELECT accepted_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
        // Holds only because the tests that print clear the recorder when they finish; a new test
        // that prints has to do the same.
        QCOMPARE(m_printed->asked, QStringList());
    }

    // "Accept Assignment..." of the vehicle lists opens one editor for the run, whatever
    // vehicle it is opened on.
    void oneEditorServesTheRun()
    {
        const qint64 first = vehicle();
        const qint64 second = vehicle();
        TFrameRegistry registry;
        RegisterIntakeWindows(registry);
        TfrmNewAssignment list;
        list.SetDataModule(m_dm.get());
        ModalWatcher watcher;
        QList<bool> seenBefore;
        QList<qint64> opened;
        // Other dialogs are left alone. Each time the editor shows, it is asked for the mark of an
        // earlier showing, marked, and then closed with Cancel.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *form = qobject_cast<TfrmAcceptAssignment *>(dialog);
            if (!form)
                return;
            // A property that was never set reads as false. The second call can therefore read
            // true only if it shows the very object marked by the first.
            seenBefore << form->property("shownBefore").toBool();
            form->setProperty("shownBefore", true);
            opened << form->adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
            form->btnCancel->click();
        };
        // Leaving with Cancel makes the call return false.
        QVERIFY(!RunAcceptAssignment(m_dm.get(), list.window(), first));
        QVERIFY(!RunAcceptAssignment(m_dm.get(), list.window(), second));
        // The same window came twice, yet with a different vehicle loaded each time.
        QCOMPARE(seenBefore, (QList<bool>{false, true}));
        QCOMPARE(opened, (QList<qint64>{first, second}));
    }

    // The bottom bar: "Validate Assignment" at the left; from the right Cancel, "Save And
    // Accept" and "Only Save"; no button covers another, each caption shows whole.
    void bottomButtonsStandApart()
    {
        const qint64 id = vehicle();
        auto form = editor();
        ModalWatcher watcher;
        QList<QRect> places;
        QStringList cut;
        runOpen(*form, watcher, id, [&] {
            // The list runs from left to right as the buttons should stand, and the check of their
            // places below depends on it. Places are read while the editor is open, when its
            // layout has been carried out.
            for (QPushButton *button : {form->btnValidate, form->btnOnlySave, form->btnOk, form->btnCancel}) {
                places << button->geometry();
                // A caption counts as whole when the button is at least 8 pixels wider than its
                // text.
                if (button->width() < button->fontMetrics().horizontalAdvance(button->text()) + 8)
                    cut << button->text();
            }
        });
        QCOMPARE(cut, QStringList());
        // QRect::right() is the last pixel inside the button, so buttons that touch still pass:
        // one at 0 with width 80 ends at 79, before a neighbour that starts at 80.
        for (int i = 0; i + 1 < places.size(); ++i)
            QVERIFY2(places.at(i).right() < places.at(i + 1).left(), qPrintable(QString::number(i)));
    }

    // Each button does its own work when the mouse presses it where it shows: "Validate
    // Assignment" lists the findings and lets an accepted vehicle be accepted again (which
    // reprints and keeps the date); "Only Save" stores without accepting or printing.
    void buttonsAnswerWhereTheyShow_data()
    {
        // The clicks are object names, pressed in order. A result of 1 comes from a save and 2
        // from the Cancel of runOpen(); "none" is what the query gives for an empty date.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("acceptedDate");
        QTest::newRow("validate, then accept again") << true << QStringList{"btnValidate", "btnOk"} << 1 << true << "2026-01-05";
        QTest::newRow("validate alone") << true << QStringList{"btnValidate"} << 2 << false << "2026-01-05";
        QTest::newRow("only save") << false << QStringList{"btnOnlySave"} << 1 << false << "none";
    }

    void buttonsAnswerWhereTheyShow()
    {
        QFETCH(bool, accepted);
        QFETCH(QStringList, clicks);
        QFETCH(int, result);
        QFETCH(bool, printed);
        QFETCH(QString, acceptedDate);
        // The date lies on a fixed day, so a new stamp on the second accept would show as a
        // difference.
        const qint64 id = vehicle(accepted ? QStringLiteral("accepted_date = DATE '2026-01-05'") : QString());
        auto form = editor();
        ModalWatcher watcher;
        bool okAfterValidate = false;
        m_printed->asked.clear();
        const int closed = runOpen(*form, watcher, id, [&] {
            for (const QString &name : std::as_const(clicks)) {
                clickAtPlace(form->pnlBottom->findChild<QPushButton *>(name));
                // Read at once after validating, because the next click may close the editor.
                if (name == QLatin1String("btnValidate"))
                    okAfterValidate = form->btnOk->isEnabled();
            }
        });
        QCOMPARE(closed, result);
        if (clicks.contains(QStringLiteral("btnValidate")))
            QVERIFY(okAfterValidate);
        QCOMPARE(!m_printed->asked.isEmpty(), printed);
        QCOMPARE(value(QStringLiteral("SELECT coalesce(to_char(accepted_date, 'YYYY-MM-DD'), 'none') FROM quendrix.pl_inventory "
                                      "WHERE id = %1").arg(id)).toString(),
                 acceptedDate);
        m_printed->asked.clear();
    }

    // Leaving "Insured" after typing copies the trimmed name into a blank claimant; a claimant
    // there already stays.
    void insuredCopiedToClaimant_data()
    {
        // The claimant is a piece of SQL put into the SET list as it stands, so a name carries its
        // own quotes while NULL goes without.
        QTest::addColumn<QString>("claimant");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank claimant") << "NULL" << "Ina Insured";
        QTest::newRow("claimant there") << "'Carl Claimant'" << "Carl Claimant";
    }

    void insuredCopiedToClaimant()
    {
        QFETCH(QString, claimant);
        QFETCH(QString, expected);
        const qint64 id = vehicle(QStringLiteral("claimant = %1, insured = NULL").arg(claimant));
        auto form = editor();
        ModalWatcher watcher;
        runOpen(*form, watcher, id, [&] {
            // The copy happens when the box loses the focus, and focus moves reliably only in an
            // active window, so the test waits for that first.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            form->txtInsured->setFocus();
            // Typed key by key, since setting the text from code would not count as the user's
            // typing. The spaces around the name show that it is trimmed.
            QTest::keyClicks(form->txtInsured, QStringLiteral("  Ina Insured "));
            QTest::keyClick(form->txtInsured, Qt::Key_Tab);
            // Saved so that the result can be read from the database, as stored and not just as
            // shown.
            form->btnOnlySave->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT claimant FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), expected);
    }

    // A ZIP decoded into another state brings that state's counties, so the County box shows the
    // decoded county.
    void zipDecodeBringsTheStatesCounties()
    {
        // Gives each state a county to list. Rows that are already there are kept.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.zip_codes (zip, city, county, state) VALUES "
                                          "('33602', 'Tampa', 'HILLSBOROUGH', 'FL'), ('30301', 'Atlanta', 'FULTON', 'GA') "
                                          "ON CONFLICT DO NOTHING")));
        const qint64 id = vehicle();
        auto form = editor();
        // A fixed answer replaces the real decoding. It ignores the ZIP it is given, so the
        // vehicle's 33602 in Florida is decoded into Georgia and the state has to change.
        form->DecodeZip = [](const QString &, QString &city, QString &county, QString &state) {
            city = QStringLiteral("Atlanta");
            county = QStringLiteral("FULTON");
            state = QStringLiteral("GA");
            return true;
        };
        ModalWatcher watcher;
        QString before, after;
        bool beside = false;
        // Sharing a parent widget is the measure for standing beside a box; the vendor's lookup
        // button is held to it as well.
        runOpen(*form, watcher, id, [&] {
            // The ZIP's and the VIN's "..." sit beside their boxes.
            beside = form->btnDecodeZip->parentWidget() == form->txtLocationZip->parentWidget()
                     && form->btnDecodeVin->parentWidget() == form->txtVIN->parentWidget()
                     && form->btnVendorLookup->parentWidget() == form->cmbVendor->parentWidget();
            // The county is read on both sides of the click, so the test sees the box leave the
            // old state's county for the new one.
            before = form->cmbCounty->currentText();
            clickAtPlace(form->btnDecodeZip);
            after = form->cmbCounty->currentText();
        });
        QCOMPARE(before, QStringLiteral("HILLSBOROUGH"));
        QCOMPARE(after, QStringLiteral("FULTON"));
        QVERIFY(beside);
    }

    void onlySaveStoresWithoutAcceptingOrPrinting()
    {
        const qint64 id = vehicle();
        auto form = editor();
        ModalWatcher watcher;
        const int result = runOpen(*form, watcher, id, [&] {
            form->txtClaimant->setText(QStringLiteral("Carl Claimant"));
            // QLineEdit::setText() does not send editingFinished(), so the signal is sent by hand
            // to let the editor take the text as an edit.
            Q_EMIT form->txtClaimant->editingFinished();
            form->btnOnlySave->click();
        });
        QCOMPARE(result, 1);
        // Date and claimant come back as one string, so a single comparison shows that the edit
        // was stored and the vehicle was not accepted.
        QCOMPARE(value(QStringLiteral("SELECT coalesce(to_char(accepted_date, 'YYYY'), 'none') || ':' || claimant FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("none:Carl Claimant"));
        QCOMPARE(m_printed->asked, QStringList());
    }

    // The first accept stamps the server's time and prints the label, then the pickup order
    // (two copies by default); an accepted vehicle opens with the button disabled until it is
    // validated, and a second accept prints again without touching the date.
    void acceptStampsOnceAndPrintsInOrder()
    {
        const qint64 id = vehicle();
        const QString before = value(QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")).toString();
        auto form = editor();
        ModalWatcher watcher;
        QCOMPARE(runOpen(*form, watcher, id, [&] { form->btnOk->click(); }), 1);
        // The lists are compared in order, so a pickup order printed ahead of the label would
        // fail.
        QCOMPARE(m_printed->asked,
                 (QStringList{QStringLiteral("file label %1 on the label printer").arg(id),
                              QStringLiteral("pickup %1 print both copies").arg(id)}));
        // The stamp is the database server's clock, not the workstation's.
        QVERIFY(value(QStringLiteral("SELECT accepted_date >= timestamp '%1' FROM quendrix.pl_inventory WHERE id = %2")
                          .arg(before).arg(id)).toBool());
        // The date is moved to a fixed day before the second accept; a new stamp would replace it
        // and be seen at the end.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET accepted_date = DATE '2026-01-05' WHERE id = %1").arg(id)));
        m_printed->asked.clear();

        // Both start with the opposite of what is expected, so the checks fail if the work never
        // ran and read them.
        bool okAtOpen = true;
        QStringList memoAtOpen{QStringLiteral("not read")};
        QCOMPARE(runOpen(*form, watcher, id, [&] {
                     // The state at opening must be read before btnValidate is clicked, as that
                     // click enables the button and fills the memo.
                     okAtOpen = form->btnOk->isEnabled();
                     memoAtOpen = memo(*form);
                     // Button 1 asks for a single copy: the request recorded below ends in "print"
                     // and no longer in "print both copies".
                     form->rgPickupOrder->button(1)->setChecked(true);
                     // Has to come before btnOk, since a click on a disabled button does nothing.
                     form->btnValidate->click();
                     form->btnOk->click();
                 }),
                 1);
        QVERIFY(!okAtOpen);
        QCOMPARE(memoAtOpen, QStringList());
        QCOMPARE(m_printed->asked,
                 (QStringList{QStringLiteral("file label %1 on the label printer").arg(id), QStringLiteral("pickup %1 print").arg(id)}));
        QCOMPARE(value(QStringLiteral("SELECT to_char(accepted_date, 'YYYY-MM-DD') FROM quendrix.pl_inventory WHERE id = %1").arg(id))
                     .toString(),
                 QStringLiteral("2026-01-05"));
        // Leaves the recorder empty for the tests that expect nothing printed.
        m_printed->asked.clear();
    }

    // A failing stamp takes the edits back with it and prints nothing; the editor stays open.
    void aFailedStampKeepsTheEditorOpen()
    {
        const qint64 id = vehicle();
        // The trigger refuses just the step from no accepted date to one. An update that leaves
        // the date empty passes, so the claimant alone could be saved and its loss later shows
        // that the edits were taken back with the stamp.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.refuse_stamp() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.accepted_date IS NOT NULL AND OLD.accepted_date IS NULL THEN RAISE EXCEPTION 'stamp refused'; END IF; "
            "RETURN NEW; END $$")));
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON quendrix.pl_inventory FOR EACH ROW "
                                          "EXECUTE FUNCTION quendrix.refuse_stamp()")));
        auto form = editor();
        ModalWatcher watcher;
        bool stillOpen = false;
        runOpen(*form, watcher, id, [&] {
            // An edit made before the accept, to be looked for in the database afterwards.
            form->txtClaimant->setText(QStringLiteral("Lost Edit"));
            Q_EMIT form->txtClaimant->editingFinished();
            form->btnOk->click();
            // Read inside the work, because runOpen() clicks Cancel right after it.
            stillOpen = form->isVisible();
        });
        // Dropped ahead of the checks: a failed check leaves the function at once, and the trigger
        // would then refuse the stamps of later tests.
        m_db->exec(QStringLiteral("DROP TRIGGER refuse_stamp ON quendrix.pl_inventory"));
        QVERIFY(stillOpen);
        // The database's own reason has to reach the user in the message.
        QVERIFY2(watcher.texts.join('|').contains(QStringLiteral("stamp refused")), qPrintable(watcher.texts.join('|')));
        QCOMPARE(m_printed->asked, QStringList());
        // The first "none" shows that the claimant was not stored, the second that the vehicle is
        // still unaccepted.
        QCOMPARE(value(QStringLiteral("SELECT coalesce(claimant, 'none') || ':' || coalesce(to_char(accepted_date, 'YYYY'), "
                                      "'none') FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("none:none"));
    }
};

} // namespace tst_acceptassignment_db

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, at the end.
QTEST_MAIN(tst_acceptassignment_db::TestAcceptAssignmentDb)
#include "tst_acceptassignment_db.moc"
