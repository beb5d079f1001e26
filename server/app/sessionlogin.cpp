// A session's login path: the client's login request checked and answered, the database
// connection opened as the session's role, and the session's settings sent and acknowledged.
// The rest of the session (its socket, frames and requests) is session.cpp.
#include "app/session.h"

#include "app/release.h"
#include "app/spareconnections.h"
#include "app/requestservices.h"
#include "app/statementgate.h"
#include "common/daycount.h"
#include "common/messages.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

namespace {

// The adapter addresses the client says it has: recorded, never trusted.
QString reportedMacs(const ParamList &params)
{
    QStringList macs;
    for (const ParamItem &item : params) {
        if (item.name().startsWith(QLatin1String("FastAdd")) && macs.size() < 8)
            macs.append(ServerLog::clean(item.toString(), 40));
    }
    return macs.join(QLatin1Char(','));
}

// The functions the sessions' texts may name, read once from the database on the server's own
// connection (the first login waits for it); a later login tries again when that failed.
void loadSessionFunctions(AuthConnections &auth, const DatabaseSettings &database)
{
    if (sessionFunctionsSet())
        return;
    BoundParams roles;
    roles.add(PgType::Text, database.sessionUser.toUtf8());
    roles.add(PgType::Text, database.adminUser.toUtf8());
    const PgResultPtr rows = auth.use([&](PgConnection &db) { return db.exec(sessionFunctionsSql(), roles); });
    SessionFunctions functions;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        addSessionFunction(functions, QString::fromUtf8(PQgetvalue(rows.get(), row, 0)),
                           QString::fromUtf8(PQgetvalue(rows.get(), row, 1)));
    setSessionFunctions(functions);
}

// How a locked user is told (the seconds until the lock ends by itself, -1 for none).
QString lockedMessage(int failures, qint64 secondsLeft)
{
    const QString locked = failures > 0 ? QStringLiteral("This user is locked after %1 failed logins.").arg(failures)
                                        : QStringLiteral("This user is locked after too many failed logins.");
    if (secondsLeft < 0)
        return locked + QStringLiteral(" An administrator unlocks it by resetting its password.");
    return locked
           + QStringLiteral(" An administrator unlocks it by resetting its password; otherwise it is unlocked in %1 minutes.")
                 .arg((secondsLeft + 59) / 60);
}

} // namespace

LockRules Session::lockRules() const
{
    const ServerLimits &limits = m_context.settings.limits;
    return {limits.lockAfterFailures, limits.lockWindow, limits.lockTime};
}

void Session::refuseLogin(quint32 requestId, const QString &refusal, const QString &message, const QString &reason,
                          const ParamList &details, bool logged)
{
    m_attempt.reset();
    LoginVerdict verdict{false, message, details};
    verdict.details.add(QStringLiteral("Refusal"), refusal);
    sendFrame(FrameKind::LoginVerdict, requestId, verdict.encode());
    // One line per refusal while they come at a human pace; a storm of them (every workstation
    // retrying through an outage, a guesser) is counted, not written line by line.
    if (logged)
        loginRefusalLog().refused(describe(), reason);
    // One attempt per connection: guessing passwords costs a new connection each time.
    close(reason, false);
}

void Session::passwordChanged()
{
    m_identity.mustChangePassword = false;
    if (m_passwordChangeTimer)
        m_passwordChangeTimer->stop();
}

// A session logged in with a one-time password may do nothing but change it: it keeps its place
// among the server's (and its pool's) only for a while.
void Session::awaitPasswordChange()
{
    const int seconds = m_context.settings.limits.passwordChangeTimeout;
    if (!m_identity.mustChangePassword || seconds <= 0)
        return;
    m_passwordChangeTimer = new QTimer(this);
    m_passwordChangeTimer->setSingleShot(true);
    connect(m_passwordChangeTimer, &QTimer::timeout, this, [this, seconds] {
        if (!m_identity.mustChangePassword)
            return;
        const QString within = seconds % 60 == 0 ? QStringLiteral("%1 minutes").arg(seconds / 60)
                                                 : QStringLiteral("%1 seconds").arg(seconds);
        endWithMessage(QStringLiteral("The one-time password was not replaced within %1. This session has ended; log in again to "
                                      "change it.")
                           .arg(within),
                       QStringLiteral("the one-time password was not replaced within %1 s").arg(seconds));
    });
    m_passwordChangeTimer->start(seconds * 1000);
}

