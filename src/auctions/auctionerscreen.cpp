/*
 * Builds the large auction display and drives it from the console. Vehicle texts follow the
 * current row of a bound dataset, the picture is pushed in or fetched through a callback, and
 * sale-line events set the bid labels and panel colours. The screen keeps no bidding state of its
 * own: what it shows is whatever the last event, row or picture left in its widgets. Each showing
 * starts from cleared labels and neutral panels.
 */
#include "auctions/auctionerscreen.h"

#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/formbuilder.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QColor TfrmAuctionerScreen::Yellow(255, 255, 0);
const QColor TfrmAuctionerScreen::Red(255, 0, 0);
const QColor TfrmAuctionerScreen::LightGreen(168, 255, 168);
const QColor TfrmAuctionerScreen::White(255, 255, 255);

namespace {

// The height is set in pixels, so it does not follow the point size of the application's font.
// Long names and messages wrap instead of widening the window.
QLabel *bigLabel(QWidget *parent, const char *name, int pixels)
{
    auto *label = Named(name, new QLabel(parent));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Sets the colour through the palette; without the automatic fill a child panel would leave its
// background unpainted and the colour would not show.
void paint(QWidget *panel, const QColor &color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

// Scales to the label's size at this moment, so a later resize does not refit the picture. The
// proportions stay: 800 x 400 in a 320 x 240 label becomes 320 x 160. A null picture is passed on
// unscaled and empties the label.
void fitPicture(QLabel *label, const QPixmap &picture)
{
    label->setPixmap(picture.isNull() ? picture : picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Qt::Window makes this a window of its own even with a parent, which then serves as owner and as
// the place to centre on. The widgets made here have parents within the screen, so Qt deletes them
// with it.
TfrmAuctionerScreen::TfrmAuctionerScreen(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAuctionerScreen"));
    setWindowTitle(QStringLiteral("Auctioneer Screen"));
    resize(970, 760);

    grpCurrentVehicle = Named("grpCurrentVehicle", new QGroupBox(QStringLiteral("Current Vehicle"), this));
    pnlVehicleInfo = Named("pnlVehicleInfo", new QFrame(grpCurrentVehicle));
    auto *rows = new TFormRows(pnlVehicleInfo);
    dbtYear = rows->Add(QStringLiteral("Year"), Named("dbtYear", new TDBText(pnlVehicleInfo)));
    dbtMake = rows->Add(QStringLiteral("Make"), Named("dbtMake", new TDBText(pnlVehicleInfo)));
    dbtModel = rows->Add(QStringLiteral("Model"), Named("dbtModel", new TDBText(pnlVehicleInfo)));
    dbtStockNumber = rows->Add(QStringLiteral("Stock #"), Named("dbtStockNumber", new TDBText(pnlVehicleInfo)));
    dbtRunNumber = rows->Add(QStringLiteral("Run #"), Named("dbtRunNumber", new TDBText(pnlVehicleInfo)));
    dbtColor = rows->Add(QStringLiteral("Color"), Named("dbtColor", new TDBText(pnlVehicleInfo)));
    dbtVin = rows->Add(QStringLiteral("VIN"), Named("dbtVin", new TDBText(pnlVehicleInfo)));
    dbtAcv = rows->Add(QStringLiteral("ACV"), Named("dbtAcv", new TDBText(pnlVehicleInfo)));
    pnlVehicleInfo->setLayout(rows);
    pnlPhoto = Named("pnlPhoto", new QFrame(grpCurrentVehicle));
    NextCarImage = Named("NextCarImage", new QLabel(pnlPhoto));
    NextCarImage->setAlignment(Qt::AlignCenter);
    NextCarImage->setMinimumSize(320, 240);
    auto *photo = new QVBoxLayout(pnlPhoto);
    photo->addWidget(NextCarImage);
    auto *vehicle = new QHBoxLayout(grpCurrentVehicle);
    vehicle->addWidget(pnlVehicleInfo, 1);
    vehicle->addWidget(pnlPhoto, 1);

    grpCurrentBid = Named("grpCurrentBid", new QGroupBox(QStringLiteral("Current BID"), this));
    pnlCurrentBid = Named("pnlCurrentBid", new QFrame(grpCurrentBid));
    lblWinner = bigLabel(pnlCurrentBid, "lblWinner", 67);
    lblLastPrice = bigLabel(pnlCurrentBid, "lblLastPrice", 133);
    lblText = bigLabel(pnlCurrentBid, "lblText", 40);
    auto *bid = new QVBoxLayout(pnlCurrentBid);
    bid->addWidget(lblWinner);
    bid->addWidget(lblLastPrice);
    bid->addWidget(lblText, 1);
    auto *bidGroup = new QVBoxLayout(grpCurrentBid);
    bidGroup->addWidget(pnlCurrentBid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpCurrentVehicle);
    layout->addWidget(grpCurrentBid, 1);
}

// Read from the current palette at each call, so it follows the widget's colours instead of a
// fixed grey.
QColor TfrmAuctionerScreen::Neutral() const
{
    return palette().color(QPalette::Button);
}

// Ties each text to a column of the dataset. From then on the texts need no call when the row
// changes; the picture does, through ShowPicture.
void TfrmAuctionerScreen::BindVehicles(TAstaClientDataSet *vehicles)
{
    const std::pair<TDBText *, const char *> fields[] = {
        {dbtRunNumber, "RUN_NUMBER"}, {dbtStockNumber, "CTRL_NUM"}, {dbtYear, "YEAR"}, {dbtMake, "MAKE"},
        {dbtModel, "MODEL"},          {dbtColor, "COLOR"},          {dbtVin, "VIN"},   {dbtAcv, "ACV"}};
    for (const auto &[text, field] : fields)
        text->SetDataSource(vehicles, QLatin1String(field));
}

void TfrmAuctionerScreen::ShowPicture(const QPixmap &picture, const QString &pictureHint, const QString &stockHint)
{
    fitPicture(NextCarImage, picture);
    NextCarImage->setToolTip(pictureHint);
    dbtStockNumber->setToolTip(stockHint);
}

void TfrmAuctionerScreen::CopyConsolePicture()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (!ConsolePicture)
        return;
    fitPicture(NextCarImage, ConsolePicture());
}

void TfrmAuctionerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What an earlier sale left behind is wiped at each showing, before the console's present
    // picture is fetched.
    ClearBidLabels();
    CopyConsolePicture();
    SetVehiclePanelsColor(Neutral());
    SetBidPanelColor(Neutral());
    // Puts the middle of the screen on the middle of the owner's window. At 970 x 760 its own
    // centre is (484, 379), so an owner centred at (800, 500) puts the top left corner at (316,
    // 121). Without a parent the position is left alone.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
}

void TfrmAuctionerScreen::SetVehiclePanelsColor(const QColor &color)
{
    paint(pnlVehicleInfo, color);
    paint(pnlPhoto, color);
}

void TfrmAuctionerScreen::SetBidPanelColor(const QColor &color)
{
    paint(pnlCurrentBid, color);
}

void TfrmAuctionerScreen::ClearBidLabels()
{
    lblWinner->clear();
    lblLastPrice->clear();
    lblText->clear();
}

QString TfrmAuctionerScreen::BidderName(const QString &text)
{
    // "104 Smith Motors" gives "Smith Motors", and "Smith" without a blank stays whole. The cut
    // keeps the blank itself, which the trimming removes.
    const qsizetype blank = text.indexOf(u' ');
    return (blank < 0 ? text : text.mid(blank)).trimmed();
}

// Every event first replaces the message line, even one whose name is not handled below; an event
// without a text empties it. The name is compared trimmed and in upper case.
void TfrmAuctionerScreen::ShowVBMessage(const ParamList &event)
{
    const ParamItem *text = event.find("text");
    lblText->setText(text ? text->toString() : QString());
    const QString name = event.asString("MsgName").trimmed().toUpper();
    // A new vehicle comes up: its panels turn yellow, and the price and holder of the previous one
    // go. The message just set stays.
    if (name == QLatin1String("PENDING_CAR")) {
        CopyConsolePicture();
        SetVehiclePanelsColor(Yellow);
        SetBidPanelColor(Neutral());
        lblLastPrice->clear();
        lblWinner->clear();
    } else if (name == QLatin1String("BID")) {
        if (const ParamItem *bidder = event.find("bidderid")) {
            const QString who = BidderName(text ? text->toString() : QString());
            // Bidder id 1 stands for the floor and gives a white panel; other ids count as
            // internet bids and give a yellow one. An event without a bidder id leaves holder and
            // colour as they were.
            const bool floor = bidder->toInteger() == 1;
            SetBidPanelColor(floor ? White : Yellow);
            lblWinner->setText((floor ? QStringLiteral("Floor: %1...") : QStringLiteral("Internet: %1...")).arg(who));
        }
        // Whole dollars without separators, such as "$1500". The price is independent of the
        // bidder: either can arrive without the other.
        if (const ParamItem *amount = event.find("amt"))
            lblLastPrice->setText(QStringLiteral("$") + QString::number(amount->toInteger()));
    } else if (name == QLatin1String("NO_SALE")) {
        // Clearing the labels also removes the message this same event set above.
        SetVehiclePanelsColor(Neutral());
        SetBidPanelColor(Neutral());
        ClearBidLabels();
    } else if (name == QLatin1String("SALE_LINE_PAUSED")) {
        // The bid panel is not touched, so the standing bid stays readable during a pause.
        SetVehiclePanelsColor(Yellow);
    }
}
