#include "frame/bases/childcardata.h"

#include "frame/capture/dropfiles.h"

TfrmChildCarData::TfrmChildCarData(QWidget *parent)
    : TfrmMDIChildData(parent)
{
    setObjectName(QStringLiteral("frmChildCarData"));
}

void TfrmChildCarData::ApplyYardFilter(const QString &yardValue, const QString &yardName)
{
    Q_UNUSED(yardValue);
    Q_EMIT statusPanelText(4, QStringLiteral("Yard: %1").arg(yardName));
}

void TfrmChildCarData::SaveYardFilter()
{
}

void TfrmChildCarData::UpdateYardMenu(QMenu *yardMenu)
{
    Q_UNUSED(yardMenu);
}

QString TfrmChildCarData::DropDocumentTypes()
{
    return QStringLiteral("AdvanceCharges,OriginalTitles,SalvageTitles,PowerOfAtty,LienRelease,ConditionReport,"
                          "RepoAffadavit,StatementOfFact,SalvTitlePreSale,SalvTitlePostSale,DocTransmitForm,"
                          "CheckInSheet,Settlement,TitleApproval,(P)Enhancement,Enhancement,LetterOfGuarantee,"
                          "Odometer,ProofOfLoss,Donation,(P)Internal,GatePass,FloorPlan,Registration,Bid,Misc,"
                          "TitleOnly,PersonalsRelease,VehicleRelease,Abandonment,TowReceipt,"
                          "ReqOfLetterOfGuarantee");
}

bool TfrmChildCarData::StoreDroppedFiles(const QStringList &files)
{
    return StoreDroppedDocuments(this, files, DropDocumentTypes(), QStringLiteral("Zelto.CarPhotos"));
}
