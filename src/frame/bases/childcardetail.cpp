// The detail panel of the vehicle lists: the current vehicle's row, read again as the list moves,
// with its values, comments and network figures on the panel's pages, and the captions that open
// the editors of the yard, the vendor, the pickup place and the buyer.
#include "contracts/configuration.h"
#include "contracts/intake.h"
#include "frame/bases/childcardata.h"
#include "frame/tabs/seam.h"

#include "common/money.h"
#include "contracts/parties.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// Reads the list's current vehicle into a detail dataset opened by id and shows it on the panel's
// pages. openDetail reopens the dataset when the key has changed or the data is stale, and
// showDetail fills the labels from it, so buildDetailPages must have created them first. A value
// label carries its column in a "field" property and in its object name; these tie together the
// page layout, the filling loop and the clickable labels. The edit links read their ids from the
// same dataset at the time of the click, and an editor that reports success has the record read
// again.
void TfrmChildCarData::openDetail()
{
    TParam *id = adsDetail->FindParam(QStringLiteral("id"));
    if (!id || !adsMaster->Connection() || !DataAccessEnabled())
        return;
    const QVariant key = CurrentKey();
    // An open dataset on the same key is kept, so repeated calls for one vehicle cost no query
    // unless m_detailStale asks for a fresh read.
    if (adsDetail->Active() && id->Value() == key && !m_detailStale)
        return;
    // One stale mark leads to one reread, so the flag is cleared as soon as the decision is made.
    // The close comes before the null test below, so that a list without a current row does not
    // keep the previous vehicle open.
    m_detailStale = false;
    adsDetail->Close();
    if (key.isNull())
        return;
    // The parameter has to be set before the open, and it is also what the next call compares with
    // CurrentKey() to see whether the vehicle changed.
    id->SetValue(key);
    try {
        adsDetail->Open();
    } catch (...) {
        // The panel stays empty; the list itself is unaffected.
    }
    UpdateActions();
}

