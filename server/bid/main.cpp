// zelto-bidserver: live bidding events for consoles and internet bidders, and its simulator.
#include "bidserver.h"
#include "simulator.h"
#include "serverlog.h"
#include "tlsconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {

int serve(QCoreApplication &app, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Zelto bid server.\n\n\"zelto-bidserver simulate --help\" describes the bidder simulator."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Settings file (default <var>/appserver.ini)."),
                                          QStringLiteral("file"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                        QStringLiteral("n"));
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Address to listen on (default: all)."),
                                           QStringLiteral("address"));
    const QCommandLineOption varOption(QStringLiteral("var"), QStringLiteral("Folder of the settings, log and port file."),
                                       QStringLiteral("dir"), QStringLiteral("var"));
    const QCommandLineOption dbHostOption(QStringLiteral("db-host"), QStringLiteral("Database host or socket folder."),
                                          QStringLiteral("host"));
    const QCommandLineOption dbPortOption(QStringLiteral("db-port"), QStringLiteral("Database port."), QStringLiteral("port"));
    const QCommandLineOption dbNameOption(QStringLiteral("db-name"), QStringLiteral("Database name."), QStringLiteral("name"));
    const QCommandLineOption noTlsOption(QStringLiteral("no-tls"), QStringLiteral("Plain TCP, for local tests of the bare protocol."));
    parser.addOptions({configOption, portOption, addressOption, varOption, dbHostOption, dbPortOption, dbNameOption, noTlsOption});
    parser.process(arguments);

    BidServerSettings settings;
    settings.shared.varDir = QDir(parser.value(varOption)).absolutePath();
    QDir().mkpath(settings.shared.varDir);
    const QString iniPath = parser.isSet(configOption) ? parser.value(configOption)
                                                       : settings.shared.varDir + QStringLiteral("/appserver.ini");
    QString error = settings.loadIni(iniPath);
    if (parser.isSet(portOption))
        settings.port = parser.value(portOption).toInt();
    if (parser.isSet(addressOption))
        settings.address = parser.value(addressOption);
    if (parser.isSet(dbHostOption))
        settings.shared.database.host = parser.value(dbHostOption);
    if (parser.isSet(dbPortOption))
        settings.shared.database.port = parser.value(dbPortOption).toInt();
    if (parser.isSet(dbNameOption))
        settings.shared.database.name = parser.value(dbNameOption);
    if (parser.isSet(noTlsOption))
        settings.shared.tls = false;
    QSslConfiguration tls;
    if (error.isEmpty() && settings.shared.tls && (settings.shared.certificate.isEmpty() || settings.shared.key.isEmpty()))
        error = QStringLiteral("TLS needs [Server] Certificate and Key (or --no-tls for local tests)");
    if (error.isEmpty() && settings.shared.tls)
        loadServerTls(settings.shared.certificate, settings.shared.key, &tls, &error);
    if (!error.isEmpty()) {
        QTextStream(stderr) << "zelto-bidserver: " << error << '\n';
        return 1;
    }
    if (!ServerLog::openFile(settings.logFilePath()))
        ServerLog::warning(QStringLiteral("cannot write the log file ") + settings.logFilePath());
    QFile::remove(settings.portFilePath());

    BidServer server(settings, tls);
    const QHostAddress address = settings.address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(settings.address);
    if (!server.listen(address, quint16(settings.port))) {
        ServerLog::error(QStringLiteral("cannot listen on port %1: %2").arg(settings.port).arg(server.errorString()));
        return 1;
    }
    server.startListening();
    QSaveFile portFile(settings.portFilePath());
    if (portFile.open(QIODevice::WriteOnly)) {
        portFile.write(QByteArray::number(server.serverPort()) + '\n');
        portFile.commit();
    }
    ServerLog::info(QStringLiteral("bid server listening on %1:%2 (%3)")
                        .arg(address.toString())
                        .arg(server.serverPort())
                        .arg(settings.shared.tls ? QStringLiteral("TLS") : QStringLiteral("plain TCP")));
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelto-bidserver"));
    QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("simulate")) {
        arguments.removeAt(1);
        return runSimulator(app, arguments);
    }
    return serve(app, arguments);
}
