/*
 * Adapts the auctioneer screen for whole-car sales by reworking the widgets the base constructor
 * has built. Rows that the combined vehicle line replaces are hidden, further dataset texts and an
 * announcement memo are appended to the same grid, and a row of five lights goes under the
 * vehicle. Light states travel as a string of characters, which LitLights turns into flags and
 * ApplyLights into panel colours. Binding extends the base binding, so one call ties both sets of
 * texts to the same dataset.
 */
#include "auctions/auctionerscreenwholecars.h"

#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/formbuilder.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

// Green, yellow, red, blue, white by position. The same index picks the character in LitLights and
// the panel in ApplyLights, so the order must agree in all three.
const std::array<QColor, TfrmAuctionerScreenWholeCars::kLights> TfrmAuctionerScreenWholeCars::LightColors = {
    QColor(0, 128, 0), QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 255)};

namespace {

// Hides a control's row: the control and the caption that names it.
void hideRow(QWidget *control, bool keepControl = false)
{
    // The caption is found through its buddy link among the direct children of the control's
    // parent; a label without that link would stay visible.
    for (QLabel *label : control->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control)
            label->hide();
    }
    // With keepControl just the caption goes and the value remains on show.
    if (!keepControl)
        control->hide();
}

} // namespace

TfrmAuctionerScreenWholeCars::TfrmAuctionerScreenWholeCars(QWidget *parent)
    : TfrmAuctionerScreen(parent)
{
    setObjectName(QStringLiteral("frmAuctionerScreenWholeCars"));
    // The dealer screen names the car by its vehicle line; run number and VIN stay uncaptioned.
    for (QWidget *control : {static_cast<QWidget *>(dbtYear), static_cast<QWidget *>(dbtMake), static_cast<QWidget *>(dbtModel),
                             static_cast<QWidget *>(dbtColor), static_cast<QWidget *>(dbtAcv)})
        hideRow(control);
    hideRow(dbtRunNumber, true);
    hideRow(dbtVin, true);

    // The cast is unchecked: it relies on the base class giving this panel a grid layout, so a
    // change of layout there must be followed here.
    auto *rows = static_cast<QGridLayout *>(pnlVehicleInfo->layout());
    // New rows start below those of the base class; hidden rows keep their numbers and are counted
    // too.
    int row = rows->rowCount();
    // Appends one row and moves the row counter on. An empty caption makes no label, but the text
    // still goes in the second column, in line with the others.
    const auto add = [&](const QString &caption, const char *name) {
        auto *text = Named(name, new TDBText(pnlVehicleInfo));
        text->setWordWrap(true);
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, pnlVehicleInfo);
            label->setBuddy(text);
            rows->addWidget(label, row, 0);
        }
        rows->addWidget(text, row++, 1);
        return text;
    };
    dbtVehicle = add(QString(), "dbtVehicle");
    dbtMiles = add(QStringLiteral("Miles"), "dbtMiles");
    dbtVendor = add(QString(), "dbtVendor");
    dbtOptions = add(QString(), "dbtOptions");
    dbtTitle = add(QStringLiteral("Title"), "dbtTitle");
    dbtFloor = add(QStringLiteral("Floor"), "dbtFloor");
    dbtInternalStatus = add(QString(), "dbtInternalStatus");
    dbtPreviousMax = add(QStringLiteral("Prev.Max"), "dbtPreviousMax");
    auto *announcements = new QLabel(QStringLiteral("Announcements:"), pnlVehicleInfo);
    rows->addWidget(announcements, row++, 0, 1, 2);
    memoAnnouncement = Named("memoAnnouncement", new TDBMemo(pnlVehicleInfo));
    // Closed twice: on the data link against writing to the dataset, and on the widget against
    // typing.
    memoAnnouncement->DataLink().SetReadOnly(true);
    memoAnnouncement->setReadOnly(true);
    memoAnnouncement->setMaximumHeight(90);
    announcements->setBuddy(memoAnnouncement);
    rows->addWidget(memoAnnouncement, row++, 0, 1, 2);

    auto *lights = Named("pnlLights", new QFrame(grpCurrentVehicle));
    auto *lightRow = new QHBoxLayout(lights);
    // The lights are bare coloured frames, so the accessible name is what tells a screen reader
    // which is which.
    const auto light = [&](const char *name, const QString &caption) {
        auto *panel = Named(name, new QFrame(lights));
        panel->setFrameShape(QFrame::Box);
        panel->setMinimumSize(60, 40);
        panel->setAccessibleName(caption);
        lightRow->addWidget(panel);
        return panel;
    };
    pnlGreen = light("pnlGreen", QStringLiteral("Green Light"));
    pnlYellow = light("pnlYellow", QStringLiteral("Yellow Light"));
    pnlRed = light("pnlRed", QStringLiteral("Red Light"));
    pnlBlue = light("pnlBlue", QStringLiteral("Blue Light"));
    pnlWhite = light("pnlWhite", QStringLiteral("White Light"));
    if (auto *vehicle = qobject_cast<QHBoxLayout *>(grpCurrentVehicle->layout())) {
        // The lights go under the vehicle: the group's row becomes a column of two rows.
        auto *column = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        // Taking an item out passes its ownership to this code, and adding it to the new row
        // passes it on. The loop takes index 0 each time because the remaining items move up.
        while (vehicle->count() > 0) {
            QLayoutItem *item = vehicle->takeAt(0);
            top->addItem(item);
        }
        // Stretch factors belong to the layout, not to the items, so the equal halves of the base
        // class have to be set again.
        top->setStretch(0, 1);
        top->setStretch(1, 1);
        column->addLayout(top, 1);
        column->addWidget(lights);
        vehicle->addLayout(column);
    }
    // An empty array means all flags false, so the screen starts with its lights out. This must
    // come after the five panels are made.
    ApplyLights({});
}

