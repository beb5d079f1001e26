/*
 * Builds the list of stored tow vehicles on top of TfrmChildCarData and adds a read-only page that
 * describes the current row. The constructor sets the query, the columns and the extra actions and
 * then builds the page; from there the master data set drives it, because its scroll, open and
 * close signals run showTowStorage, which fills the labels from the field names they carry.
 * Editing goes through EditForm to the nested TStoredCarDoor, which runs the stored-vehicle
 * editor. Repossession asks first, lets the data module create the new record and then refreshes
 * the list.
 */
#include "intake/towinventory.h"

#include "contracts/accounting.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "intake/editcarstored.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QMenu>

// The base constructor has to run first: the data set, the grid, the page control and the standard
// actions used here are all its members. The page is built last and takes the Checks and Charges
// actions from the base.
TfrmTowInventory::TfrmTowInventory(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmTowInventory", QStringLiteral("Tow Inventory"));
    adsMaster->SetSQL(QStringList{QStringLiteral("select I.* from V_PL_TOW_INVENTORY I"), QStringLiteral("where :Security "),
                                  QStringLiteral("and :SubFilter")});
    // The age is a count of days, not an amount.
    adsMaster->SetDisplayFormat({QStringLiteral("AGE")}, QStringLiteral("0"));
    SetColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 8},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("COLOR"), QStringLiteral("Color"), 8},
                {QStringLiteral("AGE"), QStringLiteral("Age"), 5},
                {QStringLiteral("FINAL_RESULT"), QStringLiteral("$ Fin.Result"), 10},
                {QStringLiteral("LICENSE_PLATE_NUM"), QStringLiteral("Plate #"), 9},
                {QStringLiteral("LICENSE_PLATE_STATE"), QStringLiteral("Plate State"), 4},
                {QStringLiteral("LOT_ROW"), QStringLiteral("Row #"), 4},
                {QStringLiteral("LOT_SLOT"), QStringLiteral("Slot #"), 4},
                {QStringLiteral("CREATED_DATE"), QStringLiteral("Created Date"), 17},
                {QStringLiteral("PICKUP_DATE"), QStringLiteral("Pickup Date"), 17},
                {QStringLiteral("OFFLOT_DATE"), QStringLiteral("Off Lot Date"), 17},
                {QStringLiteral("NEW_NOTES"), QStringLiteral("New Notes"), 4},
                {QStringLiteral("NEEDS_ATTENTION"), QStringLiteral("Need Att."), 4},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Representative Name"), 16},
                {QStringLiteral("ADJUSTER_PHONE"), QStringLiteral("Representative Phone"), 12},
                {QStringLiteral("ADJUSTER_FAX"), QStringLiteral("Representative Fax"), 12},
                {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Vendor Office"), 16},
                {QStringLiteral("FILING_ENTITY_PHONE"), QStringLiteral("Office Phone"), 12},
                {QStringLiteral("VENDOR_ID"), QStringLiteral("Vendor ID"), 6},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name"), 22},
                {QStringLiteral("VENDOR_BILLED_DATE"), QStringLiteral("Vendor Billed"), 17},
                {QStringLiteral("VENDOR_PAID_DATE"), QStringLiteral("Vendor Paid"), 17},
                {QStringLiteral("INTERNAL_STATUS"), QStringLiteral("Internal Status"), 16},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard"), 6},
                {QStringLiteral("VFP_CODE"), QStringLiteral("VFP Code"), 6},
                {QStringLiteral("VFP_NAME"), QStringLiteral("Vendor Fee Plan (VFP)"), 16},
                {QStringLiteral("LEGAL_HOLD"), QStringLiteral("Hold"), 4},
                {QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("Arbitration"), 4},
                {QStringLiteral("REPO_CAR"), QStringLiteral("Repo."), 4},
                {QStringLiteral("DEALER_CAR"), QStringLiteral("Dealer Car"), 4},
                {QStringLiteral("LIEN_START_DATE"), QStringLiteral("Lien Start Date"), 17},
                {QStringLiteral("LIEN_CLEAR_DATE"), QStringLiteral("Lien_Clear Date"), 17}});
    // These fields are flags shown as check boxes instead of their raw values. The names must
    // match field names in the column list above.
    gridMain->SetCheckBoxFields({QStringLiteral("NEW_NOTES"), QStringLiteral("NEEDS_ATTENTION"), QStringLiteral("LEGAL_HOLD"),
                                 QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("REPO_CAR"), QStringLiteral("DEALER_CAR")});
    actEdit->setVisible(true);
    actMarkComplete->setVisible(true);
    // EditForm gets the address of a member of this window, so the editor door lives exactly as
    // long as the list that uses it and nobody has to delete it.
    EditForm = &m_storedCarDoor;
    using R = TActionRule;
    const QList<QAction *> made = AddListActions({
        TListAction::Separator(),
        TListAction("actRepossession", QStringLiteral("Execute Repossession..."), R::Custom, [this] { Repossession(); })
            .Test([this] { return HasShownCurrentRow(); }),
        TListAction("actQBSync", QStringLiteral("QuickBooks Sync..."), R::Always,
                    [this] {
                        // Without a TdmMain as data module there is no session to take the pool
                        // from, so the action then does nothing.
                        if (auto *dm = qobject_cast<TdmMain *>(DataModule()))
                            TSeam<TAccountingContract>::Get().QuickBooksSync({*dm, this}, dm->Session.PoolId);
                    }),
    });
    // The list holds the made actions in the order they were given, with the separator at index 0,
    // so the two commands are at 1 and 2. An entry inserted before them shifts these indexes.
    actRepossession = made.at(1);
    actQBSync = made.at(2);
    buildTowStoragePage();
}

