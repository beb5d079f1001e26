// Mail the program sends itself, through an SMTP listener of the test's own: the envelope, the
// message with its subject and attachment, the login, and the server's refusals as failures
// that never show the password.
#include "frame/services/smtpmail.h"
#include "frame/ucl/ucl.h"
#include "testwaits.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace tst_smtpmail {

namespace {

// A one-connection SMTP server on a thread of its own (the client blocks while it sends).
class SmtpListener : public QThread
{
public:
    // The two replies are read by the server thread without a lock, so a test changes them before
    // startListening. The recorded commands, data and credentials are read after wait() has joined
    // the thread.
    QByteArray authReply = "235 2.7.0 Authenticated";
    QByteArray rcptReply = "250 OK";
    QStringList commands;
    QByteArray data;
    QByteArray credentials; // the PLAIN login: authorisation, user and password, NUL-separated
    // Has to be set before the start. With 0 the system would choose a port, but the choice is not
    // written back here, so a test could not learn it.
    quint16 port = 0;

    // Starts the thread and returns once it listens; false when it cannot.
    bool startListening()
    {
        start();
        // run releases the semaphore after it has set m_listening, whether listening worked or
        // not. A failure therefore gives false at once, and only a thread that never gets that far
        // uses up the time limit.
        return m_ready.tryAcquire(1, kHangMs) && m_listening;
    }

protected:
    void run() override
    {
        // Created inside run so that the server and its sockets belong to this thread; the QThread
        // object itself belongs to the thread that made it.
        QTcpServer server;
        m_listening = server.listen(QHostAddress::LocalHost, port);
        m_ready.release();
        if (!m_listening)
            return;
        // The limit ends the thread when no client ever connects, so a test waiting for it does
        // not hang.
        if (!server.waitForNewConnection(kHangMs))
            return;
        // The server is the socket's parent. Being declared later, the socket is destroyed first
        // and leaves its parent's child list, so it is not deleted twice.
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        // This thread runs no event loop, so a written line goes out only when waitForBytesWritten
        // pushes it.
        const auto reply = [&socket](const QByteArray &line) {
            socket->write(line + "\r\n");
            socket->waitForBytesWritten(kHangMs);
        };
        // In SMTP the server speaks first; the client waits for this greeting before it sends a
        // command.
        reply("220 smtp.test ESMTP");
        bool inData = false;
        bool awaitingCredentials = false;
        // TCP keeps no line borders: one read may bring half a command or several, so bytes
        // collect here until a whole line or message is present.
        QByteArray buffer;
        // Ends when the client disconnects or stays silent for kHangMs.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(kHangMs)) {
            buffer += socket->readAll();
            // Uses up all that is complete in the buffer before waiting again; a rest without its
            // end mark stays for the next read.
            while (true) {
                if (inData) {
                    const qsizetype end = buffer.indexOf("\r\n.\r\n");
                    if (end < 0)
                        break;
                    // The message keeps its last line end but not the closing dot. For
                    // "Hi\r\n.\r\n" the mark is found at 2, data takes 4 bytes, and the removal
                    // below takes 2 + 5 = 7, the whole text.
                    data = buffer.left(end + 2);
                    buffer.remove(0, end + 5);
                    inData = false;
                    reply("250 2.0.0 Queued");
                    // Goes round again because the next command may already be in the buffer.
                    continue;
                }
                const qsizetype end = buffer.indexOf("\r\n");
                if (end < 0)
                    break;
                const QByteArray line = buffer.left(end);
                buffer.remove(0, end + 2);
                // Recorded before the line is interpreted, so a login answer sent on a line of its
                // own appears in commands as well, still in base64.
                commands << QString::fromUtf8(line);
                // The verbs handled here all have four letters, and SMTP does not distinguish
                // their case.
                const QByteArray verb = line.left(4).toUpper();
                // Tested before the verbs, because this line is a base64 answer and not a command,
                // whatever its first letters are.
                if (awaitingCredentials) {
                    credentials = QByteArray::fromBase64(line);
                    awaitingCredentials = false;
                    reply(authReply);
                } else if (verb == "EHLO")
                    reply("250-smtp.test\r\n250 AUTH PLAIN");
                else if (verb == "AUTH" && line.split(' ').size() > 2) {
                    // The client may send the login with the command: "AUTH PLAIN xyz" splits into
                    // three parts, and the third is the login.
                    credentials = QByteArray::fromBase64(line.split(' ').at(2));
                    reply(authReply);
                } else if (verb == "AUTH") {
                    // A bare "AUTH PLAIN" has two parts only. The 334 reply invites the login, and
                    // the flag makes the next line count as that.
                    awaitingCredentials = true;
                    reply("334 ");
                }
                else if (verb == "MAIL")
                    reply("250 OK");
                else if (verb == "RCPT")
                    reply(rcptReply);
                else if (verb == "DATA") {
                    // After this reply the input is message text, in which a line such as "QUIT"
                    // must not be taken for a command.
                    reply("354 Go ahead");
                    inData = true;
                } else if (verb == "QUIT") {
                    reply("221 Bye");
                    // Returning closes the socket and ends the thread, which is what a test's
                    // wait() is waiting for.
                    return;
                } else
                    reply("250 OK");
            }
        }
    }

private:
    QSemaphore m_ready;
    bool m_listening = false;
};

