// The car editor: its tab rows and bottom buttons, opening a vehicle, validation and saving,
// and the saves that print or scan.
#include "inventory/editcar.h"

#include "frame/bases/childcardata.h"
#include "frame/services/scanning.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/refusedtext.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/carcomments.h"
#include "inventory/carheaderrules.h"
#include "inventory/editcarparts.h"
#include "inventory/docmanager.h"
#include "inventory/poolsettings.h"
#include "inventory/careditorseams.h"
#include "inventory/locate.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace EditCarParts;

namespace {

// The vehicle's row plus looked-up columns. The vendor and buyer companies are not taken from a
// column of their own: they follow from the filing office and the buyer through pl_orgbox.
constexpr const char *kMasterSql =
    "select a.*, (select trunc(pl_auction.the_date) from pl_auction where pl_auction.id=a.auction_id) as auction_date, "
    "(select company_id from pl_orgbox where pl_orgbox.id = a.filing_id) as vendor_id, "
    "(select nicb_code from pl_orgbox where pl_orgbox.id = a.filing_id) as nicb_code, "
    "(select email from pl_orgbox where pl_orgbox.id = a.adjuster_id) as adjuster_email, "
    "(select company_id from pl_orgbox where pl_orgbox.id = a.buyer_id) as buyer_company_id "
    "from pl_inventory a where a.id = :key";

// The date columns an OK writes onto themselves, in this order.
const char *const kRewrittenDates[] = {"call_date", "pickup_date", "title_vendor_received_date",
                                       "title_state_sent_date", "title_state_received_date",
                                       "final_title_approved_date"};

// Builds the query for one list of qx_string. The domain stays a parameter, bound in LoadLookups
// when the vehicle's pool is known.
QString stringsOfType(int type, const QString &columns)
{
    return QStringLiteral("select %1 from qx_string where stringtype = %2 and skey = :domain_name order by upper(sdesc)")
        .arg(columns)
        .arg(type);
}

} // namespace

TfrmEditCar::TfrmEditCar(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCar"));
    setWindowTitle(QStringLiteral("Assignment"));
    resize(1000, 700);
    adsMaster->SetSQL(QString::fromLatin1(kMasterSql));
    // The select carries columns of other tables, so the table to update and its key column are
    // named explicitly.
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};

    // The data set belongs to the editor and is not opened here. The connection may still be
    // missing at this point; openLookup sets it again before reading.
    const auto lookup = [this](const char *name, const QString &sql) {
        auto *dataSet = new TAstaClientDataSet(this);
        dataSet->setObjectName(QLatin1String(name));
        dataSet->SetSQL(sql);
        if (DataModule())
            dataSet->SetConnection(DataModule()->DataConnection());
        return dataSet;
    };
    adsVendor = lookup("adsVendor", QStringLiteral("select v.id, v.name from vw_pl_company_vendor v where v.domain_id = "
                                                   ":vendor_domain_id order by upper(name)"));
    adsAdjuster = lookup("adsAdjuster", QStringLiteral("select id, name from vw_pl_adjuster where  company_id = :vendor_id "
                                                       "order by upper(name)"));
    adsFilingEntity = lookup(
        "adsFilingEntity",
        QStringLiteral("select o.id, o.name, o.name_for_title from pl_orgbox o where o.id in (select parent_orgbox_id "
                       "from pl_orgbox_relationship where child_orgbox_id = :adjuster_id) and o.type in (select ot.id "
                       "from pl_orgbox_type ot where nvl(ot.is_office,0)=1) order by upper(o.name)"));
    // Lists the plans of the office's vendor that are assigned to that office, together with the
    // plans filed under global_id. Both parameters must be set before it opens; see LoadLookups.
    adsVFP = lookup("adsVFP",
                    QStringLiteral("select VFP.* from pl_vfp VFP where (((VFP.vendor_id=(select company_id from pl_orgbox "
                                   "where id=:office_id)) and (VFP.id in (select O.vfp_id from v_pl_vfp_office O where "
                                   "O.orgbox_id=:office_id))) or (VFP.vendor_id=:global_id)) order by "
                                   "VFP.matching_order,upper(VFP.plan_name)"));
    adsBuyer = lookup("adsBuyer", QStringLiteral("select  * from vw_pl_buyer_orgbox where id = :id"));
    adsZone = lookup("adsZone", QStringLiteral("select id, concat(name, ' ( ', min_distance, '  -  ', max_distance, "
                                               "'  miles )') sdesc, fee from pl_zone where pool_id = :pool_id order by "
                                               "upper(name)"));
    adsRoute = lookup("adsRoute", QStringLiteral("select id, name, tow_fee, preferred_driver from pl_route where pool_id = "
                                                 ":pool_id order by upper(name)"));
    adsLocation = lookup("adsLocation", QStringLiteral("select Y.*,decode(nvl(Y.dovrel_pool_id,0),0,0,1) as zelto_yard from "
                                                       "pl_location Y where Y.pool_id=:pool_id order by "
                                                       "nvl(Y.network_pool,0),upper(Y.name)"));
    adsDriver = lookup("adsDriver", stringsOfType(13, QStringLiteral("sdesc")));
    // The same query as for the pickup driver, but a data set of its own, so the two lists keep
    // separate current rows.
    adsDeliveryDriver = lookup("adsDeliveryDriver", stringsOfType(13, QStringLiteral("sdesc")));
    adsTitleCode = lookup("adsTitleCode", stringsOfType(15, QStringLiteral("id, sdesc")));
    adsInternalStatus = lookup("adsInternalStatus", stringsOfType(20, QStringLiteral("sdesc")));
    adsTitleSentTo = lookup("adsTitleSentTo", stringsOfType(31, QStringLiteral("id, sdesc")));
    adsVehicleType = lookup("adsVehicleType", stringsOfType(35, QStringLiteral("sdesc")));
    adsCounty = lookup("adsCounty", QStringLiteral("select statecode,county_code,county_name from v_pl_state_county where "
                                                   "(upper(statecode)=upper(:state)) order by county_name"));
    adsDeliveryCounty = lookup("adsDeliveryCounty", adsCounty->SQL());
    adsDamage = lookup("adsDamage", QStringLiteral("select damageid, name from cardamage order by damageid"));
    // A pool that runs whole-car auctions names its damages itself.
    adsWholeCarDamage = lookup("adsWholeCarDamage", QStringLiteral("select id as damageid, sdesc as name from qx_string where "
                                                                   "stringtype=38 and upper(skey)=upper(:domain_name) order by "
                                                                   "upper(sdesc)"));
    adsCauseOfLoss = lookup("adsCauseOfLoss", QStringLiteral("select id, sdesc from qx_string where stringtype = 52 and "
                                                             "upper(skey) in ('*', :domain_name) order by upper(sdesc)"));
    adsTemp = lookup("adsTemp", QString());

    // Closes the editor after the event that asked for it has finished, for example when FormShow
    // finds a vehicle that may not be edited.
    tmrCloser = Named("tmrCloser", new QTimer(this));
    tmrCloser->setInterval(50);
    connect(tmrCloser, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default; it is stopped first and started again only while another
        // modal window is in the way.
        tmrCloser->stop();
        QWidget *active = QApplication::activeModalWidget();
        // A dialog opened on top has to go before the editor can. Each tick closes one, and the
        // check repeats after 50 ms.
        if (active && active != this && active->isVisible()) {
            active->close();
            tmrCloser->start();
            return;
        }
        // Marks the close as intended, so reject() asks nothing about unsaved changes. The base
        // method is called directly to pass over the delete questions of this class's
        // btnCancelClick.
        ClosingByCancel = true;
        TfrmEditBase::btnCancelClick();
    });

    createHeaderDataSets();
    buildHeader();
    buildSubTabs();
    buildBottom();
    // Connected after the controls are built, because the handlers enable and disable the Cancel
    // button.
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, &TfrmEditCar::masterStateChanged);
    // However the row is posted (OK, Apply, a save before a report or a photo's removal), the
    // same rules hold.
    connect(adsMaster, &TAstaClientDataSet::beforePost, this, &TfrmEditCar::adsMasterBeforePost);
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, &TfrmEditCar::adsMasterAfterPost);
}

