#include "partieswindows.h"

#include "tabs/frameregistry.h"

TfrmBuyers::TfrmBuyers(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmBuyers"));
    SetCaption(QStringLiteral("Buyers"));
}

TfrmInsCompanies::TfrmInsCompanies(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmInsCompanies"));
    SetCaption(QStringLiteral("Vendors"));
}

TfrmDealers::TfrmDealers(QWidget *parent)
    : TfrmInsCompanies(parent)
{
    setObjectName(QStringLiteral("frmDealers"));
    SetCaption(QStringLiteral("Dealers"));
}

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
}
