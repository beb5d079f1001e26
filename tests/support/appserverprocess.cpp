#include "appserverprocess.h"

#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// Both limits are ceilings for a hang, not expected durations: the waits below return as soon as
// the process reacts.
constexpr int kStartTimeoutMs = kHangMs;
constexpr int kStopTimeoutMs = kHangMs;

// A file that cannot be opened reads as empty, just like an empty one. waitUntilListening() relies
// on this while the port file does not exist yet.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a statement with bound values and gives the first column of its first row.
QVariant queryValue(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    // Placeholders are bound by position, so the order of values must match the question marks in
    // sql.
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // *error is written on failure alone. An invalid result with *error untouched means the
    // statement ran but gave no row, which createUser() takes as "not there yet".
    if (!query.exec()) {
        *error = query.lastError().text();
        return {};
    }
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

// The TestDb is held by reference, so it must outlive this object.
AppServerProcess::AppServerProcess(const TestDb &db, Transport transport)
    : m_db(db)
    , m_transport(transport)
{
}

// Ends the server while the var folder still exists; m_var removes the folder when the members are
// destroyed afterwards.
AppServerProcess::~AppServerProcess()
{
    if (isRunning())
        stop();
}

QString AppServerProcess::binaryPath()
{
    // With ZELTO_BUILD_DIR unset the path becomes /bin/zelto-appserver, since an unset variable
    // reads as an empty string.
    return qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-appserver");
}

qint64 AppServerProcess::processId() const
{
    return isRunning() ? m_process->processId() : 0;
}

bool AppServerProcess::isRunning() const
{
    // m_process is null until the first start(). A process that is still starting counts as
    // running.
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString AppServerProcess::log() const
{
    return readFile(m_var.filePath(QStringLiteral("log/appserver.log")));
}

// The self-signed key pair every TLS server of this test program presents, made on first use. A
// new pair per server was an openssl run each (key generation and a process start, about 0.05 s
// of CPU) for nothing a test checks: a client trusts the certificate of the server it is given.
// Returns the folder holding server.crt and server.key, or an empty string with *error set.
static QString sharedKeyPairFolder(QString *error)
{
    // Static, so the folder lasts until the program ends and each TLS server copies from the same
    // pair.
    static QTemporaryDir folder;
    static bool made = false;
    if (made)
        return folder.path();
    if (!folder.isValid()) {
        *error = QStringLiteral("no temporary folder for the test certificate");
        return {};
    }
    QProcess openssl;
    // Merged so that the error text below includes what openssl writes to stderr.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), folder.filePath(QStringLiteral("server.key")), QStringLiteral("-out"),
                   folder.filePath(QStringLiteral("server.crt"))});
    if (!openssl.waitForFinished(kHangMs) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAll());
        return {};
    }
    // Set after success alone, so a failed run is tried again by the next caller.
    made = true;
    return folder.path();
}