// The pages are all created before the first one is filled, so a builder can refer to a page other
// than its own. The filling order differs from the creation order: Title comes before Buyer.
void TfrmEditCar::buildSubTabs()
{
    tsDamage = page(pcCarInfo, "tsDamage", QStringLiteral("Damage "));
    tsOptions = page(pcCarInfo, "tsOptions", QStringLiteral("Options "));
    tsCRData = page(pcCarInfo, "tsCRData", QStringLiteral("CR Data"));
    tsLocation = page(pcCarInfo, "tsLocation", QStringLiteral("Location "));
    tsTowIn = page(pcCarInfo, "tsTowIn", QStringLiteral("Tow In"));
    tsBuyer = page(pcCarInfo, "tsBuyer", QStringLiteral("Buyer "));
    tsTitle = page(pcCarInfo, "tsTitle", QStringLiteral("Title "));
    tsDPV = page(pcCarInfo, "tsDPV", QStringLiteral("DPV "));
    tsVFP = page(pcCarInfo, "tsVFP", QStringLiteral("VFP "));
    tsElecInfo = page(pcCarInfo, "tsElecInfo", QStringLiteral("Elec.Info"));
    tsQSale = page(pcCarInfo, "tsQSale", QStringLiteral("QSale"));
    tsTowOut = page(pcCarInfo, "tsTowOut", QStringLiteral("Tow Out"));
    tsLien = page(pcCarInfo, "tsLien", QStringLiteral("Lien"));

    buildDamagePage();
    buildOptionsPage();

    buildCRData(tsCRData);

    buildLocationPage();
    buildTowInPage();
    buildTitlePage();
    buildBuyerPage();

    buildDPVPage();
    buildVFPPage();

    buildElecInfoPage();

    buildQSalePage();
    buildTowOutPages();

    buildLien(tsLien);
    // Connected last, so that adding and filling pages does not run subTabChanged on an unfinished
    // editor.
    connect(pcCarInfo, &QTabWidget::currentChanged, this, &TfrmEditCar::subTabChanged);
}

