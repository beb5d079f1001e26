/*
 * Builds the widgets that the bidder and buyer company editors share: an editable licence grid, a
 * page of refused payment types, two default fee plan pickers, and a helper that re-reads one list
 * row. The constructors tie datasets to controls but open nothing; a later Load sets connection
 * and parameters and opens them. The licence page's ObjectId feeds both the query and new rows, so
 * it must be set, normally by Prepare, before Load. Payment types and plans are bound to columns
 * of the caller's master dataset.
 */
#include "parties/buyerpages.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// "Can Purchase Titles": the title types a licence type allows, named; worked out from the row's
// licence type, so a type just chosen shows its titles at once.
class TTitleTypesDelegate : public TDBGridDelegate
{
public:
    TTitleTypesDelegate(TDBGrid *grid, std::function<QString(int)> titleTypes)
        : TDBGridDelegate(grid)
        , m_grid(grid)
        , m_titleTypes(std::move(titleTypes))
    {
    }

protected:
    // The base fills the option first and its text is then replaced; the other way round, the
    // cell's own null value would overwrite the titles. The type comes from the license_type cell
    // of the same row. A missing column, a value that is no number, or an id of 0 or less leaves
    // the cell blank.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        TDBGridDelegate::initStyleOption(option, index);
        const int typeColumn = m_grid->ColumnOfField(QStringLiteral("license_type"));
        bool number = false;
        const int type = typeColumn < 0 ? 0 : index.siblingAtColumn(typeColumn).data(Qt::EditRole).toInt(&number);
        option->text = number && type > 0 ? m_titleTypes(type) : QString();
    }

private:
    TDBGrid *m_grid;
    std::function<QString(int)> m_titleTypes;
};

// Without a data module the dataset stays closed, which Problems() later meets as an inactive plan
// list. The parameter is set before Open because the query runs with the value it holds at that
// moment.
void reopen(TAstaClientDataSet *dataSet, TdmMain *dm, const char *param, const QVariant &value)
{
    dataSet->Close();
    if (!dm)
        return;
    dataSet->SetConnection(dm->DataConnection());
    dataSet->ParamByName(QLatin1String(param))->SetValue(value);
    dataSet->Open();
}

} // namespace

