// The car editor, the photos daemon and the camera against the running application server:
// an edit goes to the database and back, a closed vehicle's change is refused by the server for
// a clerk (and allowed for an administrator), a VIN is decoded and the damage computed by the
// server, the daemon stores a complete set of photos with its vehicle, and a picture from the
// camera's image-folder source lands in the file store.
#include "../printing/pdftext.h"
#include "appserverprocess.h"
#include "loginsession.h"
#include "frame/barcode/barcodedispatcher.h"
#include "frame/controls/radiogroup.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/filestore.h"
#include "frame/services/combinedpdf.h"
#include "frame/services/pdfforms.h"
#include "frame/tabs/seam.h"
#include "inventory/acquirepicture.h"
#include "inventory/carphotostore.h"
#include "inventory/editcarqa.h"
#include "inventory/locate.h"
#include "inventory/photosdaemon.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "common/zexception.h"
#include "frame/datamodule/dataconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tst_careditor_e2e {

namespace {

// The pool's code. The users are created under it, initTestCase finds the pool row by it, and both
// sessions log in with it, so these uses have to agree. The cross-pool test relies on its own
// code, CAROTH, being different.
const QString kDomain = QStringLiteral("CARE2E");
// Saves a plain w x h picture. The format is passed explicitly, so the spelling of the extension
// does not matter. A failed QVERIFY marks the test as failed but returns from this helper only;
// the calling test goes on.
void writeJpeg(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(path, "JPG"));
}

// The final invoice as a one-page PDF naming the vehicle.
bool writeFinalInvoice(qint64 inventoryId, const QString &pdfPath)
{
    // The painter is declared after the writer and so destroyed first, which ends the painting and
    // completes the PDF before the caller reads it. At QPdfWriter's default of 1200 dpi the text
    // position (1200, 2400) is 1 inch across and 2 inches (50.8 mm) down from the painter's
    // origin.
    QPdfWriter writer(pdfPath);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    // Below the stamp, which stands 5 mm from the top left of every page.
    painter.drawText(QPointF(1200, 2400), QStringLiteral("Final Invoice %1").arg(inventoryId));
    // The result is constant, so in combinedVehiclePdf the invoiceFails flag alone decides whether
    // the invoice hook reports success.
    return true;
}

} // namespace

