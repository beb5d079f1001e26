// The configuration editor of the pool: the pages that edit the pool row and its yards, and the
// opening of each page's lists as the page shows (the string-list pages: configstrings.cpp).
#include "frame/config/configuration.h"

#include "contracts/printing.h"
#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/eventgroups.h"
#include "frame/startup/startupsettings.h"
#include "frame/tabs/seam.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QHash>
#include <QHideEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

using Columns = QList<std::pair<QString, QString>>;
using Scope = ConfigStringScope;
using Values = QList<std::pair<QString, QString>>;

// How a column of the pool row is shown on its page.
// Group starts a titled box that holds the fields after it, up to the next group; Spin is a
// whole number stepped within its range.
// Beside: a number box on the row of the field before it, under that row's one caption; its own
// caption only names it in its hint.
enum class Kind { Text, Memo, Number, Flag, Date, Choice, Shown, Group, Spin, Beside };

// One line of a page table, read by poolFields. The tables fill it by position, so a new member
// belongs at the end or the ranges and units below shift. Not every member counts for every kind:
// values is read for Choice, the range, step and unit for Spin, and hint for Flag; elsewhere they
// are ignored.
struct PoolField
{
    // The field the control binds to, and with "dbe_" before it also the control's object name. A
    // Group binds nothing and leaves it empty.
    const char *column;
    const char *caption;
    // Text is the default, so a plain text box needs just its column and caption in the table.
    Kind kind = Kind::Text;
    Values values = {};
    // A Spin without its own range runs from 0 to the largest int in steps of 1, so a negative
    // number cannot be entered there.
    int minimum = 0;
    int maximum = std::numeric_limits<int>::max();
    int step = 1;
    // A unit shown after a spin box.
    const char *unit = nullptr;
    // What the control's hint tells beside its caption.
    const char *hint = nullptr;
};

// Each pair is the stored value first and the text the user reads second. Both print orders of the
// accounting page use this list, so a change here shows in both.
const Values kOrders = {{QStringLiteral("0"), QStringLiteral("Vendor - Payee - Sale Line - Run #")},
                        {QStringLiteral("1"), QStringLiteral("Vendor - Payee - Stock #")},
                        {QStringLiteral("2"), QStringLiteral("Vendor - Payee - Check #")}};

// Pairs each text with itself for columns that store the very word shown: "Green" becomes
// {"Green", "Green"}.
Values sameTexts(const QStringList &texts)
{
    Values values;
    for (const QString &text : texts)
        values.append({text, text});
    return values;
}

// Has to stay above the tables that use it, as kOrders does. These constants are built at start-up
// in the order they stand in the file, and each table copies the list, so a table placed higher
// would copy one that is not filled yet.
const Values kBadgeColors = sameTexts({QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Red"),
                                       QStringLiteral("Blue"), QStringLiteral("White"), QStringLiteral("Gray")});

// The columns of each page that edits the pool row, in the order they show.
const QList<PoolField> kGeneral = {
    {"code", "Auction Code", Kind::Shown},
    {"name", "Auction Name"},
    {"short_name", "Short Name"},
    {"tax_id", "Tax ID"},
    {"address", "Address"},
    {"city", "City"},
    {"state", "State"},
    {"zip", "Zip"},
    {"phone", "Phone"},
    {"fax", "Fax"},
    {"alt_phone", "Alt.Phone"},
    {"email", "E-Mail"},
    {"web_site", "WEB Site"},
    {"fax_suffix", "Fax Config"},
    {"last_auction_date", "Last Auction Date", Kind::Date},
    {"next_auction_date", "Next Auction Date", Kind::Date},
    {"use_buyer_num_at_checkout", "During Checkout Use:", Kind::Choice,
     {{QStringLiteral("1"), QStringLiteral("Buyer Company Number")},
      {QStringLiteral("0"), QStringLiteral("Bidder Number (101...999)")},
      {QStringLiteral("-1"), QStringLiteral("Bidder Random Number (101...999)")}}},
    {"default_buyer_badge_color", "Default Buyer Badge Color:", Kind::Choice, kBadgeColors},
    {"", "Default Fees", Kind::Group},
    {"avg_buyer_fee", "Average Buyer Fee", Kind::Number},
    {"draft_fee", "Draft Fee", Kind::Number},
    {"fuel_surcharge", "Fuel Surcharge", Kind::Number},
};

// These spins give no range, so each accepts 0 and up in steps of 1. The Group comes first so that
// all of them land inside the titled box.
const QList<PoolField> kSummary = {
    {"", "Stale Settings", Kind::Group},
    {"stale_not_released", "Not Released Stale", Kind::Spin},
    {"stale_ready_for_pickup", "Ready to Pickup Stale", Kind::Spin},
    {"stale_drop_zone", "Drop Zone Stale", Kind::Spin},
    {"stale_titles", "Not Ready For Sale Stale", Kind::Spin},
    {"stale_ready_for_sale", "Ready For Sale Stale", Kind::Spin},
    {"stale_sold_still_onlot", "Sold Still On The Lot Stale", Kind::Spin},
    {"stale_sold_but_unpaid", "Sold But Unpaid Stale", Kind::Spin},
    {"stale_total_inventory", "Inventory Stale", Kind::Spin},
};

