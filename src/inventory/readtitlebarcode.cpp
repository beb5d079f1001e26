/*
 * Turns the scanned barcode of a paper title into edit boxes, looks the VIN up among the vehicles
 * of the session's pool and stamps title data on the current one. The shared state is adsMaster:
 * its open, scroll and close signals drive the buttons and the title code and state boxes, so
 * moving in the grid is enough to retarget an update or a scan. Decoding runs the find at once,
 * and an update is written by its own SQL statement and followed by a reread of the list.
 * PrepareData has to run before LoadData, because the bound date column, the caption and the
 * window title all come from Mode.
 */
#include "inventory/readtitlebarcode.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/scanning.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "inventory/checkinrules.h"
#include "frame/interaction/interaction.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A mode's step: the column it stamps and the caption of the vehicle's date of that step.
struct TTitleStep
{
    const char *Column;
    const char *Caption;
};

// Only OTO and FTI are tested; other text, the empty string included, falls through to the vendor
// received date. The constructor relies on that when it asks for a caption before the mode is
// known.
TTitleStep titleStep(const QString &mode)
{
    if (mode == QLatin1String("OTO"))
        return {"TITLE_STATE_SENT_DATE", "Original Title Out:"};
    if (mode == QLatin1String("FTI"))
        return {"TITLE_STATE_RECEIVED_DATE", "Final Title In:"};
    return {"TITLE_VENDOR_RECEIVED_DATE", "Original Title In:"};
}

} // namespace

QString TfrmReadTitleBarcode::StepCaption(const QString &mode)
{
    return QLatin1String(titleStep(mode).Caption);
}

QString TfrmReadTitleBarcode::DateColumn(const QString &mode)
{
    return QLatin1String(titleStep(mode).Column);
}

