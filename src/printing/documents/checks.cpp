/*
 * Prepares check printing and two reports on check runs. Checks start from a document bound to the
 * check printer's usage, get an id and a number or date, and go out as the check mode says. The
 * reports are previewed, one from a query and one from a dataset the caller already holds.
 */
#include "printing/documents/checks.h"

#include "printing/documents/documentflow.h"
#include "frame/interaction/interaction.h"

#include <QDate>
#include <QLocale>

namespace {

// Seller and buyer checks differ just in their layout; the pool id goes along with the payment id
// so that the query can tell whose payment it is.
void printComplexCheck(const QString &layout, qint64 paymentId, const QString &date, int checkMode)
{
    TDocument document = CheckDocument(layout);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("buyer_payment_id"), paymentId);
    document.Params.add(QStringLiteral("the_date"), date);
    RunDocument(document, OutputForCheckMode(checkMode));
}

} // namespace

void PrintSingleCheck(qint64 inventoryId, const QString &checkNumber, int checkMode)
{
    RunCheck(QStringLiteral("SingleCheck.frf"), QStringLiteral("inventory_id"), inventoryId, checkNumber, checkMode);
}

void PrintAdvanceVendorChecks(qint64 advVendorPaymentId, const QString &checkNumber, int checkMode)
{
    RunCheck(QStringLiteral("Checks.frf"), QStringLiteral("adv_vendor_payment_id"), advVendorPaymentId, checkNumber,
             checkMode);
}

void PreviewOutgoingChecks(TAstaClientDataSet *checks, const QString &title)
{
    // Built from a bare document, not TitledDocument: the single memo is named HeaderCenter,
    // without an underscore, and carries the title instead of the pool name.
    TDocument document;
    document.Layout = QStringLiteral("ChecksOutgoing.frf");
    document.Title = title;
    document.Memos = DocumentPair(QStringLiteral("HeaderCenter"), title);
    PreviewDataSetCopy(document, checks);
}

void PrintVendorItemsToPay(int dpv, int item, int location, const QString &vendorIds)
{
    // At least one vendor id is needed, as an empty text is refused too.
    if (!AcceptIdList(QStringLiteral("vendors"), vendorIds))
        return;
    // Today comes from the interaction layer's clock and appears in the title alone; no date is
    // sent to the query.
    const QString today = QLocale::system().toString(Interaction().Now().date(), QLocale::ShortFormat);
    TDocument document = TitledDocument(QStringLiteral("VendorItemsToPay.frf"),
                                        QStringLiteral("Vendor Items Ready To be Paid On %1").arg(today));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("item"), item);
    document.Params.add(QStringLiteral("dpv"), dpv);
    document.Params.add(QStringLiteral("location"), location);
    document.Params.add(QStringLiteral("vendor_ids"), CompactIdList(vendorIds));
    RunDocument(document, DocumentOutput::Preview);
}

void PrintVendorComplexChecks(qint64 paymentId, const QString &date, int checkMode)
{
    printComplexCheck(QStringLiteral("VendorComplexChecks.frf"), paymentId, date, checkMode);
}

void PrintBuyerComplexChecks(qint64 paymentId, const QString &date, int checkMode)
{
    printComplexCheck(QStringLiteral("BuyerComplexChecks.frf"), paymentId, date, checkMode);
}