// Runs its slots in the order they are declared, between initTestCase and cleanupTestCase, against
// one database, one server process and two logged-in sessions. The tests make their own vehicle or
// tow call, act through a session or a form, and then check the stored rows directly in the
// database. The sessions and the vendor's company are shared, so a change made to them in one test
// is still there for the following ones.
class TestCarEditorE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built from *m_db, so it is declared after it. Members are destroyed in reverse order, which
    // ends the sessions before the server and the server before the database even if
    // cleanupTestCase has not run.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    std::unique_ptr<ConnectionDm> m_admin;
    // One folder for the files of all tests, removed together with the test object. File names
    // have to differ between tests, as receipt.jpg and fax_receipt.jpg do, or one test would
    // overwrite another's.
    QTemporaryDir m_files;
    // Filled in by initTestCase and put into each row that vehicle() inserts: the pool, the
    // adjuster and the adjuster's office. They are 0 until then, so vehicle() must not be called
    // earlier.
    qint64 m_pool = 0, m_rep = 0, m_office = 0;

    // Asks the database directly instead of through the application server. The checks therefore
    // see what is really stored, not what a session is allowed to see.
    QVariant value(const QString &sql) { return m_db->value(sql); }

    // One item of a PDF's document information as pdfinfo shows it (poppler-utils).
    static QString pdfInfo(const QString &pdf, const char *item)
    {
        // Runs pdfinfo as a separate program. If it is not installed or does not finish within
        // kHangMs, waitForFinished returns false and the result is an empty string.
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {pdf});
        if (!process.waitForFinished(kHangMs))
            return QString();
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        // The colon makes the whole label match rather than a mere beginning of it. For "Author"
        // the key is "Author:", 7 characters, and the padding that pdfinfo puts before the value
        // is trimmed away.
        const QString key = QString::fromLatin1(item) + u':';
        for (const QString &line : lines) {
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed();
        }
        // An item that is missing gives the same empty string as a failed run, so a caller must
        // not compare the result with a value that may itself be empty.
        return QString();
    }

    // Inserts a vehicle straight into the database and returns its id. Pending 1 gives a vehicle
    // the clerk can edit, 0 one that the server treats as closed. Its make is Ford, which several
    // tests count on as the value before an edit.
    qint64 vehicle(int pending)
    {
        // The control number is one above the highest of all pools. In an empty table nvl gives
        // 700, so the first vehicle gets 701; the next gets 702.
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, adjuster_id, filing_id, "
                                    "action_pending) VALUES (%1, (SELECT nvl(max(ctrl_num), 700) + 1 FROM "
                                    "quendrix.pl_inventory), 'Ford', %2, %3, %4) RETURNING id")
                         .arg(m_pool)
                         .arg(m_rep)
                         .arg(m_office)
                         .arg(pending))
            .toLongLong();
    }

    // Logs a user in and completes the session. It returns an empty pointer when the login fails,
    // since QVERIFY cannot be used in a function that returns a value; the caller checks the
    // pointer.
    std::unique_ptr<ConnectionDm> login(const QString &user, int userId, bool admin)
    {
        auto dm = LoginSession(*m_server, kDomain, user, kPassword, userId, int(m_pool), admin);
        if (!dm)
            return {};
        // Session is copied, completed and handed back through SetSession. The vendor domain is
        // read from the pool row, so initTestCase has to write it there before the first login.
        TSession session = dm->Session;
        session.VendorDomainId = value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toInt();
        // As the login's user query gives it.
        session.FullName = value(QStringLiteral("SELECT fullname FROM quendrix.app_users WHERE id = %1").arg(userId)).toString();
        dm->SetSession(session);
        return dm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so that nothing stored there mixes with
        // the user's own settings and data. It stands first so that it holds for whatever looks up
        // such a path later.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        // createUser reports a failure through an id that is not positive and through the error
        // text, which the check below prints. The id is kept because login() needs it for the
        // session and for reading the full name.
        const int clerkId = AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("carla"), kPassword,
                                                         QStringLiteral("Clerk"), true, &error);
        QVERIFY2(clerkId > 0, qPrintable(error));
        const int adminId = AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("boss"), kPassword,
                                                         QStringLiteral("Pool Admin"), true, &error);
        QVERIFY2(adminId > 0, qPrintable(error));
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toLongLong();
        // The vendor data is built from the top down, as each row needs the id of the one before:
        // domain, company, then the representative and the office, their relationship, and a plan
        // that is tied to the office. The pool is pointed at the same domain.
        const qint64 domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('E2E vendors') RETURNING id")).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vendor_domain_id = %1, ctrl_num = 100 WHERE id = %2")
                               .arg(domain)
                               .arg(m_pool)));
        const qint64 company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                                    "(%1, 'Gulf Mutual', 'GMU', 1) RETURNING id").arg(domain)).toLongLong();
        // Representative and office are rows of the same table and differ by type: 3 for the
        // representative, 1 for the office.
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rob Rep') "
                                     "RETURNING id").arg(company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Main "
                                        "Office') RETURNING id").arg(company)).toLongLong();
        // The insert names no columns, so the values depend on the table's column order: the
        // office first, then the representative.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        const qint64 vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES "
                                                "(%1, 'Plan', 1) RETURNING id").arg(company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(vfp).arg(m_office)));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Comes after the start and before the logins, because both sessions connect to this
        // server. ForgetTestServer in cleanupTestCase is its counterpart.
        TrustTestServer(*m_server);
        // The combined PDFs are expected to carry this name as their Creator, so changing it here
        // means changing those checks too.
        SetAppName(QStringLiteral("Zelto"));
        m_clerk = login(QStringLiteral("carla"), clerkId, false);
        QVERIFY(m_clerk);
        m_admin = login(QStringLiteral("boss"), adminId, true);
        QVERIFY(m_admin);
    }

    void cleanupTestCase()
    {
        // The sessions go first, while the server is still running, then the server, and last the
        // database it was built on. Resetting a pointer that was never filled does nothing, so
        // this also works after an incomplete initTestCase.
        m_clerk.reset();
        m_admin.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void editRoundTrip()
    {
        const qint64 id = vehicle(1);
        TfrmEditCarAssignment editor(m_clerk.get());
        // Answers message boxes with OK and keeps their texts. The editor is a modal dialog too
        // and reaches onDialog, which tells it from other dialogs by its address; those are
        // rejected so that they cannot hold up the test.
        ModalWatcher watcher(QMessageBox::Ok);
        QString loadedMake;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            // Execute blocks until the editor closes, so the input has to come from inside its
            // event loop. The zero timer runs the lambda after this callback has returned, and
            // with the editor as its context it is dropped if the editor is destroyed first.
            QTimer::singleShot(0, &editor, [&] {
                loadedMake = editor.txtMake->text();
                editor.txtMake->setText(QStringLiteral("Mercury"));
                // QLineEdit sends editingFinished when the user leaves the field or presses Enter,
                // not on setText. It is emitted by hand here so that the editor takes the new text
                // as a finished entry before OK.
                Q_EMIT editor.txtMake->editingFinished();
                editor.btnOk->click();
            });
        };
        // Execute returns 1 after OK; cancelling a new vehicle gives 2 in the test further down.
        // The make was read before it was overwritten, so Ford shows that the row had been loaded.
        QCOMPARE(editor.Execute(id, false), 1);
        QCOMPARE(loadedMake, QStringLiteral("Ford"));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Mercury"));
        // The change history has the edit.
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_translog WHERE inventory_id = %1").arg(id)).toInt() >= 1);
    }

    // A vehicle label scanned while the editor is open switches the editor to that vehicle; a
    // label of no vehicle of the pool leaves it where it is and says so.
    void scannedLabelSwitchesTheOpenEditor()
    {
        const qint64 first = vehicle(1);
        const qint64 scanned = vehicle(1);
        // The second vehicle gets another make, because both start as Ford and the text field
        // could not show which of them is loaded.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET make = 'Saab' WHERE id = %1").arg(scanned)));
        TfrmEditCarAssignment editor(m_clerk.get());
        TBarcodeFrame frame;
        // The dispatcher finds the form to handle a scan through this callback, so the test names
        // the open editor itself and does not depend on which window has the focus.
        frame.ActiveForm = [&editor] { return &editor; };
        TBarcodeDispatcher dispatcher(frame);
        ScriptedInteraction user;
        ModalWatcher watcher(QMessageBox::Ok);
        QString shownMake, keptMake;
        qint64 shownId = 0, keptId = 0;
        // The values are only recorded here and compared after Execute has returned. A failing
        // QCOMPARE inside the lambda would leave just the lambda, skip the Cancel click and keep
        // the editor open.
        RunWhenShown(watcher, editor, [&] {
            // A vehicle label is "40" followed by the vehicle's id: id 12 is scanned as 4012. The
            // second label, 40999999999, therefore asks for vehicle 999999999, the number that the
            // message checked below names.
            dispatcher.DispatchBarcode(QStringLiteral("40") + QString::number(scanned));
            shownMake = editor.txtMake->text();
            shownId = editor.VehicleId;
            dispatcher.DispatchBarcode(QStringLiteral("40999999999"));
            keptMake = editor.txtMake->text();
            keptId = editor.VehicleId;
            editor.btnCancel->click();
        });
        editor.Execute(first, false);
        QCOMPARE(shownMake, QStringLiteral("Saab"));
        QCOMPARE(shownId, scanned);
        QCOMPARE(keptMake, QStringLiteral("Saab"));
        QCOMPARE(keptId, scanned);
        // The editor says so; the dispatcher itself tells nothing.
        QCOMPARE(user.told(), QStringList{QStringLiteral("Vehicle ID 999999999 not found!!!")});
    }

    // Cancel on a new vehicle, confirmed twice, deletes it; the trail of the pool says who deleted
    // it, though the vehicle it names is gone by then.
    void cancelOnANewVehicleDeletesItAndKeepsItsTrail()
    {
        TfrmEditCarAssignment editor(m_clerk.get());
        // Yes is the answer to each message box, so both confirmations of the deletion pass
        // without further steps.
        ModalWatcher watcher(QMessageBox::Yes);
        qint64 id = 0;
        RunWhenShown(watcher, editor, [&] {
            // The id is taken while the editor is open. The row is gone once Execute returns, and
            // the checks below need the id to look for the missing vehicle and for its trail.
            id = editor.Key.toLongLong();
            QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        });
        // No id together with true opens the editor on a new vehicle; the other tests pass an
        // existing id and false.
        QCOMPARE(editor.Execute(QVariant(), true), 2);
        QVERIFY(id > 0);
        QVERIFY(watcher.texts.contains(QStringLiteral("Are You Sure You Want to DELETE this Vehicle?")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
        // The event keeps the vehicle's id in object_id and the pool in pool_id, so it can still
        // be found when there is no inventory row left to join with.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_CAR' "
                                      "AND object_id = %1 AND pool_id = %2").arg(id).arg(m_pool)).toInt(), 1);
    }

    void closedVehicleIsRefusedByTheServer()
    {
        // Pending 0 is what makes the vehicle closed for the server.
        const qint64 id = vehicle(0);
        // The same statement and parameters are used for the clerk and, at the end, for the
        // administrator. The different outcome can then only come from the session that sends
        // them.
        const QString update = QStringLiteral("update pl_inventory set make = :make where id = :id");
        ParamList params;
        params.add(QStringLiteral("make"), QStringLiteral("Changed"));
        params.add(QStringLiteral("id"), id);
        // Sent without the editor, so the refusal comes from the server and not from a check in
        // the form. ExecSQL returns false and leaves the server's message in LastSQLError.
        QVERIFY(!m_clerk->ExecSQL(update, params));
        QVERIFY2(m_clerk->LastSQLError().contains(QStringLiteral("This Vehicle is closed")), qPrintable(m_clerk->LastSQLError()));
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Ford"));

        // Through the editor the clerk is told and nothing is saved.
        TfrmEditCarAssignment editor(m_clerk.get());
        ModalWatcher watcher(QMessageBox::Ok);
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, &editor, [&] {
                editor.txtMake->setText(QStringLiteral("Edited"));
                Q_EMIT editor.txtMake->editingFinished();
                editor.btnOk->click();
            });
        };
        // The result is not checked: what counts is the message and the unchanged row. The direct
        // update before was refused as well, so the make has to be Ford still.
        editor.Execute(id, false);
        QVERIFY(watcher.texts.contains(QStringLiteral("This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!")));
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Ford"));

        // The administrator tier changes it.
        QVERIFY2(m_admin->ExecSQL(update, params), qPrintable(m_admin->LastSQLError()));
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Changed"));
    }

    void vinDecodeAndDamageThroughTheServer()
    {
        const qint64 id = vehicle(1);
        // Written directly to the database before the editor loads the vehicle. With collision,
        // rear and hail all set, the expected primary damage is REAR END, so hail must not win
        // over rear.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET collision = 1, rear = 1, hail = 1 WHERE id = %1")
                               .arg(id)));
        TfrmEditCarAssignment editor(m_clerk.get());
        ModalWatcher watcher(QMessageBox::Yes);
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, &editor, [&] {
                // The order matters: the VIN has to be in its field before it is decoded, and both
                // results have to be in the record before OK saves it.
                editor.txtVIN->setText(QStringLiteral("1HGCM82633A004352"));
                editor.btnVinDecode->click();
                editor.btnCalculateDamage->click();
                editor.btnOk->click();
            });
        };
        QCOMPARE(editor.Execute(id, false), 1);
        QCOMPARE(watcher.texts, QStringList());
        // Joins five columns for a single comparison. concat_ws leaves out a null together with
        // its separator, so a column that was not filled also breaks the match. The make was Ford
        // before, so Honda shows that decoding replaced it.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', vin, year, make, nicb_make, primary_damage) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("1HGCM82633A004352|2003|Honda|HOND|REAR END"));
        // The make codes are shared by every pool: a session reads them and changes none.
        QVERIFY(!m_clerk->ExecSQL(QStringLiteral("update pl_nicb_make set make = 'Changed' where code = 'FORD'"), ParamList()));
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_nicb_make WHERE code = 'FORD'")).toString(),
                 QStringLiteral("Ford"));
    }

    void towingRowsStayWithTheirPool()
    {
        // The clerk stores a vendor pickup place and an address-book entry through the server.
        const qint64 id = vehicle(1);
        // The location that the two editor calls below work from. The street, 4 Dock Rd, is what
        // the later query looks for in the vendor's pickup places.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_name = 'Pier 4', location_address = "
                                          "'4 Dock Rd', location_city = 'Tampa', location_state = 'FL', location_zip = "
                                          "'33602' WHERE id = %1").arg(id)));
        TfrmEditCarAssignment editor(m_clerk.get());
        ModalWatcher watcher(QMessageBox::Yes);
        // The results are carried out of the lambda and checked after the editor has closed. If
        // one is false, the texts of the message boxes are printed with the failure.
        bool stored[2] = {};
        // The look-ups wait for the server, so the work must start only once.
        RunWhenShown(watcher, editor, [&] {
            stored[0] = editor.AddVendorPickupLocation();
            stored[1] = editor.AddToAddressBook();
            editor.btnOk->click();
        });
        QCOMPARE(editor.Execute(id, false), 1);
        QVERIFY2(stored[0] && stored[1], qPrintable(watcher.texts.join(QLatin1Char('\n'))));
        // The company's id was local to initTestCase, so it is read again through the office.
        const qint64 company = value(QStringLiteral("SELECT company_id FROM quendrix.pl_orgbox WHERE id = %1").arg(m_office)).toLongLong();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_shipto WHERE company_id = %1 AND type = "
                                      "'PICKUP' AND delivery_address = '4 Dock Rd'").arg(company)).toInt(), 1);

        // The vehicle on a sale line of the pool's auction.
        const qint64 auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, "
                                                    "'E2E', trunc(now()) + interval '2 days') RETURNING id").arg(m_pool)).toLongLong();
        const qint64 line = value(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name) VALUES (%1, 'Lane') "
                                                 "RETURNING id").arg(m_pool)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, "
                                          "run_number) VALUES (%1, %2, %3, '1')").arg(auction).arg(id).arg(line)));
        // The vehicle's place in the sale is held twice, in the auction's row for it and in its
        // own auction_id. Both are set here because the procedure called below is expected to
        // clear both.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = %1 WHERE id = %2").arg(auction).arg(id)));

        // A clerk of another pool, speaking to the server directly, reaches none of it.
        QString error;
        // A second pool with a clerk of its own. Its session uses the same server and the same
        // tables, so what it can reach depends on the login alone.
        const int otherId = AppServerProcess::createUser(*m_db, QStringLiteral("CAROTH"), QStringLiteral("olga"), kPassword,
                                                         QStringLiteral("Clerk"), true, &error);
        QVERIFY2(otherId > 0, qPrintable(error));
        const int otherPool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'CAROTH'")).toInt();
        auto other = LoginSession(*m_server, QStringLiteral("CAROTH"), QStringLiteral("olga"), kPassword, otherId, otherPool, false);
        QVERIFY(other);
        // The pickup place and the address-book entry have been stored by now, so a count of 0
        // means that the rows are hidden from this session, not that the tables are empty.
        QCOMPARE(other->GetSQLValue(QStringLiteral("select count(*) from pl_company_shipto")), QStringLiteral("0"));
        QCOMPARE(other->GetSQLValue(QStringLiteral("select count(*) from pl_address_book")), QStringLiteral("0"));
        ParamList shipto;
        shipto.add(QStringLiteral("company_id"), company);
        QVERIFY(!other->ExecSQL(QStringLiteral("insert into pl_company_shipto (company_id, delivery_address, type) values "
                                               "(:company_id, '1 Rogue St', 'PICKUP')"), shipto));
        // An update finds no row to change.
        other->ExecSQL(QStringLiteral("update pl_company_shipto set delivery_address = 'Moved' where company_id = :company_id"),
                       shipto);
        // The parameters are used twice, first by the other pool's clerk and then by the pool's
        // own. The second call succeeds with exactly these values, so the first cannot have failed
        // merely because of a wrong parameter.
        ParamList off;
        off.add(QStringLiteral("AUCTIONID"), auction);
        off.addNull(QStringLiteral("SALELINEID"), ParamType::Integer);
        off.add(QStringLiteral("INVENTORYID"), id);
        off.add(QStringLiteral("RENUMBERING"), 0);
        // An exception and a call without effect are both accepted. The proof lies in the direct
        // queries that follow, which must find the sale row and the vehicle's auction_id
        // untouched.
        try {
            other->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE"), off);
        } catch (const ZException &) {
            // Refused outright is as good as reaching nothing.
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(id)).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT auction_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toLongLong(), auction);
        // One query covers both attempts: the inserted address and the updated one. It is also the
        // real check of the update, whose return value is ignored because changing no row need not
        // be an error.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_shipto WHERE delivery_address IN ('1 Rogue "
                                      "St', 'Moved')")).toInt(), 0);

        // The pool's own clerk takes it off the sale through the same call.
        m_clerk->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE"), off);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(id)).toInt(), 0);
        QVERIFY(value(QStringLiteral("SELECT auction_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
    }

    void daemonStoresACompleteSet()
    {
        const qint64 id = vehicle(1);
        // The path ends in a slash because the file names and the Done and Dups folders are simply
        // appended to it.
        const QString folder = m_files.filePath(QStringLiteral("daemon/"));
        QDir().mkpath(folder);
        // The name is "30", the id padded with zeros to ten digits, the picture's number in
        // brackets and "_A". For id 42 and picture 1 this gives 300000000042(1)_A.jpg. Five files
        // make a complete set for the setting checked below.
        for (int n = 1; n <= 5; ++n)
            writeJpeg(folder + QStringLiteral("30%1(%2)_A.jpg").arg(id, 10, 10, QLatin1Char('0')).arg(n), 64, 48);
        // This name carries no vehicle id, so the file must end up in the invalid folder and must
        // not count towards the set.
        writeJpeg(folder + QStringLiteral("IMG_0001.JPG"), 32, 24);

        TCarPhotosDaemon daemon(m_clerk.get());
        // Comes before the folders are filled in, so the test's own paths stand whatever was
        // loaded.
        daemon.LoadSettings();
        daemon.txtDirName->setText(folder);
        daemon.txtDoneDirName->setText(folder + QStringLiteral("Done/"));
        daemon.txtDupsDirName->setText(folder + QStringLiteral("Dups/"));
        // The first choice for the number of photos has to be 5, matching the five files written
        // above.
        QCOMPARE(daemon.rgNumPhotos->Items().first(), QStringLiteral("5"));
        QVERIFY(daemon.StartDaemon());
        // Scan is called directly, so the test does not wait for the daemon to begin a round by
        // itself; the checks start after StopDaemon.
        QVERIFY(daemon.Scan());
        daemon.StopDaemon();

        QVERIFY2(QFileInfo::exists(daemon.InvalidDir() + QStringLiteral("IMG_0001.JPG")), qPrintable(daemon.txtLog->toPlainText()));
        // Exactly five files: the whole set has been moved here and IMG_0001.JPG has not.
        QCOMPARE(QDir(folder + QStringLiteral("Done")).entryList(QDir::Files).size(), 5);
        // The stock photo, the first file, is the last slot.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(',', picture1, picture5) FROM quendrix.pl_inventory WHERE id = %1").arg(id))
                     .toString(),
                 QStringLiteral("30%1(2)_A.jpg,30%1(1)_A.jpg").arg(id, 10, 10, QLatin1Char('0')));
        QList<TStoredFile> stored;
        QVERIFY(m_clerk->ListStoredFiles(id, stored, kCarPhotos));
        QCOMPARE(stored.size(), 5);
        // The store's index knows them.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.s3file WHERE object_type = 'CARPHOTOS' AND object_id = %1 "
                                      "AND filecategory = 'PHOTO'").arg(id)).toInt(), 5);
        QVERIFY(daemon.txtLog->toPlainText().contains(QStringLiteral("5 photos are copied for ID=%1...").arg(id)));
    }

    // A vehicle's combined PDF: its final invoice first, then its stored paper documents of the
    // combined kinds (a picture becomes a page, another kind stays out), the claim number on
    // every page; a document with a comma in its name is fetched like any other; one that cannot
    // be read is left out and named while the others still make the PDF; a vehicle whose invoice
    // cannot be made gets no PDF.
    void combinedVehiclePdf()
    {
        const qint64 id = vehicle(1);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET claim_num = 'CLM-77' WHERE id = %1").arg(id)));
        // Two pictures stored in the same way but under different kinds. TowReceipt belongs in the
        // combined PDF, Misc does not.
        const QString receipt = m_files.filePath(QStringLiteral("receipt.jpg"));
        writeJpeg(receipt, 400, 300);
        const QString other = m_files.filePath(QStringLiteral("other.jpg"));
        writeJpeg(other, 200, 100);
        QVERIFY(m_clerk->AddStoredDocuments(QStringLiteral("TowReceipt"), id, {receipt}, kCarPhotos));
        QVERIFY(m_clerk->AddStoredDocuments(QStringLiteral("Misc"), id, {other}, kCarPhotos));
        // AddStoredFile is given no kind, so the name has to carry it: the id, the kind and the
        // rest, joined by underscores. For id 42 that is "42_TowReceipt_front, left.jpg".
        const QString commaName = QStringLiteral("%1_TowReceipt_front, left.jpg").arg(id);
        writeJpeg(m_files.filePath(commaName), 300, 200);
        QVERIFY(m_clerk->AddStoredFile(id, m_files.filePath(commaName), kCarPhotos));
        const QString brokenName = QStringLiteral("%1_CheckInSheet_scan.jpg").arg(id);
        {
            // The inner block ends the life of the QFile, which closes it and writes its content
            // to disk before the file is stored. The text is no valid JPEG, although name and kind
            // are those of a paper document.
            QFile broken(m_files.filePath(brokenName));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("the scanner stopped here");
        }
        QVERIFY(m_clerk->AddStoredFile(id, m_files.filePath(brokenName), kCarPhotos));

        PrintingRecorder invoice;
        bool invoiceFails = false;
        // Captures the flag by reference, so setting invoiceFails later changes what the next
        // build meets without a new hook.
        invoice.invoicePdf = [&invoiceFails](qint64 car, const QString &path) { return !invoiceFails && writeFinalInvoice(car, path); };
        TDocConverter converter(m_clerk.get());
        converter.OutputFolder = m_files.filePath(QStringLiteral("combined"));
        const QString pdf = converter.BuildCarPDF(id);
        QVERIFY2(!pdf.isEmpty(), qPrintable(converter.LastError));
        // The file is named by the vehicle's control number, while the folder it lies in is named
        // by the vehicle's id.
        QCOMPARE(QFileInfo(pdf).completeBaseName(), value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1")
                                                              .arg(id)).toString());
        QCOMPARE(QFileInfo(pdf).absolutePath(), QDir(converter.OutputFolder).filePath(QString::number(id)));
        QVERIFY(QFile::exists(QDir(converter.OutputFolder).filePath(QStringLiteral("%1/FinalInvoice.pdf").arg(id))));
        // One page for the invoice, one for receipt.jpg and one for the picture with the comma.
        // The Misc picture and the broken scan add none.
        QCOMPARE(PdfPageCount(pdf), 3);
        const QString text = PdfText(pdf);
        QVERIFY2(text.indexOf(QStringLiteral("Final Invoice %1").arg(id)) >= 0, qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Claim # CLM-77")), 3);
        // Only the unreadable scan is reported. The Misc picture is missing here because it was
        // left out for its kind, not for a failure.
        QCOMPARE(converter.Skipped, QStringList{brokenName + QStringLiteral(": could not be read")});
        // The scan's PDF stays beside the scan in the work folder.
        QCOMPARE(PdfPageCount(QDir(converter.OutputFolder).filePath(QStringLiteral("%1/%1_TowReceipt_front, left.pdf").arg(id))), 1);
        // pdfInfo gives an empty string when it fails, so with an empty full name the next
        // comparison could pass without any author in the PDF.
        QVERIFY(!m_clerk->Session.FullName.isEmpty());
        QCOMPARE(pdfInfo(pdf, "Author"), m_clerk->Session.FullName);
        QCOMPARE(pdfInfo(pdf, "Creator"), QStringLiteral("Zelto"));
        QVERIFY(!pdfInfo(pdf, "CreationDate").isEmpty());

        // The second build uses the same folder, where the files of the first one lie. It must
        // still return an empty path and not offer the earlier PDF.
        invoiceFails = true;
        QVERIFY(converter.BuildCarPDF(id).isEmpty());
        QVERIFY(!converter.LastError.isEmpty());
    }

    // "E-Mail PDF File With All Vehicle Docs..." of a vehicle list mails the vehicle's combined
    // PDF to its vendor's fax through the pool's gateway: the company's fax without its blanks,
    // brackets, dashes and dots (a slash and letters stay), then the pool's fax suffix.
    void combinedPdfMailGoesToTheVendorsFax()
    {
        const qint64 id = vehicle(1);
        // Traced through the rule above: the brackets, the blanks and the dot go, the slash and
        // the letters stay, so this value becomes 813555/0141FAX. The suffix set in the session
        // below is added to that.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET fax = '(813) 555/01.41 FAX' WHERE id = "
                                          "(SELECT company_id FROM quendrix.pl_orgbox WHERE id = %1)")
                               .arg(m_office)));
        const QString receipt = m_files.filePath(QStringLiteral("fax_receipt.jpg"));
        writeJpeg(receipt, 400, 300);
        QVERIFY(m_clerk->AddStoredDocuments(QStringLiteral("TowReceipt"), id, {receipt}, kCarPhotos));
        // This changes the clerk's shared session and is not undone, so the tests after this one
        // run with the suffix set.
        TSession session = m_clerk->Session;
        session.FaxSuffix = QStringLiteral("@fax.example");
        m_clerk->SetSession(session);
        PrintingRecorder invoice;
        invoice.invoicePdf = [](qint64 car, const QString &path) { return writeFinalInvoice(car, path); };

        TfrmLocate locate;
        locate.SetDataModule(m_clerk.get());
        locate.FormActivate();
        locate.SetFieldFilter(QStringLiteral("ID"), QString::number(id), QString(), 1, 0);
        // The list has to hold just this vehicle, because the mail action works on the list and
        // the question answered below speaks of 1 E-Mail(s).
        QCOMPARE(locate.adsMaster->RecordCount(), 1);
        QList<TMailMessage> sent;
        // Takes the place of the real sending: the message is kept for the checks, and true
        // reports it as sent, so nothing leaves the machine.
        locate.SendMailMessage = [&sent](const TMailMessage &message, QString *) {
            sent << message;
            return true;
        };
        ScriptedInteraction user;
        user.answer(QStringLiteral("With All Documents Combined"), true);
        user.answer(QStringLiteral("You Are About To Process 1 E-Mail(s)"), true);
        // Brings the actions up to date with the filtered list. Triggering a disabled QAction does
        // nothing, so the enabled state is checked first; otherwise the test would only fail
        // later, on the missing mail.
        locate.UpdateActions();
        QAction *mail = locate.findChild<QAction *>(QStringLiteral("actEMailPDFFromDocs"));
        QVERIFY(mail && mail->isEnabled());
        mail->trigger();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'\n')));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).To, QStringList{QStringLiteral("813555/0141FAX@fax.example")});
    }

    // A tow call's combined PDF: its charge invoices and paper files, "TowCall # " and the id on
    // every page, the user as its author; a tow call without such papers gets none.
    void combinedTowCallPdf()
    {
        const QString towCalls = QStringLiteral("Zelto.TowCalls");
        const qint64 call =
            value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool)).toLongLong();
        // The counterpart that gets a photo only, so it has a stored document but none of a kind
        // that goes into the PDF.
        const qint64 bare =
            value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool)).toLongLong();
        // Three kinds are stored and two of them count: the charge invoice and the paper file give
        // the 2 pages expected below, the photo gives none.
        for (const QString &type : {QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile"), QStringLiteral("Photo")}) {
            const QString scan = m_files.filePath(type + QStringLiteral(".jpg"));
            writeJpeg(scan, 400, 300);
            QVERIFY(m_clerk->AddStoredDocuments(type, call, {scan}, towCalls));
        }
        // Uses the Photo.jpg that the loop above has written, so it has to come after it.
        QVERIFY(m_clerk->AddStoredDocuments(QStringLiteral("Photo"), bare, {m_files.filePath(QStringLiteral("Photo.jpg"))}, towCalls));

        TDocConverter converter(m_clerk.get());
        converter.OutputFolder = m_files.filePath(QStringLiteral("towcalls"));
        const QString pdf = converter.BuildTowCallPDF(call);
        QVERIFY2(!pdf.isEmpty(), qPrintable(converter.LastError));
        QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("TowCall_%1.pdf").arg(call));
        QCOMPARE(PdfPageCount(pdf), 2);
        QCOMPARE(PdfText(pdf).count(QStringLiteral("TowCall # %1").arg(call)), 2);
        QCOMPARE(pdfInfo(pdf, "Author"), m_clerk->Session.FullName);
        QCOMPARE(pdfInfo(pdf, "Creator"), QStringLiteral("Zelto"));

        // The call's documents and its PDF lie in the folder named by its id; after the build the
        // work folder is the converter's folder again.
        QCOMPARE(QFileInfo(pdf).absolutePath(), QDir(converter.OutputFolder).filePath(QString::number(call)));
        // Both builds share the converter, so the first must not leave the work folder pointing at
        // its own call's subfolder. WorkFolder ends in a slash, OutputFolder as set here does not.
        QCOMPARE(converter.WorkFolder, converter.OutputFolder + QLatin1Char('/'));
        QVERIFY(converter.BuildTowCallPDF(bare).isEmpty());
        QVERIFY(!QFile::exists(QDir(converter.OutputFolder).filePath(QStringLiteral("%1/TowCall_%1.pdf").arg(bare))));
    }

    void cameraPictureIsStored()
    {
        const qint64 id = vehicle(1);
        const QString images = m_files.filePath(QStringLiteral("camera"));
        QDir().mkpath(images);
        writeJpeg(images + QStringLiteral("/frame.jpg"), 640, 480);
        const QString target = m_files.filePath(QStringLiteral("front.jpg"));

        // The folder of images stands in for a camera, so no device is needed. The frame keeps the
        // picture's own 640 x 480 although 1024 x 768 is asked for here.
        TfrmVid camera(target, 1024, 768, MakeImageFolderSource(images, nullptr));
        QVERIFY(camera.StartPreview());
        QVERIFY(camera.Capture());
        QCOMPARE(camera.ImageWindow->Frame().size(), QSize(640, 480));
        QVERIFY(camera.Save());
        // The saved picture is two pixels smaller than the captured frame in each direction: 640 x
        // 480 becomes 638 x 478.
        QCOMPARE(QImage(target).size(), QSize(638, 478));

        TDataModulePhotoStore store(m_clerk.get());
        QVERIFY(store.Add(id, target));
        QList<TStoredFile> stored;
        QVERIFY(store.List(id, stored));
        // The vehicle is new, so the picture just added must be the only one listed. It is stored
        // under its bare file name, without the folder it came from.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().Name, QStringLiteral("front.jpg"));
    }
};

} // namespace tst_careditor_e2e

// Supplies main() with the application object that the forms need. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_careditor_e2e::TestCarEditorE2e)
#include "tst_careditor_e2e.moc"
