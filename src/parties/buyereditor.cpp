/*
 * Edits a buyer company with a list of its bidders beside the company's tabs, and lets the user
 * add, edit, flag, delete and combine those bidders or move on to the vendor editor. A bidder
 * action takes the id of the current grid row, works through an editor, an SQL update or a stored
 * procedure, and then rereads that row or the whole list. Combining shares CombineRemoveId and
 * CombineKeepId between the menu and drag-and-drop, while DragRow tells that a press or drag is
 * under way. Switching passes SwitchFlag from one editor to the other: LoadData consumes it on
 * opening, and RunCompanySwitches looks at it again after closing.
 */
#include "parties/buyereditor.h"

#include "common/zexception.h"
#include "contracts/accounting.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "parties/buyerorgbox.h"
#include "parties/buyerpages.h"
#include "parties/buyers.h"
#include "parties/orgboxhistory.h"
#include "parties/vendoreditor.h"
#include "printing/dialogs/selectdialogs.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by the list and the reread of a single row, so both deliver the same columns. The login
// name comes from a subselect, which leaves a bidder without a login in the list with a null name.
const QString kBiddersSql = QStringLiteral("select O.*, (select LI.login_name from pl_login_info LI where LI.id = O.login_info_id) "
                                           "as login_name from pl_orgbox O");

} // namespace

