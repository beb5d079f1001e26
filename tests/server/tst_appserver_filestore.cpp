// The server's file store driven through the protocol as a client would, and as a hostile
// session would: files kept per object type and owner, documents named by type, copies between
// vehicles, and every name, type, id, mask and owner checked before the disk is touched.
#include "app/filestore.h"
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace tst_appserver_filestore {

namespace {

// Serves both as the object type sent in requests and as the folder name under the store, as the
// path checks below rely on. The index table calls the same type CARPHOTOS.
const QString kCarPhotos = QStringLiteral("Zelto.CarPhotos");

// The owner and type fields that listing, fetching and deleting have in common; callers add the
// file name and the checksum. The owner travels as CARID whatever the type, so company, pool, tow
// call and web domain ids go there too.
ParamList ownerParams(qint64 owner, const QString &type = kCarPhotos)
{
    ParamList params;
    params.add(QStringLiteral("CARID"), owner);
    params.add(QStringLiteral("ObjectType"), type);
    return params;
}

} // namespace

// Drives one server process through a logged-in clerk of the pool STORE, while a direct database
// connection creates owners and checks the tables behind the server's back. The helpers add(),
// list(), get() and copy() wrap the protocol messages and fold a protocol error and a negative
// Result into one failure value. Tests that refuse something also compare the files on disk before
// and after. The vehicles made in initTestCase() are shared and the slots run in declaration
// order, so a test that needs exact contents makes its own vehicle or relies on what ran before
// it.
class TestAppServerFileStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_client;
    qint64 m_carA = 0;
    qint64 m_carB = 0;
    // Has no files until wrongChecksumIsRefused() stores one in it, so a test that expects an
    // empty list for this vehicle has to stand before that one.
    qint64 m_carEmpty = 0;
    // A real vehicle of the pool ELSEWHERE, so that a refusal comes from the pool and not from a
    // missing row.
    qint64 m_otherPoolCar = 0;
    qint64 m_company = 0;
    qint64 m_pool = 0;

    qint64 newCar(const QString &pool)
    {
        // The insert takes its pool from a select, so an unknown pool code inserts nothing,
        // returns no id and ends up as 0. That is why callers check for an id above 0.
        return m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) SELECT id FROM quendrix.pl_pool "
                                          "WHERE code = '%1' RETURNING id").arg(pool))
            .toLongLong();
    }

    QString storeFolder() const { return QDir(m_server->varPath()).filePath(QStringLiteral("filestore")); }

    // Every file under the store, relative to it.
    QStringList storedPaths() const
    {
        QStringList paths;
        // Hidden and system files are included so that a leftover under an unusual name is noticed
        // as well. Folders aren't listed; tests that care about those look for them separately.
        QDirIterator it(storeFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(QDir(storeFolder()).relativeFilePath(it.next()));
        // QDirIterator promises no order, and the lists are compared as a whole.
        paths.sort();
        return paths;
    }

    bool add(qint64 owner, const QString &name, const QByteArray &content, const QString &type = kCarPhotos)
    {
        ParamList params;
        params.add(QStringLiteral("FileStream"), content);
        params.add(QStringLiteral("CARID"), owner);
        params.add(QStringLiteral("FileName"), name);
        params.add(QStringLiteral("ObjectType"), type);
        const TestClient::Outcome answer = m_client->request(Msg::AddStoredFile, params);
        // Succeeds only when the request came back without an error and with a true Result. A
        // caller that needs to tell the two failures apart sends the message itself, as
        // hostileRequestsAreRefused() does.
        return answer.error.isEmpty() && answer.values.asBoolean("Result");
    }

    // name = size of every stored file of the owner; nothing when the list was refused.
    std::optional<QStringList> list(qint64 owner, const QString &type = kCarPhotos)
    {
        ParamList params = ownerParams(owner, type);
        // Listing uses a checksum of the owner alone, while fetching and deleting use one of the
        // owner and the file name.
        params.add(QStringLiteral("Hash"), FileStore::checksum(owner));
        const TestClient::Outcome answer = m_client->request(Msg::ListStoredFiles, params);
        // A refused list is nullopt and an owner without files is an empty list. The tests depend
        // on that difference, so don't merge the two.
        if (!answer.error.isEmpty() || !answer.values.asBoolean("Result"))
            return std::nullopt;
        QStringList files;
        // Counting starts at 1 because value 0 is not a file. Each later value has the file name
        // as its name and the size as its content, giving entries such as front.jpg=10.
        for (int i = 1; i < answer.values.count(); ++i)
            files.append(answer.values.at(i).name() + u'=' + QString::number(answer.values.at(i).toInteger()));
        return files;
    }

    std::optional<QByteArray> get(qint64 owner, const QString &name, std::optional<int> hash = {})
    {
        ParamList params = ownerParams(owner);
        params.add(QStringLiteral("FileName"), name);
        // The right checksum is worked out unless the caller passes one, which lets a test send a
        // wrong value in an otherwise valid request.
        params.add(QStringLiteral("Hash"), hash.value_or(FileStore::checksum(owner, name)));
        const TestClient::Outcome answer = m_client->request(Msg::GetStoredFiles, params);
        if (!answer.error.isEmpty() || !answer.values.asBoolean("Result"))
            return std::nullopt;
        return answer.values.asBytes("FileStream");
    }

    // The ids are text and not numbers because the message takes comma-separated lists, and
    // because tests also send malformed ones. The same object type is used for source and target.
    bool copy(const QString &from, const QString &to, const QString &mask, const QString &type = kCarPhotos)
    {
        ParamList params;
        params.add(QStringLiteral("sFromIds"), from);
        params.add(QStringLiteral("sToIds"), to);
        params.add(QStringLiteral("sFromDir"), type);
        params.add(QStringLiteral("sToDir"), type);
        params.add(QStringLiteral("sMask"), mask);
        const TestClient::Outcome answer = m_client->request(Msg::CopyStoredFiles, params);
        return answer.error.isEmpty() && answer.values.asBoolean("Result");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("STORE"), QStringLiteral("carol"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("ELSEWHERE"), QStringLiteral("dave"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // The users above come first because newCar() looks up its pool by code.
        m_carA = newCar(QStringLiteral("STORE"));
        m_carB = newCar(QStringLiteral("STORE"));
        m_carEmpty = newCar(QStringLiteral("STORE"));
        m_otherPoolCar = newCar(QStringLiteral("ELSEWHERE"));
        QVERIFY(m_carA > 0 && m_carB > 0 && m_carEmpty > 0 && m_otherPoolCar > 0);
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'STORE'")).toLongLong();
        // A company belongs to a domain, not to a pool. Making this domain the pool's vendor
        // domain is what lets the session reach Acme Salvage's files in otherOwnerTypes().
        const qint64 domain =
            m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Store vendors') RETURNING id")).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vendor_domain_id = %1 WHERE id = %2").arg(domain).arg(m_pool)));
        m_company = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name) VALUES (%1, 'Acme Salvage') "
                                               "RETURNING id").arg(domain))
                        .toLongLong();
        QVERIFY(m_company > 0);

        m_server = std::make_unique<AppServerProcess>(*m_db);
        // Both settings are in place before the server starts. The limit of 1 MB is what
        // fileOverTheLimitLeavesNothing() measures against, and the short sweep interval keeps
        // filesOfADeletedRowGoWithIt() from waiting long.
        m_server->setSetting(QStringLiteral("Limits/StoredFileMaxMB"), QStringLiteral("1"));
        m_server->setSetting(QStringLiteral("FileStore/SweepInterval"), QStringLiteral("1"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_client = loggedInClient(*m_server, QStringLiteral("STORE\\carol"), kPassword);
        QVERIFY(m_client->isConnected());
    }

    void cleanupTestCase()
    {
        // The client goes before the server and the server before the database, so that nothing
        // loses what it still uses. Pointers left null by an early end of the set-up are no
        // problem.
        m_client.reset();
        m_server.reset();
        m_db.reset();
    }

    void addListGetCopyDelete()
    {
        // The explicit length counts the two non-text bytes and the eight characters after them,
        // 10 in all, the size the lists show for this file.
        const QByteArray photo("\xFF\xD8 a photo", 10);
        QVERIFY(add(m_carA, QStringLiteral("front.jpg"), photo));
        QVERIFY(add(m_carA, QStringLiteral("notes.txt"), "typed notes"));
        // The answer is compared in name order without sorting it here, so the order of the
        // server's list is part of the check.
        QCOMPARE(list(m_carA), QStringList({QStringLiteral("front.jpg=10"), QStringLiteral("notes.txt=11")}));
        QCOMPARE(get(m_carA, QStringLiteral("front.jpg")), photo);
        QCOMPARE(get(m_carA, QStringLiteral("missing.jpg")), std::nullopt);
        // An owner without files lists none.
        QCOMPARE(list(m_carEmpty), QStringList());

        // Photos only, then everything; the source keeps its files.
        QVERIFY(copy(QString::number(m_carA), QString::number(m_carB), QStringLiteral("*.jpg")));
        QCOMPARE(list(m_carB), QStringList({QStringLiteral("front.jpg=10")}));
        // The target already has front.jpg from the copy before. An identical file in the way
        // doesn't make the copy fail.
        QVERIFY(copy(QString::number(m_carA), QString::number(m_carB), QStringLiteral("*.*")));
        QCOMPARE(list(m_carB), QStringList({QStringLiteral("front.jpg=10"), QStringLiteral("notes.txt=11")}));
        QCOMPARE(list(m_carA)->size(), 2);

        ParamList params = ownerParams(m_carB);
        params.add(QStringLiteral("FileName"), QStringLiteral("notes.txt"));
        // The checksum is made for the second vehicle although the file came from the first: it
        // belongs to an owner and a name, not to the content.
        params.add(QStringLiteral("Hash"), FileStore::checksum(m_carB, QStringLiteral("notes.txt")));
        QVERIFY(m_client->request(Msg::DeleteStoredFile, params).values.asBoolean("Result"));
        QCOMPARE(list(m_carB), QStringList({QStringLiteral("front.jpg=10")}));
        QCOMPARE(get(m_carB, QStringLiteral("notes.txt")), std::nullopt);
        // Deleting what is gone is no success.
        QVERIFY(!m_client->request(Msg::DeleteStoredFile, params).values.asBoolean("Result"));
    }

    void documentsAreNamedByTheirType()
    {
        ParamList params = ownerParams(m_carA);
        params.add(QStringLiteral("FileStream"), QByteArray("%PDF-1.4"));
        params.add(QStringLiteral("FileType"), QStringLiteral("title"));
        params.add(QStringLiteral("Extension"), QStringLiteral(".pdf"));
        // The same request is sent twice on purpose. Both documents must be kept, so the server
        // has to give them different names, and the running number at the end can do that even
        // when the 14 digits agree.
        const TestClient::Outcome first = m_client->request(Msg::AddStoredDocuments, params);
        const TestClient::Outcome second = m_client->request(Msg::AddStoredDocuments, params);
        QVERIFY(first.values.asBoolean("Result") && second.values.asBoolean("Result"));
        // The expected name is the owner id, the type in upper case, 14 digits, a number and the
        // extension, joined by underscores. For owner 5, the type sent as title begins the name
        // with 5_TITLE_.
        const QRegularExpression named(QStringLiteral("^%1_TITLE_\\d{14}_\\d+\\.pdf$").arg(m_carA));
        QVERIFY2(named.match(first.values.asString("FileName")).hasMatch(), qPrintable(first.values.asString("FileName")));
        QVERIFY(named.match(second.values.asString("FileName")).hasMatch());
        QVERIFY(first.values.asString("FileName") != second.values.asString("FileName"));
        QCOMPARE(get(m_carA, first.values.asString("FileName")), QByteArray("%PDF-1.4"));
        // The private document types of the drop and scan lists.
        params.set(QStringLiteral("FileType"), QStringLiteral("(P)Enhancement"));
        const TestClient::Outcome privateType = m_client->request(Msg::AddStoredDocuments, params);
        // Parentheses are allowed in a type and stay in the file name, while the letters are
        // turned to upper case as in any other type.
        QVERIFY2(privateType.values.asString("FileName").startsWith(QStringLiteral("%1_(P)ENHANCEMENT_").arg(m_carA)),
                 qPrintable(privateType.values.asString("FileName")));

        // A type or extension that could leave the name's pattern or folder is refused.
        for (const auto &[type, extension] : {std::pair{"../x", ".pdf"}, std::pair{"A_B", ".pdf"}, std::pair{"TITLE", "/.pdf"},
                                              std::pair{"", ".pdf"}, std::pair{"-x", ".pdf"}, std::pair{"TITLE", ".p/df"}}) {
            // Each pair has one bad half, so neither check can hide behind the other. A_B is
            // refused although it is harmless as a path: the underscore separates the parts of the
            // name, and such a type would blur where it ends.
            params.set(QStringLiteral("FileType"), QString::fromLatin1(type));
            params.set(QStringLiteral("Extension"), QString::fromLatin1(extension));
            QVERIFY2(!m_client->request(Msg::AddStoredDocuments, params).values.asBoolean("Result"), type);
        }
    }

    // The store's index follows additions and deletions; sessions read it and write it only
    // through the store, and never for another pool's owner.
    void indexFollowsTheStore()
    {
        // A vehicle of its own keeps the exact index contents below independent of files that
        // other tests store.
        const qint64 car = newCar(QStringLiteral("STORE"));
        QVERIFY(add(car, QStringLiteral("left.jpg"), "photo"));
        ParamList params = ownerParams(car);
        params.add(QStringLiteral("FileStream"), QByteArray("%PDF-1.4"));
        params.add(QStringLiteral("FileType"), QStringLiteral("GatePass"));
        params.add(QStringLiteral("Extension"), QStringLiteral(".pdf"));
        QVERIFY(m_client->request(Msg::AddStoredDocuments, params).values.asBoolean("Result"));
        // Reads the index through the test's own database connection, so the result doesn't depend
        // on what the session may see. The pool is part of the condition, so a row booked to the
        // wrong pool would be missing here.
        const auto indexed = [this, car] {
            return m_db->value(QStringLiteral("SELECT string_agg(filecategory || ':' || filesize, ',' ORDER BY filecategory) "
                                              "FROM quendrix.s3file WHERE object_type = 'CARPHOTOS' AND object_id = %1 AND "
                                              "pool_id = %2").arg(car).arg(m_pool)).toString();
        };
        // A plain jpg is indexed as PHOTO and a document under its type in upper case. The sizes
        // are those of the contents: 8 bytes for %PDF-1.4 and 5 for photo.
        QCOMPARE(indexed(), QStringLiteral("GATEPASS:8,PHOTO:5"));

        ParamList remove = ownerParams(car);
        remove.add(QStringLiteral("FileName"), QStringLiteral("left.jpg"));
        remove.add(QStringLiteral("Hash"), FileStore::checksum(car, QStringLiteral("left.jpg")));
        QVERIFY(m_client->request(Msg::DeleteStoredFile, remove).values.asBoolean("Result"));
        QCOMPARE(indexed(), QStringLiteral("GATEPASS:8"));

        // The session sees its own rows and cannot write any.
        const TestClient::Query seen = m_client->query(QStringLiteral("SELECT count(*) FROM quendrix.s3file WHERE object_id = %1").arg(car));
        QVERIFY2(seen.error.isEmpty(), qPrintable(seen.error));
        // One row is left after the deletion above, the gate pass. Seeing it proves that the
        // session can read the index, so the failures below concern writing only.
        QCOMPARE(seen.rows.value(0).value(0).toInt(), 1);
        // An error is required here. A delete that quietly matched no rows would not be enough.
        QVERIFY(!m_client->exec(QStringLiteral("DELETE FROM quendrix.s3file WHERE object_id = %1").arg(car)).error.isEmpty());
        QVERIFY(!m_client->exec(QStringLiteral("INSERT INTO quendrix.s3file (object_type, object_id, pool_id, filename) "
                                               "VALUES ('CARPHOTOS', %1, %2, 'x.jpg')").arg(car).arg(m_pool)).error.isEmpty());
        // Nor through the store's index routine, for another pool's vehicle or its own.
        for (const qint64 owner : {m_otherPoolCar, car})
            QVERIFY(!m_client->exec(QStringLiteral("SELECT quendrix.file_store_index(%1, 'ADD', 'Zelto.CarPhotos', %2, 'x.jpg', 1)")
                                        .arg(m_pool)
                                        .arg(owner))
                         .error.isEmpty());
        // None of the calls above may have left a row behind for the other pool's vehicle, even
        // though they named this session's own pool.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.s3file WHERE object_id = %1").arg(m_otherPoolCar)).toInt(), 0);
    }

    void otherOwnerTypes()
    {
        QVERIFY(add(m_company, QStringLiteral("logo.jpg"), "logo", QStringLiteral("Zelto.Companies")));
        // The type was stored as Zelto.Companies and is asked for in lower case: types are matched
        // without regard to case and lead to the same files.
        QCOMPARE(list(m_company, QStringLiteral("zelto.companies")), QStringList({QStringLiteral("logo.jpg=4")}));
        // Files of a pool are owned by the pool itself, so the owner id is the pool's own id.
        QVERIFY(add(m_pool, QStringLiteral("map.ini"), "[Map]", QStringLiteral("Zelto.Pools")));
        // Another pool, a company of no domain of the pool, another pool's tow call.
        QVERIFY(!add(m_pool + 1000, QStringLiteral("map.ini"), "[Map]", QStringLiteral("Zelto.Pools")));
        // Ids 1000 higher stand for owners outside the session's pool and domain.
        QVERIFY(!add(m_company + 1000, QStringLiteral("logo.jpg"), "logo", QStringLiteral("Zelto.Companies")));
        const qint64 ownCall =
            m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool)).toLongLong();
        // The other pool's call does exist, so only its pool can be the reason for the refusal
        // below.
        const qint64 otherCall = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) SELECT id FROM "
                                                            "quendrix.pl_pool WHERE code = 'ELSEWHERE' RETURNING id"))
                                     .toLongLong();
        QVERIFY(ownCall > 0 && otherCall > 0);
        QVERIFY(add(ownCall, QStringLiteral("call.jpg"), "call", QStringLiteral("Zelto.TowCalls")));
        QVERIFY(!add(otherCall, QStringLiteral("call.jpg"), "call", QStringLiteral("Zelto.TowCalls")));
    }

    // A web domain's documents belong to the pools in its list, as whole items of the list.
    void webDomainsOfThePool()
    {
        const qint64 elsewhere = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'ELSEWHERE'")).toLongLong();
        // With pool ids 2 for ELSEWHERE and 5 for STORE, the lists become "2, 5", "2" and "55,15".
        // The last contains the digit 5 three times but never as an item, so a plain text search
        // would wrongly accept it. The first also has a space after its comma, which must not get
        // in the way.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.domain (domainid, pool_ids) VALUES (7001, '%1, %2'), "
                                          "(7002, '%1'), (7003, '%2%2,1%2')")
                               .arg(elsewhere)
                               .arg(m_pool)));
        const QString domains = QStringLiteral("Zelto.Domains");
        QVERIFY(add(7001, QStringLiteral("terms.pdf"), "%PDF", domains));
        QCOMPARE(list(7001, domains), QStringList({QStringLiteral("terms.pdf=4")}));
        // Domains of other pools only, also where the pool id is only part of an item.
        for (const qint64 other : {qint64(7002), qint64(7003), qint64(7999)}) {
            // 7002 and 7003 exist without this pool in their lists, and 7999 has no row at all.
            // All three must be refused alike.
            QVERIFY(!add(other, QStringLiteral("terms.pdf"), "%PDF", domains));
            QCOMPARE(list(other, domains), std::nullopt);
        }
        // A refused request must not even create the owner's folder.
        QVERIFY(!QDir(storeFolder()).exists(domains + QStringLiteral("/7002")));
    }

    void hostileRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("owner"); // empty: the store's own vehicle
        // Up to the empty name, only the name is at fault: the type is valid and the owner is the
        // session's own vehicle. The rows after that keep a good name and spoil the type or the id
        // instead.
        QTest::newRow("parent folder") << "../escape.jpg" << kCarPhotos << QVariant();
        QTest::newRow("deeper parent") << "../../../../tmp/escape.jpg" << kCarPhotos << QVariant();
        QTest::newRow("back slash") << "..\\escape.jpg" << kCarPhotos << QVariant();
        QTest::newRow("sub folder") << "a/escape.jpg" << kCarPhotos << QVariant();
        QTest::newRow("dot dot") << ".." << kCarPhotos << QVariant();
        QTest::newRow("hidden") << ".escape" << kCarPhotos << QVariant();
        QTest::newRow("empty") << "" << kCarPhotos << QVariant();
        QTest::newRow("unknown type") << "escape.jpg" << "Zelto.Secrets" << QVariant();
        QTest::newRow("type with a path") << "escape.jpg" << "../Zelto.CarPhotos" << QVariant();
        QTest::newRow("id as SQL") << "escape.jpg" << kCarPhotos << QVariant(QStringLiteral("1 OR 1=1"));
        QTest::newRow("negative id") << "escape.jpg" << kCarPhotos << QVariant(qint64(-1));
        QTest::newRow("float id") << "escape.jpg" << kCarPhotos << QVariant(1.5);
        // The text none is a marker for the test and is never sent: the test function leaves CARID
        // out of the request altogether.
        QTest::newRow("missing id") << "escape.jpg" << kCarPhotos << QVariant(QStringLiteral("none"));
    }

    void hostileRequestsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QVariant, owner);
        const QStringList before = storedPaths();
        ParamList params;
        params.add(QStringLiteral("FileStream"), QByteArray("escape"));
        // Three cases: the marker none sends no owner, an invalid QVariant stands for the
        // session's own empty vehicle, and anything else is sent as it is, in its own type.
        if (owner.toString() != QLatin1String("none"))
            params.add(QStringLiteral("CARID"), owner.isValid() ? owner : QVariant(m_carEmpty));
        params.add(QStringLiteral("FileName"), name);
        params.add(QStringLiteral("ObjectType"), type);
        const TestClient::Outcome added = m_client->request(Msg::AddStoredFile, params);
        // A refusal is an ordinary answer with a false Result, not a protocol error, so both are
        // checked separately here.
        QVERIFY(added.error.isEmpty());
        QVERIFY(!added.values.asBoolean("Result"));
        // The checksum matches the name being sent, so fetching and deleting can't be refused just
        // for lacking one. An owner that is no number, such as 1 OR 1=1, counts as 0 here.
        params.add(QStringLiteral("Hash"), FileStore::checksum(owner.isValid() ? owner.toLongLong() : m_carEmpty, name));
        QVERIFY(!m_client->request(Msg::GetStoredFiles, params).values.asBoolean("Result"));
        QVERIFY(!m_client->request(Msg::DeleteStoredFile, params).values.asBoolean("Result"));
        QCOMPARE(storedPaths(), before);
        // The server's var folder is the parent of the store folder, just outside what
        // storedPaths() can see.
        QVERIFY(!QFileInfo::exists(QDir(m_server->varPath()).filePath(QStringLiteral("escape.jpg"))));
    }

    void anotherPoolsVehicleIsRefused()
    {
        // The checksum is right: only the session's pool decides.
        QVERIFY(!add(m_otherPoolCar, QStringLiteral("front.jpg"), "photo"));
        // Nullopt, not an empty list: the request itself is refused, which also hides whether the
        // vehicle has files.
        QCOMPARE(list(m_otherPoolCar), std::nullopt);
        QCOMPARE(get(m_otherPoolCar, QStringLiteral("front.jpg")), std::nullopt);
        // Both directions are tried, since the source and the target each need their own check of
        // the pool.
        QVERIFY(!copy(QString::number(m_carA), QString::number(m_otherPoolCar), QStringLiteral("*.*")));
        QVERIFY(!copy(QString::number(m_otherPoolCar), QString::number(m_carB), QStringLiteral("*.*")));
        QVERIFY(!QDir(storeFolder()).exists(kCarPhotos + u'/' + QString::number(m_otherPoolCar)));
    }

    // A vehicle of another pool handed to this one as a network vehicle: its files are read and
    // copied to and from the local copy, both ways, while the origin's own files stay the
    // origin's. A vehicle handed to a third pool, or no longer handed over, stays refused.
    void networkVehicleFilesOfTheDestination()
    {
        // The vehicles below belong to ELSEWHERE, so their first files have to be stored by a
        // session of that pool. The shared client plays the destination.
        const std::unique_ptr<TestClient> origin = loggedInClient(*m_server, QStringLiteral("ELSEWHERE\\dave"), kPassword);
        QVERIFY(origin->isConnected());
        const qint64 third = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_pool (id, code, name) SELECT max(id) + 1, 'THIRD', "
                                                        "'Third pool' FROM quendrix.pl_pool RETURNING id")).toLongLong();
        const qint64 handed = newCar(QStringLiteral("ELSEWHERE"));
        const qint64 elsewhere = newCar(QStringLiteral("ELSEWHERE"));
        const qint64 local = newCar(QStringLiteral("STORE"));
        QVERIFY(third > 0 && handed > 0 && elsewhere > 0 && local > 0);
        // The column dovrel_pool_id holds the pool a vehicle is handed to. One vehicle goes to
        // this session's pool and the other to the third pool, while both still belong to
        // ELSEWHERE.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_pool_id = %1 WHERE id = %2; "
                                          "UPDATE quendrix.pl_inventory SET dovrel_pool_id = %3 WHERE id = %4")
                               .arg(m_pool).arg(handed).arg(third).arg(elsewhere)));
        // Does what add() does, but through the origin's session, because add() is bound to the
        // shared client.
        const auto originAdds = [&origin](qint64 car, const QString &name, const QByteArray &content) {
            ParamList params = ownerParams(car);
            params.add(QStringLiteral("FileStream"), content);
            params.add(QStringLiteral("FileName"), name);
            return origin->request(Msg::AddStoredFile, params).values.asBoolean("Result");
        };
        QVERIFY(originAdds(handed, QStringLiteral("front.jpg"), "origin front"));
        QVERIFY(originAdds(handed, QStringLiteral("title.pdf"), "%PDF title"));
        QVERIFY(originAdds(elsewhere, QStringLiteral("front.jpg"), "elsewhere"));

        // The destination sees the network vehicle's files and copies its photos to the local copy.
        QCOMPARE(list(handed), QStringList({QStringLiteral("front.jpg=12"), QStringLiteral("title.pdf=10")}));
        QCOMPARE(get(handed, QStringLiteral("front.jpg")), QByteArray("origin front"));
        // The mask leaves title.pdf behind, so the local copy gets only the photo.
        QVERIFY(copy(QString::number(handed), QString::number(local), QStringLiteral("*.jpg")));
        QCOMPARE(list(local), QStringList({QStringLiteral("front.jpg=12")}));
        // And back, with a photo of its own: the same file is left as it is.
        QVERIFY(add(local, QStringLiteral("side.jpg"), "local side"));
        // The local front.jpg is still the unchanged copy of the origin's, so the copy back
        // succeeds, skipping that file and adding side.jpg. Further down the same file differs,
        // and the copy is refused.
        QVERIFY(copy(QString::number(local), QString::number(handed), QStringLiteral("*.*")));
        QCOMPARE(list(handed), QStringList({QStringLiteral("front.jpg=12"), QStringLiteral("side.jpg=10"),
                                            QStringLiteral("title.pdf=10")}));
        QCOMPARE(get(handed, QStringLiteral("side.jpg")), QByteArray("local side"));

        // The origin's own files are not the destination's to replace or remove.
        QVERIFY(!add(handed, QStringLiteral("front.jpg"), "replaced"));
        ParamList remove = ownerParams(handed);
        remove.add(QStringLiteral("FileName"), QStringLiteral("title.pdf"));
        remove.add(QStringLiteral("Hash"), FileStore::checksum(handed, QStringLiteral("title.pdf")));
        QVERIFY(!m_client->request(Msg::DeleteStoredFile, remove).values.asBoolean("Result"));
        // Replacing its own vehicle's photo is allowed. It makes the local front.jpg differ from
        // the origin's, so copying it back would now overwrite a file of the origin.
        QVERIFY(add(local, QStringLiteral("front.jpg"), "local front"));
        QVERIFY(!copy(QString::number(local), QString::number(handed), QStringLiteral("*.jpg")));
        // A false answer alone wouldn't prove that the files survived, so the contents are read
        // back: neither the refused replacement, the refused deletion nor the refused copy changed
        // them.
        QCOMPARE(get(handed, QStringLiteral("front.jpg")), QByteArray("origin front"));
        QCOMPARE(get(handed, QStringLiteral("title.pdf")), QByteArray("%PDF title"));

        // Handed to another pool, or handed back: none of the destination's business.
        QCOMPARE(list(elsewhere), std::nullopt);
        // This vehicle does have a photo, stored by the origin above, so the copy isn't refused
        // for want of files.
        QVERIFY(!copy(QString::number(elsewhere), QString::number(local), QStringLiteral("*.*")));
        QVERIFY(!copy(QString::number(local), QString::number(elsewhere), QStringLiteral("*.*")));
        // Clearing the column takes the vehicle back from this pool. The session is still the same
        // one, so access has to be decided anew for each request and not remembered from the login
        // or from earlier answers.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_pool_id = NULL WHERE id = %1").arg(handed)));
        QCOMPARE(list(handed), std::nullopt);
        // Even the photo that the destination itself put there is out of its reach once the
        // vehicle is no longer handed over.
        QCOMPARE(get(handed, QStringLiteral("side.jpg")), std::nullopt);
    }

    // A deleted vehicle's files go with it: the quota they took and their index rows at once,
    // the files themselves at the server's next sweep. A delete that rolls back, or another
    // pool's delete (which finds no row of its own), leaves them where they are.
    void filesOfADeletedRowGoWithIt()
    {
        // Two vehicles with equal contents: one is really deleted, the other survives a rollback
        // and a stranger's attempt, so the sweep has both a file to take and a file to leave.
        const qint64 kept = newCar(QStringLiteral("STORE"));
        const qint64 deleted = newCar(QStringLiteral("STORE"));
        // Open vehicles: a closed one is deleted by nobody.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 1 WHERE id IN (%1, %2)").arg(kept).arg(deleted)));
        for (const qint64 car : {kept, deleted})
            QVERIFY(add(car, QStringLiteral("front.jpg"), QByteArray(1000, 'x')));
        const auto folder = [&](qint64 car) { return QDir(storeFolder()).filePath(kCarPhotos + u'/' + QString::number(car)); };
        // The index table names its owner column object_id, the other tables owner_id, hence the
        // choice by table name. It uses qstrcmp because comparing two char pointers with == would
        // compare addresses. The first three values are filled in together, and the vehicle id
        // then takes the last place.
        const auto rows = [&](const char *table, const char *type, qint64 car) {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.%1 WHERE %2 AND %3 = %4")
                                   .arg(QLatin1String(table),
                                        QLatin1String(type),
                                        QLatin1String(qstrcmp(table, "s3file") == 0 ? "object_id" : "owner_id"))
                                   .arg(car))
                .toInt();
        };
        // The booking table keeps the full type name and the index the short upper-case one, so
        // the two conditions are not interchangeable.
        const auto booked = [&](qint64 car) { return rows("app_stored_files", "object_type = 'Zelto.CarPhotos'", car); };
        const auto indexed = [&](qint64 car) { return rows("s3file", "object_type = 'CARPHOTOS'", car); };
        const QString deleteSql = QStringLiteral("DELETE FROM pl_inventory WHERE id = %1");

        // Inside the transaction the delete works and reports one row, so it is the rollback, not
        // a refusal, that must bring back the booking and the index row.
        QVERIFY(m_client->transaction(FrameKind::TxBegin).error.isEmpty());
        const TestClient::Outcome rolledBack = m_client->exec(deleteSql.arg(kept));
        QVERIFY2(rolledBack.error.isEmpty(), qPrintable(rolledBack.error));
        QCOMPARE(rolledBack.rows, qint64(1));
        QVERIFY(m_client->transaction(FrameKind::TxRollback).error.isEmpty());
        const auto stranger = loggedInClient(*m_server, QStringLiteral("ELSEWHERE\\dave"), kPassword);
        QVERIFY(stranger->isConnected());
        // For a session of another pool the row isn't there to delete, so the statement affects 0
        // rows.
        QCOMPARE(stranger->exec(deleteSql.arg(kept)).rows, qint64(0));

        QCOMPARE(m_client->exec(deleteSql.arg(deleted)).rows, qint64(1));
        // Checked without waiting: the booking and the index row must be gone as soon as the
        // delete is done. Only the files may take until the next sweep.
        QCOMPARE(booked(deleted), 0);
        QCOMPARE(indexed(deleted), 0);
        QVERIFY(WaitUntil([&] { return !QFileInfo::exists(folder(deleted)); }, kHangMs));
        // Waited for separately, because the file can vanish from the disk a moment before its
        // entry in the list of gone files is removed.
        QVERIFY(WaitUntil([&] { return rows("app_stored_files_gone", "true", deleted) == 0; }, kHangMs));
        // The numbers matter: one row, one file and 1000 bytes are the deleted vehicle alone. Had
        // the sweep taken the kept vehicle along, the totals would be doubled.
        QVERIFY(m_server->log().contains(QLatin1String("deleted the stored files of 1 deleted rows: 1 files, 1000 bytes")));
        // The sweep that took those went past the vehicle whose delete rolled back.
        QVERIFY(QFileInfo::exists(QDir(folder(kept)).filePath(QStringLiteral("front.jpg"))));
        // Booking, index row and the server's own list must agree with the file that is still on
        // disk, so the rollback left all of them whole.
        QCOMPARE(booked(kept), 1);
        QCOMPARE(indexed(kept), 1);
        QCOMPARE(list(kept), QStringList{QStringLiteral("front.jpg=1000")});
    }

    void wrongChecksumIsRefused()
    {
        QVERIFY(add(m_carEmpty, QStringLiteral("kept.jpg"), "kept"));
        // The file exists and belongs to the session's vehicle, so the checksum is the one thing
        // wrong with this request. The next line fetches the same file with the right one.
        QCOMPARE(get(m_carEmpty, QStringLiteral("kept.jpg"), 12345), std::nullopt);
        QCOMPARE(get(m_carEmpty, QStringLiteral("kept.jpg")), QByteArray("kept"));
    }

    void copyChecksItsLists_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("type");
        // Qt Test calls this function after initTestCase(), so the vehicle ids are already set.
        const QString a = QString::number(m_carA);
        const QString b = QString::number(m_carB);
        QTest::newRow("mask with a path") << a << b << "../*.*" << kCarPhotos;
        // A lone asterisk is refused although *.* is accepted: masks are not treated as free
        // patterns.
        QTest::newRow("other mask") << a << b << "*" << kCarPhotos;
        QTest::newRow("ids with SQL") << a + QStringLiteral(";DROP") << b << "*.*" << kCarPhotos;
        QTest::newRow("empty source") << "" << b << "*.*" << kCarPhotos;
        // Two sources against three targets leave one target without a partner. Every id in it is
        // valid, so only the difference in length can be the reason.
        QTest::newRow("uneven lists") << a + u',' + b << b + u',' + a + u',' + b << "*.*" << kCarPhotos;
        QTest::newRow("unknown folder") << a << b << "*.*" << "Zelto.Nothing";
    }

    void copyChecksItsLists()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, mask);
        QFETCH(QString, type);
        const QStringList before = storedPaths();
        QVERIFY(!copy(from, to, mask, type));
        // Compares the whole store, so a copy that began and was then given up, leaving some files
        // behind, would fail here.
        QCOMPARE(storedPaths(), before);
    }

    void fileOverTheLimitLeavesNothing()
    {
        const qint64 car = newCar(QStringLiteral("STORE"));
        // One byte over the limit of 1 MB set in initTestCase(): 1048577 bytes are refused, and
        // the 1048576 bytes of the next file are exactly the limit and still fit.
        QVERIFY(!add(car, QStringLiteral("huge.jpg"), QByteArray(1024 * 1024 + 1, 'x')));
        QVERIFY(add(car, QStringLiteral("fits.jpg"), QByteArray(1024 * 1024, 'x')));
        // Looks at the folder on disk instead of asking the server, and includes hidden files, so
        // that the remains of the refused upload would be found under any name.
        QCOMPARE(QDir(QDir(storeFolder()).filePath(kCarPhotos + u'/' + QString::number(car)))
                     .entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({QStringLiteral("fits.jpg")}));
    }
};

} // namespace tst_appserver_filestore

// Runs without a display, on a QCoreApplication. The generated moc code below needs the full
// class, which is why it is included at the end of this file.
QTEST_GUILESS_MAIN(tst_appserver_filestore::TestAppServerFileStore)
#include "tst_appserver_filestore.moc"