// Builds the widgets and connects the signals, but reads no data. UpdateActions is connected early
// and uses action pointers that are set further down, so nothing before that point may open
// adsMaster or change the memo or VIN text.
TfrmReadTitleBarcode::TfrmReadTitleBarcode(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmReadTitleBarcode"));
    setWindowTitle(QStringLiteral("Read Title Barcode"));
    resize(900, 620);
    // Here :key is the VIN, set by the find, and not the form's own Key, which holds the mode.
    // Both parameters must be set before the set is opened.
    adsMaster->SetSQL(QStringLiteral("select I.* from pl_inventory I where I.vin=:key and I.pool_id=:pool_id order by "
                                     "call_date,pickup_date"));
    adsTitleCode = Named("adsTitleCode", new TAstaClientDataSet(this));
    adsTitleCode->SetSQL(QStringLiteral("select * from qx_string where stringtype=15 and skey=:domain_name order by upper(sdesc)"));

    memoBarcode = Named("memoBarcode", new QPlainTextEdit(pnlClient));
    memoBarcode->setFixedHeight(70);
    memoBarcode->setAccessibleName(QStringLiteral("Title Barcode"));
    connect(memoBarcode, &QPlainTextEdit::textChanged, this, &TfrmReadTitleBarcode::UpdateActions);
    auto *decoded = new QHBoxLayout;
    // Makes one box of the decoded row. The boxes have no labels, so the caption serves as
    // placeholder, tooltip and accessible name; the VIN gets three times the stretch of the
    // others.
    const auto box = [this, decoded](const char *name, const QString &caption) {
        auto *edit = Named(name, new QLineEdit(pnlClient));
        edit->setPlaceholderText(caption);
        edit->setToolTip(caption);
        edit->setAccessibleName(caption);
        decoded->addWidget(edit, name == QLatin1String("txtVIN") ? 3 : 1);
        return edit;
    };
    txtVIN = box("txtVIN", QStringLiteral("VIN"));
    txtYear = box("txtYear", QStringLiteral("Year"));
    txtMake = box("txtMake", QStringLiteral("Make"));
    txtModel = box("txtModel", QStringLiteral("Model"));
    txtBodyType = box("txtBodyType", QStringLiteral("Body Type"));
    txtMileage = box("txtMileage", QStringLiteral("Mileage"));
    txtTitleNum = box("txtTitleNum", QStringLiteral("Title #"));
    connect(txtVIN, &QLineEdit::textChanged, this, &TfrmReadTitleBarcode::UpdateActions);

    auto *gridBox = Named("gbInventory", new QGroupBox(QStringLiteral("Inventory Data For VIN"), pnlClient));
    grdInventory = Named("grdInventory", new TDBGrid(gridBox));
    grdInventory->SetDataSet(adsMaster);
    (new QVBoxLayout(gridBox))->addWidget(grdInventory);
    // The columns are set again at each open, and the buttons follow because an open can bring or
    // remove the current row.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        grdInventory->ShowColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")}, {QStringLiteral("VIN"), QStringLiteral("VIN")},
                                   {QStringLiteral("YEAR"), QStringLiteral("YEAR")}, {QStringLiteral("MAKE"), QStringLiteral("MAKE")},
                                   {QStringLiteral("MODEL"), QStringLiteral("MODEL")},
                                   {QStringLiteral("MILEAGE_CURRENT"), QStringLiteral("Miles Current")},
                                   {QStringLiteral("MILEAGE_TITLE"), QStringLiteral("Miles Title")},
                                   {QStringLiteral("CALL_DATE"), QStringLiteral("Call Date")},
                                   {QStringLiteral("PICKUP_DATE"), QStringLiteral("Pickup Date")}});
        UpdateActions();
    });
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmReadTitleBarcode::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmReadTitleBarcode::UpdateActions);

    auto *vehicleBox = Named("gbVehicleData", new QGroupBox(QStringLiteral("Vehicle Data"), pnlClient));
    auto *vehicle = new TFormRows(vehicleBox);
    vehicleBox->setLayout(vehicle);
    // These fields only display the current row. Changes to the vehicle go through the SQL of
    // actUpdateInventoryExecute, never through these controls.
    const auto readOnly = [this, vehicle](const char *name, const char *field, const char *caption) {
        vehicle->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field))->DataLink().SetReadOnly(true);
    };
    for (const auto &[name, field, caption] :
         {std::tuple{"dbVIN", "VIN", "VIN:"}, std::tuple{"dbYear", "YEAR", "Year:"}, std::tuple{"dbMake", "MAKE", "Make:"},
          std::tuple{"dbModel", "MODEL", "Model:"}, std::tuple{"dbMileageTitle", "MILEAGE_TITLE", "Title Mileage:"},
          std::tuple{"dbTitleNum", "TITLE_NUM", "Title #:"}})
        readOnly(name, field, caption);
    // The date the vehicle holds for the mode's step; bound once the mode is known.
    dbStepDate = vehicle->Add(StepCaption(QString()), Named("dbStepDate", new TDBDateEdit(vehicleBox)));
    // Shows the date already stored, if there is one. The date to be stamped is picked separately
    // in dtpTitleDate.
    dbStepDate->DataLink().SetReadOnly(true);
    for (const auto &[name, field, caption] :
         {std::tuple{"dbCtrlNum", "CTRL_NUM", "Stock #:"}, std::tuple{"dbMileageCurrent", "MILEAGE_CURRENT", "Current Mileage:"},
          std::tuple{"dbBodyType", "BODY_TYPE", "Body Type:"}})
        readOnly(name, field, caption);
    dtpTitleDate = vehicle->Add(QStringLiteral("Title Date:"), Named("dtpTitleDate", new QDateEdit(vehicleBox)));
    dtpTitleDate->setCalendarPopup(true);
    cmbTitleCode = vehicle->Add(QStringLiteral("Title Code:"), Named("cmbTitleCode", new TDBLookupCombo(vehicleBox)));
    cmbTitleCode->SetLookup(adsTitleCode, QStringLiteral("id"), QStringLiteral("sdesc"));
    txtTitleState = vehicle->Add(QStringLiteral("Title State:"), Named("txtTitleState", new QLineEdit(vehicleBox)));
    txtTitleState->setMaxLength(2);
    // textEdited fires for the user's typing only, so the setText below does not call this handler
    // again. Text set by the program is upper-cased where it is set.
    connect(txtTitleState, &QLineEdit::textEdited, txtTitleState, [this](const QString &text) {
        // setText moves the cursor to the end, so the position is kept and put back; otherwise
        // typing in front of an existing letter would jump behind it.
        const int at = txtTitleState->cursorPosition();
        txtTitleState->setText(text.toUpper());
        txtTitleState->setCursorPosition(at);
    });
    // The title code and state start as the current vehicle's; what the user leaves in them
    // is what the update writes.
    for (const auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, &TfrmReadTitleBarcode::showVehicleTitle);

    // Makes an action and a button that stands for it. The button's name swaps the "act" prefix
    // for "btn": actClearAll gives btnClearAll, so the names passed in must start with three
    // letters that can be dropped.
    const auto action = [this](const char *name, const QString &caption, auto run) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        addAction(act);
        connect(act, &QAction::triggered, this, run);
        auto *button = NamedButton(pnlClient, (QStringLiteral("btn") + QString::fromLatin1(name).mid(3)).toLatin1().constData(), caption);
        // In a dialog an auto-default button can be pressed by the Enter key while another field
        // has the focus.
        button->setAutoDefault(false);
        // The click goes through the action, which does nothing while it is disabled, so both ways
        // in obey the same state.
        connect(button, &QPushButton::clicked, act, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself. Copying the enabled state on each
        // change lets UpdateActions deal with the actions alone.
        connect(act, &QAction::changed, button, [button, act] { button->setEnabled(act->isEnabled()); });
        return std::pair{act, button};
    };
    auto [decode, decodeButton] = action("actDecodeBarcode", QStringLiteral("Decode Title Barcode"), [this] { actDecodeBarcodeExecute(); });
    auto [find, findButton] = action("actFindInInventory", QStringLiteral("Find In Inventory"), [this] { actFindInInventoryExecute(); });
    auto [update, updateButton] = action("actUpdateInventory", QStringLiteral("Update Vehicle"), [this] { actUpdateInventoryExecute(); });
    auto [clear, clearButton] = action("actClearAll", QStringLiteral("Clear Barcode Data"), [this] { actClearAllExecute(); });
    auto [refresh, refreshButton] = action("actRefreshInventoryData", QStringLiteral("Refresh Inventory Data"),
                                           [this] { actRefreshInventoryDataExecute(); });
    // From here on UpdateActions may run, since the pointers it uses are now set.
    actDecodeBarcode = decode;
    actFindInInventory = find;
    actUpdateInventory = update;
    actClearAll = clear;
    actRefreshInventoryData = refresh;

    btnScan = NamedToolButton(pnlClient, "btnScan", QStringLiteral("Scan"), QStringLiteral("To Scan Specific Documents For Selected Vehicle..."));
    auto *popScan = new QMenu(this);
    const QStringList scans = {QStringLiteral("Original Title..."), QStringLiteral("Salvage Title..."),
                               QStringLiteral("Salvage Title Pre-Sale..."), QStringLiteral("Salvage Title Post-Sale...")};
    // The captions, these names and the folder types in the handler are parallel lists in one
    // order. Kind 3, for example, is "Salvage Title Pre-Sale...", actScanSalvageTitlePreSale and
    // SalvTitlePreSale; a new kind needs an entry in each list and a higher loop limit.
    const char *const scanNames[] = {"actScanOriginTitles", "actScanSalvTitles", "actScanSalvageTitlePreSale", "actScanSalvageTitlePostSale"};
    for (int kind = 1; kind <= 4; ++kind) {
        QAction *scan = popScan->addAction(scans.at(kind - 1));
        scan->setObjectName(QLatin1String(scanNames[kind - 1]));
        connect(scan, &QAction::triggered, this, [this, kind] {
            // The vehicle is looked up when the item is chosen, not when the menu is built, so the
            // scan goes to the row that is current at that moment.
            if (!adsMaster->Active() || adsMaster->IsEmpty())
                return;
            const qint64 id = adsMaster->FieldByName(QStringLiteral("ID"))->Value().toLongLong();
            if (TdmMain *dm = DataModule()) {
                // The title documents go to the vehicle's folder of the file store.
                static const char *const kTypes[] = {"OriginalTitles", "SalvageTitles", "SalvTitlePreSale", "SalvTitlePostSale"};
                // The scan format is a setting of the pool. It falls back to 0 when the pool query
                // is closed or empty or has no such column.
                const TField *format = dm->qryPool->Active() && !dm->qryPool->IsEmpty()
                    ? dm->qryPool->FindField(QStringLiteral("scan_title_format"))
                    : nullptr;
                TScanService(dm).ScanDocuments(int(id), TitleScanOptions(format ? int(format->AsInteger()) : 0),
                                               QLatin1String(kTypes[kind - 1]), QStringLiteral("CarPhotos"), false);
            }
        });
        ScanActions << scan;
    }
    btnScan->setMenu(popScan);
    btnScan->setPopupMode(QToolButton::InstantPopup);

    auto *top = new QHBoxLayout;
    top->addWidget(memoBarcode, 1);
    top->addWidget(decodeButton);
    auto *middle = new QHBoxLayout;
    middle->addWidget(gridBox, 2);
    middle->addWidget(vehicleBox, 1);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addLayout(top);
    layout->addLayout(decoded);
    layout->addLayout(ButtonRow({findButton, updateButton, refreshButton, btnScan}, {clearButton}));
    layout->addLayout(middle, 1);
    // Actions start out enabled, so this first call disables those that need a barcode, a VIN or a
    // vehicle.
    UpdateActions();
}

