// zelto-appserver: the application server, and the operator's commands to a running one.
#include "app/accesswatch.h"
#include "app/filesweep.h"
#include "app/adminchannel.h"
#include "app/appserver.h"
#include "app/bideventrelay.h"
#include "app/logingate.h"
#include "app/serverstatus.h"
#include "app/spareconnections.h"
#include "core/passwordhash.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/servercommandline.h"
#include "core/serverlog.h"
#include "core/tlsconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <malloc.h>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the server in order: they only wake the event loop, which does the work.
void watchStopSignals(QObject *context, const std::function<void()> &stop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, stop] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        stop();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int hashPasswordCommand()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        QTextStream(stderr) << "zelto-appserver: hash-password reads the password from standard input\n";
        return 2;
    }
    QTextStream(stdout) << hashPassword(password) << '\n';
    return 0;
}

// Resend keys are only needed while a client may still resend; old ones are cleared at start.
void clearOldRequestKeys(const DatabaseSettings &database)
{
    try {
        PgConnection db({database.host, database.port, database.name, database.authUser});
        db.exec(QStringLiteral("SELECT quendrix.forget_old_request_keys()"));
    } catch (const PgError &error) {
        ServerLog::warning(QStringLiteral("the database cannot be reached yet: ") + error.message());
    }
}

// Each session holds a socket to its client and one to the database: the usual soft limit of
// 1024 descriptors would end well below the sessions the server is meant for.
void raiseOpenFileLimit(int wanted)
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = wanted > 0 ? qMin<rlim_t>(rlim_t(wanted), limit.rlim_max) : limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        ServerLog::warning(QStringLiteral("cannot change the limit of open files"));
}

// Identities of backends that ended while the server was away match nothing, but go all the same.
void forgetEndedSessions(AuthConnections &auth)
{
    try {
        auth.use([](PgConnection &db) { db.exec(QStringLiteral("SELECT quendrix.forget_ended_sessions()")); });
    } catch (const EDatabaseError &error) {
        ServerLog::warning(QStringLiteral("cannot clear ended sessions: ") + error.message());
    }
}

// What makes a session role unfit: settings of its own (which would replace the server's or
// add to them), or rights above a session's (reading every backend's statements, passing by
// the row policies). Empty when both roles are fit, or when the database cannot be asked yet
// (each session connection refuses a role with settings of its own by itself).
QString sessionRoleProblems(AuthConnections &auth, const DatabaseSettings &database)
{
    QStringList problems;
    try {
        auth.use([&](PgConnection &db) {
            BoundParams roles;
            roles.add(PgType::Text, database.sessionUser.toUtf8());
            roles.add(PgType::Text, database.adminUser.toUtf8());
            const PgResultPtr result = db.exec(
                QStringLiteral("SELECT r.rolname, r.rolsuper OR r.rolbypassrls OR pg_catalog.pg_has_role(r.oid, "
                               "'pg_read_all_stats', 'MEMBER'), "
                               "(SELECT string_agg(array_to_string(s.setconfig, ', '), '; ') "
                               " FROM pg_catalog.pg_db_role_setting s WHERE s.setrole = r.oid) "
                               "FROM pg_catalog.pg_roles r WHERE r.rolname IN ($1, $2)"),
                roles);
            for (int row = 0; row < PQntuples(result.get()); ++row) {
                const QString role = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
                if (PQgetvalue(result.get(), row, 1)[0] == 't')
                    problems << QStringLiteral("the session role %1 has rights above a session's (superuser, "
                                               "bypassing row security or reading all statistics)")
                                    .arg(role);
                if (!PQgetisnull(result.get(), row, 2))
                    problems << QStringLiteral("the session role %1 carries settings of its own (%2); remove them with "
                                               "ALTER ROLE %1 RESET ALL")
                                    .arg(role, QString::fromUtf8(PQgetvalue(result.get(), row, 2)));
            }
        });
    } catch (const EDatabaseError &error) {
        ServerLog::warning(QStringLiteral("cannot check the session roles yet: ") + error.message());
    }
    return problems.join(QStringLiteral("; "));
}

