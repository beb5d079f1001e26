/*
 * Two modal dialogs that ask for the limits of a report: one picks a single record from a query,
 * the other, built on it, asks for vendor, dates, sale line, auction, yard and more. The second
 * creates its panels hidden; Prepare shows and fills those the caller's selection asks for, and
 * ReadResults later reads back just the panels that are shown. Panel visibility is therefore the
 * record of what was asked. The combo boxes call back on changes made by code too, so the order of
 * the steps in Prepare matters. The free functions create a dialog, run it and return the answer.
 */
#include "printing/dialogs/selectdialogs.h"

#include "frame/controls/combofill.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The id of an entry sits in Qt::UserRole, where addItem puts it, so the auction's date takes the
// next role.
constexpr int DateRole = Qt::UserRole + 1;

// A date preset from the caller's text: today when it is not a date.
QDate presetDate(const QString &text)
{
    try {
        return ParseFilterDate(text);
    } catch (const ZException &) {
        return QDate::currentDate();
    }
}

// Wraps a control with its label so that both show and hide together. The explicit hide matters: a
// child that was never hidden would count as visible in ReadResults and be read as an answer.
QWidget *panel(const char *name, QWidget *parent, const QString &caption, QWidget *control)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    auto *layout = new QFormLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(caption, control);
    widget->hide();
    return widget;
}

// Returns the object it names, with its own type, so that members can be created and named inside
// an initialiser list.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// "0" and the first box's text, ",1" and the text of both, or "1" and the second's text.
void readPair(const QCheckBox *first, const QCheckBox *second, const QString &both, QString &codes, QString &text)
{
    // Both outputs are emptied first, so with neither box ticked they stay empty.
    codes.clear();
    text.clear();
    if (first->isChecked()) {
        codes = QStringLiteral("0");
        text = first->property("resultText").toString();
    }
    if (second->isChecked()) {
        // Both boxes ticked give "0,1", the second alone gives "1". The single texts come from the
        // "resultText" property, which the constructor of TfrmVendorDateSelect sets on each box.
        codes = codes.isEmpty() ? QStringLiteral("1") : codes + QStringLiteral(",1");
        text = first->isChecked() ? both : second->property("resultText").toString();
    }
}

} // namespace

// ---- TfrmIDSelect ----------------------------------------------------------------------------

TfrmIDSelect::TfrmIDSelect(QWidget *parent, TdmMain *dataModule)
    : QDialog(parent)
    , lblPrompt(named(new QLabel(QStringLiteral("Please select"), this), "lblPrompt"))
    , cmbID(named(new QComboBox(this), "cmbID"))
    , adsMaster(named(new TAstaClientDataSet(this), "adsMaster"))
{
    setObjectName(QStringLiteral("frmIDSelect"));
    // Without a data module the dialog can still be built, but the dataset gets no connection.
    if (dataModule)
        adsMaster->SetConnection(dataModule->DataConnection());
    auto *buttons = new QDialogButtonBox(this);
    btnOk = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "btnOk");
    btnCancel = named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
    btnOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // TfrmVendorDateSelect casts this layout back to QVBoxLayout to insert its panels, so the type
    // must not change without changing that cast.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(cmbID);
    layout->addStretch();
    layout->addWidget(buttons);
}

void TfrmIDSelect::FillFromMaster()
{
    // The dataset must be open by now; both callers open it just before. Filling also changes the
    // index of cmbID, which in the derived dialog runs cmbIDChange.
    FillComboBox(cmbID, adsMaster, QStringLiteral("NAME"), QStringLiteral("ID"), {.NoneSelected = true});
}

int TfrmIDSelect::ChosenId() const
{
    bool ok = false;
    // The id is read by way of text, and ok stays false when nothing is selected. So 0 stands both
    // for no choice and for an id that is not a whole number.
    const int id = cmbID->currentIndex() < 0 ? 0 : cmbID->currentData().toString().toInt(&ok);
    return ok ? id : 0;
}

QString TfrmIDSelect::ChosenName() const
{
    return cmbID->currentIndex() < 0 ? QString() : cmbID->currentText();
}