void TfrmEditCar::buildBottom()
{
    btnApply = NamedButton(pnlBottom, "btnApply", QStringLiteral("Apply"));
    btnCarComments = NamedButton(pnlBottom, "btnCarComments", QStringLiteral("Car Comments"));
    btnScan = NamedToolButton(pnlBottom, "btnScan", QStringLiteral("Scan"),
                              QStringLiteral("To Scan Specific Documents For Selected Vehicle..."));
    popScan = Named("popScan", new QMenu(this));
    prompt_for_fax = popScan->addAction(QStringLiteral("Prompt For E-Fax/E-Mail after Scan"));
    prompt_for_fax->setObjectName(QStringLiteral("prompt_for_fax"));
    // A setting, not a command: ScanDocument reads its check mark after the user picks a document
    // type.
    prompt_for_fax->setCheckable(true);
    popScan->addSeparator();
    for (const TfrmChildCarData::TScanType &type : TfrmChildCarData::ScanTypes()) {
        // An entry without an action name stands for a separator in the menu.
        if (!type.Action) {
            popScan->addSeparator();
            continue;
        }
        QAction *scan = popScan->addAction(QLatin1String(type.Caption));
        scan->setObjectName(QLatin1String(type.Action));
        // Copied into a string of its own, which the lambda then holds by value for as long as the
        // action lives.
        const QString documentType = QLatin1String(type.DocumentType);
        connect(scan, &QAction::triggered, this, [this, documentType] { ScanDocument(documentType); });
        ScanActions << scan;
    }
    // Kept as a replaceable function, so that scanning can be exchanged without touching the menu.
    // The default answers false without a data module, which ScanDocument treats as nothing
    // scanned.
    ScanDocuments = [this](qint64 inventoryId, const QString &options, const QString &documentType, bool offerFaxOrMail) {
        TdmMain *dm = DataModule();
        return dm && TScanService(dm).ScanDocuments(int(inventoryId), options, documentType, QStringLiteral("CarPhotos"), offerFaxOrMail);
    };
    popScan->addSeparator();
    actDocManagement = popScan->addAction(QStringLiteral("Document Manager..."));
    actDocManagement->setObjectName(QStringLiteral("actDocManagement"));
    actDocManagement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Added to the editor as well as to the menu, so that Ctrl+D works while the menu is closed.
    addAction(actDocManagement);
    connect(actDocManagement, &QAction::triggered, this, &TfrmEditCar::actDocManagementExecute);
    btnScan->setMenu(popScan);
    // The button has no click action of its own; pressing it opens the menu at once.
    btnScan->setPopupMode(QToolButton::InstantPopup);
    btnOkAndPrint = NamedToolButton(pnlBottom, "btnOkAndPrint", QStringLiteral("OK and Print "));
    popOkAndPrint = Named("popOkAndPrint", new QMenu(this));
    btnOkAndPrint->setMenu(popOkAndPrint);
    btnOkAndPrint->setPopupMode(QToolButton::InstantPopup);
    // The tag travels with the action and tells SaveandPrintStickersSet1Click what to print, so
    // the numbers here and the tests there must agree.
    const auto item = [this](const char *name, const QString &caption, int tag) {
        QAction *action = popOkAndPrint->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, tag] { SaveandPrintStickersSet1Click(tag); });
        return action;
    };
    SaveandPrintStickersSet1 = item("SaveandPrintStickersSet1", QStringLiteral("Save and Print Stickers Set"), 1);
    SaveandPrintFileLabels1 = item("SaveandPrintFileLabels1", QStringLiteral("Save and Print File Labels"), 2);
    SaveandPrintPickUpSheet1 = item("SaveandPrintPickUpSheet1", QStringLiteral("Save and Print Pick-Up Sheet"), 3);
    SaveandPrintStickersSetandFileLabels1 =
        item("SaveandPrintStickersSetandFileLabels1", QStringLiteral("Save and Print Stickers Set and File Labels"), 4);
    SaveandPrintFileLabelReport1 = item("SaveandPrintFileLabelReport1", QStringLiteral("Save and Print File Label Report"), 5);
    SaveandPrintScreen1 = popOkAndPrint->addAction(QStringLiteral("Save and Print Screen"));
    SaveandPrintScreen1->setObjectName(QStringLiteral("SaveandPrintScreen1"));
    // This entry has its own handler, because the picture must be taken before the save closes the
    // editor.
    connect(SaveandPrintScreen1, &QAction::triggered, this, &TfrmEditCar::SaveandPrintScreen1Click);

    btnApply->setGeometry(4, 4, 75, 25);
    btnCarComments->setGeometry(83, 4, 95, 25);
    btnScan->setGeometry(182, 4, 40, 25);
    // The left edge of 0 is provisional: FormShow places this button beside OK and Cancel at each
    // showing.
    btnOkAndPrint->setGeometry(0, 4, 100, 25);
    // Enter and Esc press neither OK nor Cancel.
    for (QPushButton *button : {btnOk, btnCancel, btnApply, btnCarComments}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    // Drops whatever was connected to the button before, so that a click runs this class's
    // btnCancelClick alone, with its questions for a new vehicle.
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditCar::btnCancelClick);
    connect(btnApply, &QPushButton::clicked, this, &TfrmEditCar::btnApplyClick);
    connect(btnCarComments, &QPushButton::clicked, this, &TfrmEditCar::btnCarCommentsClick);
}

// ---- Opening -----------------------------------------------------------------------------

int TfrmEditCar::Execute(const QVariant &Key, bool Insert)
{
    // The plain way of opening a vehicle: mode 0, the value OpenMode also has between runs.
    return OpenVehicle(Key, Insert, 0);
}

int TfrmEditCar::OpenVehicle(const QVariant &Key, bool Insert, int mode)
{
    // Set before the base's Execute so that code running while the editor is open can read it, and
    // put back to 0 afterwards so the next plain opening does not inherit it.
    OpenMode = mode;
    const int result = TfrmEditData::Execute(Key, Insert);
    OpenMode = 0;
    return result;
}

void TfrmEditCar::InitOnFirstShow()
{
    TfrmEditData::InitOnFirstShow();
    // Registered datasets are read again for the next vehicle: the lien row needs its
    // connection from the start, not only once its tab was shown.
    adsDMVData->SetConnection(DataConnection());
    RegisterDataSet(adsDMVData);
    // The pool's forms are read once; forms added later appear after a restart.
    if (TdmMain *dm = DataModule())
        BuildPDFFormsMenu(dm->Session.PoolId, popPDFForms);
    // The search is recursive, so inputs on tabs not yet shown are found too. Controls created
    // after this first showing are not watched.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (qobject_cast<TDBEdit *>(control) || qobject_cast<TDBMemo *>(control) || qobject_cast<QComboBox *>(control)
            || qobject_cast<QDateTimeEdit *>(control))
            WatchFocus(control);
    }
}

void TfrmEditCar::PrepareData()
{
    TfrmEditData::PrepareData();
    if (InsertMode) {
        // For a new vehicle the key is bound and the data set closed after the base's preparation,
        // so no earlier vehicle's row stays open.
        adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(Key);
        adsMaster->Close();
    }
}

// Fills a new vehicle's row; the master must already be in a state that accepts values. The row is
// not posted here. Both numbers are drawn from the server before the first field is set, so a
// failing call leaves the row as it was.
void ApplyNewVehicleDefaults(TdmMain *dm, TAstaClientDataSet *master)
{
    TAstaClientDataSet *next = dm->adsNextCtrlNum;
    next->ParamByName(QStringLiteral("POOL_ID"))->SetValue(dm->Session.PoolId);
    next->ExecProc();
    // The procedure returns the stock number in its RESULT parameter, which is valid only after
    // ExecProc.
    const qint64 stock = next->ParamByName(QStringLiteral("RESULT"))->Value().toLongLong();
    // The row's id comes from a sequence and is separate from the stock number: ID gets the one,
    // CTRL_NUM the other.
    const qint64 id = dm->NextSequenceValue(QStringLiteral("seq_pl_inventory"));
    if (dm->Session.WholeCarAuction) {
        // In a pool that runs whole-car auctions a new vehicle is ready for sale from the start,
        // with this status.
        master->FieldByName(QStringLiteral("INTERNAL_STATUS"))->SetValue(QStringLiteral("Confirm with Seller"));
        master->FieldByName(QStringLiteral("READYFORSALE"))->SetValue(1);
    }
    master->FieldByName(QStringLiteral("ID"))->SetValue(id);
    master->FieldByName(QStringLiteral("POOL_ID"))->SetValue(dm->Session.PoolId);
    master->FieldByName(QStringLiteral("CTRL_NUM"))->SetValue(stock);
    // A new vehicle starts open: ClosedForUser takes a 0 in this column as closed.
    master->FieldByName(QStringLiteral("ACTION_PENDING"))->SetValue(1);
    master->FieldByName(QStringLiteral("MILEAGE_ACTUAL"))->SetValue(1);
    master->FieldByName(QStringLiteral("CALL_DATE"))->SetValue(QDateTime::currentDateTime());
}