TLicensePage::TLicensePage(int objectType, QWidget *parent)
    : QWidget(parent)
    , adsLicense(Named("adsLicense", new TAstaClientDataSet(this)))
    , adsLicenseType(Named("adsLicenseType", new TAstaClientDataSet(this)))
    , m_objectType(objectType)
{
    // Active licences first, then by the colour's priority.
    adsLicense->SetSQL(QStringLiteral("select L.*, LT.sdesc as license_name, LC.sdesc as license_color, LC.svalue as license_priority, "
                                      "cast(null as varchar(1024)) as title_types from pl_license L left join qx_string LT on LT.id = L.license_type "
                                      "left join qx_string LC on LC.skey = LT.id::text and LC.stringtype = 23 "
                                      "where L.object_id = :object_id and L.object_type = %1 "
                                      "order by L.active desc nulls last, LC.svalue, LC.sdesc, L.license_type")
                           .arg(objectType));
    // The select joins other tables for names and colours, so the dataset is told which table to
    // write and which column identifies the row. title_types arrives as a null and gets its text
    // from the delegate at paint time.
    adsLicense->UpdateTableName = QStringLiteral("PL_LICENSE");
    adsLicense->PrimeFields = {QStringLiteral("ID")};
    // The key is the buyer domain's id as text, which is why Load passes it through
    // QString::number: domain 7 looks for skey = '7'.
    adsLicenseType->SetSQL(QStringLiteral("select * from qx_string where stringtype = 22 and skey = :buyer_domain order by sdesc"));

    auto *layout = new QVBoxLayout(this);
    gridLicense = Named("gridLicense", new TDBGrid(this));
    gridLicense->SetDataSet(adsLicense);
    gridLicense->ShowColumns({{QStringLiteral("license_priority"), QStringLiteral("Priority")},
                              {QStringLiteral("license_color"), QStringLiteral("Color")},
                              {QStringLiteral("license_num"), QStringLiteral("License #")},
                              {QStringLiteral("license_name"), QStringLiteral("License Type")},
                              {QStringLiteral("expiration_date"), QStringLiteral("Expiration")},
                              {QStringLiteral("active"), QStringLiteral("Active")},
                              {QStringLiteral("notes"), QStringLiteral("License Notes")},
                              {QStringLiteral("title_types"), QStringLiteral("Can Purchase Titles")}});
    // The licences are edited in the grid: the type chosen from the domain's licence types (the
    // cell shows its name at once), the expiration picked as a day, Active a check box; the
    // colour, priority and titles follow from the type and are read only.
    gridLicense->SetEditable(true);
    SetGridKeyLookup(gridLicense, QStringLiteral("license_name"), QStringLiteral("license_type"), adsLicenseType,
                     QStringLiteral("id"), QStringLiteral("sdesc"));
    SetGridDates(gridLicense, {QStringLiteral("expiration_date")});
    SetGridCheckBoxes(gridLicense, {QStringLiteral("active")});
    auto *titles = new TTitleTypesDelegate(gridLicense, [this](int type) { return TitleTypesText(type); });
    // Runs after each open, because the fields are looked up in the opened dataset and the
    // delegate's column depends on where title_types stands in the result.
    connect(adsLicense, &TAstaClientDataSet::afterOpen, this, [this, titles] {
        for (const char *name : {"license_color", "license_priority", "title_types"}) {
            if (TField *field = adsLicense->FindField(QLatin1String(name)))
                field->ReadOnly = true;
        }
        if (TField *field = adsLicense->FindField(QStringLiteral("title_types")))
            gridLicense->setItemDelegateForColumn(field->Index(), titles);
    });
    layout->addWidget(gridLicense, 1);
    navLicense = Named("navLicense", new TDBNavigator(this));
    navLicense->SetDataSet(adsLicense);
    navLicense->SequenceName = QStringLiteral("seq_pl_license");
    layout->addWidget(navLicense);
    // ObjectId is read when the row is added, not when the page is built. A row with another
    // object_id or object_type would not match the query and would be gone at the next read.
    connect(adsLicense, &TAstaClientDataSet::newRecord, this, [this] {
        adsLicense->FieldByName(QStringLiteral("object_id"))->SetValue(ObjectId);
        adsLicense->FieldByName(QStringLiteral("object_type"))->SetValue(m_objectType);
    });
}

// Opens nothing and leaves the licence types alone. ObjectId is kept even without a data module,
// since Load and the newRecord handler read it later.
void TLicensePage::Prepare(TdmMain *dataModule, qint64 objectId)
{
    ObjectId = objectId;
    if (dataModule)
        adsLicense->SetConnection(dataModule->DataConnection());
    adsLicense->ParamByName(QStringLiteral("object_id"))->SetValue(objectId);
}

// Called while cells are painted, so answers are cached by type id. A failed lookup is cached too,
// as an empty text that stays until Load clears the cache; otherwise the failing query would run
// again at each repaint.
QString TLicensePage::TitleTypesText(int licenseType)
{
    const auto known = m_titleTypes.constFind(licenseType);
    if (known != m_titleTypes.constEnd())
        return *known;
    QString text;
    if (m_dataModule) {
        try {
            text = m_dataModule->GetTitleTypesText(licenseType);
        } catch (const ZException &) {
            // Shown empty; the licence itself is unaffected.
        }
    }
    m_titleTypes.insert(licenseType, text);
    return text;
}

void TLicensePage::Load(TdmMain *dataModule, int buyerDomainId)
{
    // Data module and cache are renewed before the datasets open, because the delegate may ask for
    // titles as soon as rows arrive.
    m_dataModule = dataModule;
    m_titleTypes.clear();
    reopen(adsLicenseType, dataModule, "buyer_domain", QString::number(buyerDomainId));
    reopen(adsLicense, dataModule, "object_id", ObjectId);
}

