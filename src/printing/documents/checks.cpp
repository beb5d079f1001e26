#include "printing/documents/checks.h"

#include "printing/documents/documentflow.h"

#include <QDate>
#include <QLocale>

namespace {

// A check document: the header alone, empty; signed with the user's full name; previewed as
// "Check(s)" or printed on the check printer.
void runCheck(const QString &layout, const QString &idName, int id, const QString &checkNumber, int checkMode)
{
    TDocument document;
    document.Layout = layout;
    document.Params.add(idName, id);
    document.Params.add(QStringLiteral("check_num"), checkNumber);
    document.Title = QStringLiteral("Check(s)");
    document.Memos = DocumentPair(QStringLiteral("Header_Center"), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    document.Usages = {QStringLiteral("Check_Printer")};
    RunDocument(document, OutputForCheckMode(checkMode));
}

} // namespace

void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode)
{
    runCheck(QStringLiteral("SingleCheck.frf"), QStringLiteral("inventory_id"), inventoryId, checkNumber, checkMode);
}

void PrintAdvanceVendorChecks(int advVendorPaymentId, const QString &checkNumber, int checkMode)
{
    runCheck(QStringLiteral("Checks.frf"), QStringLiteral("adv_vendor_payment_id"), advVendorPaymentId, checkNumber,
             checkMode);
}

void PreviewOutgoingChecks(TAstaClientDataSet *checks, const QString &title)
{
    TDocument document;
    document.Layout = QStringLiteral("ChecksOutgoing.frf");
    document.Title = title;
    document.Memos = DocumentPair(QStringLiteral("HeaderCenter"), title);
    PreviewDataSetCopy(document, checks);
}

void PrintVendorItemsToPay(int dpv, int item, int location, const QString &vendorIds)
{
    if (!AcceptIdList(QStringLiteral("vendors"), vendorIds))
        return;
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    TDocument document = TitledDocument(QStringLiteral("VendorItemsToPay.frf"),
                                        QStringLiteral("Vendor Items Ready To be Paid On %1").arg(today));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("item"), item);
    document.Params.add(QStringLiteral("dpv"), dpv);
    document.Params.add(QStringLiteral("location"), location);
    document.Params.add(QStringLiteral("vendor_ids"), CompactIdList(vendorIds));
    RunDocument(document, DocumentOutput::Preview);
}