// A spontaneous show comes from the window system, for example when a minimized window is
// restored; the page the user had chosen is kept then. A show made by the program goes back to the
// storage page.
void TfrmTowInventory::showEvent(QShowEvent *event)
{
    TfrmChildCarData::showEvent(event);
    if (!event->spontaneous())
        PageControl1->setCurrentWidget(tshTowStorage);
}

// Creates the page from tables of caption and field name. No label is bound to the data here: a
// value label remembers its field in the "towField" property, and showTowStorage looks for that
// property later. To show another field, add a pair to one of the tables.
void TfrmTowInventory::buildTowStoragePage()
{
    // One line of a group. An empty caption leaves the left cell blank, for values that explain
    // themselves.
    struct Value
    {
        const char *caption;
        const char *field;
    };
    tshTowStorage = new QWidget(PageControl1);
    tshTowStorage->setObjectName(QStringLiteral("tshTowStorage"));
    auto *page = new QHBoxLayout(tshTowStorage);
    page->setContentsMargins(2, 2, 2, 2);
    // Makes one titled box and fills it column by column, nine lines to a column, where a column
    // is a pair of grid columns for caption and value. Value 8 is in row 8, columns 0 and 1; value
    // 9 starts again in row 0, columns 2 and 3. The 17 values of "Car Info" therefore end in row 7
    // of the second pair. The grid is returned so that the caller can add more below.
    const auto group = [this, page](const QString &title, std::initializer_list<Value> values) {
        auto *box = new QGroupBox(title, tshTowStorage);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(1);
        int row = 0;
        for (const Value &v : values) {
            auto *value = new QLabel(box);
            value->setObjectName(QStringLiteral("lblTow") + QLatin1String(v.field));
            // This property marks the label as a value. The caption labels made below do not have
            // it, which is how showTowStorage tells the two kinds apart.
            value->setProperty("towField", QLatin1String(v.field));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(new QLabel(QLatin1String(v.caption), box), row % 9, (row / 9) * 2);
            grid->addWidget(value, row % 9, (row / 9) * 2 + 1);
            ++row;
        }
        page->addWidget(box);
        return grid;
    };
    // The status line with the list's Checks and Charges beside it.
    QGridLayout *status = group(QStringLiteral("Status"), {{"", "CLOSED_LABEL"}, {"", "INTERNAL_STATUS"}});
    // The two status values fill rows 0 and 1, so the row count is 2 and the buttons go into rows
    // 2 and 3, across both columns.
    int statusRow = status->rowCount();
    for (const auto &[name, action] : {std::pair{"btnTowChecks", actChecks}, std::pair{"btnTowCharges", actCharges}}) {
        auto *button = Named(name, new QToolButton(tshTowStorage));
        // With a default action the button takes its text and its enabled state from the list's
        // own action and triggers it, so the two cannot drift apart.
        button->setDefaultAction(action);
        status->addWidget(button, statusRow++, 0, 1, 2);
    }
    group(QStringLiteral("Car Info"), {{"Year:", "YEAR"}, {"Make:", "MAKE"}, {"Model:", "MODEL"}, {"Engine:", "ENGINE"},
                                       {"Trim:", "TRIM_LEVEL"}, {"VIN:", "VIN"}, {"Color:", "COLOR"}, {"Mileage:", "MILEAGE_CURRENT"},
                                       {"License:", "LICENSE_PLATE_NUM"}, {"Lic.State:", "LICENSE_PLATE_STATE"},
                                       {"Claimant:", "CLAIMANT"}, {"Insured:", "INSURED"}, {"Row:", "LOT_ROW"}, {"Slot:", "LOT_SLOT"},
                                       {"Damage:", "PRIMARY_DAMAGE"}, {"Claim #:", "CLAIM_NUM"}, {"Yard:", "POOL_LOCATION"}});
    group(QStringLiteral("Vendor Info"), {{"Vendor:", "VENDOR_NAME"}, {"Address:", "FILING_ENTITY_ADDRESS1"},
                                          {"City:", "FILING_ENTITY_CITY"}, {"Pickup At:", "LOCATION_NAME"},
                                          {"Address:", "LOCATION_ADDRESS"}, {"", "LOCATION_CITY_STATE_ZIP"},
                                          {"County:", "LOCATION_COUNTY"}, {"Contact:", "LOCATION_CONTACT"}});
    group(QStringLiteral("Key Dates"), {{"Loss Date:", "LOSS_DATE"}, {"Pickup Date:", "PICKUP_DATE"}, {"Off Lot:", "OFFLOT_DATE"},
                                        {"Closed:", "CLOSED_DATE"}});
    group(QStringLiteral("Charges"), {{"Total Charges:", "TOTAL_CHARGES"}, {"- Storage:", "POOL_CHARGES"}, {"- Towing:", "TOW_CHARGES"},
                                      {"- Advanced:", "ADV_CHARGES"}, {"Prepaids:", "ADV_CHARGES_PAID"}, {"Balance:", "PROCEED_RESULT"}});
    // The page is added before the others are hidden, so the page control has a visible page to
    // turn to. Hiding a tab keeps its page and the page's index, so base code that refers to those
    // pages still finds them.
    PageControl1->addTab(tshTowStorage, QStringLiteral("Tow/Storage"));
    // The tab's own page takes the place of the vehicle pages.
    for (QWidget *hidden : {tshDetail, tshContact, tshDates})
        PageControl1->setTabVisible(PageControl1->indexOf(hidden), false);
    PageControl1->setCurrentWidget(tshTowStorage);
    // The labels are not data-aware, so these connections are what keeps them current: moving to
    // another row, opening the list and closing it each fill them again.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmTowInventory::showTowStorage);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        // The formats are set on the fields after the open, when they can be looked up, and before
        // the labels are filled, because the labels show DisplayText: 1234.5 reads 1,234.50. A
        // column the query does not bring is skipped.
        for (const char *money : {"FINAL_RESULT", "TOTAL_CHARGES", "POOL_CHARGES", "TOW_CHARGES", "ADV_CHARGES", "ADV_CHARGES_PAID",
                                  "PROCEED_RESULT"})
            if (TField *field = adsMaster->FindField(QLatin1String(money)))
                field->DisplayFormat = QStringLiteral("#,##0.00");
        showTowStorage();
    });
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmTowInventory::showTowStorage);
}