void TLicensePage::Close()
{
    // The type list stays open; the next Load closes and reopens both datasets.
    adsLicense->Close();
}

// The boxes are bound to the master's columns, so a tick is an edit of the master's record. addTab
// hands the page to the tab widget, which owns it from then on; the returned pointer is for
// reference.
QWidget *AddPaymentTypesPage(QTabWidget *tabs, TAstaClientDataSet *master)
{
    static const std::pair<const char *, const char *> types[] = {
        {"no_1", "Cash"},          {"no_2", "Check"},       {"no_3", "Money Order"},         {"no_4", "Cashier Check"},
        {"no_5", "Draft"},         {"no_6", "On Account"},  {"no_7", "Network Pool Payment"}, {"no_8", "Credit Card"},
        {"no_9", "Wire Payment"},  {"no_10", "Floor Plan Payment"}};
    auto *page = Named("tshPaymentTypes", new QWidget(tabs));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Please be VERY CAREFUL,\r\nwhen changing these check boxes !!!\r\n\r\n"
                                                "It will affect the ability to accept buyer payments."),
                                 page));
    auto *refused = Named("grpDoNotAccept", new QGroupBox(QStringLiteral("Do Not Accept"), page));
    auto *boxes = new QVBoxLayout(refused);
    for (const auto &[column, caption] : types) {
        auto *box = Named(qPrintable(QStringLiteral("chk") + QString::fromLatin1(column).toUpper()), new TDBCheckBox(refused));
        box->SetDataSource(master, QLatin1String(column));
        box->setText(QLatin1String(caption));
        boxes->addWidget(box);
    }
    layout->addWidget(refused);
    layout->addStretch(1);
    tabs->addTab(page, QStringLiteral("Payment Types"));
    return page;
}

// Being a child of page, the object goes when the page goes. The layout is cast to TFormRows
// without a check, so the caller must install it before this runs, and master must outlive the
// object.
TBuyerPlanDefaults::TBuyerPlanDefaults(QWidget *page, TAstaClientDataSet *master, const QString &vehicleColumn,
                                       const QString &nonVehicleColumn)
    : QObject(page)
    , adsDefaultBFP(Named("adsDefaultBFP", new TAstaClientDataSet(this)))
    , adsDefaultNonBFP(Named("adsDefaultNonBFP", new TAstaClientDataSet(this)))
    , m_master(master)
    , m_vehicleColumn(vehicleColumn)
    , m_nonVehicleColumn(nonVehicleColumn)
{
    // %1 takes the comparison: = 0 gives the vehicle plans, <> 0 the others. A null flag counts as
    // 0, so each plan of the domain falls into exactly one of the two lists.
    const QString plans = QStringLiteral("select * from pl_bfp where buyer_domain_id = :buyer_domain and nvl(not_vehicle_flag,0) %1 0 "
                                         "order by upper(plan_name)");
    adsDefaultBFP->SetSQL(plans.arg(QStringLiteral("=")));
    adsDefaultNonBFP->SetSQL(plans.arg(QStringLiteral("<>")));
    auto *rows = static_cast<TFormRows *>(page->layout());
    cmbDefaultBFP = rows->AddField<TDBLookupCombo>(QStringLiteral("Default Vehicle Items BFP:"), "cmbDefaultBFP", master, vehicleColumn);
    cmbDefaultBFP->SetLookup(adsDefaultBFP, QStringLiteral("id"), QStringLiteral("plan_name"));
    btnClearDefaultBFP = rows->Add(QString(), NamedButton(page, "btnClearDefaultBFP", QStringLiteral("Clear BFP")));
    cmbDefaultNonBFP = rows->AddField<TDBLookupCombo>(QStringLiteral("Default Non-Vehicle Items BFP:"), "cmbDefaultNonBFP", master,
                                                      nonVehicleColumn);
    cmbDefaultNonBFP->SetLookup(adsDefaultNonBFP, QStringLiteral("id"), QStringLiteral("plan_name"));
    btnClearDefaultNonBFP = rows->Add(QString(), NamedButton(page, "btnClearDefaultNonBFP", QStringLiteral("Clear BFP")));
    // Each drop-down lists the plans with their code and flags.
    for (TDBLookupCombo *plans : {cmbDefaultBFP, cmbDefaultNonBFP})
        plans->SetListColumns({{QStringLiteral("plan_name"), QStringLiteral("Plan Name")},
                               {QStringLiteral("plan_code"), QStringLiteral("Plan Code")},
                               {QStringLiteral("isdefault"), QStringLiteral("Default")},
                               {QStringLiteral("not_vehicle_flag"), QStringLiteral("Non-Vehicle")}});
    connect(btnClearDefaultBFP, &QPushButton::clicked, this, [this] { Clear(false); });
    connect(btnClearDefaultNonBFP, &QPushButton::clicked, this, [this] { Clear(true); });
}