bool AppServerProcess::writeFiles()
{
    // The pair is copied once per var folder. A restart keeps the certificate clients already
    // know, and QFile::copy would refuse to overwrite it anyway.
    if (m_transport == Transport::Tls && !QFile::exists(certificatePath())) {
        const QString source = sharedKeyPairFolder(&m_error);
        if (source.isEmpty())
            return false;
        QDir(m_var.path()).mkpath(QStringLiteral("tls"));
        for (const QString &name : {QStringLiteral("server.crt"), QStringLiteral("server.key")}) {
            if (!QFile::copy(source + QLatin1Char('/') + name, m_var.filePath(QStringLiteral("tls/") + name))) {
                m_error = QStringLiteral("could not copy the test certificate into ") + m_var.path();
                return false;
            }
        }
    }
    QSettings ini(m_var.filePath(QStringLiteral("appserver.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Server/Certificate"), QStringLiteral("tls/server.crt"));
    ini.setValue(QStringLiteral("Server/Key"), QStringLiteral("tls/server.key"));
    // Applied after the two defaults, so a test may replace the certificate or key path with
    // setSetting(). The part before the slash is the INI section: "Limits/MaxSessions" lands as
    // MaxSessions under [Limits].
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it)
        ini.setValue(it.key(), it.value());
    // Forces the write now: the server must find the file complete, and status() can then report a
    // failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

std::unique_ptr<AppServerProcess> AppServerProcess::startedWithLimits(const TestDb &db, const QMap<QString, QString> &limits)
{
    // The server is returned even when it did not start, so the caller can still read error() and
    // log().
    auto server = std::make_unique<AppServerProcess>(db);
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        server->setSetting(QStringLiteral("Limits/") + it.key(), it.value());
    if (!server->start())
        qWarning("server did not start: %s", qPrintable(server->error()));
    return server;
}

bool AppServerProcess::start()
{
    m_error.clear();
    if (!m_var.isValid() || !m_db.isValid()) {
        m_error = QStringLiteral("no temporary folder or no test database");
        return false;
    }
    if (!writeFiles())
        return false;
    // A port file left by the previous run would make waitUntilListening() report success before
    // the new process listens.
    QFile::remove(m_var.filePath(QStringLiteral("appserver.port")));
    // m_port is 0 before the first successful start, which leaves the choice of a free port to the
    // server. Later starts pass the port found then, which is what keeps it the same across
    // restart().
    QStringList arguments{QStringLiteral("--var"), m_var.path(), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--db-host"), m_db.host(),
                          QStringLiteral("--db-port"), QString::number(m_db.port()), QStringLiteral("--db-name"), m_db.name()};
    if (m_transport == Transport::PlainTcp)
        arguments << QStringLiteral("--no-tls");
    m_process = std::make_unique<QProcess>();
    EndWithTestProgram(*m_process);
    // Appending keeps the output of earlier runs across a restart, so stderr.txt may hold lines
    // from before the current start.
    m_process->setStandardOutputFile(m_var.filePath(QStringLiteral("stdout.txt")), QIODevice::Append);
    m_process->setStandardErrorFile(m_var.filePath(QStringLiteral("stderr.txt")), QIODevice::Append);
    // A benchmark may run the server under a tool (a heap profiler): the tool's command line,
    // which runs the server given after it.
    const QStringList wrapper = qEnvironmentVariable("ZELTO_APPSERVER_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The wrapper is split at spaces, so its own arguments cannot contain any. "tool -x" runs tool
    // with -x, the server binary and then the server's arguments; processId() then refers to the
    // process started as tool.
    if (wrapper.isEmpty())
        m_process->start(binaryPath(), arguments);
    else
        m_process->start(wrapper.first(), wrapper.mid(1) + QStringList{binaryPath()} + arguments);
    // This shows that the program was launched, not that it accepts connections;
    // waitUntilListening() covers that.
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(binaryPath(), m_process->errorString());
        return false;
    }
    return waitUntilListening();
}

bool AppServerProcess::waitUntilListening()
{
    // The server writes its port file once it listens.
    const QString portFile = m_var.filePath(QStringLiteral("appserver.port"));
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // A missing, empty or non-numeric file gives 0 and the polling goes on; "40123" with a
        // line end gives 40123.
        const int port = readFile(portFile).trimmed().toInt();
        if (port > 0) {
            m_port = port;
            return true;
        }
        // Serves as the pause between two looks at the file and also notices a server that exits,
        // so a bad start fails at once instead of using up the deadline.
        if (m_process->waitForFinished(20)) {
            m_error = QStringLiteral("the server ended at start: ") + readFile(m_var.filePath(QStringLiteral("stderr.txt")));
            return false;
        }
    }
    m_error = QStringLiteral("the server did not start listening in time");
    return false;
}

bool AppServerProcess::stop()
{
    if (!isRunning())
        return true;
    // The result is true for a server that exits by itself after SIGTERM. One that dies from a
    // signal reports CrashExit and gives false.
    m_process->terminate();
    if (m_process->waitForFinished(kStopTimeoutMs))
        return m_process->exitStatus() == QProcess::NormalExit;
    kill();
    return false;
}

void AppServerProcess::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    // Waiting here lets QProcess register the end, so isRunning() is false once this returns.
    m_process->waitForFinished(kStopTimeoutMs);
}

bool AppServerProcess::restart()
{
    // The result is ignored: even a server that had to be killed is started again. start()
    // rewrites the INI file, so settings changed in between take effect.
    stop();
    return start();
}

