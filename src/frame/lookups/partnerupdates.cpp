#include "frame/lookups/partnerupdates.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/xmltree.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

TfrmCopartUpdates::TfrmCopartUpdates(QWidget *parent, TdmMain *dataModule)
    : TfrmCopartUpdates(parent, dataModule, false)
{
}

TfrmCopartUpdates::TfrmCopartUpdates(QWidget *parent, TdmMain *dataModule, bool outgoing)
    : TfrmEditGrid(parent, dataModule)
    , tvXML(Named("tvXML", new QTreeWidget(pnlCenter)))
    , btnReapply(NamedButton(pnlBottom, "btnReapply", QStringLiteral("Reapply Update..."),
                             QStringLiteral("Has the partner's message processed once more")))
    , actReapplyUpdate(Named("actReapplyUpdate", new QAction(QStringLiteral("Reapply Update..."), this)))
    , popGrid(Named("popGrid", new QMenu(this)))
{
    setObjectName(outgoing ? QStringLiteral("frmToCopartUpdates") : QStringLiteral("frmCopartUpdates"));
    setWindowTitle(outgoing ? QStringLiteral("Copart Outgoing Updates") : QStringLiteral("Copart Incoming Updates"));
    resize(900, 600);
    // A negative lot stage marks a message sent to the partner.
    adsMaster->SetSQL(QStringLiteral("SELECT a.* FROM copart_xml_in a WHERE a.carid = :id and a.lot_stage %1 ORDER BY a.created desc")
                          .arg(outgoing ? QStringLiteral("< 0") : QStringLiteral(">= 0")));
    SetColumns({{QStringLiteral("id"), QStringLiteral("Id")},
                {QStringLiteral("carid"), outgoing ? QStringLiteral("Zelto Stock #") : QStringLiteral("Copart Stock #")},
                {QStringLiteral("created"), QStringLiteral("Created Date")},
                {QStringLiteral("processed"), QStringLiteral("Processed Date")},
                {QStringLiteral("lot_stage"), QStringLiteral("Lot Stage")},
                {QStringLiteral("status"), QStringLiteral("Error (If Any)")}});
    // The messages are the server's: read here, never added, changed or removed.
    for (QAction *edit : {nbInsert, nbDelete, nbPost, nbCancel})
        edit->setVisible(false);

    tvXML->setHeaderHidden(true);
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->removeWidget(Grid);
    auto *split = Named("splitGrid", new QSplitter(pnlCenter));
    split->addWidget(Grid);
    split->addWidget(tvXML);
    center->insertWidget(0, split, 1);

    pnlEdit->resize(pnlEdit->width(), 200);
    auto *panel = new QHBoxLayout(pnlEdit);
    auto *rows = new TFormRows(pnlEdit);
    memXML = rows->AddField<TDBMemo>(QStringLiteral("XML"), "memXML", adsMaster, QStringLiteral("xml_data"));
    memStatus = rows->AddField<TDBMemo>(QStringLiteral("Error"), "memStatus", adsMaster, QStringLiteral("status"));
    memXML->setReadOnly(true);
    memStatus->setReadOnly(true);
    panel->addLayout(rows);

    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, btnReapply);
    addAction(actReapplyUpdate);
    popGrid->addAction(actReapplyUpdate);
    popGrid->addAction(actRefreshGrid);
    AttachGridPopup(Grid, popGrid, [this] { UpdateActions(); });
    connect(btnReapply, &QPushButton::clicked, actReapplyUpdate, &QAction::trigger);
    connect(actReapplyUpdate, &QAction::triggered, this, &TfrmCopartUpdates::actReapplyUpdateExecute);
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, [this] {
            ShowXmlTree();
            UpdateActions();
        });
    UpdateActions();
}

int TfrmCopartUpdates::ExecuteFor(const QString &carId)
{
    adsMaster->ParamByName(QStringLiteral("id"))->SetValue(carId);
    adsMaster->Close();
    return TfrmEditGrid::Execute(-1);
}

int TfrmCopartUpdates::Execute(int id)
{
    return ExecuteFor(QString::number(id));
}

void TfrmCopartUpdates::ShowXmlTree()
{
    const bool message = adsMaster->Active() && !adsMaster->IsEmpty();
    ::ShowXmlTree(tvXML, message ? adsMaster->FieldByName(QStringLiteral("xml_data"))->AsString() : QString());
}

void TfrmCopartUpdates::UpdateActions()
{
    const bool processed = adsMaster->Active() && !adsMaster->IsEmpty()
                           && !adsMaster->FieldByName(QStringLiteral("processed"))->IsNull();
    actReapplyUpdate->setEnabled(actReapplyUpdate->isVisible() && processed);
    btnReapply->setEnabled(actReapplyUpdate->isEnabled());
    btnReapply->setVisible(actReapplyUpdate->isVisible());
}

void TfrmCopartUpdates::actReapplyUpdateExecute()
{
    UpdateActions();
    if (!actReapplyUpdate->isEnabled() || !DataModule())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do You Really Want to Execute This Copart Update Again?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("id"))->Value());
    DataModule()->ExecSQL(QStringLiteral("update copart_xml_in set processed = null, override = 1 where id = :id"), params);
    attempt([this] { actRefreshGridExecute(); });
}

TfrmToCopartUpdates::TfrmToCopartUpdates(QWidget *parent, TdmMain *dataModule)
    : TfrmCopartUpdates(parent, dataModule, true)
{
}