void TBuyerPlanDefaults::Load(TdmMain *dataModule)
{
    const int domain = dataModule ? dataModule->Session.BuyerDomainId : 0;
    reopen(adsDefaultBFP, dataModule, "buyer_domain", domain);
    reopen(adsDefaultNonBFP, dataModule, "buyer_domain", domain);
}

QStringList TBuyerPlanDefaults::Problems() const
{
    QStringList lines;
    if (!m_master->Active() || m_master->IsEmpty())
        return lines;
    // An id of 0 counts as no plan and passes. Another id must be in the opened list of its own
    // column, so a vehicle plan stored in the non-vehicle column is reported, and so is a plan
    // that is set while its list is closed. Locate may move the list's current row.
    const auto unlisted = [this](const QString &column, TAstaClientDataSet *plans) {
        const qint64 id = m_master->FieldByName(column)->AsInteger();
        return id != 0 && !(plans->Active() && plans->Locate(QStringLiteral("id"), id));
    };
    if (unlisted(m_vehicleColumn, adsDefaultBFP))
        lines << QStringLiteral(" - Default Vehicle Items BFP is not set correctly! Clear Default Vehicle Items BFP or pick the good one.");
    if (unlisted(m_nonVehicleColumn, adsDefaultNonBFP))
        lines << QStringLiteral(" - Default Non-Vehicle Items BFP is not set correctly! Clear Default Non-Vehicle Items BFP or pick the "
                                "good one.");
    return lines;
}

bool TBuyerPlanDefaults::Validate(const std::function<void(const QString &line)> &addMessage) const
{
    const QStringList lines = Problems();
    for (const QString &line : lines)
        addMessage(line);
    return lines.isEmpty();
}

void TBuyerPlanDefaults::Clear(bool nonVehicle)
{
    if (!m_master->Active() || m_master->IsEmpty())
        return;
    // An edit already under way is carried on. Post then saves the whole record, including other
    // changes the user has made in it.
    if (!m_master->isEditing())
        m_master->Edit();
    m_master->FieldByName(nonVehicle ? m_nonVehicleColumn : m_vehicleColumn)->Clear();
    m_master->Post();
}

// The row is read into a separate dataset on the list's connection, so the list is not reopened. A
// closed or empty list, a row gone from the database, or a ZException changes nothing, and the
// caller is not told.
void RereadCurrentRow(TAstaClientDataSet *list, const QString &sql, qint64 id)
{
    if (!list->Active() || list->IsEmpty())
        return;
    try {
        TAstaClientDataSet row(nullptr, list->Connection());
        row.SetSQL(sql);
        row.ParamByName(QStringLiteral("id"))->SetValue(id);
        row.Open();
        if (row.IsEmpty())
            return;
        QVariantList values;
        // ReplaceCurrentRow takes the values in the list's field order, so the fresh row is
        // matched by name. With list fields ID, NAME, TAG and a statement giving NAME and ID, the
        // result is new ID, new NAME, current TAG.
        for (int i = 0; i < list->FieldCount(); ++i) {
            TField *field = row.FindField(list->Field(i)->FieldName());
            values << (field ? field->Value() : list->CurrentValue(i));
        }
        list->ReplaceCurrentRow(values);
    } catch (const ZException &) {
        // The row keeps its old values until the next refresh.
    }
}
