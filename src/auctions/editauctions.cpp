/*
 * Keeps the auctions of a pool: a list with the sale lines of the current auction beside it, and a
 * modal editor for a single auction. Scrolling the list reloads both sale line grids, and each
 * load brings the actions' enabled state and captions up to date. Commands go straight to the
 * database, and the list is then reopened by refreshKeeping so that it shows stored values. The
 * one editor object is reused, so the list sets its DateChange, and for a new auction its
 * NewPresets, before calling Execute. Vehicles already in an auction restrict what can be edited,
 * removed or deleted.
 */
#include "auctions/editauctions.h"

#include "auctions/conditionalsaledesk.h"
#include "common/zexception.h"
#include "contracts/parties.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The second of two questions put before closing an auction and before running a sale line
// routine; both must be answered with yes.
const QString kSureAgain = QStringLiteral("You are really sure you want to continue?");

// The yard scopes of an auction besides its own yards.
constexpr int kAllNetworkYards = -22;
// Both numbers also stand as literals in the editor's yard query and in the list's yard_name
// expression, so a change has to be made in each place. Real yards have positive ids, and 0 means
// all yards.
constexpr int kAllNonNetworkYards = -11;

} // namespace

// ---- The editor ------------------------------------------------------------------------------

TfrmEditAuction::TfrmEditAuction(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , adsAuctionType(Named("adsAuctionType", new TAstaClientDataSet(this)))
    , adsLocation(Named("adsLocation", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditAuction"));
    setWindowTitle(QStringLiteral("Edit Auction"));
    resize(620, 560);
    adsMaster->SetSQL(QStringLiteral("select pl_auction.* from pl_auction where id=:key"));
    // The table and key named here tell the dataset where to write an edited row: the record of
    // PL_AUCTION with the same ID.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // Each pool keeps its own auction types under its code.
    adsAuctionType->SetSQL(QStringLiteral("select id, sdesc from qx_string where stringtype = 12 and upper(skey) = upper(:pool_code) "
                                          "order by upper(sdesc)"));
    // Three fixed scopes (0, -22 and -11) are joined with the pool's own yards. A yard is offered
    // only if at least one vehicle of the pool stands in it, so a newly created empty yard does
    // not appear.
    adsLocation->SetSQL(QStringLiteral(
        "select location_id,location_name from ( (select 0 as location_id,'@ALL' as location_name from dual) union "
        "(select -22 as location_id,'@ALL Network Yards' as location_name from dual) union (select -11 as location_id,"
        "'@ALL Non-Network Yards' as location_name from dual) union (select L.id as location_id,L.name || "
        "decode(nvl(L.network_pool,0),0,'',' - (Network)') as location_name from pl_location L where L.pool_id=:pool_id and "
        "L.id in (select I.location_id from pl_inventory I where I.pool_id=L.pool_id and I.location_id=L.id)) ) X "
        "order by location_name"));
    // Enter pressed in a field should not press OK by accident, so the button gives up both the
    // default and the auto-default role.
    btnOk->setDefault(false);
    btnOk->setAutoDefault(false);

    auto *rows = new TFormRows(pnlClient);
    edtCode = rows->AddField<TDBEdit>(QStringLiteral("Auction Code"), "edtCode", adsMaster, QStringLiteral("CODE"));
    // The id is a plain label, not a bound field; LoadData fills it. Its text can be selected so
    // that it can be copied.
    lblAuctionId = Named("lblAuctionId", new QLabel(pnlClient));
    lblAuctionId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->Add(QStringLiteral("Auction ID"), lblAuctionId);
    edtDate = rows->AddField<TDBDateTimeEdit>(QStringLiteral("Date and Time"), "edtDate", adsMaster, QStringLiteral("THE_DATE"));
    auto *note = new QLabel(QStringLiteral(
                                "The time of the auction is ACTUALLY the time to STOP taking online/proxy bids (Eastern Time). This should "
                                "be about 1 hour before you actually start your physical auctions. This MUST be finished before you print "
                                "your special Clerks List with Bids. If this is an Online Only Auction, we recommend you use 6PM, as this "
                                "gets the best results."),
                            pnlClient);
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    rows->Add(QString(), note);
    cmbType = rows->AddField<TDBComboBox>(QStringLiteral("Auction Type"), "cmbType", adsMaster, QStringLiteral("TYPE"));
    cmbYard = rows->AddField<TDBLookupCombo>(QStringLiteral("Pool Yard"), "cmbYard", adsMaster, QStringLiteral("LOCATION_ID"));
    cmbYard->SetLookup(adsLocation, QStringLiteral("LOCATION_ID"), QStringLiteral("LOCATION_NAME"));
    memWebText = rows->AddField<TDBMemo>(QStringLiteral("Web Text"), "memWebText", adsMaster, QStringLiteral("WEB_TEXT"));
    memWebText->setMaximumHeight(70);
    edtCalendarText = rows->AddField<TDBEdit>(QStringLiteral("Web Calendar Text"), "edtCalendarText", adsMaster, QStringLiteral("CALENDAR_TEXT"));
    edtAudioCode = rows->AddField<TDBEdit>(QStringLiteral("Audio Code"), "edtAudioCode", adsMaster, QStringLiteral("AUCTION_AUDIO_CODE"));
    edtAudioCode->setToolTip(QStringLiteral("To use by your icecast server: global pool/auction setting + this setting gives you the result..."));
    edtGroupCode = rows->AddField<TDBEdit>(QStringLiteral("Group Code"), "edtGroupCode", adsMaster, QStringLiteral("AUCTION_GROUP_CODE"));
    edtGroupCode->setToolTip(QStringLiteral("To group auctions for buyer registration in all auctions with the same group code..."));
    // textEdited fires for typing and not for setText, so replacing the text here does not call
    // this handler again.
    connect(edtGroupCode, &QLineEdit::textEdited, edtGroupCode, [this](const QString &text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end. Putting it back lets the clerk go on typing in
            // the middle of a code: an "x" typed inside "AB12" becomes "X" and the cursor stays
            // behind it.
            const int at = edtGroupCode->cursorPosition();
            edtGroupCode->setText(text.toUpper());
            edtGroupCode->setCursorPosition(at);
        }
    });
    const QString biddingHint = QStringLiteral(
        "By setting this check mark you allow your pool buyers to place On-Line Bids by using the Pool Web-Site...");
    // Creates a check box bound to one field of the auction and puts it on a row without a label,
    // since the box carries its own caption.
    const auto check = [this, rows](const char *name, const QString &caption, const char *field) {
        auto *box = Named(name, new TDBCheckBox(pnlClient));
        box->setText(caption);
        box->SetDataSource(adsMaster, QLatin1String(field));
        rows->Add(QString(), box);
        return box;
    };
    chkOnlineBids = check("chkOnlineBids", QStringLiteral("Allow On-line Biddding"), "AUCTION_IS_READY");
    chkOnlineBids->setToolTip(biddingHint);
    chkAllowVB = check("chkAllowVB", QStringLiteral("Allow Virtual Bidding"), "ALLOW_VB");
    chkAllowVB->setToolTip(biddingHint);
    chkCompetitive = check("chkCompetitive", QStringLiteral("Competitive Prebidding"), "COMPETITIVE_PREBIDDING");
    chkShowResults = check("chkShowResults", QStringLiteral("Show Results"), "SHOW_RESULTS");
    chkEligibility = check("chkEligibility", QStringLiteral("Check Buyer Eligibility"), "CHECK_BUYER_ELIGIBILITY");
    chkEligibility->setToolTip(QStringLiteral("To check buyer eligibility during signing in for an auction..."));
    pnlClient->setLayout(rows);
}

// The two lookup lists are filled before the base class prepares the record, so that the combos
// already have their entries when the auction's values arrive. Without a data module just the base
// step runs.
void TfrmEditAuction::PrepareData()
{
    if (DataModule()) {
        for (TAstaClientDataSet *dataSet : {adsAuctionType, adsLocation})
            dataSet->SetConnection(DataModule()->DataConnection());
        adsLocation->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule()->Session.PoolId);
        adsAuctionType->ParamByName(QStringLiteral("pool_code"))->SetValue(DataModule()->Session.PoolCode);
        // Closing first forces a fresh read at each call, so types and yards added since the last
        // edit are offered.
        adsAuctionType->Close();
        adsAuctionType->Open();
        QStringList types;
        // The combo gets the type names, not their ids, because TYPE stores the name itself; the
        // list's type filters compare with the same text. Reading by row number leaves the
        // dataset's cursor alone.
        for (int r = 0; r < adsAuctionType->RecordCount(); ++r)
            types << TField::ValueText(adsAuctionType->CellValue(r, adsAuctionType->FieldByName(QStringLiteral("SDESC"))->Index()));
        cmbType->SetItems(types);
        adsLocation->Close();
        adsLocation->Open();
    }
    TfrmEditData::PrepareData();
}

