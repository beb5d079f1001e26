// The data module's file store against the real application server and database: files and
// documents stored, listed, fetched, copied and deleted for a vehicle, each change in the file
// log, and the server's refusals reported as failures.
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_filestore_e2e {

namespace {

// The domain is also the code of the pool, by which newCar and initTestCase find it. The expected
// log rows spell out "photoclerk FSE2E", so they change with these constants.
const QString kDomain = QStringLiteral("FSE2E");
const QString kUser = QStringLiteral("photoclerk");
const QString kCarPhotos = QStringLiteral("Zelto.CarPhotos");

} // namespace

// One database, one server and one login serve all tests, but each test makes its own vehicles
// with newCar, so the file lists and logs it compares hold only its own work. Files go from
// localFile through the data module to the server, names lists them back by the same way, and
// logRows reads the log directly from the database.
class TestFileStoreE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    // Holds the files to send as well as the fetched ones, and is removed with its content when
    // the test object is destroyed. The tests share it, so their file and folder names must not
    // clash.
    QTemporaryDir m_local;

    // The insert takes the pool from a select, so an unknown pool code inserts no row and the
    // result converts to 0.
    qint64 newCar(const QString &pool)
    {
        return m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) SELECT id FROM quendrix.pl_pool "
                                          "WHERE code = '%1' RETURNING id").arg(pool))
            .toLongLong();
    }

    // Gives an empty path if the file cannot be opened or is not fully written. It does not create
    // folders: a name with a folder in it needs that folder first, as in namesWithCommas.
    QString localFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return path;
    }

    // Each entry is the name and the size in bytes, such as "Front.jpg=11". A refused listing
    // gives "(refused)", so it cannot pass for a vehicle without files.
    QStringList names(qint64 car)
    {
        QList<TStoredFile> files;
        if (!m_dm->ListStoredFiles(car, files, kCarPhotos))
            return {QStringLiteral("(refused)")};
        QStringList result;
        for (const TStoredFile &file : std::as_const(files))
            result.append(file.Name + u'=' + QString::number(file.Size));
        return result;
    }

    // The file log of the vehicle, one "action type name size folder" line per row.
    QStringList logRows(qint64 car)
    {
        // An empty or null file type is shown as "-", since a null in the chain of || would make
        // the whole row null and string_agg would drop it.
        const QVariant rows = m_db->value(
            QStringLiteral("SELECT string_agg(action || ' ' || coalesce(nullif(file_type, ''), '-') || ' ' || file_name || ' ' || "
                           "file_size || ' ' || directory || ' ' || user_name || ' ' || domain_name, '|' ORDER BY id) "
                           "FROM quendrix.app_scanned_images WHERE car_id = %1").arg(car));
        // Without rows string_agg gives null. Splitting that empty text would give a list of one
        // empty string, not an empty list, so the case is handled first.
        return rows.toString().isEmpty() ? QStringList() : rows.toString().split(u'|');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_local.isValid());
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int userId = AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        // A second domain with a pool of its own, from which refusalsAreFailures takes a vehicle
        // that the logged-in clerk may not touch.
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("FSOTHER"), QStringLiteral("other"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*m_server, kDomain, kUser, kPassword);

        // Built only after the server runs and the login is set, because it takes no arguments.
        // The session can be set once the login is accepted.
        m_dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*m_dm));
        TSession session;
        session.UserId = userId;
        session.LoginName = kUser;
        session.LoginDomain = kDomain;
        session.PoolId = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toInt();
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The client goes before its server, and the server before the database it was started on.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void storeListFetchCopyDelete()
    {
        const qint64 car = newCar(kDomain);
        const qint64 copyTarget = newCar(kDomain);
        const QString photo = localFile(QStringLiteral("Front.jpg"), "front photo");
        QVERIFY(m_dm->AddStoredFile(car, photo, kCarPhotos));
        // Documents are not stored under their own names: each gets one that begins with the
        // vehicle's id and the type in upper case, "12_TITLE_" for vehicle 12. The two must also
        // differ from each other, or the list would have fewer than three entries.
        QVERIFY(m_dm->AddStoredDocuments(QStringLiteral("Title"), car,
                                         {localFile(QStringLiteral("a.pdf"), "%PDF a"),
                                          localFile(QStringLiteral("b.pdf"), "%PDF bb")},
                                         kCarPhotos));
        const QStringList stored = names(car);
        QCOMPARE(stored.size(), 3);
        // The list comes back by name and not by time of storing: Front.jpg was stored first but
        // stands after the documents, whose names begin with digits. Its content "front photo" has
        // 11 bytes.
        QCOMPARE(stored.last(), QStringLiteral("Front.jpg=11"));
        QVERIFY2(stored.first().startsWith(QString::number(car) + QStringLiteral("_TITLE_")), qPrintable(stored.first()));

        // Neither of the two folders exists yet, so fetching has to create the whole path.
        const QString fetched = m_local.filePath(QStringLiteral("fetched/deeper/Front.jpg"));
        QVERIFY(m_dm->GetStoredFile(car, QStringLiteral("Front.jpg"), fetched, kCarPhotos));
        QFile file(fetched);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("front photo"));

        // Copying photos takes the .jpg and leaves the two .pdf files. Copying files afterwards
        // brings those as well, and Front.jpg is not doubled: 1 + 2 = 3.
        QVERIFY(m_dm->CopyCarPhotos(QString::number(car), QString::number(copyTarget)));
        QCOMPARE(names(copyTarget), QStringList({QStringLiteral("Front.jpg=11")}));
        QVERIFY(m_dm->CopyCarFiles(QString::number(car), QString::number(copyTarget)));
        QCOMPARE(names(copyTarget).size(), 3);

        QVERIFY(m_dm->DeleteStoredFile(car, QStringLiteral("Front.jpg"), kCarPhotos));
        QCOMPARE(names(car).size(), 2);
        // The file is already gone, so the second deletion fails. It also leaves no row: the log
        // below has three additions and one deletion. The documents are logged under their local
        // names with their sizes, "%PDF a" being 6 bytes.
        QVERIFY(!m_dm->DeleteStoredFile(car, QStringLiteral("Front.jpg"), kCarPhotos));

        // Names and folders upper-cased; a deletion has no type and size 0.
        QCOMPARE(logRows(car), QStringList({QStringLiteral("ADD - FRONT.JPG 11 ZELTO.CARPHOTOS photoclerk FSE2E"),
                                            QStringLiteral("ADD TITLE A.PDF 6 ZELTO.CARPHOTOS photoclerk FSE2E"),
                                            QStringLiteral("ADD TITLE B.PDF 7 ZELTO.CARPHOTOS photoclerk FSE2E"),
                                            QStringLiteral("DELETE - FRONT.JPG 0 ZELTO.CARPHOTOS photoclerk FSE2E")}));
    }

    // A comma is a character of a file name, not a separator: a dropped document from a folder
    // with a comma is stored, and a stored name with a comma fetched.
    void namesWithCommas()
    {
        const qint64 car = newCar(kDomain);
        // localFile only opens the file, so its folder has to be made first.
        QDir().mkpath(m_local.filePath(QStringLiteral("scans, week 2")));
        const QString dropped = localFile(QStringLiteral("scans, week 2/title, front.pdf"), "%PDF title");
        QVERIFY(m_dm->AddStoredDocuments(QStringLiteral("Title"), car, {dropped}, kCarPhotos));
        QVERIFY(m_dm->AddStoredFile(car, localFile(QStringLiteral("Front, left.jpg"), "left"), kCarPhotos));
        const QStringList stored = names(car);
        QCOMPARE(stored.size(), 2);
        QVERIFY2(stored.first().startsWith(QString::number(car) + QStringLiteral("_TITLE_")), qPrintable(stored.first()));
        // The generated name keeps the extension of the dropped file, and "%PDF title" has 10
        // bytes.
        QVERIFY(stored.first().endsWith(QStringLiteral(".pdf=10")));

        const QString fetched = m_local.filePath(QStringLiteral("back, again/Front, left.jpg"));
        // Names and target paths are two lists matched by position, so a comma inside either one
        // cannot shift the pairs.
        QVERIFY(m_dm->GetStoredFiles(car, {QStringLiteral("Front, left.jpg")}, {fetched}, kCarPhotos));
        QFile file(fetched);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("left"));
    }

    void fetchStopsAtTheFirstMissingFile()
    {
        const qint64 car = newCar(kDomain);
        QVERIFY(m_dm->AddStoredFile(car, localFile(QStringLiteral("one.jpg"), "1"), kCarPhotos));
        QVERIFY(m_dm->AddStoredFile(car, localFile(QStringLiteral("three.jpg"), "3"), kCarPhotos));
        const QString folder = m_local.filePath(QStringLiteral("three"));
        // two.jpg was not stored. one.jpg, fetched before it, stays on disk, and three.jpg is not
        // fetched although it exists, so false can mean that part of the files arrived.
        QVERIFY(!m_dm->GetStoredFiles(car, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg"), QStringLiteral("three.jpg")},
                                      {folder + QStringLiteral("/one.jpg"), folder + QStringLiteral("/two.jpg"),
                                       folder + QStringLiteral("/three.jpg")},
                                      kCarPhotos));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("one.jpg")}));
        // Nothing asked for is nothing missing.
        QVERIFY(m_dm->GetStoredFiles(car, {}, {}, kCarPhotos));
    }

    // The repossessed vehicle gets the old one's stored files.
    void repossessionCopiesTheFiles()
    {
        const qint64 car = newCar(kDomain);
        QVERIFY(m_dm->AddStoredFile(car, localFile(QStringLiteral("towed.jpg"), "towed"), kCarPhotos));
        QVERIFY(m_dm->AddStoredFile(car, localFile(QStringLiteral("release.pdf"), "%PDF"), kCarPhotos));
        // Gives the control number of the new vehicle, not its id, so the id is looked up next.
        // The lookup names the pool as well, because each pool counts its own control numbers.
        const qint64 ctrlNum = m_dm->CreateRepossession(int(car));
        QVERIFY(ctrlNum > 0);
        const qint64 repossessed =
            m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE ctrl_num = %1 AND pool_id = "
                                       "(SELECT id FROM quendrix.pl_pool WHERE code = '%2')").arg(ctrlNum).arg(kDomain))
                .toLongLong();
        // Ids grow with each insert, so this shows that a new row was found; a lookup without a
        // result would give 0 and fail here too.
        QVERIFY(repossessed > car);
        QCOMPARE(names(repossessed), QStringList({QStringLiteral("release.pdf=4"), QStringLiteral("towed.jpg=5")}));
    }

    void refusalsAreFailures()
    {
        const qint64 car = newCar(kDomain);
        const qint64 foreign = newCar(QStringLiteral("FSOTHER"));
        const QString photo = localFile(QStringLiteral("side.jpg"), "side");
        // The vehicle needs a file of its own first. Otherwise the refused copy below might only
        // mean that there was nothing to copy.
        QVERIFY(m_dm->AddStoredFile(car, photo, kCarPhotos));
        // Another pool's vehicle: no store, no copy, no log row.
        QVERIFY(!m_dm->AddStoredFile(foreign, photo, kCarPhotos));
        QVERIFY(!m_dm->CopyCarFiles(QString::number(car), QString::number(foreign)));
        QCOMPARE(logRows(foreign), QStringList());
        // The same vehicle and file were accepted for kCarPhotos above, so only the unknown folder
        // name can be the reason for this refusal.
        QVERIFY(!m_dm->AddStoredFile(car, photo, QStringLiteral("Zelto.Unknown")));
        // A name read from elsewhere never leads out of the target folder.
        const QString folder = m_local.filePath(QStringLiteral("report"));
        QVERIFY(!m_dm->FileStore().FetchStoredFile(kCarPhotos, QString::number(car), QStringLiteral("../side.jpg"), folder));
        // "x1" is not a vehicle number; the file name and folder would be accepted.
        QVERIFY(!m_dm->FileStore().FetchStoredFile(kCarPhotos, QStringLiteral("x1"), QStringLiteral("side.jpg"), folder));
        // The same call with a proper vehicle and name succeeds, so the two refusals above came
        // from their arguments. The folder then holds this one file only, so they left nothing
        // behind in it.
        QVERIFY(m_dm->FileStore().FetchStoredFile(kCarPhotos, QString::number(car), QStringLiteral("side.jpg"), folder));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("side.jpg")}));
    }
};

} // namespace tst_filestore_e2e

QTEST_MAIN(tst_filestore_e2e::TestFileStoreE2e)
#include "tst_filestore_e2e.moc"
