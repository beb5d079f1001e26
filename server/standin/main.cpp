#include "standin/ftpstandin.h"
#include "standin/standinservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Stand-in of the outside HTTP services, on this machine only."));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port to listen on."), QStringLiteral("port"),
                                  QStringLiteral("9203"));
    options.addOption(port);
    // The FTP stand-in of the update downloads is off unless a port is given.
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"), QStringLiteral("Also serve FTP on this port (0: no FTP)."),
                                     QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption ftpRoot(QStringLiteral("ftp-root"), QStringLiteral("The folder the FTP stand-in serves."),
                                     QStringLiteral("folder"), QStringLiteral("."));
    options.addOption(ftpPort);
    options.addOption(ftpRoot);
    options.process(app);
    TStandInServer server;
    // With port 0 the system chooses, and the line printed below tells which port it was.
    if (!server.Listen(quint16(options.value(port).toUInt()))) {
        std::fprintf(stderr, "zelto-standin: cannot listen on port %s\n", qPrintable(options.value(port)));
        return 1;
    }
    std::printf("zelto-standin listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    TStandInFtpSettings ftpSettings;
    ftpSettings.Root = options.value(ftpRoot);
    // Built in any case, but without Listen it accepts no connections.
    TStandInFtpServer ftp(ftpSettings);
    // Text that is no number reads as 0 and so also means no FTP.
    if (const quint16 wanted = quint16(options.value(ftpPort).toUInt()); wanted != 0) {
        if (!ftp.Listen(wanted)) {
            std::fprintf(stderr, "zelto-standin: cannot listen for FTP on port %u\n", unsigned(wanted));
            return 1;
        }
        std::printf("zelto-standin serving %s by FTP on 127.0.0.1:%u\n", qPrintable(ftpSettings.Root), unsigned(ftp.Port()));
    }
    // Output to a pipe or file is buffered, and exec does not return while serving, so a waiting
    // script would otherwise not see these lines.
    std::fflush(stdout);
    return app.exec();
}