void TfrmEditCar::SetNewRecordDefaults()
{
    ApplyNewVehicleDefaults(DataModule(), adsMaster);
}

void TfrmEditCar::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. They must not reset the flags or load the lookups again in the middle of an edit.
    if (!event->spontaneous())
        FormShow();
    // The editor previews its keys: F-keys reach it before any control (a combo box would take
    // F4 for its drop-down).
    qApp->installEventFilter(this);
}

void TfrmEditCar::FormShow()
{
    AlignBottomButton(btnOkAndPrint, btnCancel->width() + btnOk->width() + 2 * ButtonSpacing);
    // A closer still running from an earlier showing would shut this vehicle at once.
    tmrCloser->stop();
    // The same editor serves one vehicle after another, so what the last closing left in these
    // flags is cleared before the lookups load.
    RecordChanged = false;
    ClosingByOk = false;
    ClosingByCancel = false;
    ChosenVfpId = 0;
    // The vehicle's payments are a privileged user's business on the Buyer tab.
    if (auto *payments = tsBuyer->findChild<QToolButton *>(QStringLiteral("btnBuyerPayments")))
        payments->setVisible(DataModule() && DataModule()->IsPrivilegedUser());
    // The stock number can be typed only for a new vehicle, and only when the pool's setting is
    // exactly 1.
    const bool rewrite = InsertMode && PoolNumber(DataModule(), "allow_rewrite_ctrl_num") == 1;
    ShowReadOnly(txtCtrlNum, !rewrite);
    cmbFinalTitleApprovedBy->SetItems(TMruHistory(EditCarParts::kTitleApprovedBy).DropDownItems());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        LoadLookups();
    } catch (...) {
        // On failure, too, the id and the cursor are put right before the exception goes on to the
        // caller.
        VehicleId = Key.toLongLong();
        QApplication::restoreOverrideCursor();
        throw;
    }
    VehicleId = Key.toLongLong();
    QApplication::restoreOverrideCursor();
    UpdateCaption();
    // Refuses a local copy of a network vehicle that is not ready for sale. With DOVREL_POOL_ID 0,
    // DOVREL_INVENTORY_ID 501 and READYFORSALE 0 the message appears and the editor closes; with
    // READYFORSALE 1 it stays open.
    if (number(adsMaster, "DOVREL_POOL_ID") == 0 && number(adsMaster, "DOVREL_INVENTORY_ID") > 0
        && number(adsMaster, "READYFORSALE") == 0) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("You Can NOT Change This car!\r\nThis Local Copy of Network Vehicle Has No "
                                           "\"Ready For Sale\" Flag Set."));
        // The window is still handling its show event, so the closing is left to the timer.
        tmrCloser->start();
    }
}

// Binds one parameter and reads the list only when needed: on demand, when the value changed, or
// when it is closed. The zones read for pool 5 are thus kept for the next vehicle of pool 5. Other
// parameters of the query are not compared, so a list with more than one must be read with always.
void TfrmEditCar::openLookup(TAstaClientDataSet *dataSet, const QString &param, const QVariant &value, bool always)
{
    if (DataModule() && DataModule()->DataConnection())
        dataSet->SetConnection(DataModule()->DataConnection());
    TParam *p = dataSet->ParamByName(param);
    // Nullness is compared apart from the value, so a step between null and a value that compares
    // equal still counts as a change.
    const bool changed = p->Value() != value || p->IsNull() != (value.isNull() || !value.isValid());
    p->SetValue(value);
    if (always || changed || !dataSet->Active())
        RefreshDataSet(dataSet);
}

bool TfrmEditCar::HoldsRight(const char *right)
{
    // The rights live on the Locate tab, which the security settings were applied to; a run
    // without one has no settings that could withhold them.
    TfrmLocate *locate = TfrmLocate::Current();
    return !locate || locate->HoldsRight(right);
}

