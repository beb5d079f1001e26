/*
 * Lets the clerk settle the start price of one auction vehicle: typed in, taken from the current
 * online bid, or worked out as a percentage of the ACV or the minimum bid. PrepareData adds the
 * auction to the query, LoadData fills the percent boxes and then picks the first type, and
 * SetType or a change in a percent box rewrites the price text. That text is the only place the
 * price is kept: GetStartPrice parses it on each call, and ValidateData accepts it only above
 * zero.
 */
#include "auctions/vbstartprice.h"
#include "auctions/auctionamounts.h"
#include "auctions/auctionservices.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>


TfrmVBStartPrice::TfrmVBStartPrice(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , grpTypes(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmVBStartPrice"));
    setWindowTitle(QStringLiteral("Start Price"));
    resize(560, 520);
    // The left join keeps a vehicle that has no sale line; its two percentages are then null and
    // load as 0.
    adsMaster->SetSQL(QStringLiteral(
        "select AI.auction_id,AI.sale_line_id,AI.id,AI.seq_order,AI.ctrl_num,AI.acv, AI.year,AI.make,AI.model,AI.color,AI.vin,"
        "AI.picture1,AI.bidder_id, AI.minimum_bid,AI.sale_line_name,AI.code,AI.the_date,AI.vendor_name, "
        "AI.filing_entity_name,AI.run_number,AI.bidmaxbid,AI.bidcurbid, SL.percent_acv,SL.percent_minimum_bid, "
        "(select sum(IC.amount) as total_charges from pl_inventory_charges IC where IC.inventory_id=AI.id) as total_charges "
        "from v_pl_auction_inventory AI left join pl_sale_line SL on SL.id=AI.sale_line_id "
        "where AI.auction_id=:auction_id and AI.id=:key"));
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *name : {"ACV", "MINIMUM_BID", "BIDCURBID", "BIDMAXBID", "TOTAL_CHARGES"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = QStringLiteral("#,##0.00");
    });

    // The label starts out on pnlClient, but adding it to a layout moves it to the group box that
    // owns the layout.
    const auto text = [this](const char *name, const char *field) {
        auto *label = Named(name, new TDBText(pnlClient));
        label->SetDataSource(adsMaster, QLatin1String(field));
        return label;
    };
    grpAuction = Named("grpAuction", new QGroupBox(QStringLiteral("Auction"), pnlClient));
    auto *auction = new QHBoxLayout(grpAuction);
    for (const auto &[caption, name, field] : {std::tuple{"Date", "dbtDate", "THE_DATE"}, std::tuple{"Code", "dbtCode", "CODE"},
                                               std::tuple{"Sale", "dbtSaleLine", "SALE_LINE_NAME"}}) {
        auction->addWidget(new QLabel(QLatin1String(caption), grpAuction));
        auction->addWidget(text(name, field), 1);
    }

    grpVehicleInfo = Named("grpVehicleInfo", new QGroupBox(QStringLiteral("Vehicle Info"), pnlClient));
    auto *info = new QGridLayout(grpVehicleInfo);
    int row = 0;
    for (const auto &[caption, name, field] :
         {std::tuple{"Run #", "dbtRunNumber", "RUN_NUMBER"}, std::tuple{"Stock #", "dbtStockNumber", "CTRL_NUM"},
          std::tuple{"Year", "dbtYear", "YEAR"}, std::tuple{"Make", "dbtMake", "MAKE"}, std::tuple{"Model", "dbtModel", "MODEL"},
          std::tuple{"Color", "dbtColor", "COLOR"}, std::tuple{"VIN", "dbtVin", "VIN"}, std::tuple{"Charges", "dbtCharges", "TOTAL_CHARGES"}}) {
        info->addWidget(new QLabel(QLatin1String(caption), grpVehicleInfo), row, 0);
        info->addWidget(text(name, field), row++, 1);
    }
    TDBText *filing = text("dbtFilingEntity", "FILING_ENTITY_NAME");
    QFont bold = filing->font();
    bold.setBold(true);
    filing->setFont(bold);
    filing->setAlignment(Qt::AlignCenter);
    filing->setWordWrap(true);
    info->addWidget(filing, row++, 0, 1, 2);
    imgCar = Named("imgCar", new QLabel(grpVehicleInfo));
    imgCar->setFixedSize(200, 150);
    imgCar->setFrameShape(QFrame::Box);
    // The eight fields fill rows 0 to 7 and the filing entity row 8, so row is 9 here and the
    // picture spans all nine.
    info->addWidget(imgCar, 0, 2, row, 1);

    rgType = Named("rgType", new QGroupBox(QStringLiteral("Start Price Type"), pnlClient));
    auto *types = new QGridLayout(rgType);
    const QStringList captions = {QStringLiteral("First Physical Bid"), QStringLiteral("Winning Online Bid"), QStringLiteral("% ACV"),
                                  QStringLiteral("% Min. Bid")};
    // The index of a caption becomes both its grid row and its button id, and SetType compares
    // that id with the type constants. The captions therefore have to stand in the order of those
    // constants.
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), rgType);
        button->setObjectName(QStringLiteral("rbType%1").arg(i));
        grpTypes->addButton(button, i);
        types->addWidget(button, i, 0);
    }
    types->addWidget(text("dbtOnlineBid", "BIDCURBID"), WinningOnlineBid, 1);
    types->addWidget(text("dbtAcv", "ACV"), PercentAcv, 1);
    types->addWidget(text("dbtMinimumBid", "MINIMUM_BID"), PercentMinimumBid, 1);
    speAcv = Named("speAcv", new QSpinBox(rgType));
    speMinBid = Named("speMinBid", new QSpinBox(rgType));
    for (QSpinBox *box : {speAcv, speMinBid}) {
        box->setRange(0, 100);
        box->setSuffix(QStringLiteral(" %"));
        // Both start disabled; SetType enables the one that belongs to the chosen type.
        box->setEnabled(false);
    }
    types->addWidget(speAcv, PercentAcv, 2);
    types->addWidget(speMinBid, PercentMinimumBid, 2);

    edtStartPrice = Named("edtStartPrice", new QLineEdit(pnlClient));
    auto *price = new QHBoxLayout;
    price->addWidget(new QLabel(QStringLiteral("Start Price"), pnlClient));
    price->addWidget(edtStartPrice, 1);

    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(grpAuction);
    layout->addWidget(grpVehicleInfo);
    layout->addWidget(rgType);
    layout->addLayout(price);
    layout->addStretch(1);

    // idClicked comes from a user's click and not from setChecked, so SetType can check a button
    // itself without being called again.
    connect(grpTypes, &QButtonGroup::idClicked, this, &TfrmVBStartPrice::SetType);
    // textChanged also fires when LoadData sets the value, so these two handlers can write a price
    // while the window is loading.
    connect(speAcv, &QSpinBox::textChanged, this, [this] { recompute(PercentAcv); });
    connect(speMinBid, &QSpinBox::textChanged, this, [this] { recompute(PercentMinimumBid); });
    connect(edtStartPrice, &QLineEdit::returnPressed, btnOk, &QPushButton::click);
}

