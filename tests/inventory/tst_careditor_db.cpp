// The car editor on the offscreen platform against the real schema: a new vehicle is stored as
// the editor opens and Cancel deletes and logs it; the close box asks about unsaved changes
// (also after an OK that failed validation) and returns OK after Apply; validation names what
// is missing and fills the one fee plan; F8 finds a vehicle by part of its claim number; the
// Photos/Estimates page sorts the stored files, swaps slots and auto-sets a batch of local photos;
// condition-report problems are added, edited and deleted from the CR Data tab; the Lien tab
// makes the vehicle's lien row, which OK saves with the vehicle; the DPV page shows the charge
// figures, takes the price as a percentage of the ACV and is hidden for a sold vehicle unless
// opened for the DPV price. The header: a VIN decode warns of an open duplicate and fills the row with its NICB make; the
// vendor, representative and office keep each other and the fee plan consistent, also through
// "Rep?"; damage, options, tires, owner, announcements and buyback programs go to the database
// and back; the damage description and NICB make functions of the schema.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/services/mapslinks.h"
#include "frame/tabs/seam.h"
#include "inventory/docmanager.h"
#include "inventory/carphotospage.h"
#include "inventory/carphotostore.h"
#include "inventory/careditorseams.h"
#include "inventory/inventoryreports.h"
#include "frame/tabs/frameregistry.h"
#include "printing/preview/frpreview.h"
#include "intake/intakeservices.h"
#include "intake/intakewindows.h"
#include "inventory/editcarqa.h"
#include "inventory/editcrdata.h"
#include "inventory/locate.h"
#include "accountingrecorder.h"
#include "clicktab.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace tst_careditor_db {

namespace {

// A file store in a folder: one sub-folder per vehicle.
class FolderPhotoStore : public TCarPhotoStore
{
public:
    explicit FolderPhotoStore(QString root) : m_root(std::move(root)) {}

    // The vehicle id is the folder's name, so tests can put files in place or look for them
    // without going through the store's interface.
    QString folder(qint64 id) const { return m_root + QLatin1Char('/') + QString::number(id); }
    // A vehicle without a folder gives an empty list and still true, as QDir lists nothing for a
    // missing folder: no photos is not a failure. Sorting by name gives the tests a fixed order to
    // compare with.
    bool List(qint64 id, QList<TStoredFile> &files) override
    {
        files.clear();
        for (const QFileInfo &info : QDir(folder(id)).entryInfoList(QDir::Files, QDir::Name))
            files << TStoredFile{info.fileName(), info.size()};
        return true;
    }
    // names and paths run in parallel, one target path for each stored name. An old target is
    // removed first because QFile::copy refuses to overwrite. The first file that cannot be copied
    // ends the call with false, and the copies made before it stay.
    bool Get(qint64 id, const QStringList &names, const QStringList &paths) override
    {
        ++gets;
        // Noted before any copying, so a request for a file that does not exist leaves its trace
        // here too.
        fetched << names;
        for (int i = 0; i < names.size(); ++i) {
            QFile::remove(paths.at(i));
            if (!QFile::copy(folder(id) + QLatin1Char('/') + names.at(i), paths.at(i)))
                return false;
        }
        return true;
    }
    // The folder is made on demand, and mkpath also succeeds when it is there already. A stored
    // file of the same name is replaced, and the file keeps its local name.
    bool Add(qint64 id, const QString &path) override
    {
        QDir().mkpath(folder(id));
        const QString target = folder(id) + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile::remove(target);
        return QFile::copy(path, target);
    }
    bool Delete(qint64 id, const QString &name) override { return QFile::remove(folder(id) + QLatin1Char('/') + name); }
    // Handing back the same path means that a photo is stored under its own name and unchanged,
    // which lets a test look for local03.jpg in the vehicle's folder.
    QString Shrink(const QString &path) override { return path; }

    int gets = 0;
    // Gathers the names of all Get calls without ever being cleared, so a test can show that a
    // certain file was not asked for during the whole run.
    QStringList fetched;

private:
    QString m_root;
};

// The format is named outright, so the ending of the path plays no part and .jpg and .JPG both
// work. A failing QVERIFY leaves this helper only: the test is marked as failed, but its caller
// goes on.
void writeJpeg(const QString &path, int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path, "JPG"));
}

// The car editor's documents as the test sees them: each request as a line
// ("<what> <vehicle>"), the PDFs of the tow documents as the test sets them, and what a window
// reads of the database when it opens (the editor must have saved first when the user said so).
class CarEditorRecorder final : public TCarEditorPrints
{
public:
    // Kept in the order of the requests. A test compares the whole list, so a document printed
    // twice or for another vehicle shows up as well.
    QStringList asked;
    // A %1 in pickupOrderPdf is replaced by the vehicle's id on each request, which lets a test
    // see from the stored data which vehicle was printed; stickersPdf is handed out as it is.
    QString pickupOrderPdf, stickersPdf;
    // The default does nothing, so the recorder can call it without a check. Among the overrides
    // here, PreviewConditionReport is the one that calls it.
    std::function<void(qint64 inventoryId)> windowOpened = [](qint64) {};

    void PrintCarStickers(int id) override { asked << QStringLiteral("stickers %1").arg(id); }
    void PrintFileLabel(TdmMain *, int id) override { asked << QStringLiteral("file label %1").arg(id); }
    void PrintPickupOrder(int id) override { asked << QStringLiteral("pickup order %1").arg(id); }
    void PrintFileLabelReport(int id) override { asked << QStringLiteral("file label report %1").arg(id); }
    void PreviewStorageInvoice(int id) override { asked << QStringLiteral("storage invoice %1").arg(id); }
    // The hook runs inside the request, before control returns to the editor. What it reads from
    // the database is therefore what was stored at the moment the window opened.
    void PreviewConditionReport(int report, int id) override
    {
        asked << QStringLiteral("condition report %1 %2").arg(report).arg(id);
        windowOpened(id);
    }
    void PreviewGuaranteeLetterRequest(int id) override { asked << QStringLiteral("letter %1").arg(id); }
    void EmailGuaranteeLetterRequest(int id, const QString &to, const QString &subject) override
    {
        asked << QStringLiteral("mail letter %1 %2 %3").arg(id).arg(to, subject);
    }
    void PrintScreen(const QImage &) override { asked << QStringLiteral("screen"); }
    QString PickupOrderPdfBase64(int id) override { return pickupOrderPdf.arg(id); }
    QString StickersPdfBase64(int) override { return stickersPdf; }
    void EmailPickupOrderAndStickers(int id, const QString &to, const QString &) override
    {
        asked << QStringLiteral("mail tow documents %1 %2").arg(id).arg(to);
    }

private:
    // Being the last member, the scope is built after the list, the strings and the hook that the
    // overrides use, and is destroyed before them.
    TSeamScope<TCarEditorPrints> m_prints{*this};
};

} // namespace