TfrmEditBuyer::TfrmEditBuyer(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBuyerOrganization(parent, dataModule)
    , adsBidders(Named("adsBidders", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditBuyer"));
    setWindowTitle(QStringLiteral("Edit Buyer (Buyer Company)"));
    resize(1100, 640);
    adsBidders->SetSQL(kBiddersSql + QStringLiteral(" where company_id = :company_id and type = 6 order by upper(name)"));
    adsBidders->ParamByName(QStringLiteral("company_id"))->SetDataType(ParamType::Integer);

    // Returns 0 when there is no data module, which the combine code takes as nobody chosen.
    SelectBidder = [this](const QString &caption, const QString &sql) -> qint64 {
        QString name;
        return DataModule() ? SelectIDFromQuery(DataModule(), caption, sql, name, this) : 0;
    };
    // Builds a fresh bidder editor for each call, tied to this company and the session's buyer
    // domain. The callers look at editedId only after a result of 1.
    EditBidder = [this](qint64 bidderId, bool insert, qint64 &editedId) {
        TfrmEditBuyerOrgbox editor(this, DataModule());
        editor.SetDomainId(DataModule() ? DataModule()->Session.BuyerDomainId : DomainId);
        editor.SetCompanyId(CompanyId());
        editor.PresetType = TfrmEditBuyerOrgbox::kBidderType;
        // A new bidder starts from the company's own name, address and phone numbers, read from
        // the current adsMaster record.
        if (insert) {
            const auto text = [this](const char *column) { return adsMaster->FieldByName(QLatin1String(column))->AsString(); };
            editor.PresetNameForTitle = text("name");
            editor.PresetAddress = {text("address"), text("address2"), text("city"), text("state"),
                                    text("zip"),     text("phone"),    text("fax")};
        }
        const int result = editor.Execute(insert ? QVariant() : QVariant(bidderId), insert);
        editedId = insert ? editor.NewOrgboxId : bidderId;
        return result;
    };

    // ---- The bidder panel beside the company's tabs ----
    auto *panel = Named("pnlBidders", new QGroupBox(QStringLiteral("Buyer Company Bidders"), pnlClient));
    auto *bidders = new QVBoxLayout(panel);
    gridBidders = Named("gridBidders", new TDBGrid(panel));
    gridBidders->SetDataSet(adsBidders);
    gridBidders->ShowColumns({{QStringLiteral("name"), QStringLiteral("Bidder Name")},
                              {QStringLiteral("active"), QStringLiteral("Active")},
                              {QStringLiteral("login_name"), QStringLiteral("Login Name")},
                              {QStringLiteral("is_company_owner"), QStringLiteral("Owner")},
                              {QStringLiteral("notes"), QStringLiteral("Notes")}});
    gridBidders->SetCheckBoxFields({QStringLiteral("ACTIVE"), QStringLiteral("IS_COMPANY_OWNER")});
    gridBidders->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridBidders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bidders->addWidget(gridBidders, 1);
    // Mouse and drag events of an item view arrive at its viewport, not at the view itself, so
    // both the filter and the drop acceptance are set there.
    gridBidders->viewport()->installEventFilter(this);
    gridBidders->viewport()->setAcceptDrops(true);
    ScrollTimer = Named("ScrollTimer", new QTimer(this));
    ScrollTimer->setInterval(150);
    connect(ScrollTimer, &QTimer::timeout, this, &TfrmEditBuyer::ScrollTimerTimer);

    const auto action = [this](const char *name, const QString &caption, const QString &hint = QString()) {
        auto *a = Named(name, new QAction(caption, this));
        a->setToolTip(hint);
        return a;
    };
    actEditBidder = action("actEditBidder", QStringLiteral("Edit Bidder"));
    actAddBidder = action("actAddBidder", QStringLiteral("Add Bidder"));
    // The captions of this action and the next are placeholders: UpdateBidderActions sets them
    // from the current row.
    actSetActive = action("actSetActive", QStringLiteral("Clear Active"));
    actSetOwner = action("actSetOwner", QStringLiteral("Clear Owner"));
    actRefreshBidder = action("actRefreshBidder", QStringLiteral("Refresh Bidder"));
    actRefreshBidders = action("actRefreshBidders", QStringLiteral("Refresh"));
    actRefreshBidders->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 is also the On Account page's Refresh: while that page shows, F5 is its alone (two
    // live actions of one key would leave the key doing nothing).
    connect(pgTabs, &QTabWidget::currentChanged, this, [this] {
        actRefreshBidders->setShortcut(pgTabs->currentWidget() == tshOnAccount ? QKeySequence() : QKeySequence(Qt::Key_F5));
    });
    actDeleteBidder = action("actDeleteBidder", QStringLiteral("Delete Bidder"),
                             QStringLiteral("To delete the bidder from this Buyer Company by moving it under DELETED BUYER Company..."));
    actLogHistory = action("actLogHistory", QStringLiteral("Change History"));
    actLogHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    actCreateVBEntry = action("actCreateVBEntry", QStringLiteral("Create VB Login..."));
    actCombineOrgbox = action("actCombineOrgbox", QStringLiteral("Combine Bidders..."));
    actCombineOrgboxes = action("actCombineOrgboxes", QStringLiteral("Combine Orgboxes"));
    actSwitchToVendor = action("actSwitchToVendor", QStringLiteral("Switch To Vendor"));
    actCompanyARCharges = action("actCompanyARCharges", QStringLiteral("A/R Charges"), QStringLiteral("Buyer A/R Charges..."));
    actBidderARCharges = action("actBidderARCharges", QStringLiteral("Bidder A/R Charges"));

    QList<QWidget *> buttons;
    for (QAction *a : {actBidderARCharges, actEditBidder, actSetActive, actDeleteBidder, actAddBidder}) {
        // Dropping the first three letters of the action's name gives the button's: actEditBidder
        // becomes btnEditBidder.
        auto *button = NamedButton(panel, qPrintable(QStringLiteral("btn") + a->objectName().mid(3)), a->text(), a->toolTip());
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself. The caption is copied as well as the
        // enabled state because Set Active and Clear Active alternate on one button.
        connect(a, &QAction::changed, button, [button, a] {
            button->setEnabled(a->isEnabled());
            button->setText(a->text());
        });
        buttons << button;
    }
    chkCombineMode = Named("chkCombineMode", new QCheckBox(QStringLiteral("Combine Mode"), panel));
    chkCombineMode->setToolTip(QStringLiteral("To Enable Drag-And-Drop Combine Mode in Orgbox Grid..."));
    buttons << chkCombineMode;
    bidders->addLayout(ButtonRow(buttons));
    // With Qt::ActionsContextMenu the grid's own actions form its context menu, in the order they
    // are added here.
    for (QAction *a : {actEditBidder, actAddBidder, actDeleteBidder, actCombineOrgbox})
        gridBidders->addAction(a);
    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        gridBidders->addAction(line);
    };
    separator();
    gridBidders->addAction(actBidderARCharges);
    separator();
    gridBidders->addActions({actSetActive, actSetOwner});
    separator();
    gridBidders->addAction(actRefreshBidders);
    separator();
    gridBidders->addAction(actLogHistory);
    separator();
    gridBidders->addAction(actCreateVBEntry);
    gridBidders->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The company's tabs and the bidders side by side.
    auto *client = static_cast<QVBoxLayout *>(pnlClient->layout());
    // The tabs leave the vertical layout before they join the row, since a widget belongs to one
    // layout at a time. The stretches 3 and 2 give the tabs three fifths of the spare width.
    client->removeWidget(pgTabs);
    auto *row = new QHBoxLayout;
    row->addWidget(pgTabs, 3);
    row->addWidget(panel, 2);
    client->addLayout(row);

    auto *switchButton = NamedButton(pnlBottom, "btnSwitchToVendor", actSwitchToVendor->text());
    auto *chargesButton = NamedButton(pnlBottom, "btnCompanyARCharges", actCompanyARCharges->text(), actCompanyARCharges->toolTip());
    // These two buttons are placed by hand, the second starting 8 pixels past the right edge of
    // the first.
    switchButton->move(8, 8);
    chargesButton->move(switchButton->geometry().right() + 8, 8);
    for (const auto &[button, a] : {std::pair{switchButton, actSwitchToVendor}, std::pair{chargesButton, actCompanyARCharges}}) {
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        // The init captures copy the structured bindings, which a C++17 lambda cannot capture by
        // name.
        connect(a, &QAction::changed, button, [button = button, a = a] { button->setEnabled(a->isEnabled()); });
    }

    connect(actEditBidder, &QAction::triggered, this, &TfrmEditBuyer::actEditBidderExecute);
    connect(gridBidders, &QAbstractItemView::doubleClicked, actEditBidder, &QAction::trigger);
    connect(actAddBidder, &QAction::triggered, this, &TfrmEditBuyer::actAddBidderExecute);
    connect(actSetActive, &QAction::triggered, this, [this] { ToggleBidderFlag("active"); });
    connect(actSetOwner, &QAction::triggered, this, [this] { ToggleBidderFlag("is_company_owner"); });
    connect(actRefreshBidder, &QAction::triggered, this, &TfrmEditBuyer::RefreshBidder);
    connect(actRefreshBidders, &QAction::triggered, this, [this] { RefreshBidders(CurrentBidderId()); });
    connect(actDeleteBidder, &QAction::triggered, this, &TfrmEditBuyer::DeleteBidder);
    connect(actLogHistory, &QAction::triggered, this, [this] {
        if (CurrentBidderId() > 0)
            TfrmLogHistoryOrgbox(this, DataModule()).Execute(CurrentBidderId(), false);
    });
    connect(actCreateVBEntry, &QAction::triggered, this, &TfrmEditBuyer::CreateVBEntry);
    connect(actCombineOrgbox, &QAction::triggered, this, &TfrmEditBuyer::actCombineOrgboxExecute);
    connect(actCombineOrgboxes, &QAction::triggered, this, &TfrmEditBuyer::CombineOrgboxes);
    connect(actSwitchToVendor, &QAction::triggered, this, &TfrmEditBuyer::actSwitchToVendorExecute);
    connect(actCompanyARCharges, &QAction::triggered, this, [this] {
        // The public buyers' company has no charges account to work with at company level, so the
        // action stops with a message. The bidder action below makes no such check.
        if (adsMaster->FieldByName(QStringLiteral("company_type_id"))->AsInteger() == TfrmEditBuyerOrgbox::kPublicBuyersType) {
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("You cannot work with Company A/R Charges for this PUBLIC BUYER!"));
            return;
        }
        if (DataModule())
            TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::BuyerCharges,
                                                             CompanyId(), 0, 0);
    });
    connect(actBidderARCharges, &QAction::triggered, this, [this] {
        // Same call as for the company, but with the bidder's id where the company action passes
        // 0.
        if (CurrentBidderId() > 0 && DataModule())
            TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::BuyerCharges,
                                                             CompanyId(), CurrentBidderId(), 0);
    });
    // Moving to another row, opening and closing all change which bidder is current, so each of
    // them refreshes the actions.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsBidders, signal, this, &TfrmEditBuyer::UpdateBidderActions);
    // Runs last, because it touches the actions and expects all of them to exist.
    UpdateBidderActions();
}