// Fills a new auction: an id from the sequence, the login's pool and today at 09:00, then whatever
// the presets bring. The id is drawn before saving, so a cancelled entry leaves a gap in the
// numbering.
void TfrmEditAuction::SetNewRecordDefaults()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    const auto set = [this](const char *field, const QVariant &value) { adsMaster->FieldByName(QLatin1String(field))->SetValue(value); };
    set("ID", dm->NextSequenceValue(QStringLiteral("seq_pl_auction")));
    set("POOL_ID", dm->Session.PoolId);
    set("THE_DATE", QDateTime(QDate::currentDate(), QTime(9, 0)));
    // An empty preset is skipped instead of written, so the column stays as the new record has it.
    // The same goes for a zero in the two switches below.
    if (!NewPresets.Type.isEmpty())
        set("TYPE", NewPresets.Type);
    if (!NewPresets.WebText.isEmpty())
        set("WEB_TEXT", NewPresets.WebText);
    if (!NewPresets.CalendarText.isEmpty())
        set("CALENDAR_TEXT", NewPresets.CalendarText);
    if (NewPresets.OnlineBids != 0)
        set("AUCTION_IS_READY", NewPresets.OnlineBids);
    if (NewPresets.AllowVB != 0)
        set("ALLOW_VB", NewPresets.AllowVB);
}

void TfrmEditAuction::LoadData()
{
    adsMaster->Close();
    adsMaster->Open();
    // The dialog is reused, so the count of the auction edited before must not survive. For a new
    // auction it stays 0 and nothing is locked.
    m_vehicles = 0;
    if (DataModule() && !InsertMode) {
        ParamList params;
        params.add(QStringLiteral("id"), Key);
        // Counts the vehicles placed in this auction. One is enough for lockFields to restrict the
        // editor.
        m_vehicles = DataModule()
                         ->GetSQLValue(QStringLiteral("select count(1) as car_count from pl_auction_inventory "
                                                      "where pl_auction_inventory.auction_id=:id"),
                                       params)
                         .toInt();
    }
    // Has to follow the count, since the locks are derived from m_vehicles.
    lockFields();
    edtCode->setFocus();
    edtCode->setToolTip(QStringLiteral("Auction ID: %1...").arg(Key.toString()));
    lblAuctionId->setText(adsMaster->IsEmpty() ? QString() : adsMaster->FieldByName(QStringLiteral("ID"))->AsString());
}

void TfrmEditAuction::lockFields()
{
    // A held vehicle's run number and sale day come from these; "Change DateTime" may still
    // move the day, never the yard the vehicles were chosen from.
    const bool locked = m_vehicles > 0;
    const bool yardLocked = locked;
    // With 12 vehicles a plain edit locks code, date, type and yard. "Change DateTime" on the same
    // auction leaves just the yard locked, so code and type open up along with the date. With no
    // vehicles all four are open.
    const bool restLocked = locked && !DateChange;
    // Each field is locked twice: the read-only link stops writes to the record, and disabling the
    // control shows it to the clerk. Both are set on each load, also to unlock, because the same
    // controls served the previous auction.
    edtCode->DataLink().SetReadOnly(restLocked);
    edtDate->DataLink().SetReadOnly(restLocked);
    cmbType->DataLink().SetReadOnly(restLocked);
    cmbYard->DataLink().SetReadOnly(yardLocked);
    // The casts give the three different control classes one common type, which the loop's list
    // needs.
    for (QWidget *field : {static_cast<QWidget *>(edtCode), static_cast<QWidget *>(edtDate), static_cast<QWidget *>(cmbType)})
        field->setEnabled(!restLocked);
    cmbYard->setEnabled(!yardLocked);
}

