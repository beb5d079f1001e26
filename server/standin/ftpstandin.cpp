/*
 * Serves files read-only over FTP on the loopback address and records the commands it receives.
 * accept gives each control connection a TFtpSession, which is owned by its socket and ends with
 * it. The session reads whole lines and passes them to command, which checks the login and maps
 * remote paths through resolve. A download needs two things that may come in either order, the
 * client's data connection and a RETR; send runs after both events and acts once the two are
 * there. Only the command list and the connection count are shared between threads, under m_mutex.
 */
#include "standin/ftpstandin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

// The same hash the client's password is built with (decimal, over the UTF-8 bytes).
int passwordHash(const QString &text)
{
    // The remainder keeps hash below 10000001 and one byte adds at most 255 * 39 = 9945, so
    // neither the sum nor the int result overflows. For "A" (65) the result is 7217 + 65 * 39 =
    // 9752.
    quint32 hash = 7217;
    for (const char c : text.toUtf8())
        hash = (hash + quint32(uchar(c)) * 39u) % 10000001u;
    return int(hash);
}

// One control connection with its passive data connection.
class TFtpSession : public QObject
{
public:
    TFtpSession(QTcpSocket *control, const TStandInFtpSettings &settings, std::function<void(const QString &)> record)
        : QObject(control)
        , m_control(control)
        , m_settings(settings)
        , m_record(std::move(record))
    {
        // Links are resolved once here, because resolve compares canonical paths. A folder that
        // does not exist gives an empty root, and resolve then refuses all paths.
        m_root = QFileInfo(settings.Root).canonicalFilePath();
        m_idle.setSingleShot(true);
        m_idle.setInterval(TStandInFtpServer::IdleMs);
        connect(&m_idle, &QTimer::timeout, m_control, &QTcpSocket::abort);
        connect(m_control, &QTcpSocket::readyRead, this, &TFtpSession::read);
        connect(m_control, &QTcpSocket::disconnected, m_control, &QObject::deleteLater);
        // Started before the first command, so a client that connects and stays silent is ended
        // too.
        m_idle.start();
        reply("220 Zelto stand-in FTP service ready");
    }

private:
    void reply(const QByteArray &line) { m_control->write(line + "\r\n"); }

    void read()
    {
        m_idle.start();
        while (m_control->canReadLine()) {
            // One byte more than the limit is read, so a line that comes back without its newline
            // is known to be too long.
            QByteArray line = m_control->readLine(TStandInFtpServer::MaxLineBytes + 1);
            if (!line.endsWith('\n')) {
                m_control->abort();
                return;
            }
            command(QString::fromUtf8(line.trimmed()));
        }
        // No newline has come yet, but what is waiting already exceeds the limit.
        if (m_control->bytesAvailable() > TStandInFtpServer::MaxLineBytes)
            m_control->abort();
    }

    // The local path of a remote one (relative to the current folder unless it begins with
    // '/'); empty when it names ".." or leaves the root.
    QString resolve(const QString &argument, QString *remote = nullptr) const
    {
        // An absolute path starts from nothing, a relative one from the current folder: with m_cwd
        // "/a", "b" gives a/b and "/b" gives b.
        QStringList parts = argument.startsWith(u'/') ? QStringList() : m_cwd.split(u'/', Qt::SkipEmptyParts);
        for (const QString &part : argument.split(u'/', Qt::SkipEmptyParts)) {
            if (part == QLatin1String(".."))
                return QString();
            if (part != QLatin1String("."))
                parts << part;
        }
        const QString local = QDir(m_root).filePath(parts.join(u'/'));
        // The canonical path follows links, so a link that points out of the root is caught below.
        // It is empty for a path that does not exist.
        const QString canonical = QFileInfo(local).canonicalFilePath();
        // The slash added to the root matters: without it, a root of /srv/ftp would also let
        // /srv/ftp2 through.
        if (m_root.isEmpty() || canonical.isEmpty() || (canonical != m_root && !canonical.startsWith(m_root + u'/')))
            return QString();
        // The path as the client named it, not the link's target, so PWD agrees with what CWD was
        // given.
        if (remote)
            *remote = u'/' + parts.join(u'/');
        return canonical;
    }