// Gives a null QVariant when the list is closed or empty or has no such column, so callers read 0
// or an empty text without checking first.
QVariant TfrmEditBuyer::bidderValue(const char *column) const
{
    TField *field = adsBidders->Active() && !adsBidders->IsEmpty() ? adsBidders->FindField(QLatin1String(column)) : nullptr;
    return field ? field->Value() : QVariant();
}

// 0 means there is no current bidder; the actions test for an id above 0 before they do anything.
qint64 TfrmEditBuyer::CurrentBidderId() const
{
    return bidderValue("id").toLongLong();
}

void TfrmEditBuyer::UpdateBidderActions()
{
    const bool rows = CurrentBidderId() > 0;
    for (QAction *a : {actEditBidder, actSetActive, actSetOwner, actRefreshBidder, actDeleteBidder, actLogHistory,
                       actCreateVBEntry, actCombineOrgbox, actBidderARCharges})
        a->setEnabled(rows);
    // Null and 0 both offer "Set", in step with ToggleBidderFlag, which writes 1 for any value
    // below 1.
    actSetActive->setText(bidderValue("active").toInt() <= 0 ? QStringLiteral("Set Active") : QStringLiteral("Clear Active"));
    actSetOwner->setText(bidderValue("is_company_owner").toInt() <= 0 ? QStringLiteral("Set Owner") : QStringLiteral("Clear Owner"));
    actCombineOrgboxes->setEnabled(CombineRemoveId > 0 && CombineKeepId > 0);
    TdmMain *dm = DataModule();
    // Switching needs permission from the way the editor was opened and a session whose buyer and
    // vendor domains are the same, as the company id is reused in the other editor.
    actSwitchToVendor->setEnabled(SwitchAllowed && dm && dm->Session.BuyerDomainId == dm->Session.VendorDomainId);
    actCompanyARCharges->setEnabled(adsMaster->Active() && !adsMaster->IsEmpty());
}