void TfrmEditCar::LoadLookups()
{
    TdmMain *dm = DataModule();
    const qint64 poolId = number(adsMaster, "POOL_ID");
    // The answer is one comma-separated text: "ab12,north" gives the pool code AB12 and the domain
    // name NORTH. Several lists below are keyed by the code, others by the name.
    const QString fields = dm->GetFieldsById(int(poolId), QStringLiteral("pl_pool"), QStringLiteral("code,domain_shortname"));
    VehiclePoolCode = fields.section(QLatin1Char(','), 0, 0).toUpper();
    VehicleDomainName = fields.section(QLatin1Char(','), 1).toUpper();

    const QString buyer = text(adsMaster, "BUYER_ID");
    // A vehicle without a buyer binds null instead of 0. The row is read again even for the same
    // buyer, so changed buyer data shows.
    openLookup(adsBuyer, QStringLiteral("id"), buyer.isEmpty() ? QVariant() : QVariant(buyer.toLongLong()), true);
    // The shared plans are filed under the negative vendor domain: domain 7 looks for vendor_id
    // -7. It is set before openLookup, which runs the query with both parameters.
    adsVFP->ParamByName(QStringLiteral("global_id"))->SetValue(-dm->Session.VendorDomainId);
    // Read regardless of the office, because openLookup would not notice a change in global_id.
    openLookup(adsVFP, QStringLiteral("office_id"), number(adsMaster, "FILING_ID"), true);
    // The vendor list is read before showVendor is called, and the vendor's own lists follow after
    // that.
    openLookup(adsVendor, QStringLiteral("vendor_domain_id"), dm->Session.VendorDomainId, false);
    showVendor(number(adsMaster, "VENDOR_ID"));
    openLookup(adsAdjuster, QStringLiteral("vendor_id"), number(adsMaster, "VENDOR_ID"), false);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), number(adsMaster, "ADJUSTER_ID"), false);
    VendorText = cmbVendor->currentText();
    openLookup(adsZone, QStringLiteral("pool_id"), poolId, false);
    openLookup(adsRoute, QStringLiteral("pool_id"), poolId, false);
    openLookup(adsDriver, QStringLiteral("domain_name"), VehiclePoolCode, false);
    openLookup(adsDeliveryDriver, QStringLiteral("domain_name"), VehiclePoolCode, false);
    openLookup(adsLocation, QStringLiteral("pool_id"), poolId, false);
    openLookup(adsTitleCode, QStringLiteral("domain_name"), VehiclePoolCode, false);
    // A code missing from the list leaves the first row current; ValidateData looks the text up
    // again and does not rely on this position.
    if (!adsTitleCode->Locate(QStringLiteral("sdesc"), text(adsMaster, "TITLE_CODE")))
        adsTitleCode->First();
    openLookup(adsInternalStatus, QStringLiteral("domain_name"), VehiclePoolCode, false);
    openLookup(adsTitleSentTo, QStringLiteral("domain_name"), VehiclePoolCode, false);
    openLookup(adsVehicleType, QStringLiteral("domain_name"), VehicleDomainName, false);
    QStringList types;
    for (adsVehicleType->First(); !adsVehicleType->Eof(); adsVehicleType->Next())
        types << text(adsVehicleType, "sdesc");
    // This combo gets its choices as plain texts, so they are copied out of the data set in its
    // sorted order.
    cmbVehicleType->SetItems(types);
    openLookup(adsCounty, QStringLiteral("state"), text(adsMaster, "LOCATION_STATE"), false);
    openLookup(adsDeliveryCounty, QStringLiteral("state"), text(adsMaster, "DELIVERY_STATE"), false);
    if (dm->Session.WholeCarAuction) {
        openLookup(adsWholeCarDamage, QStringLiteral("domain_name"), VehicleDomainName, false);
        // The lookup is switched once; for later vehicles the combo already points at the pool's
        // own list.
        if (cmbPrimaryDamage->LookupDataSet() != adsWholeCarDamage)
            cmbPrimaryDamage->SetLookup(adsWholeCarDamage, QStringLiteral("name"), QStringLiteral("name"));
    } else if (!adsDamage->Active()) {
        // The common damage list depends on no parameter, so one read serves all vehicles of the
        // session.
        RefreshDataSet(adsDamage);
    }
    // Keyed by the login's domain, unlike the lists above that follow the vehicle's pool or
    // domain, and read anew for each vehicle.
    openLookup(adsCauseOfLoss, QStringLiteral("domain_name"), dm->LoginDomain().toUpper(), true);

    m_qualifiedItems = BuybackQualifiedItems(PoolText(dm, "buyback_programs"));
    cmbBuybackQualified->SetItems(m_qualifiedItems);
    FillBuybackProgramLists();
    actExecuteBuybackUpdate();

    // A save of the previous vehicle may have disabled Cancel; a freshly opened one can be
    // cancelled again.
    btnCancel->setEnabled(true);
    txtCtrlNum->setToolTip(QStringLiteral("Vehicle ID: %1...").arg(number(adsMaster, "ID")));
    lblTitleCode->setToolTip(QStringLiteral("Title Code ID: ") + text(adsMaster, "TITLE_CODE_ID"));
    ShowCurrentAuction();
    // The delivery box needs a buyer: an empty id reads as 0 and hides it.
    gbBuyerDelivery->setVisible(buyer.toLongLong() >= 1);

    // The yard changes only before the vehicle is on the lot and sold, unless the user holds
    // the right for the vehicle's state; the Tow In tab is a right of its own.
    const bool onLot = !text(adsMaster, "MOVED_TO_LOT_DATE").isEmpty();
    const bool sold = !text(adsMaster, "SALE_DATE").isEmpty();
    // Three cases: neither on the lot nor sold, the yard is free; on the lot but unsold, it takes
    // the on-lot right; sold, it takes the sold right whether or not a lot date is set. Holding
    // the on-lot right does not help for a sold vehicle.
    const bool yardEditable = (!onLot && !sold) || (onLot && !sold && HoldsRight(TfrmChildCarData::kRightYardOnLot))
                              || (sold && HoldsRight(TfrmChildCarData::kRightYardSold));
    // The same yard appears in three places, which have to be locked and unlocked together.
    for (TDBLookupCombo *yard : {cmbLocation, cmbLocationTowIn, txtTowRBAYard})
        ShowReadOnly(yard, !yardEditable);
    pcCarInfo->setTabVisible(pcCarInfo->indexOf(tsTowIn), HoldsRight(TfrmChildCarData::kRightTowInTab));

    showDPVPage();
    // The tab shows for an unsold, unlocked vehicle in a pool with the feature switched on; one
    // failing condition hides it.
    pcCarInfo->setTabVisible(pcCarInfo->indexOf(tsQSale), PoolNumber(dm, "qsale_active") != 0 && !sold
                                                              && number(adsMaster, "DOVREL_LOCKED") == 0);

    // Takes a network pool id of at least 1 and a lock value above 0, and never applies to a new
    // vehicle. Pool 3 with lock 1 counts as locked; the same values in insert mode do not.
    const bool networkLocked = number(adsMaster, "DOVREL_POOL_ID") >= 1 && !InsertMode
                               && number(adsMaster, "DOVREL_LOCKED") > 0;
    lblCtrlNum->setToolTip(number(adsMaster, "DOVREL_POOL_ID") < 1 ? QString()
                           : networkLocked                           ? QStringLiteral("Network Car Locked (Auction View)...")
                                                                     : QStringLiteral("Network Car Unlocked (Auction View)..."));
    // A locked network vehicle keeps its pickup, its yard and its place in a sale: the dates and
    // yards go grey with their captions.
    const QList<QWidget *> locked{dtpPickupDate, cmbLocation, cmbLocationTowIn, txtTowRBAYard,
                                  btnFutureAuctions, btnAssignToOldAuction, btnDelFromAuction};
    // Set in both directions, since the controls may still be disabled from a locked vehicle shown
    // before.
    for (QWidget *control : locked)
        control->setEnabled(!networkLocked);
    for (QLabel *caption : findChildren<QLabel *>()) {
        // A caption is matched through its buddy, so a label without one keeps its look; a new
        // control in the list needs its label's buddy set.
        if (locked.contains(caption->buddy()))
            caption->setEnabled(!networkLocked);
    }
    txtAltStockNum->DataLink().SetReadOnly(number(adsMaster, "NETWORK_ID") >= 1);

    // The problem list of this vehicle; the lien row waits until its tab is chosen.
    adsCRData->SetConnection(DataConnection());
    adsCRData->ParamByName(QStringLiteral("id"))->SetValue(number(adsMaster, "ID"));
    RefreshDataSet(adsCRData);
    // Closed so that the lien page cannot show the previous vehicle's row.
    adsDMVData->Close();
    // If the editor was left on the lien page, it moves away: choosing the page again then changes
    // the tab, and that signal runs subTabChanged. Staying on it would give no such signal.
    if (pcCarInfo->currentWidget() == tsLien)
        pcCarInfo->setCurrentWidget(tsDamage);
    pcTowOut->setCurrentIndex(0);
    const bool admin = dm->Session.IsAdmin;
    ShowReadOnly(txtExternalProvider, !admin);
    ShowReadOnly(txtExternalId, !admin);
}

