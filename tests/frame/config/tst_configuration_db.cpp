// The configuration editor against the schema: stock numbers drawn by two other sessions while
// the settings are open and saved are neither repeated nor rolled back; title types that a
// licence type lists as "ST(id)" cannot be deleted, others can; sessions write configuration only
// as their tier and pool allow.
#include "frame/config/configlist.h"
#include "frame/config/configuration.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <tuple>

namespace tst_configuration_db {

namespace {

// Asks the server for the pool's next stock number over the given connection and returns it. A
// failed query or an empty result gives -1, which the first test notices: the later draws then no
// longer end at 8.
qint64 drawStockNumber(QSqlDatabase db, qint64 pool)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select result from quendrix.pl_get_next_ctrl_num(?)"));
    q.addBindValue(pool);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

} // namespace

// The test functions run in the order they are declared and share one database, so what one stores
// is there for the next. The stock number test must come first for its pool, because it expects
// the first draw to give 1. The check number test leaves check_num at 5000, and the session rows
// at the end set it to 9000 and 50 from there. Ids made in initTestCase tie all of them to the
// same pool and buyer domain.
class TestConfigurationDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // These ids stay 0 until initTestCase has inserted the rows.
    qint64 m_pool = 0;
    qint64 m_buyerDomain = 0;
    qint64 m_otherPool = 0;

    // The workstation's printers: none.
    std::optional<PrintingRecorder> m_printing;