// The throttle's "user" is the kind of password with the user's id (a pool's DPV password is
// guessed by its users one at a time), its "address" the workstation's.
void Session::waitBeforeCheck(const QString &kind) const
{
    const int delay = m_context.checkThrottle.delayMs(kind + QLatin1Char(':') + QString::number(m_identity.userId), m_address);
    if (delay > 0)
        QThread::msleep(ulong(delay));
}

void Session::checked(const QString &kind, bool right) const
{
    const QString key = kind + QLatin1Char(':') + QString::number(m_identity.userId);
    if (right)
        m_context.checkThrottle.succeeded(key, m_address);
    else
        m_context.checkThrottle.failed(key, m_address);
}

// A session logged in with a one-time password: the password change and the session's own
// housekeeping, nothing that reads or writes data.
bool Session::allowedBeforePasswordChange(const Frame &frame, const QByteArray &body)
{
    if (frame.kind != FrameKind::Request && frame.kind != FrameKind::CodedParamList)
        return false;
    const qint32 number = CodedParams::decode(body).number;
    return number == Msg::ChangePassword || number == Msg::SessionAck || number == Msg::WhyString ||
           number == Msg::ServerTime || number == Msg::ReportException;
}

void Session::handleLogin(quint32 requestId, const QByteArray &body)
{
    if (isLoggedIn()) {
        sendError(requestId, QStringLiteral("Already logged in"));
        return;
    }
    if (m_loginUnderWay) {
        sendError(requestId, QStringLiteral("A login is under way"));
        closeBeforeLogin(QStringLiteral("a second login while the first is checked"));
        return;
    }
    const LoginRequest login = LoginRequest::decode(body);
    m_loginName = ServerLog::clean(login.userName, 100);
    const QString throttleName = login.userName.left(200);

    // The client asked in time: from here on the wait is the server's.
    if (m_loginTimer)
        m_loginTimer->stop();
    m_loginFrameAtMs = m_sinceTaken.elapsed();

    // One attempt of a user from an address waits or is checked at a time; the others are sent
    // away at once, to come back when it is through.
    const int delay = m_context.throttle.delayMs(throttleName, m_address);
    m_attempt = m_context.throttle.beginAttempt(throttleName, m_address);
    if (!m_attempt) {
        const int retrySeconds = delay / 1000 + 1;
        ParamList details;
        details.add(QStringLiteral("RetryAfter"), retrySeconds);
        refuseLogin(requestId, QStringLiteral("Busy"),
                    QStringLiteral("Another login of this user from this workstation is being checked; logging in again in %1 seconds")
                        .arg(retrySeconds),
                    QStringLiteral("another login of the user from %1 is being checked").arg(m_address), details);
        return;
    }

    // Guessing is slowed per user and address; the wait holds only this connection's thread.
    if (delay > 0)
        QThread::msleep(ulong(delay));
    if (!m_loginWaiter) {
        m_loginWaiter = std::make_shared<LoginWaiter>();
        m_loginWaiter->session = this;
    }
    // The slow password check runs among the server's few check threads; the session's thread
    // stays free meanwhile (and notices a client that leaves).
    const int retrySeconds = m_context.logins->submit(
        [waiter = m_loginWaiter, auth = m_context.auth.get(), login, address = m_address, requestId, rules = lockRules(),
         attempt = m_attempt,
         queued = [] { QElapsedTimer timer; timer.start(); return timer; }()]() mutable -> bool {
            {
                const QMutexLocker lock(&waiter->mutex);
                if (!waiter->session)
                    return false; // its client left while it waited
            }
            LoginTimes times;
            times.waitedMs = queued.elapsed();
            LoginCheck check;
            QString dbError;
            QString unavailable;
            try {
                check = checkLogin(*auth, login.userName, login.password, address, rules);
            } catch (const PgError &error) {
                // The database's own reason goes to the log (once, see AuthConnections) and, in
                // words, to the user: the credentials were not judged, the system is away.
                dbError = DatabaseCondition::logText(error.sqlState(), error.message());
                unavailable = auth->condition().unavailableText(error.sqlState(), error.message());
            } catch (const EDatabaseError &error) {
                dbError = error.message().isEmpty() ? QStringLiteral("database error") : error.message();
            } catch (const std::exception &error) {
                // Nothing may leave a check thread; the login is told the check failed.
                dbError = QString::fromUtf8(error.what());
            }
            times.checkMs = queued.elapsed() - times.waitedMs;
            const QMutexLocker lock(&waiter->mutex);
            // The attempt goes with the verdict, before the client hears it: its next login is
            // not sent away as one under way.
            if (waiter->session)
                waiter->session->post([requestId, login, check, dbError, unavailable, times,
                                       attempt = std::move(attempt)](Session &session) mutable {
                    attempt.reset();
                    session.finishLogin(requestId, login, check, dbError, unavailable, times);
                });
            return true;
        });
    if (retrySeconds > 0) {
        ParamList details;
        details.add(QStringLiteral("RetryAfter"), retrySeconds);
        refuseLogin(requestId, QStringLiteral("Busy"),
                    QStringLiteral("The server is busy with other logins; logging in again in %1 seconds").arg(retrySeconds),
                    QStringLiteral("busy with other logins; told to try again in %1 s").arg(retrySeconds), details);
        return;
    }
    m_loginUnderWay = true;
}

