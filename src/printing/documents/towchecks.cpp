/*
 * Prints the checks of towing payment and yard reimbursement runs and previews the reports about
 * them. The checks themselves go straight to RunCheck, which gets the payment id, check number and
 * mode. The two list reports share runCheckReport, which refuses a bad id list before it builds
 * anything; the breakdown needs only a payment id.
 */
#include "printing/documents/towchecks.h"

#include "printing/documents/documentflow.h"

namespace {

// The check report of a run over the companies or yards of the list, which reaches the report
// only as checked ids.
void runCheckReport(const QString &layout, const QString &title, const QString &listName, const QString &what,
                    const QString &ids, int item, int location, int startCheck, const QString &endDate, qint64 paymentId)
{
    // Must stay ahead of everything else: the ids go into the report as one text, so a list that
    // is not accepted may not reach the parameters. The word in what names the kind of ids for the
    // check.
    if (!AcceptIdList(what, ids))
        return;
    // The title arrives with an open %1, which the end date fills; the same text goes into
    // end_date below.
    TDocument document = TitledDocument(layout, title.arg(endDate));
    document.Params.add(listName, CompactIdList(ids));
    document.Params.add(QStringLiteral("item"), item);
    document.Params.add(QStringLiteral("location"), location);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("end_date"), endDate);
    document.Params.add(QStringLiteral("payment_id"), paymentId);
    // The first check number travels as a layout variable, not as a report parameter, and is
    // appended to keep the variables TitledDocument has set.
    document.Variables = *document.Variables + u',' + DocumentPair(QStringLiteral("START_CHECK"), QString::number(startCheck));
    RunDocument(document, DocumentOutput::Preview);
}

} // namespace

void PrintTowChecks(qint64 paymentId, const QString &checkNumber, int checkMode)
{
    RunCheck(QStringLiteral("TowChecks.frf"), QStringLiteral("payment_id"), paymentId, checkNumber, checkMode);
}

void PrintReimburseChecks(qint64 paymentId, const QString &checkNumber, int checkMode)
{
    // Differs from the towing checks in the layout alone; the key is again payment_id, so the id
    // must come from a reimbursement run.
    RunCheck(QStringLiteral("ReimburseChecks.frf"), QStringLiteral("payment_id"), paymentId, checkNumber, checkMode);
}

void PrintTowingChecksReport(const QString &companyIds, int item, int location, int startCheck, const QString &endDate,
                             qint64 paymentId)
{
    runCheckReport(QStringLiteral("TowingChecks.frf"), QStringLiteral("Towing Company Checks as of %1"),
                   QStringLiteral("company_ids"), QStringLiteral("towing companies"), companyIds, item, location,
                   startCheck, endDate, paymentId);
}

void PrintReimbursmentChecksReport(const QString &yardIds, int item, int location, int startCheck,
                                   const QString &endDate, qint64 paymentId)
{
    // The parameter name has to match the layout: this one is given yard_ids where the towing
    // report is given company_ids.
    runCheckReport(QStringLiteral("ReimbursmentChecks.frf"), QStringLiteral("Auction Yard Reimbursment Checks as of %1"),
                   QStringLiteral("yard_ids"), QStringLiteral("yards"), yardIds, item, location, startCheck, endDate,
                   paymentId);
}

void PrintTowingChecksBreakdown(qint64 paymentId)
{
    TDocument document = TitledDocument(QStringLiteral("TowingChecksBreakdown.frf"),
                                        QStringLiteral("Towing Company Checks Breakdown for Payment ID %1").arg(paymentId));
    document.Params.add(QStringLiteral("payment_id"), paymentId);
    RunDocument(document, DocumentOutput::Preview);
}
