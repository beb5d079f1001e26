#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TestDb;

// The password of the accounts a test makes (createUser below) and logs in with.
inline const QString kPassword = QStringLiteral("Pw-for-tests 1");

// A zelto-appserver of a test's own: a free loopback port, a private var folder with a
// self-signed certificate, and one TestDb as its database. Stopped when the object goes.
class AppServerProcess
{
public:
    enum class Transport { Tls, PlainTcp };

    explicit AppServerProcess(const TestDb &db, Transport transport = Transport::Tls);
    ~AppServerProcess();
    AppServerProcess(const AppServerProcess &) = delete;
    AppServerProcess &operator=(const AppServerProcess &) = delete;

    // A key of the server's INI file ("Server/Encryption", "AlternateConnections/Main"), written
    // at the next start.
    void setSetting(const QString &key, const QString &value) { m_settings.insert(key, value); }
    // Takes a balancer's connections at balancerSocket() from the next start.
    void listenForBalancer() { setSetting(QStringLiteral("Server/BalancerSocket"), balancerSocket()); }
    QString balancerSocket() const { return m_var.filePath(QStringLiteral("balancer.sock")); }

    // Starts the server and waits until it listens; false (see error()) when it does not.
    bool start();
    // Ends it as an operator would (SIGTERM) and waits; false when it had to be killed.
    bool stop();
    void kill();
    // Stops and starts it again on the same port.
    bool restart();

    bool isRunning() const;
    // The server's process id while it runs (for its memory), else 0.
    qint64 processId() const;
    bool isTls() const { return m_transport == Transport::Tls; }
    int port() const { return m_port; }
    QString certificatePath() const { return m_var.filePath(QStringLiteral("tls/server.crt")); }
    QString varPath() const { return m_var.path(); }
    QString error() const { return m_error; }
    // The server's log file as it stands.
    QString log() const;

    struct CommandResult
    {
        int exitCode = -1;
        QString output;
    };
    // Runs zelto-appserver with the arguments and this server's var folder (operator commands).
    CommandResult command(const QStringList &arguments) const;

    static QString binaryPath();
    // A stored password hash of the servers' scheme with few rounds: a login of a test account
    // costs the server a millisecond instead of the quarter second of CPU a real account's
    // check takes on purpose, which over the suite's logins is minutes of a CI run.
    static QString hashPassword(const QString &password);
    // The hash zelto-appserver hash-password gives (the real rounds; cached per password), for a
    // test of what the cost of a password check does to the server.
    static QString serverHashPassword(const QString &password);
    // Adds a user who may log in to the application in the pool whose code is domain (upper
    // case; created when missing) with the named role (created when missing). Returns the new
    // user's id, or -1 with the reason in *error.
    static int createUser(const TestDb &db, const QString &domain, const QString &userName, const QString &password,
                          const QString &role = QStringLiteral("Clerk"), bool enabled = true, QString *error = nullptr);

    // A server of the test's own with these keys of [Limits] ("MaxSessions" = "2"), started; when
    // it does not start, the reason is logged as a warning (isRunning() tells).
    static std::unique_ptr<AppServerProcess> startedWithLimits(const TestDb &db, const QMap<QString, QString> &limits);

private:
    bool writeFiles();
    bool waitUntilListening();

    const TestDb &m_db;
    Transport m_transport;
    QTemporaryDir m_var;
    QMap<QString, QString> m_settings;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
