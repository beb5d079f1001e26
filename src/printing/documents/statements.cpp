#include "printing/documents/statements.h"

#include "frame/datamodule/astaclientdataset.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "frame/ucl/ucl.h"

namespace {

void previewStatement(const QString &layout, const QString &idName, int id, const QString &buyerStates)
{
    RunDocument(CompanyStatementDocument(layout, QStringLiteral("Company Statement"), idName, id, buyerStates),
                DocumentOutput::Preview);
}

} // namespace

TDocument CompanyStatementDocument(const QString &layout, const QString &title, const QString &idName, int id,
                                   const QString &buyerStates)
{
    TDocument document = TitledDocument(layout, title);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(idName, id);
    document.Variables = *document.Variables + u',' + DocumentPair(QStringLiteral("BUYERSTATES"), buyerStates);
    return document;
}

QString BuyerStatesText(int bidderId)
{
    TfrmFRList *host = frmFRList();
    if (!host || !host->adsBuyerStates)
        return QString();
    QString states;
    try {
        host->adsBuyerStates->ParamByName(QStringLiteral("IBIDDERID"))->SetValue(bidderId);
        host->adsBuyerStates->ExecProc();
        states = host->adsBuyerStates->ParamByName(QStringLiteral("SSTATES"))->AsString();
    } catch (const std::exception &e) {
        // The statement still prints, without the states; the trace keeps why.
        DebugLog(QStringLiteral("Buyer states not read:"), QString::fromUtf8(e.what()));
        states.clear();
    }
    return states.isEmpty() ? QString() : QStringLiteral(", States: (") + states + u')';
}

void PrintBuyerCompanyStatement(int bidderId)
{
    previewStatement(QStringLiteral("BuyerCompanyStatement.frf"), QStringLiteral("bidder_id"), bidderId,
                     BuyerStatesText(bidderId));
}

void PrintBuyerCompanyComplexStatement(int bidderId)
{
    previewStatement(QStringLiteral("BuyerCompanyComplexStatement.frf"), QStringLiteral("bidder_id"), bidderId,
                     BuyerStatesText(bidderId));
}

void PrintVendorCompanyStatement(int vendorCompanyId)
{
    previewStatement(QStringLiteral("VendorCompanyStatement.frf"), QStringLiteral("vendor_id"), vendorCompanyId, QString());
}
