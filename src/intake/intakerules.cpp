/*
 * Turns typed or already collected values into search text, step messages, column lists, SQL text,
 * file names and findings. The functions keep no state between calls and reach the outside only
 * through the callbacks they are handed, RequirePolicy and decoded. The two wizards share one set
 * of checks, because WholeCarStepMessage translates its step and delegates to WizardStepMessage. A
 * wizard step reports a single message, whereas AcceptFindings gathers every finding and uses
 * AcvIsSet for the ACV line.
 */
#include "intake/intakerules.h"

#include <cmath>

QString PhoneSearchText(const QString &typed, QChar decimalSeparator)
{
    QString text = typed.trimmed();
    text.remove(QLatin1Char('+'));
    text.remove(QLatin1Char('-'));
    QString kept;
    // QChar::isDigit also accepts the decimal digits of other scripts, which are kept as typed and
    // not converted to 0-9.
    for (const QChar c : std::as_const(text)) {
        if (c.isDigit() || c == decimalSeparator)
            kept.append(c);
    }
    return kept;
}

QString WizardStepMessage(const TWizardStepValues &v)
{
    // The checks run in a fixed order and each failing one replaces the message: only the last
    // failing check of the step is reported.
    QString message;
    const auto check = [&message](bool failed, const char *text) {
        if (failed)
            message = QLatin1String(text);
    };
    switch (v.Step) {
    case 1:
        check(v.OfficeId == 0, "OFFICE must be selected!");
        check(v.RepresentativeId == 0, "REPRESENTATIVE must be selected!");
        // RequirePolicy may be unset, and calling an empty std::function throws, so it is tested
        // first. With office 7, no representative, an answer of 1 and no policy number, the policy
        // message replaces the representative one.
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

QString WholeCarStepMessage(const TWizardStepValues &v)
{
    // Its steps 1 and 4 check what the salvage wizard's steps 1 and 5 check, less the policy.
    TWizardStepValues salvage = v;
    // Clearing the callback in the copy is what switches the policy check off; the caller's values
    // stay untouched.
    salvage.RequirePolicy = nullptr;
    switch (v.Step) {
    case 1:
        salvage.Step = 1;
        return WizardStepMessage(salvage);
    case 4:
        // Passing step 4 on unchanged would run the location checks instead of the plan and stock
        // number.
        salvage.Step = 5;
        return WizardStepMessage(salvage);
    default:
        return {};
    }
}

QList<QPair<QString, QString>> WizardVinColumns(const std::function<QString(const QString &name)> &decoded)
{
    QList<QPair<QString, QString>> columns;
    // Only the comparison uses the trimmed, upper-cased text. The year is written as decoded, and
    // an empty year still gets its column.
    const QString year = decoded(QStringLiteral("Model Year"));
    if (year.trimmed().toUpper() != QLatin1String("N/A"))
        columns.append({QStringLiteral("year"), year});
    // "Vehicle Type" and "Vehicle Class" each feed two columns. These values are written as they
    // come, "N/A" included.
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
    // Each column is set to itself, so the dates keep their values while the row still counts as
    // updated. The names come from this fixed list, never from present, which only decides which
    // of them are used.
    for (const char *column : {"call_date", "pickup_date", "title_vendor_received_date", "title_state_sent_date",
                               "title_state_received_date", "final_title_approved_date"}) {
        if (present.contains(QLatin1String(column), Qt::CaseInsensitive))
            list.append(QStringLiteral("%1=%1").arg(QLatin1String(column)));
    }
    if (list.isEmpty())
        return {};
    // With call_date and pickup_date present, pool 3 and id 42 this gives "update pl_inventory set
    // call_date=call_date,pickup_date=pickup_date where pool_id=3 and id=42".
    return QStringLiteral("update pl_inventory set ") + list.join(QLatin1Char(','))
           + QStringLiteral(" where pool_id=%1 and id=%2").arg(poolId).arg(inventoryId);
}

QString DispatchDocumentName(const QString &prefix, const QString &stockNum, const QString &claimNum)
{
    return prefix + stockNum + (claimNum.isEmpty() ? QString() : QStringLiteral("_Claim_") + claimNum);
}

bool AcvIsSet(const QString &acv)
{
    bool ok = false;
    const double value = acv.trimmed().toDouble(&ok);
    // The default rounding mode of nearbyint rounds halves to the even neighbour.
    return ok && std::nearbyint(value) != 0.0;
}

TAcceptFindings AcceptFindings(const TAcceptFacts &facts)
{
    TAcceptFindings findings;
    QStringList &lines = findings.Lines;
    const auto need = [&lines](bool given, const char *line) {
        if (!given)
            lines << QLatin1String(line);
    };
    need(facts.VendorShown, "VENDOR COMPANY must be selected...");
    need(facts.RepresentativeShown, "REPRESENTATIVE must be selected...");
    need(facts.OfficeShown, "VENDOR OFFICE must be selected...");
    need(facts.YardShown, "AUCTION YARD must be selected...");
    if (!facts.NotVehicle) {
        // A missing VIN gives one line and holds back the lines for the fields a decode would
        // fill.
        if (facts.Vin.trimmed().isEmpty()) {
            lines << QStringLiteral("VIN must be filled in...");
        } else {
            need(!facts.Year.trimmed().isEmpty(), "YEAR must be filled in or VIN DECODE Button must be pressed...");
            need(!facts.Make.trimmed().isEmpty(), "MAKE must be filled in or VIN DECODE Button must be pressed...");
            need(!facts.Model.trimmed().isEmpty(), "MODEL must be filled in or VIN DECODE Button must be pressed...");
            need(!facts.NicbType.trimmed().isEmpty(), "NICB TYPE must be selected...");
            need(!facts.NicbMake.trimmed().isEmpty(), "NICB MAKE must be selected...");
        }
    }
    if (!facts.DuplicateStock.isEmpty())
        lines << QStringLiteral("Duplicate Claim # Found: Stock #%1...").arg(facts.DuplicateStock);
    need(AcvIsSet(facts.Acv), "ACV must be set...");
    // As with the VIN, a missing ZIP stands in for the city, state and county lines.
    if (facts.Zip.trimmed().isEmpty()) {
        lines << QStringLiteral("LOCATION ZIP should be filled in...");
    } else {
        need(!facts.City.trimmed().isEmpty(), "CITY must be filled in or ZIP DECODE Button must be pressed...");
        need(!facts.State.trimmed().isEmpty(), "STATE must be filled in or ZIP DECODE Button must be pressed...");
        need(!facts.County.trimmed().isEmpty(), "COUNTY must be selected or ZIP DECODE Button must be pressed...");
    }
    qint64 plan = facts.PlanId;
    bool planShown = facts.PlanShown;
    if (!planShown) {
        // The plan taken here also counts as shown for the comparison below. With 9 as the only
        // plan and 9 suggested no line appears; with 12 suggested, the default value line does.
        if (facts.PlanCount == 1 && facts.OnlyPlanId > 0) {
            findings.TakePlanId = facts.OnlyPlanId;
            plan = facts.OnlyPlanId;
            planShown = true;
        } else {
            lines << QStringLiteral("VENDOR FEE PLAN must be selected...");
        }
    }
    // When no plan is shown or taken, a named suggestion adds its line after the "must be
    // selected" one.
    if (!(planShown && plan == facts.SuggestedPlanId) && !facts.SuggestedPlanName.isEmpty())
        lines << QStringLiteral("VENDOR FEE PLAN has default value ") + facts.SuggestedPlanName + QStringLiteral("...");
    return findings;
}