// Listening on port 0 makes the system choose a free port. The probe closes on return, so the port
// can be used by a listener, or left without one where a test wants no server.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestSmtpMail : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Security is "none" because the listener speaks plain text and offers no TLS. User and
    // password are the values the tests look for in the recorded login and must not find in error
    // texts.
    TSmtpSettings settings(quint16 port) const
    {
        TSmtpSettings s;
        s.Host = QStringLiteral("127.0.0.1");
        s.Port = port;
        s.Security = QStringLiteral("none");
        s.User = QStringLiteral("mailer");
        s.Password = QStringLiteral("Sm7p-S3cret");
        s.TimeoutSeconds = 20;
        return s;
    }

    // Rewrites the same file at each call. The path is returned even if the file could not be
    // opened, in which case the test using it has to notice.
    QString attachment()
    {
        const QString path = m_dir.filePath(QStringLiteral("capture.png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("PNGDATA");
        return path;
    }

private Q_SLOTS:
    void sendsEnvelopeAndMessage()
    {
        SmtpListener listener;
        listener.port = freePort();
        QVERIFY(listener.startListening());
        QString error;
        QVERIFY2(SendSmtpMail(settings(listener.port), QStringLiteral("yard@pool.test, office@pool.test"),
                              QStringLiteral("clerk@pool.test"), QStringLiteral("boss@pool.test"), QStringLiteral("audit@pool.test"),
                              attachment(), QStringLiteral("Screen capture"), QStringLiteral("See the screen."), &error),
                 qPrintable(error));
        // Joins the server thread; its recorded fields may be read only after this.
        QVERIFY(listener.wait(kHangMs));
        QVERIFY(listener.commands.contains(QStringLiteral("MAIL FROM:<clerk@pool.test>")));
        // The two addresses of the comma-separated list and both further recipients each need an
        // RCPT command of their own, the hidden one included.
        for (const char *to : {"yard@pool.test", "office@pool.test", "boss@pool.test", "audit@pool.test"})
            QVERIFY2(listener.commands.contains(QStringLiteral("RCPT TO:<%1>").arg(QLatin1String(to))), to);
        // A PLAIN login splits at its NULs into authorisation identity, user and password. mid(1)
        // drops the first, so the test does not care whether it is empty.
        QCOMPARE(listener.credentials.split('\0').mid(1), QList<QByteArray>({"mailer", "Sm7p-S3cret"}));
        const QByteArray data = listener.data;
        QVERIFY(data.contains("Subject: Screen capture\r\n"));
        QVERIFY(data.contains("From: clerk@pool.test\r\n"));
        QVERIFY(data.contains("Reply-To: clerk@pool.test\r\n"));
        QVERIFY(data.contains("capture.png"));
        // Attachments travel in base64: PNGDATA becomes UE5HREFUQQ==, short enough not to be
        // broken over two lines.
        QVERIFY(data.contains(QByteArray("PNGDATA").toBase64()));
        QVERIFY2(!data.contains("Bcc"), data.constData());
        // The address was in the envelope above but must not be in the message, where the other
        // recipients could read it.
        QVERIFY(!data.contains("audit@pool.test"));
        // X-Unsent marks a message file as a draft to be opened for editing, so it does not belong
        // in a mail that is really sent.
        QVERIFY(!data.contains("X-Unsent"));
    }

    void refusalsAreFailuresWithoutThePassword()
    {
        SmtpListener listener;
        listener.port = freePort();
        listener.authReply = "535 5.7.8 Bad credentials";
        QVERIFY(listener.startListening());
        QString error;
        QVERIFY(!SendSmtpMail(settings(listener.port), QStringLiteral("yard@pool.test"), QStringLiteral("clerk@pool.test"), QString(),
                              QString(), QString(), QStringLiteral("x"), QString(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(QStringLiteral("Sm7p-S3cret")));
        listener.wait(kHangMs);
        // After the refused login no message text may have reached the server.
        QVERIFY(listener.data.isEmpty());
    }

    // The screen capture's mail to support goes through the configured server, its password
    // read from a file only the user may read; the INI's own Password item is never used.
    void supportMailTakesThePasswordFromTheUsersFile()
    {
        SmtpListener listener;
        listener.port = freePort();
        QVERIFY(listener.startListening());
        const QString secret = m_dir.filePath(QStringLiteral("smtp-password"));
        {
            QFile file(secret);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file ends with a line feed, while the login checked below has none: the line end
            // must not become part of the password.
            file.write("Sm7p-S3cret\n");
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            // The settings object is destroyed at the end of this block, so the entries are on
            // disk before SendSupportMail reads them.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("SMTP/Host"), QStringLiteral("127.0.0.1"));
            ini.setValue(QStringLiteral("SMTP/Port"), listener.port);
            ini.setValue(QStringLiteral("SMTP/Security"), QStringLiteral("none"));
            ini.setValue(QStringLiteral("SMTP/User"), QStringLiteral("mailer"));
            // Differs from the password in the file, so the recorded login shows which of the two
            // was used.
            ini.setValue(QStringLiteral("SMTP/Password"), QStringLiteral("in-the-clear"));
            ini.setValue(QStringLiteral("SMTP/PasswordFile"), secret);
        }
        // Removes the INI on every way out from here, also when a failing QVERIFY returns early,
        // so later tests do not find this mail server.
        const auto cleanIni = qScopeGuard([] { QFile::remove(AppIniFileName()); });
        QString error;
        QVERIFY2(SendSupportMail(QStringLiteral("support@zelto.test"), QStringLiteral("Buyers"), attachment(), &error),
                 qPrintable(error));
        QVERIFY(listener.wait(kHangMs));
        // The support address is both sender and recipient.
        QVERIFY(listener.commands.contains(QStringLiteral("MAIL FROM:<support@zelto.test>")));
        QVERIFY(listener.commands.contains(QStringLiteral("RCPT TO:<support@zelto.test>")));
        QCOMPARE(listener.credentials.split('\0').mid(1), QList<QByteArray>({"mailer", "Sm7p-S3cret"}));

        // A password file others may read is refused before anything leaves.
        QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(!SendSupportMail(QStringLiteral("support@zelto.test"), QStringLiteral("Buyers"), attachment(), &error));
        // The listener took its one connection and is gone, so a failure alone would prove little:
        // a refused connection fails too. The wording shows that the file's permissions were the
        // reason.
        QVERIFY2(error.contains(QLatin1String("other users")), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("Sm7p-S3cret")));
    }

    void checkedBeforeAnythingLeaves_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("attachments");
        // The line break would start a header line of its own and so add a hidden recipient.
        QTest::newRow("header in address") << "a@b.test\r\nBcc: x@y.test" << "clerk@pool.test" << "";
        QTest::newRow("bad sender") << "a@b.test" << "clerk" << "";
        QTest::newRow("no recipient") << "" << "clerk@pool.test" << "";
        QTest::newRow("missing attachment") << "a@b.test" << "clerk@pool.test" << "/nonexistent/file.pdf";
    }
    void checkedBeforeAnythingLeaves()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        QFETCH(QString, attachments);
        // No listener: a check that let the mail through would fail on the connection instead.
        TSmtpSettings s = settings(freePort());
        QString error;
        QVERIFY(!SendSmtpMail(s, to, from, QString(), QString(), attachments, QStringLiteral("x"), QString(), &error));
        // This wording stands for a failure while sending. Its absence shows that the arguments
        // were refused before any connection was tried.
        QVERIFY(!error.contains(QStringLiteral("could not be sent")));
    }
};

} // namespace tst_smtpmail

QTEST_MAIN(tst_smtpmail::TestSmtpMail)
#include "tst_smtpmail.moc"
