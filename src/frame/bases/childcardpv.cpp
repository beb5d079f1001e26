// The DPV actions every vehicle list carries: the pool-wide DPV run, the forced run of one
// vehicle and taking a vehicle's DPV step back. The runs are the database's; the list asks,
// has the server check the pool's DPV password, calls them and copies the stored files of each
// vehicle to its second step. The database also checks the right and the password itself, so a
// list that is got round decides nothing.
#include "frame/bases/childcardata.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QRegularExpression>

bool TfrmChildCarData::DpvUserListed(const QString &users, const QString &loginName)
{
    const QString name = loginName.trimmed().toUpper();
    if (name.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return users.toUpper().split(separators, Qt::SkipEmptyParts).contains(name);
}

QString TfrmChildCarData::PoolText(const QString &column) const
{
    // Read once per run: the enabling rules ask on every update of the actions.
    if (m_poolValues.contains(column))
        return m_poolValues.value(column);
    TdmMain *dm = Dm();
    if (!dm || !DataAccessEnabled() || !TdmMain::IsPlainIdentifier(column))
        return QString();
    ParamList params;
    params.add(QStringLiteral("id"), SessionPoolId());
    const QString value = dm->GetSQLValue(QStringLiteral("select %1 from pl_pool where id=:id").arg(column), params).trimmed();
    m_poolValues.insert(column, value);
    return value;
}

int TfrmChildCarData::PoolFlag(const QString &column) const
{
    return PoolText(column).toInt();
}

bool TfrmChildCarData::HoldsDPVRight() const
{
    if (!actDPVProcedure)
        return false;
    // Before the login is done the security settings alone decide.
    if (actDPVProcedure->isVisible() || !DataAccessEnabled())
        return actDPVProcedure->isVisible();
    return DpvUserListed(PoolText(QStringLiteral("dpv_users")), Session().LoginName);
}

bool TfrmChildCarData::ForcedDPVAllowed(bool needPrice) const
{
    const auto blank = [this](const char *column) { return DetailValue(column).toString().trimmed().isEmpty(); };
    // The pool's DPV representative's own vehicles are not forced.
    return PoolFlag(QStringLiteral("dpv")) == 1 && OneRowWithDetail() && blank("dpv_paid_date") && !blank("sale_date")
        && (!needPrice || !blank("dpv_pool_price"))
        && DetailValue("adjuster_id").toString().trimmed() != PoolText(QStringLiteral("dpv_adjuster_id"));
}

namespace {

// Chooses the plan of each selected vehicle of the list again and recalculates its plan-made
// charges on the server; key gives the vehicle the list stands on.
void recalcVFP(TfrmChildCarData &list, const std::function<QVariant()> &key)
{
    TDataConnection *connection = list.adsMaster->Connection();
    if (!connection ||
        !Interaction().AskYesNo(
            &list, QApplication::applicationName(),
            QStringLiteral("Are you sure you want to Recalculate ALL Auto-Generated Charges (VFP) for Selected Vehicle?")))
        return;
    // The run stops at the first vehicle the server refuses (billed, of another pool) and names
    // it; the list stands as it was then.
    const bool done = list.ForEachSelectedRow(QStringLiteral("Recalculating: %1 of %2..."), [&] {
        ParamList params;
        params.add(QStringLiteral("IID"), key().toLongLong());
        connection->CallProc(QStringLiteral("PKG_PL_VFP.RECALC_VFP"), params);
    });
    if (done)
        list.RefreshEditedRecord();
}

} // namespace

void TfrmChildCarData::buildDPVActions()
{
    using R = TActionRule;
    const QList<QAction *> made = AddListActions({
        // It only carries the right, which the security settings can hide.
        TListAction("actDPVProcedure", QStringLiteral("actDPVProcedure"), R::Custom, [] {})
            .Test([this] { return HoldsDPVRight(); })
            .NotInMenu(),
        TListAction("actExecuteDPV", QStringLiteral("Execute DPV Process..."), R::Custom, [this] { ExecuteDPV(); })
            .Test([this] { return PoolFlag(QStringLiteral("dpv")) > 0 && HoldsDPVRight(); })
            .NotInMenu(),
        TListAction("actForcedDPV", QStringLiteral("Forced DPV..."), R::Custom, [this] { ForcedDPV(); })
            .Test([this] { return ForcedDPVAllowed(true); })
            .Repeat(1)
            .NotInMenu(),
        TListAction("actUnDPV", QStringLiteral("Un-DPV Vehicle..."), R::Custom, [this] { UnDPV(); })
            .Test([this] { return OneRowWithDetail() && Session().IsAdmin; })
            .NotInMenu(),
        TListAction("actVFP_Recalc", QStringLiteral("Recalculate VFP"), R::Custom, [this] { recalcVFP(*this, [this] { return CurrentKey(); }); })
            .Test([this] { return RuleHolds(TActionRule::AtLeastOne, {}) && Session().IsAdmin; })
            .NotInMenu(),
    });
    actDPVProcedure = made.at(0);
    actExecuteDPV = made.at(1);
    actForcedDPV = made.at(2);
    actUnDPV = made.at(3);
}

bool TfrmChildCarData::checkDPVPassword()
{
    TDataConnection *connection = adsMaster->Connection();
    const std::optional<QString> password =
        Interaction().PromptLine(this, QStringLiteral("DPV Process..."), QStringLiteral("Password"), QString(), QLineEdit::Password);
    if (!password || !connection)
        return false;
    const QString &typed = *password;
    ParamList params;
    params.add(QStringLiteral("IPASSWORD"), typed.trimmed());
    // The server compares it with the pool's stored hash and remembers a right one for the run
    // that follows; the entry is never shown back.
    if (connection->CallProc(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), params).asInteger(QStringLiteral("RESULT"), 0) == 1)
        return true;
    Interaction().Error(this, QApplication::applicationName(),
                        QStringLiteral("Password For Starting DPV PROCESS Is Not Correct!!!"));
    return false;
}

