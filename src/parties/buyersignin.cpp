/*
 * Runs the desk where bidders are signed in to and out of an auction. A badge, a scanned card, a
 * driver license or a new record is first turned into a bidder id, and ProcessBuyer takes it from
 * there: it loads and shows the bidder, runs the badge check and calls SignInBuyer or SignOutBuyer
 * according to SignOutMode. Those write pl_auction_buyers and re-read the register, whose current
 * row feeds the labels, the deletion and most reports. AuctionId must be set and PrepareData must
 * have connected the datasets before a bidder is processed; updateActions then keeps the buttons
 * in step with the page, the register row and the bidder shown.
 */
#include "parties/buyersignin.h"
#include "common/zexception.h"
#include "contracts/accounting.h"
#include "printing/dialogs/gridprint.h"
#include "contracts/inventory.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "parties/badgecodes.h"
#include "parties/badgeprints.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/buyers.h"
#include "frame/connection/modalresult.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/statements.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shown whenever no bidder could be loaded, so also for an unknown badge, an invalid one and a
// wrong check number, which reach ProcessBuyer as id 0.
const QString kNotFound = QStringLiteral("Error Registering Buyer!!! This Buyer has the Card from another auction!!!");

// The key pair of a register row. The names have to match the :auction_id and :buyer_id
// placeholders of the statements that use it.
ParamList keys(int auctionId, qint64 buyerId)
{
    ParamList params;
    params.add(QStringLiteral("auction_id"), qint64(auctionId));
    params.add(QStringLiteral("buyer_id"), buyerId);
    return params;
}

// A plain pick list over the lookup rows (only those listed, when a list is given).
qint64 chooseFromGrid(QWidget *parent, const QString &caption, TAstaClientDataSet *rows, const QList<int> &shown,
                      const QString &sortField)
{
    // The dialog lives on the stack and owns the grid and the buttons, so they go with it; the
    // dataset belongs to the caller and stays open.
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new TDBGrid(&dialog);
    grid->SetDataSet(rows);
    grid->ShowColumns(TfrmBuyerSignIn::LookupColumns(sortField));
    // An empty list means no restriction and the loop does not run. With four rows and the list 1,
    // 3 the rows 0 and 2 are hidden.
    for (int row = 0; !shown.isEmpty() && row < rows->RecordCount(); ++row)
        grid->setRowHidden(row, !shown.contains(row));
    layout->addWidget(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click on a row accepts it just as OK does.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &dialog, &QDialog::accept);
    dialog.resize(640, 420);
    // Cancel and a grid without a current row both end as -1.
    const int row = dialog.exec() == QDialog::Accepted ? grid->currentIndex().row() : -1;
    TField *id = rows->FindField(QStringLiteral("ID"));
    // The grid's current row can be one of the hidden ones, which the user did not see and so
    // cannot have chosen; it counts as no choice.
    if (row < 0 || !id || grid->isRowHidden(row))
        return 0;
    // Callers get the bidder's id, not the row number; 0 stands for no choice.
    return rows->CellValue(row, id->Index()).toLongLong();
}

} // namespace

// These colours are more than decoration: setStatus remembers the last one, and ProcessBuyer
// compares it with StatusWarning to decide whether the clerk has to be asked.
const QColor TfrmBuyerSignIn::StatusNone = QColor(0xF0, 0xF0, 0xF0);
const QColor TfrmBuyerSignIn::StatusOk = QColor(Qt::green);
const QColor TfrmBuyerSignIn::StatusWarning = QColor(Qt::yellow);
const QColor TfrmBuyerSignIn::StatusRefused = QColor(Qt::red);
// For a badge check that failed or answered with a status other than 0, 1 or 2.
const QColor TfrmBuyerSignIn::StatusOther = QColor(Qt::magenta);