// The form is opened with a mode in place of a record key. LoadData reads Mode, so it must be
// taken over here first.
void TfrmReadTitleBarcode::PrepareData()
{
    TfrmEditData::PrepareData();
    Mode = Key.toString();
}

void TfrmReadTitleBarcode::LoadData()
{
    // The list is read by the find only; the key is the mode.
    setWindowTitle(QStringLiteral("Read Title Barcode For ") + Mode);
    // The constructor left this box unbound because the column depends on the mode: OTO binds
    // TITLE_STATE_SENT_DATE, for example.
    dbStepDate->SetDataSource(adsMaster, DateColumn(Mode));
    // The caption label is not kept in a member, so it is found through its buddy, the date box.
    // For OTO its first text "Original Title In:" becomes "Original Title Out:".
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy() == dbStepDate)
            label->setText(StepCaption(Mode));
    }
    // Set once per load and left alone by actClearAllExecute, so a date the user picks stays for
    // the next titles of the same batch.
    dtpTitleDate->setDate(QDate::currentDate());
    // Clearing closes adsMaster, so the screen starts with no vehicle until a find is run.
    actClearAllExecute();
    if (TdmMain *dm = DataModule()) {
        adsTitleCode->SetConnection(dm->DataConnection());
        // The codes are read before a find can open the vehicles, because showVehicleTitle
        // searches the loaded list for the vehicle's code.
        adsTitleCode->ParamByName(QStringLiteral("domain_name"))->SetValue(dm->LoginDomain().toUpper());
        try {
            RefreshDataSet(adsTitleCode);
        } catch (const ZException &e) {
            // A failed read of the codes is shown and the load goes on, so the screen still opens.
            Interaction().Error(this, windowTitle(), e.message());
        }
    }
    memoBarcode->setFocus();
}

