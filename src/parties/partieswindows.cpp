#include "parties/partieswindows.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"

TfrmDealers::TfrmDealers(QWidget *parent)
    : TfrmInsCompanies(parent)
{
    SetNames("frmDealers", QStringLiteral("Dealers"));
    // The dealers' own list comes later: until then the tab lists nothing.
    adsMaster->SetSQL(QString());
    actAdd->setVisible(false);
    actEdit->setVisible(false);
}

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
}