void TfrmEditBuyer::LoadData()
{
    TfrmEditBuyerOrganization::LoadData();
    // A flag set before loading means the editor was opened as part of a switch, which allows
    // switching from here. It is cleared at once, so that a flag found after closing can only be a
    // new request.
    SwitchAllowed = SwitchFlag;
    SwitchFlag = 0;
    chkCombineMode->setChecked(false);
    // Drops any pair left from the company edited before, ahead of loading the new bidders.
    EndCombineDrag();
    RefreshBidders(FocusBidderId);
}

void TfrmEditBuyer::AfterFinishEdit()
{
    TfrmEditBuyerOrganization::AfterFinishEdit();
    // SwitchFlag is left alone here, because RunCompanySwitches still has to read it after the
    // editor closes.
    SwitchAllowed = 0;
    adsBidders->Close();
}

// Reopens the list for the present company and, given an id above 0, tries to return to that
// bidder. The query is closed first so that the new parameter value takes effect on opening.
void TfrmEditBuyer::RefreshBidders(qint64 locate)
{
    adsBidders->Close();
    if (DataModule())
        adsBidders->SetConnection(DataModule()->DataConnection());
    adsBidders->ParamByName(QStringLiteral("company_id"))->SetValue(CompanyId());
    adsBidders->Open();
    if (locate > 0)
        adsBidders->Locate(QStringLiteral("id"), locate);
    UpdateBidderActions();
}

void TfrmEditBuyer::RefreshBidder()
{
    const qint64 id = CurrentBidderId();
    if (id <= 0)
        return;
    // Uses the list's own select with a condition on one id, so the list is not reopened for a
    // change to one bidder.
    RereadCurrentRow(adsBidders, kBiddersSql + QStringLiteral(" where O.id = :id"), id);
    // The row's flags may have changed without any scrolling, so the captions are brought up to
    // date explicitly.
    UpdateBidderActions();
}

void TfrmEditBuyer::actEditBidderExecute()
{
    const qint64 id = CurrentBidderId();
    if (id <= 0 || !EditBidder)
        return;
    if (adsMaster->isEditing())
        adsMaster->Post();
    qint64 edited = 0;
    if (EditBidder(id, false, edited) == 1)
        RefreshBidder();
}

void TfrmEditBuyer::actAddBidderExecute()
{
    if (!EditBidder)
        return;
    // Ends a pending edit of the company before EditBidder reads the name and address presets from
    // adsMaster.
    if (adsMaster->isEditing())
        adsMaster->Post();
    qint64 created = 0;
    // The whole list is reopened, since the new bidder is not in it yet, and the created id
    // becomes the current row.
    if (EditBidder(0, true, created) == 1)
        RefreshBidders(created);
}