// ---- Validation and saving --------------------------------------------------------------

bool TfrmEditCar::ValidateData()
{
    // A closed vehicle's edits are dropped (the user is told); the editor closes unsaved.
    if (RefuseClosedEdit())
        return true;
    // The checks below all run even after one fails, so the user gets the missing entries in one
    // list.
    bool valid = TfrmEditData::ValidateData();
    // The id and the shown text are tested together: a combo emptied by hand may still carry an
    // id, and typed text may have none.
    if (cmbVendor->currentData().toLongLong() == 0 || cmbVendor->currentText().isEmpty()) {
        AddValidationMessage(QStringLiteral(" - VENDOR COMPANY must be selected!"));
        valid = false;
    }
    if (number(adsMaster, "ADJUSTER_ID") == 0 || cmbAdjuster->currentText().isEmpty()) {
        AddValidationMessage(QStringLiteral(" - REPRESENTATIVE must be selected!"));
        valid = false;
    }
    if (number(adsMaster, "FILING_ID") == 0 || cmbFilingEntity->currentText().isEmpty()) {
        AddValidationMessage(QStringLiteral(" - VENDOR OFFICE must be selected!"));
        valid = false;
    }
    const QString titleCode = text(adsMaster, "TITLE_CODE");
    // A title code is optional: with neither text nor id there is nothing to check.
    if (!text(adsMaster, "TITLE_CODE_ID").isEmpty() || !titleCode.isEmpty()) {
        const bool found = adsTitleCode->Active() && adsTitleCode->Locate(QStringLiteral("sdesc"), titleCode);
        // The text and the stored id must name the same list entry. A text listed under id 12 with
        // 15 in the row is refused; -1 stands for a text that is not in the list.
        const qint64 listed = found ? number(adsTitleCode, "id") : -1;
        if (listed != number(adsMaster, "TITLE_CODE_ID")) {
            AddValidationMessage(QStringLiteral(" - Title TAB->TITLE CODE must be selected properly!"));
            valid = false;
        }
    }
    if (number(adsMaster, "VFP_ID") == 0 || cmbVFP->currentText().isEmpty()) {
        // With exactly one plan on offer it is entered for the user and no message appears; with
        // none or several the user has to act.
        if (adsVFP->Active() && adsVFP->RecordCount() == 1) {
            adsVFP->First();
            // The row may not be in edit yet, and a value can be set only in an edited row.
            adsMaster->Edit();
            adsMaster->FieldByName(QStringLiteral("VFP_ID"))->SetValue(adsVFP->FieldByName(QStringLiteral("id"))->Value());
        } else {
            AddValidationMessage(QStringLiteral(" - VFP TAB->VENDOR FEE PLAN must be selected!"));
            valid = false;
        }
    }
    return valid;
}

// Judges by the value before the current edit. Closing an open vehicle (1 to 0) can therefore
// still be saved, while changing a closed one back (0 to 1) does not open it for an ordinary user.
// A null counts as open, and privileged users are never held back.
bool TfrmEditCar::ClosedForUser() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    const TField *pending = adsMaster->FindField(QStringLiteral("ACTION_PENDING"));
    const QVariant before = adsMaster->isEditing() && pending ? pending->OldValue() : (pending ? pending->Value() : QVariant());
    const bool closed = before.isValid() && !before.isNull() && before.toInt() == 0;
    return closed && !(DataModule() && DataModule()->IsPrivilegedUser());
}

// True means that edits were dropped and the user was told. False covers both an open vehicle and
// one that is not being edited, so a caller may go on.
bool TfrmEditCar::RefuseClosedEdit()
{
    if (!adsMaster->isEditing() || !ClosedForUser())
        return false;
    // The edits are gone before the message opens, so nothing that runs while it is shown can post
    // them.
    CancelAll();
    // Cleared so that closing afterwards does not ask about changes that no longer exist.
    RecordChanged = false;
    QApplication::beep();
    Interaction().Warn(this, windowTitle(), QStringLiteral("This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!"));
    return true;
}

void TfrmEditCar::PostAll()
{
    if (adsMaster->isEditing()) {
        // Told before any transaction starts; here only the guard.
        if (ClosedForUser()) {
            // Reached when a save arrives without RefuseClosedEdit having run; the edits are
            // dropped silently and nothing is posted.
            CancelAll();
            RecordChanged = false;
            return;
        }
    }
    TfrmEditData::PostAll();
    RecordChanged = false;
}

void TfrmEditCar::adsMasterBeforePost()
{
    // A closed vehicle (saved only by a privileged user) gets nothing more.
    const TField *pending = adsMaster->FindField(QStringLiteral("ACTION_PENDING"));
    // The old value counts, because the edit being posted may itself be the one that closes the
    // vehicle. The result is kept for adsMasterAfterPost, where the old value is no longer the one
    // from before the edit.
    const QVariant before = pending ? pending->OldValue() : QVariant();
    m_postingOpenVehicle = !(before.isValid() && !before.isNull() && before.toInt() == 0);
    if (!m_postingOpenVehicle)
        return;
    // A fee plan picked by the user is marked as such.
    const TField *vfp = adsMaster->FindField(QStringLiteral("VFP_ID"));
    // The pick must have changed the stored plan: with 4 stored, choosing 9 and then 4 again
    // leaves the row unmarked.
    if (ChosenVfpId > 0 && vfp && vfp->Value() != vfp->OldValue())
        adsMaster->FieldByName(QStringLiteral("VFP_ID_MANUALLY_SET"))->SetValue(1);
}

