#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;

// What the FTP stand-in serves and whom it lets in: the files under Root, to User with the
// time-stamp password (the hash of Salt1, the stamp and Salt2, then ':' and the stamp; the
// stamp "yyyy-MM-dd HH:mm:ss GMT" at most ClockMinutes from this machine's UTC clock).
struct TStandInFtpSettings
{
    QString Root;
    QString User = QStringLiteral("download");
    QString Salt1 = QStringLiteral("?;");
    QString Salt2 = QStringLiteral("|:");
    int ClockMinutes = 5;
};

bool StandInFtpPasswordValid(const QString &password, const TStandInFtpSettings &settings, const QDateTime &nowUtc);

// A stand-in of the update server's FTP service, on the loopback address only: passive mode
// (PASV, EPSV), USER, PASS, PWD, CWD, TYPE, SIZE, REST, RETR, NOOP, SYST, QUIT. Paths with ".."
// and anything outside Root are refused; nothing can be written. A control line longer than
// MaxLineBytes, or a connection idle for IdleMs, ends the connection.
class TStandInFtpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxLineBytes = 4096;
    static constexpr int IdleMs = 60'000;

    explicit TStandInFtpServer(const TStandInFtpSettings &settings, QObject *parent = nullptr);

    bool Listen(quint16 port);
    quint16 Port() const;
    // Every command received, in order ("PASS" without its argument); for tests. Safe to call
    // from another thread than the server's.
    QStringList Commands() const;
    int Connections() const;

private:
    void accept();
    void record(const QString &command);

    TStandInFtpSettings m_settings;
    QTcpServer *m_server;
    mutable QMutex m_mutex;
    QStringList m_commands;
    int m_connections = 0;
};
