/*
 * Lists the login records of one auction with the vehicles each bidder bid on and bought, and
 * shows totals below the grid. The constructor sets the query, the columns and the read-only
 * state, and AddFilters offers conditions for the outer select of that query. Each time the
 * dataset opens, the number formats are set and UpdateFooter adds up the rows that came back, so
 * the totals follow the filter.
 */
#include "auctions/vbbidders.h"
#include "auctions/auctionamounts.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QAction>
#include <QComboBox>
#include <QLocale>

TfrmVBBidders::TfrmVBBidders(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmVBBidders"));
    setWindowTitle(QStringLiteral("VB On-line bidder logging history"));
    resize(980, 520);
    // The filters are conditions over the columns of the inner query, so they run on the server
    // and the footer adds up exactly the rows shown.
    LocalFilters = false;
    // The inner select exists because a where clause cannot use the column aliases of its own
    // level; wrapped like this, the filter can test bidded_cars or disconnectdate. The logout is
    // kept only when it is later than the login, so one left from an earlier session becomes null.
    // Five bids on one vehicle count once in bidded_cars. Bids and purchases are matched on user
    // and alias together, so two aliases of one user get separate figures. seq_num is given before
    // the filter, so filtered rows keep their order by user name.
    adsMaster->SetSQL(QStringLiteral(
        "select * from (select row_number() over (order by L.username) as seq_num, L.auction_id,L.user_id,L.alias_id,L.username, "
        "C.code,C.name as company_name, L.connect_attempts,L.connectdate, "
        "case when L.disconnectdate > L.connectdate then L.disconnectdate end as disconnectdate, "
        "(select count(distinct H.inventory_id) from pl_bid_history H where H.auction_id=L.auction_id and H.bidder_id=L.user_id "
        "and H.bidder_alias_id=L.alias_id) as bidded_cars, "
        "(select count(1) from pl_auction_inventory AI where AI.auction_id=L.auction_id and AI.buyer_id=L.user_id "
        "and AI.bidaliasid=L.alias_id) as purchased_cars, "
        "(select nvl(sum(nvl(AI.bid_amount,0)),0) from pl_auction_inventory AI where AI.auction_id=L.auction_id "
        "and AI.buyer_id=L.user_id and AI.bidaliasid=L.alias_id) as purchased_amount "
        "from v_bc_auction_login L left join pl_orgbox O on O.id=L.user_id left join pl_company C on C.id=O.company_id "
        "where L.auction_id=:id) B where :filter order by seq_num"));
    SetColumns({{QStringLiteral("code"), QStringLiteral("Buyer #")},
                {QStringLiteral("username"), QStringLiteral("Bidder Name")},
                {QStringLiteral("company_name"), QStringLiteral("Buyer Company")},
                {QStringLiteral("bidded_cars"), QStringLiteral("Bidded")},
                {QStringLiteral("purchased_cars"), QStringLiteral("Purchased")},
                {QStringLiteral("purchased_amount"), QStringLiteral("Amount")},
                {QStringLiteral("connect_attempts"), QStringLiteral("# Logins")},
                {QStringLiteral("connectdate"), QStringLiteral("Last Time Logged In")},
                {QStringLiteral("disconnectdate"), QStringLiteral("Last Time Logged Out")}});
    // The formats are set after each open, when the fields can be looked up, and a field that is
    // not found is skipped.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        if (TField *field = adsMaster->FindField(QStringLiteral("purchased_amount")))
            field->DisplayFormat = QStringLiteral("#,##0.00");
        for (const char *name : {"bidded_cars", "purchased_cars"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = QStringLiteral("#,##0");
        UpdateFooter();
    });
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);

    // Nothing is edited here: the footer takes the place of the entry panel.
    pnlEdit->hide();
    // UpdateFooter writes to this footer without a null check, so the dataset must not be opened
    // before it exists.
    grdFooter = Named("grdFooter", new TGridFooter(Grid, pnlCenter));
    if (pnlCenter->layout())
        pnlCenter->layout()->addWidget(grdFooter);
    // During the base constructor a virtual call such as AddFilters still runs the base version;
    // by now the override of this class is in force.
    ReloadFilters();
}

void TfrmVBBidders::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // DISCONNECTDATE is the value worked out by the query: a login at 10:00 with a logout at 9:00
    // has null there and counts as connected.
    AddFilter(QStringLiteral("Connected Now"), QStringLiteral("((CONNECTDATE is not null) and (DISCONNECTDATE is null))"));
    AddFilter(QStringLiteral("Disconnected Now"), QStringLiteral("((CONNECTDATE is not null) and (DISCONNECTDATE is not null))"));
    // A count is 0 and not null when nothing matches, so comparing with 0 is enough here and
    // below.
    AddFilter(QStringLiteral("Placed Bids"), QStringLiteral("(BIDDED_CARS<>0)"));
    AddFilter(QStringLiteral("Purchased Cars"), QStringLiteral("(PURCHASED_CARS<>0)"));
}

void TfrmVBBidders::UpdateFooter()
{
    qint64 purchased = 0;
    Money amount;
    // A closed or empty dataset counts as 0 rows, which skips the field lookups and writes zero
    // totals over the earlier ones.
    const int rows = adsMaster->Active() ? adsMaster->RecordCount() : 0;
    if (rows > 0) {
        const int cars = adsMaster->FieldByName(QStringLiteral("purchased_cars"))->Index();
        const int money = adsMaster->FieldByName(QStringLiteral("purchased_amount"))->Index();
        for (int r = 0; r < rows; ++r) {
            purchased += adsMaster->CellValue(r, cars).toLongLong();
            amount += AmountOf(adsMaster->CellValue(r, money));
        }
    }
    // A fixed locale groups the digits the same way on every machine, as the cell formats do: 1234
    // shows as 1,234.
    const QLocale english(QLocale::English);
    // This counts rows, not different users.
    grdFooter->SetText(QStringLiteral("username"), english.toString(rows));
    grdFooter->SetText(QStringLiteral("purchased_cars"), english.toString(purchased));
    grdFooter->SetText(QStringLiteral("purchased_amount"), amount.formatCurrency());
}
