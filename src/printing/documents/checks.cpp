#include "printing/documents/checks.h"

#include "printing/documents/documentflow.h"

namespace {

// Checks carry the header alone, empty, and the user's name.
TDocument checkDocument(const QString &layout)
{
    TDocument document;
    document.Layout = layout;
    document.Title = QStringLiteral("Check(s)");
    document.Memos = DocumentPair(QStringLiteral("Header_Center"), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    document.Usages = {QStringLiteral("Check_Printer")};
    return document;
}

void printComplexCheck(const QString &layout, int paymentId, const QString &date, int checkMode)
{
    TDocument document = checkDocument(layout);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("buyer_payment_id"), paymentId);
    document.Params.add(QStringLiteral("the_date"), date);
    RunDocument(document, OutputForCheckMode(checkMode));
}

} // namespace

void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode)
{
    TDocument document = checkDocument(QStringLiteral("SingleCheck.frf"));
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.Params.add(QStringLiteral("check_num"), checkNumber);
    RunDocument(document, OutputForCheckMode(checkMode));
}

void PrintVendorComplexChecks(int paymentId, const QString &date, int checkMode)
{
    printComplexCheck(QStringLiteral("VendorComplexChecks.frf"), paymentId, date, checkMode);
}

void PrintBuyerComplexChecks(int paymentId, const QString &date, int checkMode)
{
    printComplexCheck(QStringLiteral("BuyerComplexChecks.frf"), paymentId, date, checkMode);
}