    QTcpServer *listen()
    {
        // A new PASV or EPSV replaces the listener and any connection not yet used. A transfer
        // already under way is unaffected, as send has taken its socket out of m_data.
        delete m_passive;
        delete m_data;
        m_passive = new QTcpServer(this);
        // Port 0 lets the system pick a free port, which the reply to the client then names.
        if (!m_passive->listen(QHostAddress::LocalHost, 0))
            return nullptr;
        connect(m_passive, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_passive->nextPendingConnection();
            // One data connection is kept per listener; a second one is dropped.
            if (!socket || m_data) {
                delete socket;
                return;
            }
            // The listener goes once the transfer starts; its connection stays until sent.
            socket->setParent(this);
            m_data = socket;
            m_passive->close();
            send();
        });
        return m_passive;
    }

    // Sends the waiting file once the data connection is there; 226 when it is closed.
    void send()
    {
        // Called both when the data connection arrives and on RETR; the first of the two calls
        // finds something missing and returns.
        if (!m_data || !m_sending)
            return;
        m_sending = false;
        QTcpSocket *data = m_data;
        // Let go here so that the next PASV can neither delete nor reuse this connection.
        m_data = nullptr;
        if (m_passive) {
            m_passive->deleteLater();
            m_passive = nullptr;
        }
        // Connected before the close is asked for, so the signal cannot be missed even when there
        // is little or nothing to send.
        connect(data, &QTcpSocket::disconnected, this, [this, data] {
            data->deleteLater();
            reply("226 Transfer complete");
        });
        data->write(m_content);
        m_content.clear();
        // Closes only after the queued bytes are written; the close is what tells the client that
        // the file has ended.
        data->disconnectFromHost();
    }

    void command(const QString &line)
    {
        // Only the first blank separates, so "RETR my file.txt" keeps "my file.txt" as its
        // argument.
        const qsizetype blank = line.indexOf(u' ');
        const QString verb = line.left(blank < 0 ? line.size() : blank).toUpper();
        const QString argument = blank < 0 ? QString() : line.mid(blank + 1);
        m_record(verb == QLatin1String("PASS") ? verb : line);

        if (verb == QLatin1String("USER")) {
            m_user = argument;
            // A new USER drops an earlier login until PASS succeeds again. The name itself is
            // checked only there, so a wrong one also gets 331.
            m_loggedIn = false;
            reply("331 Password required");
        } else if (verb == QLatin1String("PASS")) {
            m_loggedIn = m_user == m_settings.User
                && StandInFtpPasswordValid(argument, m_settings, QDateTime::currentDateTimeUtc());
            reply(m_loggedIn ? "230 Logged in" : "530 Login incorrect");
        } else if (verb == QLatin1String("QUIT")) {
            reply("221 Goodbye");
            m_control->disconnectFromHost();
        } else if (verb == QLatin1String("NOOP")) {
            reply("200 OK");
        } else if (verb == QLatin1String("SYST")) {
            reply("215 UNIX Type: L8");
        } else if (!m_loggedIn) {
            // The order of the branches is the access rule: verbs above this one work without a
            // login, those below need it. A new verb that touches files belongs below.
            reply("530 Please log in with USER and PASS");
        } else if (verb == QLatin1String("PWD")) {
            reply("257 \"" + (m_cwd.isEmpty() ? QByteArray("/") : m_cwd.toUtf8()) + "\" is the current directory");
        } else if (verb == QLatin1String("CWD")) {
            QString remote;
            const QString local = resolve(argument, &remote);
            if (local.isEmpty() || !QFileInfo(local).isDir()) {
                reply("550 No such directory");
            } else {
                m_cwd = remote;
                reply("250 Directory changed");
            }
        } else if (verb == QLatin1String("TYPE")) {
            reply("200 Type set");
        } else if (verb == QLatin1String("PASV")) {
            if (QTcpServer *server = listen())
                reply(QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)")
                          .arg(server->serverPort() >> 8)
                          .arg(server->serverPort() & 0xFF)
                          .toUtf8());
            else
                reply("425 Cannot open a data connection");
        } else if (verb == QLatin1String("EPSV")) {
            if (QTcpServer *server = listen())
                reply(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(server->serverPort()).toUtf8());
            else
                reply("425 Cannot open a data connection");
        } else if (verb == QLatin1String("SIZE")) {
            const QString local = resolve(argument);
            if (local.isEmpty() || !QFileInfo(local).isFile())
                reply("550 No such file");
            else
                reply("213 " + QByteArray::number(QFileInfo(local).size()));
        } else if (verb == QLatin1String("REST")) {
            reply(argument.trimmed() == QLatin1String("0") ? "350 Restarting at 0" : "504 Only REST 0 is offered");
        } else if (verb == QLatin1String("RETR")) {
            const QString local = resolve(argument);
            QFile file(local);
            if (local.isEmpty() || !QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly)) {
                reply("550 No such file");
            } else if (!m_passive && !m_data) {
                reply("425 Use PASV or EPSV first");
            } else {
                // Read whole before the 150 reply, which announces the size. That reply must
                // precede send, which leads to the 226.
                m_content = file.readAll();
                m_sending = true;
                reply("150 Opening BINARY mode data connection (" + QByteArray::number(m_content.size()) + " bytes)");
                send();
            }
        } else if (verb == QLatin1String("PORT") || verb == QLatin1String("EPRT")) {
            reply("502 Only passive mode is offered");
        } else {
            reply("502 Command not implemented");
        }
    }

    QTcpSocket *m_control;
    TStandInFtpSettings m_settings;
    std::function<void(const QString &)> m_record;
    QString m_root;
    // The remote folder, beginning with '/'; empty until the first successful CWD, which PWD shows
    // as "/".
    QString m_cwd;
    QString m_user;
    bool m_loggedIn = false;
    QTimer m_idle;
    // Guarded pointers, because listen deletes these objects and then tests or replaces them; a
    // deleted one reads as null.
    QPointer<QTcpServer> m_passive;
    QPointer<QTcpSocket> m_data;
    QByteArray m_content;
    // True from an accepted RETR until send takes m_content.
    bool m_sending = false;
};

} // namespace

