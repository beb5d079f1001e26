/*
 * Fills the macros of a link template with field values and lets the result through as an address
 * only when it is a web URL.
 */
#include "frame/bases/weblinks.h"

#include "frame/datamodule/dmmainbase.h"

QString ExpandLinkMacros(const QString &url, const QString &prefix, const QList<QPair<QString, QString>> &fields)
{
    QString expanded = url;
    for (const auto &[name, value] : fields) {
        // Prefix car and field VIN look for "[car__vin]"; the match is case-sensitive, and the
        // prefix is used as passed.
        const QString macro = QLatin1Char('[') + prefix + QStringLiteral("__") + name.toLower() + QLatin1Char(']');
        expanded.replace(macro, TdmMainBASE::HttpEncodeValue(value.toUpper()));
    }
    return expanded;
}

QUrl WebLinkTarget(const QString &expanded)
{
    const QUrl url(expanded.trimmed());
    // QUrl gives the scheme in lower case, so a link typed with HTTP passes too.
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}
