/*
 * Supplies the choices that fee plan windows offer: constant text lists, lookup queries bound to
 * the session's pool and domains, and pickers for a vendor's default plans. The lookup datasets
 * are created closed with their SQL; TFeePlanLookups::Open later binds their parameters, gives
 * them a connection and reads them. TVendorPlanChoices ties its own Open to the record's
 * afterOpen, so its three plan lists follow the vendor of the row just read. Each AddPicker call
 * remembers its combo, and the validation later asks those combos whether they found the stored
 * id. A failed read is swallowed for that one list and the others still open.
 */
#include "parties/feeplanchoices.h"

#include "common/zexception.h"
#include "frame/bases/editbase.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Keeps empty parts, so a doubled or trailing bar would add a blank choice. "Close Sale Line|Close
// Auction" gives two entries.
QStringList split(const char *values)
{
    return QString::fromLatin1(values).split(QLatin1Char('|'));
}

} // namespace

// These lists are built during static initialisation. A static initialiser in another source file
// must not read them, because the order between source files is not defined.
const QStringList FeePlanValues::NicbTypes = split("Vehicle|Boat|Motorcycle|Trailer|Constraction|Farm|Snowmobile|Parts|Other");
const QStringList FeePlanValues::VendorTriggers =
    split("Called In|Picked Up|Original Title In|Original Title Out|Final Title In|Final Title Approved|Auction Entered|"
          "Auction Entered-NS|Auction No Sale|Event Finished|Buyback Purchased|Sold|Delivery Request|Off Lot|Optional");
const QStringList FeePlanValues::PerformanceTriggers = split("Close Sale Line|Close Auction");
const QStringList FeePlanValues::BuyerTriggers = split("Sold|Paid|Off Lot|Final Title Out|Event Finished|Delivery Request|Buyback Purchased");
const QStringList FeePlanValues::VendorStorageEvents =
    split("Called In|Picked Up|Original Title In|Original Title Out|Final Title In|Final Title Approved|Ready For Sale|Sold|"
          "Delivery Request|Off Lot");
const QStringList FeePlanValues::BuyerStorageEvents = split("Sold|Paid|Off Lot|Final Title Out|Event Finished|Delivery Request");
const QStringList FeePlanValues::StorageSteps = split("year (365 days)|month (30 days)|week (7 days)|day|hour|minute|second");
const QStringList FeePlanValues::FeeStarts =
    split("Sale Date|Monday After the Sale|Tuesday After the Sale|Wednesday After the Sale|Thursday After the Sale|"
          "Friday After the Sale|Saturday After the Sale|Sunday After the Sale|1st of Next Month");
const QStringList FeePlanValues::FeePeriods = split("Day(s)|Business Day(s)|Week(s)|Month(s)|Year(s)");
const QStringList FeePlanValues::RatePeriods = split("Day(s)|Business Day(s)|Weekend Day(s)|Week(s)|Month(s)|Year(s)");
const QStringList FeePlanValues::FeeEnds = split("Off Lot Date|Buyer Paid Date");

// Gives an empty list when there is no data module, no open pool row, or no such column in it.
QStringList FeePlanValues::BuybackPrograms(TdmMain *dataModule)
{
    QStringList programs;
    const TField *field = dataModule && dataModule->qryPool->Active() && !dataModule->qryPool->IsEmpty()
                            ? dataModule->qryPool->FindField(QStringLiteral("buyback_programs"))
                            : nullptr;
    // With "A, ,B," the split drops the empty piece after the last comma and the trimmed test
    // drops the blank one, which leaves A and B.
    if (field)
        for (const QString &program : field->AsString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!program.trimmed().isEmpty())
                programs.append(program.trimmed());
    return programs;
}