// Gives the percentage of base as a price in whole hundreds. For 12,345.50 at "15 %" the base
// becomes 12,346, and 12,346 * 15 / 10,000 = 1.8519 * 10 = 18.519 rounds to 19, so the price is
// 1900.
qint64 TfrmVBStartPrice::PercentPrice(Money base, const QString &percentText)
{
    QString digits = percentText;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    qint64 percent = digits.trimmed().toLongLong(&ok);
    // Text without a number, such as a box emptied while typing, counts as 1 percent.
    if (!ok)
        percent = 1;
    // Both roundings go to the nearest, halves to the even neighbour: the base to whole dollars,
    // then its share to whole hundreds.
    const Money whole = base.rounded(Money::Step::Whole);
    // Dividing by 10,000 instead of 100 leaves the share in hundreds, so rounding to whole units
    // rounds the price to hundreds. 1000 at 25 percent gives 2.5, which goes to 2 and a price of
    // 200; 400 at 10 percent gives 0.4 and a price of 0, which ValidateData refuses.
    return 100 * WholeDollarsOf(whole.times(Rate::ratio(percent, 10000), Money::Step::Whole));
}

// Only a plain whole number is read: " 1500 " gives 1500, while "1,500", "1500.50" and an empty
// text give 0. A minus sign is accepted, so the result can be negative.
qint64 TfrmVBStartPrice::PriceOf(const QString &text)
{
    bool ok = false;
    const qint64 price = text.trimmed().toLongLong(&ok);
    return ok ? price : 0;
}