// Captions repeat between the groups, but the columns differ: "Buyer Invoice" is
// auto_print_buyer_invoice under After Sale and auto_buyer_invoice under After Payment. Moving a
// line to another group therefore changes what the user believes it sets, not what it stores.
const QList<PoolField> kAccounting = {
    {"debit_account", "Income Account"},
    {"credit_account", "Expense Account"},
    {"export_checks_printed", "Mark Checks Printed", Kind::Flag},
    {"print_final_invoice_order", "Final Invoices Order:", Kind::Choice, kOrders},
    {"print_final_check_order", "Check Order in Checks Report:", Kind::Choice, kOrders},
    {"", "After Sale", Kind::Group},
    {"auto_print_buyer_invoice", "Buyer Invoice", Kind::Flag},
    {"auto_print_gate_pass", "Gate Pass", Kind::Flag},
    {"auto_print_misc_doc", "Misc.Document", Kind::Flag},
    {"", "After Payment", Kind::Group},
    {"auto_buyer_invoice", "Buyer Invoice", Kind::Flag},
    {"auto_gate_pass", "Gate Pass", Kind::Flag},
    {"auto_print_payment_rcpt", "Payment Receipt", Kind::Flag},
    {"", "After Bidding", Kind::Group},
    {"auto_print_block_ticket", "Block Ticket", Kind::Flag},
    {"", "On Advance Payment", Kind::Group},
    {"auto_print_final_invoice", "Final Invoice", Kind::Flag},
};

// load_sum_charts is also on the hidden settings page under another caption. Both boxes bind to
// the same field of the same row, so they are two views of one setting.
const QList<PoolField> kReports = {
    {"web_text", "WEB Text"},
    {"sale_disclaimer", "Sale List Disclaimer", Kind::Memo},
    {"buyer_invoice_disclaimer", "Buyer Sale Receipt Disclaimer", Kind::Memo},
    {"max_adv_charges", "Max. Advance Charges Warning", Kind::Number},
    {"load_sum_charts", "Load Summary Charts", Kind::Flag},
    {"row_as_prefix_on_stickers", "Print Lot Row  as Prefix on Stickers", Kind::Flag},
    {"", "CarFax Options", Kind::Group},
    {"carfax_file_prefix", "Export File Prefix"},
    {"carfax_email", "Export File E-Mail"},
};

// After the kind come the empty values list, minimum, maximum, step and unit. Sold starts at 1, so
// it cannot be set to zero, while the other timers can. The badge color is the same column as on
// the General page.
const QList<PoolField> kVirtualBidding = {
    {"", "Settings", Kind::Group},
    // The bidding timers in milliseconds, each within the range the bidding screens work with.
    {"virbid_soldtimer", "Sold", Kind::Spin, {}, 1, 60000, 100, "milliseconds"},
    {"virbid_floortimer", "Floor Delay", Kind::Spin, {}, 0, 10000, 10},
    {"virbid_applettimer", "Internet Delay", Kind::Spin, {}, 0, 10000, 100},
    {"auto_vb_timer", "Auto-After Start", Kind::Spin, {}, 0, 60000, 100},
    {"auto_vb_bid_timer", "Auto-After Bid", Kind::Spin, {}, 0, 60000, 100},
    {"icecastserver", "Ice Cast Server:"},
    {"bc_show_city", "Show City in Bid Message", Kind::Flag},
    {"bc_do_not_show_buyer_num", "Do Not Show Buyer #", Kind::Flag},
    {"default_buyer_badge_color", "Default Buyer Badge Color:", Kind::Choice, kBadgeColors},
};

// The document format is a choice stored as 0 or 1, while the JPEG setting for titles is a
// separate flag with its own column.
const QList<PoolField> kScanning = {
    {"scan_docs_as_pdf", "Scan Car Documents As", Kind::Choice,
     {{QStringLiteral("0"), QStringLiteral("TIFF")}, {QStringLiteral("1"), QStringLiteral("PDF")}}},
    {"scan_title_format", "Scan Only Titles As JPEG", Kind::Flag},
    {"", "After Scanning", Kind::Group},
    {"scan_and_comment", "Insert Comment", Kind::Flag},
    {"scan_set_final_title_in", "Set Final Title In Date", Kind::Flag},
    {"scan_set_move_offlot", "Set Moved Off Lot Date", Kind::Flag},
};

// The running numbers (ctrl_num, check_num, wire_num) are not here: they show beside the buttons
// that draw them.
const QList<PoolField> kHidden = {
    {"license_states", "License States"},
    {"dpv", "Allow DPV", Kind::Flag},
    {"dpv_users", "DPV Users"},
    {"allow_rewrite_ctrl_num", "Allow Rewrite Stock #", Kind::Flag},
    {"scanning", "Allow Scanning", Kind::Flag},
    // The short code chooses the texts and lists the pool shares with others: the operator's.
    {"domain_shortname", "Domain Code", Kind::Shown},
    {"img_photos_x", "Image X/Y/Z", Kind::Number},
    {"img_photos_y", "Image Y", Kind::Beside},
    {"img_photos_z", "Image Z", Kind::Beside},
    {"img_default_size_id", "Image Size ID", Kind::Number},
    {"qx_userid", "QX User ID", Kind::Number},
    {"davu_userid", "DAVU User ID", Kind::Number},
    {"base_url", "Base URL"},
    {"mapaddress", "Map Address"},
    {"map_city", "Map City"},
    {"map_statecode", "Map State"},
    {"map_zip", "Map ZIP"},
    {"dealer_group_id", "Dealer Group ID", Kind::Number},
    {"individual_group_id", "Individual Group ID", Kind::Number},
    {"nonauto_group_id", "Non-Auto Group ID", Kind::Number},
    {"vfp_model_vendor_id", "VFP Vendor Model ID", Kind::Number},
    {"whole_car_auction", "Whole Car Auction", Kind::Flag},
    {"floor_plan_payment", "Allow Floor Plan Payment", Kind::Flag},
    {"allow_virtual_bidding", "Allow VB", Kind::Flag},
    {"qsale_active", "Allow QSALE", Kind::Flag},
    {.column = "accounting_use_yard",
     .caption = "Use Yard in Accounting Table",
     .kind = Kind::Flag,
     .hint = "Accounting rows carry a yard. All yard ids of the accounting table (pl_accounting) must be set, or cleared, "
             "by hand as well"},
    {"buyer_fees_use_company_account", "BFP Fees For Paid Cars", Kind::Choice,
     {{QStringLiteral("0"), QStringLiteral("0-Nowhere")},
      {QStringLiteral("1"), QStringLiteral("1-Buyer A/R")},
      {QStringLiteral("2"), QStringLiteral("2-Buyer OnAccount")}}},
    {"buyback_programs", "Buyback Progs"},
    {"load_sum_charts", "Chart On Login (Each User)", Kind::Flag},
    {"dovrel_buyer_paid_flag", "Dovrel Buyer Paid Flag", Kind::Flag},
    {"assuresign_documentnow_id", "AssureSign DocumentNow Id"},
    {"assuresign_username", "AssureSign Integration User"},
};

