#include "intake/intakerules.h"

QString PhoneSearchText(const QString &typed, QChar decimalSeparator)
{
    QString text = typed.trimmed();
    text.remove(QLatin1Char('+'));
    text.remove(QLatin1Char('-'));
    QString kept;
    for (const QChar c : std::as_const(text)) {
        if (c.isDigit() || c == decimalSeparator)
            kept.append(c);
    }
    return kept;
}

QString WizardStepMessage(const TWizardStepValues &v)
{
    QString message;
    const auto check = [&message](bool failed, const char *text) {
        if (failed)
            message = QLatin1String(text);
    };
    switch (v.Step) {
    case 1:
        check(v.OfficeId == 0, "OFFICE must be selected!");
        check(v.RepresentativeId == 0, "REPRESENTATIVE must be selected!");
        if (v.OfficeId != 0 && v.RequirePolicy)
            check(v.RequirePolicy() > 0 && v.PolicyNum.isEmpty(), "INSURANCE POLICY # must be set!");
        break;
    case 4:
        check(v.State.isEmpty(), "Location State must be set!");
        check(v.City.isEmpty(), "Location City must be set!");
        check(v.Address.isEmpty(), "Location Address must be set!");
        check(v.Name.isEmpty(), "Location Name must be set!");
        break;
    case 5:
        check(v.VfpId == 0, "Vendor Fee Plan must be set!");
        check(v.StockNum == 0, "Stock # must be set!");
        break;
    default:
        break;
    }
    return message;
}

QList<QPair<QString, QString>> WizardVinColumns(const std::function<QString(const QString &name)> &decoded)
{
    QList<QPair<QString, QString>> columns;
    const QString year = decoded(QStringLiteral("Model Year"));
    if (year.trimmed().toUpper() != QLatin1String("N/A"))
        columns.append({QStringLiteral("year"), year});
    static const char *const pairs[][2] = {
        {"make", "Make"},           {"model", "Model"},         {"body_type", "Body Type"},
        {"engine", "Engine Type"},  {"type", "Vehicle Type"},   {"class", "Vehicle Class"},
        {"transmission", "Transmission"}, {"trim_level", "Trim Level"}, {"vin_type", "Vehicle Type"},
        {"vin_class", "Vehicle Class"}};
    for (const auto &pair : pairs)
        columns.append({QLatin1String(pair[0]), decoded(QLatin1String(pair[1]))});
    return columns;
}

QString WizardDatesStatement(const QStringList &present, int poolId, qint64 inventoryId)
{
    QStringList list;
    for (const char *column : {"call_date", "pickup_date", "title_vendor_received_date", "title_state_sent_date",
                               "title_state_received_date", "final_title_approved_date"}) {
        if (present.contains(QLatin1String(column), Qt::CaseInsensitive))
            list.append(QStringLiteral("%1=%1").arg(QLatin1String(column)));
    }
    if (list.isEmpty())
        return {};
    return QStringLiteral("update pl_inventory set ") + list.join(QLatin1Char(','))
           + QStringLiteral(" where pool_id=%1 and id=%2").arg(poolId).arg(inventoryId);
}

QString DispatchFaxRecipient(const QString &fax, const QString &faxSuffix)
{
    QString number;
    bool digit = false;
    for (const QChar c : fax) {
        if (c.isLetterOrNumber())
            number.append(c);
        digit = digit || c.isDigit();
    }
    return digit ? number + faxSuffix.trimmed() : QString();
}

QString DispatchDocumentName(const QString &prefix, const QString &stockNum, const QString &claimNum)
{
    return prefix + stockNum + (claimNum.isEmpty() ? QString() : QStringLiteral("_Claim_") + claimNum);
}
