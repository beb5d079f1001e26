/*
 * Cuts scanned codes into values purely by position and length. Line breaks are removed first,
 * because a scanner's ending would otherwise count towards the length that decides how a check-in
 * code is read.
 */
#include "inventory/checkinrules.h"

namespace {

// Characters start..start+length-1 (1-based) of text, as far as it reaches.
QString columns(const QString &text, int start, int length)
{
    return text.mid(start - 1, length);
}

// A scanner ends its code with a line break; the code itself is what comes before it.
QString withoutLineBreaks(const QString &code)
{
    QString text = code;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool isOwnVehicleLabel(const QString &code)
{
    return code.size() == 12
           && (code.startsWith(QLatin1String("30")) || code.startsWith(QLatin1String("42"))
               || code.startsWith(QLatin1String("43")));
}

} // namespace

TTitleBarcode DecodeTitleBarcode(const QString &code)
{
    const QString text = withoutLineBreaks(code);
    TTitleBarcode title;
    title.Vin = columns(text, 1, 20);
    title.Year = columns(text, 21, 4);
    title.Make = columns(text, 25, 13);
    title.Model = columns(text, 38, 9);
    title.BodyType = columns(text, 47, 9);
    title.Mileage = columns(text, 56, 6);
    // Columns 62 to 78 go into no field, so the title number does not follow directly on the
    // mileage.
    title.TitleNum = columns(text, 79, 10);
    return title;
}

// Title mode is tested first, so a short title code is never taken for a vehicle label. In VIN
// mode vinStart matters only above 17 characters: with 3, a code of 19 characters gives characters
// 3 to 19.
QString CheckInLookupText(const QString &code, bool titleMode, int vinStart)
{
    const QString text = withoutLineBreaks(code);
    const int start = qMax(1, vinStart);
    QString result;
    if (titleMode) {
        result = columns(text, start, 17);
    } else if (isOwnVehicleLabel(text)) {
        bool isNumber = false;
        // The number conversion drops leading zeros: "300000012345" gives "12345". If the part
        // after the prefix is not a number, the whole code is looked up.
        const qint64 id = text.mid(2).toLongLong(&isNumber);
        result = isNumber ? QString::number(id) : text;
    } else if (text.size() > 17) {
        result = columns(text, start, 17);
    } else {
        result = text;
    }
    return result.left(20).trimmed();
}

int VinStartFromSetting(const QString &setting)
{
    bool isNumber = false;
    const int value = setting.trimmed().toInt(&isNumber);
    // Zero and negative numbers pass through here; CheckInLookupText raises them to 1, while
    // IsValidVinStart turns them down at entry.
    return isNumber ? value : 1;
}

bool IsValidVinStart(const QString &text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    return isNumber && value > 0;
}