// Wraps a page's content so that it scrolls when the window is too small. The area takes ownership
// of the content but has no parent itself, so the caller must put it in a layout or a tab.
QWidget *scrolled(QWidget *content)
{
    // With setWidgetResizable the content follows the width of the area; without it the content
    // would stay at its own size and the fields would not stretch with the window.
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace

// Builds all pages once, without opening any list; the lists are opened later, as their page
// shows. PageControl is a child of pnlClient, which comes from the base class and so exists by the
// time this initializer runs.
TfrmConfiguration::TfrmConfiguration(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , PageControl(new QTabWidget(pnlClient))
{
    setObjectName(QStringLiteral("frmConfiguration"));
    setWindowTitle(QStringLiteral("Configuration Options"));
    resize(900, 640);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Every column named in the pool tables comes from this one row, so a table can take a new
    // pool column without a change to the query. The update table and the key field tell the
    // dataset where edits go and which row they belong to.
    adsMaster->SetSQL(QStringLiteral("select * from pl_pool where id = :Key"));
    adsMaster->UpdateTableName = QStringLiteral("pl_pool");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    auto *layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    popInventoryFields = new QMenu(this);
    popInventoryFields->setObjectName(QStringLiteral("popInventoryFields"));
    popInventoryFields->setToolTipsVisible(true);

    // The order matters: buildYardPages takes the Drivers list out of Lists and uses it at once,
    // so that list must have been added by then. New builders belong before orderPages, which can
    // place just the pages that exist.
    buildPoolPages();
    buildStringPages();
    buildYardPages();
    buildUserSettingsPage();
    buildSalePages();
    buildPlanPages();
    buildWebPages();
    orderPages();
    // The form keeps each grid's columns with their directions: a title clicked again, also
    // after another title, sorts the other way from its last time.
    const QList<TDBGrid *> grids = findChildren<TDBGrid *>();
    // Runs after all builders, because findChildren sees just the grids that exist at this moment.
    // A grid created later would have to be set up on its own.
    for (TDBGrid *grid : grids)
        grid->SetTitleSortRemembersDirections(true);

    // Connected after the pages are built and ordered, because adding the first tab already emits
    // currentChanged, which would run PageControlChange on half-built pages. While the form is
    // locked to its start page the signal is ignored.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (!m_locked)
            PageControlChange();
    });
}

// The builders add the pages by topic; the user finds them in this order.
void TfrmConfiguration::orderPages()
{
    // These are the object names given in addPage, not the captions. A page missing from this list
    // still shows, but after all the listed ones.
    static const char *const kOrder[] = {
        "tshGeneral", "tshSummary", "tshZones", "tshBuyerFeeSchedules", "tshSaleLines", "tshAccounting", "tshReports", "tshDPV",
        "tshCharges", "tshFP", "tshTP", "tshTA", "tshInternalCharges", "tshDrivers", "tshTitleCodes", "tshComments", "tsWEBLinks",
        "tsLocations", "tsVirtualBidding", "tshInternalStatus", "tshTitleSentTo", "tshUserSettings", "tshWEBContent", "tshWebEdit",
        "tshMetaTags", "tshScan", "tshColors", "tshAuctioneers", "tshHiddenSettings", "tshVendorFeeSchedules", "tshAnnouncements",
        "tshCarEvents", "tshCRData", "tshBuyerAuto", "tshTowTrucks", "tshTowCallType", "tshTowTruckType", "tshCauseOfLoss",
        "tshAssureSignEnvelopes"};
    // Counts the pages placed so far, not the position in kOrder, so a name without a page leaves
    // no gap. If tshZones did not exist, tshBuyerFeeSchedules would go to place 2, right behind
    // tshSummary.
    int place = 0;
    for (const char *name : kOrder) {
        const int at = PageControl->indexOf(Page(QLatin1String(name)));
        if (at < 0)
            continue;
        // The tab widget follows a move made on its tab bar, so the index of each page stays right
        // for the next lookup.
        PageControl->tabBar()->moveTab(at, place++);
    }
}