// All tests share one database, one data module and one pool, and run in the order of their
// declaration. Rows stay behind from test to test, so each test makes its own vehicles and reads
// them back by id. Whoever changes the pool row or the session puts it back, best before the
// comparisons, since a failing QCOMPARE leaves the test at once.
class TestCarEditorDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on the connection of m_db and declared after it, so that it is destroyed first.
    std::unique_ptr<Dm> m_dm;
    // One folder for the whole run. The photo tests use sub-folders of their own, and the stores
    // below them are split again by vehicle id, so files of one test do not show up in another.
    QTemporaryDir m_files;
    // Ids of the rows that initTestCase() inserts. newVehicle() relies on the pool, the
    // representative and the office, so it works only after that setup.
    qint64 m_pool = 0, m_company = 0, m_rep = 0, m_office = 0, m_vfp = 0, m_domain = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Inserts an open vehicle of the test pool with the shared representative and office, but
    // without a fee plan unless the caller adds vfp_id. Both arguments are SQL fragments that
    // begin with a comma and must name as many columns as values, for example ", model" with ",
    // 'Focus'". The stock number is the highest one plus one, or 501 in an empty table. Since
    // extra is put in first, it may not contain a %1-style marker of its own.
    qint64 newVehicle(const QString &extra = QString(), const QString &values = QString())
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, adjuster_id, filing_id, "
                                    "action_pending%1) VALUES (%2, (SELECT nvl(max(ctrl_num), 500) + 1 FROM "
                                    "quendrix.pl_inventory), 'Ford', %3, %4, 1%5) RETURNING id")
                         .arg(extra)
                         .arg(m_pool)
                         .arg(m_rep)
                         .arg(m_office)
                         .arg(values))
            .toLongLong();
    }

    // The data module's copy of the pool row, read again after a test changed the row.
    void rereadPool()
    {
        // An open query goes on showing the row as it was read, so it is closed and opened again
        // with the login domain bound anew. Several tests end by closing qryPool instead, which
        // leaves the pool row unread for the next one.
        m_dm->qryPool->Close();
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("EDCAR"));
        m_dm->qryPool->Open();
    }

    // Runs the editor modally on a vehicle; work runs once it shows.
    // Other dialogs the work opens go to other, else they are cancelled.
    int run(TfrmEditCarAssignment &editor, const QVariant &key, bool insert, const std::function<void()> &work,
            ModalWatcher &watcher, const std::function<void(QWidget *)> &other = {})
    {
        // Registered before Execute, which blocks until the editor is closed. The work must
        // therefore close the editor itself, by a button, a key or close(). A QVERIFY that fails
        // inside the work leaves the lambda only and so skips the lines that would close it. The
        // result is 1 after OK and 2 after Cancel.
        RunWhenShown(watcher, editor, work, other);
        return editor.Execute(key, insert);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so what is stored there during the run stays
        // apart from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The rows build on each other: the domain comes first, then the pool and the vendor
        // company in it, the company's representative and office, the link between these two and
        // at last the fee plan with its office.
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Editor vendors') RETURNING id")).toLongLong();
        // The pool's counter starts at 100, so the first vehicle that the editor itself stores
        // gets stock number 101. The first test below expects exactly that number and has to stay
        // ahead of other tests that open the editor for a new vehicle.
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('EDCAR', 'Editor pool', %1, 100) RETURNING id").arg(m_domain)).toLongLong();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                         "(%1, 'Acme Insurance', 'ACM', 1) RETURNING id").arg(m_domain)).toLongLong();
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rita Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Tampa "
                                        "Office') RETURNING id").arg(m_company)).toLongLong();
        // No columns are named, so the values follow the table's own column order: the office
        // first, then the representative.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        // The vendor's one plan, tied to its one office by the next insert. This is what lets OK
        // fill in the plan of a vehicle that has none.
        m_vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES (%1, "
                                     "'Standard', 1) RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(m_vfp).arg(m_office)));
        QVERIFY(m_pool > 0 && m_rep > 0 && m_office > 0 && m_vfp > 0);

        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is copied, changed and handed back as a whole. Tests that need an
        // administrator or a whole-car pool do the same and keep the old copy to restore it.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("EDCAR");
        session.LoginDomain = QStringLiteral("EDCAR");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The data module works on the database's connection, so it has to go before the database
        // does.
        m_dm.reset();
        m_db.reset();
    }

    void newVehicleIsStoredAtOpenAndCancelDeletesAndLogsIt()
    {
        TfrmEditCarAssignment editor(m_dm.get());
        // The answer applies to every message box until setAnswer changes it, so the first Cancel
        // click meets No and the second one Yes.
        ModalWatcher watcher(QMessageBox::No);
        qint64 id = 0;
        bool storedWhileOpen = false, stillOpenAfterNo = false;
        const int result = run(editor, QVariant(), true, [&] {
            // The key is there as soon as the editor shows, because the row was stored on opening.
            // It is copied now since the row will be gone once the editor has closed.
            id = editor.Key.toLongLong();
            storedWhileOpen = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND ctrl_num = 101 "
                                                   "AND action_pending = 1 AND mileage_actual = 1 AND call_date IS NOT NULL").arg(id))
                                  .toInt() == 1;
            // No to the first question keeps the editor and the vehicle.
            editor.btnCancel->click();
            stillOpenAfterNo = editor.isVisible();
            watcher.setAnswer(QMessageBox::Yes);
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(id > 0);
        QVERIFY(storedWhileOpen);
        QVERIFY(stillOpenAfterNo);
        // VehicleId goes on naming the vehicle after its row was deleted.
        QCOMPARE(editor.VehicleId, id);
        QCOMPARE(result, 2);
        // Two questions in a row guard the deletion, and both have to be answered with Yes.
        QVERIFY(watcher.texts.contains(QStringLiteral("Do You Really want to DELETE this Vehicle?")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Are You Sure You Want to DELETE this Vehicle?")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
        // Exactly one log line, tied to the deleted vehicle by its id.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_CAR' "
                                      "AND object_id = %1").arg(id)).toInt(), 1);
    }

    void refusedDeleteOfANewVehicleLeavesNoTrail()
    {
        // The database refuses to delete this one vehicle, as a rule on the schema might.
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        qint64 id = 0;
        run(editor, QVariant(), true, [&] {
            id = editor.Key.toLongLong();
            // The trigger is made while the editor is open because its condition needs the id,
            // which exists only from then on. The bare % in the RAISE text is the placeholder of
            // PL/pgSQL for OLD.id; QString::arg leaves it alone because no digit follows it.
            QVERIFY(m_db->exec(QStringLiteral(
                "CREATE FUNCTION quendrix.test_keep_vehicle() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'vehicle % is kept', OLD.id; END $$; "
                "CREATE TRIGGER test_keep_vehicle BEFORE DELETE ON quendrix.pl_inventory FOR EACH ROW "
                "WHEN (OLD.id = %1) EXECUTE FUNCTION quendrix.test_keep_vehicle()").arg(id)));
            editor.btnCancel->click();
        }, watcher);
        // The trigger goes before the function it depends on, and both go before the checks, so a
        // failing check does not leave the table guarded for later tests.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_keep_vehicle ON quendrix.pl_inventory; "
                                          "DROP FUNCTION quendrix.test_keep_vehicle()")));
        QVERIFY(id > 0);
        // The server's own reason has to reach the user, not just the fact that the deletion
        // failed.
        QVERIFY2(watcher.texts.join(u'\n').contains(QStringLiteral("vehicle %1 is kept").arg(id)), qPrintable(watcher.texts.join(u'\n')));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 1);
        // No log line may claim a deletion that did not take place.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_CAR' "
                                      "AND object_id = %1").arg(id)).toInt(), 0);
    }

    // A deletion log line that the database refuses leaves the deletion of the new vehicle as it
    // is, and nothing is said of it.
    void refusedTrailKeepsTheDeleteOfANewVehicle()
    {
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        qint64 id = 0;
        // This trigger can be made before the editor opens, since its condition is the event type
        // and not a vehicle's id. Events of other types are still logged.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.test_refuse_trail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'no trail today'; END $$; "
            "CREATE TRIGGER test_refuse_trail BEFORE INSERT ON quendrix.pl_exception_event FOR EACH ROW "
            "WHEN (NEW.event_type = 'DELETE_CAR') EXECUTE FUNCTION quendrix.test_refuse_trail()")));
        const int result = run(editor, QVariant(), true, [&] {
            id = editor.Key.toLongLong();
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_refuse_trail ON quendrix.pl_exception_event; "
                                          "DROP FUNCTION quendrix.test_refuse_trail()")));
        QVERIFY(id > 0);
        // The editor ends as after any other cancelled new vehicle, although its log line was
        // refused.
        QCOMPARE(result, 2);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
        // filter() keeps the texts that contain the trigger's message, so an empty list means that
        // the user was not told of the failed log line.
        QCOMPARE(watcher.texts.filter(QStringLiteral("no trail today")), QStringList());
    }

    // The yard of a vehicle on the lot, or sold, changes only for a user whose Locate tab keeps
    // the matching right visible; the Tow In tab shows for the holder of its right. Privilege
    // plays no part.
    void yardAndTowInFollowTheLocateRights_data()
    {
        // One or more column names parted by commas; the test sets each of them to the server's
        // current time.
        QTest::addColumn<QString>("dates");  // the vehicle's columns set
        QTest::addColumn<QString>("hidden"); // the right the security settings hide
        QTest::addColumn<bool>("yardEditable");
        QTest::addColumn<bool>("towIn");
        QTest::newRow("new vehicle") << "" << "actChangeYardToLot" << true << true;
        // The rows "with the right" hide the other of the two yard rights. They would fail if the
        // editor looked at the wrong one.
        QTest::newRow("on the lot with the right") << "moved_to_lot_date" << "actChangeYardSold" << true << true;
        QTest::newRow("on the lot without it") << "moved_to_lot_date" << "actChangeYardToLot" << false << true;
        // Both dates are set here and the right for a vehicle on the lot is hidden, yet the yard
        // stays open: once a vehicle is sold, the right for sold vehicles decides alone.
        QTest::newRow("sold with the right") << "moved_to_lot_date,sale_date" << "actChangeYardToLot" << true << true;
        QTest::newRow("sold without it") << "sale_date" << "actChangeYardSold" << false << true;
        QTest::newRow("no Tow In tab") << "" << "actEditCarTowTAB" << true << false;
    }

    void yardAndTowInFollowTheLocateRights()
    {
        QFETCH(QString, dates);
        QFETCH(QString, hidden);
        QFETCH(bool, yardEditable);
        QFETCH(bool, towIn);
        QString columns, values;
        // Builds the two halves of the insert side by side. "moved_to_lot_date,sale_date" becomes
        // two columns and two sysdate() values; an empty text adds nothing.
        for (const QString &column : dates.split(u',', Qt::SkipEmptyParts)) {
            columns += QStringLiteral(", ") + column;
            values += QStringLiteral(", sysdate()");
        }
        const qint64 id = newVehicle(columns, values);
        // The right is the visibility of an action on the Locate tab, so this tab has to exist
        // while the editor runs, even though it is not shown.
        TfrmLocate locate;
        locate.findChild<QAction *>(hidden)->setVisible(false);
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher;
        bool yardOpen = false, towInShown = false, yardPainted = false;
        run(editor, id, false, [&] {
            // The same yard can be changed on two pages, so both lists must be free for it to
            // count as open.
            yardOpen = !editor.cmbLocation->DataLink().ReadOnly() && !editor.cmbLocationTowIn->DataLink().ReadOnly();
            // A yard the user cannot change shows the button face, one he can the window colour.
            const QPalette standard = QApplication::palette(editor.cmbLocation);
            const QColor expected = standard.color(yardEditable ? QPalette::Base : QPalette::Button);
            yardPainted = true;
            // Both colour roles are compared, because a combo box may be painted from Button or
            // from Base, depending on its style and on whether it can be edited.
            for (const QComboBox *yard : {static_cast<QComboBox *>(editor.cmbLocation), static_cast<QComboBox *>(editor.cmbLocationTowIn)})
                yardPainted = yardPainted && yard->palette().color(QPalette::Button) == expected
                              && yard->palette().color(QPalette::Base) == expected;
            towInShown = editor.pcCarInfo->isTabVisible(editor.pcCarInfo->indexOf(editor.tsTowIn));
            if (!yardEditable) {
                ClickTab(editor.pcCarInfo, editor.tsLocation);
                SaveWindowShot(*editor.tsLocation, "careditor-yard-locked");
            }
            // All findings were copied into local variables before this click, so they can be
            // compared after the editor has closed.
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(yardOpen, yardEditable);
        QVERIFY(yardPainted);
        QCOMPARE(towInShown, towIn);
    }

    // Elec.Info: a tow created in the tow company's system hands over the pickup order and the
    // sticker set and records its event; a tow cancelled takes back the papers not taken yet.
    // Another pool's session neither sees nor adds papers of the vehicle.
    void towDocumentsGoToTheTowSystem()
    {
        const qint64 yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Tow Yard') "
                                                 "RETURNING id").arg(m_pool)).toLongLong();
        // The vehicle starts with a yard and a pickup driver, so that "Tow Create..." is offered
        // at once; the next test shows that the button waits for the driver.
        const qint64 id = newVehicle(QStringLiteral(", location_id, dispatch_driver"),
                                     QStringLiteral(", %1, 'Quick Tow'").arg(yard));
        CarEditorRecorder prints;
        // The %1 is filled with the vehicle's id when the editor asks for the document. The
        // expected text below carries the same id and so proves that the right vehicle's paper was
        // stored.
        prints.pickupOrderPdf = QStringLiteral("UElDS1VQ%1");
        prints.stickersPdf = QStringLiteral("U1RJQ0tFUlM=");
        // Each call opens a new editor on the stored row, presses one named button if it is
        // enabled and cancels. The answer tells whether the step was offered, so a missing or
        // disabled button fails the test instead of passing unnoticed.
        const auto runEditor = [&](const char *button) {
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Yes);
            bool enabled = false;
            run(editor, id, false, [&] {
                editor.chkSendDocsTowerApi->setChecked(true);
                auto *step = editor.findChild<QPushButton *>(QLatin1String(button));
                enabled = step && step->isEnabled();
                editor.pcCarInfo->setCurrentWidget(editor.tsElecInfo);
                SaveWindowShot(editor, "careditor-elec-info");
                if (enabled)
                    step->click();
                editor.btnCancel->click();
            }, watcher);
            return enabled;
        };
        QVERIFY(runEditor("btnTowCreate"));
        // Sorting by id gives the papers in the order in which they were stored. The same query
        // serves again after the tow was cancelled.
        const QString files = QStringLiteral("SELECT string_agg(file_type || ' ' || file_ext || ' ' || file_data, ', ' ORDER BY id) "
                                             "FROM quendrix.pl_inventory_files WHERE inventory_id = %1").arg(id);
        QCOMPARE(value(files).toString(), QStringLiteral("PickupOrder PDF UElDS1VQ%1, StickerSet PDF U1RJQ0tFUlM=").arg(id));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(action_name, ',') FROM quendrix.pl_integration_event WHERE object_id = %1")
                           .arg(id)).toString(),
                 QStringLiteral("CREATE_TOW"));

        const qint64 otherPool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('EDOTH', 'Other') "
                                                      "RETURNING id")).toLongLong();
        // The other pool's delete raises no error, hence the empty text, but it meets no row it
        // may see. The count of 2 further down proves that nothing was removed.
        QCOMPARE(m_db->execAsSession(int(otherPool), 9, QStringLiteral("intruder"), false,
                                     QStringLiteral("DELETE FROM quendrix.pl_inventory_files WHERE inventory_id = %1").arg(id)),
                 QString());
        // An insert cannot pass silently in the way a delete does: for a vehicle of another pool
        // it has to come back with an error text.
        QVERIFY(!m_db->execAsSession(int(otherPool), 9, QStringLiteral("intruder"), false,
                                     QStringLiteral("INSERT INTO quendrix.pl_inventory_files (inventory_id, file_type) VALUES (%1, "
                                                    "'PickupOrder')").arg(id))
                     .isEmpty());
        // A session of the vehicle's own pool is refused here too: an ordinary clerk may not mark
        // the papers as taken.
        QVERIFY(!m_db->execAsSession(int(m_pool), 9, QStringLiteral("clerk"), false,
                                     QStringLiteral("UPDATE quendrix.pl_inventory_files SET processed = now() WHERE inventory_id = %1")
                                         .arg(id))
                     .isEmpty());
        // After the three attempts both papers are still there.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_files WHERE inventory_id = %1").arg(id)).toInt(), 2);

        // The tow system took the pickup order; the cancel takes back the stickers alone.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory_files SET processed = now() WHERE inventory_id = %1 AND "
                                          "file_type = 'PickupOrder'; UPDATE quendrix.pl_inventory SET external_provider = 'TOWSYS', "
                                          "external_id = 5 WHERE id = %1").arg(id)));
        // The row now has an external provider and an id there, and the cancel step has to be
        // enabled for such a vehicle.
        QVERIFY(runEditor("btnTowCancel"));
        // The paper with a processed time stays, as the other system already has it; the one not
        // yet taken is gone.
        QCOMPARE(value(files).toString(), QStringLiteral("PickupOrder PDF UElDS1VQ%1").arg(id));
    }

    // The integration buttons follow the row as it is edited: a pickup driver typed in offers
    // "Tow Create..." before the vehicle is saved, and taking it out withdraws it.
    void towCreateFollowsTheTypedDriver()
    {
        const qint64 yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Driver Yard') "
                                                 "RETURNING id").arg(m_pool)).toLongLong();
        // A yard but no driver: the one thing still lacking is the name typed below.
        const qint64 id = newVehicle(QStringLiteral(", location_id"), QStringLiteral(", %1").arg(yard));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        QList<bool> offered;
        run(editor, id, false, [&] {
            auto *create = editor.findChild<QPushButton *>(QStringLiteral("btnTowCreate"));
            auto *driver = editor.findChild<TDBEdit *>(QStringLiteral("txtDispatchDriver"));
            QVERIFY(create && driver);
            offered << create->isEnabled();
            driver->setFocus();
            // Typing alone does not end the edit. With the focus still in the box, editingFinished
            // is sent by hand so that the text reaches the record; the same is done after clear().
            QTest::keyClicks(driver, QStringLiteral("Quick Tow"));
            Q_EMIT driver->editingFinished();
            offered << create->isEnabled();
            driver->clear();
            Q_EMIT driver->editingFinished();
            offered << create->isEnabled();
            editor.btnCancel->click();
        }, watcher);
        // Off without a driver, on with the typed one, off again when it is taken out, all without
        // a save in between.
        QCOMPARE(offered, (QList<bool>{false, true, false}));
    }

    // "Open DPV Car" is on the popup of the header's DPV status and its caption, which every
    // vehicle shows; a vehicle without a partner says so.
    void openDpvCarFromTheStatusPopup()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        bool onHeader = false;
        run(editor, id, false, [&] {
            // The same action must hang on the status box and on its caption, and the caption must
            // be the box's buddy, so a right click on either one offers it.
            onHeader = editor.cmbDPVStatus->isVisible() && editor.cmbDPVStatus->actions().contains(editor.actOpenDPVCar)
                    && editor.lblDPVStatus && editor.lblDPVStatus->buddy() == editor.cmbDPVStatus
                    && editor.lblDPVStatus->actions().contains(editor.actOpenDPVCar);
            // Triggered from the box's own list of actions, the way its popup would do it. The one
            // message expected below shows that the first entry is the right one.
            editor.cmbDPVStatus->actions().constFirst()->trigger();
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(onHeader);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("This is not a DPV Car!")});
    }

    // The title approver is typed into a box that offers the names typed before.
    void titleApproverKeepsItsHistory()
    {
        // Opened on the same key as the editor's box, so that the test can read the stored names
        // back directly.
        TMruHistory history(QStringLiteral("TitleApprovedBy"));
        const qint64 id = newVehicle();
        // Two editors, one after the other, on the same vehicle: the first stores a name and the
        // second has to offer it before anything is typed.
        for (const QString &name : {QStringLiteral("Ann Able"), QStringLiteral("Bo Baker")}) {
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            QStringList offered;
            run(editor, id, false, [&] {
                // An inactive window passes on no real focus changes, and this test depends on
                // leaving the box.
                editor.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&editor));
                editor.pcCarInfo->setCurrentWidget(editor.tsTitle);
                for (int i = 0; i < editor.cmbFinalTitleApprovedBy->count(); ++i)
                    offered << editor.cmbFinalTitleApprovedBy->itemText(i);
                editor.cmbFinalTitleApprovedBy->setFocus();
                // The box may already show the name saved in the round before; selecting it makes
                // the typed name replace it instead of being added to it.
                editor.cmbFinalTitleApprovedBy->lineEdit()->selectAll();
                QTest::keyClicks(editor.cmbFinalTitleApprovedBy->lineEdit(), name);
                // Moving on to another box ends the typing, as it would for a user who goes on
                // before pressing OK.
                editor.findChild<QWidget *>(QStringLiteral("txtMileageTitle"))->setFocus();
                editor.btnOk->click();
            }, watcher);
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
            QCOMPARE(value(QStringLiteral("SELECT final_title_approved_by FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), name);
            if (name == QLatin1String("Bo Baker"))
                QVERIFY2(offered.contains(QStringLiteral("Ann Able")), qPrintable(offered.join(u'|')));
        }
        // The newest name comes first. Just the first two entries are compared, so older ones
        // behind them do no harm.
        QCOMPARE(history.Entries().mid(0, 2), (QStringList{QStringLiteral("Bo Baker"), QStringLiteral("Ann Able")}));
    }

    void closeBoxAsksAboutChangesAndReturnsOkAfterApply()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        bool openAfterNo = false;
        const int result = run(editor, id, false, [&] {
            // QLineEdit::setText does not send editingFinished, the signal that a finished input
            // would send, so the tests that set a text this way send it themselves.
            editor.txtModel->setText(QStringLiteral("Focus"));
            Q_EMIT editor.txtModel->editingFinished();
            editor.close();
            openAfterNo = editor.isVisible();
            // Apply stores the vehicle and leaves the editor open, so the second close() below has
            // nothing left to ask about.
            editor.btnApply->click();
            // Saved: the close box closes without a question and returns OK.
            editor.close();
        }, watcher);
        QVERIFY(openAfterNo);
        // One question for two close() calls: it belongs to the first one, made before the save.
        QCOMPARE(watcher.texts.count(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                    "saving the changes?")), 1);
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Focus"));
    }

    // "Save and Print Screen" saves and closes, then shows the picture of the editor's screen
    // for the user to print; nothing goes to a printer by itself.
    void printScreenShowsThePicture()
    {
        const qint64 id = newVehicle();
        TFrameRegistry registry; // the program's own prints
        RegisterInventoryReports(registry);
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        int pages = -1;
        const int result = run(editor, id, false, [&] {
            editor.txtModel->setText(QStringLiteral("Screen"));
            Q_EMIT editor.txtModel->editingFinished();
            editor.SaveandPrintScreen1->trigger();
        }, watcher, [&pages](QWidget *dialog) {
            // The picture arrives as a preview window, and its pages are counted before the window
            // is dismissed. If none came, pages would stay at -1.
            if (auto *preview = qobject_cast<TfrmFRPreview *>(dialog))
                pages = preview->PageCount();
            // Every other dialog has to be closed here, because a modal one would hold up the
            // editor's own end.
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QCOMPARE(result, 1);
        // The whole editor makes one page.
        QCOMPARE(pages, 1);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Screen"));
    }

    // "Car Comments" and a condition report save the vehicle first: from then on Cancel is off,
    // the close box closes without a question and returns OK (the caller re-reads the row), and
    // a new vehicle is kept, no longer one to delete.
    void savedByCarCommentsCancelGoesOff_data()
    {
        // The two report rows use different entries of the menu, so both the main and the seller's
        // report are shown to save first.
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("saving");
        QTest::newRow("vehicle, comments") << false << "Car Comments";
        QTest::newRow("new vehicle, comments") << true << "Car Comments";
        QTest::newRow("vehicle, CR report") << false << "CR (Main) Report";
        QTest::newRow("new vehicle, CR report") << true << "CR (Seller) Report";
    }
    void savedByCarCommentsCancelGoesOff()
    {
        QFETCH(bool, insert);
        QFETCH(QString, saving);
        // A new vehicle has no id until the editor has stored it; zero is a placeholder until the
        // work reads the real key.
        const qint64 existing = insert ? 0 : newVehicle();
        CarEditorRecorder prints;
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        qint64 id = existing;
        bool cancelOff = false;
        const int result = run(editor, insert ? QVariant() : QVariant(existing), insert, [&] {
            id = editor.Key.toLongLong();
            QVERIFY(editor.btnCancel->isEnabled());
            // Real key strokes followed by Tab, so the change takes the way a user's input takes
            // through the box into the record.
            editor.txtModel->setFocus();
            editor.txtModel->selectAll();
            QTest::keyClicks(editor.txtModel, QStringLiteral("Escape"));
            QTest::keyClick(editor.txtModel, Qt::Key_Tab);
            if (saving == QLatin1String("Car Comments")) {
                QTest::mouseClick(editor.btnCarComments, Qt::LeftButton);
            } else {
                ClickTab(editor.pcCarInfo, editor.tsCRData);
                // The entry is found by its menu text. Whether exactly one matched shows in the
                // recorder, which must have been asked once.
                for (QAction *report : editor.popCRReports->actions())
                    if (report->text() == saving)
                        report->trigger();
                QCOMPARE(prints.asked.size(), 1);
            }
            // Read right after the window was opened: that the vehicle was saved must show at
            // once, not just when the editor closes.
            cancelOff = !editor.btnCancel->isEnabled();
            QTest::mouseClick(editor.btnCancel, Qt::LeftButton); // off: nothing happens
            editor.close();
        }, watcher);
        QVERIFY(cancelOff);
        QCOMPARE(watcher.texts, QStringList());
        // OK's result although the close box was used, since the caller has a changed row to read
        // again.
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Escape"));
    }

    // The editor fits the screen (its content scrolls where the screen is the smaller) with OK,
    // Cancel and Apply in view; Esc presses neither OK nor Cancel (nothing is asked, the editor
    // stays), the close box closes it, asking first when the vehicle was changed.
    void fitsTheScreenAndEscapeDoesNotClose()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        // Sizes are remembered under the window's name. Without this, a size left by an earlier
        // test would decide how the editor opens.
        TWindowPlacement::Forget(editor.objectName());
        ModalWatcher watcher(QMessageBox::No);
        QSize shown;
        bool buttonsInView = false;
        bool openAfterNo = false;
        bool escapeLeftItOpen = false;
        const int result = run(editor, id, false, [&] {
            // The frame counts too: a window whose inside just fits would still reach over the
            // edge with its title bar.
            shown = editor.frameGeometry().size();
            buttonsInView = true;
            for (QWidget *button : {static_cast<QWidget *>(editor.btnOk), static_cast<QWidget *>(editor.btnCancel),
                                    static_cast<QWidget *>(editor.btnApply)}) {
                // The button's rectangle is moved into the editor's coordinates, so contains() is
                // true only if the whole button lies inside the window.
                const QRect at(button->mapTo(&editor, QPoint(0, 0)), button->size());
                buttonsInView = buttonsInView && editor.rect().contains(at);
            }
            // A fixed size for the picture and for the width check of the VIN box. It is also the
            // size that the second editor below finds remembered.
            editor.resize(1264, 760);
            // A whole VIN shows in its box (frame and margins aside).
            QVERIFY(editor.txtVIN->width() >= editor.txtVIN->fontMetrics().horizontalAdvance(QStringLiteral("1FTEW1EP5JKA21500")) + 8);
            SaveWindowShot(editor, "careditor");
            editor.txtModel->setText(QStringLiteral("Focus"));
            Q_EMIT editor.txtModel->editingFinished();
            QTest::keyClick(&editor, Qt::Key_Escape);
            // Looked at before close(), which adds a question of its own to the texts.
            escapeLeftItOpen = editor.isVisible() && watcher.texts.isEmpty();
            editor.close();
            openAfterNo = editor.isVisible();
            editor.txtModel->setText(QString());
            // Drops the change in the record and the note that there was one, so the last close()
            // asks nothing. This keeps the count of questions at one and gives the result of a
            // cancel.
            editor.CancelAll();
            editor.RecordChanged = false;
            editor.close();
        }, watcher);
        // The available area leaves out task bars and the like, so it can be smaller than the
        // screen itself.
        const QSize free = editor.screen()->availableGeometry().size();
        QVERIFY2(shown.width() <= free.width() && shown.height() <= free.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4").arg(shown.width()).arg(shown.height()).arg(free.width()).arg(free.height())));
        // The smallest height that the layout asks for may be 740 at most, which is 800 less 60
        // for what surrounds the window. Controls added outside the scrolling part count against
        // it.
        QVERIFY(editor.minimumSizeHint().height() <= 800 - 60);
        QVERIFY(buttonsInView);
        QVERIFY(escapeLeftItOpen);
        QVERIFY(openAfterNo);
        QCOMPARE(watcher.texts.count(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                    "saving the changes?")), 1);
        QCOMPARE(result, 2);
        QVERIFY(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());

        // Left at 1264 x 760, it opens again within this smaller screen.
        TfrmEditCarAssignment again(m_dm.get());
        // Nothing is changed in this second editor, so its close box ends it without a question.
        run(again, id, false, [&] {
            shown = again.frameGeometry().size();
            again.close();
        }, watcher);
        QVERIFY2(shown.width() <= free.width() && shown.height() <= free.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4").arg(shown.width()).arg(shown.height()).arg(free.width()).arg(free.height())));
    }

    // What is typed into the focused box counts as a change before Tab leaves it: the close box
    // asks first (No keeps the editor and the text, Yes drops it, nothing stored), and a mileage
    // that is no whole number is refused by its name and stays in the box as typed.
    void textStillInTheBoxCountsAsAChange_data()
    {
        // With false, the model box is left empty and the refused mileage is the one thing at
        // stake.
        QTest::addColumn<bool>("typeModel");
        QTest::newRow("close box") << true;
        // The refused mileage alone is a change the user would lose.
        QTest::newRow("close box, refused mileage only") << false;
    }
    void textStillInTheBoxCountsAsAChange()
    {
        QFETCH(bool, typeModel);
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        bool openAfterNo = false;
        QString keptModel;
        QString keptMileage;
        // Used twice: the first time it meets No and the editor stays, the second time Yes and it
        // closes.
        const auto leave = [&] { editor.close(); };
        const int result = run(editor, id, false, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            auto *mileage = editor.findChild<TDBEdit *>(QStringLiteral("txtMileage"));
            QVERIFY(mileage);
            mileage->setFocus();
            mileage->selectAll();
            // The letter makes the number invalid. It is refused when the focus leaves the box,
            // not while it is typed.
            QTest::keyClicks(mileage, QStringLiteral("45k"));
            editor.txtModel->setFocus();
            // Lets waiting events run, so that a refusal which comes after the focus change has
            // been shown before the text is read.
            QTest::qWait(0);
            keptMileage = mileage->text();
            // The refusal's message box had the focus: the editor is active again.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.txtModel->setFocus();
            editor.txtModel->selectAll();
            // The text is typed without Tab or editingFinished, so it has not been handed over
            // when the close box is used.
            if (typeModel)
                QTest::keyClicks(editor.txtModel, QStringLiteral("Focus"));
            leave();
            openAfterNo = editor.isVisible();
            // Read after the No: the question itself takes the focus away, and the typed text has
            // to outlive that.
            keptModel = editor.txtModel->text();
            watcher.setAnswer(QMessageBox::Yes);
            leave();
        }, watcher);
        QVERIFY2(openAfterNo, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(keptModel, typeModel ? QStringLiteral("Focus") : QString());
        QCOMPARE(keptMileage, QStringLiteral("45k"));
        QVERIFY2(watcher.texts.contains(QStringLiteral("Mileage: \"45k\" is not a whole number.")), qPrintable(watcher.texts.join(u'|')));
        // Asked once for each of the two attempts to close, with the same question.
        QCOMPARE(watcher.texts.count(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                    "saving the changes?")), 2);
        QCOMPARE(result, 2);
        // concat_ws skips NULLs, so the empty text proves that neither the model nor the mileage
        // was stored.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', model, mileage_current) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QString());
    }

    void failedOkStillAsksBeforeDroppingChanges()
    {
        // No representative: OK fails, and the close box must still ask.
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES "
                                               "(%1, 900, 1) RETURNING id").arg(m_pool)).toLongLong();
        TfrmEditCarAssignment editor(m_dm.get());
        // With Yes as the answer, the question about unsaved changes lets the editor go without
        // saving.
        ModalWatcher watcher(QMessageBox::Yes);
        run(editor, id, false, [&] {
            editor.txtMake->setText(QStringLiteral("Kia"));
            Q_EMIT editor.txtMake->editingFinished();
            editor.btnOk->click();
            QVERIFY(editor.isVisible());
            // The mark set by an OK has to be taken back when the check fails. Otherwise the close
            // box would take the editor for one that is already being closed by OK and would not
            // ask.
            QVERIFY(!editor.ClosingByOk);
            editor.close();
        }, watcher);
        // One message names everything that is missing, so all three lines are looked for in the
        // first text.
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - VENDOR COMPANY must be selected!")));
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - REPRESENTATIVE must be selected!")));
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - VENDOR OFFICE must be selected!")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                      "saving the changes?")));
        // Still NULL: neither the failed OK nor the close stored the make that was typed.
        QVERIFY(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
    }

    void okFillsTheOneFeePlanAndSaves()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        const int result = run(editor, id, false, [&] {
            // The row holds no vendor of its own: newVehicle() sets just the representative and
            // the office, and the editor shows the company they belong to.
            QCOMPARE(editor.cmbVendor->currentText(), QStringLiteral("Acme Insurance"));
            // For a look at the window: ZELTO_TEST_SCREENSHOTS names a folder for its pictures.
            if (const QString shots = qEnvironmentVariable("ZELTO_TEST_SCREENSHOTS"); !shots.isEmpty()) {
                editor.grab().save(shots + QStringLiteral("/careditor.png"));
                editor.pcMain->setCurrentWidget(editor.tsPhotos);
                editor.grab().save(shots + QStringLiteral("/careditor-photos.png"));
                // Back to the first page, where the colour box used below lies.
                editor.pcMain->setCurrentIndex(0);
            }
            editor.txtColor->setText(QStringLiteral("Blue"));
            Q_EMIT editor.txtColor->editingFinished();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QVERIFY(editor.ClosingByOk);
        QCOMPARE(watcher.texts, QStringList());
        // Joining with || gives NULL if either part is NULL, so this one comparison needs both the
        // colour and the plan. The plan was not in the row before OK.
        QCOMPARE(value(QStringLiteral("SELECT color || ':' || vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Blue:%1").arg(m_vfp));
    }

    void dpvPageShowsFiguresTakesPercentsAndHidesForSoldVehicles()
    {
        // The page exists only for a pool with this switch on, and the data module has to read the
        // pool row again to notice it.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = 1 WHERE id = %1").arg(m_pool)));
        rereadPool();
        // The 10 stored as the price is what the percentage button takes as its percentage: 10 %
        // of the ACV of 12345 is 1234.5.
        const qint64 id = newVehicle(QStringLiteral(", acv, dpv_pool_price, vfp_id"), QStringLiteral(", 12345, 10, %1").arg(m_vfp));
        // The charge type decides the box. The first amount, 100, shows as auction charges and the
        // second, 40, as advance charges, while the third counts in the total alone: 100 + 40 +
        // 100010.25 = 100150.25. With the payment of 40 inserted next, the net figure is 100150.25
        // - 40 = 100110.25.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, "
                                          "amount) VALUES (%1, 6, 'Storage', 100), (%1, 5, 'Tow', 40), (%1, 1, 'Other', 100010.25)")
                               .arg(id)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, amount, type) "
                                          "VALUES (%1, %2, 40, 2)").arg(id).arg(m_pool)));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QStringList figures;
        int result = run(editor, id, false, [&] {
            QVERIFY(editor.pcCarInfo->isTabVisible(editor.pcCarInfo->indexOf(editor.tsDPV)));
            editor.pcCarInfo->setCurrentWidget(editor.tsDPV);
            for (QLineEdit *box : {editor.txtDPVAuctionCharges, editor.txtDPVAdvCharges, editor.txtDPVTotalCharges,
                                   editor.txtDPVTotalPrepaid, editor.txtDPVNetExpenses})
                figures << box->text();
            // The price typed as a percentage of the ACV: 1234.5 rounds to the even 1234.
            editor.btnDPV_Procent->click();
            // Compares the vehicle's plan with the program's own choice and says both in one
            // message, which is the single text expected below.
            editor.actVFP_Validate->trigger();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        // Amounts to the cent, however large.
        QCOMPARE(figures, (QStringList{QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("100150.25"), QStringLiteral("40"),
                                       QStringLiteral("100110.25")}));
        // Half a unit goes to the even neighbour, so 1234.5 gives 1234; rounding up would give
        // 1235.
        QCOMPARE(value(QStringLiteral("SELECT dpv_pool_price FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toDouble(), 1234.0);
        QCOMPARE(watcher.texts.size(), 1);
        QCOMPARE(watcher.texts.constFirst(),
                 QStringLiteral("Current VFP  is: , Standard...\n\r\n\rZelto Choice is: , ..."));

        // Sold: no DPV page, unless the editor is opened for the DPV price.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = sysdate() WHERE id = %1").arg(id)));
        // The sold vehicle is opened twice: with mode 0, where the page must be gone, and with
        // mode 5, where it must be there.
        for (const int mode : {0, 5}) {
            TfrmEditCarAssignment sold(m_dm.get());
            bool shown = false;
            RunWhenShown(watcher, sold, [&] {
                shown = sold.pcCarInfo->isTabVisible(sold.pcCarInfo->indexOf(sold.tsDPV));
                sold.btnCancel->click();
            });
            // Called directly because run() goes through Execute, which takes no mode. It blocks
            // in the same way until the work presses Cancel.
            sold.OpenVehicle(id, false, mode);
            QCOMPARE(shown, mode == 5);
        }
        // The pool row is left unread, as the other tests find it.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = null WHERE id = %1").arg(m_pool)));
        m_dm->qryPool->Close();
    }

    // A second-step vehicle of a DPV pool keeps its vendor: a clerk changes none of vendor,
    // representative and office, an administrator still the representative and the office. Its
    // first step stays free for both.
    void dpvSecondStepKeepsItsVendor()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = 1 WHERE id = %1").arg(m_pool)));
        rereadPool();
        const qint64 first = newVehicle();
        // The reference to the first vehicle is what makes this one a second step; otherwise the
        // two rows are alike.
        const qint64 second = newVehicle(QStringLiteral(", dpv_original_id"), QStringLiteral(", %1").arg(first));
        // The untouched copy to return to, since the loop below changes the session of the shared
        // data module.
        const TSession before = m_dm->Session;
        QStringList states;
        for (const bool admin : {false, true}) {
            TSession session = before;
            session.IsAdmin = admin;
            m_dm->SetSession(session);
            for (const qint64 id : {second, first}) {
                TfrmEditCarAssignment editor(m_dm.get());
                ModalWatcher watcher(QMessageBox::Ok);
                QString state;
                run(editor, id, false, [&] {
                    // The order of the controls is the order of the digits in the expected text:
                    // vendor list, vendor button, representative button, representative list,
                    // office list.
                    for (QWidget *control : std::initializer_list<QWidget *>{editor.cmbVendor, editor.btnVendor,
                                                                             editor.btnRepresentative, editor.cmbAdjuster,
                                                                             editor.cmbFilingEntity})
                        state += control->isEnabled() ? u'1' : u'0';
                    editor.btnCancel->click();
                }, watcher);
                states << state;
            }
        }
        // Put back before the comparison, so a failure does not leave the following tests with an
        // administrator.
        m_dm->SetSession(before);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = null WHERE id = %1").arg(m_pool)));
        m_dm->qryPool->Close();
        // In turn: clerk on the second step, clerk on the first, administrator on the second,
        // administrator on the first. "00011" says that the administrator gets the lists of
        // representatives and offices, while both buttons and the vendor list stay off.
        QCOMPARE(states, (QStringList{"00000", "11111", "00011", "11111"}));
    }

    // A network vehicle locked for the network's sale keeps its pickup date, its yard and its
    // place in a sale: the controls that change them are disabled; unlocked it is free.
    void lockedNetworkVehicleKeepsItsSale()
    {
        QStringList states;
        for (const int locked : {1, 0}) {
            // The two rows differ in dovrel_locked alone, so every difference between the two
            // states comes from the lock.
            const qint64 id = newVehicle(QStringLiteral(", dovrel_pool_id, dovrel_locked, readyforsale"),
                                         QStringLiteral(", %1, %2, 1").arg(m_pool).arg(locked));
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            run(editor, id, false, [&] {
                QString state;
                // Five digits in this order: pickup date, yard, future auctions, assigning to an
                // old auction, removal from an auction.
                for (QWidget *control : std::initializer_list<QWidget *>{editor.dtpPickupDate, editor.cmbLocation, editor.btnFutureAuctions,
                                                                         editor.btnAssignToOldAuction, editor.btnDelFromAuction})
                    state += control->isEnabled() ? u'1' : u'0';
                // The captions of the pickup date and of both yard lists go grey with them.
                QString captions;
                // Captions are found through the control they belong to, not by name. Three digits
                // are expected, so a caption that lost its buddy would show as a missing digit.
                for (const QLabel *label : editor.findChildren<QLabel *>())
                    if (label->buddy() == editor.dtpPickupDate || label->buddy() == editor.cmbLocation
                        || label->buddy() == editor.cmbLocationTowIn)
                        captions += label->isEnabled() ? u'1' : u'0';
                // The tool tip of the stock number's caption is part of the state: it tells the
                // user in words why the controls are off.
                states << state + u' ' + captions + u' ' + editor.lblCtrlNum->toolTip();
                editor.btnCancel->click();
            }, watcher);
        }
        QCOMPARE(states, (QStringList{QStringLiteral("00000 000 Network Car Locked (Auction View)..."),
                                      QStringLiteral("11111 111 Network Car Unlocked (Auction View)...")}));
    }

    // A title code picked from the list brings its id; Delete clears both, and the vehicle then
    // saves without a title code.
    void titleCodeIsPickedAndCleared()
    {
        // The code is a row of the shared string table under the pool's key, and its id is what
        // the vehicle keeps beside the text.
        const qint64 code = value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (15, 'EDCAR', "
                                                 "'Salvage Certificate') RETURNING id")).toLongLong();
        const qint64 id = newVehicle(QStringLiteral(", title_code, title_code_id, vfp_id"),
                                     QStringLiteral(", 'Salvage Certificate', %1, %2").arg(code).arg(m_vfp));
        // Each NULL is turned into a dash, as a single NULL would otherwise make the whole text
        // NULL and hide which of the two columns was empty.
        const QString stored = QStringLiteral("SELECT coalesce(title_code, '-') || '/' || coalesce(title_code_id::text, '-') "
                                              "FROM quendrix.pl_inventory WHERE id = %1").arg(id);
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QString shown;
        const int result = run(editor, id, false, [&] {
            editor.pcCarInfo->setCurrentWidget(editor.tsTitle);
            shown = editor.cmbTitleCode->currentText();
            editor.cmbTitleCode->setFocus();
            QTest::keyClick(editor.cmbTitleCode, Qt::Key_Delete);
            // The text before and after the key is kept in one string: the name, the bar, and
            // nothing behind it once the list is cleared.
            shown += u'|' + editor.cmbTitleCode->currentText();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(shown, QStringLiteral("Salvage Certificate|"));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        QCOMPARE(result, 1);
        // Both columns have to be empty. An id left behind would still point to a title code that
        // the vehicle no longer shows.
        QCOMPARE(value(stored).toString(), QStringLiteral("-/-"));
    }

    // Passing through the title code list puts the id right: a stale id follows the code shown,
    // and without a code no id stays behind; the vehicle then saves without a title complaint.
    void leavingTheTitleCodeSetsItsId_data()
    {
        QTest::addColumn<bool>("withCode");
        QTest::newRow("stale id of the code shown") << true;
        QTest::newRow("id without a code") << false;
    }
    void leavingTheTitleCodeSetsItsId()
    {
        QFETCH(bool, withCode);
        // Each data row gets a caption of its own, because the string of the first row stays in
        // the table and two equal names could not be told apart in the list.
        const QString caption = withCode ? QStringLiteral("Junk Certificate") : QStringLiteral("Parts Only");
        const qint64 code = value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (15, 'EDCAR', "
                                                 "'%1') RETURNING id").arg(caption)).toLongLong();
        // The id is deliberately off by 1000, so it does not belong to the caption. With withCode
        // false the caption is NULL and just the wrong id remains.
        const qint64 id = newVehicle(QStringLiteral(", title_code, title_code_id, vfp_id"),
                                     QStringLiteral(", %1, %2, %3").arg(withCode ? u'\'' + caption + u'\'' : QStringLiteral("NULL"))
                                         .arg(code + 1000).arg(m_vfp));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        const int result = run(editor, id, false, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.pcCarInfo->setCurrentWidget(editor.tsTitle);
            // The focus goes in and out again without any choice being made; this passage alone
            // has to put the id right.
            editor.cmbTitleCode->setFocus();
            editor.findChild<QWidget *>(QStringLiteral("txtMileageTitle"))->setFocus();
            editor.btnOk->click();
        }, watcher);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        QCOMPARE(result, 1);
        // The right id if a code is shown, and neither code nor id if there is none.
        QCOMPARE(value(QStringLiteral("SELECT coalesce(title_code, '-') || '/' || coalesce(title_code_id::text, '-') "
                                      "FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 withCode ? QStringLiteral("Junk Certificate/%1").arg(code) : QStringLiteral("-/-"));
    }

    // "Charges..." asks whether a changed vehicle is saved first: Yes stores the change before the
    // charges window opens, No opens it on the stored row and keeps the change in the editor.
    void chargesAskWhetherChangesAreSavedFirst_data()
    {
        // The make expected in the database at the moment the charges window opens: the changed
        // one after Yes, after No still the one that newVehicle() wrote.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedWhileOpen");
        QTest::newRow("yes") << int(QMessageBox::Yes) << "Mazda";
        QTest::newRow("no") << int(QMessageBox::No) << "Ford";
    }

    void chargesAskWhetherChangesAreSavedFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, storedWhileOpen);
        const qint64 id = newVehicle();
        QString stored;
        AccountingRecorder windows;
        // Runs while the editor asks for the window, so it sees what that window would read and
        // not what is stored later.
        windows.whileAsked = [&](const QString &) {
            stored = value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString();
        };
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher{QMessageBox::StandardButton(answer)};
        bool stillChanged = false;
        run(editor, id, false, [&] {
            // The change goes straight into the record instead of through a box, which is enough
            // to make the vehicle count as changed.
            editor.adsMaster->Edit();
            editor.adsMaster->FieldByName(QStringLiteral("MAKE"))->SetValue(QStringLiteral("Mazda"));
            editor.actVendorCharges->trigger();
            // A record still being edited means that the change is pending. After Yes it was saved
            // and the editing is over.
            stillChanged = editor.adsMaster->isEditing();
            // Whatever the first answer was, the question about unsaved changes now gets Yes, so
            // the editor closes in the No row as well.
            watcher.setAnswer(QMessageBox::Yes);
            editor.close();
        }, watcher);
        QCOMPARE(windows.asked, QStringList{QStringLiteral("charges %1").arg(id)});
        QCOMPARE(watcher.texts.value(0), QStringLiteral("You have changed the Vehilce Data. Do you want to SAVE your changes before "
                                                        "openning Charges Screen?"));
        QCOMPARE(stored, storedWhileOpen);
        QCOMPARE(stillChanged, answer == QMessageBox::No);
    }

    // The Buyer tab's payments button shows to a privileged user only.
    void buyerTabPaymentsAreForPrivilegedUsers()
    {
        const qint64 id = newVehicle();
        // Kept to give the shared data module its session back after both rounds.
        const TSession before = m_dm->Session;
        QList<bool> shown;
        for (const bool admin : {false, true}) {
            TSession session = before;
            session.IsAdmin = admin;
            m_dm->SetSession(session);
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            run(editor, id, false, [&] {
                const QList<QToolButton *> buttons = editor.tsBuyer->findChildren<QToolButton *>();
                // The button is recognised by the action behind it, so the test does not depend on
                // its name or place on the page.
                const auto payments = std::find_if(buttons.cbegin(), buttons.cend(), [&editor](const QToolButton *button) {
                    return button->defaultAction() == editor.actVendorPayments;
                });
                QVERIFY(payments != buttons.cend());
                // The Buyer page is not the current one, so isVisible() would be false for every
                // button on it. isHidden() asks whether the button itself was hidden.
                shown << !(*payments)->isHidden();
                editor.btnCancel->click();
            }, watcher);
        }
        m_dm->SetSession(before);
        QCOMPARE(shown, (QList<bool>{false, true}));
    }

    // A pool that runs whole-car auctions offers its own damage names (string type 38 of the
    // vehicle pool's domain) as primary damages, not the common list.
    void wholeCarPoolOffersItsOwnDamages()
    {
        const QString domain = QStringLiteral("EDWHOLE");
        // The pool gets the name in capitals while the strings below are stored under the
        // small-letter form, so the look-up must not depend on case.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET domain_shortname = '%1' WHERE id = %2").arg(domain).arg(m_pool)));
        // The two names are inserted against the alphabet and a third belongs to another domain.
        // The expected list shows that they are sorted and that the foreign one stays out.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (38, '%1', 'Whole Burn'), "
                                          "(38, '%1', 'Axle Gone'), (38, 'OTHERDOM', 'Not Ours')").arg(domain.toLower())));
        const qint64 id = newVehicle();
        const TSession before = m_dm->Session;
        TSession session = before;
        // The session's mark, not a column of the pool row, switches the editor to the pool's own
        // list.
        session.WholeCarAuction = true;
        m_dm->SetSession(session);
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QStringList offered;
        run(editor, id, false, [&] {
            for (int i = 0; i < editor.cmbPrimaryDamage->count(); ++i)
                if (!editor.cmbPrimaryDamage->itemText(i).isEmpty())
                    offered << editor.cmbPrimaryDamage->itemText(i);
            editor.btnCancel->click();
        }, watcher);
        // Session and pool row are put back before the comparison, as the tests that follow expect
        // the common list.
        m_dm->SetSession(before);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET domain_shortname = NULL WHERE id = %1").arg(m_pool)));
        QCOMPARE(offered, (QStringList{QStringLiteral("Axle Gone"), QStringLiteral("Whole Burn")}));
    }

    // "Find ZIP - Internet" of the Buyer tab looks the buyer's address up on the map site without
    // its ZIP, which is what the user wants to find.
    void buyerZipIsFoundOnTheInternet()
    {
        const qint64 company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, active) VALUES "
                                                    "(%1, 'Zip Parts', 'ZP1', 1) RETURNING id").arg(m_domain)).toLongLong();
        // This bidder does have a ZIP, so its absence from the link is the editor's doing and not
        // a gap in the data.
        const qint64 bidder = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, address1, city, state, "
                                                   "zip, active) VALUES (%1, 6, 'Zed Buyer', '12 Oak St', 'Tampa', 'FL', '33601', 1) "
                                                   "RETURNING id").arg(company)).toLongLong();
        const qint64 id = newVehicle(QStringLiteral(", buyer_id"), QStringLiteral(", %1").arg(bidder));
        TfrmEditCarAssignment editor(m_dm.get());
        // Takes the links that the editor wants to open and keeps them in a list, so no browser
        // starts.
        ScriptedInteraction user;
        ModalWatcher watcher;
        QString caption, hint;
        run(editor, id, false, [&] {
            caption = editor.btnFindBuyerZip->text();
            hint = editor.btnFindBuyerZip->toolTip();
            editor.pcCarInfo->setCurrentWidget(editor.tsBuyer);
            editor.btnFindBuyerZip->click();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(caption, QStringLiteral("Find ZIP - Internet"));
        QCOMPARE(hint, QStringLiteral("To Find Bidder ZIP on the Internet Web Site..."));
        // The expected link comes from the same MapUrl function, so what is checked is the address
        // handed to it, with an empty fourth part for the ZIP, and not the form of the link.
        QCOMPARE(user.opened,
                 QList<QUrl>({QUrl(MapUrl(
                     m_dm.get(), {QStringLiteral("12 Oak St"), QStringLiteral("Tampa"), QStringLiteral("FL"), QString()}))}));
    }

    // The quick sale sells at the offered price to the picked bidder and closes the editor; a
    // refusal of the server is shown and sells nothing; a session of another pool finds nothing.
    void qsaleSellsAtTheOfferedPriceToThePickedBidder()
    {
        // The pool's buyers are looked for in this domain, here the same one as for its vendors.
        // It is not taken back at the end, so later tests find the pool with it.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET buyer_domain_id = %1 WHERE id = %2").arg(m_domain).arg(m_pool)));
        const qint64 buyers = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, active) VALUES "
                                                   "(%1, 'Quick Parts', 'QP1', 1) RETURNING id").arg(m_domain)).toLongLong();
        const qint64 bidder = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES "
                                                   "(%1, 6, 'Quinn Buyer', 1) RETURNING id").arg(buyers)).toLongLong();
        // The same company but an inactive bidder: this is what the server refuses.
        const qint64 gone = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES "
                                                 "(%1, 6, 'Gone Buyer', 0) RETURNING id").arg(buyers)).toLongLong();
        const QString offer = QStringLiteral(", qsale_flag, qsale_amount");
        // The two vehicles differ in the offered price, 900 and 1500, so a sale at the price of
        // the wrong one would show.
        const qint64 refused = newVehicle(offer, QStringLiteral(", 1, 900"));
        const qint64 sold = newVehicle(offer, QStringLiteral(", 1, 1500"));
        // A template to be filled with a vehicle's id. Unsold, it reads 0/0/0/false, because
        // missing values are turned into zeros.
        const QString sale = QStringLiteral("SELECT coalesce(buyer_id, 0) || '/' || coalesce(bid_amt, 0) || '/' || "
                                            "coalesce(bid_paid, 0) || '/' || (sale_date IS NOT NULL) FROM quendrix.pl_inventory WHERE id = %1");
        ModalWatcher watcher(QMessageBox::Ok);
        {
            TfrmEditCarAssignment editor(m_dm.get());
            // Takes the place of the picker window and answers the bidder's id directly.
            editor.PickQSaleBuyer = [gone] { return gone; };
            bool stillOpen = false;
            run(editor, refused, false, [&] {
                QVERIFY(editor.actQSaleCar->isEnabled());
                editor.actQSaleCar->trigger();
                // A refused sale must leave the editor open, so here the test has to press Cancel
                // itself.
                stillOpen = editor.isVisible();
                editor.btnCancel->click();
            }, watcher);
            QVERIFY(stillOpen);
            // The message names the stock number, which newVehicle() drew from the highest one in
            // the table, so it is read back and not assumed.
            const QString stock = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(refused)).toString();
            QCOMPARE(watcher.texts.value(0), QStringLiteral("QSale Vehicle (Stock # %1) Failed!\r\nThe buyer is not an active buyer "
                                                           "of the pool.").arg(stock));
            QCOMPARE(value(sale.arg(refused)).toString(), QStringLiteral("0/0/0/false"));
        }
        TfrmEditCarAssignment editor(m_dm.get());
        editor.PickQSaleBuyer = [bidder] { return bidder; };
        // No button is pressed after the sale: run() returns only because the successful sale
        // closes the editor, with OK's result.
        const int result = run(editor, sold, false, [&] { editor.actQSaleCar->trigger(); }, watcher);
        QCOMPARE(result, 1);
        // The bid and the paid amount both take the offered 1500, and the sale date is set.
        QCOMPARE(value(sale.arg(sold)).toString(), QStringLiteral("%1/1500.00/1500.00/true").arg(bidder));
        // The price is the sale amount the buyer's percentage fees are figured on.
        const qint64 plan = value(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, plan_name) VALUES (%1, 'QPCT', "
                                                 "'Quick Percent') RETURNING id").arg(m_domain)).toLongLong();
        const qint64 fee = value(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee (bfp_id, fee_name, not_calculated, date_start, period_name, "
                                                "date_end, include_last_date) VALUES (%1, 'Gate Fee', 0, 'Sale Date', 'Day(s)', "
                                                "'Off Lot Date', 1) RETURNING id").arg(plan)).toLongLong();
        // Ten percent with no free periods: on the sale amount of 1500 this makes the gate fee of
        // 150.00 expected below.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee_calc (bfp_fee_id, unit_name, unit_amount, free_periods) "
                                          "VALUES (%1, '%', 10, 0)").arg(fee)));
        // The plan is given to the buyer's company after the sale, so the fee can come only from
        // the calculation called next.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET bfp_id = %1 WHERE id = %2").arg(plan).arg(buyers)));
        QCOMPARE(value(QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(sold)).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT gate_fee::text FROM quendrix.pl_inventory WHERE id = %1").arg(sold)).toString(),
                 QStringLiteral("150.00"));

        // Sold now, the offer is no longer open; another pool's session does not reach it.
        QSqlDatabase other = m_db->openSession(QStringLiteral("qsale-other"), QStringLiteral("zelto_session_user"),
                                               int(m_pool) + 1000, false);
        QSqlQuery hostile(other);
        // Asks for the vehicle that is still unsold and for the active bidder, so the foreign pool
        // is what is left as the reason. The function reports a refusal as a text in its result
        // row, not as an SQL error, which is why exec() and next() succeed.
        QVERIFY(hostile.exec(QStringLiteral("SELECT sresult FROM pkg_pl_qsale.qsale_car(%1, %2, %2)").arg(refused).arg(bidder)));
        QVERIFY(hostile.next());
        QCOMPARE(hostile.value(0).toString(), QStringLiteral("The vehicle was not found."));
        QCOMPARE(value(sale.arg(refused)).toString(), QStringLiteral("0/0/0/false"));
    }

    // The buyer tab's "Recalc.Buyer Fees" has the server price the sold vehicle's fees from its
    // buyer's plan and shows them; an unsold vehicle is refused with the reason before the server
    // is asked. "Clear Buyer Fees" and "Buyer Fee Plans..." are for privileged users.
    void buyerFeesAreRecalculatedFromThePlan()
    {
        const qint64 plan = value(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, plan_name) VALUES (%1, 'GATE', "
                                                 "'Gate Plan') RETURNING id").arg(m_domain)).toLongLong();
        // A fixed amount, so the dates of the vehicle do not change the result: the gate fee is 40
        // however long it stays.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee (bfp_id, fee_name, not_calculated, fixed_amount, date_start, "
                                          "period_name, date_end) VALUES (%1, 'Gate Fee', 0, 40, 'Sale Date', 'Day(s)', 'Off Lot Date')")
                               .arg(plan)));
        const qint64 company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, bfp_id) VALUES "
                                                    "(%1, 'Gate Buyers', 'GB1', %2) RETURNING id").arg(m_domain).arg(plan)).toLongLong();
        const qint64 bidder = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Gary Gate') "
                                                   "RETURNING id").arg(company)).toLongLong();
        // Bought by a bidder of the company that has the plan, with a sale and an off-lot date and
        // a paid amount.
        const qint64 sold = newVehicle(QStringLiteral(", buyer_id, sale_date, offlot_date, bid_paid"),
                                       QStringLiteral(", %1, '2026-11-02', '2026-11-04', 1000").arg(bidder));
        const qint64 unsold = newVehicle();
        ModalWatcher watcher(QMessageBox::Ok);
        {
            TfrmEditCarAssignment editor(m_dm.get());
            QString shown;
            QStringList buyerCaptions;
            // Both start with the opposite of what is expected, so the checks fail if the work was
            // never run.
            bool recalcEnabled = false, plansEnabled = true;
            run(editor, sold, false, [&] {
                recalcEnabled = editor.actRecalcBuyerFees->isEnabled();
                plansEnabled = editor.actBuyerFeePlans->isEnabled();
                // The fees are written on the server, so the box can show the new value only if
                // the editor reads the row again.
                editor.actRecalcBuyerFees->trigger();
                // If there were no such box, shown would stay empty and the check for "40" below
                // would fail.
                if (auto *gate = editor.findChild<QLineEdit *>(QStringLiteral("txtGateFee")))
                    shown = gate->text();
                editor.pcCarInfo->setCurrentWidget(editor.tsBuyer);
                SaveWindowShot(editor, "careditor-buyer-fees");
                for (const QLabel *label : editor.tsBuyer->findChildren<QLabel *>())
                    buyerCaptions << label->text();
                // Closes without a question: the recalculation leaves no unsaved change behind in
                // the editor.
                editor.close();
            }, watcher);
            QVERIFY(recalcEnabled);
            QVERIFY(!plansEnabled);
            // The buyer shows by name and number, not by the bidder's internal id.
            QVERIFY(buyerCaptions.contains(QStringLiteral("Buyer #")));
            QVERIFY(!buyerCaptions.contains(QStringLiteral("Buyer ID")));
            QVERIFY2(shown.startsWith(QLatin1String("40")), qPrintable(shown + watcher.texts.join(QLatin1Char('|'))));
            QVERIFY(watcher.texts.isEmpty());
        }
        // The stored value is checked as well as the box, to the cent.
        QCOMPARE(value(QStringLiteral("SELECT gate_fee::text FROM quendrix.pl_inventory WHERE id = %1").arg(sold)).toString(),
                 QStringLiteral("40.00"));
        TfrmEditCarAssignment editor(m_dm.get());
        run(editor, unsold, false, [&] {
            // The row has no sale date and no buyer, and the reason must come as the first
            // message.
            editor.actRecalcBuyerFees->trigger();
            editor.close();
        }, watcher);
        QCOMPARE(watcher.texts.value(0), QStringLiteral("Vehicle is not sold yet.\n\rBuyer Fees cannot be recalculated as a buyer is unknown!"));
    }

    // The DPV price and "Take Percents" show only to a holder of the Locate tab's DPV right: the
    // security settings hide it from the user, the pool's DPV users give it back by exact name.
    void dpvPriceNeedsTheDpvRight()
    {
        // The stored user list starts with a name that merely contains the other one. Comparing
        // parts of names would let the wrong user in.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = 1, dpv_users = 'JSMITHS' WHERE id = %1").arg(m_pool)));
        rereadPool();
        const qint64 id = newVehicle();
        QList<bool> shown;
        // The first list must not give the right back, the second one must; there the name stands
        // behind a comma and a space.
        for (const QString &users : {QStringLiteral("JSMITHS"), QStringLiteral("ADMIN, JSMITH")}) {
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv_users = '%1' WHERE id = %2").arg(users).arg(m_pool)));
            TfrmLocate locate;
            // This tab needs the data module, unlike the one in the yard test, because the pool's
            // user list has a say in the right.
            locate.SetDataModule(m_dm.get());
            // Hides the action as the security settings would, so the user list is the one way
            // left to the right.
            locate.actDPVProcedure->setVisible(false);
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            run(editor, id, false, [&] {
                editor.pcCarInfo->setCurrentWidget(editor.tsDPV);
                // The page has to be the current one for isVisible() to say anything. Price and
                // button go together, so both are needed for true.
                shown << (editor.txtDPVPoolPrice->isVisible() && editor.btnDPV_Procent->isVisible());
                editor.btnCancel->click();
            }, watcher);
        }
        QCOMPARE(shown, (QList<bool>{false, true}));
        // Both columns are emptied again, and the query is closed so that the changed row does not
        // linger in the data module.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv = null, dpv_users = null WHERE id = %1").arg(m_pool)));
        m_dm->qryPool->Close();
    }

    void f8FindsAVehicleByPartOfItsClaimNumber()
    {
        const qint64 first = newVehicle();
        // The search goes through the claim number without its punctuation. The typed "ab-12"
        // becomes AB12, which is a part of XAB12Y.
        const qint64 second = newVehicle(QStringLiteral(", stripped_claim_num"), QStringLiteral(", 'XAB12Y'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        qint64 shown = 0;
        // Called for the editor itself as well as for the prompt it opens, so the handler first
        // has to find out which window it got.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &editor) {
                // The work is queued once, on the first call for the editor; shown then becomes
                // -1, so another call does not queue it again. Queuing lets this handler return
                // before F8 opens the next window.
                if (shown == 0)
                    QTimer::singleShot(0, &editor, [&] {
                        // The prompt is modal and answered by the handler above, so when keyClick
                        // returns the editor is already on the vehicle that was found.
                        QTest::keyClick(&editor, Qt::Key_F8);
                        shown = editor.Key.toLongLong();
                        editor.btnOk->click();
                    });
                shown = -1;
            } else if (auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog)) {
                prompt->cboLookup->setEditText(QStringLiteral("ab-12"));
                prompt->btnOk->click();
            } else {
                // Any window that is not expected gets rejected, as it would otherwise block the
                // editor for good.
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        editor.Execute(first, false);
        QCOMPARE(shown, second);
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Edit Car #")));
    }

    // F12 is OK from the keyboard: what is still being typed in a box is saved with the vehicle.
    void f12SavesTheTextStillBeingTyped()
    {
        const qint64 id = newVehicle(QStringLiteral(", model"), QStringLiteral(", 'Focus'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        const int result = run(editor, id, false, [&] {
            editor.pcMain->setCurrentIndex(0);
            editor.txtModel->setFocus();
            editor.txtModel->selectAll();
            // Neither Tab nor editingFinished follows. F12 itself has to bring the typed text into
            // the record before it saves.
            QTest::keyClicks(editor.txtModel, QStringLiteral("Fiesta"));
            QTest::keyClick(editor.txtModel, Qt::Key_F12);
        }, watcher);
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Fiesta"));
    }

    // A key that saves and jumps while the user is still in a box: what was typed is saved with
    // the vehicle being left, and the next vehicle opens with its own value.
    void jumpKeySavesTheTextStillBeingTyped()
    {
        const qint64 first = newVehicle(QStringLiteral(", model"), QStringLiteral(", 'Focus'"));
        // The second vehicle has a model of its own, so a text carried over from the first one
        // would be noticed.
        const qint64 second = newVehicle(QStringLiteral(", model, stripped_claim_num"), QStringLiteral(", 'Ranger', 'QJMP77'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QString shownModel;
        qint64 shown = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &editor) {
                if (shown == 0)
                    QTimer::singleShot(0, &editor, [&] {
                        editor.pcMain->setCurrentIndex(0);
                        editor.txtModel->setFocus();
                        editor.txtModel->selectAll();
                        QTest::keyClicks(editor.txtModel, QStringLiteral("Fiesta"));
                        // F8 is sent to the box with the unfinished text, so saving, searching and
                        // jumping all start from there.
                        QTest::keyClick(editor.txtModel, Qt::Key_F8);
                        shown = editor.Key.toLongLong();
                        shownModel = editor.txtModel->text();
                        // OK saves the second vehicle too. If the typed text had stayed in the
                        // box, this would write it into the wrong row.
                        editor.btnOk->click();
                    });
                shown = -1;
            } else if (auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog)) {
                prompt->cboLookup->setEditText(QStringLiteral("qjmp77"));
                prompt->btnOk->click();
            } else {
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        editor.Execute(first, false);
        QCOMPARE(shown, second);
        QCOMPARE(shownModel, QStringLiteral("Ranger"));
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(first)).toString(),
                 QStringLiteral("Fiesta"));
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(second)).toString(),
                 QStringLiteral("Ranger"));
    }

    // "Document Manager..." of the "Scan" button: the editor's vehicle with its representative,
    // its office and the office's company, its slot photos left out.
    void documentManagerOpensOnTheVehiclesParties()
    {
        // The photo's name is in mixed case, while the list handed to the document manager is
        // expected in capitals.
        const qint64 id = newVehicle(QStringLiteral(", picture1"), QStringLiteral(", 'Stock.JPG'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QList<qint64> keys;
        QStringList excluded;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &editor) {
                // keys stays empty until the document manager has shown, which is enough to start
                // the work just once.
                if (keys.isEmpty())
                    QTimer::singleShot(0, &editor, [&] {
                        QCOMPARE(editor.btnScan->menu(), editor.popScan);
                        QCOMPARE(editor.actDocManagement->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
                        editor.actDocManagement->trigger();
                        editor.btnOk->click();
                    });
            } else if (auto *manager = qobject_cast<TfrmDocManager *>(dialog)) {
                // Copied while the window is open, in the order vehicle, representative, office,
                // vendor and bidder. The vehicle has no buyer, so the last one is 0.
                keys = {manager->CarId, manager->RepresentativeId, manager->OfficeId, manager->VendorId, manager->BidderId};
                excluded = manager->ExcludeList;
                manager->btnOk->click();
            } else {
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        editor.Execute(id, false);
        QCOMPARE(keys, (QList<qint64>{id, m_rep, m_office, m_company, 0}));
        QCOMPARE(excluded, QStringList{"STOCK.JPG"});
    }

    // The editor scans for its own vehicle with the list's options; a salvage title scan in a
    // pool that sets the final title date saves the user's edits, shows the date the server set
    // and lists the stored files again.
    void scanFromTheEditorShowsWhatTheScanSet()
    {
        // The first switch lets a scan set the final title date, the second one turns up as PDF=1
        // in the options below.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET scan_set_final_title_in = 1, scan_docs_as_pdf = 1 "
                                          "WHERE id = %1").arg(m_pool)));
        rereadPool();
        const qint64 id = newVehicle();
        const QString root = m_files.filePath(QStringLiteral("scanstore"));
        // The editor takes ownership through SetPhotoStore, and the plain pointer is kept to look
        // inside. It may be used only as long as the editor lives.
        auto *store = new FolderPhotoStore(root);
        QDir().mkpath(store->folder(id));
        TfrmEditCarAssignment editor(m_dm.get());
        editor.SetPhotoStore(std::unique_ptr<TCarPhotoStore>(store));
        QStringList scans;
        // Replaces the scanning itself. The result tells the editor whether the scan went well,
        // here whether the update of the title date succeeded.
        editor.ScanDocuments = [&](qint64 vehicle, const QString &options, const QString &type, bool offer) {
            scans << QStringLiteral("%1|%2|%3|%4").arg(vehicle).arg(type, options).arg(offer);
            // What the scanning service and the server do: a file stored, the date set.
            writeJpeg(store->folder(vehicle) + QStringLiteral("/") + type + QStringLiteral(".JPG"));
            return m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET title_state_received_date = sysdate() "
                                             "WHERE id = %1").arg(vehicle));
        };
        ModalWatcher watcher(QMessageBox::Yes);
        QString titleIn;
        int listed = 0;
        const int result = run(editor, id, false, [&] {
            editor.pcMain->setCurrentWidget(editor.tsPhotos);
            // An edit is left pending on purpose, to see that the scan stores it and does not lose
            // it when the row is read again.
            editor.adsMaster->Edit();
            editor.adsMaster->FieldByName(QStringLiteral("MAKE"))->SetValue(QStringLiteral("Mazda"));
            editor.prompt_for_fax->setChecked(true);
            editor.findChild<QAction *>(QStringLiteral("actScanSalvTitles"))->trigger();
            // Read from the editor's own record, so the date can be there only if the row was read
            // again after the scan.
            titleIn = editor.adsMaster->FieldByName(QStringLiteral("TITLE_STATE_RECEIVED_DATE"))->AsString();
            // The store was empty when the editor opened; one entry means that the list was
            // refreshed after the file arrived.
            listed = editor.tsPhotos->lstServerFiles->count();
            // The edits were saved with the scan: Cancel has nothing left to undo.
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        // A fixed number of scan actions: whoever adds or removes one has to change it here.
        QCOMPARE(editor.ScanActions.size(), 32);
        QCOMPARE(scans, QStringList{QStringLiteral("%1|SalvageTitles|PaperSize=3,DPI=150,Print=0,Color=0,ShowPrintDlg=0,"
                                                   "ShowPreview=0,SourceQuality=1,PDF=1,Duplex=1,JPEG=0,AutoStart=0|1").arg(id)});
        QVERIFY(!titleIn.isEmpty());
        QCOMPARE(listed, 1);
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), QStringLiteral("Mazda"));
        // Both switches are emptied for the tests that follow, and closing the query below makes
        // the old pool row go as well.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET scan_set_final_title_in = null, scan_docs_as_pdf = null "
                                          "WHERE id = %1").arg(m_pool)));
        m_dm->qryPool->Close();
    }

    void photosPageSortsSwapsAndAutoSets()
    {
        // The first slot names a file that is in the store, the third one a file that is not.
        const qint64 id = newVehicle(QStringLiteral(", picture1, picture3"), QStringLiteral(", 'A.JPG', 'gone.jpg'"));
        const QString root = m_files.filePath(QStringLiteral("store"));
        auto *store = new FolderPhotoStore(root);
        QDir().mkpath(store->folder(id));
        // Two names that count as photos and one that does not: IMG_A_B.JPG is expected among the
        // other documents in spite of its ending.
        for (const char *name : {"A.JPG", "IMG_1.JPG", "IMG_A_B.JPG"})
            writeJpeg(store->folder(id) + QLatin1Char('/') + QLatin1String(name));
        QFile notes(store->folder(id) + QStringLiteral("/notes.pdf"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        const QString local = m_files.filePath(QStringLiteral("local"));
        QDir().mkpath(local);
        // Two digits with a leading zero, so that sorting by name gives the same order as
        // counting: local10 comes last and not after local01.
        for (int i = 1; i <= 10; ++i)
            writeJpeg(QStringLiteral("%1/local%2.jpg").arg(local).arg(i, 2, 10, QLatin1Char('0')));

        TfrmEditCarAssignment editor(m_dm.get());
        editor.SetPhotoStore(std::unique_ptr<TCarPhotoStore>(store));
        ModalWatcher watcher(QMessageBox::Yes);
        TCarPhotosPage *photos = editor.tsPhotos;
        QStringList server, others;
        bool swapped = false;
        const int result = run(editor, id, false, [&] {
            editor.pcMain->setCurrentWidget(photos);
            for (int i = 0; i < photos->lstServerFiles->count(); ++i)
                server << photos->lstServerFiles->item(i)->text();
            for (int i = 0; i < photos->lbEstimates->count(); ++i)
                others << photos->lbEstimates->item(i)->text();
            // Slot 1 onto slot 2: the names change places.
            photos->DropOnSlot(2, photos->imgPic.at(0));
            // Slots are counted from 1 and the pictures in imgPic from 0, so slot 2 is at(1). Slot
            // 2 was empty before, hence slot 1 must end up without a name and without a picture.
            swapped = photos->SlotName(2) == QLatin1String("A.JPG") && photos->SlotName(1).isEmpty()
                      && photos->imgPic.at(1)->HasPicture() && !photos->imgPic.at(0)->HasPicture();
            // Six photos from the third local file, the stock photo last.
            photos->pgFiles->setCurrentWidget(photos->tsLocal);
            photos->SetLocalFolder(local);
            // Row 2 is the third file, local03.jpg, where the batch of six starts.
            photos->lstFiles->setCurrentRow(2);
            // The first photo of the batch is the stock photo and now goes to the last slot:
            // local04 to local08 fill slots 1 to 5 and local03 slot 6.
            photos->cbxStockLast->setChecked(true);
            photos->cbxAutoAdvance->setChecked(false);
            QVERIFY(photos->btnAutoX->isVisible());
            photos->btnAutoX->click();
            // The batch took rows 2 to 7, so the list stands on row 8, where the next one would
            // begin, although advancing after single photos is off.
            QCOMPARE(photos->lstFiles->currentRow(), 8);
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(server, QStringList({QStringLiteral("A.JPG"), QStringLiteral("IMG_1.JPG")}));
        QCOMPARE(others, QStringList({QStringLiteral("IMG_A_B.JPG"), QStringLiteral("NOTES.PDF")}));
        // The slot whose file is gone is neither fetched nor shown.
        QVERIFY(!store->fetched.contains(QStringLiteral("gone.jpg")));
        QVERIFY(swapped);
        // The batch is shown to the user before it is taken, and the watcher answers Yes.
        QVERIFY(watcher.texts.contains(QStringLiteral("Are these 6 photos correct?")));
        QCOMPARE(result, 1);
        // All six slots were written anew, so neither the swapped A.JPG nor the missing gone.jpg
        // is left in the row.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(',', picture1, picture2, picture3, picture4, picture5, picture6) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("local04.jpg,local05.jpg,local06.jpg,local07.jpg,local08.jpg,local03.jpg"));
        // The row holds names alone, so it also has to be shown that the file itself reached the
        // vehicle's folder.
        QVERIFY(QFileInfo::exists(store->folder(id) + QStringLiteral("/local03.jpg")));
    }

    // A click on an entry of the server or the local list shows it in the preview, also when it
    // was already the current entry and a page change has cleared the preview since.
    void clickOnAListEntryPreviewsIt_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("server list") << true;
        QTest::newRow("local list") << false;
    }

    void clickOnAListEntryPreviewsIt()
    {
        QFETCH(bool, server);
        const qint64 id = newVehicle();
        const QString root = m_files.filePath(QStringLiteral("preview-store"));
        // Each data row makes a vehicle of its own, so its folder in this shared store is fresh.
        auto *store = new FolderPhotoStore(root);
        QDir().mkpath(store->folder(id));
        writeJpeg(store->folder(id) + QStringLiteral("/FRONT.JPG"));
        const QString local = m_files.filePath(QStringLiteral("preview-local"));
        QDir().mkpath(local);
        writeJpeg(local + QStringLiteral("/front.jpg"));

        TfrmEditCarAssignment editor(m_dm.get());
        editor.SetPhotoStore(std::unique_ptr<TCarPhotoStore>(store));
        ModalWatcher watcher(QMessageBox::Ok);
        TCarPhotosPage *photos = editor.tsPhotos;
        QList<bool> shown;
        run(editor, id, false, [&] {
            editor.pcMain->setCurrentWidget(photos);
            QWidget *page = server ? photos->tsServer : photos->tsLocal;
            // Page and list are chosen once, so both lists go through exactly the same steps.
            QListWidget *list = server ? photos->lstServerFiles : photos->lstFiles;
            photos->pgFiles->setCurrentWidget(page);
            if (!server)
                photos->SetLocalFolder(local);
            // The click goes to the viewport, the widget inside a list view that gets its mouse
            // events, at the middle of the first entry.
            const auto clickFirst = [list] {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            };
            clickFirst();
            shown << photos->imgPreview->HasPicture();
            // A detour over another page clears the preview but leaves the list's current entry as
            // it is.
            photos->pgFiles->setCurrentWidget(photos->tsVideo);
            photos->pgFiles->setCurrentWidget(page);
            shown << photos->imgPreview->HasPicture();
            // The entry is still the current one, so no change of the current row is reported. The
            // preview must therefore react to the click itself.
            clickFirst();
            shown << photos->imgPreview->HasPicture();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(shown, (QList<bool>{true, false, true}));
    }

    void crProblemsAreAddedEditedAndDeleted()
    {
        const qint64 id = newVehicle();
        // Both problems are dated yesterday, which later tells a problem saved today from one that
        // was left alone.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_cr (inventory_id, inspection_date, "
                                          "cr_description) VALUES (%1, sysdate() - 1, 'Dent'), (%1, sysdate() - 1, 'Rust')").arg(id)));
        // The server refuses to delete the "Rust" problem: the editor says so and keeps it.
        QVERIFY(m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.test_keep_rust() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN IF OLD.cr_description = 'Rust' THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END$$")));
        // The trigger is set for the whole table, but its function refuses just one description
        // and lets every other row go by returning OLD.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER test_keep_rust BEFORE DELETE ON quendrix.pl_inventory_cr "
                                          "FOR EACH ROW EXECUTE FUNCTION quendrix.test_keep_rust()")));
        int afterRefused = -1;
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        int before = -1, afterAdd = -1, afterDelete = -1;
        bool editEnabled = false;
        QString added, edited;
        // Captured by reference in the handler below, so changing it between two actions changes
        // what the next problem editor types.
        QString description = QStringLiteral("Scratch");
        // The problem editor: a description, then OK.
        const auto problemEditor = [&description](QWidget *dialog) {
            // Each dialog other than the problem editor is rejected, so nothing blocks the run.
            auto *problem = qobject_cast<TfrmEditCRData *>(dialog);
            if (!problem)
                return qobject_cast<QDialog *>(dialog)->reject();
            problem->adsMaster->Edit();
            problem->adsMaster->FieldByName(QStringLiteral("CR_DESCRIPTION"))->SetAsString(description);
            problem->btnOk->click();
        };
        QString report;
        CarEditorRecorder prints;
        // Reads the inspector from the database when the report is asked for, which shows whether
        // the pending edit was saved before.
        prints.windowOpened = [&](qint64 vehicle) {
            report = value(QStringLiteral("SELECT cr_inspector FROM quendrix.pl_inventory WHERE id = %1").arg(vehicle)).toString();
        };
        const int result = run(editor, id, false, [&] {
            editor.pcCarInfo->setCurrentWidget(editor.tsCRData);
            before = editor.adsCRData->RecordCount();
            editEnabled = editor.actCREdit->isEnabled();
            // Returns after the problem editor was filled in and closed by the handler, so the
            // count and the description can be read directly afterwards.
            editor.actCRAdd->trigger();
            afterAdd = editor.adsCRData->RecordCount();
            // The new problem has to be the current one, as both this line and the edit that
            // follows work on the current row.
            added = editor.adsCRData->FieldByName(QStringLiteral("CR_DESCRIPTION"))->AsString();
            description = QStringLiteral("Deep scratch");
            editor.actCREdit->trigger();
            edited = editor.adsCRData->FieldByName(QStringLiteral("CR_DESCRIPTION"))->AsString();
            // Delete acts on the current row too, so the row to be removed is chosen here first.
            QVERIFY(editor.adsCRData->Locate(QStringLiteral("CR_DESCRIPTION"), QStringLiteral("Dent")));
            editor.actCRDelete->trigger();
            afterDelete = editor.adsCRData->RecordCount();
            QVERIFY(editor.adsCRData->Locate(QStringLiteral("CR_DESCRIPTION"), QStringLiteral("Rust")));
            editor.actCRDelete->trigger();
            // Still two: the row refused by the server must not vanish from the list on the screen
            // either.
            afterRefused = editor.adsCRData->RecordCount();
            // A report shows what is stored: the vehicle's pending edit is saved first.
            auto *inspector = editor.findChild<TDBEdit *>(QStringLiteral("txtCRInspector"));
            inspector->setText(QStringLiteral("Ivan"));
            Q_EMIT inspector->editingFinished();
            editor.actCRSellerReport->trigger();
            editor.btnOk->click();
        }, watcher, problemEditor);
        QCOMPARE(result, 1);
        // The trigger is removed before the checks and ahead of its function, so it does not
        // outlast a failing comparison.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_keep_rust ON quendrix.pl_inventory_cr")));
        QVERIFY(m_db->exec(QStringLiteral("DROP FUNCTION quendrix.test_keep_rust()")));
        QCOMPARE(before, 2);
        QVERIFY(editEnabled);
        QCOMPARE(afterAdd, 3);
        QCOMPARE(added, QStringLiteral("Scratch"));
        QCOMPARE(edited, QStringLiteral("Deep scratch"));
        QCOMPARE(afterDelete, 2);
        QCOMPARE(afterRefused, 2);
        QVERIFY2(watcher.texts.join(u'|').contains(QStringLiteral("The CR Problem could not be deleted.")),
                 qPrintable(watcher.texts.join(u'|')));
        QVERIFY(watcher.texts.contains(QStringLiteral("Do you really want to delete this CR Problem?")));
        // The seller's report is the one recorded with number 2, and it was asked for once.
        QCOMPARE(prints.asked, QStringList{QStringLiteral("condition report 2 %1").arg(id)});
        QCOMPARE(report, QStringLiteral("Ivan"));
        // The edited problem carries today's date and gives true, the refused one kept yesterday's
        // and gives false. The deleted one does not appear.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(cr_description || ':' || (trunc(inspection_date) = current_date), ',' "
                                      "ORDER BY cr_description) FROM quendrix.pl_inventory_cr WHERE inventory_id = %1").arg(id)).toString(),
                 QStringLiteral("Deep scratch:true,Rust:false"));
    }

    // The stock number is typed only for a new vehicle of a pool that allows it; elsewhere the
    // box is read-only and shows it in the button-face colour. The provider's ids are the
    // administrators' to type.
    void stockNumberAndProviderIdsFollowTheirRules_data()
    {
        // Between them the rows show that the pool's permission alone is not enough, and that an
        // administrator does not get to type the stock number without it.
        QTest::addColumn<int>("rewrite"); // the pool's allow_rewrite_ctrl_num
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("stockTyped");
        QTest::addColumn<bool>("providerTyped");
        QTest::newRow("new vehicle, pool allows") << 1 << true << false << true << false;
        QTest::newRow("vehicle, pool allows") << 1 << false << true << false << true;
        QTest::newRow("new vehicle, pool does not") << 0 << true << true << false << true;
    }

    void stockNumberAndProviderIdsFollowTheirRules()
    {
        QFETCH(int, rewrite);
        QFETCH(bool, insert);
        QFETCH(bool, admin);
        QFETCH(bool, stockTyped);
        QFETCH(bool, providerTyped);
        // The switch is read from the pool row, so the row is read again right after the change,
        // before an editor is built.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET allow_rewrite_ctrl_num = %1 WHERE id = %2").arg(rewrite).arg(m_pool)));
        rereadPool();
        TSession session = m_dm->Session;
        const bool wasAdmin = session.IsAdmin;
        session.IsAdmin = admin;
        m_dm->SetSession(session);
        const qint64 existing = insert ? 0 : newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QString stockShown, providerShown;
        QColor stockColour, buttonFace;
        // Gives back what the box shows after it was left. A read-only box swallows the keys and
        // so returns its old text, which the comparisons below make use of.
        const auto type = [](QLineEdit *box, const QString &text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            return box->text();
        };
        run(editor, insert ? QVariant() : QVariant(existing), insert, [&] {
            stockShown = type(editor.txtCtrlNum, QStringLiteral("77001"));
            // Left again, the box shows its own colour (yellow is the focus's).
            stockColour = editor.txtCtrlNum->palette().color(QPalette::Base);
            // Asked from the application's palette for this kind of widget, as the box's own
            // palette may have been changed by the editor.
            buttonFace = QApplication::palette(editor.txtCtrlNum).color(QPalette::Button);
            ClickTab(editor.pcCarInfo, editor.tsElecInfo);
            providerShown = type(editor.txtExternalProvider, QStringLiteral("Acme Link"));
            editor.btnCancel->click();
        }, watcher);
        // The administrator mark and the pool's switch are both returned to their old state before
        // anything is compared.
        session.IsAdmin = wasAdmin;
        m_dm->SetSession(session);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET allow_rewrite_ctrl_num = 0 WHERE id = %1").arg(m_pool)));
        rereadPool();
        // Comparing two truths covers both directions: the text must be taken where it is allowed
        // and must be refused where it is not.
        QCOMPARE(stockShown == QLatin1String("77001"), stockTyped);
        QCOMPARE(stockColour == buttonFace, !stockTyped);
        QCOMPARE(providerShown == QLatin1String("Acme Link"), providerTyped);
    }

    // The Tow In, CR Data and Lien pages hold their fields under their captions, in order, and
    // nothing more.
    void pagesHoldTheirFields_data()
    {
        QTest::addColumn<QString>("page");
        // The captions are compared as an ordered list, so a field that is moved, renamed or added
        // has to be entered here as well.
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Tow In") << "tsTowIn"
                                << QStringList{"Zone", "Route", "Tow Fee", "Row/Slot", "Pickup Driver", "Tow Miles", "Auction Yard",
                                               "RBA Yard", "Tows", "Check #", "Check Amount", "Date", "Notes:", "Start Time", "End Time"};
        QTest::newRow("CR Data") << "tsCRData" << QStringList{"Inspector", "Notes", "Condition"};
        QTest::newRow("Lien") << "tsLien"
                              << QStringList{"Payoff Amount", "Payoff Expires", "Letter of Guarantee Request",
                                             "Letter of Guarantee Received", "Owner Paperwork Signed", "Lienholder Money Sent",
                                             "Lienholder Lien Released", "Payoff Account Number", "Lienholder by DMV:", "Lienholder"};
    }

    void pagesHoldTheirFields()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, captions);
        // The editor is built but never opened, as its controls exist from the constructor on; no
        // vehicle is needed.
        TfrmEditCarAssignment editor(m_dm.get());
        auto *shown = editor.findChild<QWidget *>(page);
        QVERIFY(shown);
        QStringList texts;
        // findChildren goes through the children in the order in which they were added, so the
        // list shows the order in which the page is built. Labels without a text are passed over.
        for (const QLabel *label : shown->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        QCOMPARE(texts, captions);
    }

    void lienTabMakesTheLienRowAndOkSavesIt()
    {
        // The lienholder type may already be in the schema, in which case the insert does nothing
        // and is no error.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (22, 'Lienholder') "
                                          "ON CONFLICT (id) DO NOTHING")));
        const qint64 bank = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, company_type_id) VALUES "
                                                 "(%1, 'Harbor Bank', 22) RETURNING id").arg(m_domain)).toLongLong();
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        CarEditorRecorder prints;
        int rowsWhileOpen = -1;
        // The starting values are the opposite of the expected ones, so each has to be set by the
        // work to pass.
        bool changed = false, requestBefore = true, requestAfter = false, signaturesEnabled = false;
        qint64 signaturesFor = 0;
        const int result = run(editor, id, false, [&] {
            editor.pcCarInfo->setCurrentWidget(editor.tsLien);
            // Counted before anything is typed: opening the page alone has to make the vehicle's
            // lien row.
            rowsWhileOpen = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_dmv WHERE inventory_id = %1")
                                      .arg(id)).toInt();
            changed = editor.RecordChanged;
            // A letter of guarantee request needs someone to send it to, so the action stays off
            // until a lienholder is chosen.
            requestBefore = editor.actLOGRequest->isEnabled();
            const int bankIndex = editor.cmbLienholder->findText(QStringLiteral("Harbor Bank"));
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user. It is sent by hand so that the editor takes the new lienholder over.
            editor.cmbLienholder->setCurrentIndex(bankIndex);
            Q_EMIT editor.cmbLienholder->activated(bankIndex);
            requestAfter = editor.actLOGRequest->isEnabled();
            editor.actLOGRequest->trigger();
            signaturesEnabled = editor.actAssureSignDocs->isEnabled();
            // Stands in for the signature window and notes which vehicle it was opened for.
            editor.OpenSignatureDocs = [&](qint64 vehicle) { signaturesFor = vehicle; };
            editor.actAssureSignDocs->trigger();
            auto *payoff = editor.findChild<TDBEdit *>(QStringLiteral("txtPayoffAmount"));
            payoff->setText(QStringLiteral("1500.25"));
            Q_EMIT payoff->editingFinished();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QCOMPARE(prints.asked, QStringList{QStringLiteral("letter %1").arg(id)});
        QVERIFY(signaturesEnabled);
        QCOMPARE(signaturesFor, id);
        QCOMPARE(rowsWhileOpen, 1);
        QVERIFY(changed);
        QVERIFY(!requestBefore);
        QVERIFY(requestAfter);
        // One text for both columns: the lienholder picked from the list and the amount typed last
        // are saved together with the vehicle by OK.
        QCOMPARE(value(QStringLiteral("SELECT lienholder_id || ':' || payoff_amount FROM quendrix.pl_inventory_dmv "
                                      "WHERE inventory_id = %1").arg(id)).toString(),
                 QStringLiteral("%1:1500.25").arg(bank));
    }

    // After a save the close box ends the editor as OK does: a payoff typed on the lien page of a
    // vehicle that has its lien row is saved with it, without a question.
    void closeBoxAfterASaveKeepsTheLienPage()
    {
        const qint64 id = newVehicle();
        // The lien row is there beforehand, so opening the page creates nothing and the payoff is
        // the only change after the save.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_dmv (inventory_id) VALUES (%1)").arg(id)));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        const int result = run(editor, id, false, [&] {
            editor.txtModel->setFocus();
            QTest::keyClicks(editor.txtModel, QStringLiteral("Mustang"));
            // From this save on, the close box is to act like OK, which the rest of the test
            // depends on.
            QTest::mouseClick(editor.btnApply, Qt::LeftButton);
            ClickTab(editor.pcCarInfo, editor.tsLien);
            auto *payoff = editor.findChild<TDBEdit *>(QStringLiteral("txtPayoffAmount"));
            payoff->setFocus();
            QTest::keyClicks(payoff, QStringLiteral("725.5"));
            // Tab ends the input, so the amount is in the lien record when the editor is closed.
            QTest::keyClick(payoff, Qt::Key_Tab);
            editor.close();
        }, watcher);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(result, 1);
        // The payoff was typed as 725.5 and comes back with the column's two decimals as 725.50.
        QCOMPARE(value(QStringLiteral("SELECT I.model || ':' || D.payoff_amount FROM quendrix.pl_inventory I JOIN "
                                      "quendrix.pl_inventory_dmv D ON D.inventory_id = I.id WHERE I.id = %1").arg(id)).toString(),
                 QStringLiteral("Mustang:725.50"));
    }

    // ---- Header, damage and options ----------------------------------------------------------

    void vinDecodeWarnsOfDuplicatesThenFillsTheRow()
    {
        const QString vin = QStringLiteral("1HGCM82633A004352");
        // The vehicle that has to be reported as the duplicate: open, and with a claim number and
        // a claimant for the message to show.
        const qint64 twin = newVehicle(QStringLiteral(", vin, claim_num, claimant"),
                                       QStringLiteral(", '%1', 'CL-TWIN', 'Ann Twin'").arg(vin));
        // A closed vehicle with the VIN is no duplicate.
        newVehicle(QStringLiteral(", vin"), QStringLiteral(", '%1'").arg(vin)) ;
        // Closes every other vehicle with this VIN. The editor's own vehicle is not touched, since
        // it is inserted afterwards and has no VIN yet.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 0 WHERE vin = '%1' AND id <> %2")
                               .arg(vin)
                               .arg(twin)));
        // The vehicle still carries what the VIN before had decoded to.
        const qint64 id = newVehicle(QStringLiteral(", year, model, trim_level, type, class"),
                                     QStringLiteral(", 1999, 'Typed', 'EX-L', 'SUV', 'B'"));
        TfrmEditCarAssignment editor(m_dm.get());
        QStringList decoded;
        // Captured by reference: -1 makes the decoder answer with an error, and the test later
        // sets it to 0 for a success.
        int code = -1;
        editor.DecodeVin = [&](const QString &asked) {
            decoded << asked;
            ParamList answer;
            answer.add(QStringLiteral("code"), code);
            answer.add(QStringLiteral("Message"), QStringLiteral("The check digit is 9 but the VIN calls for 3"));
            // "n/a", here even with a space behind it, stands for an unknown year and must not
            // replace the one in the row.
            answer.add(QStringLiteral("Model Year"), QStringLiteral("n/a "));
            answer.add(QStringLiteral("Make"), QStringLiteral("Honda"));
            answer.add(QStringLiteral("Model"), QStringLiteral("Accord"));
            answer.add(QStringLiteral("Body Type"), QStringLiteral("Sedan"));
            // An empty value, unlike "n/a", clears the column.
            answer.add(QStringLiteral("Engine Type"), QString());
            return answer;
        };
        ModalWatcher watcher(QMessageBox::No);
        QString modelAfterNo, modelAfterError;
        const int result = run(editor, id, false, [&] {
            // Typed in small letters while the other vehicle has capitals, so the search for
            // duplicates has to ignore case.
            editor.txtVIN->setText(vin.toLower());
            // No to the duplicate question: nothing is decoded.
            editor.btnVinDecode->click();
            modelAfterNo = editor.txtModel->text();
            watcher.setAnswer(QMessageBox::Yes);
            // The server cannot decode it: its message, the row as it was.
            editor.btnVinDecode->click();
            modelAfterError = editor.txtModel->text();
            // The same answer as before, now reported as a success, so its values are taken into
            // the row.
            code = 0;
            editor.btnVinDecode->click();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QCOMPARE(modelAfterNo, QStringLiteral("Typed"));
        QCOMPARE(modelAfterError, QStringLiteral("Typed"));
        // Three clicks but two requests: after No to the duplicate question the decoder must not
        // be asked at all.
        QCOMPARE(decoded.size(), 2);
        const QString duplicate = watcher.texts.value(0);
        // The stock number is read back because newVehicle() assigned it. Only the start of the
        // message is compared, so further lines may follow.
        QVERIFY2(duplicate.startsWith(QStringLiteral("Duplicate Found:\r\n\r\nStock #   \t: %1\r\nClaim #   \t: CL-TWIN\r\n"
                                                     "Vendor    \t: Acme Insurance\r\nRep.      \t: Rita Rep\r\nClaimant  \t: Ann Twin")
                                          .arg(value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(twin)).toString())),
             qPrintable(duplicate));
        QVERIFY(watcher.texts.contains(QStringLiteral("The check digit is 9 but the VIN calls for 3")));
        // The typed year stays (n/a); what the decoder left empty of the new VIN (engine, trim,
        // type, class) is empty, not the old VIN's; the make brings its NICB code.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', vin, year, make, model, body_type, coalesce(engine, '-'), "
                                      "coalesce(trim_level, '-'), coalesce(type, '-'), coalesce(class, '-'), nicb_make) "
                                      "FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("%1|1999|Honda|Accord|Sedan|-|-|-|-|HOND").arg(vin.toLower()));
    }

    void badCheckDigitAsksAndAppliesAtOnce()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        editor.DecodeVin = [](const QString &) {
            ParamList answer;
            // In this test code 1 comes with usable values but a wrong check digit, so the user is
            // asked, neither refused nor served silently.
            answer.add(QStringLiteral("code"), 1);
            answer.add(QStringLiteral("Model Year"), QStringLiteral("2004"));
            // The decoded make has a word more than the plain name and still has to lead to the
            // code CHEV.
            answer.add(QStringLiteral("Make"), QStringLiteral("Chevrolet Truck"));
            answer.add(QStringLiteral("Model"), QStringLiteral("Silverado"));
            answer.add(QStringLiteral("Engine Type"), QStringLiteral("V8"));
            return answer;
        };
        ModalWatcher watcher(QMessageBox::Yes);
        bool savedWhileOpen = false;
        const int result = run(editor, id, false, [&] {
            editor.txtVIN->setText(QStringLiteral("1GCEK19T14E000001"));
            editor.btnVinDecode->click();
            // Yes applies the values and saves them (Apply) while the editor stays open.
            savedWhileOpen = value(QStringLiteral("SELECT concat_ws('|', year, model, nicb_make) FROM quendrix.pl_inventory "
                                                  "WHERE id = %1").arg(id)).toString()
                             == QLatin1String("2004|Silverado|CHEV");
            // Saved: Cancel is off, and the close box returns OK.
            QVERIFY(!editor.btnCancel->isEnabled());
            // Returns without a question, as the decoded values are already stored.
            editor.close();
        }, watcher);
        // The question lists year, make, model and engine from the decoder's answer, so the user
        // can judge them before saying Yes.
        QCOMPARE(watcher.texts.value(0), QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n"
                                                        "2004 Chevrolet Truck Silverado V8"));
        QVERIFY(savedWhileOpen);
        QCOMPARE(result, 1);
    }

    void newVehicleDecodeSavesAndShowsAFailedSave()
    {
        TfrmEditCarAssignment editor(m_dm.get());
        // A model longer than the column: the save after the decode fails.
        editor.DecodeVin = [](const QString &) {
            ParamList answer;
            answer.add(QStringLiteral("code"), 0);
            answer.add(QStringLiteral("Make"), QStringLiteral("Kia"));
            answer.add(QStringLiteral("Model"), QString(60, QLatin1Char('M')));
            return answer;
        };
        // Yes to everything: also to the two questions about deleting the new vehicle when the
        // editor is closed.
        ModalWatcher watcher(QMessageBox::Yes);
        qint64 id = 0;
        QString stored;
        bool stillEditing = false;
        const int result = run(editor, QVariant(), true, [&] {
            id = editor.Key.toLongLong();
            editor.txtVIN->setText(QStringLiteral("KNADE123456789012"));
            editor.btnVinDecode->click();
            // Read while the editor is open. The make is shown as a dash if it is NULL, which
            // tells "saved without a make" from "not saved at all".
            stored = value(QStringLiteral("SELECT concat_ws('|', vin, coalesce(make, '-')) FROM quendrix.pl_inventory WHERE "
                                          "id = %1").arg(id)).toString();
            // After the failed save the values remain in the editor for the user to correct.
            stillEditing = editor.isVisible() && editor.adsMaster->isEditing();
            editor.close();
        }, watcher);
        // The VIN was saved before the decode; the failed save is shown and keeps nothing of it.
        QCOMPARE(stored, QStringLiteral("KNADE123456789012|-"));
        QVERIFY(stillEditing);
        // The text comes from the server's complaint about the long value; it has to reach the
        // user and not be swallowed.
        QVERIFY2(!watcher.texts.filter(QStringLiteral("too long")).isEmpty(), qPrintable(watcher.texts.join(QLatin1Char('\n'))));
        // Unsaved changes after the failure: closing cancels, and the new vehicle goes.
        QCOMPARE(result, 2);
        QVERIFY(watcher.texts.contains(QStringLiteral("Do You Really want to DELETE this Vehicle?")));
        // Although the VIN had been saved for a moment, cancelling removes the new vehicle as a
        // whole.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
    }

    void vendorCascadeKeepsTheAssignmentConsistent()
    {
        // A second vendor with a representative, an office and a plan of its own, so that nothing
        // of the first vendor would fit after the change.
        const qint64 company2 = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                                     "(%1, 'Best Mutual', 'BST', 1) RETURNING id").arg(m_domain)).toLongLong();
        const qint64 rep2 = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, "
                                                 "'Bert Rep') RETURNING id").arg(company2)).toLongLong();
        // This office has a name for the title, which has to be copied into the vehicle when the
        // office is chosen.
        const qint64 office2 = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, name_for_title) "
                                                    "VALUES (%1, 1, 'Miami Office', 'Best Mutual Miami') RETURNING id")
                                         .arg(company2)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(office2).arg(rep2)));
        const qint64 vfp2 = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES "
                                                 "(%1, 'Best Plan', 1) RETURNING id").arg(company2)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(vfp2).arg(office2)));
        const qint64 id = newVehicle(QStringLiteral(", vfp_id"), QStringLiteral(", %1").arg(m_vfp));

        {
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            // Picks an entry the way a user does: the index is set, and activated is sent by hand
            // because setCurrentIndex does not send it.
            const auto choose = [](QComboBox *combo, const QString &text) {
                const int index = combo->findText(text);
                QVERIFY2(index >= 0, qPrintable(text));
                combo->setCurrentIndex(index);
                Q_EMIT combo->activated(index);
            };
            QString keptAfterSameVendor, representativesOfBest;
            // Starts at -1 because 0 is the expected value of a cleared column.
            qint64 clearedAdjuster = -1, clearedOffice = -1, clearedPlan = -1;
            const int result = run(editor, id, false, [&] {
                // The vendor shown again: representative, office and plan stay.
                choose(editor.cmbVendor, QStringLiteral("Acme Insurance"));
                keptAfterSameVendor = editor.cmbAdjuster->currentText() + QLatin1Char('/') + editor.cmbFilingEntity->currentText()
                                      + QLatin1Char('/') + editor.cmbVFP->currentText();
                choose(editor.cmbVendor, QStringLiteral("Best Mutual"));
                clearedAdjuster = editor.adsMaster->FieldByName(QStringLiteral("ADJUSTER_ID"))->AsInteger();
                clearedOffice = editor.adsMaster->FieldByName(QStringLiteral("FILING_ID"))->AsInteger();
                clearedPlan = editor.adsMaster->FieldByName(QStringLiteral("VFP_ID"))->AsInteger();
                // The texts are strung together without a separator, so the result equals the one
                // name only if nobody of the first vendor is left in the list.
                for (int i = 0; i < editor.cmbAdjuster->count(); ++i)
                    representativesOfBest += editor.cmbAdjuster->itemText(i);
                choose(editor.cmbAdjuster, QStringLiteral("Bert Rep"));
                choose(editor.cmbFilingEntity, QStringLiteral("Miami Office"));
                // The one plan of the new office is filled by OK.
                editor.btnOk->click();
            }, watcher);
            QCOMPARE(watcher.texts, QStringList());
            QCOMPARE(result, 1);
            QCOMPARE(keptAfterSameVendor, QStringLiteral("Rita Rep/Tampa Office/Standard"));
            QCOMPARE(clearedAdjuster, 0);
            QCOMPARE(clearedOffice, 0);
            QCOMPARE(clearedPlan, 0);
            QCOMPARE(representativesOfBest, QStringLiteral("Bert Rep"));
            // The plan is the second vendor's although nobody picked it: its office has just this
            // one, and OK filled it in.
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', adjuster_id, filing_id, name_for_title, vfp_id) FROM "
                                          "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                     QStringLiteral("%1|%2|Best Mutual Miami|%3").arg(rep2).arg(office2).arg(vfp2));
        }

        // The vendor's look-up list clears the assignment as the combo does; "Rep?" brings back the
        // first vendor's representative and office, through the intake subsystem's own picker.
        TFrameRegistry intake;
        // The representative's picker belongs to another subsystem and is reached through this
        // registration, so it must exist before the button is pressed.
        ProvideIntakeContract(intake);
        TfrmEditCarAssignment again(m_dm.get());
        ModalWatcher pick(QMessageBox::Ok);
        bool picked = false;
        QString clearedByLookup;
        pick.onDialog = [&](QWidget *dialog) {
            if (dialog == &again) {
                // The handler may be called for the editor more than once; the flag lets the work
                // be queued a single time.
                if (!picked) {
                    picked = true;
                    QTimer::singleShot(0, &again, [&] {
                        again.btnVendor->click();
                        // Taken between the two buttons: the vendor is already the new one, and
                        // the representative of the old vendor has become 0.
                        clearedByLookup = again.cmbVendor->currentText() + QLatin1Char('/')
                                          + again.adsMaster->FieldByName(QStringLiteral("ADJUSTER_ID"))->AsString();
                        again.btnRepresentative->click();
                        again.btnOk->click();
                    });
                }
                return;
            }
            if (auto *lookup = qobject_cast<TDBLookupDialog *>(dialog)) {
                // The look-up list shows the editor's own vendor dataset, so moving its current
                // row is the same as choosing a line in the list.
                QVERIFY(again.adsVendor->Locate(QStringLiteral("name"), QStringLiteral("Acme Insurance")));
                lookup->btnOk->click();
                return;
            }
            auto *picker = qobject_cast<TfrmAdjusterVendorSelect *>(dialog);
            QVERIFY(picker);
            // The picker has a dataset of its own, where the representative is chosen before OK.
            QVERIFY(picker->adsMaster->Locate(QStringLiteral("name"), QStringLiteral("Rita Rep")));
            picker->btnOk->click();
        };
        // The picker answers the representative's default office.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET default_office = %1 WHERE id = %2").arg(m_office).arg(m_rep)));
        QCOMPARE(again.Execute(id, false), 1);
        // The default office is taken back before the comparisons, as the representative is shared
        // by all tests.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET default_office = NULL WHERE id = %1").arg(m_rep)));
        QCOMPARE(clearedByLookup, QStringLiteral("Acme Insurance/0"));
        QCOMPARE(again.cmbVendor->currentText(), QStringLiteral("Acme Insurance"));
        // The first vendor's plan is back as well, although the change of vendor cleared it: OK
        // filled it in again from the office.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', adjuster_id, filing_id, vfp_id) FROM quendrix.pl_inventory "
                                      "WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("%1|%2|%3").arg(m_rep).arg(m_office).arg(m_vfp));
    }

    void damageOptionsTiresAndOwnerRoundTrip()
    {
        // Three programs, so that the limit set by the qualified one can be seen in the list of
        // the seller's programs.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET buyback_programs = '5,10,15' WHERE id = %1").arg(m_pool)));
        // sdesc is what the menu shows and svalue what is written into the announcement; the two
        // differ, so a mix-up would be found.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES "
                                          "(41, 'EDCAR', 'No Keys', 'NO KEYS.'), (41, 'EDCAR', 'Flood', 'FLOOD CAR.')")));
        rereadPool();
        const qint64 id = newVehicle(QStringLiteral(", claimant"), QStringLiteral(", NULL"));
        // The boxes are named after their columns, "cbx" plus the column in small letters:
        // OPTION_4X4 is cbxoption_4x4. For a missing one the column is printed before the null
        // pointer is used.
        const auto box = [](QWidget *owner, const char *column) {
            auto *check = owner->findChild<QCheckBox *>(QStringLiteral("cbx") + QString::fromLatin1(column).toLower());
            if (!check)
                qWarning() << "no box for" << column;
            return check;
        };
        // Sends both signals of a typed text by hand, textEdited and editingFinished, because
        // setText sends neither of them.
        const auto edit = [](QWidget *owner, const char *name, const QString &text) {
            auto *line = owner->findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY2(line, name);
            line->setText(text);
            Q_EMIT line->textEdited(text);
            Q_EMIT line->editingFinished();
        };
        QStringList sellerPicks, announcements;
        QString primary;
        bool floodGroupFollows = false;
        {
            TfrmEditCarAssignment editor(m_dm.get());
            // Rights find controls by their names: no two share one.
            QSet<QString> names;
            QStringList twice;
            for (const QWidget *child : editor.findChildren<QWidget *>()) {
                const QString name = child->objectName();
                // Qt's own parts (a tab bar's scroll buttons) are no components.
                if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || qobject_cast<QTabBar *>(child->parentWidget()))
                    continue;
                // Every repeated name is gathered before the check, so one failure lists all of
                // them.
                if (names.contains(name))
                    twice << name;
                names.insert(name);
            }
            QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char(','))));
            ModalWatcher watcher(QMessageBox::Yes);
            const int result = run(editor, id, false, [&] {
                // One click each on boxes that are empty in the new row, so every flag ends up as
                // 1.
                for (const char *flag : {"OPTION_4X4", "OPTION_LEATHER_SEATS", "OPTION_T_TOP", "KEYS", "HAIL"})
                    box(&editor, flag)->click();
                // On and off again: the flood details must follow the box both ways. The second
                // click leaves the flag at 0, as the stored row shows below.
                editor.cbxWater->click();
                floodGroupFollows = editor.gbFlood->isEnabled();
                editor.cbxWater->click();
                floodGroupFollows = floodGroupFollows && !editor.gbFlood->isEnabled();
                editor.cbxCollision->click();
                box(&editor, "FRONT")->click();
                // Works the primary damage out from the boxes; a collision at the front gives
                // "FRONT END".
                editor.btnCalculateDamage->click();
                primary = editor.cmbPrimaryDamage->currentText();
                edit(&editor, "txtTireLeftFront", QStringLiteral("Good"));
                edit(&editor, "txtTireSpare", QStringLiteral("Flat"));
                edit(&editor, "txtOwnerName", QStringLiteral("Olive Owner"));
                edit(&editor, "txtOwnerZip", QStringLiteral("33601"));
                // The claimant follows the insured while it is empty.
                edit(&editor, "txtInsured", QStringLiteral(" Ivan Insured "));
                auto *relation = editor.findChild<QComboBox *>(QStringLiteral("cmbOwnerCondition"));
                relation->setCurrentIndex(relation->findText(QStringLiteral("OR")));
                Q_EMIT relation->activated(relation->currentIndex());
                // Called directly because no real menu is opened here; it fills the menu with the
                // pool's announcements.
                editor.popAnnouncementsPopup();
                for (QAction *item : editor.popAnnouncements->actions())
                    announcements << item->text();
                // The second entry is picked before the first. The stored text has them in the
                // order of picking, not in that of the menu.
                editor.popAnnouncements->actions().value(1)->trigger();
                editor.popAnnouncements->actions().value(0)->trigger();
                // Qualified 10 with the pool's 5, 10 and 15.
                editor.cmbBuybackQualified->setCurrentIndex(editor.cmbBuybackQualified->findText(QStringLiteral("10")));
                Q_EMIT editor.cmbBuybackQualified->activated(editor.cmbBuybackQualified->currentIndex());
                // With 10 qualified, the seller is offered 0, 5 and 10; the pool's 15 lies above
                // the limit and is left out.
                for (int i = 0; i < editor.cmbBuybackSeller->count(); ++i)
                    sellerPicks << editor.cmbBuybackSeller->itemText(i);
                editor.cmbBuybackSeller->setCurrentIndex(editor.cmbBuybackSeller->findText(QStringLiteral("5")));
                Q_EMIT editor.cmbBuybackSeller->activated(editor.cmbBuybackSeller->currentIndex());
                // Unsold: nothing to execute.
                QVERIFY(!editor.btnExecuteBuyback->isEnabled());
                editor.btnOk->click();
            }, watcher);
            QCOMPARE(result, 1);
        }
        QVERIFY(floodGroupFollows);
        QCOMPARE(primary, QStringLiteral("FRONT END"));
        QCOMPARE(sellerPicks, QStringList({"0", "5", "10"}));
        QCOMPARE(announcements, QStringList({"Flood", "No Keys"}));
        // The insured is stored as typed, with its spaces, while the claimant taken over from it
        // is trimmed. The line breaks of the announcement are turned into slashes so that it fits
        // the one-line comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', option_4x4, option_leather_seats, option_t_top, keys, hail, water, "
                                      "primary_damage, tire_left_front, tire_spare, owner, owner_zip, owner_condition, "
                                      "insured, claimant, buyback_qualified, buyback_seller_program, "
                                      "replace(announcement, E'\\r\\n', '/')) FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(id)).toString(),
                 QStringLiteral("1|1|1|1|1|0|FRONT END|Good|Flat|Olive Owner|33601|OR| Ivan Insured |Ivan Insured|10|5|"
                                "NO KEYS. /FLOOD CAR."));

        // Read back: the boxes, tires and programs show what was stored.
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QStringList shown;
        run(editor, id, false, [&] {
            // The cloth seats were never ticked and serve as the counter-check: a box must also be
            // able to read back as off.
            for (const char *flag : {"OPTION_4X4", "OPTION_LEATHER_SEATS", "OPTION_CLOTH_SEATS"})
                shown << (box(&editor, flag)->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
            shown << editor.findChild<QLineEdit *>(QStringLiteral("txtTireLeftFront"))->text()
                  << editor.cmbBuybackSeller->currentText() << editor.cmbPrimaryDamage->currentText();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(shown, QStringList({"on", "on", "off", "Good", "5", "FRONT END"}));
    }

    void shortcutsMailAndBuyback()
    {
        // Without this address the click on the representative's caption would have nothing to
        // mail to.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET email = 'rita@acme.test' WHERE id = %1").arg(m_rep)));
        // Bought three days ago for 1000, seller program 10, buyer program 5.
        const qint64 id = newVehicle(QStringLiteral(", sale_date, bid_paid, buyback_qualified, buyback_seller_program, "
                                                    "buyback_buyer_program, nicb_make"),
                                     QStringLiteral(", now() - interval '3 days', 1000, 10, 10, 5, 'SUBA'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ScriptedInteraction user;
        // The prepared reply, which agrees to the question about the buyback.
        user.answer(QString(), true);
        ModalWatcher watcher;
        QWidget *ownerPage = nullptr, *policyPage = nullptr;
        bool executable = false, nicbBefore = true;
        QString nicbShown;
        run(editor, id, false, [&] {
            // This click opens a mail to the representative's address, as the list of opened links
            // shows below.
            QTest::mouseClick(editor.Label29, Qt::LeftButton);
            editor.btnOwnerInfo->click();
            ownerPage = editor.pcOptions->currentWidget();
            editor.btnPolicyNum->click();
            policyPage = editor.pcCarInfo->currentWidget();
            // Enabled here, unlike in the test before, as this vehicle is sold and has its buyback
            // programs.
            executable = editor.btnExecuteBuyback->isEnabled();
            // The make codes are read when their list first drops down.
            nicbBefore = editor.adsNICBMake->Active();
            // Opening the list once is enough for it to be read. From then on the box shows the
            // name that belongs to the stored code.
            editor.txtNICBMake->showPopup();
            editor.txtNICBMake->hidePopup();
            nicbShown = editor.txtNICBMake->currentText();
            editor.btnExecuteBuyback->click();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(user.opened, QList<QUrl>({QUrl(QStringLiteral("mailto:rita@acme.test"))}));
        QCOMPARE(ownerPage, editor.tshOwnerInfo);
        QCOMPARE(policyPage, editor.tsElecInfo);
        QVERIFY(executable);
        QVERIFY(!nicbBefore);
        QCOMPARE(nicbShown, QStringLiteral("Subaru"));
        QCOMPARE(user.boxes().value(0), QStringLiteral("Are you sure you want to Execute Buyback?"));
        // The credit is worked out on the paid amount: 10 % of 1000 is 100. The 10 counts here,
        // not the buyer's program of 5.
        QVERIFY2(
            user.boxes().value(1).contains(QStringLiteral("1. This vehicle was purchased 3 ago.\r\n\r\n2. You need to create "
                                                          "a buyer credit transaction for $100.00 = $1000.00 * 10%.")),
            qPrintable(user.boxes().value(1)));
    }

    void lossCodesAndNicbMakes_data()
    {
        // A list of named SQL arguments, put into the call as it stands; whatever is not named
        // keeps the function's default.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("shortDescription");
        QTest::addColumn<QString>("fullDescription");
        QTest::newRow("nothing keeps the primary damage") << "primary_damage => 'HAIL'" << "HAIL" << "HAIL";
        // A corner of the car is enough: with a collision, the left front counts as the front end.
        QTest::newRow("collision front") << "collision => 1, left_front => 1" << "FRONT END" << "FRONT END";
        // Front and roll need the collision flag and the engine burn needs the fire flag. Without
        // them nothing is described.
        QTest::newRow("details without their kind") << "front => 1, roll => 1, engine_burn => 1" << "" << "";
        // The full text follows a fixed order of kinds, with fire ahead of the collision and hail
        // behind it, and the short text is the first of them.
        QTest::newRow("fire before the collision")
            << "collision => 1, rear => 1, fire => 1, hail => 1" << "BURN" << "BURN, REAR END, HAIL";
        // The engine burn narrows the fire down instead of adding a second entry, and salt water
        // adds nothing to the flood that is already named.
        QTest::newRow("engine burn and flood") << "fire => 1, engine_burn => 1, water => 1, salt_water => 1"
                                               << "BURN - ENGINE" << "BURN - ENGINE, WATER/FLOOD";
        QTest::newRow("roll over all") << "collision => 1, roll => 1, all_over => 1, theft => 1"
                                       << "ROLLOVER" << "ROLLOVER, ALL OVER, THEFT RECOVERY";
        // Vandalism comes before stripping, although the arguments name them the other way round,
        // and a vehicle that runs adds no word.
        QTest::newRow("stripped and vandalized") << "stripped => 1, vandalized => 1, operable => 1"
                                                 << "VANDALISM" << "VANDALISM, STRIPPED";
    }

    void lossCodesAndNicbMakes()
    {
        QFETCH(QString, flags);
        QFETCH(QString, shortDescription);
        QFETCH(QString, fullDescription);
        // Both texts are read in one query with a # between them, and NULL is taken as empty, so a
        // missing text and an empty one count the same.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('#', coalesce(short_description, ''), coalesce(full_description, '')) "
                                      "FROM quendrix.get_loss_codes(%1)").arg(flags)).toString(),
                 shortDescription + QLatin1Char('#') + fullDescription);
        // The make as decoded, typed or given by its code.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(',', quendrix.pl_get_nicb_make('ford'), "
                                      "quendrix.pl_get_nicb_make(' Mercedes-Benz '), quendrix.pl_get_nicb_make('TOYT'), "
                                      "quendrix.pl_get_nicb_make('Land Rover Defender'), "
                                      "coalesce(quendrix.pl_get_nicb_make('Unknownmobile'), '-'), "
                                      "coalesce(quendrix.pl_get_nicb_make(''), '-'))")).toString(),
                 QStringLiteral("FORD,MERZ,TOYT,LNDR,-,-"));
    }
};

} // namespace tst_careditor_db

// The editor needs a QApplication, which this main provides before the tests run. The moc file has
// to be included below, as the Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_careditor_db::TestCarEditorDb)
#include "tst_careditor_db.moc"