void Session::finishLogin(quint32 requestId, const LoginRequest &login, const LoginCheck &check, const QString &dbError,
                          const QString &unavailable, const LoginTimes &times)
{
    m_loginUnderWay = false;
    m_attempt.reset();
    if (m_closing || m_finished)
        return;
    const QString macs = reportedMacs(login.params);
    const QString throttleName = login.userName.left(200);
    if (!dbError.isEmpty()) {
        refuseLogin(requestId, QStringLiteral("Unavailable"),
                    unavailable.isEmpty() ? QStringLiteral("The server cannot check logins at the moment") : unavailable,
                    QStringLiteral("cannot check the login: ") + dbError);
        return;
    }
    if (check.locked) {
        // Said once, by the server whose count locked the user; the attempts that find the
        // user locked add no line each.
        if (check.lockedNow)
            ServerLog::warning(QStringLiteral("user %1 locked after %2 failed logins within %3 s, the last from %4: %5")
                                   .arg(m_loginName)
                                   .arg(check.failures)
                                   .arg(m_context.settings.limits.lockWindow)
                                   .arg(m_address)
                                   .arg(check.lockSecondsLeft < 0
                                            ? QStringLiteral("until an administrator resets the password")
                                            : QStringLiteral("for %1 s, or until an administrator resets the password")
                                                  .arg(check.lockSecondsLeft)));
        m_context.throttle.failed(throttleName, m_address);
        refuseLogin(requestId, QStringLiteral("Locked"), lockedMessage(check.failures, check.lockSecondsLeft),
                    QStringLiteral("login refused (the user is locked) macs=%1").arg(macs), {}, false);
        return;
    }
    if (!check.accepted) {
        m_context.throttle.failed(throttleName, m_address);
        refuseLogin(requestId, QStringLiteral("Password"), QStringLiteral("Login failed"),
                    QStringLiteral("login refused (%1) macs=%2").arg(check.reason, macs));
        return;
    }
    m_context.throttle.succeeded(throttleName, m_address);
    const ServerLimits &limits = m_context.settings.limits;
    const int maxSessions = limits.maxSessions;
    const int maxPerUser = limits.maxSessionsPerUser;
    const SessionRegistry::Place place =
        m_context.registry.takeSessionPlace(limits, check.identity.userId, check.identity.poolId);
    if (place == SessionRegistry::Place::PoolFull) {
        ParamList details;
        details.add(QStringLiteral("MaxUsers"), maxSessions);
        details.add(QStringLiteral("MaxPoolSessions"), limits.poolShare());
        refuseLogin(requestId, QStringLiteral("ServerFull"),
                    QStringLiteral("Server full for pool %1: a pool may have at most %2 of the %3 sessions")
                        .arg(check.identity.domain)
                        .arg(limits.poolShare())
                        .arg(maxSessions),
                    QStringLiteral("pool %1 holds its share of the server (%2 sessions)").arg(check.identity.domain).arg(limits.poolShare()),
                    details);
        return;
    }
    if (place == SessionRegistry::Place::ServerFull) {
        ParamList details;
        details.add(QStringLiteral("MaxUsers"), maxSessions);
        refuseLogin(requestId, QStringLiteral("ServerFull"),
                    QStringLiteral("Server full: the limit is %1 sessions").arg(maxSessions),
                    QStringLiteral("server full (%1 sessions)").arg(maxSessions), details);
        return;
    }
    if (place == SessionRegistry::Place::UserFull) {
        ParamList details;
        details.add(QStringLiteral("MaxSessionsPerUser"), maxPerUser);
        refuseLogin(requestId, QStringLiteral("UserSessions"),
                    QStringLiteral("Too many sessions: this user may have at most %1 sessions at once; "
                                   "log out of another workstation first")
                        .arg(maxPerUser),
                    QStringLiteral("user has %1 sessions already").arg(maxPerUser), details);
        return;
    }
    m_hasPlace = true;
    m_identity = check.identity;
    const qint64 checkedAtMs = m_sinceTaken.elapsed();
    try {
        loadSessionFunctions(*m_context.auth, m_context.settings.database);
        openDatabase();
        // A new connection made: the database takes them (again).
        m_context.auth->noteSuccess(true);
    } catch (const PgError &error) {
        m_context.auth->noteFailure(error);
        refuseLogin(requestId, QStringLiteral("Unavailable"),
                    m_context.auth->condition().unavailableText(error.sqlState(), error.message()),
                    QStringLiteral("cannot open the session's database connection: ")
                        + DatabaseCondition::logText(error.sqlState(), error.message()));
        return;
    } catch (const EDatabaseError &error) {
        refuseLogin(requestId, QStringLiteral("Unavailable"), QStringLiteral("The database is not available"),
                    QStringLiteral("cannot open the session's database connection: ") + error.message());
        return;
    }
    endPending();
    m_loggedIn.storeRelease(true);
    const qint64 nowMs = m_sinceTaken.elapsed();
    // "login_ms" runs from the connection's accept to here, "connect_ms" to the client's Login
    // (TLS and the client's own pace), "queue_ms" waiting for a check thread, "check_ms" the
    // check, "reply_ms" until this thread took the result, "db_ms" the session's connection.
    ServerLog::info(QStringLiteral("session start %1 user_id=%2 role=\"%3\" pool=%4 pool_id=%5 admin=%6 app=%7 %8 macs=%9")
                        .arg(describe())
                        .arg(m_identity.userId)
                        .arg(ServerLog::clean(m_identity.role, 50), m_identity.domain)
                        .arg(m_identity.poolId)
                        .arg(m_identity.isAdmin ? QStringLiteral("yes") : QStringLiteral("no"),
                             ServerLog::clean(login.appName, 40), ServerLog::clean(login.appVersion, 20), macs)
                    + QStringLiteral(" login_ms=%1 connect_ms=%2 queue_ms=%3 check_ms=%4 reply_ms=%5 db_ms=%6")
                          .arg(nowMs)
                          .arg(m_loginFrameAtMs)
                          .arg(times.waitedMs)
                          .arg(times.checkMs)
                          .arg(qMax<qint64>(0, checkedAtMs - m_loginFrameAtMs - times.waitedMs - times.checkMs))
                          .arg(nowMs - checkedAtMs));

    // An outdated client hears of the newer release (or of changed shared files) before its
    // verdict, which it holds back until the update is done.
    for (const CodedParams &offer : Release::offersFor(m_context.settings, login.appVersion, m_identity.domain))
        sendFrame(FrameKind::CodedParamList, 0, offer.encode());

    LoginVerdict verdict;
    verdict.accepted = true;
    verdict.details.add(QStringLiteral("UserId"), m_identity.userId);
    verdict.details.add(QStringLiteral("UserName"), m_identity.userName);
    verdict.details.add(QStringLiteral("RoleId"), m_identity.roleId);
    verdict.details.add(QStringLiteral("Role"), m_identity.role);
    verdict.details.add(QStringLiteral("PoolId"), m_identity.poolId);
    verdict.details.add(QStringLiteral("PoolCode"), m_identity.domain);
    verdict.details.add(QStringLiteral("IsAdmin"), m_identity.isAdmin);
    if (m_identity.mustChangePassword)
        verdict.details.add(QStringLiteral("MustChangePassword"), true);
    sendFrame(FrameKind::LoginVerdict, requestId, verdict.encode());
    sendSessionSettings(login);
    awaitPasswordChange();
}