// Adds an empty page. The object name is the key by which Page, orderPages and StartPage find it,
// so it must be unique apart from letter case. The page has no layout yet: the builder sets one,
// or the first addList does.
QWidget *TfrmConfiguration::addPage(const char *name, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    PageControl->addTab(page, caption);
    return page;
}

namespace {

// The page's pool columns as labelled controls bound to the pool row.
QWidget *poolFields(TAstaClientDataSet *pool, const QList<PoolField> &fields)
{
    // Has no parent until the caller wraps it with scrolled. The dataset need not be the pool:
    // buildYardPages passes the yard list's data and gets controls that follow the current yard.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // Points to the rows that take the next field. A Group replaces it with the rows of its own
    // box, which is how the fields after it land there until the next Group; there is no way back
    // to the rows outside the boxes.
    auto *rows = new TFormRows(content);
    layout->addLayout(rows);
    for (const PoolField &f : fields) {
        const QString column = QLatin1String(f.column);
        // A column shown on two pages gives two controls with the same name, so a search by name
        // should start from the page and not from the form. buildYardPages relies on this form of
        // the name to find its edits.
        const QByteArray name = QByteArray("dbe_") + f.column;
        const QString caption = QLatin1String(f.caption);
        switch (f.kind) {
        case Kind::Group: {
            auto *box = new QGroupBox(caption, content);
            rows = new TFormRows(box);
            box->setLayout(rows);
            layout->addWidget(box);
            break;
        }
        case Kind::Flag: {
            // The caption goes on the check box itself, so the label cell of the row stays empty.
            auto *box = rows->AddField<TDBCheckBox>(QString(), name.constData(), pool, column);
            box->setText(caption);
            if (f.hint) {
                box->setToolTip(QLatin1String(f.hint));
                box->setStatusTip(QLatin1String(f.hint));
            }
            break;
        }
        case Kind::Memo:
            rows->AddField<TDBMemo>(caption, name.constData(), pool, column);
            break;
        case Kind::Date:
            rows->AddField<TDBDateEdit>(caption, name.constData(), pool, column);
            break;
        case Kind::Choice:
            // The combo shows the second text of each pair and the field keeps the first, so
            // choosing "PDF" for the scan format stores 1.
            rows->AddField<TDBValueCombo>(caption, name.constData(), pool, column)->SetValues(f.values);
            break;
        case Kind::Shown:
            // Through its data link: the link sets the box's editing anew from its field.
            rows->AddField<TDBEdit>(caption, name.constData(), pool, column)->DataLink().SetReadOnly(true);
            break;
        case Kind::Spin: {
            auto *spin = rows->AddField<TDBSpinEdit>(caption, name.constData(), pool, column);
            spin->setRange(f.minimum, f.maximum);
            spin->setSingleStep(f.step);
            // The unit goes in the third cell of the row just added, which is the last one, hence
            // rowCount() - 1.
            if (f.unit)
                rows->addWidget(new QLabel(QLatin1String(f.unit), rows->Owner()), rows->rowCount() - 1, 2);
            break;
        }
        case Kind::Text:
        case Kind::Number:
            rows->AddField<TDBEdit>(caption, name.constData(), pool, column);
            break;
        case Kind::Beside: {
            // Built by hand and not with AddField, which would give it a row and a caption of its
            // own.
            auto *edit = Named(name.constData(), new TDBEdit(rows->Owner()));
            edit->SetDataSource(pool, column);
            edit->setToolTip(caption);
            // The box joins the last row, so a Beside line must directly follow a field of the
            // same group. For the image sizes, X stands alone in its cell: Y finds no line there,
            // makes one and puts X and itself in it. Z then finds that line and is just appended,
            // giving X, Y and Z side by side.
            const int row = rows->rowCount() - 1;
            QLayoutItem *item = rows->itemAtPosition(row, 1);
            auto *line = qobject_cast<QHBoxLayout *>(item->layout());
            if (!line) {
                // The widget is fetched before removeWidget, because removing it also deletes the
                // layout item it is read from. It has to leave the grid first, as a widget can sit
                // in one layout only.
                QWidget *first = item->widget();
                rows->removeWidget(first);
                line = new QHBoxLayout;
                line->setContentsMargins(0, 0, 0, 0);
                line->addWidget(first);
                rows->addLayout(line, row, 1);
            }
            line->addWidget(edit);
            break;
        }
        }
    }
    // Takes up the spare height, so that on a short page the fields stay together at the top.
    layout->addStretch(1);
    return content;
}

} // namespace

