/*
 * Declares the command-line options as members and carries their values into the settings. The
 * order of calls matters: addTo() before the parser runs, then iniPath() to find the settings
 * file, and apply() after that file was loaded, since whatever is written last wins. The same
 * option objects serve for registering and for looking up, so an option's name stands in one
 * place.
 */
#pragma once

#include "core/serversettings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

// The options both servers take: their settings file, where they listen, their var folder, the
// database and plain TCP for local tests. The command line wins over the settings file.
struct ServerCommandLine
{
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Settings file (default <var>/appserver.ini)."),
                              QStringLiteral("file")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."), QStringLiteral("n")};
    QCommandLineOption address{QStringLiteral("address"), QStringLiteral("Address to listen on (default: all)."),
                               QStringLiteral("address")};
    // The one option here with a default value: the parser answers "var" for it even when it is
    // not given.
    QCommandLineOption var{QStringLiteral("var"), QStringLiteral("Folder of the settings, log and port file."),
                           QStringLiteral("dir"), QStringLiteral("var")};
    QCommandLineOption dbHost{QStringLiteral("db-host"), QStringLiteral("Database host or socket folder."), QStringLiteral("host")};
    QCommandLineOption dbPort{QStringLiteral("db-port"), QStringLiteral("Database port."), QStringLiteral("port")};
    QCommandLineOption dbName{QStringLiteral("db-name"), QStringLiteral("Database name."), QStringLiteral("name")};
    QCommandLineOption noTls{QStringLiteral("no-tls"), QStringLiteral("Plain TCP, for local tests of the bare protocol.")};

    void addTo(QCommandLineParser &parser) const
    {
        // A new option must be added to this list as well as declared above, else the parser
        // rejects it as unknown.
        parser.addOptions({config, port, address, var, dbHost, dbPort, dbName, noTls});
    }
    QString iniPath(const QCommandLineParser &parser, const QString &varDir) const
    {
        // With var folder "var" and no --config this gives "var/appserver.ini". A given --config
        // is taken as it stands, not relative to the var folder.
        return parser.isSet(config) ? parser.value(config) : varDir + QStringLiteral("/appserver.ini");
    }
    // The database and TLS switches into settings, the listening ones into *listenPort and *listenAddress.
    void apply(const QCommandLineParser &parser, ServerSettings &settings, int *listenPort, QString *listenAddress) const
    {
        // Each value is written only when its option was given, so what the caller had there
        // before, such as the INI file's value, stays otherwise. Both pointers must be valid
        // whenever their option is set.
        if (parser.isSet(port))
            *listenPort = parser.value(port).toInt();
        if (parser.isSet(address))
            *listenAddress = parser.value(address);
        if (parser.isSet(dbHost))
            settings.database.host = parser.value(dbHost);
        if (parser.isSet(dbPort))
            settings.database.port = parser.value(dbPort).toInt();
        if (parser.isSet(dbName))
            settings.database.name = parser.value(dbName);
        // The switch works one way: it turns TLS off, and leaving it out keeps what the settings
        // say.
        if (parser.isSet(noTls))
            settings.tls = false;
    }
};