QString Session::databaseUser() const
{
    const DatabaseSettings &database = m_context.settings.database;
    return m_identity.isAdmin ? database.adminUser : database.sessionUser;
}

std::unique_ptr<PgConnection> Session::openSeparateConnection() const
{
    return openRegisteredConnection();
}

// A connection as the session's database role whose identity the server's own connection has
// written, before any statement of the client runs in it.
std::unique_ptr<PgConnection> Session::openRegisteredConnection(int *backendPid) const
{
    const DatabaseSettings &database = m_context.settings.database;
    PgConnection::Options options{database.host, database.port, database.name, databaseUser()};
    options.settings = m_context.settings.limits.databaseSettings();
    // A database that does not take the connection in time: the login hears so, in the client's time.
    options.connectTimeoutSeconds = m_context.settings.limits.ownStatementTimeout;
    // One opened ahead, when the session's role is the one they are opened for.
    std::unique_ptr<PgConnection> db;
    if (m_context.spares && options.user == database.sessionUser)
        db = m_context.spares->take();
    if (!db)
        db = std::make_unique<PgConnection>(options);
    const QByteArray pidText = QByteArray::number(db->backendPid());
    BoundParams params;
    params.add(PgType::Int4, pidText);
    params.add(PgType::Int4, QByteArray::number(m_identity.userId));
    params.add(PgType::Text, m_identity.userName.toUtf8());
    params.add(PgType::Int4, QByteArray::number(m_identity.poolId));
    params.add(PgType::Text, m_identity.domain.toUtf8());
    params.add(PgType::Int4, QByteArray::number(m_identity.roleId));
    params.add(PgType::Bool, m_identity.isAdmin ? QByteArray("true") : QByteArray("false"));
    // The workstation's address for the change history: the database sees only the server.
    params.add(PgType::Text, m_address.toUtf8());
    m_context.auth->use([&](PgConnection &auth) {
        auth.exec(QStringLiteral("SELECT quendrix.register_session($1, $2, $3, $4, $5, $6, $7, $8)"), params);
    });
    if (backendPid)
        *backendPid = pidText.toInt();
    return db;
}