// Returns false on the first problem and puts the focus on the field concerned; no message is
// shown from here.
bool TfrmEditAuction::ValidateData()
{
    // Text still being typed has not left its edit control yet. Emitting editingFinished by hand
    // lets the control hand it over, so the checks below see what is on screen and not the older
    // stored value.
    if (auto *edit = qobject_cast<TDBEdit *>(focusWidget()))
        Q_EMIT edit->editingFinished();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    const auto blank = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->AsString().trimmed().isEmpty(); };
    // The order of this list is the order of checking: if code and yard are both blank, the focus
    // goes to the code. A value made of spaces counts as blank.
    const QList<std::pair<const char *, QWidget *>> required = {
        {"CODE", edtCode}, {"TYPE", cmbType}, {"THE_DATE", edtDate}, {"LOCATION_ID", cmbYard}};
    for (const auto &[field, control] : required) {
        if (blank(field)) {
            control->setFocus();
            return false;
        }
    }
    // A network sale needs a network yard. The type is compared in upper case, so its spelling in
    // the type list may vary in case.
    if (adsMaster->FieldByName(QStringLiteral("TYPE"))->AsString().trimmed().toUpper() == QLatin1String("NETWORK SALE")) {
        const qint64 yard = adsMaster->FieldByName(QStringLiteral("LOCATION_ID"))->AsInteger();
        // The scope -22 passes at once. The scopes 0 and -11 fail, because the lookup below is
        // made for positive yard ids only.
        bool network = yard == kAllNetworkYards;
        if (!network && yard > 0 && DataModule()) {
            const QString flag = DataModule()->GetFieldsById(yard, QStringLiteral("PL_LOCATION"), QStringLiteral("NETWORK_POOL")).trimmed();
            // An empty flag is turned into -11, which fails the test for being above zero just as
            // 0 does. A flag of 5 makes the yard a network yard.
            network = (flag.isEmpty() ? kAllNonNetworkYards : flag.toInt()) > 0;
        }
        if (!network) {
            cmbYard->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmEditAuction::AfterFinishEdit()
{
    // The date mode holds for one edit. Clearing it here as well as in EditAuction keeps the next
    // plain edit from opening with the date unlocked.
    DateChange = false;
    TfrmEditData::AfterFinishEdit();
}

// ---- The list --------------------------------------------------------------------------------

TfrmEditAuctions::TfrmEditAuctions(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , Editor(new TfrmEditAuction(dataModule, this))
    , adsAuctionType(Named("adsAuctionType", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditAuctions"));
    setWindowTitle(QStringLiteral("Edit Auctions"));
    resize(1100, 620);
    // Newest days come first. Within a day the type weights are 0 for ordinary auctions, 998 for
    // network sales and 999 for direct sales, so these two go last. The today, next and last marks
    // compare whole days, so two auctions on the same day both carry them.
    adsMaster->SetSQL(QStringLiteral(
        "select A.*, decode(trunc(A.the_date),trunc(sysdate()),1,0) as today_auction, decode(nvl(A.location_id,0),-22::bigint,"
        "'@All Network Yards',-11::bigint,'@All Non-Network Yards', 0::bigint,'@All',(select name from pl_location where id=A.location_id)) "
        "as yard_name, (select decode(trunc(next_auction_date),trunc(A.the_date),1,0) from pl_pool where id=A.pool_id) as "
        "next_auction, (select decode(trunc(last_auction_date),trunc(A.the_date),1,0) from pl_pool where id=A.pool_id) as "
        "last_auction from pl_auction A where pool_id=:id order by trunc(A.the_date) desc, decode(upper(type),'DIRECT SALE',999,"
        "'NETWORK SALE',998,0), type,code"));
    adsAuctionType->SetSQL(QStringLiteral("select id, sdesc from qx_string where stringtype = 12 and upper(skey) = upper(:pool_code) "
                                          "order by sdesc"));
    SetColumns({{QStringLiteral("CODE"), QStringLiteral("Auction Code"), 14},
                {QStringLiteral("THE_DATE"), QStringLiteral("Date and Time"), 18},
                {QStringLiteral("AUCTION_GROUP_CODE"), QStringLiteral("Group"), 5},
                {QStringLiteral("AUCTION_AUDIO_CODE"), QStringLiteral("Audio"), 8},
                {QStringLiteral("TYPE"), QStringLiteral("Auction Type"), 14},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Valid For Yard Name"), 18},
                {QStringLiteral("LAST_AUCTION"), QStringLiteral("Last"), 4},
                {QStringLiteral("NEXT_AUCTION"), QStringLiteral("Next"), 4},
                {QStringLiteral("AUCTION_IS_READY"), QStringLiteral("Web"), 4},
                {QStringLiteral("ALLOW_VB"), QStringLiteral("VB"), 4},
                {QStringLiteral("DATE_ONLINE_BIDDERS_ADDED"), QStringLiteral("Online Bidders Added"), 18}});
    // These four are number columns used as switches; two of them are computed by the query and
    // cannot be set in the table itself.
    Grid->SetCheckBoxFields({QStringLiteral("LAST_AUCTION"), QStringLiteral("NEXT_AUCTION"), QStringLiteral("AUCTION_IS_READY"),
                             QStringLiteral("ALLOW_VB")});
    // Inserting, deleting and posting do not happen in this grid. They run through the window's
    // own actions, which check for vehicles and open the editor.
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);

    auto *saleLines = Named("grpSaleLines", new QGroupBox(QStringLiteral("Auction Sale Lines"), pnlCenter));
    // Offers the pool's sale lines minus those the auction already has. The parameter is cast to
    // integer so that both halves of "except" have matching column types. Each row also carries
    // the auction id, which SelectSaleLine reads back when it adds the line.
    AllSaleLines = new TDeskGrid(saleLines, dataModule, "adsAllSaleLines", "grdAllSaleLines",
                                 QStringLiteral("select * from ( select cast(:auction_id as integer) as auction_id, id as sale_line_id, "
                                                "name as sale_line_name from pl_sale_line where pool_id=:pool_id except select "
                                                "auction_id, sale_line_id, sale_line_name from vw_pl_auction_sale_line where "
                                                "auction_id=:auction_id ) X order by upper(sale_line_name)"),
                                 {{QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line"), 20}});
    // The order of the links does not matter, but the parameter names must match those in the
    // query; auction_id is used there twice and filled once.
    AllSaleLines->Follow(adsMaster, {{QStringLiteral("ID"), QStringLiteral("auction_id")}, {QStringLiteral("POOL_ID"), QStringLiteral("pool_id")}});
    // The view decides which lines belong to the auction. The left join adds label and closing
    // date, so a line without a pl_auction_sale_line row is still listed, with those two columns
    // empty.
    SelectedSaleLines = new TDeskGrid(saleLines, dataModule, "adsSelectedSaleLines", "grdSelectedSaleLines",
                                      QStringLiteral("select V.auction_id, V.sale_line_id, V.sale_line_name, SL.closed_date, "
                                                     "SL.sale_line_label from vw_pl_auction_sale_line V left join pl_auction_sale_line SL "
                                                     "on SL.auction_id = V.auction_id and SL.sale_line_id = V.sale_line_id "
                                                     "where V.auction_id = :auction_id order by upper(V.sale_line_name)"),
                                      {{QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line"), 16},
                                       {QStringLiteral("SALE_LINE_LABEL"), QStringLiteral("Sale Lane"), 12},
                                       {QStringLiteral("CLOSED_DATE"), QStringLiteral("Closed Date"), 16}});
    SelectedSaleLines->Follow(adsMaster, {{QStringLiteral("ID"), QStringLiteral("auction_id")}});
    // Follow does not connect anything, so the reload on scrolling is wired here. Both grids must
    // reload together, since a line belongs in one list or the other.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, [this] {
        AllSaleLines->Reload();
        SelectedSaleLines->Reload();
    });
    // updateActions touches the action pointers, so neither grid may be loaded before buildActions
    // has run further down.
    AllSaleLines->AfterLoad = [this] { updateActions(); };
    SelectedSaleLines->AfterLoad = [this] { updateActions(); };

    // Has to come before the buttons, menus and connections below, all of which take the action
    // pointers.
    buildActions();
    auto *moveButtons = ConditionalSale::DeskButtons(saleLines, {actSelectSaleLine, actUnselectSaleLine});
    auto *lists = new QHBoxLayout;
    auto *available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Available:"), saleLines));
    available->addWidget(AllSaleLines->Grid);
    auto *added = new QVBoxLayout;
    added->addWidget(new QLabel(QStringLiteral("Added:"), saleLines));
    added->addWidget(SelectedSaleLines->Grid);
    lists->addLayout(available, 1);
    lists->addLayout(moveButtons);
    lists->addLayout(added, 2);
    saleLines->setLayout(lists);

    auto *utilities = Named("btnAuctionUtilities", new QToolButton(pnlTop));
    utilities->setText(QStringLiteral("Auction Utilities"));
    utilities->setPopupMode(QToolButton::InstantPopup);
    auto *utilityMenu = new QMenu(utilities);
    utilityMenu->addActions({actCloseAuction, actCloseAuctionAndCreateInterimAuction});
    utilityMenu->addSeparator();
    utilityMenu->addActions({actCloseSaleLinesAR, actCloseSaleLines, actCloseARs, actOpenSaleLines});
    utilities->setMenu(utilityMenu);
    // The cast is not checked: the base class has to give pnlTop a horizontal layout, and position
    // 3 counts the widgets it has already placed there.
    static_cast<QHBoxLayout *>(pnlTop->layout())->insertWidget(3, utilities);

    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu lists the grid's actions in the order given here.
    Grid->addActions({actEditAuction, actEditDate, actAddAuction, actDelAuction, actRefreshAuction, actSetReadyToBid, actSetAllowVB,
                      actSetDateOfLastAuction, actSetDateOfNextAuction, actBidEnter});
    SelectedSaleLines->Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    SelectedSaleLines->Grid->addActions({actChangeSaleLane, actCloseSaleLineAR, actCloseSaleLine, actCloseAR, actOpenSaleLine, actSaleLineVFP});
    // The double click goes through the action and not straight to the method, so it does nothing
    // while the action is disabled.
    connect(Grid, &QAbstractItemView::doubleClicked, actEditAuction, &QAction::trigger);
    connect(AllSaleLines->Grid, &QAbstractItemView::doubleClicked, actSelectSaleLine, &QAction::trigger);

    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    auto *row = new QHBoxLayout;
    // The grid is taken out of the base layout before it joins the new row, because a widget can
    // sit in one layout at a time. The row then shares its width 3 to 2 between auctions and sale
    // lines.
    center->removeWidget(Grid);
    row->addWidget(Grid, 3);
    row->addWidget(saleLines, 2);
    center->insertLayout(0, row, 1);
    pnlEdit->hide();
    // Connected after the reload handler above, and Qt calls slots in the order of connection, so
    // this runs when the sale lines of the new row are already loaded.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditAuctions::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditAuctions::updateActions);
    // Nothing is open yet, so this first call disables everything that needs a row.
    updateActions();
}

void TfrmEditAuctions::buildActions()
{
    const auto action = [this](const char *name, const QString &caption, const QString &hint, const std::function<void()> &run) {
        return ConditionalSale::DeskAction(this, name, caption, hint, run);
    };
    actAddAuction = action("actAddAuction", QStringLiteral("Add"), QString(), [this] { AddAuction(); });
    actAddAuction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actEditAuction = action("actEditAuction", QStringLiteral("Edit"), QString(), [this] { EditAuction(false); });
    actEditAuction->setShortcut(QKeySequence(Qt::Key_F2));
    actDelAuction = action("actDelAuction", QStringLiteral("Delete"), QString(), [this] { DeleteAuction(); });
    actDelAuction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The id is read before the refresh closes the list; afterwards the same auction is looked up
    // again.
    actRefreshAuction = action("actRefreshAuction", QStringLiteral("Refresh"), QString(), [this] { refreshKeeping(CurrentAuction()); });
    actEditDate = action("actEditDate", QStringLiteral("Change DateTime"), QString(), [this] { EditAuction(true); });
    actSetDateOfNextAuction = action("actSetDateOfNextAuction", QStringLiteral("Set As Next Auction"), QString(),
                                     [this] { SetPoolDate("next_auction_date"); });
    actSetDateOfLastAuction = action("actSetDateOfLastAuction", QStringLiteral("Set As Last Auction"), QString(),
                                     [this] { SetPoolDate("last_auction_date"); });
    actSetReadyToBid = action("actSetReadyToBid", QStringLiteral("Allow On-Line Bids"), QString(), [this] { ToggleFlag("auction_is_ready"); });
    actSetAllowVB = action("actSetAllowVB", QStringLiteral("Allow VB"), QString(), [this] { ToggleFlag("allow_vb"); });
    actBidEnter = action("actBidEnter", QStringLiteral("Bid Enter Screen"), QString(), [this] {
        const qint64 id = CurrentAuction();
        if (id <= 0 || !DataModule())
            return;
        ParamList params;
        params.add(QStringLiteral("id"), id);
        // The date is asked from the database instead of taken from the list, whose row may have
        // been read before the bidders were added.
        if (DataModule()->GetSQLValue(QStringLiteral("select date_online_bidders_added from pl_auction where id=:id"), params).trimmed().isEmpty()) {
            Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("On-line bidders are not added yet!"));
            return;
        }
        // The callback is set from outside this window. While it is unset the action ends here
        // without opening anything.
        if (OpenBidEnter)
            OpenBidEnter(id);
    });
    actBidEnter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    actSelectSaleLine = action("actSelectSaleLine", QStringLiteral("---->"), QString(), [this] { SelectSaleLine(); });
    actUnselectSaleLine = action("actUnselectSaleLine", QStringLiteral("<----"), QString(), [this] { UnselectSaleLine(); });
    actCloseAuction = action("actCloseAuction", QStringLiteral("Close Auction..."), QString(), [this] { CloseAuction(false); });
    actCloseAuctionAndCreateInterimAuction = action("actCloseAuctionAndCreateInterimAuction",
                                                    QStringLiteral("Close Auction And Create An Interim Auction..."), QString(),
                                                    [this] { CloseAuction(true); });
    // The name is shared by the four closing actions. Their last argument is the routine's flag: 1
    // also moves the vendor charges to A/R, 0 does not, and -1, used with the other routines,
    // means that no flag is passed at all.
    const QString closeLine = QStringLiteral("pl_close_sale_line");
    // true works on the line selected in the "Added" grid, false on all lines of the auction. Each
    // routine therefore has two actions, one in that grid's context menu and one under "Auction
    // Utilities".
    actCloseSaleLineAR = action("actCloseSaleLineAR", QStringLiteral("Close Sale Line and Sale Line A/R..."),
                                QStringLiteral("Close selected sale line by executing Performance calculation and moving all vendor "
                                               "charges of type Car-A/R to Vendor A/R..."),
                                [this, closeLine] { RunSaleLineRoutine(closeLine, true, 1); });
    actCloseSaleLinesAR = action("actCloseSaleLinesAR", QStringLiteral("Close All Sale Lines and All Sale Lines A/R..."),
                                 QStringLiteral("Close ALL sale lines by executing Performance calculation and moving all vendor charges "
                                                "of type Car-A/R to Vendor A/R..."),
                                 [this, closeLine] { RunSaleLineRoutine(closeLine, false, 1); });
    actCloseSaleLine = action("actCloseSaleLine", QStringLiteral("Close Sale Line..."),
                              QStringLiteral("Close selected sale line by executing Performance calculation..."),
                              [this, closeLine] { RunSaleLineRoutine(closeLine, true, 0); });
    actCloseSaleLines = action("actCloseSaleLines", QStringLiteral("Close All Sale Lines..."),
                               QStringLiteral("Close ALL sale lines by executing Performance calculation..."),
                               [this, closeLine] { RunSaleLineRoutine(closeLine, false, 0); });
    actCloseAR = action("actCloseAR", QStringLiteral("Close Sale Line A/R..."),
                        QStringLiteral("Move all vendor charges of type Car-A/R to Vendor A/R for selected Sale Line cars..."),
                        [this] { RunSaleLineRoutine(QStringLiteral("pl_close_sale_line_ar"), true, -1); });
    actCloseARs = action("actCloseARs", QStringLiteral("Close All Sale Lines A/R..."),
                         QStringLiteral("Move all vendor charges of type Car-A/R to Vendor A/R for All Sale Lines cars..."),
                         [this] { RunSaleLineRoutine(QStringLiteral("pl_close_sale_line_ar"), false, -1); });
    actOpenSaleLine = action("actOpenSaleLine", QStringLiteral("Open Sale Line..."), QStringLiteral("To Undo Close Sale Line Procedure..."),
                             [this] { RunSaleLineRoutine(QStringLiteral("pl_open_sale_line"), true, -1); });
    actOpenSaleLines = action("actOpenSaleLines", QStringLiteral("Open All Sale Lines..."),
                              QStringLiteral("To Undo Close Sale Lines Procedure..."),
                              [this] { RunSaleLineRoutine(QStringLiteral("pl_open_sale_line"), false, -1); });
    actChangeSaleLane = action("actChangeSaleLane", QStringLiteral("Change Sale Lane Name..."), QString(), [this] { ChangeSaleLane(); });
    // The plan dialog belongs to another part of the program and is reached through the parties
    // contract, with the sale line id as its input.
    actSaleLineVFP = action("actSaleLineVFP", QStringLiteral("Sale Line Performance VFP..."), QString(), [this] {
        if (DataModule() && SelectedSaleLines->HasRow())
            TSeam<TPartiesContract>::Get().SaleLinePerformancePlan({*DataModule(), this}, CurrentSaleLine());
    });
}

void TfrmEditAuctions::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Today's Auction(s)"), QStringLiteral("TODAY_AUCTION=1"));
    // Until the window is first shown there is no connection for the types, so just the fixed
    // filters are added. showEvent then sets the flag and has the filters built again.
    if (!m_typeFilters || !adsAuctionType->Connection())
        return;
    try {
        adsAuctionType->ParamByName(QStringLiteral("pool_code"))->SetValue(DataModule() ? DataModule()->Session.PoolCode : QString());
        adsAuctionType->Close();
        adsAuctionType->Open();
    } catch (const ZException &) {
        // The type filters are an extra. If the types cannot be read, the filters added so far
        // stay usable and no error is shown.
        return;
    }
    const TField *type = adsAuctionType->FieldByName(QStringLiteral("SDESC"));
    for (int r = 0; r < adsAuctionType->RecordCount(); ++r) {
        const QString name = TField::ValueText(adsAuctionType->CellValue(r, type->Index()));
        QString quoted = name;
        // Quotes are doubled because the name becomes part of a filter expression: Dealer's turns
        // into TYPE='Dealer''s'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        AddFilter(name, QStringLiteral("TYPE='%1'").arg(quoted));
    }
}

void TfrmEditAuctions::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not rebuild the filters or reload the lines.
    if (!event->spontaneous() && !m_typeFilters && DataModule()) {
        // The flag and the connection are exactly what AddFilters tests, so both have to be set
        // before the filters are reloaded.
        m_typeFilters = true;
        adsAuctionType->SetConnection(DataModule()->DataConnection());
        ReloadFilters();
    }
    TfrmEditGrid::showEvent(event);
    if (!event->spontaneous()) {
        // Loads both lists once explicitly, so they are filled even if no scroll signal reached
        // them while the window was opening.
        AllSaleLines->Reload();
        SelectedSaleLines->Reload();
        Grid->setFocus();
    }
}

// Returns trimmed text, and an empty string for a closed list, an empty one or an unknown field.
// Converted to a number that gives 0, which the callers read as "no auction" or "switched off".
QString TfrmEditAuctions::value(const char *field) const
{
    const TField *column = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return column ? column->AsString().trimmed() : QString();
}

qint64 TfrmEditAuctions::CurrentAuction() const
{
    return value("ID").toLongLong();
}

// Gives 0 when no line is selected. The closing routines take 0 as "all lines", so a caller that
// means a single line has to check HasRow first, as RunSaleLineRoutine does.
qint64 TfrmEditAuctions::CurrentSaleLine() const
{
    return SelectedSaleLines->Integer(QStringLiteral("SALE_LINE_ID"));
}

// Three separate conditions decide: a current auction, a line in the "Added" grid and a line in
// the "Available" grid. It is called after each scroll, opening and sale line load, so it must
// stay cheap and must not load anything itself.
void TfrmEditAuctions::updateActions()
{
    const bool rows = adsMaster->Active() && !adsMaster->IsEmpty();
    const bool added = SelectedSaleLines->HasRow();
    for (QAction *act : {actEditAuction, actDelAuction, actEditDate, actSetDateOfNextAuction, actSetDateOfLastAuction, actSetReadyToBid,
                         actSetAllowVB, actBidEnter, actCloseAuction, actCloseAuctionAndCreateInterimAuction, actCloseSaleLinesAR,
                         actCloseSaleLines, actCloseARs, actOpenSaleLines})
        act->setEnabled(rows);
    for (QAction *act : {actUnselectSaleLine, actCloseSaleLineAR, actCloseSaleLine, actCloseAR, actOpenSaleLine, actChangeSaleLane, actSaleLineVFP})
        act->setEnabled(added);
    actSelectSaleLine->setEnabled(AllSaleLines->HasRow());
    // The caption names what a click will do, not the present state: a flag of 1 shows "Stop
    // On-Line Bids", while 0 or empty shows "Allow On-Line Bids".
    actSetReadyToBid->setText(value("AUCTION_IS_READY").toDouble() > 0 ? QStringLiteral("Stop On-Line Bids") : QStringLiteral("Allow On-Line Bids"));
    actSetAllowVB->setText(value("ALLOW_VB").toDouble() > 0 ? QStringLiteral("Stop VB") : QStringLiteral("Allow VB"));
}

// Reopens the list and returns to the given auction; 0 means that no particular row is wanted.
// Each command ends here so that the window shows what the database holds.
void TfrmEditAuctions::refreshKeeping(qint64 auctionId)
{
    try {
        adsMaster->Close();
        adsMaster->Open();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    // The chosen filter is applied to the new rows before the search, so that Locate works on the
    // rows the clerk will see.
    applyLocalFilter();
    if (auctionId > 0)
        adsMaster->Locate(QStringLiteral("ID"), auctionId);
    // Loaded explicitly because the cursor may already stand on the wanted row, and then no scroll
    // signal would refresh the lines.
    AllSaleLines->Reload();
    SelectedSaleLines->Reload();
    Grid->setFocus();
}

// Runs one statement and turns a missing connection or a database error into a message and false.
// The row count is written just on success, so a caller has to look at the result before using it.
bool TfrmEditAuctions::execute(const QString &sql, const ParamList &params, qint64 *rows)
{
    QString failure;
    try {
        if (!DataModule() || !DataModule()->DataConnection())
            failure = QStringLiteral("Not connected.");
        else {
            const qint64 count = DataModule()->DataConnection()->ExecSQL(sql, params);
            if (rows)
                *rows = count;
        }
    } catch (const ZException &e) {
        failure = e.message();
    }
    // Both kinds of failure arrive here as text, which leaves one place where the message is
    // shown.
    if (failure.isEmpty())
        return true;
    Interaction().Error(this, QStringLiteral("Error"), failure);
    return false;
}

void TfrmEditAuctions::AddAuction()
{
    // A new auction starts from the current one: type, texts and the two switches are carried
    // over, but not code, date or yard. With an empty list value returns empty strings, and the
    // editor skips those presets.
    TfrmEditAuction::Presets presets;
    presets.Type = value("TYPE");
    presets.WebText = value("WEB_TEXT");
    presets.CalendarText = value("CALENDAR_TEXT");
    presets.OnlineBids = value("AUCTION_IS_READY").toInt();
    presets.AllowVB = value("ALLOW_VB").toInt();
    Editor->NewPresets = presets;
    Editor->DateChange = false;
    // No key is passed, and true asks for a new record. After OK the editor's Key is used to find
    // the new auction in the list.
    if (Editor->Execute(QVariant(), true) == ModalResult::Ok)
        refreshKeeping(Editor->Key.toLongLong());
}

void TfrmEditAuctions::EditAuction(bool dateChange)
{
    const qint64 id = CurrentAuction();
    if (id <= 0)
        return;
    Editor->DateChange = dateChange;
    const int result = Editor->Execute(id, false);
    // Cleared whatever the outcome, since a cancelled edit must not leave the reused editor in
    // date mode.
    Editor->DateChange = false;
    if (result == ModalResult::Ok)
        refreshKeeping(id);
}

bool TfrmEditAuctions::DeleteAuction()
{
    const qint64 id = CurrentAuction();
    if (id <= 0 || !DataModule())
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    // Checked before the question, so that the clerk is not asked to confirm something that will
    // be refused, and is told how many vehicles stand in the way.
    const int cars = DataModule()->GetSQLValue(QStringLiteral("select count(1) as car_count from pl_auction_inventory where auction_id=:id"), params).toInt();
    if (cars > 0) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("You cannot Delete this Auction. The Auction contains %1 Vehicles.").arg(cars));
        return false;
    }
    if (!Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."),
                                QStringLiteral(" Do you really want to delete this auction?")))
        return false;
    // The server refuses it too while vehicles are in it (one may have come meanwhile).
    const bool deleted = execute(QStringLiteral("delete from pl_auction where id=:id"), params);
    // Refreshes after a refusal by the server as well. The id passed is 0 because there is
    // normally no row left to return to.
    refreshKeeping(0);
    return deleted;
}

