#include "printing/documents/checks.h"

#include "printing/documents/documentflow.h"

void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode)
{
    TDocument document = CheckDocument(QStringLiteral("SingleCheck.frf"));
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.Params.add(QStringLiteral("check_num"), checkNumber);
    RunDocument(document, OutputForCheckMode(checkMode));
}