void TfrmConfiguration::buildPoolPages()
{
    // Makes a page whose fields scroll inside its own vertical layout. Whatever is added to that
    // layout afterwards, such as the increments list or the running numbers, stays outside the
    // scrolled part.
    const auto page = [this](const char *name, const QString &caption, const QList<PoolField> &fields) {
        QWidget *p = addPage(name, caption);
        auto *layout = new QVBoxLayout(p);
        layout->addWidget(scrolled(poolFields(adsMaster, fields)));
        return p;
    };
    buildPrinterCombos(page("tshGeneral", QStringLiteral("General"), kGeneral));
    page("tshSummary", QStringLiteral("Summary"), kSummary);
    page("tshAccounting", QStringLiteral("Accounting"), kAccounting);
    page("tshReports", QStringLiteral("Reports"), kReports);
    buildDpvPage();
    QWidget *vb = page("tsVirtualBidding", QStringLiteral("Virtual Bidding"), kVirtualBidding);
    TConfigList *increments = addList(vb, QStringLiteral("Increments"),
                                      QStringLiteral("select * from pl_virbid_increment where pool_id = :pool order by min_amount"),
                                      QStringLiteral("pl_virbid_increment"), QStringLiteral("seq_pl_virbid_increment"),
                                      ListColumns({{"min_amount", "Min"}, {"max_amount", "Max"}, {"inc1", "Increment 1"},
                                                   {"inc2", "Increment 2"}, {"inc3", "Increment 3"}}));
    // A list is opened on showing a page only if it is registered for that page. Without this line
    // the increments grid would be built but stay empty.
    m_pageLists[vb] << increments;
    page("tshScan", QStringLiteral("Scanning"), kScanning);

    // Kept in a member because showEvent shows or hides this tab according to the user's rights.
    m_hiddenPage = page("tshHiddenSettings", QStringLiteral("Hidden Settings"), kHidden);
    auto *numbers = new QGroupBox(QStringLiteral("Running Numbers"), m_hiddenPage);
    auto *grid = new QGridLayout(numbers);
    // Makes one row of the box, with label, number and Next button, and returns the two controls
    // for the members. The number goes through adsMaster like any other field, while the button
    // goes through NextNumber.
    const auto number = [&](const char *edit, const char *column, const QString &caption, const char *button,
                             const QString &buttonCaption, const QString &kind, int row) {
        auto *box = Named(edit, new TDBEdit(numbers));
        // The administrator may set a number on (the database refuses one set back); the Next
        // buttons draw through the number generators.
        box->SetDataSource(adsMaster, QLatin1String(column));
        auto *next = NamedButton(numbers, button, buttonCaption);
        // The kind is captured by value, since the click comes long after this parameter is gone.
        // It must be one of the texts NextNumber compares with.
        connect(next, &QPushButton::clicked, this, [this, kind] { NextNumber(kind); });
        grid->addWidget(new QLabel(caption, numbers), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(next, row, 2);
        return std::pair{box, next};
    };
    std::tie(edtCtrlNum, btnNextCtrlNum) = number("edtCtrlNum", "ctrl_num", QStringLiteral("Last Stock #"), "btnNextCtrlNum",
                                                  QStringLiteral("Next Stock #"), QStringLiteral("CtrlNum"), 0);
    std::tie(edtCheckNum, btnNextCheckNum) = number("edtCheckNum", "check_num", QStringLiteral("Last Check #"),
                                                    "btnNextCheckNum", QStringLiteral("Next Check #"),
                                                    QStringLiteral("CheckNum"), 1);
    std::tie(edtWireNum, btnNextWireNum) = number("edtWireNum", "wire_num", QStringLiteral("Last Wire #"), "btnNextWireNum",
                                                  QStringLiteral("Next Wire #"), QStringLiteral("WireNum"), 2);
    // Place 0 puts the numbers above the scrolled fields, so they stay in view. The cast holds
    // because the page lambda above always sets a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_hiddenPage->layout())->insertWidget(0, numbers);
}

// The common way to add an editable list to a page. The name is both the title of its box and its
// key in Lists, so a second list of the same name would take the first one's entry. The parameters
// in the query are filled by bindParams at each opening, so they must be names that paramValue
// knows.
TConfigList *TfrmConfiguration::addList(QWidget *page, const QString &name, const QString &sql, const QString &table,
                                        const QString &sequence, const QList<std::pair<QString, QString>> &columns)
{
    auto *list = new TConfigList(page, name, adsMaster->Connection());
    list->Data->SetSQL(sql);
    list->Data->UpdateTableName = table;
    list->SequenceName = sequence;
    list->SetColumns(columns);
    // A new row gets the pool of the session, because the queries select by pool_id and a row
    // without it would vanish at the next reading. A table with no such field is left as it is.
    list->NewRowDefaults = [this, list] {
        if (TField *pool = list->Data->FindField(QStringLiteral("pool_id")))
            pool->SetValue(DataModule()->Session.PoolId);
    };
    connect(list->Grid, &TDBGrid::TitleButtonClicked, this,
            [this, grid = list->Grid] { GridTitleClick(grid); });
    // Only the first list on a bare page makes the layout; further lists are stacked below it in
    // the order they are added.
    if (!page->layout())
        new QVBoxLayout(page);
    auto *box = new QGroupBox(name, page);
    auto *inner = new QVBoxLayout(box);
    inner->addWidget(list);
    page->layout()->addWidget(box);
    Lists.insert(name, list);
    return list;
}

void TfrmConfiguration::buildYardPages()
{
    // The doubled ampersand shows as one; a single one would mark a shortcut key in the tab's
    // caption.
    QWidget *zones = addPage("tshZones", QStringLiteral("Zones && Routes"));
    // Drivers is taken from Lists, not added again, and stands first. The lists of a page open in
    // this order, so the drivers are loaded before the routes, whose lookup reads them.
    m_pageLists[zones] << Lists.value(QStringLiteral("Drivers")) << addList(zones, QStringLiteral("Zones"),
                                  QStringLiteral("select * from pl_zone where pool_id = :pool order by upper(name)"),
                                  QStringLiteral("pl_zone"), QStringLiteral("seq_pl_zone"),
                                  ListColumns({{"name", "Name"}, {"min_distance", "Min"}, {"max_distance", "Max"}, {"fee", "Fee"}}))
                       << addList(zones, QStringLiteral("Routes"),
                                  QStringLiteral("select * from pl_route where pool_id = :pool order by upper(name)"),
                                  QStringLiteral("pl_route"), QStringLiteral("seq_pl_route"),
                                  ListColumns({{"name", "Name"}, {"tow_fee", "Tow Fee"}, {"preferred_driver", "Preferred Driver"}}));
    // A route names its preferred driver, as the drivers list spells it.
    SetGridLookup(Lists.value(QStringLiteral("Routes"))->Grid, QStringLiteral("preferred_driver"),
                  Lists.value(QStringLiteral("Drivers"))->Data, QStringLiteral("sdesc"), QStringLiteral("sdesc"));

    QWidget *yards = addPage("tsLocations", QStringLiteral("Yards"));
    // zelto is worked out in the query: a dovrel_pool_id that is null or 0 gives 0, and any other
    // value gives 1. The grid can show it as a flag, but the table has no such column.
    TConfigList *list = addList(
        yards, QStringLiteral("Yards"),
        QStringLiteral("select Y.*, case when coalesce(Y.dovrel_pool_id, 0) = 0 then 0 else 1 end as zelto "
                       "from pl_location Y where Y.pool_id = :pool order by upper(Y.name)"),
        QStringLiteral("pl_location"), QStringLiteral("seq_pl_location"),
        ListColumns({{"id", "Id"}, {"name", "Yard Name"}, {"short_name", "Short Name"}, {"address1", "Address"}, {"city", "City"},
                     {"state", "State"}, {"zip", "ZIP"}, {"default_location", "Default"}, {"network_pool", "Network"},
                     {"zelto", "Zelto"}, {"show_on_web", "WEB"}}));
    // The grid only selects; the yard is edited in the pages below it.
    list->Grid->Model()->SetEditable(false);
    auto *inner = new QTabWidget(yards);
    // Adds one inner page bound to the yard list's data, so its controls always show the yard
    // selected in the grid. The name goes on the content inside the scroll area; Page does not
    // find it, as it looks through the outer tabs only.
    const auto fields = [&](const char *name, const QString &caption, const QList<PoolField> &f) {
        auto *page = poolFields(list->Data, f);
        page->setObjectName(QLatin1String(name));
        inner->addTab(scrolled(page), caption);
    };
    // An empty caption marks the second half of a pair: fax continues the row "Phone/Fax", as
    // address2 continues the billing address on the next page.
    fields("tshYardMain", QStringLiteral("Main"),
           {{"name", "Yard Name"}, {"short_name", "Yard Code"}, {"phone", "Phone/Fax"}, {"fax", ""}, {"email", "E-Mail"},
            {"name_on_invoice", "Billing Name"}, {"timezone_offset", "TimeZone Offset", Kind::Number},
            {"default_location", "Default Location", Kind::Flag}, {"network_pool", "Network Yard", Kind::Flag},
            {"show_on_web", "Show On WEB", Kind::Flag}, {"pay_tower_adv_charges", "Pay Tower Advance Charges", Kind::Flag},
            {"use_yard_address_on_docs", "Use Yard Address On Docs", Kind::Flag},
            {"export_checks_printed", "Mark Checks Printed", Kind::Flag},
            {"use_bidder_data_on_docs", "Use Bidder Info On Docs", Kind::Flag},
            {"web_assign_allowed", "Allow web assignment", Kind::Flag}});
    fields("tshYardAddresses", QStringLiteral("Addresses"),
           {{"address1", "Billing Address"}, {"address2", ""}, {"city", "City"}, {"state", "State"}, {"zip", "ZIP"},
            {"physical_address", "Physical Address"}, {"physical_address2", ""}, {"physical_city", "City"},
            {"physical_state", "State"}, {"physical_zip", "ZIP"}});
    fields("tshYardAccounting", QStringLiteral("Accounting"),
           {{"debit_account", "Income Account"}, {"credit_account", "Expense Account"},
            {"internal_account", "Internal Account"}, {"internal_account_class", "Internal Class"}});
    // The page already has its layout from addList, so the inner tabs land below the grid.
    yards->layout()->addWidget(inner);
    // The texts documents print for the yard may carry placeholders too.
    for (const char *column : {"name", "short_name", "phone", "fax", "name_on_invoice", "address1", "address2", "city",
                               "state", "zip", "physical_address", "physical_address2", "physical_city", "physical_state",
                               "physical_zip"})
        if (auto *edit = inner->findChild<TDBEdit *>(QByteArray("dbe_").append(column)))
            AttachFieldPlaceholders(edit);
    // Gives the reason why the current yard may not be deleted, or an empty text when nothing
    // stands against it. The default yard is refused first, without asking the database; a yard
    // with 3 vehicles is refused with a text that names the yard and the 3.
    list->DeleteGuard = [this, list] {
        if (list->Data->FieldByName(QStringLiteral("default_location"))->AsInteger() > 0)
            return QStringLiteral("You cannot Delete this Default Main Yard!!!");
        const QString name = list->Data->FieldByName(QStringLiteral("short_name"))->AsString();
        const qint64 n = CountRows(list->Data->Connection(),
                                   QStringLiteral("select count(1) as count from pl_inventory where pool_id = :pool and location_id = :id"),
                                   {{QStringLiteral("pool"), DataModule()->Session.PoolId},
                                    {QStringLiteral("id"), list->Data->FieldByName(QStringLiteral("id"))->Value()}});
        // A negative count means that the counting failed. It is refused with its own text,
        // because treating it as zero would let a yard go that may still hold vehicles.
        if (n < 0)
            return QStringLiteral("You cannot Delete Yard \"%1\" now: its vehicles could not be counted.").arg(name);
        return n > 0 ? QStringLiteral("You cannot Delete Yard \"%1\" as it has %2 vehicles!!!").arg(name).arg(n) : QString();
    };
    // Keeps the calculated flag out of editing, as there is no column in pl_location to write it
    // to.
    ReadOnlyFields(list, {QStringLiteral("zelto")});
    m_pageLists[yards] << list;
    // Runs after the list is open, as Locate needs its rows. An opening for a certain yard selects
    // it here; -1 means that none was asked for and the selection is left alone.
    m_pageSteps[yards] = [this, list] {
        if (StartYardId >= 0)
            list->Data->Locate(QStringLiteral("id"), StartYardId);
    };
}

// Finds an outer page by its object name, ignoring letter case and spaces around it. Gives nullptr
// when there is none, so callers must check.
QWidget *TfrmConfiguration::Page(const QString &name) const
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i)->objectName().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return PageControl->widget(i);
    return nullptr;
}