// Rewrites the whole panel from the detail row and also serves to clear it: without a row, or for
// a column the query lacks, a lookup yields an invalid value, which becomes empty text or 0 in the
// tests below.
void TfrmChildCarData::showDetail()
{
    const bool row = adsDetail->Active() && !adsDetail->IsEmpty();
    const auto value = [this, row](const char *name) -> QVariant {
        TField *field = row ? adsDetail->FindField(QLatin1String(name)) : nullptr;
        return field ? field->Value() : QVariant();
    };
    const auto number = [&](const char *name) { return value(name).toDouble(); };
    const auto text = [&](const char *name) { return TField::ValueText(value(name)); };
    // What a data-aware label shows: the field through its display format.
    const auto shown = [this, row](const QString &name) {
        const TField *field = row ? adsDetail->FindField(name) : nullptr;
        return field ? field->DisplayText() : QString();
    };
    // The loop reaches the labels of the various pages at once, so a column that appears on two of
    // them, such as LOSS_DATE, is filled in both. Captions have no "field" property and are
    // skipped.
    const QList<QLabel *> labels = pnlBottom->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString field = label->property("field").toString();
        if (field.isEmpty())
            continue;
        // This name is put together from three columns: Austin, TX and 78701 give "Austin, TX
        // 78701". The three-argument arg() replaces in one pass, so a percent sign inside a value
        // is not taken for a placeholder. LOCATION_PHONE below is likewise resolved here, to the
        // business or the home number.
        if (field == QLatin1String("LOCATION_CITY_STATE_ZIP"))
            label->setText(row ? QStringLiteral("%1, %2 %3").arg(text("location_city"), text("location_state"), text("location_zip"))
                               : QString());
        else if (field == QLatin1String("LOCATION_PHONE"))
            label->setText(text(number("business_location") == 1 ? "phone_business" : "phone_home"));
        else
            label->setText(shown(field));
    }
    // The caption must follow the same business_location test as the phone number above, or the
    // number would stand under the wrong heading. Without a row it falls back to "Residential:".
    if (auto *caption = findChild<QLabel *>(QStringLiteral("lblBUSINESS_OR_RESIDENTIAL")))
        caption->setText(number("business_location") == 1 ? QStringLiteral("Business:") : QStringLiteral("Residential:"));
    // With a row present, action_pending equal to 1 gives the pending text, and other values, an
    // empty one included, count as closed.
    lblClosed->setText(!row ? QString()
                       : number("action_pending") == 1 ? QStringLiteral("Action Pending")
                                                        : QStringLiteral("Closed - %1").arg(text("closed_date")));
    // Yellow marks the same closed state as lblClosed. The empty style sheet takes the colour off
    // again when the list moves on to a pending vehicle.
    gridDetail->setStyleSheet(row && number("action_pending") != 1 ? QStringLiteral("QTableView { background: #FFFF66; }")
                                                                    : QString());
    lblNeedsAttention->setVisible(row && number("needs_attention") == 1);
    lblAuctionDate->setText(text("last_auction_date"));
    // An auction_id below 1 means no auction and clears the tip. Otherwise code A7, line Blue and
    // run 42 give a tip that starts with the date and goes on ": A7 - Blue - 42".
    lblAuctionDate->setToolTip(number("auction_id") < 1 ? QString()
                                                        : QStringList{text("last_auction_date"), text("auction_code")}.join(QStringLiteral(": "))
                                                              + QStringLiteral(" - ") + text("sale_line_name")
                                                              + QStringLiteral(" - ") + text("run_number"));
    // Both panels are hidden first, so that at most one shows afterwards: neither when
    // network_vehicle is 0, pnlDovrel when there is a dovrel_inventory_id, and pnlNetwork
    // otherwise.
    pnlNetwork->hide();
    pnlDovrel->hide();
    if (row && number("network_vehicle") != 0) {
        if (number("dovrel_inventory_id") != 0) {
            pnlDovrel->show();
            // A missing or unreadable amount counts as zero, so one absent figure does not spoil
            // the sums.
            const auto amount = [&](const char *name) { return Money::fromVariant(value(name)).value_or(Money()); };
            const Money charges = amount("dovrel_pool_charges") + amount("dovrel_adv_charges");
            txtDovrelTotalCharges->setText(QLatin1Char(' ') + charges.format());
            // Proceeds are shown once a bid is paid; with zero paid the figure stays blank instead
            // of turning negative. For example, 1000 paid, charges of 120 + 30 and prepaids of 50
            // give 1000 - 150 + 50 = 900.
            const Money paid = amount("bid_paid");
            txtDovrelProceed->setText(!paid.isZero() ? QLatin1Char(' ') + (paid - charges + amount("dovrel_adv_prepaids")).format() : QString());
        } else {
            pnlNetwork->show();
        }
    }
    const bool balance = !Money::fromVariant(value("fin_result")).value_or(Money()).isZero();
    lblProceeds->setToolTip(balance ? QStringLiteral("Current Vehicle Balance is : ") + shown(QStringLiteral("fin_result")) : QString());
    updateDetailLinks();
    UpdateActions();
}

// Shows the cmts text of the current tracking row, or an empty memo when that dataset is closed,
// empty or lacks the column.
void TfrmChildCarData::showComment()
{
    TField *cmts = adsTracking->Active() && !adsTracking->IsEmpty() ? adsTracking->FindField(QStringLiteral("cmts")) : nullptr;
    memoCmts->setPlainText(cmts ? cmts->AsString() : QString());
    // A comment of several lines shows on light orange, so that the user scrolls for the rest.
    const TField *multi = cmts ? adsTracking->FindField(QStringLiteral("multi")) : nullptr;
    // The normal colour is taken from the application's palette and not from the memo's own,
    // because the memo may still hold the orange of the comment shown before.
    QPalette palette = memoCmts->palette();
    palette.setColor(QPalette::Base, multi && multi->AsInteger() > 0 ? QColor(0xFF, 0xDF, 0xBF)
                                                                   : QApplication::palette(memoCmts).color(QPalette::Base));
    memoCmts->setPalette(palette);
}

// ---- The detail pages -----------------------------------------------------------------------