// Derives the enabled states afresh from the memo, the VIN box and adsMaster, so it may be called
// at any time after construction and in any order.
void TfrmReadTitleBarcode::UpdateActions()
{
    // Being past the last row counts as having no vehicle, as does a closed or empty set.
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty() && !adsMaster->Eof();
    actDecodeBarcode->setEnabled(!memoBarcode->toPlainText().isEmpty());
    actFindInInventory->setEnabled(!txtVIN->text().isEmpty());
    actUpdateInventory->setEnabled(row);
    for (QAction *scan : std::as_const(ScanActions))
        scan->setEnabled(row);
}

// Fills the boxes from the decoded barcode and searches at once. The boxes stay editable, so a
// misread VIN can be corrected and searched again with the find action.
void TfrmReadTitleBarcode::actDecodeBarcodeExecute()
{
    const TTitleBarcode title = DecodeTitleBarcode(memoBarcode->toPlainText());
    // Each box is overwritten even when the decoded part is empty, so no value of the previous
    // title is left to be written to this vehicle.
    txtVIN->setText(title.Vin);
    txtYear->setText(title.Year);
    txtMake->setText(title.Make);
    txtModel->setText(title.Model);
    txtBodyType->setText(title.BodyType);
    txtMileage->setText(title.Mileage);
    txtTitleNum->setText(title.TitleNum);
    actFindInInventoryExecute();
}

// Reads the vehicles for the VIN already in the :key parameter. The find sets that parameter
// first, while the refresh leaves it as it was and so repeats the last search.
void TfrmReadTitleBarcode::openMaster()
{
    TdmMain *dm = DataModule();
    if (dm)
        adsMaster->SetConnection(dm->DataConnection());
    // The pool is taken from the session at each read, with 0 standing in when there is no data
    // module.
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm ? dm->Session.PoolId : 0);
    try {
        RefreshDataSet(adsMaster);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
    // Runs after a failed read as well, so the buttons match whatever state the set was left in.
    UpdateActions();
}

void TfrmReadTitleBarcode::actFindInInventoryExecute()
{
    // Blanks alone are enough to enable the action, so they are stopped here and the current list
    // stays as it is.
    if (txtVIN->text().trimmed().isEmpty())
        return;
    // The SQL compares the VIN by plain equality, so blanks and case are evened out first: " 1abc
    // " is searched as "1ABC".
    adsMaster->ParamByName(QStringLiteral("key"))->SetValue(txtVIN->text().trimmed().toUpper());
    openMaster();
}