void Session::forgetIdentity()
{
    if (m_backendPid == 0 || !m_context.auth)
        return;
    BoundParams params;
    params.add(PgType::Int4, QByteArray::number(m_backendPid));
    m_backendPid = 0;
    try {
        m_context.auth->use([&](PgConnection &auth) {
            auth.exec(QStringLiteral("DELETE FROM quendrix.app_session_identity WHERE pid = $1"), params);
            // The keys that ended sessions drew and never used go with them, not only at start.
            auth.exec(QStringLiteral("SELECT quendrix.forget_ended_sessions()"));
        });
    } catch (const EDatabaseError &) {
        // The row matches no later backend anyway; the server clears such rows at start.
    }
}

void Session::setWhyString(const QString &text)
{
    m_whyString = text;
    applyWhyString();
}

void Session::applyWhyString()
{
    if (!m_sql)
        return;
    m_sql->setSetting(QStringLiteral("zelto.why"), m_whyString);
}

void Session::openDatabase()
{
    std::unique_ptr<PgConnection> db = openRegisteredConnection(&m_backendPid);
    const QMutexLocker lock(&m_sqlMutex);
    m_sql = std::make_unique<SqlService>(std::move(db));
    m_sql->setExportTimeout(m_context.settings.limits.exportTimeout);
}

void Session::sendSessionSettings(const LoginRequest &login)
{
    const ServerSettings &settings = m_context.settings;
    m_sessionSettings.compressionOn = settings.compression;
    m_sessionSettings.connectTime = toDayCount(QDateTime::currentDateTime());
    m_sessionSettings.encryptionMode = settings.encryption;
    m_sessionSettings.currentVersion = settings.currentVersion;
    m_sessionSettings.alternateConnections = settings.alternateConnectionsText();
    // Until the client acknowledges, every payload still goes out plain.
    applyToPayloadState(m_sessionSettings, login.appName, login.appVersion, login.userName, m_payload);
    m_payload.acknowledged = false;
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::SessionSettings, sessionSettingsList(m_sessionSettings)}.encode());
}

void Session::acknowledgeSessionSettings(const ParamList &ack)
{
    m_payload.compression = m_sessionSettings.compressionOn && ack.asBoolean(kCompressionItem);
    m_payload.acknowledged = true;
}