namespace {

struct TDetailValue
{
    const char *Caption;
    // Also forms the object names "lbl" and "cap" plus the field, by which the links and the
    // double-click previews find their labels. Those lookups skip a name they do not find, so a
    // renamed field loses its link without any message.
    const char *Field;
    // A second value on the same line (a row and its slot, a title's in and out dates), after
    // the separator text.
    const char *Field2 = nullptr;
    const char *Separator = "";
};

// Creates an empty label whose text showDetail supplies later. Its object name need not be unique,
// since a column can stand in several groups: BID_PAID is in both Car Info and Proceeds, and
// findChild would return just one of the two.
QLabel *detailValueLabel(QWidget *parent, const char *field)
{
    auto *value = new QLabel(parent);
    value->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
    value->setProperty("field", QLatin1String(field));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return value;
}

// One group of captioned values, in columns of at most `rows` entries.
QGroupBox *detailValueGroup(QWidget *page, const QString &title, std::initializer_list<TDetailValue> entries, int rows = 8)
{
    auto *group = new QGroupBox(title, page);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    int index = 0;
    for (const TDetailValue &entry : entries) {
        auto *caption = new QLabel(QLatin1String(entry.Caption), group);
        caption->setObjectName(QStringLiteral("cap") + QLatin1String(entry.Field));
        // An entry takes two grid columns, caption and value, and the grid fills downwards. With 7
        // rows, entry 9 goes to row 9 % 7 = 2 and column (9 / 7) * 2 = 2, with its value in column
        // 3. rows must therefore be above 0.
        const int column = (index / rows) * 2;
        grid->addWidget(caption, index % rows, column);
        // Two values share one grid cell through a nested layout, so the column arithmetic stays
        // the same. The caption is named after the first field alone.
        if (entry.Field2) {
            auto *pair = new QHBoxLayout;
            pair->setContentsMargins(0, 0, 0, 0);
            pair->addWidget(detailValueLabel(group, entry.Field));
            if (*entry.Separator)
                pair->addWidget(new QLabel(QLatin1String(entry.Separator), group));
            pair->addWidget(detailValueLabel(group, entry.Field2));
            pair->addStretch();
            grid->addLayout(pair, index % rows, column + 1);
        } else {
            grid->addWidget(detailValueLabel(group, entry.Field), index % rows, column + 1);
        }
        ++index;
    }
    return group;
}

} // namespace