// Returns 0 when the query has no rows, when the user cancels, and when OK is pressed with nothing
// selected; displayText is empty in these cases.
int SelectIDFromQuery(TdmMain *dataModule, const QString &caption, const QString &sql, QString &displayText,
                      QWidget *parent)
{
    // Cleared before any early return, so the caller's old text cannot pass for an answer.
    displayText.clear();
    TfrmIDSelect dialog(parent, dataModule);
    dialog.setWindowTitle(caption);
    dialog.adsMaster->SetSQL(sql);
    dialog.adsMaster->Open();
    // Checked before the dialog runs, so the user gets a message instead of an empty list.
    if (dialog.adsMaster->IsEmpty()) {
        Interaction().Inform(parent, caption, QStringLiteral("There Are Not Any Records To Select From!!!"));
        return 0;
    }
    dialog.FillFromMaster();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    displayText = dialog.ChosenName();
    return dialog.ChosenId();
}

// ---- TfrmVendorDateSelect --------------------------------------------------------------------

TfrmVendorDateSelect::TfrmVendorDateSelect(QWidget *parent, TdmMain *dataModule)
    : TfrmIDSelect(parent, dataModule)
    , pnlData(named(new QGroupBox(QStringLiteral("Vendor"), this), "pnlData"))
    , cmbRegionID(named(new QComboBox(this), "cmbRegionID"))
    , cmbOfficeID(named(new QComboBox(this), "cmbOfficeID"))
    , dtpStartDate(named(new QDateEdit(this), "dtpStartDate"))
    , dtpEndDate(named(new QDateEdit(this), "dtpEndDate"))
    , cmbSaleLine(named(new QComboBox(this), "cmbSaleLine"))
    , cmbAuction(named(new QComboBox(this), "cmbAuction"))
    , cmbYard(named(new QComboBox(this), "cmbYard"))
    , cmbCompanyType(named(new QComboBox(this), "cmbCompanyType"))
    , chkVehicleItems(named(new QCheckBox(QStringLiteral("Include Vehicle Items"), this), "chkVehicleItems"))
    , chkNonVehicleItems(named(new QCheckBox(QStringLiteral("Include Non-Vehicle Items"), this), "chkNonVehicleItems"))
    , chkFirstParty(named(new QCheckBox(QStringLiteral("Include 1st Party Items"), this), "chkFirstParty"))
    , chkThirdParty(named(new QCheckBox(QStringLiteral("Include 3rd Party Items"), this), "chkThirdParty"))
    , lblSort(named(new QLabel(this), "lblSort"))
    , cmbSort(named(new QComboBox(this), "cmbSort"))
    , chkTotalsOnly(named(new QCheckBox(QStringLiteral("Totals Only"), this), "chkTotalsOnly"))
    , txtExportType(named(new QComboBox(this), "txtExportType"))
    , adsRegions(named(new TAstaClientDataSet(this), "adsRegions"))
    , adsOffices(named(new TAstaClientDataSet(this), "adsOffices"))
    , adsLists(named(new TAstaClientDataSet(this), "adsLists"))
    , m_dataModule(dataModule)
{
    // Replaces the object name the base constructor has set.
    setObjectName(QStringLiteral("frmVendorDateSelect"));
    setWindowTitle(QStringLiteral("Select Vendor and Date Range"));
    lblPrompt->hide();
    // The same connection as the base class gives adsMaster, again left out without a data module.
    if (dataModule)
        for (TAstaClientDataSet *dataSet : {adsRegions, adsOffices, adsLists})
            dataSet->SetConnection(dataModule->DataConnection());
    // These texts become ItemText and PartyText when one box of a pair is ticked; for both,
    // ReadResults supplies a common text.
    chkVehicleItems->setProperty("resultText", QStringLiteral("Vehicle Items"));
    chkNonVehicleItems->setProperty("resultText", QStringLiteral("Non-Vehicle Items"));
    chkFirstParty->setProperty("resultText", QStringLiteral("1st Parties"));
    chkThirdParty->setProperty("resultText", QStringLiteral("3rd Parties"));

    auto *vendor = new QFormLayout(pnlData);
    auto *choices = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // The order is binding: the position is the button's id in the group, the index into rbVendor
    // and the vc value that SetVendorChoice and ReadResults compare with.
    const QStringList captions = {QStringLiteral("All Vendors"), QStringLiteral("One Vendor"), QStringLiteral("One Region"),
                                  QStringLiteral("One Office")};
    for (int i = 0; i < 4; ++i) {
        rbVendor[i] = new QRadioButton(captions.at(i), pnlData);
        rbVendor[i]->setObjectName(QStringLiteral("rbVendor%1").arg(i));
        group->addButton(rbVendor[i], i);
        choices->addWidget(rbVendor[i]);
    }
    vendor->addRow(choices);
    // The base constructor put cmbID into the dialog's own layout. Adding it here moves it into
    // the vendor box, so it hides along with pnlData.
    vendor->addRow(QStringLiteral("Vendor"), cmbID);
    vendor->addRow(QStringLiteral("Region"), cmbRegionID);
    vendor->addRow(QStringLiteral("Office"), cmbOfficeID);
    pnlData->hide();
    // idClicked comes from user clicks, not from setChecked, so SetVendorChoice can check a button
    // without calling itself again.
    connect(group, &QButtonGroup::idClicked, this, &TfrmVendorDateSelect::SetVendorChoice);
    // Unlike idClicked, currentIndexChanged also fires when code fills, clears or sets the box.
    // Both slots must cope with being called while Prepare is still at work.
    connect(cmbID, &QComboBox::currentIndexChanged, this, &TfrmVendorDateSelect::cmbIDChange);
    connect(cmbAuction, &QComboBox::currentIndexChanged, this, &TfrmVendorDateSelect::cmbAuctionChange);

    for (QDateEdit *date : {dtpStartDate, dtpEndDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    pnlStartDate = panel("pnlStartDate", this, QStringLiteral("Start Date"), dtpStartDate);
    pnlEndDate = panel("pnlEndDate", this, QStringLiteral("End Date"), dtpEndDate);
    pnlSaleLine = panel("pnlSaleLine", this, QStringLiteral("Sale Line Name"), cmbSaleLine);
    pnlAuction = panel("pnlAuction", this, QStringLiteral("Auction Name"), cmbAuction);
    pnlYard = panel("pnlYard", this, QStringLiteral("Auction Yard"), cmbYard);
    pnlCompanyType = panel("pnlCompanyType", this, QStringLiteral("Company Type"), cmbCompanyType);
    pnlItems = named(new QGroupBox(QStringLiteral("Select Items"), this), "pnlItems");
    auto *items = new QHBoxLayout(pnlItems);
    items->addWidget(chkVehicleItems);
    items->addWidget(chkNonVehicleItems);
    pnlItems->hide();
    pnlParties = named(new QGroupBox(QStringLiteral("Select Parties"), this), "pnlParties");
    auto *parties = new QHBoxLayout(pnlParties);
    parties->addWidget(chkFirstParty);
    parties->addWidget(chkThirdParty);
    pnlParties->hide();
    pnlSort = named(new QWidget(this), "pnlSort");
    auto *sort = new QFormLayout(pnlSort);
    sort->setContentsMargins(0, 0, 0, 0);
    sort->addRow(lblSort, cmbSort);
    pnlSort->hide();
    chkTotalsOnly->hide();
    pnlExport = panel("pnlExport", this, QStringLiteral("Output"), txtExportType);

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // Counting up from 0 places the panels in this order above everything the base dialog laid
    // out, so the buttons stay at the bottom.
    int at = 0;
    for (QWidget *widget : {static_cast<QWidget *>(pnlData), pnlStartDate, pnlEndDate, pnlSaleLine, pnlAuction, pnlYard,
                            pnlCompanyType, pnlItems, pnlParties, pnlSort, static_cast<QWidget *>(chkTotalsOnly), pnlExport})
        layout->insertWidget(at++, widget);
}

// Gives 0 when nothing is selected, which is also the id of the "@ALL" entries.
int TfrmVendorDateSelect::comboId(const QComboBox *box) const
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

// Fills a box with the fixed entries followed by the rows of a query that yields id, name and, if
// wanted, the_date. The lists share one dataset, which is closed again at the end, so nothing may
// rely on its rows afterwards.
void TfrmVendorDateSelect::fillList(QComboBox *box, const QList<std::pair<int, QString>> &fixed, const QString &sql)
{
    box->clear();
    for (const auto &[id, name] : fixed)
        box->addItem(name, id);
    adsLists->Close();
    adsLists->SetSQL(sql);
    // Not every query has this parameter: the company types are read without a pool. Without a
    // data module the pool is 0.
    if (TParam *pool = adsLists->FindParam(QStringLiteral("pool_id")))
        pool->SetValue(m_dataModule ? m_dataModule->Session.PoolId : 0);
    adsLists->Open();
    const TField *id = adsLists->FindField(QStringLiteral("id"));
    const TField *name = adsLists->FindField(QStringLiteral("name"));
    const TField *date = adsLists->FindField(QStringLiteral("the_date"));
    // If the id or name column is missing, the box keeps just its fixed entries.
    for (int row = 0; id && name && row < adsLists->RecordCount(); ++row) {
        box->addItem(TField::ValueText(adsLists->CellValue(row, name->Index())), adsLists->CellValue(row, id->Index()));
        // The entry just added is the last one, hence count() - 1. Only the auction query delivers
        // the_date, which cmbAuctionChange reads back.
        if (date)
            box->setItemData(box->count() - 1, adsLists->CellValue(row, date->Index()), DateRole);
    }
    adsLists->Close();
    // Selects the first fixed entry, which each caller makes the "@ALL" one.
    box->setCurrentIndex(0);
}

// A field that is not zero or not empty asks for its panel; apart from dates, captions and sort
// entries, its value does not become a preset. Call it once, before the dialog is shown.
void TfrmVendorDateSelect::Prepare(const TVendorDateSelection &in)
{
    setWindowTitle(in.Caption.isEmpty() ? QStringLiteral("Select Vendor and Date Range") : in.Caption);
    const int vendorDomain = m_dataModule ? m_dataModule->Session.VendorDomainId : 0;
    // -1 asks for the choice between all vendors and one vendor; other values but 0 offer region
    // and office as well.
    if (in.VendorId != 0) {
        pnlData->show();
        // A part of the address that is not known leaves a gap, not the whole entry empty.
        adsMaster->SetSQL(QStringLiteral("select vw_pl_company_vendor.id,\n"
                                         "vw_pl_company_vendor.name || ' - ' || coalesce(address,'') || ' ' || coalesce(city,'') "
                                         "|| ' ' || coalesce(state,'') || ' ' || coalesce(zip,'') as name\n"
                                         "from vw_pl_company_vendor\n"
                                         "where vw_pl_company_vendor.domain_id=:domain_id\n"
                                         "order by upper(name)"));
        adsMaster->ParamByName(QStringLiteral("domain_id"))->SetValue(vendorDomain);
        adsMaster->Open();
        // Runs while the region and office datasets still have no SQL. cmbIDChange is called
        // during the filling and skips its queries for that reason, so their SQL must be set after
        // this.
        FillFromMaster();
        const bool four = in.VendorId != -1;
        for (int i = vcOneRegion; i <= vcOneOffice; ++i)
            rbVendor[i]->setVisible(four);
        // The rows go with their labels: a "Region" caption without its box reads as a fault.
        auto *form = qobject_cast<QFormLayout *>(pnlData->layout());
        for (QComboBox *box : {cmbRegionID, cmbOfficeID}) {
            if (form)
                form->setRowVisible(box, four);
            box->setVisible(four);
        }
        // Type 2 selects the regions and type 1 the offices. The queries are not opened here but
        // in cmbIDChange, once a vendor supplies company_id.
        for (auto [dataSet, type] : {std::pair{adsRegions, 2}, std::pair{adsOffices, 1}}) {
            dataSet->SetSQL(QStringLiteral("select id, name || ' - ' || coalesce(address1,'') || ' ' || coalesce(city,'') "
                                           "|| ' ' || coalesce(state,'') || ' ' || coalesce(zip,'') as name from vw_pl_vendor_orgbox "
                                           "where vendor_id = :company_id and type = %1 order by upper(name)")
                                .arg(type));
        }
        // Takes away any vendor selected by the filling and disables the boxes that do not apply
        // to all vendors.
        SetVendorChoice(vcAll);
    }
    if (!in.StartDate.isEmpty()) {
        pnlStartDate->show();
        dtpStartDate->setDate(presetDate(in.StartDate));
    }
    if (!in.EndDate.isEmpty()) {
        pnlEndDate->show();
        dtpEndDate->setDate(presetDate(in.EndDate));
    }
    if (in.SaleLineId != 0) {
        pnlSaleLine->show();
        fillList(cmbSaleLine, {{0, QStringLiteral("@ALL Sale Lines")}},
                 QStringLiteral("select id, name from pl_sale_line where pool_id = :pool_id order by upper(name)"));
    }
    if (in.CompanyTypeId != 0) {
        pnlCompanyType->show();
        fillList(cmbCompanyType, {{0, QStringLiteral("@All Company Types")}},
                 QStringLiteral("select id, name from pl_company_type order by upper(name)"));
    }
    if (in.YardId != 0) {
        pnlYard->show();
        // The two negative ids stand for groups of yards and reach the caller unchanged in YardId,
        // so code that uses the result has to treat them apart from real yard ids.
        fillList(cmbYard,
                 {{0, QStringLiteral("@ALL  Yards")}, {-22, QStringLiteral("@ALL Network Yards")},
                  {-11, QStringLiteral("@ALL Non-Network Yards")}},
                 QStringLiteral("select L.id, L.name || case when coalesce(L.network_pool,0) <> 0 then ' - (Network)' "
                                "else '' end as name from pl_location L where L.pool_id = :pool_id and exists "
                                "(select 1 from pl_inventory I where I.location_id = L.id) order by upper(L.name)"));
    }
    // Filling this box runs cmbAuctionChange. It ends on the "@ALL" entry with id 0, so the dates
    // preset above are kept and stay open for editing.
    if (in.AuctionId != 0) {
        pnlAuction->show();
        fillList(cmbAuction, {{0, QStringLiteral("@ALL Auctions")}},
                 QStringLiteral("select id, to_char(the_date, 'MM/DD/YYYY') || ': ' || coalesce(code,'') as name, the_date "
                                "from pl_auction where pool_id = :pool_id order by the_date desc, upper(code)"));
    }
    // The codes passed in merely switch the panel on; the starting state is vehicle items alone,
    // whatever they say.
    if (!in.ItemCodes.isEmpty()) {
        pnlItems->show();
        chkVehicleItems->setChecked(true);
        chkNonVehicleItems->setChecked(false);
    }
    if (!in.PartyCodes.isEmpty()) {
        pnlParties->show();
        chkFirstParty->setChecked(true);
        chkThirdParty->setChecked(true);
    }
    if (!in.SortEntries.isEmpty()) {
        pnlSort->show();
        lblSort->setText(in.SortLabel.isEmpty() ? QStringLiteral("Sort Records By:") : in.SortLabel);
        cmbSort->clear();
        for (const QString &entry : in.SortEntries) {
            // An entry may hold a caption and a value parted by a tab: "Name\tupper(name)" shows
            // "Name" and returns "upper(name)". Without a tab the one text serves as both.
            const int tab = entry.indexOf(u'\t');
            cmbSort->addItem(tab < 0 ? entry : entry.left(tab), tab < 0 ? entry : entry.mid(tab + 1));
        }
        cmbSort->setCurrentIndex(0);
    }
    // TotalsOnly on the way in means that the question is asked, not that the box starts ticked.
    chkTotalsOnly->setVisible(in.TotalsOnly);
    chkTotalsOnly->setChecked(false);
    if (in.OutputKind != 0) {
        pnlExport->show();
        txtExportType->clear();
        // A positive kind offers all four outputs, a negative one leaves out "Report". The offset
        // makes up for the missing first entry, so CSV-file gives 2 either way: index 2 + 0 or
        // index 1 + 1.
        m_outputOffset = in.OutputKind > 0 ? 0 : 1;
        QStringList kinds = {QStringLiteral("Report"), QStringLiteral("XLS-file"), QStringLiteral("CSV-file"),
                             QStringLiteral("TAB-file")};
        txtExportType->addItems(kinds.mid(m_outputOffset));
        txtExportType->setCurrentIndex(0);
    }
    // Done last, when it is settled which panels take up room.
    adjustSize();
    btnOk->setFocus();
}

// Brings the boxes in line with the chosen button. It expects a value from 0 to 3, as it indexes
// rbVendor without a check.
void TfrmVendorDateSelect::SetVendorChoice(int choice)
{
    rbVendor[choice]->setChecked(true);
    // The vendor box stays enabled for a region or an office too, since their lists are loaded for
    // the chosen vendor.
    cmbID->setEnabled(choice != vcAll);
    if (choice == vcAll)
        cmbID->setCurrentIndex(-1);
    cmbRegionID->setEnabled(choice == vcOneRegion);
    cmbOfficeID->setEnabled(choice == vcOneOffice);
    if (choice != vcOneRegion)
        cmbRegionID->setCurrentIndex(-1);
    if (choice != vcOneOffice)
        cmbOfficeID->setCurrentIndex(-1);
    // Any change of the vendor choice sets the company type back to its first entry. When Prepare
    // gets here the box is still empty, so the count is tested.
    if (cmbCompanyType->count() > 0)
        cmbCompanyType->setCurrentIndex(0);
    // A company type can be chosen just for all vendors; with a narrower choice the box is locked
    // on the entry set above.
    cmbCompanyType->setEnabled(choice == vcAll);
}

int TfrmVendorDateSelect::VendorChoice() const
{
    for (int i = 0; i < 4; ++i)
        if (rbVendor[i]->isChecked())
            return i;
    // No button is checked until Prepare has set one, and all vendors is the answer then.
    return vcAll;
}

void TfrmVendorDateSelect::cmbIDChange()
{
    // The regions and offices of the chosen vendor.
    if (!pnlData->isVisibleTo(this))
        return;
    for (auto [dataSet, box] : {std::pair{adsRegions, cmbRegionID}, std::pair{adsOffices, cmbOfficeID}}) {
        // Emptied before the tests, so the regions and offices of the previous vendor never remain
        // beside a new one or beside none.
        box->clear();
        // The visibility of the region box stands for both boxes, as Prepare shows or hides them
        // together. It also spares the queries when region and office are not offered.
        if (!cmbRegionID->isVisibleTo(this) || dataSet->SQL().isEmpty() || cmbID->currentIndex() < 0)
            continue;
        // The dataset is closed before its parameter changes, so that opening it runs the query
        // for the new vendor.
        dataSet->Close();
        dataSet->ParamByName(QStringLiteral("company_id"))->SetValue(ChosenId());
        dataSet->Open();
        FillComboBox(box, dataSet, QStringLiteral("name"), QStringLiteral("id"), {.NoneSelected = true});
    }
}

void TfrmVendorDateSelect::cmbAuctionChange()
{
    // An auction has a single day, so choosing one sets both dates to it and locks them. Going
    // back to "@ALL Auctions" unlocks them but leaves that day in place.
    const bool all = comboId(cmbAuction) == 0;
    if (!all) {
        const QDate date = cmbAuction->currentData(DateRole).toDateTime().date();
        dtpStartDate->setDate(date);
        dtpEndDate->setDate(date);
    }
    dtpStartDate->setEnabled(all);
    dtpEndDate->setEnabled(all);
}

// Writes the answers of the shown panels and leaves the other fields of out as they are, so the
// caller must reset them beforehand. The dialog is already closed at this point, which is why the
// tests use isVisibleTo(this): isVisible would be false for each panel.
void TfrmVendorDateSelect::ReadResults(TVendorDateSelection &out) const
{
    if (pnlData->isVisibleTo(this)) {
        const int vendorDomain = m_dataModule ? m_dataModule->Session.VendorDomainId : 0;
        // OfficeQuery is a select of office ids in the first three cases and a plain number such
        // as "57" in the last. Both forms fit inside an SQL "in (...)".
        switch (VendorChoice()) {
        case vcAll:
            out.VendorId = 0;
            out.VendorText = QStringLiteral("All Vendor Companies");
            out.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from "
                                             "pl_company where domain_id=%1 and is_vendor=1) ")
                                  .arg(vendorDomain);
            break;
        case vcOneVendor:
            out.VendorId = ChosenId();
            out.VendorText = QStringLiteral("V: ") + ChosenName();
            out.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id=%1 ").arg(out.VendorId);
            break;
        case vcOneRegion:
            // VendorId still names the vendor here, while the text and the office query go by the
            // region. The office case does the same.
            out.VendorId = ChosenId();
            out.VendorText = QStringLiteral("R: ") + cmbRegionID->currentText();
            out.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and id in (select child_orgbox_id from "
                                             "pl_orgbox_relationship where parent_orgbox_id=%1) ")
                                  .arg(comboId(cmbRegionID));
            break;
        case vcOneOffice:
            out.VendorId = ChosenId();
            out.VendorText = QStringLiteral("O: ") + cmbOfficeID->currentText();
            out.OfficeQuery = QString::number(comboId(cmbOfficeID));
            break;
        }
    }
    if (pnlStartDate->isVisibleTo(this))
        out.StartDate = FilterDateText(dtpStartDate->date());
    if (pnlEndDate->isVisibleTo(this))
        out.EndDate = FilterDateText(dtpEndDate->date());
    if (pnlSaleLine->isVisibleTo(this)) {
        out.SaleLineId = comboId(cmbSaleLine);
        out.SaleLineText = cmbSaleLine->currentText();
    }
    if (pnlItems->isVisibleTo(this))
        readPair(chkVehicleItems, chkNonVehicleItems, QStringLiteral("All Items"), out.ItemCodes, out.ItemText);
    if (pnlCompanyType->isVisibleTo(this)) {
        out.CompanyTypeId = comboId(cmbCompanyType);
        out.CompanyTypeText = cmbCompanyType->currentText();
    }
    if (pnlYard->isVisibleTo(this)) {
        out.YardId = comboId(cmbYard);
        out.YardText = cmbYard->currentText();
    }
    if (pnlAuction->isVisibleTo(this)) {
        out.AuctionId = comboId(cmbAuction);
        out.AuctionText = cmbAuction->currentText();
    }
    if (pnlExport->isVisibleTo(this))
        out.OutputKind = txtExportType->currentIndex() + m_outputOffset;
    if (chkTotalsOnly->isVisibleTo(this))
        out.TotalsOnly = chkTotalsOnly->isChecked();
    if (pnlSort->isVisibleTo(this))
        out.SortValue = cmbSort->currentData().toString();
    if (pnlParties->isVisibleTo(this))
        readPair(chkFirstParty, chkThirdParty, QStringLiteral("All Parties"), out.PartyCodes, out.PartyText);
}

// Returns 1 for OK and 2 for cancel. The selection serves as question and answer: Prepare reads it
// first, then it is reset and refilled.
int SelectVendorAndDateRange(TdmMain *dataModule, TVendorDateSelection &selection, QWidget *parent)
{
    TfrmVendorDateSelect dialog(parent, dataModule);
    dialog.Prepare(selection);
    const int result = dialog.exec() == QDialog::Accepted ? 1 : 2;
    const QString caption = selection.Caption;
    const QStringList sortEntries = selection.SortEntries;
    const QString sortLabel = selection.SortLabel;
    // Everything but the caption and the sort settings falls back to its default, after a cancel
    // as well. A caller that asks again with the same object must set the fields that request
    // panels anew.
    selection = TVendorDateSelection();
    selection.Caption = caption;
    selection.SortEntries = sortEntries;
    selection.SortLabel = sortLabel;
    // 0 already means all yards, so -1 marks that no yard was asked for or the dialog was
    // cancelled.
    selection.YardId = -1;
    if (result == 1)
        dialog.ReadResults(selection);
    return result;
}
