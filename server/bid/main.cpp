// zelto-bidserver: live bidding events for consoles and internet bidders, and its simulator.
#include "bid/bidio.h"
#include "bid/bidserver.h"
#include "bidsim/simulator.h"
#include "core/servercommandline.h"
#include "core/serverlog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <csignal>

namespace {

int serve(QCoreApplication &app, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Zelto bid server.\n\n\"zelto-bidserver simulate --help\" describes the bidder simulator."));
    parser.addHelpOption();
    const ServerCommandLine options;
    options.addTo(parser);
    parser.process(arguments);

    BidServerSettings settings;
    settings.shared.varDir = QDir(parser.value(options.var)).absolutePath();
    QDir().mkpath(settings.shared.varDir);
    QString error = settings.loadIni(options.iniPath(parser, settings.shared.varDir));
    options.apply(parser, settings.shared, &settings.port, &settings.address);
    SSL_CTX *tls = nullptr;
    if (error.isEmpty() && settings.shared.tls && (settings.shared.certificate.isEmpty() || settings.shared.key.isEmpty()))
        error = QStringLiteral("TLS needs [Server] Certificate and Key (or --no-tls for local tests)");
    if (error.isEmpty() && settings.shared.tls)
        tls = makeBidServerTls(settings.shared.certificate, settings.shared.key, &error);
    if (!error.isEmpty()) {
        QTextStream(stderr) << "zelto-bidserver: " << error << '\n';
        return 1;
    }
    if (!ServerLog::openFile(settings.logFilePath()))
        ServerLog::warning(QStringLiteral("cannot write the log file ") + settings.logFilePath());
    for (const QString &notice : std::as_const(settings.shared.notices))
        ServerLog::warning(notice);
    QFile::remove(settings.portFilePath());

    BidServer server(settings, tls);
    const QHostAddress address = settings.address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(settings.address);
    if (!server.listen(address, quint16(settings.port))) {
        ServerLog::error(QStringLiteral("cannot listen on port %1: %2").arg(settings.port).arg(server.errorString()));
        return 1;
    }
    if (QString problem; !server.listenDirect(address, &problem)) {
        ServerLog::error(problem);
        return 1;
    }
    if (QString problem; !settings.balancerSocket.isEmpty() && !server.listenForBalancer(settings.balancerSocket, &problem)) {
        ServerLog::error(QStringLiteral("balancer socket: ") + problem);
        return 1;
    }
    if (!settings.balancerSocket.isEmpty())
        ServerLog::info(QStringLiteral("taking the balancer's connections at %1").arg(settings.balancerSocket));
    server.startListening();
    ServerLog::info(QStringLiteral("bid server listening on %1:%2 (%3)")
                        .arg(address.toString())
                        .arg(server.serverPort())
                        .arg(settings.shared.tls ? QStringLiteral("TLS") : QStringLiteral("plain TCP")));
    if (!server.directAddress().isEmpty())
        ServerLog::info(QStringLiteral("clients logged in through the balancer are offered to come back to %1").arg(server.directAddress()));
    // The port file comes last: whoever waits for it finds the log lines above already written.
    QSaveFile portFile(settings.portFilePath());
    if (portFile.open(QIODevice::WriteOnly)) {
        portFile.write(QByteArray::number(server.serverPort()) + '\n');
        portFile.commit();
    }
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Both the server and the simulator watch a thousand sockets and more; the GLib event loop
    // looks through every one of them each time one starts or stops waiting to write, which
    // took a third of the server's time. Qt's own loop finds them by descriptor.
    qputenv("QT_NO_GLIB", "1");
    // OpenSSL writes to the sockets itself: a client that has gone would end the whole process
    // with SIGPIPE instead of failing that one write.
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelto-bidserver"));
    QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("simulate")) {
        arguments.removeAt(1);
        return runSimulator(app, arguments);
    }
    return serve(app, arguments);
}
