/*
 * Turns the vendor company window into the dealers' one and adds the buyer side of the same
 * companies. The constructor changes what the base class has already built: it swaps the query,
 * hides or renames inherited actions and columns, then adds the buyer actions and places them on
 * buttons and menus. Those actions read the current row of adsMaster when they run and pass its
 * company id on through the TAccountingContract seam. BuyerPayment first has to find a bidder of
 * that company, because the payment window is opened by bidder and not by company.
 */
#include "parties/dealerstab.h"

#include "contracts/accounting.h"
#include "frame/bases/accountdoors.h"
#include "frame/tabs/seam.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyerorgbox.h"
#include "parties/listbuttons.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

TfrmDealers::TfrmDealers(QWidget *parent)
    : TfrmInsCompanies(parent)
{
    SetNames("frmDealers", QStringLiteral("Dealers"));
    // The alias company_id matters: the buyer actions below look the company up under that field
    // name, so a changed query must keep it.
    adsMaster->SetSQL(
        QStringLiteral("select V.*,V.id as company_id from v_pl_dealers V where V.domain_id=:domain_id and :Security "
                       " and :SubFilter order by upper(V.name)"));
    // The vendors' chart and company list are not the dealers'.
    for (const char *name : {"actDiagramVendor", "actVendorOrganizations"}) {
        // Inherited actions are found by object name, and a name that is not found is passed over
        // without an error. Renaming one in the base class would therefore leave it visible here.
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(false);
    }
    if (auto *diagram = findChild<QToolButton *>(QStringLiteral("btnDiagram")))
        diagram->setVisible(false);
    const std::pair<const char *, const char *> captions[] = {
        {"actFindVendorNum", "Dealer Company #..."},
        {"actFindVendorName", "Dealer Company Name..."},
        {"actPrintVendorCompanyStatement", "Dealer Company Statement"},
        {"actSetVFPModel", "Set VFP Model Company..."}};
    for (const auto &[name, caption] : captions) {
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setText(QLatin1String(caption));
    }
    // Two of the vendors' column titles speak of dealers here.
    QList<TListColumn> columns = Columns();
    // This is a local copy of the column list, so the new titles take effect only through
    // SetColumns below.
    for (TListColumn &column : columns) {
        if (column.field == QLatin1String("NAME"))
            column.title = QStringLiteral("Dealer Name");
        else if (column.field == QLatin1String("ADV_VENDOR_PAY_TYPE_NAME"))
            column.title = QStringLiteral("Seller Payment Type");
    }
    SetColumns(columns);
    // The dealers' own hints, at the buttons and on the status line as the menu entries are hovered.
    const std::pair<QAction *, QString> hints[] = {
        {actCombineVendor, QStringLiteral("Combine Selected Dealer with Another Dealer (selected Dealer will dissappear)...")},
        {actSetDlr, QStringLiteral("Set Selected Dealer As @Dealers (Dealers Group)...")}};
    for (const auto &[action, hint] : hints) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }

    using R = TActionRule;
    // Evaluated when an action is tested, not once here, so it follows the data. Active() comes
    // first so that IsEmpty() is asked only of an open dataset.
    const auto row = [this] { return adsMaster->Active() && !adsMaster->IsEmpty(); };
    // The order of this list is relied on below, where the returned actions are picked by
    // position. Separators take a place too: they sit at 0 and 5, so the fee plans are at 6 and
    // the accounting data at 7. Inserting an entry means shifting the later indexes.
    const QList<QAction *> actions = AddListActions({
        TListAction::Separator(),
        CompanyAccountAction("actBuyerCharges", QStringLiteral("Buyer A/R Charges..."), row,
                             [this] { openAccount(TAccountingContract::BuyerCharges); }),
        CompanyAccountAction("actBuyerPayments", QStringLiteral("Buyer A/R Payments..."), row,
                             [this] { openAccount(TAccountingContract::BuyerPayments); }),
        TListAction("actBuyerPayment", QStringLiteral("Buyer Payment..."), R::Custom, [this] { BuyerPayment(); }).Test(row),
        CompanyAccountAction(
            "actAddBuyerPayment", QStringLiteral("Add Buyer A/R Payment..."), [] { return true; },
            [this] { openAccount(TAccountingContract::AddBuyerPayment); }),
        TListAction::Separator(),
        TListAction("actBFP", QStringLiteral("Buyer Fee Plans (BFP)..."), R::Always, [this] { ShowBuyerFeePlans(this, Dm()); }),
        TListAction("actBuyerAccountingData", QStringLiteral("Buyer Accounting Data..."), R::Custom,
                    [this] {
                        TField *company = adsMaster->FindField(QStringLiteral("company_id"));
                        if (company && Dm())
                            TSeam<TAccountingContract>::Get().BuyerAccountingData({*Dm(), this}, company->AsInteger());
                    })
            .Test(row)
            .Key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B))
            .Menu(QStringLiteral("Reports|Special")),
    });
    actBuyerCharges = actions.at(1);
    actBuyerPayments = actions.at(2);
    actBuyerPayment = actions.at(3);
    actAddBuyerPayment = actions.at(4);
    actBFP = actions.at(6);
    actBuyerAccountingData = actions.at(7);
    AddActionButton(pnlTopInside, "btnBFP", actBFP, QStringLiteral("BFP"));
    AddActionButton(pnlTopInside, "btnBuyerPayment", actBuyerPayment, QStringLiteral("$"));
    // The popup's vendor side is named as such, and the buyer side follows it.
    mnuGridAR->setTitle(QStringLiteral("Vendor A/R"));
    // The submenu holds the same QAction objects as the buttons and the main menu, so their
    // captions and enabled state stay in step everywhere.
    mnuGridBuyerAR = popGrid->addMenu(QStringLiteral("Buyer A/R"));
    mnuGridBuyerAR->setObjectName(QStringLiteral("mnuGridBuyerAR"));
    mnuGridBuyerAR->addAction(actBuyerCharges);
    mnuGridBuyerAR->addAction(actBuyerPayments);
    mnuGridBuyerAR->addSeparator();
    mnuGridBuyerAR->addAction(actBuyerPayment);
    mnuGridBuyerAR->addAction(actAddBuyerPayment);
    // Entries are named by their current captions, so this has to come after the actions exist and
    // have their final texts.
    ArrangeActionMenu({QStringLiteral("-"), actBuyerCharges->text(), actBuyerPayments->text(), actBuyerPayment->text(),
                       actAddBuyerPayment->text(), QStringLiteral("-"), actBFP->text()});
}

