/*
 * Reads registration reports and inquiry replies as plain text and builds the inquiry request,
 * without touching a data set or the screen. For a report, ParseRegistrationFeed turns known
 * labels and headings into separators, feedItems cuts out one section as a list, and feedValue
 * picks single values from it. Totals are read from the uppercased text as it was before that
 * rewriting. For the service, VinInquiryXml writes the request, while InquiryTag and
 * InquiryReplyError read the reply.
 */
#include "inventory/lienrules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// Order matters: a longer label has to precede a shorter one it contains. "LOSS DATE:" becomes
// ";_LOSS_DATE_:", where the underscore before the colon keeps the later "DATE:" from matching.
// The leading ";" separates the items, and the colon ends the key, which is why "FEE BASED ON"
// gains one.
constexpr std::pair<const char *, const char *> kFeedLabels[] = {
    {"CLAIM NO:", ";_CLAIM_NO_:"},
    {"LOSS DATE:", ";_LOSS_DATE_:"},
    {"USER ID:", ";_USER_ID_:"},
    {"ZIP CODE:", ";_ZIP_CODE_:"},
    {"YR MODEL:", ";_YR_MODEL_:"},
    {"YR SOLD:", ";_YR_SOLD_:"},
    {"* YEAR:", ";_STAR_YEAR_:"},
    {"BODY TYPE:", ";_BODY_TYPE_:"},
    {"EQUIP NO:", ";_EQUIP_NO_:"},
    {"ENGINE NO:", ";_ENGINE_NO_:"},
    {"VEH TYPE:", ";_VEH_TYPE_:"},
    {"HULL NO:", ";_HULL_NO_:"},
    {"SUP PLATE:", ";_SUP_PLATE_:"},
    {"OUT-OF-STATE:", ";_OUT-OF-STATE_:"},
    {"ELP STATUS:", ";_ELP_STATUS_:"},
    {"LAST REG. PERIOD:", ";_LAST_REG._PERIOD_:"},
    {"FEE BASED ON", ";_FEE_BASED_ON_:"},
    {"DATE OF LATEST REGISTRATION CARD ISSUANCE:", ";_DATE_OF_LATEST_REGISTRATION_CARD_ISSUANCE_:"},
    {"DATE OF LATEST OWNERSHIP CERTIFICATE ISSUANCE:", ";_DATE_OF_LATEST_OWNERSHIP_CERTIFICATE_ISSUANCE_:"},
    {"REQUESTED:", ";_REQUESTED_:"},
    {"REASON:", ";_REASON_:"},
    {"DATE:", ";_DATE_:"},
    {"TIME:", ";_TIME_:"},
    {"NAME:", ";_NAME_:"},
    {"ADDRESS:", ";_ADDRESS_:"},
    {"CITY:", ";_CITY_:"},
    {"STATE:", ";_STATE_:"},
    {"COUNTY:", ";_COUNTY_:"},
    {"EXPIRES:", ";_EXPIRES_:"},
    {"VIN:", ";_VIN_:"},
    {"LICENSE:", ";_LICENSE_:"},
    {"MAKE:", ";_MAKE_:"},
    {"VLF:", ";_VLF_:"},
    {"TYPE:", ";_ITEM_TYPE_:"},
    {"WEIGHT:", ";_WEIGHT_:"},
    {"AXLE:", ";_AXLE_:"},
    {"FUEL:", ";_FUEL_:"},
    {"TRANSACTION:", ";_TRANSACTION_:"},
};

// Spelled as the headings look after ParseRegistrationFeed has reduced their rules to single
// dashes. Sections that are not read are listed too, because each heading also ends the section
// before it.
constexpr const char *kFeedSections[] = {
    "- VEHICLE INFO -",       "- RECORD STATUS -",          "- NOTICE FEE ESTIMATE", "- REGISTERED OWNER INFO -",
    "- FEE CALCULATION REPORT -", "- LEGAL OWNER (LIENHOLDER) INFO -", "- COMPUTERIZED VEHICLE REGISTRATION INQUIRY REPORT -",
};