bool writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(port) + '\n');
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    // A long answer's buffers (a chunk of rows, the compressor's state, the compressed and
    // encrypted copies) are up to a few megabytes each and come and go with every chunk. Kept
    // in the heap instead of being mapped and given back each time, their pages are not
    // faulted in afresh for every chunk.
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // As many malloc arenas as cores, not glibc's eight per core: every session thread would
    // otherwise come to an arena of its own (64 of them here), each keeping the pages its
    // sessions' blocks were scattered over after they ended, so the server grew by a few
    // megabytes with every round of logins and logouts and never came back. At most a core's
    // worth of threads run at once, so they seldom wait for each other's arena.
    mallopt(M_ARENA_MAX, qMax(2, QThread::idealThreadCount()));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelto-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Zelto application server.\n\nOperator commands to a running server (same --var):\n"
        "  broadcast \"text,seconds,kind\"   pause   resume   redirect host:port   end-of-work\n"
        "hash-password reads a password from standard input and prints its hash."));
    parser.addHelpOption();
    const ServerCommandLine options;
    options.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("An operator command, or hash-password."),
                                 QStringLiteral("[command [argument]]"));
    parser.process(app);

    const QString varDir = QDir(parser.value(options.var)).absolutePath();
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        const QString &command = positional.constFirst();
        const bool needsArgument = command == QLatin1String("broadcast") || command == QLatin1String("redirect");
        if (command == QLatin1String("hash-password") && positional.size() == 1)
            return hashPasswordCommand();
        if (isAdminCommand(command) && positional.size() == (needsArgument ? 2 : 1))
            return runAdminCommand(varDir + QStringLiteral("/appserver.sock"), command, positional.value(1));
        QTextStream(stderr) << "zelto-appserver: unknown command or wrong arguments: " << positional.join(QLatin1Char(' '))
                            << "\n(see --help)\n";
        return 2;
    }

    ServerContext context;
    ServerSettings &settings = context.settings;
    settings.varDir = varDir;
    if (!QDir(varDir).exists()) {
        QDir().mkpath(varDir);
        QFile::setPermissions(varDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString iniPath = options.iniPath(parser, varDir);
    QString error = settings.loadIni(iniPath);
    options.apply(parser, settings, &settings.port, &settings.address);
    if (error.isEmpty())
        error = settings.validate();
    if (error.isEmpty() && settings.tls)
        loadServerTls(settings.certificate, settings.key, &context.tls, &error);
    if (!error.isEmpty()) {
        QTextStream(stderr) << "zelto-appserver: " << error << '\n';
        return 1;
    }
    if (!ServerLog::openFile(settings.logFilePath()))
        ServerLog::warning(QStringLiteral("cannot write the log file ") + settings.logFilePath());
    for (const QString &notice : std::as_const(settings.notices))
        ServerLog::warning(notice);
    QFile::remove(settings.portFilePath());

    // One login's check, timed: the login checks' first estimate, for the morning's first burst
    // of logins.
    QElapsedTimer referenceHash;
    referenceHash.start();
    spendPasswordCheckTime(QString());
    context.logins = std::make_unique<LoginGate>(settings.limits.loginCheckThreads, settings.limits.loginWaitSeconds * 1000);
    context.logins->setAverageCheckMs(double(qMax<qint64>(1, referenceHash.elapsed())));
    clearOldRequestKeys(settings.database);
    raiseOpenFileLimit(settings.limits.maxOpenFiles);
    context.auth = std::make_unique<AuthConnections>(settings.database, settings.limits.authConnections,
                                                     &settings.limits);
    context.work = std::make_unique<AuthConnections>(settings.database, settings.limits.workConnections,
                                                     &settings.limits);
    context.work->reportTo(*context.auth);
    // The sessions' connections for the next logins, opened as a session would open its own.
    const int maxSessions = settings.limits.maxSessions;
    context.spares = std::make_unique<SpareConnections>(
        settings.limits.spareConnections,
        [&settings] {
            PgConnection::Options options{settings.database.host, settings.database.port, settings.database.name,
                                          settings.database.sessionUser};
            options.settings = settings.limits.databaseSettings();
            options.connectTimeoutSeconds = settings.limits.ownStatementTimeout;
            return std::make_unique<PgConnection>(options);
        },
        [&context, maxSessions] { return maxSessions - context.registry.sessionPlaces(); });
    forgetEndedSessions(*context.auth);
    if (const QString problems = sessionRoleProblems(*context.auth, settings.database); !problems.isEmpty()) {
        ServerLog::error(QStringLiteral("refusing to start: ") + problems);
        QTextStream(stderr) << "zelto-appserver: refusing to start: " << problems << '\n';
        return 1;
    }

    BidEventRelay bidEvents(context);
    context.bidEvents = &bidEvents;
    bidEvents.start();
    AppServer server(context);
    // A morning's workstations connect within a second or two: their connections wait in the
    // kernel's queue until accepted, rather than being dropped and tried again a second later.
    server.setListenBacklogSize(qMax(settings.limits.maxPendingLogins, 128));
    const QHostAddress address = settings.address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(settings.address);
    if (!server.listen(address, quint16(settings.port))) {
        ServerLog::error(QStringLiteral("cannot listen on port %1: %2").arg(settings.port).arg(server.errorString()));
        return 1;
    }
    if (!settings.balancerSocket.isEmpty()) {
        if (!server.listenForBalancer(settings.balancerSocket, &error)) {
            ServerLog::error(QStringLiteral("balancer socket: ") + error);
            return 1;
        }
        ServerLog::info(QStringLiteral("taking the balancer's connections at %1").arg(settings.balancerSocket));
    }
    AccessWatch accessWatch(context);
    accessWatch.start(settings.limits.accessCheckInterval);
    FileSweep fileSweep(context);
    fileSweep.start(settings.limits.fileSweepInterval);
    AdminChannel admin(server);
    if (!admin.listen(settings.socketPath(), &error)) {
        ServerLog::error(QStringLiteral("operator socket: ") + error);
        return 1;
    }
    writePortFile(settings.portFilePath(), server.serverPort());
    ServerStatus status(context, server.serverPort());
    ServerLog::info(QStringLiteral("listening on %1:%2 (%3), database %4 on %5:%6")
                        .arg(address.toString())
                        .arg(server.serverPort())
                        .arg(settings.tls ? QStringLiteral("TLS") : QStringLiteral("plain TCP"), settings.database.name,
                             settings.database.host)
                        .arg(settings.database.port));

    watchStopSignals(&app, [&] {
        ServerLog::info(QStringLiteral("stopping"));
        admin.stop();
        status.stop();
        const bool ended = server.shutDown();
        QFile::remove(settings.portFilePath());
        ServerLog::info(QStringLiteral("stopped"));
        ServerLog::closeFile();
        if (!ended)
            std::_Exit(0);
        QCoreApplication::quit();
    });
    std::signal(SIGPIPE, SIG_IGN);
    return app.exec();
}
