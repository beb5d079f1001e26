// A tow call's papers through the real file store: pages scanned through the tests' stand-in scanner
// stored under the call as "ChargesInvoice", a PDF and a picture stored beside them, and
// "E-Mail All Documents as PDF..." handing one combined PDF, read back by pdftotext, to the mail
// client for the caller; a call without papers gets no mail.
#include "../printing/pdftext.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfforms.h"
#include "frame/ucl/mailclient.h"
#include "intake/towcalls.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scannerstandin.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_towcalls_e2e {

namespace {

// One name plays three parts: the login domain, the code by which initTestCase finds the pool, and
// the session's PoolCode. They have to stay the same text, or the pool is not found.
const QString kDomain = QStringLiteral("TOWE2E");
const QString kUser = QStringLiteral("towclerk");
} // namespace

class TestTowCallsE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    QTemporaryDir m_scanner;
    PrintingRecorder m_printing; // the workstation's report printer a scan asks for: none
    QTemporaryDir m_files;
    int m_pool = 0;

    // Inserts through a SELECT on the company, so without 'E2E Motor Club' there is no row and no
    // id; initTestCase has to have made the company first. The text goes into the SQL as it is and
    // must hold no single quote.
    qint64 addCall(const QString &desc)
    {
        const qint64 call = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type, call_desc) "
                                                       "SELECT %1, C.id, 'Accident', '%2' FROM quendrix.pl_company C WHERE "
                                                       "C.name = 'E2E Motor Club' RETURNING id").arg(m_pool).arg(desc))
                                .toLongLong();
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_date) VALUES "
                                  "(%1, 'Flatbed 2', sysdate())").arg(call));
        return call;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int userId = AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        // Read only after createUser has run. The id feeds the updates below, the session and
        // addCall.
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toInt();
        // Set before qryPool is opened further down, so the data module reads the pool with this
        // value.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET scanning = 1 WHERE id = %1").arg(m_pool));
        const qint64 domain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('E2E callers') RETURNING id"))
                                  .toLongLong();
        // The caller is a company of the pool's vendor domain, which the session may read.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vendor_domain_id = %1 WHERE id = %2").arg(domain).arg(m_pool)));
        // The address is stored with a blank on each side; papersMailedAsOnePdf expects the mail
        // to carry it without them.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor, email) VALUES (%1, "
                                          "'E2E Motor Club', 1, ' calls@club.example ')").arg(domain)));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        QVERIFY(UseScannerStandIn(m_scanner));
        SetAppName(QStringLiteral("Zelto"));
        // The login is started before the data module is made, and AwaitAcceptedLogin then waits
        // on that module. The server must be running by now.
        LoginTo(*m_server, kDomain, kUser, kPassword);
        m_dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*m_dm));
        // The session is filled by hand from the same user and pool that were put in the database,
        // since the tests work without the main program's login steps.
        TSession session;
        session.UserId = userId;
        session.LoginName = kUser;
        session.LoginDomain = kDomain;
        session.PoolCode = kDomain;
        session.PoolId = m_pool;
        m_dm->SetSession(session);
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(kDomain);
        m_dm->qryPool->Open();
        QVERIFY(!m_dm->qryPool->IsEmpty());
        m_dm->DataAccessEnabled = true;
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of making: the data module talks to the server, and the
        // server works on the database, so each goes before what it depends on.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void papersMailedAsOnePdf()
    {
        // Two calls that differ only in their papers: the first gets them below, the second stays
        // bare for the last check.
        const qint64 call = addCall(QStringLiteral("Papers"));
        const qint64 bare = addCall(QStringLiteral("No papers"));
        ModalWatcher watcher;
        ScanTowCallDocument(*m_dm, call, QStringLiteral("ChargesInvoice"));
        QList<TStoredFile> stored;
        QVERIFY(m_dm->ListStoredFiles(call, stored, TfrmTowAssignments::StoreType));
        QCOMPARE(stored.size(), 2);
        // The document type appears in capitals in the stored name, after the call's id: for call
        // 7 both names begin with 7_CHARGESINVOICE_.
        for (const TStoredFile &file : std::as_const(stored))
            QVERIFY2(file.Name.startsWith(QStringLiteral("%1_CHARGESINVOICE_").arg(call)), qPrintable(file.Name));

        const QString pdf = m_files.filePath(QStringLiteral("invoice.pdf"));
        {
            // The inner block ends the painter first and the writer after it, which completes the
            // PDF on disk. Without the block the file would still be open when AddStoredDocuments
            // reads it.
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            // Below the corner where the tow call's number is stamped on every page.
            painter.drawText(QPointF(200, 4000), QStringLiteral("Charges Invoice 4471"));
        }
        const QString jpeg = m_files.filePath(QStringLiteral("paper.jpg"));
        // A new QImage has undefined pixels, so it is filled before it is saved.
        QImage paper(400, 300, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QVERIFY(paper.save(jpeg, "JPG"));
        QVERIFY(m_dm->AddStoredDocuments(QStringLiteral("ChargesInvoice"), call, {pdf}, TfrmTowAssignments::StoreType));
        QVERIFY(m_dm->AddStoredDocuments(QStringLiteral("PaperFile"), call, {jpeg}, TfrmTowAssignments::StoreType));

        TfrmTowAssignments board;
        ScriptedInteraction user;
        user.answer(QStringLiteral("E-Mail"), true);
        QList<QStringList> mails;
        // Takes the place of the mail client: it notes recipients, subject and attachments and
        // reports success, so nothing is sent. The attachments are joined by commas, so the third
        // text is a usable path only when there is exactly one file, which the page count below
        // relies on.
        board.SendMailMessage = [&mails](const TMailMessage &message, QString *) {
            mails << QStringList{message.To.join(u','), message.Subject, message.Attachments.join(u',')};
            return true;
        };
        board.SetDataModule(m_dm.get());
        board.FormActivate();
        // EmailDocsAsPdf works on the row the list stands on, so the call is located first; the
        // list itself is filled by FormActivate, which needs the data module.
        QVERIFY(board.adsMaster->Locate(QStringLiteral("ID"), call));
        board.EmailDocsAsPdf();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.at(0).at(0), QStringLiteral("calls@club.example"));
        QCOMPARE(mails.at(0).at(1), QStringLiteral("Documents for Tow Call # %1 ...").arg(call));
        // Two scanned pages, the PDF's page and the picture.
        QCOMPARE(PdfPageCount(mails.at(0).at(2)), 4);
        QVERIFY(PdfText(mails.at(0).at(2)).contains(QStringLiteral("Charges Invoice 4471")));
        QVERIFY(user.told().isEmpty());

        // The count of mails stays at 1 from the first call, and the one message told must come
        // from this run, because the list of messages was empty just before.
        QVERIFY(board.adsMaster->Locate(QStringLiteral("ID"), bare));
        board.EmailDocsAsPdf();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(user.told(), QStringList{QStringLiteral("No E-Mail(s) was(were) generated!")});
    }
};

} // namespace tst_towcalls_e2e

QTEST_MAIN(tst_towcalls_e2e::TestTowCallsE2e)
#include "tst_towcalls_e2e.moc"