// Creates the labels and panels that showDetail writes to, so it has to run before the first fill.
// A plain column added to a group needs no further code, provided the detail query delivers it and
// the page lies below pnlBottom.
void TfrmChildCarData::buildDetailPages()
{
    auto *details = new QHBoxLayout(tshDetail);
    details->setContentsMargins(2, 2, 2, 2);
    details->addWidget(detailValueGroup(tshDetail, QStringLiteral("Key Dates"),
                                   {{"Loss Date:", "LOSS_DATE"}, {"Call In Date:", "CALL_DATE"}, {"Release Date:", "RELEASE_DATE"},
                                    {"Pickup Date:", "PICKUP_DATE"}, {"Sale Date:", "SALE_DATE"}, {"Buyer Paid:", "PAID_DATE"},
                                    {"Vendor Billed:", "VENDOR_BILLED_DATE"}, {"Vendor Paid:", "VENDOR_PAID_DATE"}}));
    // The 19 entries at 7 to a column make three caption and value pairs of columns, and the
    // stretch of 1 gives this group the spare width of the page.
    details->addWidget(detailValueGroup(tshDetail, QStringLiteral("Car Info"),
                                   {{"Year:", "YEAR"}, {"Make:", "MAKE"}, {"Model:", "MODEL"}, {"Engine:", "ENGINE"},
                                    {"Trim:", "TRIM_LEVEL"}, {"VIN:", "VIN"}, {"Color:", "COLOR"}, {"Mileage:", "MILEAGE_CURRENT"},
                                    {"Yard:", "POOL_LOCATION"}, {"Row/Slot:", "LOT_ROW", "LOT_SLOT"},
                                    {"License:", "LICENSE_PLATE_NUM"}, {"Lic.State:", "LICENSE_PLATE_STATE"},
                                    {"Claim #:", "CLAIM_NUM"}, {"Claimant:", "CLAIMANT"}, {"Insured:", "INSURED"},
                                    {"Damage:", "PRIMARY_DAMAGE"}, {"ACV:", "ACV"}, {"Min Bid:", "MINIMUM_BID"},
                                    {"Sale Amt:", "BID_PAID"}},
                                   7),
                       1);
    auto *status = new QVBoxLayout;
    // The labels kept as members here have no "field" property, because their text or visibility
    // depends on tests or on several columns; showDetail sets them directly. The internal status
    // is a plain column and gets the property instead.
    lblClosed = new QLabel(tshDetail);
    lblClosed->setObjectName(QStringLiteral("lblClosed"));
    lblNeedsAttention = new QLabel(QStringLiteral("Needs Attention"), tshDetail);
    lblNeedsAttention->setObjectName(QStringLiteral("lblNeedsAttention"));
    lblNeedsAttention->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblNeedsAttention->hide();
    auto *internalStatus = new QLabel(tshDetail);
    internalStatus->setObjectName(QStringLiteral("lblINTERNAL_STATUS"));
    internalStatus->setProperty("field", QStringLiteral("INTERNAL_STATUS"));
    lblAuctionDate = new QLabel(tshDetail);
    lblAuctionDate->setObjectName(QStringLiteral("lblAuctionDate"));
    for (QWidget *w : {static_cast<QWidget *>(lblClosed), static_cast<QWidget *>(lblNeedsAttention),
                       static_cast<QWidget *>(internalStatus), static_cast<QWidget *>(lblAuctionDate)})
        status->addWidget(w);
    // A member, because showDetail swaps it with pnlDovrel. Both start hidden until a row tells
    // which one applies.
    pnlNetwork = detailValueGroup(tshDetail, QStringLiteral("Network"),
                             {{"Total Charges:", "NETWORK_TOTAL_CHARGES"}, {"- Auct.Charges:", "NETWORK_POOL_CHARGES"},
                              {"- Adv.Charges:", "NETWORK_ADV_CHARGES"}, {"Prepaids:", "NETWORK_ADV_CHARGES_PAID"},
                              {"Result:", "NETWORK_PROCEED_RESULT"}});
    pnlNetwork->setObjectName(QStringLiteral("pnlNetwork"));
    pnlNetwork->hide();
    status->addWidget(pnlNetwork);
    pnlDovrel = new QWidget(tshDetail);
    pnlDovrel->setObjectName(QStringLiteral("pnlDovrel"));
    auto *dovrel = new QFormLayout(pnlDovrel);
    dovrel->setContentsMargins(0, 0, 0, 0);
    // The two txtDovrel labels hold sums that showDetail computes, so they carry no "field"
    // property, unlike the three charge rows that follow.
    txtDovrelTotalCharges = new QLabel(pnlDovrel);
    txtDovrelTotalCharges->setObjectName(QStringLiteral("txtDovrelTotalCharges"));
    txtDovrelProceed = new QLabel(pnlDovrel);
    txtDovrelProceed->setObjectName(QStringLiteral("txtDovrelProceed"));
    for (const auto &[caption, field] : {std::pair{"- Auct.Charges:", "DOVREL_POOL_CHARGES"}, std::pair{"- Adv.Charges:", "DOVREL_ADV_CHARGES"},
                                         std::pair{"Prepaids:", "DOVREL_ADV_PREPAIDS"}}) {
        auto *label = new QLabel(QLatin1String(caption), pnlDovrel);
        label->setObjectName(QStringLiteral("cap") + QLatin1String(field));
        dovrel->addRow(label, detailValueLabel(pnlDovrel, field));
    }
    dovrel->addRow(QStringLiteral("Charges:"), txtDovrelTotalCharges);
    lblProceeds = new QLabel(QStringLiteral("Proceeds:"), pnlDovrel);
    dovrel->addRow(lblProceeds, txtDovrelProceed);
    pnlDovrel->hide();
    status->addWidget(pnlDovrel);
    status->addWidget(detailValueGroup(tshDetail, QStringLiteral("Proceeds"),
                                  {{"Original Title In/Out:", "TITLE_VENDOR_RECEIVED_DATE", "TITLE_STATE_SENT_DATE", "/"},
                                   {"Final Title In/Out:", "TITLE_STATE_RECEIVED_DATE", "TITLE_BUYER_SENT_DATE", "/"},
                                   {"Sale Amount:", "BID_PAID"}, {"Total Charges:", "TOTAL_CHARGES"},
                                   {"- Auct.Charges:", "POOL_CHARGES"}, {"- Adv.Charges:", "ADV_CHARGES"},
                                   {"Prepaids:", "ADV_CHARGES_PAID"}, {"Result:", "PROCEED_RESULT"}},
                                  8));
    status->addStretch();
    details->addLayout(status);

    tshContact = new QWidget(PageControl1);
    tshContact->setObjectName(QStringLiteral("tshContact"));
    PageControl1->addTab(tshContact, QStringLiteral("Contact Info"));
    auto *contact = new QHBoxLayout(tshContact);
    contact->setContentsMargins(2, 2, 2, 2);
    contact->addWidget(detailValueGroup(tshContact, QStringLiteral("Vendor Info"),
                                   {{"Vendor:", "VENDOR_NAME"}, {"Office:", "FILING_ENTITY_NAME"}, {"Rep.:", "ADJUSTER_NAME"},
                                    {"E-Mail:", "ADJUSTER_EMAIL"}, {"Phone:", "ADJUSTER_PHONE"}, {"Fax:", "ADJUSTER_FAX"},
                                    {"Cell:", "ADJUSTER_CELLPHONE"}}));
    // LOCATION_PHONE has to stay the first entry, because the step below picks the caption at grid
    // position 0, 0.
    QGroupBox *pickup = detailValueGroup(tshContact, QStringLiteral("Pickup Info"),
                                    {{"Residential:", "LOCATION_PHONE"}, {"Name:", "LOCATION_NAME"}, {"Address:", "LOCATION_ADDRESS"},
                                     {"City, St, Zip:", "LOCATION_CITY_STATE_ZIP"}, {"County:", "LOCATION_COUNTY"},
                                     {"Contact:", "LOCATION_CONTACT"}, {"Zone:", "ZONE_NAME"}, {"Route:", "ROUTE_NAME"}});
    // The new name replaces capLOCATION_PHONE. showDetail uses it to switch the caption's wording,
    // and the address link is attached to it.
    if (auto *grid = qobject_cast<QGridLayout *>(pickup->layout()))
        grid->itemAtPosition(0, 0)->widget()->setObjectName(QStringLiteral("lblBUSINESS_OR_RESIDENTIAL"));
    contact->addWidget(pickup);
    contact->addWidget(detailValueGroup(tshContact, QStringLiteral("Buyer Info"),
                                   {{"Code:", "BUYER_CODE"}, {"Company:", "COMPANY_NAME"}, {"Bidder:", "BUYER_NAME"},
                                    {"Phone:", "BUYER_PHONE"}, {"Cell:", "BUYER_CELLPHONE"}, {"Fax:", "BUYER_FAX"},
                                    {"E-Mail:", "BUYER_EMAIL"}}));

    tshDates = new QWidget(PageControl1);
    tshDates->setObjectName(QStringLiteral("tshDates"));
    PageControl1->addTab(tshDates, QStringLiteral("Key Dates"));
    auto *dates = new QHBoxLayout(tshDates);
    dates->setContentsMargins(2, 2, 2, 2);
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Assignment Dates"),
                                 {{"Loss:", "LOSS_DATE"}, {"Recovery:", "RECOVERY_DATE"}, {"Entered:", "CREATED_DATE"},
                                  {"Call In:", "CALL_DATE"}, {"Accepted:", "ACCEPTED_DATE"}, {"Release:", "RELEASE_DATE"},
                                  {"Dispatch:", "DISPATCH_DATE"}, {"Pickup:", "PICKUP_DATE"},
                                  {"Return Requested:", "RETURN_REQUEST_DATE"}, {"Abandonment:", "ABAND_VENDOR_DATE"},
                                  {"Aband.Application:", "ABAND_APPLICATION_DATE"}, {"Move To Lot:", "MOVED_TO_LOT_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Payment Dates"),
                                 {{"Buyer Paid:", "PAID_DATE"}, {"Delivery:", "DELIVERY_DATE"}, {"Off Lot:", "OFFLOT_DATE"},
                                  {"Vendor Billed:", "VENDOR_BILLED_DATE"}, {"Vendor Paid:", "VENDOR_PAID_DATE"},
                                  {"Closed Date:", "CLOSED_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Title Dates"),
                                 {{"Non Exec.Title In:", "NON_EXEC_TITLE_IN_DATE"}, {"Original Title In:", "TITLE_VENDOR_RECEIVED_DATE"},
                                  {"Original Title Out:", "TITLE_STATE_SENT_DATE"}, {"Final Title Appr.Req.:", "FINAL_TITLE_APPROVAL_REQ_DATE"},
                                  {"Final Title Approved:", "FINAL_TITLE_APPROVED_DATE"}, {"Final Title In:", "TITLE_STATE_RECEIVED_DATE"},
                                  {"Final Title Out:", "TITLE_BUYER_SENT_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Sale Dates"),
                                 {{"Ready For Sale:", "DATE_MARKED_READYFORSALE"}, {"Auction Date:", "LAST_AUCTION_DATE"},
                                  {"Auction Code:", "AUCTION_CODE"}, {"Sale Line:", "SALE_LINE_NAME"}, {"Run #:", "RUN_NUMBER"},
                                  {"Sale Date:", "SALE_DATE"}}));
    // Comes last because the links look up their labels by object name; a label created after this
    // call would stay without its link.
    buildDetailLinks();
}

namespace {

// A detail caption that runs its action with a single click while the action is enabled.
class TDetailCaptionClick : public QObject
{
public:
    // The caption owns this object, so callers create it with new and keep no pointer. follow() is
    // called once by hand because the signal reports later changes, not the state the action
    // already has.
    TDetailCaptionClick(QLabel *caption, QAction *action) : QObject(caption), m_caption(caption), m_action(action)
    {
        caption->installEventFilter(this);
        connect(action, &QAction::changed, this, &TDetailCaptionClick::follow);
        follow();
    }

protected:
    // Swallows the left button's release after running the action. Other events, and clicks while
    // the action is disabled, go on to the label as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_caption && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_action->isEnabled()) {
            m_action->trigger();
            return true;
        }
        return false;
    }

private:
    // The caption looks like a link only while it leads somewhere.
    void follow()
    {
        const bool enabled = m_action->isEnabled();
        m_caption->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_caption->setToolTip(enabled ? m_action->text() : QString());
        QFont font = m_caption->font();
        font.setUnderline(enabled);
        m_caption->setFont(font);
    }

    QLabel *m_caption;
    QAction *m_action;
};

} // namespace