// A column name cannot be bound as a parameter, so it is put into the statement's text. The
// callers pass fixed names, next_auction_date or last_auction_date; text typed by a user must not
// come in this way.
void TfrmEditAuctions::SetPoolDate(const char *column)
{
    if (!DataModule() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    ParamList params;
    // Only the day is kept: an auction at 09:00 is stored as 00:00 of that date.
    params.add(QStringLiteral("the_date"), adsMaster->FieldByName(QStringLiteral("THE_DATE"))->AsDateTime().date().startOfDay());
    params.add(QStringLiteral("pool_id"), DataModule()->Session.PoolId);
    execute(QStringLiteral("update pl_pool set %1=:the_date where id=:pool_id").arg(QLatin1String(column)), params);
    try {
        // The data module's pool record is shared, so it is read again to carry the new date. If
        // that fails the error is dropped, because the update has by then been made or its failure
        // reported.
        RefreshDataSet(DataModule()->qryPool);
    } catch (const ZException &) {
    }
    refreshKeeping(CurrentAuction());
}

void TfrmEditAuctions::ToggleFlag(const char *column)
{
    const qint64 id = CurrentAuction();
    if (id <= 0)
        return;
    ParamList params;
    // The column comes in lower case for the SQL and is raised for the field lookup. An empty flag
    // or 0 becomes 1, and 1 becomes 0, judged by the row as the list last read it.
    params.add(QStringLiteral("value"), value(QByteArray(column).toUpper().constData()).toDouble() < 1 ? 1 : 0);
    params.add(QStringLiteral("id"), id);
    // Taken before the refresh, after which the cursor may stand elsewhere, for instance when the
    // active filter no longer admits this auction.
    const QString code = value("CODE").trimmed();
    if (!execute(QStringLiteral("update pl_auction set %1=:value where id=:id").arg(QLatin1String(column)), params)) {
        // The list is read again after a failure too, so that the caption goes back to the stored
        // state.
        refreshKeeping(id);
        return;
    }
    refreshKeeping(id);
    // The switch changes only a caption otherwise: the clerk is told what the auction now does,
    // as read back from the row.
    const bool on = value(QByteArray(column).toUpper().constData()).toDouble() > 0;
    // Any column other than auction_is_ready gets the virtual bidding text, so a third switch
    // would need a branch of its own here.
    const QString told = qstrcmp(column, "auction_is_ready") == 0
                             ? (on ? QStringLiteral("On-Line Bids are allowed for Auction \"%1\".") : QStringLiteral("On-Line Bids are stopped for Auction \"%1\"."))
                             : (on ? QStringLiteral("Virtual Bidding is allowed for Auction \"%1\".") : QStringLiteral("Virtual Bidding is stopped for Auction \"%1\"."));
    Interaction().Inform(this, QStringLiteral("Information"), told.arg(code));
}

bool TfrmEditAuctions::SelectSaleLine()
{
    if (!AllSaleLines->HasRow())
        return false;
    ParamList params;
    // The auction id comes from the sale line row and not from the auction list, so the line goes
    // to the auction for which this list was loaded.
    params.add(QStringLiteral("auction_id"), AllSaleLines->Integer(QStringLiteral("AUCTION_ID")));
    params.add(QStringLiteral("sale_line_id"), AllSaleLines->Integer(QStringLiteral("SALE_LINE_ID")));
    const bool added = execute(QStringLiteral("insert into pl_auction_sale_line (auction_id, sale_line_id) values (:auction_id, :sale_line_id)"),
                               params);
    // Adding a line takes it out of one list and puts it into the other, so both are reloaded,
    // also after a failed insert.
    SelectedSaleLines->Reload();
    AllSaleLines->Reload();
    return added;
}

// Removes the selected line from its auction, but only if no vehicle of that auction is assigned
// to it. The count and the delete share the same two parameters, so they speak of the same line.
bool TfrmEditAuctions::UnselectSaleLine()
{
    if (!SelectedSaleLines->HasRow() || !DataModule())
        return false;
    ParamList params;
    params.add(QStringLiteral("auction_id"), SelectedSaleLines->Integer(QStringLiteral("AUCTION_ID")));
    params.add(QStringLiteral("sale_line_id"), CurrentSaleLine());
    const QString count = DataModule()->GetSQLValue(
        QStringLiteral("select count(1) as car_count from pl_auction_inventory where auction_id=:auction_id and sale_line_id=:sale_line_id"),
        params);
    // A count that cannot be read counts as a vehicle.
    const int cars = count.isEmpty() ? 1 : count.toInt();
    if (cars > 0) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("You cannot Delete this Auction Sale Line. It contains %1 Vehicles.").arg(cars));
        return false;
    }
    const bool removed = execute(QStringLiteral("delete from pl_auction_sale_line where auction_id=:auction_id and sale_line_id=:sale_line_id"),
                                 params);
    SelectedSaleLines->Reload();
    AllSaleLines->Reload();
    return removed;
}