// Returns the items between the heading and the next ";;", or the end of the text. A missing
// heading gives an empty list, from which feedValue reads empty values.
QStringList feedItems(const QString &text, const QString &heading)
{
    const QString marker = QStringLiteral(";;") + heading;
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return {};
    // The text starts two characters after the marker: past the blank and the ";" of the
    // first item.
    const qsizetype start = qMin(at + marker.size() + 2, text.size());
    const qsizetype end = text.indexOf(QStringLiteral(";;"), start);
    return text.mid(start, end < 0 ? -1 : end - start).split(u';');
}

// The first item containing the key wins, and its value is what follows the first colon, so later
// colons stay in the value. A field printed as "-----" has shrunk to "-" by now and counts as
// empty.
QString feedValue(const QStringList &items, const char *key)
{
    for (const QString &item : items) {
        if (item.contains(QLatin1String(key))) {
            const QString value = item.mid(item.indexOf(u':') + 1).trimmed();
            return value == QLatin1String("-") ? QString() : value;
        }
    }
    return QString();
}

} // namespace

QString TRegistrationFeed::Value(const QString &column) const
{
    for (const auto &pair : Columns) {
        if (pair.first == column)
            return pair.second;
    }
    return QString();
}

// Reads by position, month at 0, day at 3 and year at 6, without checking the separators. Both
// "03/15/24" and "03/15/2024" give 15 March 2024, since a year below 1900 gets 2000 added.
// "3/5/2024" fails because "3/" is no number, and an impossible day such as 02/30 gives an invalid
// date.
QDate RegistrationDate(const QString &text)
{
    const QString date = text.trimmed();
    bool okMonth = false, okDay = false, okYear = false;
    const int month = date.mid(0, 2).toInt(&okMonth);
    const int day = date.mid(3, 2).toInt(&okDay);
    int year = date.mid(6, 4).toInt(&okYear);
    if (!okMonth || !okDay || !okYear || date.size() < 7)
        return QDate();
    if (year < 1900)
        year += 2000;
    return QDate(year, month, day);
}

// Puts the second word before the first, so "DOE JANE" becomes "JANE DOE"; words after the second
// are left out. A single word or an empty name is returned as it is.
QString RegisteredOwnerName(const QString &name)
{
    const QString single = name.simplified();
    const QStringList words = single.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return single;
    return words.at(1) + u' ' + words.at(0);
}

// Takes the last occurrence of the label. A missing label or an amount that does not parse gives a
// default Money rather than an error.
Money RegistrationTotal(const QString &upperText, const QString &label)
{
    const qsizetype at = upperText.lastIndexOf(label);
    if (at < 0)
        return Money();
    const qsizetype start = at + label.size();
    // The amount ends at a rule of 26 dashes, so the text must still have its dash runs; without
    // such a rule the rest of the text is taken.
    const qsizetype end = upperText.indexOf(QString(26, u'-'), start);
    QString value = upperText.mid(start, end < 0 ? -1 : end - start).trimmed();
    // "$1,234.50" is 1234.5: the currency sign and the thousands separators are not the number.
    value.replace(u'$', u' ');
    value.remove(u',');
    return Money::fromDecimalText(value.trimmed()).value_or(Money());
}