qint64 TfrmVBStartPrice::GetStartPrice() const
{
    return PriceOf(edtStartPrice->text());
}

// A closed dataset or an unknown field gives an invalid QVariant, which the callers turn into a
// number without checking.
QVariant TfrmVBStartPrice::masterValue(const char *field) const
{
    const TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->Value() : QVariant();
}

// The two types without a percentage fall through and leave the price as it is.
void TfrmVBStartPrice::recompute(int type)
{
    if (type == PercentAcv)
        edtStartPrice->setText(QString::number(PercentPrice(AmountOf(masterValue("ACV")), speAcv->text())));
    else if (type == PercentMinimumBid)
        edtStartPrice->setText(QString::number(PercentPrice(AmountOf(masterValue("MINIMUM_BID")), speMinBid->text())));
}

void TfrmVBStartPrice::SetType(int type)
{
    // After a click the button is already checked; the call from LoadData is the one that may have
    // to check it.
    if (QAbstractButton *button = grpTypes->button(type); button && !button->isChecked())
        button->setChecked(true);
    speAcv->setEnabled(type == PercentAcv);
    speMinBid->setEnabled(type == PercentMinimumBid);
    // Reset for every type, and set again only in the online bid case.
    UseOnlineBid = false;
    switch (type) {
    case FirstPhysicalBid:
        edtStartPrice->clear();
        break;
    case WinningOnlineBid: {
        // A null bid empties the box, while a bid of 0 shows 0. 1500.00 is written as 1500;
        // 1500.50 keeps its cents, and PriceOf then reads it as 0.
        const TField *bid = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("BIDCURBID")) : nullptr;
        const Money amount = bid ? AmountOf(bid->Value()) : Money();
        // Cents stay visible, so a bid that is no whole amount cannot be confirmed.
        edtStartPrice->setText(!bid || bid->IsNull() ? QString()
                               : amount.rounded(Money::Step::Whole) == amount ? QString::number(WholeDollarsOf(amount))
                                                                              : amount.toDecimalText());
        // Typing over the price does not change this flag; only choosing a type does.
        UseOnlineBid = true;
        break;
    }
    default:
        recompute(type);
    }
    edtStartPrice->setFocus();
}

void TfrmVBStartPrice::PrepareData()
{
    // The query asks for the auction as well as the vehicle, so AuctionId has to be set before
    // this runs.
    TfrmEditData::PrepareData();
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
}

void TfrmVBStartPrice::LoadData()
{
    TfrmEditData::LoadData();
    showCarPicture();
    // Percentages, not amounts: whole percents, the fraction cut off.
    speAcv->setValue(int(masterValue("PERCENT_ACV").toDouble()));
    // The box limits the value to 0 to 100: 12.75 becomes 12, 120 becomes 100 and null becomes 0.
    speMinBid->setValue(int(masterValue("PERCENT_MINIMUM_BID").toDouble()));
    // Has to come last: filling the percent boxes can write a computed price, and choosing the
    // first type clears it, so the clerk starts with an empty box.
    SetType(FirstPhysicalBid);
}

void TfrmVBStartPrice::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    // SetType may have set the focus while the window was still hidden, so it is set again as the
    // window shows.
    edtStartPrice->setFocus();
}

// One test covers an empty box, an amount with cents, a negative number and a percentage that
// rounded down to 0, since PriceOf gives 0 or less for each.
bool TfrmVBStartPrice::ValidateData()
{
    // An opening bid is a positive whole amount.
    return GetStartPrice() > 0;
}

void TfrmVBStartPrice::ShowValidationMessages()
{
    // The refused price stays in its box, selected for the clerk to type over.
    edtStartPrice->setFocus();
    edtStartPrice->selectAll();
}

void TfrmVBStartPrice::showCarPicture()
{
    // The data module's "Load Picture" switch decides whether photos are fetched at all.
    TdmMain *dm = DataModule();
    const TField *file = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("PICTURE1")) : nullptr;
    // The id is read only when there is a row; without one it is 0.
    const qint64 carId = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
    const QPixmap picture = dm && dm->mniLoadPicture->isChecked() && file ? LoadAuctionCarPicture(dm, carId, file->AsString()) : QPixmap();
    // An empty pixmap clears the photo of the vehicle shown before. A photo keeps its proportions
    // inside the 200 by 150 label: 800 by 400 becomes 200 by 100.
    imgCar->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(imgCar->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
