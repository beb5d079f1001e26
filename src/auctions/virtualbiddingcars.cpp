// The console's vehicle list beyond the bidding itself: clearing a bid entered in error, the
// list's pop-up menu, the colours that tell a row's state at a glance, and the messages the
// clerk sent before, kept between runs.
#include "auctions/virtualbidding.h"

#include "common/zexception.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kVbMessageSection = QStringLiteral("VirBidMessage");

// The colour of a vehicle of the list: no sale, then the bidding status of the one on the
// block, then sold or sold earlier; an invalid colour leaves the grid's own.
QColor vbCarColour(const TAstaClientDataSet *cars, int row)
{
    const auto cell = [cars, row](const char *name) {
        const TField *field = cars->FindField(QLatin1String(name));
        return field ? cars->CellValue(row, field->Index()) : QVariant();
    };
    const auto blank = [](const QVariant &value) { return value.isNull() || value.toString().trimmed().isEmpty(); };
    if (!blank(cell("NO_SALE_DATE")))
        return QColor(255, 72, 72);
    if (cell("IS_SOLD").toLongLong() >= 1)
        return QColor(239, 174, 163);
    if (!blank(cell("SALE_DATE")))
        return QColor(255, 223, 191);
    switch (cell("VIRBID_STATUS").toInt()) {
    case TfrmVirtualBidding::OnBlock:
        return QColor(168, 255, 168);
    case TfrmVirtualBidding::Bidding:
        return QColor(255, 255, 138);
    case TfrmVirtualBidding::Settling:
        return QColor(239, 174, 163);
    case TfrmVirtualBidding::NotSold:
        return QColor(255, 72, 72);
    case TfrmVirtualBidding::Paused:
        return QColor(192, 192, 192);
    default:
        return QColor();
    }
}

} // namespace

void TfrmVirtualBidding::buildCarsList()
{
    const auto action = [this](const char *name, const QString &caption, const QString &hint, std::function<void()> run) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        act->setStatusTip(hint);
        addAction(act);
        connect(act, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return act;
    };
    // Both run the same clearing; user rights may leave only the first, which is offered for
    // vehicles whose vendor was neither billed nor paid.
    actClearBid = action("actClearBid", QStringLiteral("Clear Bid..."), QStringLiteral("To Clear the Bid of the Vehicle (actClearBid)..."),
                         [this] { ClearBid(); });
    actClearBidRestricted = action("actClearBidRestricted", QStringLiteral("Clear Bid..."),
                                   QStringLiteral("To Clear the Bid of the Vehicle (actClearBidRestricted)..."), [this] { ClearBid(); });
    connect(btnClearBid, &QPushButton::clicked, this, [this] {
        QAction *clear = btnClearBid->property("clearAction").value<QAction *>();
        if (clear && clear->isEnabled())
            clear->trigger();
    });
    actBiddingHistory = action("actBiddingHistory", QStringLiteral("Bidding History..."), QString(), [this] {
        if (RowPresent())
            TSeam<TPrintingContract>::Get().BiddingHistory(
                int(rowInteger("ID")), QStringLiteral("Bidding History For Stock #%1").arg(rowInteger("CTRL_NUM")));
    });
    actRefreshRecord = action("actRefreshRecord", QStringLiteral("Refresh Current Record"), QString(), [this] { refreshVehicleRows(false); });
    actRefreshAll = action("actRefreshAll", QStringLiteral("Refresh All"), QString(), [this] {
        if (adsCars->Active())
            openCars();
    });

    popSaleLineCars = Named("popSaleLineCars", new QMenu(this));
    popSaleLineCars->addAction(actRefreshRecord);
    popSaleLineCars->addAction(actRefreshAll);
    popSaleLineCars->addSeparator();
    popSaleLineCars->addAction(actBiddingHistory);
    AttachGridPopup(gridSaleLineCars, popSaleLineCars, [this] { UpdateActions(); });

    gridSaleLineCars->Model()->SetRowColour([cars = adsCars](int row) { return vbCarColour(cars, row); });

    cboMessage->addItems(TMruHistory(kVbMessageSection).DropDownItems());
    for (const QString &fixed : {QStringLiteral("Going..."), QStringLiteral("Gone!")}) {
        if (cboMessage->findText(fixed) < 0)
            cboMessage->addItem(fixed);
    }
    cboMessage->setCurrentIndex(-1);
}

void TfrmVirtualBidding::updateCarsListActions()
{
    const bool row = RowPresent();
    const bool idle = row && !BidsOpen && !SaleInProgress && rowInteger("IS_PAID") != 1;
    const bool billedOrPaid = !rowText("VENDOR_BILLED_DATE").isEmpty() || !rowText("VENDOR_PAID_DATE").isEmpty();
    // Each clearing stands on its own right: a role without the restricted one still clears the
    // bids of vehicles whose vendor was neither billed nor paid.
    const bool clearable = idle && rowInteger("BIDDER_ID") > 0 && rowInteger("IS_SOLD") > 0;
    actClearBidRestricted->setEnabled(actClearBidRestricted->isVisible() && clearable);
    actClearBid->setEnabled(actClearBid->isVisible() && clearable && !billedOrPaid);
    QAction *clear = billedOrPaid ? actClearBidRestricted : actClearBid;
    btnClearBid->setProperty("clearAction", QVariant::fromValue<QAction *>(clear));
    btnClearBid->setToolTip(clear->statusTip());
    btnClearBid->setEnabled(clear->isEnabled());
    actBiddingHistory->setEnabled(row);
    actRefreshRecord->setEnabled(row);
    actRefreshAll->setEnabled(adsCars->Active());
}

void TfrmVirtualBidding::ClearBid()
{
    if (!m_dataModule || !RowPresent())
        return;
    const auto progress = Progress.Scope(QStringLiteral("Clear Bid in process..."));
    const int inventoryId = int(rowInteger("ID"));
    if (!m_dataModule->ConfirmClearBid(inventoryId, AuctionId))
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do you really want to clear Current Bid for this Vehicle?")))
        return;
    try {
        m_dataModule->ClearBid(AuctionId, inventoryId);
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    refreshVehicleRows(false);
    // The cleared row is handled as a row just moved to (the whole-car console writes its
    // auction data again).
    Q_EMIT adsCars->afterScroll();
    UpdateActions();
}

void TfrmVirtualBidding::rememberMessage(const QString &text)
{
    TMruHistory history(kVbMessageSection);
    history.Add(text);
    const int known = cboMessage->findText(text);
    if (known >= 0)
        cboMessage->removeItem(known);
    cboMessage->insertItem(0, text);
    while (cboMessage->count() > TMruHistory::MaxEntries)
        cboMessage->removeItem(cboMessage->count() - 1);
}