// Creates the link actions disabled; updateDetailLinks later enables them to suit the row. A label
// that is not found is passed over, which leaves its action without a caption to click.
void TfrmChildCarData::buildDetailLinks()
{
    const auto link = [this](const char *name, const QString &caption, const std::function<bool()> &edit,
                             const QStringList &labels) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
        // edit is captured by value, since the reference handed to link ends with that call while
        // the action lives on. A true result from it means that the record has to be read again.
        connect(action, &QAction::triggered, this, [this, edit] {
            if (DetailLinksOnlyBeep) {
                QApplication::beep();
                return;
            }
            if (edit())
                RefreshEditedRecord();
        });
        for (const QString &label : labels)
            if (auto *captionLabel = findChild<QLabel *>(label))
                new TDetailCaptionClick(captionLabel, action);
        return action;
    };
    // The id is read when the link is clicked, so one action serves whichever vehicle is current.
    // Without a place the result is false, and neither the editor nor a reread follows.
    actEditYard = link("actEditYard", QStringLiteral("Edit Pool Yard..."),
                       [this] {
                           const auto place = Place();
                           return place && TSeam<TConfigurationContract>::Get().EditYard(*place, detailNumber("location_id"));
                       },
                       {QStringLiteral("capPOOL_LOCATION")});
    actEditVendor = link("actEditVendor", QStringLiteral("Edit Vendor Company..."),
                         [this] {
                             const auto place = Place();
                             return place && TSeam<TPartiesContract>::Get().EditVendor(*place, detailNumber("vendor_id"));
                         },
                         {QStringLiteral("capVENDOR_NAME")});
    actEditOffice = link("actEditOffice", QStringLiteral("Edit Vendor Office..."),
                         [this] {
                             // It reads the row again after an OK itself.
                             editVendorOrgbox("filing_id");
                             return false;
                         }, {QStringLiteral("capFILING_ENTITY_NAME")});
    actEditAdjuster = link("actEditAdjuster", QStringLiteral("Edit Vendor Adjuster..."),
                           [this] {
                               editVendorOrgbox("adjuster_id");
                               return false;
                           }, {QStringLiteral("capADJUSTER_NAME")});
    // The address book is opened by phone number, so without one the click does nothing. The
    // choice between business and home number matches the one showDetail displays.
    actEditAddress = link("actEditAddress", QStringLiteral("Edit Vehicle Location..."), [this] {
        const bool business = detailNumber("business_location") == 1;
        const QString phone = detailText(business ? "phone_business" : "phone_home").trimmed();
        const auto place = Place();
        return place && !phone.isEmpty() && TSeam<TIntakeContract>::Get().AddressBook(*place, phone, business);
    }, {QStringLiteral("lblBUSINESS_OR_RESIDENTIAL")});
    actEditBuyer = link("actEditBuyer", QStringLiteral("Edit Buyer Company..."), [this] {
        const auto place = Place();
        return place && TSeam<TPartiesContract>::Get().EditBuyer(*place, detailNumber("buyer_company_id"), detailNumber("buyer_id"));
    }, {QStringLiteral("capCOMPANY_NAME")});
    actEditBidder = link("actEditBidder", QStringLiteral("Edit Buyer Bidder..."), [this] {
        const auto place = Place();
        return place && TSeam<TPartiesContract>::Get().EditBidder(*place, detailNumber("buyer_company_id"), detailNumber("buyer_id"));
    }, {QStringLiteral("capBUYER_NAME")});
    // Mail links sit on the value label that shows the address, not on its caption, and do not
    // follow DetailLinksOnlyBeep. column is captured as a bare pointer, so it must be a literal or
    // other text that outlives the action.
    const auto mailLink = [this](const char *name, const char *column) {
        auto *action = new QAction(QStringLiteral("Send E-Mail..."), this);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, column] {
            const QString address = detailText(column).trimmed();
            // The address is encoded so that it cannot add fields of its own.
            if (!address.isEmpty())
                Interaction().OpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@.-_+"))));
        });
        // The upper-cased column gives the label's name: adjuster_email becomes lblADJUSTER_EMAIL.
        const QList<QLabel *> labels = findChildren<QLabel *>(QStringLiteral("lbl") + QString::fromLatin1(column).toUpper());
        for (QLabel *label : labels)
            new TDetailCaptionClick(label, action);
        return action;
    };
    actMailAdjusterEmail = mailLink("actMailAdjusterEmail", "adjuster_email");
    actMailBuyerEmail = mailLink("actMailBuyerEmail", "buyer_email");
}