void TfrmEditCar::adsMasterAfterPost()
{
    // Cleared first, so the state change to browsing is seen as a completed save.
    RecordChanged = false;
    // Saving an open vehicle ends what Cancel could undo: the close box now closes as OK, and a
    // new vehicle is no longer one to delete.
    if (m_postingOpenVehicle && isVisible())
        btnCancel->setEnabled(false);
}

// Writes the filled date columns of the stored row onto themselves, as in "set
// call_date=call_date,pickup_date=pickup_date". No date is sent from here, so the row must already
// be posted: the values are those in the database, while the local row merely tells which columns
// are filled.
void TfrmEditCar::RewriteDates()
{
    QStringList assignments;
    for (const char *column : kRewrittenDates) {
        const TField *field = adsMaster->FindField(QLatin1String(column));
        // Both places of %1 are replaced by the column name. The names come from the fixed table
        // above and are not user input.
        if (field && !field->IsNull())
            assignments << QStringLiteral("%1=%1").arg(QLatin1String(column));
    }
    TDataConnection *connection = DataConnection();
    // With no filled date the statement would have an empty set list, so nothing is sent.
    if (assignments.isEmpty() || !connection)
        return;
    ParamList params;
    params.add(QStringLiteral("id"), number(adsMaster, "ID"));
    connection->ExecSQL(QStringLiteral("update pl_inventory set %1 where id=:id").arg(assignments.join(QLatin1Char(','))),
                        params);
}

void TfrmEditCar::FinishEdit(int modalResult)
{
    // Remembered for AfterFinishEdit, which learns of the result in no other way.
    m_finishingOk = modalResult != ModalResult::Cancel;
    // Cancelling a new vehicle means deleting it, with a log entry, and takes its own path.
    if (modalResult == ModalResult::Cancel && InsertMode && adsMaster->Active() && !adsMaster->IsEmpty()) {
        deleteInsertedVehicle();
        return;
    }
    // Read before the base posts, since the post makes the new ACTION_PENDING the current one and
    // could turn an open vehicle into a closed one.
    const bool closed = ClosedForUser();
    TfrmEditData::FinishEdit(modalResult);
    // In the post's transaction: the dates land with the row or not at all.
    if (modalResult == ModalResult::Ok && !closed && adsMaster->Active() && !adsMaster->IsEmpty())
        RewriteDates();
}

void TfrmEditCar::deleteInsertedVehicle()
{
    // The trail says a vehicle was deleted only when it was: its log line follows the delete.
    // A log line that cannot be written leaves the delete as it is.
    // Both in one transaction: the trail is taken only for a vehicle this transaction deleted.
    const QVariant id = number(adsMaster, "ID");
    TDataConnection *connection = DataConnection();
    // Optional because there may be no connection. If the delete throws, this block is left
    // without a commit.
    std::optional<TScopedTransaction> transaction;
    if (connection)
        transaction.emplace(*connection);
    TfrmEditData::FinishEdit(ModalResult::Cancel);
    try {
        TAstaClientDataSet *log = DataModule()->adsLogDeleteCar;
        log->ParamByName(QStringLiteral("IID"))->SetValue(id);
        log->ExecProc();
    } catch (const std::exception &) {
    }
    // Reached with or without a log line, since a failure to log was caught above.
    if (transaction)
        transaction->commit();
}

void TfrmEditCar::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    // Only an OK whose post went through counts as closing by OK.
    if (m_finishingOk)
        ClosingByOk = true;
    m_finishingOk = false;
}