// The dealer company's account window, over all of its bidders; a new payment's editor lets
// the user pick the company.
void TfrmDealers::openAccount(int window)
{
    // Adding a payment is the one window that opens without a current row, with company 0. On an
    // empty list BuyerCharges does nothing, while AddBuyerPayment still opens.
    const bool newPayment = window == TAccountingContract::AddBuyerPayment;
    TField *company = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("company_id")) : nullptr;
    // The condition guarantees a non-null company whenever newPayment is false, which is the only
    // case where it is dereferenced.
    if (Dm() && (company || newPayment))
        TSeam<TAccountingContract>::Get().CompanyAccount({*Dm(), this}, TAccountingContract::AccountWindow(window),
                                                         newPayment ? 0 : company->AsInteger(), 0, 0);
}

// Without a data module or a current row it returns false silently; the two later refusals tell
// the user why.
bool TfrmDealers::BuyerPayment()
{
    TdmMain *dm = Dm();
    TField *company = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("company_id")) : nullptr;
    if (!dm || !company)
        return false;
    TField *type = adsMaster->FindField(QStringLiteral("company_type_id"));
    // Tested before the query, so no bidder is looked up for the public buyers company.
    if (type && type->AsInteger() == TfrmEditBuyerOrgbox::kPublicBuyersType) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("It is a PUBLIC BUYERS Company! You cannot use Buyer Payment Screen here."));
        return false;
    }
    ParamList params;
    params.add(QStringLiteral("company_id"), company->AsInteger());
    // The latest bidder is taken as the highest id among the company's type 6 rows. With no such
    // row max(id) is null, which converts to 0 and is caught by the test below.
    const qint64 bidder =
        dm->GetSQLValue(QStringLiteral("select max(id) as id from pl_orgbox where company_id = :company_id and type = 6"), params)
            .toLongLong();
    if (bidder < 1) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("This Company/Dealer Has No Bidders!"));
        return false;
    }
    TSeam<TAccountingContract>::Get().BuyerDesk({*dm, this}, bidder);
    return true;
}