// Only prepares the queries. Nothing is read until Open has supplied the connection and the
// parameters.
TFeePlanLookups::TFeePlanLookups(QObject *owner)
    : QObject(owner)
{
    const auto list = [this](const char *name, const QString &sql) {
        auto *data = new TAstaClientDataSet(this);
        data->setObjectName(QLatin1String(name));
        data->SetSQL(sql);
        return data;
    };
    // A plan whose active column is null counts as inactive, because nvl turns the null into 0.
    TowPlans = list("adsTowPlans", QStringLiteral("select id, towname from pl_tow_plan where vendor_domain_id = :domain "
                                                  "and nvl(active, 0) <> 0 order by upper(towname)"));
    // The added row has id 0, so (id <> 0) is false for it and sorts first, whatever the yard
    // names are. The other yards follow with network_pool 0 ahead of higher values, then by name.
    Yards = list("adsYards", QStringLiteral("select * from (select 0 as id, '<Any>' as name, 0 as network_pool from dual union all "
                                            "select id, name, nvl(network_pool, 0) from pl_location where pool_id in "
                                            "(select id from pl_pool where vendor_domain_id = :domain)) Y "
                                            "order by (id <> 0), network_pool, upper(name)"));
    SaleLines = list("adsSaleLines", QStringLiteral("select * from (select 0 as id, '<Any>' as name from dual union all "
                                                    "select id, name from pl_sale_line where pool_id = :pool) S "
                                                    "order by (id <> 0), upper(name)"));
    // The description serves as both code and name, so it is the text itself that a row stores.
    // Plain union, unlike union all, offers a description that occurs twice just once.
    TitleTypes = list("adsTitleTypes", QStringLiteral("select * from (select '' as code, '<Any>' as name from dual union "
                                                      "select sdesc, sdesc from qx_string where stringtype = 21 and skey = :domain) T "
                                                      "order by (code <> ''), upper(name)"));
    // Takes the events keyed '*', which apply to every pool, together with those keyed by this
    // pool's code.
    Events = list("adsEvents", QStringLiteral("select svalue, sdesc from qx_string where stringtype = 42 and "
                                              "(skey = '*' or skey = :pool_code) and svalue1 = :side order by svalue1, sdesc, svalue"));
    Counties = list("adsCounties", QStringLiteral("select statecode, county_name from v_pl_state_county order by county_name"));
}

// Can be called again after the session or the side changes, since each list is closed and read
// anew with the values bound here. Without a data module or a connection it leaves the lists as
// they are.
void TFeePlanLookups::Open(TdmMain *dataModule, const QString &eventSide)
{
    if (!dataModule || !dataModule->DataConnection())
        return;
    const TSession &session = dataModule->Session;
    const QString poolCode = dataModule->qryPool->Active() && !dataModule->qryPool->IsEmpty()
                               ? dataModule->qryPool->FieldByName(QStringLiteral("code"))->AsString()
                               : QString();
    TowPlans->ParamByName(QStringLiteral("domain"))->SetValue(session.VendorDomainId);
    Yards->ParamByName(QStringLiteral("domain"))->SetValue(session.VendorDomainId);
    SaleLines->ParamByName(QStringLiteral("pool"))->SetValue(session.PoolId);
    // The skey column holds text, as the '*' in the events query shows, so the numeric domain is
    // bound as a string.
    TitleTypes->ParamByName(QStringLiteral("domain"))->SetValue(QString::number(session.BuyerDomainId));
    Events->ParamByName(QStringLiteral("pool_code"))->SetValue(poolCode);
    Events->ParamByName(QStringLiteral("side"))->SetValue(eventSide);
    for (TAstaClientDataSet *data : {TowPlans, Yards, SaleLines, TitleTypes, Events, Counties}) {
        data->SetConnection(dataModule->DataConnection());
        // The try block sits inside the loop so that one failing query does not keep the lists
        // after it from opening.
        try {
            data->Close();
            data->Open();
        } catch (const ZException &) {
            // A list that cannot be read leaves its columns showing what they store.
        }
    }
}

// A row already being edited or inserted keeps that state, and Post then stores its other pending
// changes too. An exception from Post goes on to the caller.
void ClearFieldAndPost(TAstaClientDataSet *record, const QString &field)
{
    if (!record->Active() || record->IsEmpty())
        return;
    if (record->state() == TDataSet::dsBrowse)
        record->Edit();
    record->FieldByName(field)->Clear();
    record->Post();
}

// Both widgets move to the new row widget, whatever parent they were built with. The control has
// the stretch and takes the spare width.
QWidget *WithButton(QWidget *owner, QWidget *control, QPushButton *button)
{
    auto *row = new QWidget(owner);
    control->setParent(row);
    button->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return row;
}

// The data module comes as a function that is called at each Open, so the one in force at that
// moment counts and not the one at construction.
TVendorPlanChoices::TVendorPlanChoices(TAstaClientDataSet *record, const QString &vendorField, std::function<TdmMain *()> dataModule,
                                       QObject *owner)
    : QObject(owner)
    , m_record(record)
    , m_vendorField(vendorField)
    , m_dataModule(std::move(dataModule))
{
    // Office 0: every plan of the vendor.
    const auto list = [this](const char *name, const char *kind) {
        auto *data = new TAstaClientDataSet(this);
        data->setObjectName(QLatin1String(name));
        // For vendor 12 and office 5 this gives the global plans plus those plans of vendor 12
        // that are assigned to office 5. The kind's condition goes in at %1, after the closing
        // bracket, so it limits the global plans as well.
        data->SetSQL(QStringLiteral("select id, plan_code, plan_name from pl_vfp where (vendor_id = :global or (vendor_id = :vendor "
                                    "and (:office = 0 or id in (select O.vfp_id from v_pl_vfp_office O where O.orgbox_id = :office))))"
                                    "%1 order by matching_order, upper(plan_name)")
                         .arg(QLatin1String(kind)));
        return data;
    };
    // A null flag counts as a vehicle plan, so each plan falls in exactly one of the first two
    // lists.
    VehiclePlans = list("adsDefaultVFP", " and nvl(not_vehicle_flag, 0) = 0");
    NonVehiclePlans = list("adsDefaultNonVFP", " and nvl(not_vehicle_flag, 0) <> 0");
    AllPlans = list("adsVFP", "");
    connect(record, &TAstaClientDataSet::afterOpen, this, &TVendorPlanChoices::Open);
}