// Two server functions stand behind this. The plain close marks unsold items; the interim form
// also copies them into a new auction and returns its id. They report success differently, hence
// the two branches at the end.
bool TfrmEditAuctions::CloseAuction(bool interim)
{
    const qint64 id = CurrentAuction();
    if (id <= 0 || !DataModule())
        return false;
    const QString question = interim ? QStringLiteral("You are about to CLOSE the selected auction by marking ALL not sold items as NO "
                                                      "SALE\r\nand copying them into a new INTERIM auction!\r\n\r\nDo you wish to continue?")
                                     : QStringLiteral("You are about to CLOSE the selected auction by marking ALL\r\nnot sold "
                                                      "IF/Willcall(s) as NO SALE !\r\n\r\nDo you wish to continue?");
    // The second question appears only if the first was answered with yes, and nothing has been
    // sent to the server up to this point.
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), question) ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirm"), kSureAgain))
        return false;
    // The function is called as a query because its outputs come back as columns of a row. The
    // dataset is local and goes away when the method ends.
    TAstaClientDataSet call(this, DataModule()->DataConnection());
    call.SetSQL(interim ? QStringLiteral("select oauctionid, oresult from pkg_pl_interim_auction.create_interim_auction(:id)")
                        : QStringLiteral("select oresult from pkg_pl_interim_auction.close_auction(:id)"));
    call.ParamByName(QStringLiteral("id"))->SetValue(id);
    try {
        call.Open();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    // A reply without rows is given a text of its own. In the plain close any text means failure,
    // so a silent server is reported as an auction not closed.
    const QString result = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("ORESULT"))->AsString();
    if (interim) {
        // -1 stands for failure, whether the server returned it or there was no row at all. The
        // result text then explains why.
        const qint64 newId = call.IsEmpty() ? -1 : call.FieldByName(QStringLiteral("OAUCTIONID"))->AsInteger();
        if (newId == -1) {
            Interaction().Error(
                this, QStringLiteral("Error"),
                QStringLiteral("Cannot close selected auction and create a new interim auction!\r\n\r\n%1").arg(result));
            return false;
        }
        // Moves to the new interim auction instead of the closed one, since that is where the
        // unsold vehicles now are.
        refreshKeeping(newId);
        return true;
    }
    // An empty result is the sign of success here, the opposite of the interim branch, where the
    // id decides.
    if (!result.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("The auction was not closed.\r\n\r\n%1").arg(result));
        return false;
    }
    refreshKeeping(id);
    return true;
}