std::array<bool, TfrmAuctionerScreenWholeCars::kLights> TfrmAuctionerScreenWholeCars::LitLights(const QString &lights)
{
    // Starts with all lights off, so a short string leaves the rest dark and characters beyond the
    // fifth are ignored. "101" lights green and red; a character other than 1 counts as off.
    std::array<bool, kLights> lit{};
    for (int i = 0; i < kLights && i < lights.size(); ++i)
        lit[size_t(i)] = lights.at(i) == u'1';
    return lit;
}

void TfrmAuctionerScreenWholeCars::BindVehicles(TAstaClientDataSet *vehicles)
{
    // The base binds its own texts first, the hidden ones included; the fields below are
    // additional.
    TfrmAuctionerScreen::BindVehicles(vehicles);
    m_vehicles = vehicles;
    const std::pair<TDBText *, const char *> fields[] = {
        {dbtMiles, "MILEAGE_CURRENT"}, {dbtVehicle, "VEHICLE"},         {dbtVendor, "VENDOR_NAME"},          {dbtOptions, "CAR_OPTIONS"},
        {dbtTitle, "TITLE_STATE"},     {dbtFloor, "MINIMUM_BID"},       {dbtInternalStatus, "INTERNAL_STATUS"}, {dbtPreviousMax, "PREVIOUS_MAXBID"}};
    for (const auto &[text, field] : fields)
        text->SetDataSource(vehicles, QLatin1String(field));
    memoAnnouncement->SetDataSource(vehicles, QStringLiteral("ANNOUNCEMENT"));
}

void TfrmAuctionerScreenWholeCars::ApplyLights(const std::array<bool, kLights> &lit)
{
    // The list has to hold a panel for each of the kLights positions, since at() does not allow an
    // index beyond the end.
    const QList<QFrame *> panels = LightPanels();
    for (int i = 0; i < kLights; ++i) {
        QFrame *panel = panels.at(i);
        QPalette palette = panel->palette();
        // An unlit light takes the neutral colour rather than disappearing, so the row keeps its
        // shape.
        palette.setColor(QPalette::Window, lit[size_t(i)] ? LightColors[size_t(i)] : Neutral());
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
}
