/*
 * Builds company statements and the dealer's sales results and shows them as previews.
 * CompanyStatementDocument is the common base: it supplies title, login pool, one company key and
 * the BUYERSTATES variable, and callers outside can run its result to another output. Buyer
 * statements first fetch their states through a stored procedure on the report host; the others
 * pass an empty text.
 */
#include "printing/documents/statements.h"

#include "frame/datamodule/astaclientdataset.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "frame/ucl/ucl.h"

namespace {

void previewStatement(const QString &layout, const QString &idName, qint64 id, const QString &buyerStates)
{
    RunDocument(CompanyStatementDocument(layout, QStringLiteral("Company Statement"), idName, id, buyerStates),
                DocumentOutput::Preview);
}

} // namespace

TDocument CompanyStatementDocument(const QString &layout, const QString &title, const QString &idName, qint64 id,
                                   const QString &buyerStates)
{
    TDocument document = TitledDocument(layout, title);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(idName, id);
    // Appended to the variables TitledDocument has set, so the user name is kept. The pair is
    // added even when the states are empty, so the layout is always given a BUYERSTATES value.
    document.Variables = *document.Variables + u',' + DocumentPair(QStringLiteral("BUYERSTATES"), buyerStates);
    return document;
}

QString BuyerStatesText(qint64 bidderId)
{
    TfrmFRList *host = frmFRList();
    if (!host || !host->adsBuyerStates)
        return QString();
    QString states;
    try {
        // The order matters: the bidder id must be set before the procedure runs, and SSTATES
        // holds this bidder's answer only afterwards. The procedure object belongs to the host and
        // is shared between calls.
        host->adsBuyerStates->ParamByName(QStringLiteral("IBIDDERID"))->SetValue(bidderId);
        host->adsBuyerStates->ExecProc();
        states = host->adsBuyerStates->ParamByName(QStringLiteral("SSTATES"))->AsString();
    } catch (const std::exception &e) {
        // The statement still prints, without the states; the trace keeps why.
        DebugLog(QStringLiteral("Buyer states not read:"), QString::fromUtf8(e.what()));
        states.clear();
    }
    // The comma and the brackets belong to this text, so a layout can put it straight after the
    // company name and nothing is left over when there are no states.
    return states.isEmpty() ? QString() : QStringLiteral(", States: (") + states + u')';
}

void PrintBuyerCompanyStatement(qint64 bidderId)
{
    previewStatement(QStringLiteral("BuyerCompanyStatement.frf"), QStringLiteral("bidder_id"), bidderId,
                     BuyerStatesText(bidderId));
}

void PrintBuyerCompanyComplexStatement(qint64 bidderId)
{
    previewStatement(QStringLiteral("BuyerCompanyComplexStatement.frf"), QStringLiteral("bidder_id"), bidderId,
                     BuyerStatesText(bidderId));
}

void PrintVendorCompanyStatement(qint64 vendorCompanyId)
{
    // No states are looked up for a vendor, so the procedure is not run.
    previewStatement(QStringLiteral("VendorCompanyStatement.frf"), QStringLiteral("vendor_id"), vendorCompanyId, QString());
}

void PrintDealerSalesResults(qint64 orgboxId, const QString &secondTitleLine, const QString &saleDate)
{
    // The report finds the offices of the orgbox's company itself: only the id travels.
    TDocument document = CompanyStatementDocument(
        QStringLiteral("StatisticalSalesResults.frf"),
        QStringLiteral("Auction Sales Results For Vehicles Sold On %1\r\n%2").arg(saleDate, secondTitleLine),
        QStringLiteral("yard_id"), 0, QString());
    // The orgbox id travels as predicate, while the company key of the shared document, here
    // yard_id, is 0.
    document.Params.add(QStringLiteral("predicate"), orgboxId);
    document.Params.add(QStringLiteral("vendor_type"), 0);
    document.Params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    document.Params.add(QStringLiteral("saleline_id"), 0);
    // Both ends of the range get the same day, which limits the report to one sale day, the one
    // named in the title.
    document.Params.add(QStringLiteral("start_date"), saleDate);
    document.Params.add(QStringLiteral("end_date"), saleDate);
    RunDocument(document, DocumentOutput::Preview);
}