// Runs one of the server's sale line routines on the selected line or on all lines of the current
// auction. The routine name selects the question and decides whether a summary follows; a flag
// below 0 leaves out the third argument.
bool TfrmEditAuctions::RunSaleLineRoutine(const QString &routine, bool selected, int flag)
{
    const qint64 id = CurrentAuction();
    if (id <= 0 || (selected && !SelectedSaleLines->HasRow()))
        return false;
    const bool open = routine == QLatin1String("pl_open_sale_line");
    const bool ar = routine == QLatin1String("pl_close_sale_line_ar");
    QString question;
    if (open)
        question = selected ? QStringLiteral("Do you wish to OPEN selected Sale Line?") : QStringLiteral("Do you wish to OPEN All Sale Lines?");
    else if (ar)
        question = selected ? QStringLiteral("You are about to MOVE the selected Sale Line Car charges to A/R.\r\nIt will move ALL "
                                             "appropriate Vendor Charges to Company A/R\r\n\r\nDo you wish to continue?")
                            : QStringLiteral("You are about to MOVE All Sale Lines Car charges to A/R.\r\nIt will move ALL "
                                             "appropriate Vendor Charges to Company A/R\r\n\r\nDo you wish to continue?");
    else
        question = QStringLiteral("You are about to CLOSE the selected %1.\r\nIt will execute Performance charges procedure to create "
                                  "them.\r\n%2\r\nDo you wish to continue?")
                       .arg(selected ? QStringLiteral("Sale Line") : QStringLiteral("auction Sale Lines"),
                            flag == 1 ? QStringLiteral("Also it will move ALL appropriate Vendor Charges to Company A/R\r\n") : QString());
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), question) ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirm"), kSureAgain))
        return false;
    ParamList params;
    params.add(QStringLiteral("auction_id"), id);
    // 0 stands for all lines of the auction, which is why a missing selection was already refused
    // above when one line is meant.
    params.add(QStringLiteral("sale_line_id"), selected ? CurrentSaleLine() : 0);
    // The routine name becomes part of the text, so it must come from the fixed names in
    // buildActions. With flag 1 the call ends in (:auction_id, :sale_line_id, :flag); with -1 it
    // ends after :sale_line_id.
    QString sql = QStringLiteral("select pkg_pl_complex_payment.%1(:auction_id, :sale_line_id").arg(routine);
    if (flag >= 0) {
        sql += QStringLiteral(", :flag");
        params.add(QStringLiteral("flag"), flag);
    }
    sql += QLatin1Char(')');
    // Remembered before the refresh, which reloads the sale lines and loses the selection.
    // Afterwards the cursor is put back on this line.
    const qint64 line = CurrentSaleLine();
    const bool done = execute(sql, params);
    refreshKeeping(id);
    SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), line);
    // Only a successful pl_close_sale_line is summed up; opening a line and the separate A/R move
    // end without a message.
    if (done && !open && !ar)
        Interaction().Inform(this, QStringLiteral("Information"), closingSummary(id, selected ? line : 0));
    return done;
}

