#pragma once

#include <QObject>
#include <QString>

class AppServer;
class QLocalServer;
class QLocalSocket;

// The operator's commands to a running server, over a local socket that only the server's
// account may use: one line "command<TAB>argument" in, one line "OK <sessions>" or
// "ERROR <text>" back.
class AdminChannel : public QObject
{
    Q_OBJECT

public:
    AdminChannel(AppServer &server, QObject *parent = nullptr);

    // Listens at path (mode 0600); fails when another server already answers there.
    bool listen(const QString &path, QString *error);
    void stop();

private:
    // Carries out one command line and gives the answer line.
    QString execute(const QString &line);
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    AppServer &m_server;
    QLocalServer *m_local = nullptr;
};

// The broadcast text the clients read as a comma text of message, seconds and kind. The
// clients split a comma text at blanks as well as commas, so an operator's plain
// "message,seconds,kind" gets its message quoted (the trailing one or two whole numbers are the
// seconds and the kind); a text whose message is quoted already is kept.
QString broadcastCommaText(const QString &argument);

// The operator commands the program takes after its options.
bool isAdminCommand(const QString &name);
// Sends one command to the server listening at socketPath and prints its answer; returns the
// process exit code.
int runAdminCommand(const QString &socketPath, const QString &command, const QString &argument);