// Asks, writes the title data to the current vehicle with one statement, then rereads the list.
// The result tells whether the write worked, whatever becomes of the reread.
bool TfrmReadTitleBarcode::actUpdateInventoryExecute()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    const QString question = QStringLiteral("Do you want to UPDATE an Inventory Record by setting title date and title number?");
    if (!Interaction().AskYesNo(this, windowTitle(), question))
        return false;
    // The date column comes from the fixed list of modes; every value is bound.
    const QString column = DateColumn(Mode).toLower();
    ParamList params;
    // The date is bound as midnight, so no time of day gets into the column.
    params.add(QStringLiteral("title_date"), QDateTime(dtpTitleDate->date(), QTime(0, 0)));
    // Mileage and title number come from the decoded boxes, including the user's corrections, and
    // not from the vehicle's row.
    params.add(QStringLiteral("mileage"), txtMileage->text().trimmed());
    params.add(QStringLiteral("title_num"), txtTitleNum->text().trimmed());
    params.add(QStringLiteral("title_code"), cmbTitleCode->currentText().trimmed());
    params.add(QStringLiteral("title_state"), txtTitleState->text().trimmed());
    // The code is stored twice, as the text shown and as the id of the chosen entry. The id is 0
    // when no entry is chosen.
    params.add(QStringLiteral("title_code_id"), cmbTitleCode->KeyValue().isValid() ? cmbTitleCode->KeyValue().toLongLong() : 0);
    params.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    params.add(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("ID"))->Value().toLongLong());
    // A column name cannot be a bound parameter, so it is put into the text, and arg fills both
    // places of %1: for OTO the first assignment is
    // title_state_sent_date=nvl(title_state_sent_date,:title_date). The nvl keeps a date or title
    // number that is already there, while mileage, code, state and code id replace the stored
    // values. The pool in the condition keeps the update within the session's pool.
    const bool written = dm->ExecSQL(
        QStringLiteral("update pl_inventory set   %1=nvl(%1,:title_date),   mileage_title=:mileage,   "
                       "title_num=nvl(title_num,:title_num),   title_code=:title_code,   title_state=:title_state,   "
                       "title_code_id=:title_code_id where pool_id=:pool_id and id=:id")
            .arg(column),
        params);
    if (!written)
        Interaction().Error(this, windowTitle(), QStringLiteral("The vehicle was not updated:\n") + dm->LastSQLError());
    // Done after a failure too, so the grid shows what the database holds and not what was asked
    // for.
    actRefreshInventoryDataExecute();
    return written;
}

// Prepares for the next title. The title code and state are not cleared here but by
// showVehicleTitle, which is connected to the closing of adsMaster.
void TfrmReadTitleBarcode::actClearAllExecute()
{
    memoBarcode->clear();
    for (QLineEdit *edit : {txtVIN, txtYear, txtMake, txtModel, txtBodyType, txtMileage, txtTitleNum})
        edit->clear();
    adsMaster->Close();
    memoBarcode->setFocus();
    UpdateActions();
}

// Runs on open, scroll and close of adsMaster, so code or state typed for one vehicle is replaced
// when another becomes current and cannot be written to the wrong one.
void TfrmReadTitleBarcode::showVehicleTitle()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const TField *code = row ? adsMaster->FindField(QStringLiteral("TITLE_CODE")) : nullptr;
    const TField *state = row ? adsMaster->FindField(QStringLiteral("TITLE_STATE")) : nullptr;
    // MatchFixedString compares the whole text without regard to case, so a stored "clean" finds
    // "CLEAN". Without a match the index is -1 and nothing is selected.
    cmbTitleCode->setCurrentIndex(code ? cmbTitleCode->findText(code->AsString().trimmed(), Qt::MatchFixedString) : -1);
    txtTitleState->setText(state ? state->AsString().trimmed().toUpper() : QString());
}

// Repeats the last search and returns to the same vehicle. A VIN typed since then is not used
// until the find is run.
void TfrmReadTitleBarcode::actRefreshInventoryDataExecute()
{
    // Without an open list there is no earlier search to repeat.
    if (!adsMaster->Active() || !adsMaster->FindField(QStringLiteral("ID")))
        return;
    // The id is taken before the reread, which does not keep the position; Locate then uses it to
    // go back to the row.
    const QVariant id = adsMaster->IsEmpty() ? QVariant() : adsMaster->FieldByName(QStringLiteral("ID"))->Value();
    openMaster();
    if (id.isValid())
        adsMaster->Locate(QStringLiteral("ID"), id);
    grdInventory->setFocus();
}