// Goes through the text, so a missing row, an empty column or text that is not a whole number
// gives 0, which callers treat as no such record.
qint64 TfrmChildCarData::detailNumber(const char *column) const
{
    return detailText(column).toLongLong();
}

QString TfrmChildCarData::detailText(const char *column) const
{
    const TField *field = adsDetail->Active() && !adsDetail->IsEmpty() ? adsDetail->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsString() : QString();
}

// Serves the office and adjuster links, whose ids both point into pl_orgbox. An id of 0 or less,
// or a data module that is not a TdmMain, ends it quietly.
void TfrmChildCarData::editVendorOrgbox(const char *column)
{
    const qint64 id = detailNumber(column);
    auto *dm = dynamic_cast<TdmMain *>(DataModule());
    if (id <= 0 || !dm)
        return;
    // The editor needs the entity's type, which is queried here by id; no usable answer gives type
    // 0.
    const int type = dm->GetSQLValue(QStringLiteral("select O.type as orgbox_type from pl_orgbox O where O.id=%1").arg(id)).toInt();
    if (TSeam<TPartiesContract>::Get().EditVendorEntity({*dm, this}, type, detailNumber("vendor_id"), id, true))
        RefreshEditedRecord();
}

void TfrmChildCarData::updateDetailLinks()
{
    const bool row = adsDetail->Active() && !adsDetail->IsEmpty();
    // The mail links depend on an address alone and are set before the beep mode returns, so that
    // mode leaves them working.
    if (actMailAdjusterEmail) {
        actMailAdjusterEmail->setEnabled(!detailText("adjuster_email").trimmed().isEmpty());
        actMailBuyerEmail->setEnabled(!detailText("buyer_email").trimmed().isEmpty());
    }
    if (DetailLinksOnlyBeep) {
        for (QAction *link : {actEditYard, actEditVendor, actEditOffice, actEditAdjuster, actEditAddress, actEditBuyer, actEditBidder})
            link->setEnabled(row);
        return;
    }
    actEditYard->setEnabled(detailNumber("location_id") > 0);
    actEditVendor->setEnabled(detailNumber("vendor_id") > 0);
    // These three need just a row, because their own code tests the id or the phone at the click.
    // The others are tied to a positive id, so that an enabled caption has a record behind it.
    actEditOffice->setEnabled(row);
    actEditAdjuster->setEnabled(row);
    actEditAddress->setEnabled(row);
    actEditBuyer->setEnabled(detailNumber("buyer_company_id") > 0);
    actEditBidder->setEnabled(detailNumber("buyer_id") > 0);
}