// Saves without closing the editor and returns false, with the message shown, when the save fails.
// Dropped edits of a closed vehicle still give true, as nothing is left to save.
bool TfrmEditCar::SaveInTransaction(bool rewriteDates)
{
    // Runs before the transaction begins, so no transaction stays open while the user reads the
    // message.
    RefuseClosedEdit();
    TDataConnection *connection = DataConnection();
    // Taken before PostAll for the same reason as in FinishEdit: the post may itself close the
    // vehicle.
    const bool closed = ClosedForUser();
    try {
        if (connection) {
            // An exception from the post or from RewriteDates leaves this block without a commit,
            // so the row and its dates are saved together.
            TScopedTransaction transaction(*connection);
            PostAll();
            if (rewriteDates && !closed)
                RewriteDates();
            transaction.commit();
        } else {
            PostAll();
        }
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return false;
    } catch (const std::exception &e) {
        Interaction().Error(this, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TfrmEditCar::masterStateChanged()
{
    if (adsMaster->isEditing()) {
        // The first edit after opening or saving turns Cancel back on; later state changes within
        // the same edit do nothing.
        if (!RecordChanged) {
            RecordChanged = true;
            btnCancel->setEnabled(true);
        }
    } else if (adsMaster->state() == TDataSet::dsBrowse && !RecordChanged && isVisible()) {
        // A save (post or Apply) ends what Cancel could undo.
        btnCancel->setEnabled(false);
    }
}

void TfrmEditCar::btnApplyClick()
{
    applyEdits();
}

bool TfrmEditCar::OkPressed()
{
    // The OK handler reports no result, so success is read from the window: it is hidden and its
    // result is Ok. A failed validation leaves it visible and gives false.
    btnOkClick();
    return !isVisible() && result() == ModalResult::Ok;
}

void TfrmEditCar::btnCancelClick()
{
    if (InsertMode) {
        // Cancelling a new vehicle deletes it, so it is asked twice; a No to either keeps the
        // editor open with its entries.
        if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do You Really want to DELETE this Vehicle?"))
            || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want to DELETE this Vehicle?")))
            return;
    }
    // Set after the questions, so a refused cancel leaves a later close subject to the usual
    // question about unsaved changes.
    ClosingByCancel = true;
    TfrmEditBase::btnCancelClick();
}

void TfrmEditCar::reject()
{
    // Closing from the lien page first leaves that page, so subTabChanged runs as it does when the
    // user changes tabs.
    if (pcCarInfo->currentWidget() == tsLien) {
        // The focus goes to the tab row first: left on the hidden page it would pass to a Damage
        // memo, whose entry puts the vehicle into edit, and closing alone would seem a change.
        if (tsLien->isAncestorOf(QApplication::focusWidget()))
            pcCarInfo->tabBar()->setFocus();
        pcCarInfo->setCurrentWidget(tsDamage);
    }
    // The question comes when neither OK nor Cancel began the closing and there is something to
    // lose: a changed row, or a text that a field refused and so never reached the row.
    if (!ClosingByOk && !ClosingByCancel && (RecordChanged || HoldsRefusedText(*this))
        && !Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("Vehicle has been changed. Do you want to close the Screen without saving "
                                                  "the changes?")))
        return;
    // A disabled Cancel is the sign that the work is already saved, so the state of the button
    // decides how the window ends.
    if (!btnCancel->isEnabled()) {
        // Saved by Apply or a post: the editor ends as by OK (what the lien page holds is saved
        // with it) and the caller re-reads the vehicle.
        done(ModalResult::Ok);
        return;
    }
    // Otherwise closing counts as Cancel, with its delete questions for a new vehicle.
    btnCancelClick();
}

void TfrmEditCar::btnCarCommentsClick()
{
    // The edits are saved before the comments open; a failed save has shown its message and ends
    // here.
    if (!SaveInTransaction() || !DataModule())
        return;
    EditCarComments(*DataModule(), VehicleId);
}

void TfrmEditCar::actDocManagementExecute()
{
    if (!DataModule() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // The slot photos' names are handed over as the names to leave out of the document list. An
    // empty slot leaves an empty part between commas, which DocumentExcludeList drops.
    QStringList photos;
    for (int slot = 1; slot <= 6; ++slot) {
        // A slot column absent from the row is passed over.
        if (adsMaster->FindField(QStringLiteral("PICTURE%1").arg(slot)))
            photos << adsMaster->FieldByName(QStringLiteral("PICTURE%1").arg(slot))->AsString();
    }
    // The argument order matters: the adjuster is the representative, the filing entity the office
    // and the buyer the bidder. The companies are looked up from the last two.
    ShowVehicleDocuments(*DataModule(), number(adsMaster, "ID"), number(adsMaster, "ADJUSTER_ID"),
                         number(adsMaster, "FILING_ID"), number(adsMaster, "BUYER_ID"), photos.join(QLatin1Char(',')));
}

// Saves, presses OK and prints only when the editor really closed by it. A failed save or a
// refused validation prints nothing and leaves the editor open.
void TfrmEditCar::okAndThen(const std::function<void(int id)> &print)
{
    // Read while the row is still current, since OK closes the editor.
    const int id = int(number(adsMaster, "ID"));
    if (adsMaster->isEditing() && !SaveInTransaction())
        return;
    if (OkPressed())
        print(id);
}

void TfrmEditCar::SaveandPrintStickersSet1Click(int tag)
{
    // Taken before the editor closes and passed by value into the lambda.
    TdmMain *dm = DataModule();
    okAndThen([tag, dm](int id) {
        TCarEditorPrints &prints = TSeam<TCarEditorPrints>::Get();
        // Tag 4 meets this test and the next, so it prints the stickers first and then the file
        // label; 1 and 2 print one of them.
        if (tag == 1 || tag == 4)
            prints.PrintCarStickers(id);
        if (tag == 2 || tag == 4)
            prints.PrintFileLabel(dm, id);
        if (tag == 3)
            prints.PrintPickupOrder(id);
        if (tag == 5)
            prints.PrintFileLabelReport(id);
    });
}

void TfrmEditCar::SaveandPrintScreen1Click()
{
    const QRect area = frameGeometry();
    QScreen *screen = this->screen();
    // Grabbed before okAndThen, which closes the window. The area includes the frame, and without
    // a screen the picture is null and leads to the warning below.
    const QPixmap shot = screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()) : QPixmap();
    okAndThen([shot, this](int id) {
        // The time and the vehicle's id make up the file name, so prints of different vehicles do
        // not overwrite each other.
        const QString file = RunTempFolder() + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                             + QStringLiteral("_%1.jpg").arg(id);
        // The vehicle is already saved at this point; a picture that cannot be written costs the
        // print alone.
        if (shot.isNull() || !shot.save(file, "JPG", 100) || !QFileInfo::exists(file)) {
            QApplication::beep();
            Interaction().Warn(this, windowTitle(), QStringLiteral("Cannot Print Current Car Edit Screen!!!"));
            return;
        }
        TSeam<TCarEditorPrints>::Get().PrintScreen(QImage(file));
    });
}

void TfrmEditCar::ScanDocument(const QString &documentType)
{
    TdmMain *dm = DataModule();
    if (!ScanDocuments || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    const QString options = VehicleScanOptions(documentType, int(PoolNumber(dm, "scan_docs_as_pdf")),
                                               int(PoolNumber(dm, "scan_title_format")), false);
    // False covers a scan that did not take place, so neither the row nor anything after it is
    // touched.
    if (!ScanDocuments(number(adsMaster, "ID"), options, documentType, prompt_for_fax->isChecked()))
        return;
    // These scans set the final title or the off-lot date on the server: the record shows it,
    // after the user's own edits are saved.
    static const QStringList finalTitles = {QStringLiteral("SalvageTitles"), QStringLiteral("SalvTitlePreSale"),
                                            QStringLiteral("SalvTitlePostSale")};
    // The document type and the pool's setting must both agree: a gate pass counts only with the
    // off-lot setting above 0, the final titles only with their own.
    const bool setsDates = (finalTitles.contains(documentType) && PoolNumber(dm, "scan_set_final_title_in") > 0)
        || (documentType == QLatin1String("GatePass") && PoolNumber(dm, "scan_set_move_offlot") > 0);
    // Reading the row again would lose unsaved edits, so they are applied first and a failed apply
    // skips the re-read. A row that is not being edited is read again straight away.
    if (setsDates && (!adsMaster->isEditing() || applyEdits()))
        RefreshDataSet(adsMaster);
    // Runs after any successful scan, including one that sets no dates.
    AfterDocumentScan();
}
