/*
 * Turns company statements, the sales list and the sales flyer into PDF files with time-stamped
 * names in the cache folder. Each maker fixes its path first, then fills a TDocument with layout,
 * title and parameters and hands both to RunDocument. The two statements go through statementPdf
 * and build the same document as the previews do, while the list and the flyer take their date
 * from the pool query of the report host.
 */
#include "printing/documents/mailpdfs.h"
#include "printing/documents/statements.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "frame/interaction/interaction.h"

#include <QDate>
#include <QDir>

namespace {

// The cache folder's file: the name's prefix, the time stamp, ".pdf".
QString cachePath(const QString &prefix)
{
    const TDocumentHooks &hooks = DocumentHooks();
    // The stamp goes down to the second, so two calls with the same prefix within one second give
    // the same path.
    return QDir(hooks.CacheFolder())
        .filePath(prefix + Interaction().Now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf"));
}

QString nextAuctionDate()
{
    TfrmFRList *host = frmFRList();
    TdmMain *dm = host ? host->DataModule() : nullptr;
    // Each missing link ends in an empty text instead of an error: no host, no data module, a
    // closed or empty pool query, or a null date field. The date comes from the row the query
    // stands on; the cursor is not moved.
    if (!dm || !dm->qryPool || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return QString();
    const TField *field = dm->qryPool->FindField(QStringLiteral("next_auction_date"));
    if (!field || field->IsNull())
        return QString();
    return FilterDateText(field->AsDateTime().date());
}

QString statementPdf(const QString &layout, qint64 bidderId)
{
    // The bidder id in the prefix keeps statements of different bidders apart even when their time
    // stamps are equal.
    const QString path = cachePath(QStringLiteral("CompanyStatement_%1_").arg(bidderId));
    const QString states = BuyerStatesText(bidderId);
    const QString title = QStringLiteral("Buyer Company Statement on %1").arg(FilterDateText(Interaction().Now().date()));
    RunDocument(CompanyStatementDocument(layout, title, QStringLiteral("bidder_id"), bidderId, states), DocumentOutput::Pdf,
                path);
    return path;
}

} // namespace


QString MakeBuyerCompanyStatementPdf(qint64 bidderId)
{
    return statementPdf(QStringLiteral("BuyerCompanyStatement.frf"), bidderId);
}

QString MakeBuyerCompanyComplexStatementPdf(qint64 bidderId)
{
    return statementPdf(QStringLiteral("BuyerCompanyComplexStatement.frf"), bidderId);
}

QString MakeSalesListPdf()
{
    const QString path = cachePath(QStringLiteral("SalesList_"));
    const QString date = nextAuctionDate();
    TDocument document = TitledDocument(QStringLiteral("CarsForAuctions.frf"), QStringLiteral("Sales List for Auctions on %1").arg(date));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    // The same text stands in the title, so the heading and the filter agree. Without a next
    // auction date this is empty and the title ends after "on".
    document.Params.add(QStringLiteral("start_date"), date);
    document.Params.add(QStringLiteral("saleline_id"), 0);
    document.Params.add(QStringLiteral("auction_id"), 0);
    document.Params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    RunDocument(document, DocumentOutput::Pdf, path);
    return path;
}

QString MakeSalesFlyerPdf()
{
    const QString path = cachePath(QStringLiteral("SalesFlyer_"));
    const QString date = nextAuctionDate();
    TDocument document = TitledDocument(QStringLiteral("SalesFlyer.frf"), QStringLiteral("Sales Flyer for Auctions on %1").arg(date));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("saleline_id"), 0);
    document.Params.add(QStringLiteral("start_date"), date);
    document.Params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    RunDocument(document, DocumentOutput::Pdf, path);
    return path;
}
