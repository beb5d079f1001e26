/*
 * Lays out the comments page of the buyer desk: a toolbar, a list of the bidder's comments and a
 * read-only memo with the current one. List and memo read the same dataset, adsBuyerComments,
 * which belongs to the desk, so moving in the list changes the text below. UpdateActions decides
 * from the desk's master record whether editing is offered. EditComments asks it again, runs the
 * comments editor through the inventory contract and has the desk read the list anew.
 */
#include "accounting/buyercommentstab.h"

#include "accounting/buyerdeskactions.h"
#include "accounting/buyerpayments.h"
#include "contracts/inventory.h"
#include "frame/bases/gridpopup.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

TBuyerCommentsTab::TBuyerCommentsTab(TfrmBuyerPayments *desk)
    : QWidget(desk->pgsBuyer)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("tabBidderComments"));
    desk->adsBuyerComments->setObjectName(QStringLiteral("adsBuyerComments"));
    // Only the statement is set here; no open follows in the constructor. The id breaks ties, so
    // two comments with the same added_date still come newest first.
    desk->adsBuyerComments->SetSQL(QStringLiteral("select id, username, added_date, cmts from pl_orgbox_comment where orgbox_id = :id "
                                                  "order by added_date desc, id desc"));

    auto *layout = new QVBoxLayout(this);
    auto *bar = Named("tbComments", new QToolBar(this));
    actEditComments = TBuyerDeskActions::MakeAction(desk, "actEditComments", QStringLiteral("Add/Edit Comments"),
                                                    QStringLiteral("Add or edit the comments of this bidder"));
    bar->addAction(actEditComments);
    layout->addWidget(bar);
    auto *split = new QSplitter(Qt::Vertical, this);
    desk->grdComments = desk->addList(split, "grdComments", desk->adsBuyerComments,
                                      {{QStringLiteral("username"), QStringLiteral("User Name")},
                                       {QStringLiteral("added_date"), QStringLiteral("Date")},
                                       {QStringLiteral("cmts"), QStringLiteral("Comments")}});
    auto *popup = Named("popComments", new QMenu(desk->grdComments));
    popup->addAction(actEditComments);
    // UpdateActions is handed to the popup helper so that the entry's state can be brought up to
    // date for the menu.
    AttachGridPopup(desk->grdComments, popup, [this] { UpdateActions(); });
    auto *current = new QWidget(split);
    auto *currentLayout = new QVBoxLayout(current);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Comment:"), current);
    memComment = Named("memComment", new TDBMemo(current));
    // The memo is bound to the cmts field of the dataset behind the grid, so no code is needed to
    // copy the text across.
    memComment->SetDataSource(desk->adsBuyerComments, QStringLiteral("cmts"));
    memComment->DataLink().SetReadOnly(true);
    memComment->setTabChangesFocus(true);
    memComment->setAccessibleName(QStringLiteral("Current comment"));
    caption->setBuddy(memComment);
    currentLayout->addWidget(caption);
    currentLayout->addWidget(memComment, 1);
    split->addWidget(current);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    // The date carries its time: the column takes what the rows need.
    connect(desk->adsBuyerComments, &TAstaClientDataSet::afterOpen, desk->grdComments,
            [grid = desk->grdComments] { grid->WidenToContent(QStringLiteral("added_date")); });
    connect(actEditComments, &QAction::triggered, this, &TBuyerCommentsTab::EditComments);
    // A double click goes through the action, so it does nothing while editing is disabled.
    connect(desk->grdComments, &QAbstractItemView::doubleClicked, this, [this] {
        if (actEditComments->isEnabled())
            actEditComments->trigger();
    });
    // The master record decides whether a bidder can be edited, so both its opening and its
    // closing re-evaluate the action.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(desk->adsMaster, signal, this, &TBuyerCommentsTab::UpdateActions);
    UpdateActions();
}

void TBuyerCommentsTab::UpdateActions()
{
    // The desk offers the comments editor for a bidder it could read.
    actEditComments->setEnabled(m_desk->DataModule() && m_desk->adsMaster->Active()
                                && !m_desk->adsMaster->IsEmpty() && m_desk->Key.toLongLong() > 0);
}

void TBuyerCommentsTab::EditComments()
{
    // The state is computed again at the moment of use, which also covers direct calls of this
    // method. Past this check the data module is known to be non-null and the key positive.
    UpdateActions();
    if (!actEditComments->isEnabled())
        return;
    // The comments open as a window of their own.
    TSeam<TInventoryContract>::Get().OrgboxComments({*m_desk->DataModule()}, m_desk->Key.toLongLong());
    m_desk->reopen(m_desk->adsBuyerComments);
    m_desk->grdComments->setFocus();
}