// Reads a text from the pool row. A closed dataset and an unknown field both give an empty text,
// so the caller cannot tell them from an empty column.
QString TfrmConfiguration::poolText(const QString &field) const
{
    const TField *f = adsMaster->Active() ? adsMaster->FindField(field) : nullptr;
    return f ? f->AsString() : QString();
}

// Gives the value for a query parameter by its name, which must be in lower case, as bindParams
// passes it. Fixed names come first; what is left is read as "skey:" and a scope number.
QVariant TfrmConfiguration::paramValue(const QString &name) const
{
    const TSession &s = DataModule()->Session;
    if (name == QLatin1String("pool") || name == QLatin1String("pool_id"))
        return s.PoolId;
    if (name == QLatin1String("domain") || name == QLatin1String("adjuster_domain"))
        return s.VendorDomainId;
    if (name == QLatin1String("buyer_domain"))
        return s.BuyerDomainId;
    if (name == QLatin1String("app_name"))
        return GetAppName().toUpper();
    if (name == QLatin1String("user_name"))
        return DataModule()->LoginName().toUpper();
    if (name == QLatin1String("domain_name"))
        return DataModule()->LoginDomain().toUpper();
    // Takes the part after the colon as the scope: "skey:2" gives 2, which is cast to
    // ConfigStringScope. A name without a colon would give 0, so a new plain parameter needs its
    // own test above this line.
    switch (Scope(name.section(QLatin1Char(':'), 1).toInt())) {
    case Scope::Login:
    case Scope::Shared:
        return DataModule()->LoginDomain().toUpper();
    case Scope::Short:
        // Depends on the pool row being open; before that poolText is empty and the list would be
        // read with an empty key.
        return poolText(QStringLiteral("domain_shortname")).toUpper();
    case Scope::Buyer:
        // Here the ids are given as text, because skey carries names for the other scopes. The
        // parameters pool and buyer_domain above give the same ids unconverted.
        return QString::number(s.BuyerDomainId);
    case Scope::Pool:
        return QString::number(s.PoolId);
    }
    // Reached by a number that is no known scope; the parameter then gets an invalid, empty value.
    return {};
}