// Turns null or 0 into 1 and 1 into 0, going by the value in the grid. The update runs directly on
// the table, apart from the edits held in adsMaster.
void TfrmEditBuyer::ToggleBidderFlag(const char *column)
{
    const qint64 id = CurrentBidderId();
    if (id <= 0 || !DataModule())
        return;
    ParamList params;
    params.add(QStringLiteral("value"), bidderValue(column).toInt() < 1 ? 1 : 0);
    params.add(QStringLiteral("id"), id);
    // The column name is put into the SQL text because a parameter cannot stand for a column. Pass
    // fixed names only, as the two actions do; the value and the id go as parameters.
    DataModule()->ExecSQL(QStringLiteral("update pl_orgbox set %1 = :value where pl_orgbox.id = :id").arg(QLatin1String(column)),
                          params);
    RefreshBidder();
}

// Returns true only after the server has moved the bidder. A missing row, a No to the question or
// a server error gives false and leaves the list as it was.
bool TfrmEditBuyer::DeleteBidder()
{
    const qint64 id = CurrentBidderId();
    if (id <= 0 || !DataModule() ||
        !Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Do You Really Want To DELETE This Bidder \"%1\" ?").arg(bidderValue("name").toString())))
        return false;
    // The server counts the purchases in every pool, finds or makes the holding company and
    // moves the bidder, all in one transaction.
    TAstaClientDataSet move(nullptr, DataModule()->DataConnection());
    move.SetStoredProcName(QStringLiteral("PL_MOVE_BIDDER_TO_DELETED"));
    move.AddParam(QStringLiteral("IORGBOX_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
    move.AddParam(QStringLiteral("ICOMPANY_ID"), ParamDirection::Output, ParamType::Integer);
    try {
        move.ExecProc();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    // No id to locate: the bidder has just left this company.
    RefreshBidders();
    return true;
}

// Recognises the server's refusal inside a longer message and shortens it to the plain sentence.
// The search text is trimmed, so the message need not have the trailing space; the match is
// case-sensitive. Any other message is kept whole after an introduction.
QString TfrmEditBuyer::VBLoginFailureText(const QString &serverMessage)
{
    const QString exists = QStringLiteral("VB Entry already exists!!! ");
    if (serverMessage.contains(exists.trimmed()))
        return exists;
    return QStringLiteral("The VB login could not be created:\n") + serverMessage;
}

bool TfrmEditBuyer::CreateVBEntry()
{
    const qint64 id = CurrentBidderId();
    if (id <= 0 || !DataModule() ||
        !Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Do You Really Want To Create VB LOGIN for Bidder \"%1\" ?").arg(bidderValue("name").toString())))
        return false;
    TAstaClientDataSet create(nullptr, DataModule()->DataConnection());
    create.SetStoredProcName(QStringLiteral("USP_BC_CREATE_FROM_ID_APPROVED"));
    create.AddParam(QStringLiteral("NORGBOXID"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
    try {
        create.ExecProc();
    } catch (const ZException &error) {
        // The server refuses a second registration with its own words; any other failure (a
        // bidder no longer the session's, a lost connection) is said as it is.
        Interaction().Error(this, QStringLiteral("Error"), VBLoginFailureText(error.message()));
        return false;
    }
    Interaction().Inform(this, windowTitle(), QStringLiteral("VB Entry has been created and approved!!! "));
    // Rereads the row so that its login name reflects what the server has just done.
    RefreshBidder();
    return true;
}

// The menu's way to combine: the current bidder is the one to remove and the one picked is kept.
// The choice is limited to the same company and leaves out the current bidder itself.
void TfrmEditBuyer::actCombineOrgboxExecute()
{
    const qint64 id = CurrentBidderId();
    if (id <= 0 || !SelectBidder)
        return;
    CombineRemoveId = id;
    CombineKeepId = SelectBidder(QStringLiteral("Select Destination Bidder"),
                                 QStringLiteral(" select id,name||'  ---  '||nvl(city,'')||','||nvl(state,'') as name  from vw_pl_buyer_orgbox  "
                                                "where company_id = %1  and id <> %2  order by upper(name) ")
                                     .arg(CompanyId())
                                     .arg(id));
    // Runs whether or not a bidder was picked, so actCombineOrgboxes is enabled for a full pair
    // and disabled after a cancelled choice.
    UpdateBidderActions();
    if (CombineKeepId > 0)
        CombineOrgboxes();
}

// Merges the pair held in the two members. It does not clear them: CombineDrop does that itself,
// and after a failure from the menu the pair stays set.
bool TfrmEditBuyer::CombineOrgboxes()
{
    if (CombineRemoveId <= 0 || CombineKeepId <= 0 || !DataModule())
        return false;
    // A drag dropped on the row it started from arrives here with equal ids.
    if (CombineRemoveId == CombineKeepId) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("You cannot combine Bidder with itself!!!"));
        return false;
    }
    TAstaClientDataSet combine(nullptr, DataModule()->DataConnection());
    combine.SetStoredProcName(QStringLiteral("USP_PL_COMBINE_BIDDERS"));
    combine.AddParam(QStringLiteral("KEEP_ORGBOX_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(CombineKeepId);
    combine.AddParam(QStringLiteral("REMOVE_ORGBOX_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(CombineRemoveId);
    try {
        // Lives only inside the try block, so it is destroyed before the catch shows its message.
        const WaitCursor wait;
        combine.ExecProc();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    // The kept bidder is located, as the removed one may have been the current row.
    RefreshBidders(CombineKeepId);
    return true;
}

void TfrmEditBuyer::actSwitchToVendorExecute()
{
    if (!actSwitchToVendor->isEnabled())
        return;
    // Set before the click, because the click runs the save and the closing, and
    // RunCompanySwitches reads the flag once Execute returns.
    SwitchFlag = 1;
    btnOk->click();
    // A company that did not save keeps the editor open: the switch was not made, and a later
    // Cancel or OK closes the editor without one.
    if (isVisible())
        SwitchFlag = 0;
}

// Grid rows count from 0 and records from 1, so row 3 is record 4. Rows outside the list are
// ignored. Moving the dataset is what makes CurrentBidderId answer for this row.
void TfrmEditBuyer::gotoBidderRow(int row)
{
    if (!adsBidders->Active() || row < 0 || row >= adsBidders->RecordCount())
        return;
    adsBidders->SetRecNo(row + 1);
    gridBidders->selectRow(row);
}

// Called on a left press, before it is known whether a drag will follow. The pressed row becomes
// current and its bidder the one to remove; clearing CombineKeepId keeps an earlier target from
// being used again. Without Combine Mode nothing is recorded.
bool TfrmEditBuyer::BeginCombineDrag(int row)
{
    if (!chkCombineMode->isChecked() || !adsBidders->Active() || row < 0 || row >= adsBidders->RecordCount())
        return false;
    gotoBidderRow(row);
    DragRow = row;
    CombineRemoveId = CurrentBidderId();
    CombineKeepId = 0;
    return CombineRemoveId > 0;
}

// Makes the row under the pointer current as the drag passes. Reaching a different row also ends
// the scrolling started at an edge.
void TfrmEditBuyer::CombineDragOver(int row)
{
    if (DragRow < 0 || row < 0 || row == DragRow)
        return;
    ScrollTimer->stop();
    gotoBidderRow(row);
    DragRow = row;
}

// The dragged bidder is merged into the one it is dropped on: dragging id 12 onto id 40 removes 12
// and keeps 40. The ids are cleared on both ways out; DragRow stays set until EndCombineDrag.
bool TfrmEditBuyer::CombineDrop(int row)
{
    // A drop below the last row comes in as row -1 and combines nothing.
    if (DragRow < 0 || CombineRemoveId <= 0 || row < 0 || row >= adsBidders->RecordCount()) {
        CombineRemoveId = 0;
        CombineKeepId = 0;
        return false;
    }
    // Must come before the id is read, since CurrentBidderId answers for the dataset's current
    // record.
    gotoBidderRow(row);
    CombineKeepId = CurrentBidderId();
    bool combined = false;
    if (CombineKeepId > 0 &&
        Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are You sure You Want TO COMBINE These two Bidders?")))
        combined = CombineOrgboxes();
    CombineRemoveId = 0;
    CombineKeepId = 0;
    return combined;
}

// Ends a drag however it went, and also a press that led to none. The actions are updated last
// because they depend on the ids cleared above.
void TfrmEditBuyer::EndCombineDrag()
{
    CombineRemoveId = 0;
    CombineKeepId = 0;
    DragRow = -1;
    ScrollTimer->stop();
    UpdateBidderActions();
}

void TfrmEditBuyer::ScrollTimerTimer()
{
    // RecNo counts from 1: at record 5 with a step of 1 the target is row 5, the sixth. Stepping
    // up from record 1 gives -1, which stops the timer just as a closed list does.
    const int row = adsBidders->Active() ? adsBidders->RecNo() - 1 + ScrollStep : -1;
    if (DragRow < 0 || row < 0 || row >= adsBidders->RecordCount()) {
        ScrollTimer->stop();
        return;
    }
    gotoBidderRow(row);
    gridBidders->scrollTo(gridBidders->model()->index(row, 0));
    DragRow = row;
}

// Turns the grid viewport's mouse and drag events into the combine steps. Returning true keeps an
// event from the grid; a press, a release or a short move falls through to the base, so ordinary
// selection still works.
bool TfrmEditBuyer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != gridBidders->viewport())
        return TfrmEditBuyerOrganization::eventFilter(watched, event);
    const auto rowAt = [this](const QPoint &pos) {
        const QModelIndex index = gridBidders->indexAt(pos);
        return index.isValid() ? index.row() : -1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && BeginCombineDrag(rowAt(mouse->position().toPoint())))
            m_pressPos = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Needs a recorded press, the left button still down and the pointer moved by Qt's drag
        // distance, so a slightly unsteady click does not start a drag.
        if (DragRow < 0 || !(mouse->buttons() & Qt::LeftButton)
            || (mouse->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            break;
        auto *drag = new QDrag(gridBidders);
        auto *data = new QMimeData;
        // QDrag does not start without mime data. The drop does not read the id from here but from
        // CombineRemoveId.
        data->setData(QStringLiteral("application/x-zelto-bidder"), QByteArray::number(CombineRemoveId));
        drag->setMimeData(data);
        // Blocks until the drag is over; the enter, move and drop events reach this same filter
        // meanwhile. The clean-up after it thus covers both a drop and a cancelled drag.
        drag->exec(Qt::MoveAction);
        EndCombineDrag();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A press that never became a drag combines nothing.
        if (DragRow >= 0)
            EndCombineDrag();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Only the grid's own drags: a bidder is never combined with something from outside.
        if (drag->source() != gridBidders || DragRow < 0) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        const QPoint pos = drag->position().toPoint();
        const int row = rowAt(pos);
        const int edge = gridBidders->verticalHeader()->defaultSectionSize();
        // Half a row at the top and bottom scrolls instead of selecting. With rows of 30 pixels
        // and a viewport of 300, a y below 15 scrolls up and a y above 285 scrolls down. The empty
        // space under the last row also counts as down.
        if (pos.y() < edge / 2 || pos.y() > gridBidders->viewport()->height() - edge / 2 || row < 0) {
            ScrollStep = pos.y() < edge / 2 ? -1 : 1;
            // Starting a running timer would begin its interval anew, and steady mouse moves could
            // then keep it from ever firing.
            if (!ScrollTimer->isActive())
                ScrollTimer->start();
        } else {
            CombineDragOver(row);
        }
        return true;
    }
    case QEvent::DragLeave:
        // Stops the scrolling but keeps DragRow, so the drag can come back into the grid and go
        // on.
        ScrollTimer->stop();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() != gridBidders) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        CombineDrop(rowAt(drop->position().toPoint()));
        return true;
    }
    default:
        break;
    }
    return TfrmEditBuyerOrganization::eventFilter(watched, event);
}

// Opens the two editors in turn on the same company until one closes without asking for a switch.
// Call it after an editor has closed; with both flags at 0 it does nothing.
void RunCompanySwitches(TfrmEditBuyer &buyer, TfrmEditVendor &vendor, qint64 companyId)
{
    while (buyer.SwitchFlag != 0 || vendor.SwitchFlag != 0) {
        if (buyer.SwitchFlag != 0) {
            buyer.SwitchFlag = 0;
            // Tells the other editor that it is opened by a switch. The loop relies on that editor
            // clearing the flag while it loads, as TfrmEditBuyer::LoadData does; a flag still set
            // after Execute sends the user back again.
            vendor.SwitchFlag = 1;
            vendor.Execute(companyId, false);
        }
        if (vendor.SwitchFlag != 0) {
            vendor.SwitchFlag = 0;
            buyer.SwitchFlag = 1;
            buyer.Execute(companyId, false);
        }
    }
}