bool StandInFtpPasswordValid(const QString &password, const TStandInFtpSettings &settings, const QDateTime &nowUtc)
{
    // The first colon is the separator, since the stamp has colons of its own. A missing colon or
    // an empty hash part is refused.
    const qsizetype colon = password.indexOf(u':');
    if (colon <= 0)
        return false;
    const QString stamp = password.mid(colon + 1);
    if (!stamp.endsWith(QLatin1String(" GMT")))
        return false;
    QDateTime when = QDateTime::fromString(stamp.chopped(4), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        return false;
    // fromString read the stamp as local time. Rebuilding it from the same date and time as UTC
    // changes the zone without shifting the clock reading.
    when = QDateTime(when.date(), when.time(), Qt::UTC);
    // The difference counts in both directions, and the limit itself still passes: with 5 minutes,
    // 300 seconds is accepted and 301 is not.
    if (qAbs(when.secsTo(nowUtc)) > qint64(settings.ClockMinutes) * 60)
        return false;
    // The hash covers the stamp with its " GMT". It is compared as decimal text, so a leading zero
    // or blank makes it fail.
    return password.left(colon) == QString::number(passwordHash(settings.Salt1 + stamp + settings.Salt2));
}

TStandInFtpServer::TStandInFtpServer(const TStandInFtpSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TStandInFtpServer::accept);
}

bool TStandInFtpServer::Listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TStandInFtpServer::Port() const
{
    return m_server->serverPort();
}

QStringList TStandInFtpServer::Commands() const
{
    const QMutexLocker lock(&m_mutex);
    return m_commands;
}

int TStandInFtpServer::Connections() const
{
    const QMutexLocker lock(&m_mutex);
    return m_connections;
}

void TStandInFtpServer::record(const QString &command)
{
    const QMutexLocker lock(&m_mutex);
    m_commands << command;
}

void TStandInFtpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        {
            const QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        // The buffer has to hold more than one line of the greatest length, or read could not see
        // that a line is too long.
        socket->setReadBufferSize(MaxLineBytes * 4);
        new TFtpSession(socket, m_settings, [this](const QString &command) { record(command); });
    }
}