    // The data module's session: the administrator of the test's pool.
    void asPoolAdministrator(Dm &dm) const
    {
        // Only the tests that save the pool through the editor use this session. The title type,
        // DPV page and form tests build their own and leave IsAdmin as they find it.
        dm.DataAccessEnabled = true;
        // Changes a copy and hands it back through SetSession, so fields not set here keep the
        // values dm already had.
        TSession session = dm.Session;
        session.PoolId = int(m_pool);
        session.LoginDomain = QStringLiteral("CFG");
        session.IsAdmin = true;
        dm.SetSession(session);
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function, and around each row of a
    // data-driven one, so no recorder carries over to the next. initTestCase runs before the first
    // init and has no recorder.
    void init() { m_printing.emplace(); }
    void cleanup() { m_printing.reset(); }
    void initTestCase()
    {
        // Sends the standard writable locations to test directories, so a run does not touch the
        // settings of the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The domain comes first because the pool row below stores its id. RETURNING makes the
        // insert answer with the new id.
        m_buyerDomain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Cfg Buyers') RETURNING id")).toLongLong();
        m_pool = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id) VALUES ('CFG', 'Config Pool', %1) RETURNING id")
                                 .arg(m_buyerDomain))
                     .toLongLong();
        // An invalid QVariant converts to 0, so a failed insert stops here with the database's
        // message instead of upsetting later tests.
        QVERIFY2(m_pool > 0, qPrintable(m_db->error()));
        m_otherPool = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('CFGX', 'Other Pool') RETURNING id")).toLongLong();
        // Gives the running numbers a known start in both pools: a check number to raise or lower
        // and a wire number to empty. ctrl_num is deliberately not touched, since the first test
        // counts its draws from 1.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET check_num = 100, wire_num = 7 WHERE id IN (%1, %2)")
                               .arg(m_pool)
                               .arg(m_otherPool)));
    }

    void numbersDrawnWhileTheSettingsAreOpenAreNeverRolledBack()
    {
        Dm dm(m_db->connection());
        asPoolAdministrator(dm);
        // cloneDatabase copies only the connection settings under a new name. The clone has to be
        // opened itself and is then a separate server session, so its draws really compete with
        // those of the first.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("second session"));
        QVERIFY(other.open());

        QList<qint64> drawn;
        // Drawn before the editor loads the pool, so the editor reads 1 as the current number.
        drawn << drawStockNumber(m_db->connection(), m_pool);
        TfrmConfiguration editor(nullptr, &dm);
        editor.StartPage = QStringLiteral("tshHiddenSettings");
        ModalWatcher watcher;
        bool saved = false;
        // Set before Execute, which does not return until the editor is closed. The flag queues
        // the steps once, however often the callback sees the editor, and other dialogs are
        // ignored.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor || saved)
                return;
            saved = true;
            // A zero timer puts the steps off until the event loop runs again, outside the
            // watcher's callback. A QCOMPARE that fails in here leaves only this lambda, so OK
            // would then never be clicked.
            QTimer::singleShot(0, &editor, [&] {
                // The page shows the number read when it opened; two sessions draw meanwhile.
                QCOMPARE(editor.edtCtrlNum->text(), QStringLiteral("1"));
                // Three rounds with one draw from each session hand out 2 to 7, while the open
                // editor still holds 1.
                for (int i = 0; i < 3; ++i) {
                    drawn << drawStockNumber(m_db->connection(), m_pool);
                    drawn << drawStockNumber(other, m_pool);
                }
                // Changes two fields that have nothing to do with the numbers, so that there is
                // something to save and the save can be seen to leave ctrl_num alone.
                editor.adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Config Pool Renamed"));
                editor.adsMaster->FieldByName(QStringLiteral("license_states"))->SetValue(QStringLiteral("FL,GA"));
                editor.btnOk->click();
            });
        };
        // Ends the run if the steps above never reach OK: after ten seconds it clicks Cancel, so
        // Execute cannot block the whole test program.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &editor, [&editor] { editor.btnCancel->click(); });
        guard.start(10000);
        QCOMPARE(editor.Execute(m_pool, false), 1);
        // The draw that matters most: had the save written back the 1 read at opening, this one
        // would give 2 a second time.
        drawn << drawStockNumber(other, m_pool);

        QCOMPARE(m_db->value(QStringLiteral("select name from quendrix.pl_pool where id = %1").arg(m_pool)).toString(),
                 QStringLiteral("Config Pool Renamed"));
        QCOMPARE(m_db->value(QStringLiteral("select license_states from quendrix.pl_pool where id = %1").arg(m_pool)).toString(),
                 QStringLiteral("FL,GA"));
        // One draw before the editor opened, six while it was open and one after the save.
        QCOMPARE(drawn.size(), 8);
        // A set drops duplicates, so it has 8 members only if no number was handed out twice.
        QCOMPARE(QSet<qint64>(drawn.begin(), drawn.end()).size(), 8);
        QCOMPARE(drawn.last(), 8);
        // The stored number is the last one drawn, so it stands at 8 and not at the value the
        // editor had loaded.
        QCOMPARE(m_db->value(QStringLiteral("select ctrl_num from quendrix.pl_pool where id = %1").arg(m_pool)).toLongLong(), 8);
    }

    // "Last Check #" takes the number an administrator types (the first of a new check stock).
    void typedCheckNumberIsSaved()
    {
        Dm dm(m_db->connection());
        asPoolAdministrator(dm);
        TfrmConfiguration editor(nullptr, &dm);
        editor.StartPage = QStringLiteral("tshHiddenSettings");
        ModalWatcher watcher;
        // The steps are registered before Execute, because the test gets control back only when
        // the editor has closed.
        RunWhenShown(watcher, editor, [&] {
            QVERIFY(!editor.edtCheckNum->isReadOnly());
            editor.edtCheckNum->setFocus();
            // Without the selection the typed digits would be mixed with the number already in the
            // field.
            editor.edtCheckNum->selectAll();
            // Key events go through the widget as an administrator's typing does, which setting
            // the text directly would bypass.
            QTest::keyClicks(editor.edtCheckNum, QStringLiteral("5000"));
            QTest::mouseClick(editor.btnOk, Qt::LeftButton);
        });
        QCOMPARE(editor.Execute(m_pool, false), 1);
        // The number has gone up from the 100 set in initTestCase.
        QCOMPARE(m_db->value(QStringLiteral("select check_num from quendrix.pl_pool where id = %1").arg(m_pool)).toLongLong(), 5000);
    }

    void titleTypeListedByALicenseTypeIsKept()
    {
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = int(m_pool);
        session.BuyerDomainId = int(m_buyerDomain);
        session.LoginDomain = QStringLiteral("CFG");
        dm.SetSession(session);
        // The string rows carry the buyer domain's id as text in skey, so it must match the
        // BuyerDomainId of the session above for the list to show them.
        const QString key = QString::number(m_buyerDomain);
        const qint64 used = m_db->value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (21, '%1', 'Salvage') RETURNING id").arg(key)).toLongLong();
        // If the two ids were 4 and 5, the licence type below would hold FL(4),GA(45). A plain
        // text search for 5 would find it inside 45 and wrongly keep this title type, so only the
        // whole id between the brackets may count.
        const qint64 free = m_db->value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (21, '%1', 'Clear') RETURNING id").arg(key)).toLongLong();
        // Another id that contains the used one must not count as a use of it.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES (22, '%1', 'Dealer', 'FL(%2),GA(%3)')")
                               .arg(key)
                               .arg(used)
                               .arg(used * 10 + free)));

        TfrmConfiguration editor(nullptr, &dm);
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshTitleCodes")));
        // The editor is not shown in this test, so the page's change handler is called directly.
        // The record count below shows that the list is filled afterwards.
        editor.PageControlChange();
        TConfigList *types = editor.Lists.value(QStringLiteral("TitleTypes"));
        // Only the two title types are listed; the licence type row has another stringtype.
        QCOMPARE(types->Data->RecordCount(), 2);
        ModalWatcher watcher;
        // DeleteRow takes no argument and works on the current row, so the cursor has to be moved
        // there first.
        QVERIFY(types->Data->Locate(QStringLiteral("id"), used));
        QVERIFY(!types->DeleteRow());
        QCOMPARE(types->LastMessage(),
                 QStringLiteral("You cannot Delete Title Type/Restriction \"Salvage\" as it is assigned to at least one License Type!!!"));
        QVERIFY(types->Data->Locate(QStringLiteral("id"), free));
        QVERIFY(types->DeleteRow());
        // One row is left, so the allowed deletion reached the database and the refused one did
        // not.
        QCOMPARE(m_db->value(QStringLiteral("select count(*) from quendrix.qx_string where stringtype = 21 and skey = '%1'").arg(key)).toInt(), 1);
    }

    // Set as an administrator of one pool: stored only as a salted hash, matched trimmed, and
    // no business of the other pool.
    void dpvPasswordIsKeptAsAHashOfItsOwnPool()
    {
        QSqlQuery q(m_db->connection());
        // Runs one statement as a session of the given pool and tier, and returns its first
        // column, or an invalid value if it fails or yields no row. The session is registered
        // before the role changes. SET LOCAL ends with the transaction, so after COMMIT the
        // connection has its own role back. The value is copied out first because the next exec
        // discards the result.
        const auto as = [&](qint64 pool, bool admin, const QString &sql) {
            QVariant value;
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'CFG', 0, %2)")
                       .arg(pool)
                       .arg(admin ? QStringLiteral("true") : QStringLiteral("false")));
            q.exec(admin ? QStringLiteral("SET LOCAL ROLE zelto_session_admin") : QStringLiteral("SET LOCAL ROLE zelto_session_user"));
            if (q.exec(sql) && q.next())
                value = q.value(0);
            q.exec(QStringLiteral("COMMIT"));
            return value;
        };
        // The answer 1 means that a password is now set; the removal at the end answers 0. The
        // spaces around the text are there to be trimmed.
        QCOMPARE(as(m_pool, true, QStringLiteral("SELECT result FROM quendrix.pl_set_dpv_password('  Open Sesame ')")).toInt(), 1);
        // Read over the test's own connection, since the session rows further down show that
        // neither tier may select from this table.
        const QString hash = m_db->value(QStringLiteral("SELECT dpv_password_hash FROM quendrix.pl_pool_secret WHERE pool_id = %1").arg(m_pool)).toString();
        // Bcrypt hashes begin with $2.
        QVERIFY(hash.startsWith(QLatin1String("$2")));
        QVERIFY(!hash.contains(QLatin1String("Sesame")));
        // Turning the whole row into JSON text searches every column of the pool at once,
        // including ones added later.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_pool WHERE row_to_json(pl_pool)::text LIKE '%Sesame%'")).toInt(), 0);

        // Each entry is a pool, the text typed and the expected answer. Outer spaces do not matter
        // but case does, and an empty text does not match a password that is set. The other pool
        // has none, so there only the empty text matches.
        const QList<std::tuple<qint64, QString, int>> checks = {
            {m_pool, QStringLiteral("Open Sesame"), 1},   {m_pool, QStringLiteral(" Open Sesame  "), 1},
            {m_pool, QStringLiteral("open sesame"), 0},   {m_pool, QString(), 0},
            {m_otherPool, QStringLiteral("Open Sesame"), 0}, {m_otherPool, QString(), 1}};
        // The server checks an entry for the session's pool on its own connection.
        for (const auto &[pool, entry, match] : checks)
            QCOMPARE(m_db->value(QStringLiteral("SELECT result FROM quendrix.pl_check_dpv_password_of(%1, '%2')").arg(pool).arg(entry)).toInt(),
                     match);
        // An ordinary session may ask whether its pool has a password, although it can neither
        // read nor set it.
        QCOMPARE(as(m_pool, false, QStringLiteral("SELECT result FROM quendrix.pl_dpv_password_exists()")).toInt(), 1);
        QCOMPARE(as(m_otherPool, false, QStringLiteral("SELECT result FROM quendrix.pl_dpv_password_exists()")).toInt(), 0);
        // An empty text removes it.
        QCOMPARE(as(m_pool, true, QStringLiteral("SELECT result FROM quendrix.pl_set_dpv_password('  ')")).toInt(), 0);
        QCOMPARE(as(m_pool, false, QStringLiteral("SELECT result FROM quendrix.pl_dpv_password_exists()")).toInt(), 0);
    }

    // The DPV page's lookups and the placeholder query against the schema: bidders of the
    // buyer domain, representatives of the vendor domain, and the offices the chosen
    // representative reports to.
    void dpvLookupsAndPlaceholdersReadTheSchema()
    {
        const qint64 vendors = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Cfg Vendors') RETURNING id")).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vendor_domain_id = %1, dpv = 1 WHERE id = %2").arg(vendors).arg(m_pool)));
        // Appends RETURNING id to an insert and hands back the new id. The rows are built from the
        // top down: companies need their domain, people and offices their company, and the
        // relationships need both ends.
        const auto add = [this](const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); };
        const qint64 vendor = add(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) VALUES (%1, 'V1', 'Sunshine Mutual', 1)").arg(vendors));
        const qint64 buyer = add(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) VALUES (%1, '5001', 'Bayside', 1)").arg(m_buyerDomain));
        // The type column tells the entries apart: here 6 is a bidder, 1 an office and 3 a
        // representative.
        const qint64 bidder = add(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Carl Benson')").arg(buyer));
        const qint64 tampa = add(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Tampa Office')").arg(vendor));
        const qint64 miami = add(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Miami Office')").arg(vendor));
        const qint64 priya = add(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Priya Raman')").arg(vendor));
        const qint64 owen = add(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Owen Castellanos')").arg(vendor));
        // The office is the parent and the representative the child: the first representative
        // reports to Tampa, the second to Miami. Each arg call fills the lowest marker still open,
        // so the ids must follow this order.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id) VALUES (%1, %2), (%3, %4)")
                               .arg(tampa).arg(priya).arg(miami).arg(owen)));
        // Stores a matching choice of bidder, representative and office, which the page must show
        // when it opens.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dpv_buyer_id = %1, dpv_adjuster_id = %2, dpv_filing_id = %3 WHERE id = %4")
                               .arg(bidder).arg(priya).arg(tampa).arg(m_pool)));

        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = int(m_pool);
        session.BuyerDomainId = int(m_buyerDomain);
        session.VendorDomainId = int(vendors);
        session.LoginDomain = QStringLiteral("CFG");
        dm.SetSession(session);
        TfrmConfiguration editor(nullptr, &dm);
        ModalWatcher watcher;
        // Returns while the editor is still open, so the test can look at the page step by step
        // without a callback.
        editor.ExecuteModeless(m_pool, false);
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshDPV")));
        // The filter leaves out the first letter so that it finds both Error and error.
        QVERIFY2(watcher.texts.filter(QStringLiteral("rror")).isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        QCOMPARE(editor.cmbDPVBuyer->currentText(), QStringLiteral("Carl Benson"));
        // Both representatives belong to the vendor domain, so both are offered.
        QCOMPARE(editor.cmbDPVAdjuster->count(), 2);
        QCOMPARE(editor.cmbDPVAdjuster->currentText(), QStringLiteral("Priya Raman"));
        // Of the two offices, only the one above the chosen representative is offered.
        QCOMPARE(editor.cmbDPVFiling->count(), 1);
        QCOMPARE(editor.cmbDPVFiling->currentText(), QStringLiteral("Tampa Office"));
        // Choosing the other representative must reload the offices. The count stays at 1, so only
        // the name shows that Tampa has been replaced by Miami.
        editor.adsMaster->FieldByName(QStringLiteral("dpv_adjuster_id"))->SetValue(owen);
        QCOMPARE(editor.cmbDPVFiling->count(), 1);
        QCOMPARE(editor.adsDPVFilings->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Miami Office"));

        QVERIFY(editor.FillFieldPlaceholders());
        QStringList names;
        for (QAction *item : editor.popInventoryFields->actions())
            names << item->text();
        // The total together with the first and last names pins the order of the menu as well as
        // its contents. A placeholder added to or removed from the query changes this number.
        QCOMPARE(names.size(), 28);
        QCOMPARE(names.first(), QStringLiteral("inventory__id"));
        QVERIFY(names.contains(QStringLiteral("inventory__location_zip")));
        QCOMPARE(names.last(), QStringLiteral("location__fax"));
        editor.btnCancel->click();
    }

    // The e-signature page lists the PDF form codes of the pool's own forms, those of no other.
    void assureSignListsThePoolsPdfFormCodes()
    {
        const qint64 type = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_form_type (formdesc) VALUES ('Titles') RETURNING id")).toLongLong();
        QVERIFY2(type > 0, qPrintable(m_db->error()));
        // Adds a form of the type above with the given file name and returns its id. The type is
        // inserted first because each form refers to it.
        const auto form = [this, type](const char *file) {
            return m_db->value(QStringLiteral("INSERT INTO quendrix.pl_form (form_type_id, formname, filename) VALUES (%1, 'f', '%2') "
                                              "RETURNING id").arg(type).arg(QLatin1String(file)))
                .toLongLong();
        };
        // The two forms of the pool differ in the case of name and extension, so the codes must
        // come out in capitals and without .pdf either way. The third goes to the other pool and
        // must not be listed.
        const qint64 title = form("fl_title.pdf"), poa = form("Poa.PDF"), other = form("other.pdf");
        // %1 appears twice, and the first arg fills both places with the pool's id.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool_form (pool_id, form_id) VALUES (%1, %2), (%1, %3), (%4, %5)")
                               .arg(m_pool).arg(title).arg(poa).arg(m_otherPool).arg(other)));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = int(m_pool);
        dm.SetSession(session);
        TfrmConfiguration editor(nullptr, &dm);
        ModalWatcher watcher;
        editor.ExecuteModeless(m_pool, false);
        editor.PageControl->setCurrentWidget(editor.Page(QStringLiteral("tshAssureSignEnvelopes")));
        // Opening this page must not bring up any message at all.
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        TAstaClientDataSet *forms = editor.Lists.value(QStringLiteral("PoolPdfForms"))->Data;
        QStringList codes;
        for (forms->First(); !forms->Eof(); forms->Next())
            codes << forms->FieldByName(QStringLiteral("filename"))->AsString();
        // In byte order a capital P sorts before a small f, so Poa.PDF comes before fl_title.pdf.
        // Sorting the finished codes would give the opposite order.
        QCOMPARE(codes, (QStringList{"POA", "FL_TITLE"})); // in the order of the stored names
        editor.btnCancel->click();
    }

    // Hostile sessions: an ordinary session reads its pool's zones and routes and draws stock
    // numbers but writes no configuration; an administrator sees and writes only its own pool.
    void sessionsWriteOnlyWhatTheirTierAndPoolAllow_data()
    {
        // The column names and types must match the QFETCH lines of the test below. In a
        // statement, %1 stands for the id of the session's own pool or, if ownPool is false, of
        // the other one.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("ownPool");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("clerk reads zones") << false << true << "SELECT count(*) FROM quendrix.pl_zone" << true;
        QTest::newRow("clerk draws a stock number") << false << true << "SELECT * FROM quendrix.pl_get_next_ctrl_num(%1)" << true;
        QTest::newRow("clerk adds a zone") << false << true << "INSERT INTO quendrix.pl_zone (pool_id, name) VALUES (%1, 'x')" << false;
        QTest::newRow("clerk adds a route") << false << true << "INSERT INTO quendrix.pl_route (pool_id, name) VALUES (%1, 'x')" << false;
        QTest::newRow("clerk renames the pool") << false << true << "UPDATE quendrix.pl_pool SET name = 'x' WHERE id = %1" << false;
        QTest::newRow("clerk adds an increment")
            << false << true << "INSERT INTO quendrix.pl_virbid_increment (pool_id, min_amount, inc1) VALUES (%1, 0, 5)" << false;
        // This row and the next run the same insert as the same administrator; only the target
        // pool differs.
        QTest::newRow("admin adds a zone") << true << true << "INSERT INTO quendrix.pl_zone (pool_id, name) VALUES (%1, 'x')" << true;
        QTest::newRow("admin adds a zone to another pool")
            << true << false << "INSERT INTO quendrix.pl_zone (pool_id, name) VALUES (%1, 'x')" << false;
        // The DPV password: nobody reads it; only an administrator sets it; only the server checks
        // an entry (slowing wrong ones), never a session itself.
        QTest::newRow("clerk reads the password hash") << false << true << "SELECT * FROM quendrix.pl_pool_secret" << false;
        QTest::newRow("admin reads the password hash") << true << true << "SELECT * FROM quendrix.pl_pool_secret" << false;
        QTest::newRow("clerk sets the password") << false << true << "SELECT quendrix.pl_set_dpv_password('mine')" << false;
        QTest::newRow("clerk writes the hash")
            << false << true << "UPDATE quendrix.pl_pool_secret SET dpv_password_hash = 'x' WHERE pool_id = %1" << false;
        QTest::newRow("admin writes the hash")
            << true << true << "INSERT INTO quendrix.pl_pool_secret VALUES (%1, 'x')" << false;
        QTest::newRow("clerk checks an entry") << false << true << "SELECT quendrix.pl_check_dpv_password('x')" << false;
        QTest::newRow("clerk checks an entry of its pool")
            << false << true << "SELECT quendrix.pl_check_dpv_password_of(%1, 'x')" << false;
        // Allowed here, but undone by the rollback, so no password stays behind.
        QTest::newRow("admin sets the password") << true << true << "SELECT quendrix.pl_set_dpv_password('mine')" << true;
        // The running numbers: an administrator sets one on, never back (it would be handed out
        // twice); a clerk only draws them.
        QTest::newRow("clerk sets the check number on")
            << false << true << "UPDATE quendrix.pl_pool SET check_num = 9000 WHERE id = %1" << false;
        // The number stands at 5000 after the check number test, or at 100 if that test was left
        // out. Either way 9000 is a step on and the 50 of the next row a step back.
        QTest::newRow("admin sets the check number on")
            << true << true << "UPDATE quendrix.pl_pool SET check_num = 9000 WHERE id = %1" << true;
        QTest::newRow("admin sets the check number back")
            << true << true << "UPDATE quendrix.pl_pool SET check_num = 50 WHERE id = %1" << false;
        // The wire number is 7 from initTestCase, so there is a value to lose.
        QTest::newRow("admin empties the wire number")
            << true << true << "UPDATE quendrix.pl_pool SET wire_num = NULL WHERE id = %1" << false;
    }

    void sessionsWriteOnlyWhatTheirTierAndPoolAllow()
    {
        QFETCH(bool, admin);
        QFETCH(bool, ownPool);
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // The session always belongs to the test's own pool, even in rows aimed at the other one.
        // It is registered before the switch to the restricted role.
        QVERIFY(q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'CFG', 0, %2)")
                           .arg(m_pool)
                           .arg(admin ? QStringLiteral("true") : QStringLiteral("false"))));
        QVERIFY(q.exec(admin ? QStringLiteral("SET LOCAL ROLE zelto_session_admin") : QStringLiteral("SET LOCAL ROLE zelto_session_user")));
        // Only an error from the server counts as a refusal. An update that quietly matches no row
        // would count as having run.
        const bool ran = q.exec(statement.arg(ownPool ? m_pool : m_otherPool));
        // Kept now because the ROLLBACK below replaces the query's last error.
        const QString error = q.lastError().text();
        // Comes before the verdict, since a failing QVERIFY2 leaves the function and would keep
        // the transaction and its role open for the next row. It also clears the state a refused
        // statement leaves, and it undoes allowed writes, so each row starts from the same data.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        QVERIFY2(ran == allowed, qPrintable(error));
    }
};

} // namespace tst_configuration_db

// Supplies main with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_configuration_db::TestConfigurationDb)
#include "tst_configuration_db.moc"
