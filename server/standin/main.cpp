#include "standinservice.h"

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
    options.process(app);
    TStandInServer server;
    if (!server.Listen(quint16(options.value(port).toUInt()))) {
        std::fprintf(stderr, "zelto-standin: cannot listen on port %s\n", qPrintable(options.value(port)));
        return 1;
    }
    std::printf("zelto-standin listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    std::fflush(stdout);
    return app.exec();
}