// What a closing did, read back: a close that charged nobody looks like one that failed unless
// the clerk is told how many vehicles it took, what it charged and which vehicles no fee plan
// could charge.
QString TfrmEditAuctions::closingSummary(qint64 auctionId, qint64 saleLineId)
{
    const QString closed = saleLineId > 0 ? QStringLiteral("The sale line is closed") : QStringLiteral("The auction's sale lines are closed");
    TAstaClientDataSet counts(this, DataModule()->DataConnection());
    // The one-row table P holds both parameters, so each is bound once and used in several places.
    // A sale_line_id of 0 switches off the line condition in the vehicle join and in the count of
    // charges alike.
    counts.SetSQL(QStringLiteral(
        "select count(*) as cars, count(case when nvl(AI.is_sold, 0) = 1 then 1 end) as sold, "
        "count(case when I.vfp_id is null then 1 end) as no_plan, "
        "(select count(*) from pl_inventory_charges X where X.closed_id = P.auction_id "
        "and (P.sale_line_id = 0 or X.closed_sale_line_id = P.sale_line_id)) as charges "
        "from (select cast(:auction_id as integer) as auction_id, cast(:sale_line_id as integer) as sale_line_id) P "
        "join pl_auction_inventory AI on AI.auction_id = P.auction_id and (P.sale_line_id = 0 or AI.sale_line_id = P.sale_line_id) "
        "join pl_inventory I on I.id = AI.inventory_id "
        "group by P.auction_id, P.sale_line_id"));
    counts.ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
    counts.ParamByName(QStringLiteral("sale_line_id"))->SetValue(saleLineId);
    try {
        counts.Open();
    } catch (const ZException &e) {
        // The closing itself has succeeded by now, so a failed count becomes part of the message
        // and is not reported as a failed closing.
        return QStringLiteral("%1; what closing charged could not be read: %2").arg(closed, e.message());
    }
    // Because of the "group by", an auction or line without vehicles gives no row at all instead
    // of a row of zeros, and that case gets its own sentence.
    if (counts.IsEmpty())
        return QStringLiteral("%1. No vehicle stands on it, so nothing was charged.").arg(closed);
    const auto number = [&counts](const char *field) { return counts.FieldByName(QLatin1String(field))->AsInteger(); };
    // For a line with 12 vehicles, 9 sold and 7 charges the text begins "The sale line is closed:
    // 12 vehicle(s), 9 of them sold."
    QString text = QStringLiteral("%1: %2 vehicle(s), %3 of them sold.\r\nVendor charges made at closing: %4.")
                       .arg(closed)
                       .arg(number("cars"))
                       .arg(number("sold"))
                       .arg(number("charges"));
    // Added only if there is something to tell. It explains why there may be fewer charges than
    // vehicles.
    if (number("no_plan") > 0)
        text += QStringLiteral("\r\n%1 vehicle(s) have no vendor fee plan: closing charges them nothing.").arg(number("no_plan"));
    return text;
}

void TfrmEditAuctions::ChangeSaleLane()
{
    if (!SelectedSaleLines->HasRow())
        return;
    // The prompt starts with the present label. Cancelling leaves it as it is, while an emptied
    // answer is stored and so removes the label.
    const std::optional<QString> answer =
        Interaction().PromptLine(this, QStringLiteral("Sale Lanes"), QStringLiteral("Enter Sale Lane Name/Label"),
                                 SelectedSaleLines->DataSet->FieldByName(QStringLiteral("SALE_LINE_LABEL"))->AsString());
    if (!answer)
        return;
    ParamList params;
    params.add(QStringLiteral("label"), answer->trimmed());
    params.add(QStringLiteral("auction_id"), SelectedSaleLines->Integer(QStringLiteral("AUCTION_ID")));
    params.add(QStringLiteral("sale_line_id"), CurrentSaleLine());
    // Kept because the reload below loses the selection; the line is then found again by its id,
    // so several lanes can be renamed in a row.
    const qint64 line = CurrentSaleLine();
    execute(QStringLiteral("update pl_auction_sale_line set sale_line_label = :label where auction_id = :auction_id and sale_line_id = :sale_line_id"),
            params);
    SelectedSaleLines->Reload();
    SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), line);
}