// Starts from an empty feed. The report and the text columns are filled before the dates are read,
// so on a false result they are complete, while the dates stop at the bad one and the totals are
// not read.
bool ParseRegistrationFeed(const QString &pasted, TRegistrationFeed &feed, QString *error)
{
    feed = TRegistrationFeed();
    const QString upper = pasted.trimmed().toUpper();
    QString text = upper;
    // "VIN: ABC LICENSE: 7XYZ" becomes ";_VIN_: ABC ;_LICENSE_: 7XYZ", which later splits into one
    // item per label. This comes before the stars are removed, because the label "* YEAR:" needs
    // its star.
    for (const auto &[label, marker] : kFeedLabels)
        text.replace(QLatin1String(label), QLatin1String(marker));
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    static const QRegularExpression blanks(QStringLiteral(" {2,}")), equals(QStringLiteral("={2,}")), dashes(QStringLiteral("-{2,}")),
        stars(QStringLiteral("\\*{2,}"));
    text.replace(blanks, QStringLiteral(" "));
    text.replace(equals, QStringLiteral("="));
    text.replace(dashes, QStringLiteral("-"));
    text.replace(stars, QStringLiteral("*"));
    text.remove(u'*');
    // Rules drawn with "=" now look like those drawn with dashes: "==== VEHICLE INFO ====" has
    // shrunk to "= VEHICLE INFO =" and becomes "- VEHICLE INFO -", the form the section list
    // expects.
    text.replace(u'=', u'-');
    text.replace(blanks, QStringLiteral(" "));
    for (const char *section : kFeedSections)
        text.replace(QLatin1String(section), QStringLiteral(";;") + QLatin1String(section));

    const QStringList owner = feedItems(text, QStringLiteral("- REGISTERED OWNER INFO -"));
    const QStringList lienholder = feedItems(text, QStringLiteral("- LEGAL OWNER (LIENHOLDER) INFO -"));
    const QStringList vehicle = feedItems(text, QStringLiteral("- VEHICLE INFO -"));
    const std::pair<const char *, const QStringList *> sections[] = {
        {" REGISTERED OWNER INFO:", &owner}, {" LEGAL OWNER (LIENHOLDER) INFO:", &lienholder}, {" VEHICLE INFO:", &vehicle}};
    for (int n = 0; n < 3; ++n) {
        feed.Report += QLatin1String(sections[n].first) + QStringLiteral("\r\n") + QString(64, u'-') + QStringLiteral("\r\n");
        for (const QString &item : *sections[n].second)
            feed.Report += item + QStringLiteral("\r\n");
        if (n < 2)
            feed.Report += QStringLiteral(" \r\n");
    }

    // Adds the column even when its value is empty, so that the caller clears what an earlier
    // report left there.
    const auto column = [&feed](const char *name, const QString &value) { feed.Columns.append({QLatin1String(name), value}); };
    column("OWNER_NAME", RegisteredOwnerName(feedValue(owner, "_NAME_")));
    column("OWNER_ADDRESS", feedValue(owner, "_ADDRESS_"));
    column("OWNER_CITY", feedValue(owner, "_CITY_"));
    column("OWNER_STATE", feedValue(owner, "_STATE_"));
    column("OWNER_COUNTY", feedValue(owner, "_COUNTY_"));
    column("OWNER_ZIP", feedValue(owner, "_ZIP_CODE_"));
    column("LIENHOLDER_NAME", feedValue(lienholder, "_NAME_"));
    column("LIENHOLDER_ADDRESS", feedValue(lienholder, "_ADDRESS_"));
    column("LIENHOLDER_CITY", feedValue(lienholder, "_CITY_"));
    column("LIENHOLDER_STATE", feedValue(lienholder, "_STATE_"));
    column("LIENHOLDER_ZIP", feedValue(lienholder, "_ZIP_CODE_"));
    const std::pair<const char *, const char *> vehicleColumns[] = {
        {"VEHICLE_VIN", "_VIN_"},           {"VEHICLE_LICENSE", "_LICENSE_"},   {"VEHICLE_MAKE", "_MAKE_"},
        {"VEHICLE_BODY_TYPE", "_BODY_TYPE_"}, {"VEHICLE_VEH_TYPE", "_VEH_TYPE_"}, {"VEHICLE_FUEL", "_FUEL_"},
        {"VEHICLE_VLF", "_VLF_"},           {"VEHICLE_YEAR_MODEL", "_YR_MODEL_"}};
    for (const auto &[name, key] : vehicleColumns)
        column(name, feedValue(vehicle, key));
    // A report without the year sold leaves it empty rather than "20".
    const QString sold = feedValue(vehicle, "_YR_SOLD_");
    // Characters 6 and 7 are the year digits of a date such as "03/15/24", which gives "2024".
    column("VEHICLE_YEAR_SOLD", sold.isEmpty() ? QString() : QStringLiteral("20") + sold.mid(6, 2));
    const std::pair<const char *, const char *> moreColumns[] = {
        {"VEHICLE_STAR_YEAR", "_STAR_YEAR_"}, {"VEHICLE_AXLE", "_AXLE_"},         {"VEHICLE_WIEGHT", "_WEIGHT_"},
        {"VEHICLE_ENGINE_NO", "_ENGINE_NO_"}, {"VEHICLE_EQUIP_NO", "_EQUIP_NO_"}, {"VEHICLE_HULL_NO", "_HULL_NO_"},
        {"VEHICLE_SUP_PLATE", "_SUP_PLATE_"}, {"VEHICLE_TYPE", "_ITEM_TYPE_"}};
    for (const auto &[name, key] : moreColumns)
        column(name, feedValue(vehicle, key));
    const std::pair<const char *, const char *> dates[] = {
        {"VEHICLE_EXPIRES", "_EXPIRES_"},
        {"DATE_LAST_REGISTRATION", "_DATE_OF_LATEST_REGISTRATION_CARD_ISSUANCE_"},
        {"DATE_LAST_OWNERSHIP_CERT", "_DATE_OF_LATEST_OWNERSHIP_CERTIFICATE_ISSUANCE_"}};
    // A missing date is skipped without an error; one that is present but does not read ends the
    // parse.
    for (const auto &[name, key] : dates) {
        const QString value = feedValue(vehicle, key);
        if (value.isEmpty())
            continue;
        const QDate date = RegistrationDate(value);
        if (!date.isValid()) {
            if (error)
                *error = QStringLiteral("'%1' is not a valid date").arg(value);
            return false;
        }
        feed.Dates.append({QLatin1String(name), date});
    }
    // The totals need the uppercased text, not the rewritten one, in which the 26-dash rule has
    // shrunk to a single dash.
    feed.RefundToOwner = RegistrationTotal(upper, QStringLiteral("SETTLEMENT TOTAL TO REGISTERED OWNER:"));
    feed.RefundToInsurance = RegistrationTotal(upper, QStringLiteral("TOTAL REFUND TO INSURANCE COMPANY:"));
    return true;
}

