// A document's round trip through "Document Management" against the real application server and
// database: added, listed under the vehicle's key, in the history, opened from the cache and
// deleted; the history shows only the session's pool. The pool's web domain documents are the
// pool's, another pool's web domain stays closed to it.
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/dbgrid.h"
#include "inventory/docmanager.h"
#include "inventory/documentstore.h"
#include "inventory/pooldocs.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_documents_e2e {

namespace {

const QString kDomain = QStringLiteral("DOCE2E");
const QString kOther = QStringLiteral("DOCOTHER");
const QString kUser = QStringLiteral("docclerk");
// Returns the values of one field in row order, as text. An unknown field gives an empty list, so
// a comparison with expected values fails instead of reading through a null field.
QStringList column(const TAstaClientDataSet *data, const QString &field)
{
    QStringList values;
    const TField *f = data->FindField(field);
    for (int row = 0; f && row < data->RecordCount(); ++row)
        values << data->CellValue(row, f->Index()).toString();
    return values;
}

} // namespace

// The slots share one database, one server and one logged-in data module, which initTestCase
// builds and cleanupTestCase takes down. Each test adds its own rows and documents under its own
// keys, so neither relies on what the other left behind.
class TestDocumentsE2e : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so even without cleanupTestCase the data module goes
    // before the server, and the server before the database it was given.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    QTemporaryDir m_local;
    int m_pool = 0;
    int m_otherPool = 0;

    // Inserts a vehicle with nothing but its pool and returns the new id, which is the key its
    // documents are stored under.
    qint64 newCar(int pool)
    {
        return m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) VALUES (%1) RETURNING id").arg(pool))
            .toLongLong();
    }

    // Writes the content to a file in the temporary folder and returns its path, or an empty path
    // when opening or writing fails. The QFile closes on return, so the caller finds the content
    // complete on disk.
    QString localFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before anything asks for a standard path: from here on Qt hands out test
        // locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_local.isValid());
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int userId = AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, kOther, QStringLiteral("other"), kPassword, QStringLiteral("Clerk"), true,
                                              &error) > 0,
                 qPrintable(error));
        // The pools are looked up by domain code, so this has to follow the two createUser calls.
        // A missing row would give 0, as toInt does for an empty value.
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toInt();
        m_otherPool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kOther)).toInt();
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*m_server, kDomain, kUser, kPassword);

        m_dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*m_dm));
        // The session is filled by hand with the ids read from the database. Its PoolId is the
        // pool whose documents and history the tests expect to see.
        TSession session;
        session.UserId = userId;
        session.LoginName = kUser;
        session.LoginDomain = kDomain;
        session.PoolId = m_pool;
        m_dm->SetSession(session);
        m_dm->DataAccessEnabled = true;
    }

    void cleanupTestCase()
    {
        // The client goes first, while its server still runs; the database goes last because the
        // server was started on it.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void documentRoundTrip()
    {
        const qint64 car = newCar(m_pool);
        // Another pool's file log row under the same key is no part of this pool's history.
        m_db->value(QStringLiteral("INSERT INTO quendrix.app_scanned_images (app_name, domain_name, user_name, action, car_id, "
                                   "file_name, directory, pool_id) VALUES ('ZELTO', '%1', 'intruder', 'ADD', %2, 'X.PDF', "
                                   "'ZELTO.CARPHOTOS', %3) RETURNING id")
                        .arg(kDomain)
                        .arg(car)
                        .arg(m_otherPool));

        TfrmDocManager manager(m_dm.get());
        QTemporaryDir cache;
        manager.CacheFolder = cache.path();
        const QString scan = localFile(QStringLiteral("Title Scan.pdf"), "%PDF title");
        ScriptedInteraction user;
        // The answer must be in place before actAdd is triggered, because trigger returns only
        // after the action's slots have run, prompts included.
        user.answer(QString(), scan);
        manager.CarId = car;
        manager.show();
        QCOMPARE(manager.lbFiles->count(), 0);
        // The vehicle already has a log row, the other pool's, so an empty grid shows that the
        // history is filtered by pool and not by key alone.
        QCOMPARE(manager.Grid->DataSet()->RecordCount(), 0);

        manager.actAdd->trigger();
        QCOMPARE(manager.lbFiles->count(), 1);
        // A list line is the padded name, then a colon and the size; the part before the colon,
        // trimmed, is the stored name. Title Scan.pdf is stored under the type TITLE SCAN, after
        // the vehicle's key.
        const QString stored = manager.lbFiles->item(0)->text().section(QStringLiteral(" : "), 0, 0).trimmed();
        QVERIFY2(stored.startsWith(QStringLiteral("%1_TITLE SCAN_").arg(car)), qPrintable(stored));
        // The content written above, %PDF title, is 4 + 1 + 5 = 10 bytes long.
        QVERIFY2(manager.lbFiles->item(0)->text().endsWith(QLatin1String("10 bytes")), qPrintable(manager.lbFiles->item(0)->text()));
        QCOMPARE(column(manager.adsMaster, QStringLiteral("action")), QStringList{"ADD"});
        QCOMPARE(column(manager.adsMaster, QStringLiteral("file_type")), QStringList{"TITLE SCAN"});
        QCOMPARE(column(manager.adsMaster, QStringLiteral("user_name")), QStringList{kUser});

        manager.lbFiles->setCurrentRow(0);
        manager.actOpen->trigger();
        QCOMPARE(user.opened.size(), 1);
        QFile fetched(user.opened.first().toLocalFile());
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        QCOMPARE(fetched.readAll(), QByteArray("%PDF title"));

        user.answer(QString(), true);
        // Forgets the boxes recorded so far, so the count below is that of the delete alone.
        // Answers already given stay in force.
        user.clear();
        manager.actDel->trigger();
        QCOMPARE(user.boxes().size(), 1);
        QCOMPARE(manager.lbFiles->count(), 0);
        // The newest entry comes first, and deleting a document adds a history row without
        // removing the one for its adding.
        QCOMPARE(column(manager.adsMaster, QStringLiteral("action")), (QStringList{"DELETE", "ADD"}));
        manager.done(QDialog::Accepted);
        QCOMPARE(manager.CarId, qint64(0));
    }

    void webDomainDocumentsBelongToItsPools()
    {
        // Web domain 9101 lists the other pool first and this one second, so access has to look
        // through the whole list; 9102 lists the other pool alone.
        m_db->value(QStringLiteral("INSERT INTO quendrix.domain (domainid, pool_ids) VALUES (9101, '%1, %2'), (9102, '%1') "
                                   "RETURNING domainid")
                        .arg(m_otherPool)
                        .arg(m_pool));
        TDataModuleDocumentStore store(m_dm.get());
        const QString file = localFile(QStringLiteral("Terms.pdf"), "%PDF terms");
        QVERIFY(store.AddDocument(QStringLiteral("Zelto.Domains"), 9101, QStringLiteral("Terms"), file));
        QList<TStoredFileEntry> files;
        QVERIFY(store.List(QStringLiteral("Zelto.Domains"), 9101, files));
        QCOMPARE(files.size(), 1);
        // A web domain of other pools only, and another pool's own documents: refused.
        QVERIFY(!store.AddDocument(QStringLiteral("Zelto.Domains"), 9102, QStringLiteral("Terms"), file));
        QVERIFY(!store.List(QStringLiteral("Zelto.Domains"), 9102, files));
        QVERIFY(!store.AddDocument(QStringLiteral("Zelto.Pools"), m_otherPool, QStringLiteral("Terms"), file));
        // The last List was refused, so nothing is assumed about what it left in the list:
        // value(0) gives an empty entry where first() would need one to exist.
        QVERIFY(!store.Delete(QStringLiteral("Zelto.Domains"), 9102, files.value(0).first));

        // The window finds the pool's web domain itself.
        ParamList params;
        params.add(QStringLiteral("pool"), qint64(m_pool));
        QCOMPARE(m_dm->GetSQLValue(QStringLiteral("select web_domain_of(:pool)"), params), QStringLiteral("9101"));
    }
};

} // namespace tst_documents_e2e

QTEST_MAIN(tst_documents_e2e::TestDocumentsE2e)
#include "tst_documents_e2e.moc"