// Fills all parameters of a dataset from the session and the pool row. It runs before each
// opening, so a list that is read again follows the values of that moment and not those from when
// it was built.
void TfrmConfiguration::bindParams(TAstaClientDataSet *data) const
{
    for (TParam *param : data->Params()) {
        const QString name = param->Name().toLower();
        // The name skey alone does not say whose texts are meant, so the dataset's skeyScope
        // property is added to it: scope 3 asks paramValue for "skey:3". A dataset without the
        // property counts as scope 0.
        param->SetValue(name == QLatin1String("skey")
                            ? paramValue(QStringLiteral("skey:%1").arg(data->property("skeyScope").toInt()))
                            : paramValue(name));
    }
}

// Opens one list of a page. A database error is shown and ends here, so the other lists of the
// page still open.
void TfrmConfiguration::openList(TConfigList *list, bool reread)
{
    bindParams(list->Data);
    try {
        list->OpenList(reread);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// Makes a dataset that has no grid of its own. It stays closed until openLookup, and the form owns
// it.
TAstaClientDataSet *TfrmConfiguration::addLookup(const QString &name, const QString &sql)
{
    auto *data = new TAstaClientDataSet(this, adsMaster->Connection());
    data->setObjectName(name);
    data->SetSQL(sql);
    return data;
}

// Tells whether the lookup can be used. One that is already open counts as good and keeps its
// rows, unless a reread is asked for.
bool TfrmConfiguration::openLookup(TAstaClientDataSet *data, bool reread)
{
    if (data->Active() && !reread)
        return true;
    bindParams(data);
    try {
        // Closed first, so that the query runs again with the parameters just bound.
        data->Close();
        data->Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    return true;
}

// Brings the current page up to date: first its lists are opened, then those registered for
// rereading are read anew, and last comes the page's own step. The step has to be last because it
// may work on the opened rows, as the yard selection does. A page with nothing registered passes
// through without effect.
void TfrmConfiguration::PageControlChange()
{
    QWidget *page = PageControl->currentWidget();
    for (TConfigList *list : m_pageLists.value(page))
        openList(list);
    for (TConfigList *list : m_pageRereads.value(page))
        openList(list, true);
    if (const auto step = m_pageSteps.value(page))
        step();
}

// Draws the next number of a kind and shows the pool row with it. A kind other than CheckNum and
// WireNum draws a stock number. Returns 0 if the drawing fails; if just the saving or reopening
// fails, the error is shown and the number already drawn is returned.
qint64 TfrmConfiguration::NextNumber(const QString &kind)
{
    TdmMain *dm = DataModule();
    TAstaClientDataSet *proc = kind == QLatin1String("CheckNum") ? dm->adsNextCheckNum
                               : kind == QLatin1String("WireNum") ? dm->adsNextWireNum
                                                                  : dm->adsNextCtrlNum;
    const QString caption = kind == QLatin1String("CheckNum") ? QStringLiteral("Check")
                            : kind == QLatin1String("WireNum") ? QStringLiteral("Wire")
                                                               : QStringLiteral("Stock");
    qint64 number = 0;
    try {
        proc->ParamByName(QStringLiteral("POOL_ID"))->SetValue(dm->Session.PoolId);
        proc->ExecProc();
        number = proc->ParamByName(QStringLiteral("RESULT"))->AsInteger();
        // Other edits of the row are kept; only the changed columns are written.
        if (adsMaster->isEditing())
            adsMaster->Post();
        // The number was drawn by a procedure in the database, so the row is read again for the
        // boxes to show what is stored now. Pending edits must be posted before this, or closing
        // would lose them.
        adsMaster->Close();
        adsMaster->Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return number;
    }
    Interaction().Inform(this, windowTitle(), QStringLiteral("Next %1 # is %2...").arg(caption).arg(number));
    return number;
}

// Sets the form up anew at each showing: rights first, then the first page, then a named start
// page if one is set. Without a data module the user counts as not privileged.
void TfrmConfiguration::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    PageControl->setTabVisible(PageControl->indexOf(m_hiddenPage), privileged);
    if (QWidget *webEditor = Page(QStringLiteral("tshWebEdit")))
        PageControl->setTabVisible(PageControl->indexOf(webEditor), privileged);
    // Lifted first, since a lock left on would make the page changes below go unheard.
    m_locked = false;
    PageControl->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits nothing when the first page is already
    // current, as at the first showing. The lists of that page would then stay closed.
    PageControlChange();
    if (QWidget *start = StartPage.isEmpty() ? nullptr : Page(StartPage)) {
        PageControl->setCurrentWidget(start);
        PageControlChange();
    }
    // An editor opened at a named page stays there until it closes (also when no page matched).
    m_locked = !StartPage.isEmpty();
    // The lock has two halves: the disabled tab bar stops the user, and m_locked makes the handler
    // of currentChanged ignore page changes made in other ways.
    PageControl->tabBar()->setEnabled(!m_locked);
}

void TfrmConfiguration::hideEvent(QHideEvent *event)
{
    // Closing ends the opening at a named page.
    StartPage.clear();
    // -1 stands for no yard and no plan, so the next plain opening does not jump to the row of
    // this one.
    StartYardId = -1;
    StartPlanId = -1;
    m_locked = false;
    PageControl->tabBar()->setEnabled(true);
    TfrmEditData::hideEvent(event);
}

// Needs the General page with its layout already set. The combos are bound to the pool row like
// other fields although their box is hidden.
void TfrmConfiguration::buildPrinterCombos(QWidget *general)
{
    // The pool's printer names are kept for workstations that print to shared network printers;
    // the group stays hidden, as these columns are set up by the administrators beforehand.
    auto *printers = new QGroupBox(QStringLiteral("Printers"), general);
    printers->setObjectName(QStringLiteral("grpPrinters"));
    auto *rows = new TFormRows(printers);
    for (const auto &[column, caption] : {std::pair{"label_printer", "Label Printer"}, std::pair{"card_printer", "Card Printer"},
                                          std::pair{"file_label_printer", "File Label Printer"}})
        PrinterCombos << rows->AddField<TDBComboBox>(QLatin1String(caption), QByteArray("dbe_").append(column).constData(),
                                                      adsMaster, QLatin1String(column));
    printers->setLayout(rows);
    printers->hide();
    general->layout()->addWidget(printers);
    // Runs each time the General page is shown, so printers added meanwhile are found without
    // building the form again. A page has one step; assigning another for this page would replace
    // this one.
    m_pageSteps[general] = [this] {
        // Only network printers (\\server\printer) serve every workstation; the empty entry first.
        NetworkPrinters = QStringList{QString()};
        // A printer named \\server\labels is kept, while one with a plain local name is left out.
        for (const QString &name : TSeam<TPrintingContract>::Get().WorkstationPrinters())
            if (name.startsWith(QLatin1String("\\\\")))
                NetworkPrinters << name;
        for (TDBComboBox *combo : std::as_const(PrinterCombos))
            combo->SetItems(NetworkPrinters);
    };
}

// Called after a title click in any list made by addList. SortList is shared by all of them and
// knows a column by its name alone, so two grids with a "name" column share one entry.
void TfrmConfiguration::GridTitleClick(TDBGrid *grid)
{
    // The grid has sorted itself already (a Ctrl click adds a key); the form only keeps what it did.
    for (const TmyCustomSortField &field : grid->SortFields()) {
        // Stored and compared in upper case, so the same column is found again whatever case the
        // grid gives.
        const QString key = field.Name.toUpper();
        auto known = std::find_if(SortList.begin(), SortList.end(), [&key](const TmyCustomSortField &f) { return f.Name == key; });
        // A known column just takes its new direction: sorting by name and then clicking again
        // leaves one NAME entry, now descending. Columns no longer sorted keep their entries, so
        // the list holds the order of first use and not the present sort.
        if (known != SortList.end())
            known->Descending = field.Descending;
        else
            SortList.append(TmyCustomSortField{key, field.Descending});
    }
}
