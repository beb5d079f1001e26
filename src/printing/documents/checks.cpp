#include "printing/documents/checks.h"

#include "printing/documents/documentflow.h"

void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode)
{
    TDocument document;
    document.Layout = QStringLiteral("SingleCheck.frf");
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.Params.add(QStringLiteral("check_num"), checkNumber);
    document.Title = QStringLiteral("Check(s)");
    // Checks carry the header alone, empty.
    document.Memos = DocumentPair(QStringLiteral("Header_Center"), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    document.Usages = {QStringLiteral("Check_Printer")};
    RunDocument(document, OutputForCheckMode(checkMode));
}
