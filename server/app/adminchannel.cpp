/*
 * Carries an operator's command from a short-lived run of the program to the running server and on
 * to its sessions. The client side writes one line to the local socket; the server side reads it,
 * turns it into a call posted to the sessions and answers with their count. A connection serves a
 * single command and is closed after its answer.
 */
#include "app/adminchannel.h"

#include "app/appserver.h"
#include "common/messages.h"
#include "core/serverlog.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

namespace {

constexpr int kMaxCommandBytes = 64 * 1024;
// Applies to the connect and to each wait for data separately, not to the whole exchange.
constexpr int kClientTimeoutMs = 10'000;

// Must name the same commands as the branches of execute: one missing here is not recognised by
// isAdminCommand, one missing there is answered as unknown.
const QStringList kCommands = {QStringLiteral("broadcast"), QStringLiteral("pause"), QStringLiteral("resume"),
                               QStringLiteral("redirect"), QStringLiteral("end-of-work")};

// "host:port" with a host and a port the client can use.
bool isHostAndPort(const QString &text)
{
    // The last colon divides, so a host may hold colons itself: "::1:9000" gives host "::1" and
    // port 9000. A missing colon and an empty host are both refused below.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString host = text.left(colon);
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    return ok && port > 0 && port <= 65535 && !host.contains(QLatin1Char(' ')) && !host.contains(QLatin1Char(','));
}

bool isInteger(const QString &text)
{
    bool ok = false;
    // A sign is accepted; a number too large for an int is not, and so stays part of the message.
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString broadcastCommaText(const QString &argument)
{
    const QString text = argument.trimmed();
    // Already a comma text with its message in quotes: it goes as it is.
    if (text.startsWith(QLatin1Char('"')))
        return text;
    QStringList parts = text.split(QLatin1Char(','));
    QStringList numbers;
    // Takes numbers from the end, two at most, and leaves at least one part as the message. "Back
    // at 5, please,30,1" becomes "Back at 5, please" in quotes followed by 30 and 1, while "10,20"
    // is the message 10 with the number 20.
    while (parts.size() > 1 && numbers.size() < 2 && isInteger(parts.last()))
        numbers.prepend(parts.takeLast().trimmed());
    QString message = parts.join(QLatin1Char(',')).trimmed();
    // A quote inside a quoted field is written twice, or it would end the message early.
    message.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString commaText = QLatin1Char('"') + message + QLatin1Char('"');
    for (const QString &number : std::as_const(numbers))
        commaText += QLatin1Char(',') + number;
    return commaText;
}

bool isAdminCommand(const QString &name)
{
    return kCommands.contains(name);
}

AdminChannel::AdminChannel(AppServer &server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

bool AdminChannel::listen(const QString &path, QString *error)
{
    {
        // The probe has to come before removeServer: a socket file left by a crashed server must
        // go for listen to succeed, but removing that of a live server would cut it off from its
        // operators.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) {
            *error = QStringLiteral("another server already listens at %1").arg(path);
            return false;
        }
    }
    QLocalServer::removeServer(path);
    m_local = new QLocalServer(this);
    // Takes effect when listen creates the socket, so it has to be set first.
    m_local->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_local->listen(path)) {
        *error = m_local->errorString();
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    connect(m_local, &QLocalServer::newConnection, this, &AdminChannel::onNewConnection);
    return true;
}

void AdminChannel::stop()
{
    if (m_local) {
        m_local->close();
        QLocalServer::removeServer(m_local->fullServerName());
    }
}

void AdminChannel::onNewConnection()
{
    // Several clients may be waiting by the time the signal is handled, so the queue is emptied
    // each time.
    while (QLocalSocket *socket = m_local->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void AdminChannel::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // An incomplete line is left in the buffer until more arrives; a client that sends this
        // much without a line feed is dropped.
        if (socket->bytesAvailable() > kMaxCommandBytes)
            socket->abort();
        return;
    }
    const QString line = QString::fromUtf8(socket->readLine(kMaxCommandBytes)).chopped(1);
    socket->write((execute(line) + QLatin1Char('\n')).toUtf8());
    // Closes only after the pending answer has been written, unlike abort.
    socket->disconnectFromServer();
}

QString AdminChannel::execute(const QString &line)
{
    // Only the first tab divides, so the argument may contain further tabs.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString command = tab < 0 ? line : line.left(tab);
    const QString argument = tab < 0 ? QString() : line.mid(tab + 1);
    int count = 0;
    if (command == QLatin1String("broadcast")) {
        if (argument.trimmed().isEmpty())
            return QStringLiteral("ERROR broadcast needs a text: \"message,seconds,kind\"");
        const QString text = broadcastCommaText(argument);
        // The text is captured by value because the sessions run the call later, in their own
        // threads. The count is of sessions the call was posted to, not of clients that received
        // it.
        count = m_server.sendToSessions([text](Session &s) { s.sendBroadcast(text); });
    } else if (command == QLatin1String("pause")) {
        count = m_server.sendToSessions([](Session &s) { s.sendCodedMessage(Msg::Pause, QStringLiteral("Pause")); });
    } else if (command == QLatin1String("resume")) {
        count = m_server.sendToSessions([](Session &s) { s.sendCodedMessage(Msg::Resume, QStringLiteral("Resume")); });
    } else if (command == QLatin1String("redirect")) {
        if (!isHostAndPort(argument))
            return QStringLiteral("ERROR redirect needs host:port");
        count = m_server.sendToSessions([argument](Session &s) { s.sendCodedMessage(Msg::Redirect, argument); });
    } else if (command == QLatin1String("end-of-work")) {
        count = m_server.sendToSessions([](Session &s) { s.sendCodedMessage(Msg::EndOfWork, QStringLiteral("End of work")); });
    } else {
        return QStringLiteral("ERROR unknown command \"%1\"").arg(ServerLog::clean(command, 40));
    }
    ServerLog::info(QStringLiteral("operator command %1 sent to %2 session(s)").arg(command).arg(count));
    return QStringLiteral("OK %1").arg(count);
}

int runAdminCommand(const QString &socketPath, const QString &command, const QString &argument)
{
    QTextStream err(stderr);
    // A line feed ends the command on the wire, so the rest of such a text would never be read.
    if (argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r'))) {
        err << "zelto-appserver: the text must be one line\n";
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kClientTimeoutMs)) {
        err << "zelto-appserver: no server answers at " << socketPath << ": " << socket.errorString() << '\n';
        return 1;
    }
    // The tab is sent even when the argument is empty; execute then sees an empty argument.
    socket.write((command + QLatin1Char('\t') + argument + QLatin1Char('\n')).toUtf8());
    socket.flush();
    QByteArray answer;
    // Ends at the line feed, at a timeout or when the server closes the connection; the read after
    // the loop picks up what was still buffered then.
    while (!answer.contains('\n') && socket.waitForReadyRead(kClientTimeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    const QString line = QString::fromUtf8(answer).trimmed();
    if (line.startsWith(QLatin1String("OK "))) {
        QTextStream(stdout) << "sent to " << line.mid(3) << " session(s)\n";
        return 0;
    }
    err << "zelto-appserver: " << (line.isEmpty() ? QStringLiteral("no answer from the server") : line) << '\n';
    return 1;
}
