/*
 * Builds web addresses for street maps and driving directions and hands addresses to the desktop.
 * mapUrl does the work for both kinds: it picks a site from the open pool record or the settings,
 * looks up that site's address template in the database, and lets FillUrlTemplate put the encoded
 * arguments in. The finished address passes IsOpenableUrl before Interaction opens it.
 */
#include "frame/services/mapslinks.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QSettings>

QString DefaultMapSite()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    const QString site = ini ? ini->value(QStringLiteral("Maps/DefaultSite")).toString().trimmed() : QString();
    return site.isEmpty() ? QStringLiteral("www.mapquest.com") : site;
}

QString DefaultMapTemplate(const QString &site)
{
    return QStringLiteral("http://") + site
        + QStringLiteral("/maps/map.adp?country=US&countryid=250&addtohistory=&address=%s&city=%s&state=%s&zipcode=%s&submit=Get+Map");
}

QString DefaultDirectionsTemplate(const QString &site)
{
    return QStringLiteral("http://") + site
        + QStringLiteral("/directions/main.adp?go=1&do=nw&1ex=1&cl=EN&2ex=1&un=m&ct=NA&1y=US&1a=%s&1c=%s&1s=%s&1z=&1ah=&2y=US&2a=%s&2c=%s&2s=%s");
}

// "5th & Main" becomes "5th+%26+Main", and a literal "+" becomes "%2b" so that it is not read back
// as a blank. The byte is taken as unsigned so that values above 127 give two digits.
QString FormEncode(const QString &text)
{
    static const QByteArray kept = "!$'()*-.@_";
    QString out;
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += u'+';
        else
            out += u'%' + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// Works in one pass and does not look again at what it has inserted: a "%s" inside an argument
// goes out as "%25s". A "%" not followed by "s" is copied as it stands. "a=%s&b=%s" with the
// single argument "x y" gives "a=x+y&b=".
QString FillUrlTemplate(const QString &urlTemplate, const QStringList &arguments)
{
    QString out;
    int next = 0;
    for (int i = 0; i < urlTemplate.size(); ++i) {
        if (urlTemplate.at(i) == u'%' && i + 1 < urlTemplate.size() && urlTemplate.at(i + 1) == u's') {
            out += FormEncode(arguments.value(next++));
            ++i;
        } else {
            out += urlTemplate.at(i);
        }
    }
    return out;
}

bool IsOpenableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // path() holds the recipient without a query such as "?subject=", so just the recipient is
    // checked.
    if (scheme == QLatin1String("mailto"))
        return IsValidMailAddress(url.path());
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool OpenUrlSafely(const QUrl &url)
{
    if (!IsOpenableUrl(url)) {
        DebugLog(QStringLiteral("Refused to open:"), url.toString());
        return false;
    }
    return Interaction().OpenUrl(url);
}

namespace {

QString mapUrl(TdmMain *dm, const char *siteColumn, int stringType, const QStringList &arguments,
               QString (*defaultTemplate)(const QString &site))
{
    QString site;
    // Without an open, filled pool query, or without the column, site stays empty and the default
    // is taken below.
    if (dm && dm->qryPool && dm->qryPool->Active() && !dm->qryPool->IsEmpty()) {
        if (const TField *field = dm->qryPool->FindField(QString::fromLatin1(siteColumn)))
            site = field->AsString().trimmed();
    }
    const QString fallback = DefaultMapSite();
    if (site.isEmpty())
        site = fallback;
    QString urlTemplate;
    if (dm) {
        ParamList params;
        params.add(QStringLiteral("stringtype"), stringType);
        // Both sides are compared in upper case, so the spelling of the pool's site may differ in
        // case from the table's.
        params.add(QStringLiteral("site"), site.toUpper());
        urlTemplate = dm->GetSQLValue(QStringLiteral("select svalue from qx_string where stringtype=:stringtype and "
                                                     "skey='*' and upper(sdesc)=:site limit 1"),
                                      params)
                          .trimmed();
    }
    // A pool site without a stored template is given up here: the built-in template is filled with
    // the default site, not with the pool's.
    if (urlTemplate.isEmpty())
        urlTemplate = defaultTemplate(fallback);
    return FillUrlTemplate(urlTemplate, arguments);
}

} // namespace

QString MapUrl(TdmMain *dataModule, const QStringList &addressCityStateZip)
{
    // Arguments go in by position, so a stored template has to ask for address, city, state and
    // zip in this order.
    return mapUrl(dataModule, "find_location_web_site", 24, addressCityStateZip, DefaultMapTemplate);
}

QString DrivingDirectionsUrl(TdmMain *dataModule, const QStringList &fromAndTo)
{
    return mapUrl(dataModule, "driving_direction_web_site", 25, fromAndTo, DefaultDirectionsTemplate);
}

bool ShowMap(TdmMain *dataModule, const QString &address, const QString &city, const QString &state, const QString &zip)
{
    return OpenUrlSafely(QUrl(MapUrl(dataModule, {address, city, state, zip})));
}

bool ShowDrivingDirections(TdmMain *dataModule, const QString &fromAddress, const QString &fromCity,
                           const QString &fromState, const QString &toAddress, const QString &toCity,
                           const QString &toState)
{
    return OpenUrlSafely(QUrl(DrivingDirectionsUrl(dataModule, {fromAddress, fromCity, fromState, toAddress, toCity, toState})));
}
