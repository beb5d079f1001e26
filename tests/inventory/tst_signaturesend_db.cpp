// Sending an envelope against the schema as a clerk of the pool and a scripted signature
// service: the request carries every document; the service's refusal is shown with its status;
// a document whose PDF cannot be made stops the send before any request; an envelope already
// sent or without documents is not sent; the address must be https or this machine.
#include "frame/datamodule/dmmain.h"
#include "inventory/signaturesend.h"
#include "poolclerk.h"
#include "scriptedhttpserver.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_signaturesend_db {

class TestSignatureSendDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // Holds the PDFs and the XML that Send() leaves beside them; the folder is removed with the
    // test object.
    QTemporaryDir m_dir;

    // Each test passes its own connection name and removes that connection once the module is
    // gone.
    std::unique_ptr<Dm> clerk(const QString &connection) { return PoolClerk(*m_db, connection, 3); }
    // The documents' PDFs in the test's folder; "MISSING" has none.
    void usePdfs(TSignatureSender &sender)
    {
        // The lambda holds this test object for its folder, so the sender must not outlive it.
        // Document 40 with code POA becomes "40_POA.pdf".
        sender.DocumentPdf = [this](qint64, qint64 id, const QString &code) {
            // An empty path is how the maker reports that there is no PDF; Send() then gives up
            // the whole envelope.
            if (code == QLatin1String("MISSING"))
                return QString();
            const QString path = m_dir.filePath(QStringLiteral("%1_%2.pdf").arg(id).arg(code));
            QFile file(path);
            // The code is part of the content, so a document's Base64 in the request can be told
            // from another's.
            if (file.open(QIODevice::WriteOnly))
                file.write("%PDF-1.4 " + code.toUtf8());
            return path;
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Each envelope sets up one case: 11 has two signers and two documents, 12 has one
        // document that can be made and one that cannot, 13 has none, and 14 has a document but is
        // marked as sent, so its status alone stops it.
        for (const char *sql : {
                 "INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (501, 3, 1001)",
                 "INSERT INTO pl_inventory_env (id, inventory_id, first_name, last_name, e_mail, first_name_2, last_name_2, e_mail_2, "
                 "condition) VALUES (11, 501, 'Ann', 'Lee', 'ann@example.com', 'Bo', 'Lee', 'bo@example.com', 'AND'), "
                 "(12, 501, 'Cy', 'Moss', 'cy@example.com', NULL, NULL, NULL, NULL), (13, 501, 'Di', 'Ray', 'di@example.com', "
                 "NULL, NULL, NULL, NULL), (14, 501, 'Ed', 'Fox', 'ed@example.com', NULL, NULL, NULL, NULL)",
                 "INSERT INTO pl_inventory_doc (id, env_id, doc_code) VALUES (40, 11, 'POA'), (41, 11, 'ODOMETER'), "
                 "(42, 12, 'POA'), (43, 12, 'MISSING'), (44, 14, 'POA')",
                 "UPDATE pl_inventory_env SET status = 'SENT_TO_ASSURESIGN' WHERE id = 14"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    void sendsEveryDocument()
    {
        ScriptedHttpServer service;
        // One reply for each Send() below, in that order: accepted, then refused.
        service.replies = {QStringLiteral("200 <Result>EnvelopeId=E-77 AuthToken=T1</Result>"), QStringLiteral("500 down")};
        {
            // The module and the sender live in this inner block so that they are gone before
            // removeDatabase(), since Qt warns about a connection that is removed while in use.
            auto dm = clerk(QStringLiteral("send_ok"));
            TSignatureSender sender(*dm);
            sender.ServiceUrl = QStringLiteral("http://127.0.0.1:%1/assuresign").arg(service.address().section(u':', 1).section(u'/', 0, 0));
            usePdfs(sender);
            QByteArray sentBody;
            // The sender's own post is copied before it is replaced, so the wrapper can note the
            // body and still send it; calling sender.HttpPost from inside the wrapper would call
            // itself without end.
            const auto post = sender.HttpPost;
            sender.HttpPost = [&sentBody, post](const QUrl &url, const QByteArray &body) {
                sentBody = body;
                return post(url, body);
            };
            const TSignatureSendResult sent = sender.Send(11);
            QVERIFY2(sent.Sent, qPrintable(sent.Text));
            // The answer is shown with its line breaks put in, not as the service sent it.
            QCOMPARE(sent.Text, QStringLiteral("OK\r\n\r\n<Result>\r\nEnvelopeId=E-77 \r\nAuthToken=T1\r\n</Result>"));
            QCOMPARE(service.requests.value(0), QStringLiteral("POST /assuresign HTTP/1.1"));
            // Both documents are looked for, the first by its key and the second by its type, so a
            // request that stopped after the first would fail.
            for (const char *part : {"<EnvelopeId>11</EnvelopeId>", "<SentToFirstName2>Bo</SentToFirstName2>", "<DocumentId>40</DocumentId>",
                                     "<DocumentType>ODOMETER</DocumentType>"})
                QVERIFY2(sentBody.contains(part), part);
            QVERIFY(sentBody.contains(QByteArray("%PDF-1.4 POA").toBase64()));
            // The request's XML is written beside the PDF under the same base name, here that of
            // the second document.
            QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("41_ODOMETER.xml"))));

            // The service refuses: its status is shown.
            const TSignatureSendResult refused = sender.Send(11);
            QVERIFY(!refused.Sent);
            // What follows the status is the reason phrase, not the reply's body "down".
            QCOMPARE(refused.Text, QStringLiteral("AssureSign Error:\r\n[HTTP Result:500] Error"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("send_ok"));
    }

    void refusesWhatCannotGoOut()
    {
        ScriptedHttpServer service;
        // A reply is ready although none should be used, so an envelope sent by mistake would be
        // accepted and show up in the requests.
        service.replies = {QStringLiteral("200 accepted")};
        {
            auto dm = clerk(QStringLiteral("send_refused"));
            TSignatureSender sender(*dm);
            sender.ServiceUrl = QStringLiteral("http://127.0.0.1:%1/assuresign").arg(service.address().section(u':', 1).section(u'/', 0, 0));
            usePdfs(sender);
            // Document 42 can be made and 43 cannot; the envelope is held back as a whole rather
            // than sent with one document.
            const TSignatureSendResult missing = sender.Send(12);
            QVERIFY(!missing.Sent);
            QCOMPARE(missing.Text,
                     QStringLiteral("AssureSign Error:\r\nError: Cannot Create PDF File for document 43 (MISSING); the envelope was not sent."));
            // The three cases share one message, so the text does not tell an unknown key from an
            // envelope that is empty or already sent.
            for (qint64 envelope : {13, 14, 99}) // no documents, sent already, none
                QVERIFY(sender.Send(envelope).Text.contains(QStringLiteral("is not ready to be sent")));
            QVERIFY(service.requests.isEmpty());

            sender.ServiceUrl = QStringLiteral("http://signing.example.com/assuresign");
            // Envelope 11 has its signers and documents, so the address is what stops it; the
            // message differs from the one for an envelope that is not ready.
            QVERIFY(sender.Send(11).Text.contains(QStringLiteral("missing or not https")));
            QVERIFY(service.requests.isEmpty());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("send_refused"));
    }
};

} // namespace tst_signaturesend_db

QTEST_MAIN(tst_signaturesend_db::TestSignatureSendDb)
#include "tst_signaturesend_db.moc"