void TVendorPlanChoices::Open()
{
    TdmMain *dataModule = m_dataModule();
    if (!dataModule || !m_record->Connection())
        return;
    const QVariant vendor = m_record->Active() && !m_record->IsEmpty() ? m_record->FieldByName(m_vendorField)->Value() : QVariant();
    const QVariant office = !m_officeField.isEmpty() && m_record->Active() && !m_record->IsEmpty()
                                ? m_record->FieldByName(m_officeField)->Value()
                                : QVariant();
    for (TAstaClientDataSet *plans : {VehiclePlans, NonVehiclePlans, AllPlans}) {
        plans->SetConnection(m_record->Connection());
        // Without a vendor 0 is bound, which leaves the global plans and any stored under vendor
        // 0. Global plans carry the negated domain as vendor: domain 3 looks for vendor_id -3.
        plans->ParamByName(QStringLiteral("vendor"))->SetValue(vendor.isNull() ? QVariant(0) : vendor);
        plans->ParamByName(QStringLiteral("global"))->SetValue(-dataModule->Session.VendorDomainId);
        plans->ParamByName(QStringLiteral("office"))->SetValue(office.isNull() ? QVariant(0) : office);
        try {
            plans->Close();
            plans->Open();
        } catch (const ZException &) {
            // Without the plans the combo shows nothing; the stored id stays.
        }
    }
}

// The name needs at least its three-letter prefix, since the button takes what follows it:
// "cmbVFP" gives "btnClearVFP". Each picker is also recorded for MisplacedPlans.
TDBLookupCombo *TVendorPlanChoices::AddPicker(TFormRows *rows, const QString &caption, const char *name, const QString &field,
                                              Kind kind, const QString &hint, const QString &checkedAs)
{
    QWidget *owner = rows->Owner();
    auto *combo = Named(name, new TDBLookupCombo(owner));
    combo->SetDataSource(m_record, field);
    combo->SetLookup(kind == Kind::NonVehicle ? NonVehiclePlans : kind == Kind::Any ? AllPlans : VehiclePlans, QStringLiteral("id"),
                     QStringLiteral("plan_name"));
    combo->setToolTip(hint);
    // cmbX: its button btnClearX.
    auto *clear = NamedButton(owner, QByteArray("btnClear").append(name + 3).constData(), QStringLiteral("Clear VFP"));
    TAstaClientDataSet *record = m_record;
    connect(clear, &QPushButton::clicked, this, [record, field] { ClearFieldAndPost(record, field); });
    rows->Add(caption, WithButton(owner, combo, clear));
    QString plain = caption;
    if (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    m_pickers.append({combo, field, plain, checkedAs.isEmpty() ? plain : checkedAs});
    return combo;
}

// Relies on the combo having no current index when its list lacks the stored id. A null or 0 field
// means no plan was chosen and passes.
QStringList TVendorPlanChoices::MisplacedPlans() const
{
    QStringList lines;
    for (const Picker &picker : m_pickers) {
        const TField *plan = m_record->Active() && !m_record->IsEmpty() ? m_record->FindField(picker.field) : nullptr;
        // Plans that could not be read judge nothing.
        const TAstaClientDataSet *plans = picker.combo->LookupDataSet();
        if (plan && !plan->IsNull() && plan->AsInteger() != 0 && plans && plans->Active() && picker.combo->currentIndex() < 0)
            lines << QStringLiteral(" - %1 is not set correctly! Clear %2 or pick the good one.").arg(picker.checkedAs, picker.name);
    }
    return lines;
}

// Reports every misplaced picker in one pass instead of stopping at the first.
bool TVendorPlanChoices::ValidatePlans(TfrmEditBase &editor) const
{
    const QStringList lines = MisplacedPlans();
    for (const QString &line : lines)
        editor.AddValidationMessage(line);
    return lines.isEmpty();
}
