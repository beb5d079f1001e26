#include "printing/documents/towcalls.h"

#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"

namespace {

void clearPrintComment(TfrmFRList *host)
{
    host->PrintCommentCarId = 0;
    host->PrintCommentText.clear();
}

// Runs a towing document to BuyerInvoiceCopy1 or into the preview. A gate pass whose run broke
// off leaves its note armed; once this report is built the note is cleared, and again after the
// run, so that printing this document never notes a gate pass on a vehicle.
void runTowDocument(TDocument document, bool print)
{
    TfrmFRList *host = frmFRList();
    document.Usages = {QStringLiteral("BuyerInvoiceCopy1")};
    bool built = false;
    document.AfterQuery = [&built](TDocument &, TfrmFRList *loaded) {
        built = true;
        clearPrintComment(loaded);
    };
    struct ClearAfter
    {
        TfrmFRList *host;
        const bool &built;
        ~ClearAfter()
        {
            if (host && built)
                clearPrintComment(host);
        }
    } clearAfter{host, built};
    RunDocument(document, OutputForPrintFlag(print));
}

void runTowCallDocument(const QString &layout, const QString &title, int towCallId, int detailId, bool print)
{
    TDocument document = TitledDocument(layout, title);
    document.Params.add(QStringLiteral("call_id"), towCallId);
    document.Params.add(QStringLiteral("detail_id"), detailId);
    runTowDocument(document, print);
}

} // namespace

void PrintTowCallInvoice(int towCallId, int detailId, bool print)
{
    runTowCallDocument(QStringLiteral("TowCallInvoice.frf"), QString(), towCallId, detailId, print);
}

void PrintAutoClubInvoice(int towCallId, int detailId, bool print)
{
    runTowCallDocument(QStringLiteral("AutoClubInvoice.frf"), QStringLiteral("Auto Club Invoice"), towCallId, detailId,
                       print);
}

void PrintTowCallDetails(int towCallId, int detailId, bool print)
{
    runTowCallDocument(QStringLiteral("TowCallDetails.frf"), QStringLiteral("Tow Call Details"), towCallId, detailId,
                       print);
}

void PrintStorageInvoice(int carId, bool print)
{
    TDocument document = TitledDocument(QStringLiteral("StorageInvoice.frf"), QStringLiteral("Storage Invoice"));
    // Its header stays empty: the layout prints the yard's own letterhead.
    document.Memos = DocumentMemos(QString(), document.Title);
    document.Params.add(QStringLiteral("car_id"), carId);
    document.WithSecond = true;
    document.WithThird = true;
    runTowDocument(document, print);
}
