/*
 * Decides whether a redirect target is acceptable. KnownServerHosts collects host names from the
 * settings, and IsRedirectAllowed compares a target with them, the current host and finally the
 * certificate's names.
 */
#include "frame/connection/redirectpolicy.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificateExtension>

namespace {

// A host named in a connection text: "/HOST:name" or "host:port" or a bare host.
QString hostOf(const QString &text)
{
    // The name ends at a blank or slash, so "/HOST:alpha /PORT:5" gives "alpha".
    static const QRegularExpression hostSwitch(QStringLiteral("[/-]HOST[:=]([^\\s/]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = hostSwitch.match(text);
    if (m.hasMatch())
        return m.captured(1);
    const QString trimmed = text.trimmed();
    // "alpha:8080" becomes "alpha"; text with no colon, or with its last one in front, stays
    // whole.
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    return colon > 0 ? trimmed.left(colon) : trimmed;
}

} // namespace

QStringList KnownServerHosts(const QSettings &ini)
{
    QStringList hosts;
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys) {
        // allKeys gives full "group/key" names, so the prefix selects a whole group.
        if (key.startsWith(QLatin1String("AlternateConnections/"), Qt::CaseInsensitive)
            || key.startsWith(QLatin1String("Connections/"), Qt::CaseInsensitive)) {
            const QString host = hostOf(ini.value(key).toString());
            if (!host.isEmpty())
                hosts << host;
        }
    }
    const QStringList extra = ini.value(QStringLiteral("General/RedirectHosts")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &host : extra)
        hosts << host.trimmed();
    return hosts;
}

bool IsRedirectAllowed(const QString &host, const QString &currentHost, const QStringList &knownHosts,
                       const QSslCertificate &serverCertificate)
{
    if (host.trimmed().isEmpty())
        return false;
    if (host.compare(currentHost, Qt::CaseInsensitive) == 0 || knownHosts.contains(host, Qt::CaseInsensitive))
        return true;
    if (serverCertificate.isNull())
        return false;
    // Entries are compared as whole text, so a wildcard entry matches only that same text.
    const auto names = serverCertificate.subjectAlternativeNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    }
    // On a string list, contains wants an entry equal to the host; part of a name is not enough.
    return serverCertificate.subjectInfo(QSslCertificate::CommonName).contains(host, Qt::CaseInsensitive);
}
