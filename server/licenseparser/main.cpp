// zelto-licenseparser: the driver licence parser the sign-in desk posts scanned licences to, on
// this machine, over HTTPS with a given certificate.
#include "core/tlsconfig.h"
#include "licenseparser/licenseparserserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

// Setup runs in a fixed order: options, then the certificate and key, then the caps, then
// listening. A failure in the later steps prints one line to stderr and returns 1 before the event
// loop starts.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads the element lines of scanned driver licences and answers JSON."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port to listen on."), QStringLiteral("port"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("The address to listen on (127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption certificate(QStringLiteral("certificate"), QStringLiteral("The PEM certificate chain."),
                                         QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("The PEM private key."), QStringLiteral("file"));
    // Read once here so that the help texts and the option defaults show the same numbers the
    // server class uses.
    const LicenseParserServer::Caps defaults;
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Open connections in all (%1).").arg(defaults.total),
                                            QStringLiteral("count"), QString::number(defaults.total));
    const QCommandLineOption maxPerAddress(QStringLiteral("max-per-address"),
                                           QStringLiteral("Open connections from one address (%1).").arg(defaults.perAddress),
                                           QStringLiteral("count"), QString::number(defaults.perAddress));
    const QCommandLineOption requestSeconds(QStringLiteral("request-seconds"),
                                            QStringLiteral("Time for a connection's handshake and request (30)."),
                                            QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOptions({port, address, certificate, key, maxConnections, maxPerAddress, requestSeconds});
    // process ends the program itself for --help and for options it does not know, so the code
    // below sees only a command line that parsed.
    parser.process(app);

    QTextStream errors(stderr);
    QSslConfiguration tls;
    QString error;
    if (!parser.isSet(port) || !parser.isSet(certificate) || !parser.isSet(key))
        error = QStringLiteral("--port, --certificate and --key are needed");
    else
        loadServerTls(parser.value(certificate), parser.value(key), &tls, &error);
    // The error text alone decides, whether it came from the missing options or from loading the
    // certificate and key.
    if (!error.isEmpty()) {
        errors << "zelto-licenseparser: " << error << '\n';
        return 1;
    }
    LicenseParserServer::Caps caps;
    // toInt gives 0 for text that is no number, and qMax lifts that to 1, so a cap cannot shut out
    // all connections.
    caps.total = qMax(1, parser.value(maxConnections).toInt());
    caps.perAddress = qMax(1, parser.value(maxPerAddress).toInt());
    LicenseParserServer server(tls, caps);
    // Seconds become milliseconds after the lower bound is applied: 30 gives 30000, and 0 gives
    // 1000.
    server.setRequestMs(qMax(1, parser.value(requestSeconds).toInt()) * 1000);
    if (!server.listen(QHostAddress(parser.value(address)), quint16(parser.value(port).toUInt()))) {
        errors << "zelto-licenseparser: cannot listen: " << server.errorString() << '\n';
        return 1;
    }
    // Prints the port really bound, which differs from the option when port 0 let the system
    // choose one.
    QTextStream(stdout) << "zelto-licenseparser listening on port " << server.serverPort() << Qt::endl;
    return app.exec();
}