void TfrmChildCarData::ExecuteDPV()
{
    TdmMain *dm = Dm();
    TDataConnection *connection = adsMaster->Connection();
    if (!dm || !connection)
        return;
    for (const char *question : {"Are You Sure You Want To Execute DPV Process?", "Do You Really Want To Execute DPV Process?"}) {
        if (!Interaction().AskYesNo(this, QApplication::applicationName(), QLatin1String(question)))
            return;
    }
    ParamList pool;
    pool.add(QStringLiteral("pool_id"), PoolId());
    const int unpriced = dm->GetSQLValue(QStringLiteral("select count(1) as no_sale_amount from pl_inventory D where "
                                                        "D.pool_id=:pool_id and D.dpv_ready_to_pay=1 and nvl(D.dpv_pool_price,0)=0"),
                                         pool)
                             .toInt();
    if (unpriced != 0 &&
        !Interaction().AskYesNo(
            this, QApplication::applicationName(),
            QStringLiteral("There are %1 Cars Without Sale Price Set!\r\nDo You Still Want To Execute DPV Process?")
                .arg(unpriced))) {
        // The user goes to the vehicles that still need their price.
        if (TfrmChildCarData *locate = SelectVehicleTab ? SelectVehicleTab(QStringLiteral("Locate")) : nullptr) {
            try {
                locate->RunAction(QStringLiteral("actFindDPVNoSaleAmount"));
            } catch (const ZException &e) {
                Interaction().Inform(this, QApplication::applicationName(), e.message());
            }
        }
        return;
    }
    if (!checkDPVPassword())
        return;
    ParamList params;
    params.add(QStringLiteral("POOLID"), PoolId());
    const ParamList answer = connection->CallProc(QStringLiteral("QUENDRIX.PL_EXECUTE_DPV"), params);
    const qint64 processed = answer.asInteger(QStringLiteral("CARSPROCESSED"), 0);
    const qint64 total = answer.asInteger(QStringLiteral("CARSTOTAL"), 0);
    bool copied = true;
    if (processed > 0)
        copied = dm->CopyCarFiles(answer.asString(QStringLiteral("IDSIN")), answer.asString(QStringLiteral("IDSOUT")));
    RefreshDataSet(adsMaster);
    if (!copied)
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("The stored files of the DPV vehicles could not be copied to their new vehicles."));
    Interaction().Inform(
        this, QApplication::applicationName(),
        QStringLiteral("DPV Process has finished For ( %1 ) Vehicles Of ( %2 ) Total !").arg(processed).arg(total));
}

void TfrmChildCarData::ForcedDPV()
{
    TdmMain *dm = Dm();
    TDataConnection *connection = adsMaster->Connection();
    const QVariant key = CurrentKey();
    if (!dm || !connection || key.isNull())
        return;
    if (!DetailValue("vendor_billed_date").toString().trimmed().isEmpty() &&
        !Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Vendor was already billed and paid for this Vehicle!!! Do you want to proceed?")))
        return;
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Do You Really Want To Execute Forced DPV Process?")))
        return;
    if (!checkDPVPassword())
        return;
    ParamList params;
    params.add(QStringLiteral("INVENTORYID"), key.toLongLong());
    const qint64 made = connection->CallProc(QStringLiteral("QUENDRIX.PL_EXECUTE_FORCED_DPV"), params)
                            .asInteger(QStringLiteral("NEWINVENTORYID"), 0);
    if (made > 0 && !dm->CopyCarPhotos(key.toString(), QString::number(made)))
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("The photos of the vehicle could not be copied to its DPV vehicle."));
    RefreshEditedRecord();
    Interaction().Inform(
        this, QApplication::applicationName(),
        QStringLiteral("Forced DPV Process has finished ( %1 ) Vehicles From ( 1 ) Total !!!").arg(made > 0 ? 1 : 0));
}

void TfrmChildCarData::UnDPV()
{
    TDataConnection *connection = adsMaster->Connection();
    const QVariant key = CurrentKey();
    if (!connection || key.isNull())
        return;
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Are you sure you want to Un-DPV this Vehicle?")))
        return;
    ParamList params;
    params.add(QStringLiteral("IINVENTORYID"), key.toLongLong());
    const QString message = connection->CallProc(QStringLiteral("QUENDRIX.PL_UNDPV_INVENTORY"), params).asString(QStringLiteral("OMSG")).trimmed();
    if (!message.isEmpty())
        Interaction().Inform(this, QApplication::applicationName(), message);
}