// Fills the value labels from the current row. With a closed or empty data set, or for a field the
// query does not have, the label is cleared, so nothing of an earlier vehicle stays on the page.
void TfrmTowInventory::showTowStorage()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const QList<QLabel *> labels = tshTowStorage->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString name = label->property("towField").toString();
        // A label without a field name is a caption and keeps its text.
        if (name.isEmpty())
            continue;
        const TField *field = row ? adsMaster->FindField(name) : nullptr;
        if (!field)
            label->setText(QString());
        else
            label->setText(field->DisplayText());
    }
}

// The editor is built anew for each call and is gone when the call returns; the list gets the
// editor's own result back.
int TfrmTowInventory::TStoredCarDoor::Execute(const QVariant &key, bool insert)
{
    TfrmEditCarStored editor(m_list.Dm(), &m_list);
    return editor.Execute(key, insert);
}

// The conditions are SQL text over columns of the list's query. The base class adds its filters
// first, so these follow them.
void TfrmTowInventory::AddSubFilters()
{
    TfrmChildCarData::AddSubFilters();
    // A credit counts as a balance too: -50 passes, 0 does not, and a row whose result is Null
    // does not pass either, since the comparison is then not true.
    AddSubFilter(QStringLiteral("Have $ Balance"), QStringLiteral("(FINAL_RESULT<>0)"));
    // This filter and the next one split the list by one date, so a vehicle matches exactly one of
    // them.
    AddSubFilter(QStringLiteral("Off Lot"), QStringLiteral("(OFFLOT_DATE is not Null)"));
    AddSubFilter(QStringLiteral("On Lot"), QStringLiteral("(OFFLOT_DATE is Null)"));
    AddSubFilter(QStringLiteral("Ready To Start Lien"),
                 QStringLiteral("(LIEN_START_DATE is NULL) and (PICKUP_DATE<sysdate()-30) and (LIEN_START_DATE is NULL)"));
    // The clear date is not tested here, so a vehicle with both a start and a clear date is found
    // under "Lien Started" and under "Lien Cleared".
    AddSubFilter(QStringLiteral("Lien Started"), QStringLiteral("(LIEN_START_DATE is not NULL)"));
    AddSubFilter(QStringLiteral("Lien Cleared"), QStringLiteral("(LIEN_CLEAR_DATE is not NULL)"));
}

// The menu pointer starts as null and is set once, so a repeated call does not add the document
// filters a second time.
void TfrmTowInventory::InitAfterFirstOpen()
{
    TfrmChildCarData::InitAfterFirstOpen();
    if (mnuScannedDocuments)
        return;
    mnuScannedDocuments = AddScannedDocumentSubFilters(QStringLiteral("upper(a.filecategory)=upper(?PROMPT_14_Document Type?)"));
}

// Creates the repossession for the current row. The conditions are checked from left to right, so
// the question is not asked when there is no data module or no current row.
void TfrmTowInventory::Repossession()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull() ||
        !Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Are you sure you want to Run Repossession Procedure For This Car/Item?")))
        return;
    const qint64 stock = dm->CreateRepossession(key.toInt());
    // A stock number of 0 or less means that nothing was created; the method ends without a
    // message of its own and leaves the list as it is.
    if (stock <= 0)
        return;
    Interaction().Inform(this, QApplication::applicationName(), QStringLiteral("New Stock #%1 is created").arg(stock));
    // The new vehicle was made through the data module and not through this list, so the list has
    // to read its rows again.
    RefreshList(true);
}