// All seven arguments are strings, so the compiler won't notice two in the wrong order. The writer
// escapes markup characters, turning "A&B" into "A&amp;B", and an empty value still gets its
// element.
QByteArray VinInquiryXml(const QString &inventoryId, const QString &vin, const QString &type, const QString &firstName,
                         const QString &lastName, const QString &dateOfBirth, const QString &contactPhone)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartElement(QStringLiteral("ZeltoDDIRequest"));
    const std::pair<const char *, const QString *> values[] = {
        {"inventoryId", &inventoryId}, {"vin", &vin},                 {"type", &type},
        {"firstName", &firstName},     {"lastName", &lastName},       {"dateOfBirth", &dateOfBirth},
        {"contactPhone", &contactPhone}};
    for (const auto &[name, value] : values)
        out.writeTextElement(QLatin1String(name), *value);
    out.writeEndElement();
    return xml;
}

// Finds the first "<name>" by plain search, so the case must match and a tag with attributes is
// not found. A missing tag gives an empty string; without a closing tag the rest of the reply is
// returned.
QString InquiryTag(const QString &reply, const QString &name)
{
    const QString open = u'<' + name + u'>';
    const qsizetype start = reply.indexOf(open);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = reply.indexOf(QStringLiteral("</") + name + u'>', from);
    return reply.mid(from, end < 0 ? -1 : end - from).trimmed();
}

// An empty result means accepted, which takes "0000" in both errorCode and typeErrorCode. A reply
// lacking either code, such as an HTML page, is therefore refused. The general error is reported
// before the type error.
QString InquiryReplyError(const QString &reply)
{
    const auto refusal = [&reply](const char *code, const char *message) {
        const QString value = InquiryTag(reply, QLatin1String(code));
        return value == QLatin1String("0000") ? QString()
                                              : QStringLiteral("DDI Error:\r\n[%1] %2").arg(value, InquiryTag(reply, QLatin1String(message)));
    };
    const QString error = refusal("errorCode", "message");
    return error.isEmpty() ? refusal("typeErrorCode", "typeMessage") : error;
}