// Sets up datasets, hooks, actions and pages in that order. No query runs here: the connections
// and the data come with PrepareData.
TfrmBuyerSignIn::TfrmBuyerSignIn(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmBuyerSignIn"));
    setWindowTitle(QStringLiteral("Auction Buyers: Sign In/Sign Out"));
    // The paddle comes from a subquery, so a bidder not yet registered for the auction is still
    // found, with an empty paddle. The domain condition keeps out bidders of other domains, whose
    // ids then end in the "not found" message.
    adsMaster->SetSQL(QStringLiteral(
        "select B.*, (select AB.paddle_num from vw_pl_auction_buyers AB where AB.buyer_id = B.id and "
        "AB.auction_id = :auction_id) as paddle_num from vw_pl_buyer_orgbox B where B.id = :Key and "
        "B.domain_id = :domain_id"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("domain_id"))->SetDataType(ParamType::Integer);

    adsAllBuyers = new TAstaClientDataSet(this);
    adsAllBuyers->setObjectName(QStringLiteral("adsAllBuyers"));
    // The lookup list leaves out the company "DELETED BUYERS" and the number 9999999999. A bidder
    // without a number is compared as '0' and so stays in the list.
    adsAllBuyers->SetSQL(QStringLiteral(
        "select B.id,B.name,B.num,B.company_name,B.orgbox_active,B.bidder_notes from vw_pl_buyer_orgbox B "
        "where B.domain_id = :domain_id and upper(B.company_name) <> 'DELETED BUYERS' and "
        "nvl(B.num,'0') <> '9999999999'"));
    adsAllBuyers->ParamByName(QStringLiteral("domain_id"))->SetDataType(ParamType::Integer);

    adsRegister = new TAstaClientDataSet(this);
    adsRegister->setObjectName(QStringLiteral("adsRegister"));
    adsRegister->SetSQL(QStringLiteral("select * from vw_pl_auction_buyers where auction_id = :auction_id "
                                       "order by paddle_num, company_name, name"));
    adsRegister->ParamByName(QStringLiteral("auction_id"))->SetDataType(ParamType::Integer);

    adsCheckBidderBadge = new TAstaClientDataSet(this);
    adsCheckBidderBadge->setObjectName(QStringLiteral("adsCheckBidderBadge"));
    // Two inputs and two outputs: the bidder and the auction go in, a status number and its text
    // come back. ProcessBuyer sets and reads them by these names.
    adsCheckBidderBadge->SetStoredProcName(QStringLiteral("QUENDRIX.PL_CHECK_BIDDER_BADGE"));
    adsCheckBidderBadge->AddParam(QStringLiteral("IBIDDERID"), ParamDirection::Input, ParamType::Integer);
    adsCheckBidderBadge->AddParam(QStringLiteral("IAUCTIONID"), ParamDirection::Input, ParamType::Integer);
    adsCheckBidderBadge->AddParam(QStringLiteral("IREGSTATUS"), ParamDirection::Output, ParamType::Integer);
    adsCheckBidderBadge->AddParam(QStringLiteral("SREGDESC"), ParamDirection::Output, ParamType::String);

    // The leading :: calls the free function; without it the name would mean the hook being
    // assigned. This and the next hooks can be replaced without touching the code that uses them.
    LicenseParserUrl = [this] { return ::LicenseParserUrl(dm()); };
    SendLicense = [](const QUrl &url, const QByteArray &body) { return PostLicense(url, body); };
    LicenseReplyFolder = [] { return GetCacheFolder(); };
    Beep = [] { QApplication::beep(); };
    // The sort field is read when the list is opened, so it is the one in force at that moment.
    ChooseBuyer = [this](const QString &caption, TAstaClientDataSet *rows, const QList<int> &shown) {
        return chooseFromGrid(this, caption, rows, shown, LookupSortField);
    };

    pgMain = new QTabWidget(pnlClient);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(pgMain);
    buildActions();
    buildSignInPage();
    buildBuyersPage();
    // Connected after the actions and pages are built, because updateActions reaches into them and
    // adding a page can already change the current tab.
    connect(pgMain, &QTabWidget::currentChanged, this, [this] { updateActions(); });
    // Opening or resetting the register brings back its rows, so the filter is applied again after
    // either.
    connect(adsRegister, &TAstaClientDataSet::afterOpen, this, [this] { ApplyRegisterFilter(); });
    connect(adsRegister, &TAstaClientDataSet::reset, this, [this] { ApplyRegisterFilter(); });
    connect(adsRegister, &TAstaClientDataSet::afterScroll, this, [this] { updateActions(); });
    // Paints shpActive1, so it has to wait until the pages exist.
    setStatus(StatusNone);
    resize(900, 600);
}

void TfrmBuyerSignIn::buildActions()
{
    // Besides creating the action this adds it to the window, which lets a shortcut such as F5
    // work there.
    const auto make = [this](const char *name, const QString &caption, const std::function<void()> &run) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    actEditBuyerInfo = make("actEditBuyerInfo", QStringLiteral("Edit Buyer Info"), [this] { EditBuyerInfo(); });
    actPrintBuyerLabel = make("actPrintBuyerLabel", QStringLiteral("Print Buyer Label"), [this] { PrintBuyerLabel(true); });
    actPrintGuestLabel = make("actPrintGuestLabel", QStringLiteral("Print Guest Label"), [this] { PrintGuestLabel(); });
    // The test comes first because the accounting desk is given the current row's bidder and a
    // reference to the data module.
    actProcessBuyer = make("actProcessBuyer", QStringLiteral("Process"), [this] {
        if (registerRow() && dm())
            TSeam<TAccountingContract>::Get().BuyerDesk({*dm(), this}, currentRegisterBuyer());
    });
    actRegisterRefresh = make("actRegisterRefresh", QStringLiteral("Refresh"), [this] { RefreshRegister(); });
    actRegisterRefresh->setShortcut(Qt::Key_F5);
    actRegisterDelete = make("actRegisterDelete", QStringLiteral("Delete"), [this] { deleteRegisterRow(); });
    actBuyerComments = make("actBuyerComments", QStringLiteral("Buyer Comments"), [this] {
        if (dm() && m_shownBuyerId > 0)
            TSeam<TInventoryContract>::Get().OrgboxComments({*dm()}, m_shownBuyerId);
    });
    // Checks out the current register row whichever mode the desk is in, and skips the badge
    // check.
    actCheckOut = make("actCheckOut", QStringLiteral("CheckOut"), [this] {
        if (registerRow())
            SignOutBuyer(currentRegisterBuyer());
    });
    // Repeats the whole of ProcessBuyer, badge check included, for instance after a problem with
    // the badge was put right.
    actTrySignAgain = make("actTrySignAgain", QStringLiteral("Try Sign In Again"), [this] {
        if (m_shownBuyerId > 0)
            ProcessBuyer(m_shownBuyerId);
    });

    // The reports, each over the active auction: the current row's bidder, or every bidder who
    // bought (or bid) there; the id lists are read here, so the documents get ids only.
    const auto auction = [this] { return dm() ? dm()->Session.ActiveAuctionId : 0; };
    // Evaluated when a report runs. The report lambdas copy this helper and the one above, since
    // both are locals of this method and gone by then.
    const auto row = [this] { return QString::number(currentRegisterBuyer()); };
    const auto report = [&](const char *name, const QString &caption, const std::function<QVariantList()> &args) {
        // Made with an empty handler first, because the real one needs the finished action to read
        // its name and state.
        QAction *action = make(name, caption, [] {});
        connect(action, &QAction::triggered, this, [this, action, args] {
            // The row or the bidder shown may have changed since the last update, so the state is
            // worked out again before it is tested.
            updateActions();
            if (PrintReport && action->isEnabled())
                PrintReport(action->objectName(), args());
        });
        ReportActions << action;
    };
    report("actBuyerCarList", QStringLiteral("Selected Buyer Purchased Cars on Auction"),
           [=] { return QVariantList{auction(), row(), QStringLiteral("ALL")}; });
    report("actBuyersBoughtCarsCarList", QStringLiteral("All Buyers Purchased Cars on Auction"),
           [=, this] { return QVariantList{auction(), AuctionBuyerIds(false, false), QStringLiteral("ALL")}; });
    report("actBuyerAllCarList", QStringLiteral("Selected Buyer All Purchased Cars on Auction"),
           [=] { return QVariantList{QString::number(auction()), row(), QStringLiteral("ALL")}; });
    report("actBuyerUnpaidCarList", QStringLiteral("Selected Buyer Unpaid Purchased Cars on Auction"),
           [=] { return QVariantList{QString::number(auction()), row(), QStringLiteral("UNPAID")}; });
    report("actBuyersBoughtCarsAllCarList", QStringLiteral("All Buyers All Purchased Cars on Auction"),
           [=, this] { return QVariantList{QString::number(auction()), AuctionBuyerIds(false, false), QStringLiteral("ALL")}; });
    report("actBuyersBoughtCarsUnpaidCarList", QStringLiteral("All Buyers Unpaid Purchased Cars on Auction"),
           [=, this] { return QVariantList{QString::number(auction()), AuctionBuyerIds(false, true), QStringLiteral("UNPAID")}; });
    report("actBuyerReconciliation", QStringLiteral("Selected Buyer Reconciliation Report"),
           [=] { return QVariantList{auction(), row()}; });
    // The first true widens the list from buyers of sold items to every bidder recorded on an item
    // of the auction.
    report("actAllBuyerReconciliation", QStringLiteral("All Buyer Reconciliation Report"),
           [=, this] { return QVariantList{auction(), AuctionBuyerIds(true, false)}; });
    report("actDealerStats", QStringLiteral("Seller Statistics"), [=, this] {
        const QDateTime date = dm() ? dm()->Session.ActiveAuctionDate : QDateTime();
        // The date goes out as text with an English month in capitals: 5 March 2024 becomes
        // "05-MAR-2024".
        return QVariantList{currentRegisterBuyer(), adsRegister->FieldByName(QStringLiteral("company_name"))->AsString(),
                            QLocale(QLocale::English).toString(date.date(), QStringLiteral("dd-MMM-yyyy")).toUpper()};
    });
    // Goes by the bidder shown on the desk, unlike the statement below, which takes the register's
    // current row. updateActions enables the two accordingly.
    report("actCompanyStatement", QStringLiteral("Dealer Statement"), [this] { return QVariantList{m_shownBuyerId}; });
    report("actCompanyStatementOld", QStringLiteral("Dealer Statement (Cars Only)"),
           [this] { return QVariantList{currentRegisterBuyer()}; });
    // Picks the report by the action's name, partly by its ending: "actBuyerAllCarList" and
    // "actBuyersBoughtCarsAllCarList" both go to PrintBuyerSoldCars. Renaming an action can
    // therefore change or lose its report, and the order of the arguments has to match the lists
    // built above.
    PrintReport = [](const QString &action, const QVariantList &a) {
        // A position beyond the list yields an empty text instead of failing.
        const auto text = [&a](int i) { return a.value(i).toString(); };
        if (action == QLatin1String("actBuyerCarList") || action == QLatin1String("actBuyersBoughtCarsCarList"))
            PrintBuyerCarList(a.value(0).toInt(), text(1), text(2));
        else if (action.endsWith(QLatin1String("AllCarList")) || action.endsWith(QLatin1String("UnpaidCarList")))
            PrintBuyerSoldCars(text(0), text(1), text(2));
        else if (action.endsWith(QLatin1String("Reconciliation")))
            PrintBuyerBidList(a.value(0).toInt(), text(1));
        else if (action == QLatin1String("actDealerStats"))
            PrintDealerSalesResults(a.value(0).toInt(), text(1), text(2));
        else if (action == QLatin1String("actCompanyStatement"))
            PrintBuyerCompanyComplexStatement(a.value(0).toLongLong());
        else if (action == QLatin1String("actCompanyStatementOld"))
            PrintBuyerCompanyStatement(a.value(0).toInt());
    };
}

QString TfrmBuyerSignIn::GetPrintTitle(const QString &title) const
{
    return title.isEmpty() ? windowTitle() : title;
}

// Builds the id list for the reports over many bidders. The inner query reduces repeated buyers to
// one: items bought by 12, 7 and again 7 give "7,12".
QString TfrmBuyerSignIn::AuctionBuyerIds(bool bidders, bool unpaidOnly) const
{
    if (!dm())
        return QString();
    ParamList params;
    params.add(QStringLiteral("auction_id"), dm()->Session.ActiveAuctionId);
    // Without this condition an item counts as soon as it names a buyer, sold or not.
    const QString sold = bidders ? QString() : QStringLiteral(" and nvl(AI.is_sold,0) > 0");
    // An empty is_paid counts as unpaid.
    const QString unpaid = unpaidOnly ? QStringLiteral(" and nvl(AI.is_paid,0) = 0") : QString();
    return dm()->GetSQLValue(QStringLiteral("select string_agg(B.buyer_id::text, ',' order by B.buyer_id) from (select distinct "
                                            "AI.buyer_id from pl_auction_inventory AI where AI.auction_id = :auction_id and "
                                            "AI.buyer_id is not null%1%2) B")
                                 .arg(sold, unpaid),
                             params);
}

void TfrmBuyerSignIn::btnPrintGridClick()
{
    if (!dm())
        return;
    ::PrintGrid(this, gridRegister, windowTitle(), GetPrintTitle(), dm()->Session.FullName);
}

void TfrmBuyerSignIn::SetAuctionName(const QString &name)
{
    AuctionName = name;
    lblAuctionName->setText(name);
}

// The colour is kept in m_statusColor as well as painted, because ProcessBuyer later decides by
// the kept value.
void TfrmBuyerSignIn::setStatus(const QColor &color)
{
    m_statusColor = color;
    QPalette palette = shpActive1->palette();
    palette.setColor(QPalette::Window, color);
    shpActive1->setPalette(palette);
}

// Readies the desk each time it is opened: the other datasets borrow the master's connection, the
// display is reset and the lists are loaded.
void TfrmBuyerSignIn::PrepareData()
{
    TfrmEditData::PrepareData();
    // Override cursors are stacked, so this one needs exactly one restore on either way out; that
    // is why the handler below restores it before passing the error on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    adsAllBuyers->SetConnection(adsMaster->Connection());
    adsRegister->SetConnection(adsMaster->Connection());
    adsCheckBidderBadge->SetConnection(adsMaster->Connection());
    lblActive1->clear();
    setStatus(StatusNone);
    imgPhoto->clear();
    cmbFilter->setCurrentIndex(0);
    try {
        openAllBuyers();
        RefreshRegister();
        // A bidder still shown from the last use is found again in the freshly read register.
        if (m_shownBuyerId > 0)
            locateRegister(m_shownBuyerId);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    updateActions();
}

// Closes the bidder and the register. The lookup list is not named here, and openAllBuyers keeps
// one that is still open.
void TfrmBuyerSignIn::CloseAll()
{
    TfrmEditData::CloseAll();
    adsMaster->Close();
    adsRegister->Close();
}

void TfrmBuyerSignIn::openAllBuyers()
{
    // An open list is left alone. Whoever needs fresh rows has to close it first, as is done after
    // a bidder is added or edited.
    if (adsAllBuyers->Active() || !adsAllBuyers->Connection() || !dm())
        return;
    adsAllBuyers->ParamByName(QStringLiteral("domain_id"))->SetValue(dm()->Session.BuyerDomainId);
    adsAllBuyers->Open();
}

void TfrmBuyerSignIn::clearBuyer()
{
    // An id of 0 means that nobody is shown; updateActions and the edit, comment and retry actions
    // test for a value above 0.
    m_shownBuyerId = 0;
    m_shownPaddle.clear();
    for (QLabel *label : {lblNum, lblName, lblCompanyName, lblPhone, lblFax, lblEmail, lblBalance, lblCreditLimit})
        label->clear();
}

// Copies the loaded row to the labels and marks its bidder as the one shown. The caller makes sure
// that adsMaster holds a row.
void TfrmBuyerSignIn::showBuyer()
{
    const auto text = [this](const char *field) {
        TField *f = adsMaster->FindField(QLatin1String(field));
        return f ? f->AsString() : QString();
    };
    // An empty amount shows as blank, which keeps "not known" apart from a balance of zero.
    const auto money = [this](const char *field) {
        TField *f = adsMaster->FindField(QLatin1String(field));
        return f && !f->IsNull() ? f->AsMoney().format() : QString();
    };
    m_shownBuyerId = adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
    m_shownPaddle = text("paddle_num");
    lblNum->setText(text("num"));
    lblName->setText(text("name"));
    lblCompanyName->setText(text("company_name"));
    lblPhone->setText(text("phone"));
    lblFax->setText(text("fax"));
    lblEmail->setText(text("email"));
    lblBalance->setText(money("company_on_account"));
    lblCreditLimit->setText(money("company_credit_limit"));
}

// Turns a badge into its bidder. An unknown or invalid badge gives an empty text, which converts
// to 0, and ProcessBuyer answers 0 with the "not found" message.
void TfrmBuyerSignIn::ProcessBadge(qint64 badgeId)
{
    ParamList params;
    params.add(QStringLiteral("id"), badgeId);
    const QString orgbox =
        dm() ? dm()->GetSQLValue(QStringLiteral("select orgbox_id from pl_badge where id = :id and valid = 1"), params)
             : QString();
    ProcessBuyer(orgbox.toLongLong());
}

void TfrmBuyerSignIn::ProcessBadgeCard(qint64 badgeId, int check)
{
    // A card whose check number is not its badge's own is not accepted: the id alone can be
    // guessed or copied from another card.
    ParamList params;
    params.add(QStringLiteral("id"), badgeId);
    params.add(QStringLiteral("hash"), qint64(check));
    const QString orgbox =
        dm() && check >= 0
            ? dm()->GetSQLValue(QStringLiteral("select orgbox_id from pl_badge where id = :id and valid = 1 and hash = :hash"),
                                params)
            : QString();
    ProcessBuyer(orgbox.toLongLong());
}

void TfrmBuyerSignIn::LocateBuyer(qint64 orgboxId)
{
    // Without an open register there is no row to find, and the page is not switched either.
    if (!adsRegister->Active())
        return;
    pgMain->setCurrentWidget(tshBuyers);
    gridRegister->clearSelection();
    locateRegister(orgboxId);
    gridRegister->setFocus();
}

// The centre of the desk. It resets the display, loads the bidder, fetches the photo, runs the
// badge check and then signs out or in. Each early return calls updateActions first, so the
// buttons match whatever was reached.
void TfrmBuyerSignIn::ProcessBuyer(qint64 orgboxId)
{
    // Closed first, so that an id which is not opened below leaves the dataset inactive and cannot
    // show the previous bidder.
    adsMaster->Close();
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(orgboxId);
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsMaster->ParamByName(QStringLiteral("domain_id"))->SetValue(dm() ? dm()->Session.BuyerDomainId : 0);
    // Provisional: a lacking photo and the badge check below set it again.
    setStatus(StatusOk);
    lblActive1->clear();
    imgPhoto->clear();
    // The previous bidder is taken off the desk before the new one is known, so a failed lookup
    // leaves no stale name beside the error.
    clearBuyer();
    if (orgboxId > 0 && adsMaster->Connection())
        adsMaster->Open();
    // Covers three cases at once: an id of 0 or less, no connection, and a bidder not found in
    // this domain.
    if (!adsMaster->Active() || adsMaster->IsEmpty()) {
        setStatus(StatusNone);
        Interaction().Error(this, QStringLiteral("Error"), kNotFound);
        updateActions();
        return;
    }
    showBuyer();

    // The photo from the file store.
    const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("People_%1").arg(orgboxId));
    // Every bidder has a folder of their own: id 42 uses People_42 below the run's temporary
    // folder.
    QDir().mkpath(folder);
    const QString photo = QDir(folder).filePath(QStringLiteral("photo.jpg"));
    // A copy from an earlier visit is removed, because the file's existence is what tells below
    // whether the store has a photo now.
    QFile::remove(photo);
    if (dm())
        dm()->GetStoredFile(orgboxId, QStringLiteral("photo.jpg"), photo, QStringLiteral("Zelto.People"));
    if (QFile::exists(photo)) {
        imgPhoto->setPixmap(QPixmap(photo).scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        setStatus(StatusWarning);
        lblActive1->setText(QStringLiteral("Bidder has no Photo..."));
    }

    // The badge check decides whether the bidder may sign in.
    bool mayIn = false;
    try {
        adsCheckBidderBadge->ParamByName(QStringLiteral("IBIDDERID"))->SetValue(orgboxId);
        adsCheckBidderBadge->ParamByName(QStringLiteral("IAUCTIONID"))->SetValue(AuctionId);
        adsCheckBidderBadge->ExecProc();
        const int status = int(adsCheckBidderBadge->ParamByName(QStringLiteral("IREGSTATUS"))->AsInteger());
        // Appended rather than set, so the note about the photo remains above the check's answer.
        lblActive1->setText(lblActive1->text() + QLatin1Char('\n')
                            + adsCheckBidderBadge->ParamByName(QStringLiteral("SREGDESC"))->AsString());
        // Status 0 lets the bidder in, 1 lets the bidder in after the clerk confirms, 2 refuses,
        // and any other value refuses under the colour for unclear cases.
        switch (status) {
        case 0:
            mayIn = true;
            setStatus(StatusOk);
            break;
        case 1:
            mayIn = true;
            setStatus(StatusWarning);
            break;
        case 2:
            setStatus(StatusRefused);
            break;
        default:
            setStatus(StatusOther);
            break;
        }
    } catch (...) {
        setStatus(StatusOther);
        lblActive1->setText(lblActive1->text() + QLatin1Char('\n') + QStringLiteral("Exception checking the bidder badge..."));
    }
    // Paints colour and text at once, so the clerk already sees the result while a question is
    // open or the register is written.
    repaint();

    // Signing out comes before the test of mayIn: a bidder whose badge is refused by now can still
    // leave.
    if (SignOutMode) {
        if (SignOutBuyer(orgboxId)) {
            // Brings the state of actProcessBuyer up to date, since the next line tests it before
            // going on to the buyer's accounting desk.
            updateActions();
            if (actProcessBuyer->isEnabled())
                actProcessBuyer->trigger();
        } else {
            Interaction().Warn(this, QStringLiteral("Warning"),
                               QStringLiteral("Can not checkout this buyer. This buyer is not checked in for this auction."));
        }
        updateActions();
        return;
    }
    if (!mayIn) {
        updateActions();
        return;
    }
    // Reached by bidders who may come in but carry a warning; answering no leaves the register
    // untouched.
    if (m_statusColor == StatusWarning) {
        Beep();
        if (!Interaction().AskYesNo(this, windowTitle(),
                                    QStringLiteral("This Buyer has warnings!!! Do You want to Sign him In?"))) {
            updateActions();
            return;
        }
    }
    // False does not have to mean an error: a bidder already signed in today gives it too. The
    // paddle read next tells the two apart.
    const bool signedIn = SignInBuyer(orgboxId);
    // The clerk hands over a paddle: the desk says which one the bidder holds for this auction
    // (with two auctions on one day a bidder holds one paddle in each).
    const QString paddle = auctionPaddle(orgboxId);
    // Without a registration there is no paddle, and the text stays as the badge check left it.
    if (!paddle.isEmpty()) {
        m_shownPaddle = paddle;
        lblActive1->setText(lblActive1->text() + QLatin1Char('\n')
                            + (signedIn ? QStringLiteral("Signed In: Paddle # %1") : QStringLiteral("Already Signed In: Paddle # %1")).arg(paddle));
    }
    if (signedIn) {
        // Prints from the register's current row, so it has to come after SignInBuyer has brought
        // the register up to date. No dialog is shown.
        if (cbxAutoPrint->isChecked())
            PrintBuyerLabel(false);
    } else {
        Beep();
        // Shows the clerk the existing register row of a bidder who was signed in before.
        locateRegister(orgboxId);
    }
    updateActions();
}

// Reads the paddle from the table rather than from the bidder row, which was loaded before the
// sign-in. Empty means not registered for this auction.
QString TfrmBuyerSignIn::auctionPaddle(qint64 buyerId)
{
    TdmMain *d = dm();
    if (!d)
        return {};
    return d->GetSQLValue(QStringLiteral("select paddle_num from pl_auction_buyers where auction_id = :auction_id and buyer_id = :buyer_id"),
                          keys(AuctionId, buyerId))
        .trimmed();
}

// Goes through three cases in turn: an online bidder arriving in person, a bidder checked in on an
// earlier day, and a first registration. True means that a check-in was written by this call;
// false covers both "already in" and a failure.
bool TfrmBuyerSignIn::SignInBuyer(qint64 buyerId)
{
    TdmMain *d = dm();
    if (!d)
        return false;
    try {
        const ParamList params = keys(AuctionId, buyerId);
        // An internet bidder who comes to the floor.
        const int online = d->GetSQLValue(QStringLiteral("select online_bidder from pl_auction_buyers where "
                                                         "auction_id = :auction_id and buyer_id = :buyer_id"),
                                          params)
                               .toInt();
        if (online >= 1) {
            // Clears the online mark together with the check-in time, so the next call no longer
            // takes this case.
            if (!d->ExecSQL(QStringLiteral("update pl_auction_buyers set online_bidder = 0, checkin_date = sysdate() "
                                           "where auction_id = :auction_id and buyer_id = :buyer_id"),
                            params))
                return false;
            rereadRegisterRow(buyerId);
            return true;
        }
        // Checked in on an earlier day.
        const int delta = d->GetSQLValue(QStringLiteral("select (trunc(sysdate())::date - trunc(coalesce(checkin_date, sysdate()))::date) as delta "
                                                        "from vw_pl_auction_buyers where auction_id = :auction_id and "
                                                        "buyer_id = :buyer_id"),
                                         params)
                              .toInt();
        if (delta >= 1) {
            // The same registration and paddle carry on; just the check-in time is renewed.
            if (!d->ExecSQL(QStringLiteral("update pl_auction_buyers set checkin_date = sysdate() where "
                                           "auction_id = :auction_id and buyer_id = :buyer_id"),
                            params))
                return false;
            rereadRegisterRow(buyerId);
            return true;
        }
        const int count = d->GetSQLValue(QStringLiteral("select count(1) as bidder_count from pl_auction_buyers where "
                                                        "auction_id = :auction_id and buyer_id = :buyer_id"),
                                         params)
                              .toInt();
        // A row exists and neither case above applied, so nothing is written and the caller
        // reports the bidder as already signed in.
        if (count != 0)
            return false;
        // A first registration on the floor is a check-in, at the server's time: both or
        // neither, so no bidder stays registered without having come in.
        TDataConnection *connection = d->DataConnection();
        if (!connection)
            return false;
        QString error;
        {
            // Closed before any message is shown: no row stays locked behind an open box.
            TScopedTransaction transaction(*connection);
            // An empty text means that the bidder was registered; any other is the reason and is
            // shown below.
            error = d->RegisterBidder(AuctionId, buyerId, 0);
            if (error.isEmpty()) {
                // Stays 0 when the statement throws, so an exception and an update that hit no row
                // end the same way, without a commit.
                qint64 stamped = 0;
                try {
                    // A check-in time the registration itself may have set is kept; just an empty
                    // one is filled.
                    stamped = connection->ExecSQL(QStringLiteral("update pl_auction_buyers set checkin_date = coalesce(checkin_date, sysdate()) "
                                                                 "where auction_id = :auction_id and buyer_id = :buyer_id"),
                                                  params);
                } catch (const ZException &e) {
                    DebugLog(QStringLiteral("Sign-in stamp"), e.message());
                }
                if (stamped == 1)
                    transaction.commit();
                else
                    error = QStringLiteral("The check-in of this bidder could not be written; the bidder is not registered.");
            }
        }
        if (!error.isEmpty()) {
            Interaction().Error(this, QStringLiteral("Error"), error);
            return false;
        }
        // A new registration adds a row, so the whole register is read again before the bidder can
        // be found in it.
        RefreshRegister();
        locateRegister(buyerId);
        return true;
    } catch (...) {
        // Errors end as a plain false, so the caller still finishes its display.
        return false;
    }
}

// Stamps the time of leaving. False tells ProcessBuyer to warn that the bidder is not checked in
// for this auction.
bool TfrmBuyerSignIn::SignOutBuyer(qint64 buyerId)
{
    // The bidder is looked up in the auction's register itself, not in the rows the register
    // filter happens to show.
    TdmMain *d = dm();
    if (!d)
        return false;
    try {
        const ParamList params = keys(AuctionId, buyerId);
        const int count = d->GetSQLValue(QStringLiteral("select count(1) from pl_auction_buyers where "
                                                        "auction_id = :auction_id and buyer_id = :buyer_id"),
                                         params)
                              .toInt();
        if (count == 0)
            return false;
        // A second check-out replaces the earlier time.
        if (!d->ExecSQL(QStringLiteral("update pl_auction_buyers set checkout_date = sysdate() where "
                                       "auction_id = :auction_id and buyer_id = :buyer_id"),
                        params))
            return false;
        rereadRegisterRow(buyerId);
        return true;
    } catch (...) {
        return false;
    }
}

// Fills a badge from the values given, with no access to the register or the clock, so the same
// input gives the same badge. PrintGuestLabel starts from it too and replaces the report file, the
// type and the barcode.
TPaperBadge TfrmBuyerSignIn::BuyerBadge(const QString &company, const QString &name, const QString &paddle,
                                        const QString &number, qint64 buyerId, const QDate &today)
{
    TPaperBadge badge;
    badge.ReportFile = QStringLiteral("PrintLabel.frf");
    badge.Type = QStringLiteral("BUYER");
    badge.MidText = QLocale::system().toString(today, QLocale::ShortFormat);
    badge.Company = company;
    badge.Name = name;
    badge.TempCode = BadgeCodes::PaddleText(paddle);
    badge.CodePrefix = BadgeCodes::DayPrefix(today);
    badge.ID = number;
    // The barcode is derived from the bidder's id, whereas the code to be read by eye above comes
    // from the paddle.
    badge.BarcodeValue = BadgeCodes::BuyerLabelBarcode(buyerId);
    return badge;
}

// Prints for the register's current row. The button asks for the print dialog; automatic printing
// after a sign-in does without it.
bool TfrmBuyerSignIn::PrintBuyerLabel(bool showDialog)
{
    if (!registerRow())
        return false;
    const auto text = [this](const char *field) {
        TField *f = adsRegister->FindField(QLatin1String(field));
        return f ? f->AsString() : QString();
    };
    const TPaperBadge badge = BuyerBadge(text("company_name"), text("name"), text("paddle_num"), text("num"),
                                         currentRegisterBuyer(), QDate::currentDate());
    return BadgePrinter().PrintPaperBadge(badge, showDialog);
}

// Counts the guest first and prints afterwards, because the label carries the number. When
// printing fails or is cancelled, the count is taken back.
bool TfrmBuyerSignIn::PrintGuestLabel()
{
    TdmMain *d = dm();
    if (!registerRow() || !d || !d->DataConnection())
        return false;
    TDataConnection &connection = *d->DataConnection();
    const qint64 buyer = currentRegisterBuyer();
    const ParamList params = keys(AuctionId, buyer);
    // The count printed is the one this increment made, not another desk's: both in one
    // transaction, and a row another desk removed prints no label.
    QString guests;
    try {
        TScopedTransaction transaction(connection);
        // The update comes before the read: it holds the row until the transaction ends, so
        // another desk cannot slip in between. An empty count becomes 1 and a count of 4 becomes
        // 5.
        if (connection.ExecSQL(QStringLiteral("update pl_auction_buyers set guests = coalesce(guests,0)+1 where auction_id = :auction_id and "
                                              "buyer_id = :buyer_id"),
                               params)
            == 1) {
            guests = d->GetSQLValue(
                QStringLiteral("select guests from pl_auction_buyers where auction_id = :auction_id and buyer_id = :buyer_id"), params);
            // Without a number read back there is no commit, and the message below is shown
            // instead of a label.
            if (!guests.isEmpty())
                transaction.commit();
        }
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Guest count"), e.message());
        // The number may have been read before the commit threw; it is dropped so that no label is
        // printed for a count that was not kept.
        guests.clear();
    }
    if (guests.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The guest count of this bidder could not be written; no guest label is printed."));
        // Shows the row as the database has it now, which may be without this bidder.
        rereadRegisterRow(buyer);
        return false;
    }
    const auto text = [this](const char *field) {
        TField *f = adsRegister->FindField(QLatin1String(field));
        return f ? f->AsString() : QString();
    };
    TPaperBadge badge = BuyerBadge(text("company_name"), text("name"), text("paddle_num"), text("num"), buyer,
                                   QDate::currentDate());
    badge.ReportFile = QStringLiteral("PrintGuestLabel.frf");
    badge.Type = QStringLiteral("GUEST # %1").arg(guests);
    // A guest's barcode carries the paddle code instead of the bidder's own barcode.
    badge.BarcodeValue = badge.TempCode;
    const bool printed = BadgePrinter().PrintPaperBadge(badge, true);
    if (printed) {
        Beep();
    } else {
        // The label that was not printed takes its guest back; a failure is said, since the count
        // would then be one too high.
        qint64 undone = 0;
        try {
            // Subtracts one instead of writing back the old number, so other desks' guests are
            // kept: 5 here, raised to 6 elsewhere while the dialog was open, becomes 5. The
            // condition keeps the count from falling below 0.
            undone = connection.ExecSQL(QStringLiteral("update pl_auction_buyers set guests = guests-1 where auction_id = :auction_id and "
                                                       "buyer_id = :buyer_id and guests > 0"),
                                        params);
        } catch (const ZException &e) {
            DebugLog(QStringLiteral("Guest count"), e.message());
        }
        if (undone != 1)
            Interaction().Error(
                this, QStringLiteral("Error"),
                QStringLiteral(
                    "The guest count of this bidder could not be taken back; it counts the guest of the label not printed."));
    }
    // Done after success and failure alike, since the count has changed in between either way.
    rereadRegisterRow(buyer);
    return printed;
}

void TfrmBuyerSignIn::deleteRegisterRow()
{
    TdmMain *d = dm();
    if (!registerRow() || !d)
        return;
    // Asked before anything is sent; any answer but yes leaves the register as it is.
    if (!Interaction().AskYesNo(this, QStringLiteral("Delete"),
                                QStringLiteral("Do you really want to delete this Buyer from Auction List?")))
        return;
    // The rule of the button holds in the statement too: a bidder who bought, has a will-call
    // or bids online stays registered.
    // The database keeps more bidders than the button knows of (one with a standing online bid):
    // its refusal is the clerk's answer, not a row that silently stays.
    if (!d->ExecSQL(QStringLiteral("delete from pl_auction_buyers AB where AB.auction_id = :auction_id and AB.buyer_id = :buyer_id "
                                   "and nvl(AB.online_bidder,0) = 0 and not exists (select 1 from pl_auction_inventory AI "
                                   "where AI.auction_id = AB.auction_id and AI.buyer_id = AB.buyer_id and "
                                   "(nvl(AI.is_sold,0) > 0 or AI.willcall = 'Yes'))"),
                    keys(AuctionId, currentRegisterBuyer())))
        Interaction().Error(this, QStringLiteral("Error"), d->LastSQLError());
    // Read again after a refusal too, so the clerk sees the row as it stands.
    RefreshRegister();
}

// Works out every button's state afresh from the page, the register row and the bidder shown. It
// keeps no state of its own, so it can be called after any change.
void TfrmBuyerSignIn::updateActions()
{
    const bool onBuyers = pgMain->currentWidget() == tshBuyers;
    const bool row = registerRow();
    const bool shown = m_shownBuyerId > 0;
    const bool shownIsCurrent = shown && currentRegisterBuyer() == m_shownBuyerId;
    // Labels are printed from the register's current row. On the sign-in page they are therefore
    // offered just when that row belongs to the bidder on display, or the label would be someone
    // else's.
    const bool labels = onBuyers ? row : shownIsCurrent;
    actPrintBuyerLabel->setEnabled(labels);
    actPrintGuestLabel->setEnabled(labels);
    actProcessBuyer->setEnabled(row);
    // A value that cannot be read counts as 0 here; the conditions in the delete statement decide
    // in the end.
    actRegisterDelete->setEnabled(row && registerValue("car_num_bought").value_or(0) <= 0
                                  && registerValue("car_num_willcall").value_or(0) <= 0
                                  && registerValue("online_bidder").value_or(0) <= 0);
    TField *checkout = row ? adsRegister->FindField(QStringLiteral("checkout_date")) : nullptr;
    // Offered while checkout_date is empty, so a bidder who has left cannot be checked out again
    // from here.
    actCheckOut->setEnabled(checkout && checkout->IsNull());
    actTrySignAgain->setEnabled(!SignOutMode && shown);
    // Mirrors the choice in EditBuyerInfo: the register row on the buyers page, the bidder shown
    // elsewhere.
    actEditBuyerInfo->setEnabled(onBuyers ? row : shown);
    // License scanning needs the parser's address; without one both ways to start it are switched
    // off.
    const bool parser = LicenseParserUrl && !LicenseParserUrl().isEmpty();
    actSignInPublicBidderByLicense->setEnabled(parser);
    btnFindPublicBidderByLicense->setEnabled(parser);
    actBuyerComments->setEnabled(shown);
    for (QAction *action : std::as_const(ReportActions))
        action->setEnabled(action->objectName() == QLatin1String("actCompanyStatement") ? shown : row);
}

void TfrmBuyerSignIn::btnToggleModeClick()
{
    SignOutMode = !SignOutMode;
    // The caption names the mode now in force, not the one a click would switch to.
    btnToggleMode->setText(SignOutMode ? QStringLiteral("Sign &Out Mode") : QStringLiteral("Sign &In Mode"));
    updateActions();
}

void TfrmBuyerSignIn::btnAddNewBuyerClick()
{
    // The bidder editor on a new record, the last company preset once.
    TfrmEditBuyerOrgbox editor(this, dm());
    editor.SetDomainId(dm() ? dm()->Session.BuyerDomainId : 0);
    // Offers the company of the last bidder added, which helps when several people of one company
    // come to the desk.
    editor.ChosenCompanyId = LastCompanyId;
    if (editor.Execute(QVariant(), true) != 1)
        return;
    const qint64 buyer = editor.NewOrgboxId;
    CurrentBuyerId = buyer;
    // Kept for the next new bidder.
    LastCompanyId = editor.adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger();
    // openAllBuyers leaves an open list alone, so it is closed first to make the new bidder appear
    // in it.
    adsAllBuyers->Close();
    openAllBuyers();
    // A new bidder goes through the same badge check and sign-in as one who scans a badge.
    ProcessBuyer(buyer);
}

void ShowBuyerSignIn(TdmMain &dataModule, QWidget *parent)
{
    // One desk for the program's run: its mode stays as the clerk left it.
    static QPointer<TfrmBuyerSignIn> desk;
    if (!desk)
        desk = new TfrmBuyerSignIn(parent, &dataModule);
    // Set at every opening and before Execute, because the active auction may have changed since
    // the desk was last used.
    desk->SetAuctionId(dataModule.Session.ActiveAuctionId);
    desk->SetAuctionName(dataModule.Session.ActiveAuctionCaption);
    desk->Execute(QVariant(), false);
}

// Opens the editor of the bidder's company with that bidder in focus, then refreshes the three
// places that may show the old data: the register, the lookup list and the sign-in page.
void TfrmBuyerSignIn::EditBuyerInfo()
{
    const bool onBuyers = pgMain->currentWidget() == tshBuyers;
    const qint64 bidder = onBuyers ? currentRegisterBuyer() : m_shownBuyerId;
    if (bidder <= 0 || !dm())
        return;
    ParamList params;
    params.add(QStringLiteral("id"), bidder);
    // Asked of the database by bidder id, so one way serves both pages. Without a company there is
    // nothing to open.
    const qint64 company = dm()->GetSQLValue(QStringLiteral("select company_id from pl_orgbox where id = :id"), params).toLongLong();
    if (company <= 0)
        return;
    TfrmEditBuyer editor(this, dm());
    editor.FocusBidderId = bidder;
    if (editor.Execute(company, false) != ModalResult::Ok)
        return;
    RefreshRegister();
    // The finds pick from the lookup list: it shows the company and its bidders as edited.
    if (adsAllBuyers->Active()) {
        adsAllBuyers->Close();
        openAllBuyers();
    }
    // The Sign In page shows the bidder as edited.
    if (!onBuyers && adsMaster->Active()) {
        // The parameters still hold the values of the last ProcessBuyer, so reopening reads the
        // same bidder without a new badge check or sign-in.
        adsMaster->Close();
        adsMaster->Open();
        if (!adsMaster->IsEmpty())
            showBuyer();
    }
}

// Sends the scanned text to the parser, has the database find or create the bidder from the reply
// and passes the id to ProcessBuyer. A scan that gives no usable license is stored and ends the
// attempt.
void TfrmBuyerSignIn::SignInPublicBidderByLicense()
{
    // However it ends, the desk is left ready for the next scan: the focus on the photo.
    const auto focusPhoto = qScopeGuard([this] { imgPhoto->setFocus(); });
    const QUrl url = LicenseParserUrl ? LicenseParserUrl() : QUrl();
    if (url.isEmpty() || !dm() || !SendLicense)
        return;
    const std::optional<QString> scan =
        Interaction().PromptLine(this, QStringLiteral("Filter Dialog"), QStringLiteral("Scan Driver License Barcode"), QString());
    // No value means that the prompt was cancelled, which needs no message; an empty text was
    // confirmed and gets one.
    if (!scan)
        return;
    if (scan->isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Driver License Barcode string is empty"));
        return;
    }
    TLicenseAnswer answer;
    {
        // Limited to this block, so the normal cursor is back before a message box opens.
        const WaitCursor wait;
        answer = SendLicense(url, LicenseRequestBody(*scan));
    }
    std::optional<TLicenseReply> reply;
    LastLicenseReplyFile.clear();
    // Failures are told apart in order: the request did not get through, the server answered with
    // a status other than 200, or the answer could not be used as a license.
    if (!answer.Failure.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("Driver License Parsing Exception:\n%1").arg(answer.Failure));
    } else if (answer.Status != 200) {
        Interaction().Error(
            this, QStringLiteral("Error"),
            QStringLiteral("Driver License Parsing Error:\n[HTTP Result:%1] %2").arg(answer.Status).arg(answer.StatusText));
    } else {
        // Each reply stays in the cache folder, where the office can look at what the parser said.
        const QByteArray body = LicenseReplyFolder ? KeepLicenseReply(LicenseReplyFolder(), answer.Body, &LastLicenseReplyFile)
                                                   : answer.Body;
        // Assigns and tests in one step; an unreadable reply leaves the value empty, which the
        // block below takes as the sign to keep the scan.
        if (!(reply = ParseLicenseReply(body))) {
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("Driver License Parsing Error:\nThe reply is not a licence."));
        } else if (reply->DriversLicense.trimmed().isEmpty()) {
            // No bidder can be found or made without the number: the scan is kept like an unread one.
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("Driver License Parsing Error:\nThe reply holds no driver license number."));
            // Dropping the reply sends this case down the same way as an unreadable one.
            reply.reset();
        }
    }
    if (!reply) {
        // The scan is kept for the office; a failure to keep it changes nothing at the desk.
        ParamList bad;
        bad.add(QStringLiteral("pool_id"), dm()->Session.PoolId);
        bad.add(QStringLiteral("barcode"), *scan);
        dm()->ExecSQL(QStringLiteral("insert into pl_buyer_bad_dr_lics (pool_id, driver_license_barcode) values (:pool_id, :barcode)"),
                      bad);
        return;
    }
    TAstaClientDataSet add(nullptr, dm()->DataConnection());
    add.SetStoredProcName(QStringLiteral("PL_ADD_PUBLIC_BIDDER"));
    // Pairs the procedure's parameter names with the parts of the license; all of them go in as
    // text.
    const std::pair<const char *, QString> inputs[] = {
        {"PNAME", reply->Name()},          {"PADDRESS1", reply->Address}, {"PADDRESS2", reply->Address2},
        {"PCITY", reply->City},            {"PSTATE", reply->State},      {"PZIP", reply->Zip},
        {"PDRIVERLICENSE", reply->DriversLicense}};
    for (const auto &[name, value] : inputs)
        add.AddParam(QLatin1String(name), ParamDirection::Input, ParamType::String)->SetValue(value);
    add.AddParam(QStringLiteral("IBUYERDOMAINID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm()->Session.BuyerDomainId);
    add.AddParam(QStringLiteral("IORGBOXID"), ParamDirection::Output, ParamType::Integer);
    try {
        add.ExecProc();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    // The procedure returns the id of the bidder it found or created.
    const qint64 bidder = add.ParamByName(QStringLiteral("IORGBOXID"))->AsInteger();
    // No bidder: the desk stays as it was.
    if (bidder <= 0)
        return;
    CurrentBuyerId = bidder;
    // The bidder may be new, so the lookup list is closed and read again before the bidder is
    // processed.
    adsAllBuyers->Close();
    openAllBuyers();
    ProcessBuyer(bidder);
    // Number and name are read from the row ProcessBuyer has just loaded; if it loaded none, they
    // stay blank.
    const auto shown = [this](const char *column) {
        TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return field ? field->AsString() : QString();
    };
    Interaction().Inform(
        this, QStringLiteral("Information"),
        QStringLiteral("Bidder %1: %2 is created/found and registered for the auction").arg(shown("num"), shown("name")));
}