// Runs as a separate process beside the server, which need not be running. Exit code -1 stands for
// a command that could not be started or ran into the time limit.
AppServerProcess::CommandResult AppServerProcess::command(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binaryPath(), QStringList{QStringLiteral("--var"), m_var.path()} + arguments);
    if (!process.waitForFinished(kStopTimeoutMs))
        return {-1, QStringLiteral("the command did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QString AppServerProcess::hashPassword(const QString &password)
{
    // A fresh random salt makes each call give a different string for the same password.
    QByteArray salt(16, '\0');
    for (char &byte : salt)
        byte = char(QRandomGenerator::global()->bounded(256));
    constexpr int kRounds = 1000;
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kRounds, 32);
    // Four fields joined by $: scheme, rounds, salt and hash, so it begins "pbkdf2-sha256$1000$".
    // Base64 does not use $, which keeps the fields separable.
    return QStringLiteral("pbkdf2-sha256$%1$").arg(kRounds) + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(hash.toBase64());
}

QString AppServerProcess::serverHashPassword(const QString &password)
{
    // Repeated calls give the identical string, salt included. Failures are not cached, and there
    // is no lock, so calls must not overlap between threads.
    static QHash<QString, QString> cache;
    if (const auto it = cache.constFind(password); it != cache.cend())
        return *it;
    QProcess process;
    process.start(binaryPath(), {QStringLiteral("hash-password")});
    // The password goes through standard input, and closing the channel marks the end of the
    // input.
    process.write(password.toUtf8() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(kStopTimeoutMs) || process.exitCode() != 0)
        return {};
    const QString hash = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    cache.insert(password, hash);
    return hash;
}

int AppServerProcess::createUser(const TestDb &db, const QString &domain, const QString &userName,
                                 const QString &password, const QString &role, bool enabled, QString *error)
{
    QString message;
    // Lets the code below write a reason whether or not the caller passed error. It is not cleared
    // on success, so judge by the return value.
    QString &failure = error ? *error : message;
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        failure = QStringLiteral("zelto-appserver hash-password failed");
        return -1;
    }
    QSqlDatabase sql = db.connection();
    // Just the pool code is upper-cased; the user row keeps domain as given. "acme" gives pool
    // ACME named "ACME pool" and logindomain "acme".
    const QString code = domain.toUpper();
    QVariant poolId = queryValue(sql, QStringLiteral("SELECT id FROM pl_pool WHERE code = ?"), {code}, &failure);
    if (!poolId.isValid())
        poolId = queryValue(sql, QStringLiteral("INSERT INTO pl_pool (code, name) VALUES (?, ?) RETURNING id"),
                            {code, QString(code + QStringLiteral(" pool"))}, &failure);
    // A role that exists is used as it stands, its is_admin flag included. A new one named "Sales
    // Admin" gets 1, "Clerk" gets 0.
    QVariant roleId = queryValue(sql, QStringLiteral("SELECT id FROM app_roles WHERE appid = 4 AND role = ?"), {role}, &failure);
    if (!roleId.isValid())
        // The tests' administrator roles are those named so; the server reads only the flag.
        roleId = queryValue(sql,
                            QStringLiteral("INSERT INTO app_roles (appid, role, tabs, is_admin) VALUES (4, ?, 'Locate', ?) "
                                           "RETURNING id"),
                            {role, role.contains(QLatin1String("admin"), Qt::CaseInsensitive) ? 1 : 0}, &failure);
    const QVariant userId = queryValue(
        sql,
        QStringLiteral("INSERT INTO app_users (username, logindomain, fullname, password_hash, enabled, pool_id) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING id"),
        {userName, domain, QString(userName + QStringLiteral(" (test)")), hash, enabled ? 1 : 0, poolId}, &failure);
    if (!poolId.isValid() || !roleId.isValid() || !userId.isValid())
        return -1;
    // Links user and role under the same appid as the role lookup. RETURNING id makes a successful
    // insert yield a row, so isValid() can tell it from a failure.
    if (!queryValue(sql, QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, ?, ?) RETURNING id"),
                    {userId, roleId}, &failure)
             .isValid())
        return -1;
    return userId.toInt();
}
