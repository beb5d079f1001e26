/*
 * Takes a scanned vehicle or title barcode, extracts a lookup text and searches the pool's
 * inventory for it. Parsing leads straight into the find; a find without rows opens the check-in
 * editor for a new car, while found rows wait in the grid for the user to pick one. Both ways into
 * the editor go through openEditor, which presets the dates for the current mode and then clears
 * the form for the next scan. The mode comes from the form's key and decides which page, memo and
 * position box are in use. UpdateActions derives the enabled state of the commands from the form,
 * the input and the dataset.
 */
#include "inventory/readcheckinbarcode.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/checkinseams.h"
#include "common/zexception.h"
#include "inventory/checkinrules.h"
#include "inventory/editcarcheckin.h"
#include "inventory/virtualkeyboard.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each mode keeps its own start position, so the two setting names must stay distinct.
const QString kVinSetting = QStringLiteral("VIN_Starts");
const QString kTitleSetting = QStringLiteral("VIN_Title_Starts");
// Limits both the entries read from the history at start and the length of the list while the form
// is in use.
constexpr int kRecentVins = 5;

} // namespace

TfrmReadCheckInBarcode::TfrmReadCheckInBarcode(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmReadCheckInBarcode"));
    setWindowTitle(QStringLiteral("Read Check-In Barcode"));
    resize(760, 560);
    UseTouchFont(this, 14, 6);
    // The key matches either the VIN or the vehicle's id written as text, so one field serves
    // both. Rows with a sale date are left out. The left joins keep vehicles that have no filing,
    // adjuster or vendor.
    adsMaster->SetSQL(QStringLiteral(
        "select I.id,I.ctrl_num,I.year,I.make,I.model,I.color,V.name as vendor_name from pl_inventory I left join "
        "pl_orgbox O on O.id=I.filing_id left join pl_orgbox A on A.id=I.adjuster_id left join pl_company V on "
        "V.id=O.company_id where ((I.vin=upper(:key)) or (to_char(I.id)=:key)) and I.pool_id=:pool_id and "
        "I.sale_date is null order by filing_id,adjuster_id,ctrl_num"));

    pgBarcode = Named("pgBarcode", new QTabWidget(pnlClient));
    // Builds one page per mode and hands its memo and position box back through the reference
    // parameters, so both pages share the same wiring.
    const auto barcodePage = [this](const char *pageName, const QString &caption, const char *memoName,
                                    const char *positionName, QPlainTextEdit *&memo, QLineEdit *&position) {
        auto *tab = Named(pageName, new QWidget(pgBarcode));
        pgBarcode->addTab(tab, caption);
        memo = Named(memoName, new QPlainTextEdit(tab));
        memo->setToolTip(caption);
        memo->setAccessibleName(caption);
        memo->setFixedHeight(90);
        position = Named(positionName, new QLineEdit(tab));
        position->setToolTip(QStringLiteral("VIN starts at position:"));
        position->setMaximumWidth(80);
        auto *rows = new TFormRows(tab);
        tab->setLayout(rows);
        rows->Add(QStringLiteral("Barcode:"), memo);
        rows->Add(QStringLiteral("VIN starts at position:"), position);
        // editingFinished is also emitted when the box loses focus, which can happen while the
        // form is being hidden; the test keeps a message from appearing then.
        connect(position, &QLineEdit::editingFinished, this, [this, position] {
            if (isVisible() && !position->isHidden())
                CheckVinPosition(position);
        });
        connect(memo, &QPlainTextEdit::textChanged, this, &TfrmReadCheckInBarcode::UpdateActions);
        return tab;
    };
    tsVINBarcode = barcodePage("tsVINBarcode", QStringLiteral("VIN Barcode"), "memoVINBarcode", "txtVINStarts",
                               memoVINBarcode, txtVINStarts);
    tsTitleBarcode = barcodePage("tsTitleBarcode", QStringLiteral("Title Barcode"), "memoTitleBarcode",
                                 "txtVINTitleStarts", memoTitleBarcode, txtVINTitleStarts);

    cmbVIN = Named("cmbVIN", new QComboBox(pnlClient));
    cmbVIN->setEditable(true);
    cmbVIN->setToolTip(QStringLiteral("VIN"));
    cmbVIN->setAccessibleName(QStringLiteral("VIN"));
    // Filling an editable combo box selects its first entry, so the index is reset to start blank.
    // This happens before the signal is connected, because UpdateActions uses actions that are
    // created further down.
    cmbVIN->addItems(TMruHistory(QStringLiteral("CheckInVIN")).Entries().mid(0, kRecentVins));
    cmbVIN->setCurrentIndex(-1);
    connect(cmbVIN, &QComboBox::editTextChanged, this, &TfrmReadCheckInBarcode::UpdateActions);

    grdInventory = Named("grdInventory", new TDBGrid(pnlClient));
    grdInventory->SetDataSet(adsMaster);
    // A double click does not go through the action, so its enabled state is tested here.
    connect(grdInventory, &QAbstractItemView::doubleClicked, this, [this] {
        if (actUpdateCurrent->isEnabled())
            actUpdateCurrentExecute();
    });
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        grdInventory->ShowColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                                   {QStringLiteral("YEAR"), QStringLiteral("YEAR")},
                                   {QStringLiteral("MAKE"), QStringLiteral("MAKE")},
                                   {QStringLiteral("MODEL"), QStringLiteral("MODEL")},
                                   {QStringLiteral("COLOR"), QStringLiteral("COLOR")},
                                   {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor")}});
        UpdateActions();
    });
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmReadCheckInBarcode::UpdateActions);

    const auto action = [this](const char *name, const QString &caption, int key, void (TfrmReadCheckInBarcode::*run)()) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        act->setShortcut(QKeySequence(Qt::CTRL | key));
        act->setShortcutContext(Qt::WindowShortcut);
        // The buttons are plain push buttons that only trigger the actions. Adding the action to
        // the form is what makes its shortcut work in the window.
        addAction(act);
        connect(act, &QAction::triggered, this, run);
        return act;
    };
    actDecodeBarcode = action("actDecodeBarcode", QStringLiteral("1. &Parse Barcode"), Qt::Key_P,
                              &TfrmReadCheckInBarcode::actDecodeBarcodeExecute);
    actFindInInventory = action("actFindInInventory", QStringLiteral("3. &Find In Inventory"), Qt::Key_F,
                                &TfrmReadCheckInBarcode::actFindInInventoryExecute);
    actUpdateCurrent = action("actUpdateCurrent", QStringLiteral("&Update Selected Car.."), Qt::Key_U,
                              &TfrmReadCheckInBarcode::actUpdateCurrentExecute);
    actCreateNew = action("actCreateNew", QStringLiteral("Create &New Car..."), Qt::Key_N,
                          &TfrmReadCheckInBarcode::actCreateNewExecute);
    actClearAll = action("actClearAll", QStringLiteral("&Clear Barcode Data"), Qt::Key_C,
                         &TfrmReadCheckInBarcode::actClearAllExecute);
    actPrintCarSticker = action("actPrintCarSticker", QStringLiteral("Print &Sticker"), Qt::Key_S,
                                &TfrmReadCheckInBarcode::actPrintCarStickerExecute);
    // Must exist before the button row below, which takes its action for the keyboard button.
    Keyboard = new TFieldKeyboard(this);
    for (QWidget *control : std::initializer_list<QWidget *>{cmbVIN, txtVINStarts, txtVINTitleStarts, memoVINBarcode,
                                                             memoTitleBarcode})
        Keyboard->Watch(control);

    const auto button = [this](const char *name, QAction *act, const QString &caption) {
        QPushButton *b = NamedButton(pnlClient, name, caption);
        // In a dialog, Enter typed in another field can press an auto-default button; scanners
        // often send Enter after the code.
        b->setAutoDefault(false);
        // Touched, a button leaves the focus where the scanner and the keyboard need it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
        connect(b, &QPushButton::clicked, act, &QAction::trigger);
        // Keeps the button in step with the action, so UpdateActions never has to touch the
        // buttons.
        connect(act, &QAction::changed, b, [b, act] { b->setEnabled(act->isEnabled()); });
        b->setEnabled(act->isEnabled());
        return b;
    };
    auto *vinRow = new QHBoxLayout;
    vinRow->addWidget(button("btnDecodeBarcode", actDecodeBarcode, actDecodeBarcode->text()));
    vinRow->addWidget(new QLabel(QStringLiteral("2. VIN:"), pnlClient));
    vinRow->addWidget(cmbVIN, 1);
    vinRow->addWidget(button("btnFindInInventory", actFindInInventory, actFindInInventory->text()));
    auto *actions = ButtonRow({button("btnUpdateCurrent", actUpdateCurrent, QStringLiteral("&Update Selected Car...")),
                               button("btnCreateNew", actCreateNew, actCreateNew->text()),
                               button("btnPrintCarSticker", actPrintCarSticker, actPrintCarSticker->text())},
                              {button("btnClearAll", actClearAll, actClearAll->text()),
                               button("btnKeyboard", Keyboard->actVirtualKeyboard, Keyboard->actVirtualKeyboard->text())});
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(pgBarcode);
    layout->addLayout(vinRow);
    layout->addWidget(grdInventory, 1);
    layout->addLayout(actions);

    // Showing or hiding a widget emits no signal of its own, so moves of the focus serve as a
    // further occasion to bring the actions up to date. The destructor has to cut this connection.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

// The editor is created on first use and then kept, so values from one car are still in it when
// the next is opened; openEditor therefore sets the presets each time.
TfrmEditCarCheckIn *TfrmReadCheckInBarcode::editor()
{
    if (!CheckInEditor)
        CheckInEditor = new TfrmEditCarCheckIn(DataModule(), this);
    return CheckInEditor;
}

QPlainTextEdit *TfrmReadCheckInBarcode::modeMemo() const
{
    return TitleMode() ? memoTitleBarcode : memoVINBarcode;
}

// Trimmed and put in upper case, so the caller's spelling of the mode does not matter. LoadData
// relies on the mode being known.
void TfrmReadCheckInBarcode::PrepareData()
{
    TfrmEditData::PrepareData();
    Mode = Key.toString().trimmed().toUpper();
}

void TfrmReadCheckInBarcode::LoadData()
{
    // The list is read by the find only; the key is the mode.
    TdmMain *dm = DataModule();
    const bool title = TitleMode();
    pgBarcode->setTabVisible(pgBarcode->indexOf(tsVINBarcode), !title);
    pgBarcode->setTabVisible(pgBarcode->indexOf(tsTitleBarcode), title);
    pgBarcode->setCurrentWidget(title ? tsTitleBarcode : tsVINBarcode);
    const QString setting = dm ? dm->GetUserSetting(title ? kTitleSetting : kVinSetting) : QString();
    QLineEdit *position = title ? txtVINTitleStarts : txtVINStarts;
    // Without a saved setting the position is 1 for a title and 2 for a vehicle barcode. A saved
    // value is shown as it is; CheckVinPosition tests it only after the user edits the box.
    position->setText(setting.trimmed().isEmpty() ? (title ? QStringLiteral("1") : QStringLiteral("2")) : setting.trimmed());
    actClearAllExecute();
}

// Called from many signals and safe to repeat, as it only reads state and sets flags. While the
// form is not visible everything is disabled, which also disables the shortcuts.
void TfrmReadCheckInBarcode::UpdateActions()
{
    const bool shown = isVisible();
    const bool open = adsMaster->Active();
    const bool rows = open && !adsMaster->IsEmpty();
    actDecodeBarcode->setEnabled(shown && !modeMemo()->toPlainText().isEmpty());
    actFindInInventory->setEnabled(shown && !cmbVIN->currentText().isEmpty());
    actUpdateCurrent->setEnabled(shown && rows);
    // Creating a car needs an open dataset but no rows, so it becomes available only after a find
    // has run.
    actCreateNew->setEnabled(shown && open);
    actClearAll->setEnabled(shown);
    actPrintCarSticker->setEnabled(shown && rows && !adsMaster->Eof());
}

// The actions are updated here because they depend on visibility, which was still false when
// LoadData or the constructor last set them.
void TfrmReadCheckInBarcode::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    modeMemo()->setFocus();
    UpdateActions();
}

// Puts the extracted text into the VIN box and runs the find from there, so a scanned and a typed
// VIN take the same path. An empty result ends in the find without a message.
void TfrmReadCheckInBarcode::actDecodeBarcodeExecute()
{
    const bool title = TitleMode();
    const int start = VinStartFromSetting((title ? txtVINTitleStarts : txtVINStarts)->text());
    cmbVIN->setEditText(CheckInLookupText(modeMemo()->toPlainText(), title, start));
    actFindInInventoryExecute();
}

void TfrmReadCheckInBarcode::actFindInInventoryExecute()
{
    const QString vin = cmbVIN->currentText().trimmed();
    if (vin.isEmpty())
        return;
    // Only a full 17-character VIN not yet in the list is remembered; ids and partial entries are
    // not. With five entries present, a sixth goes to the top and the last one is dropped.
    if (vin.size() == 17 && cmbVIN->findText(vin) < 0) {
        cmbVIN->insertItem(0, vin);
        while (cmbVIN->count() > kRecentVins)
            cmbVIN->removeItem(cmbVIN->count() - 1);
        // Inserting and removing items can change the edit line, and openEditor later reads the
        // VIN from it, so the text is put back.
        cmbVIN->setEditText(vin);
        TMruHistory(QStringLiteral("CheckInVIN")).Add(vin);
    }
    TdmMain *dm = DataModule();
    if (dm)
        adsMaster->SetConnection(dm->DataConnection());
    // The query compares the VIN with the upper-case key, and ids are digits, so upper case suits
    // both.
    adsMaster->ParamByName(QStringLiteral("key"))->SetValue(vin.toUpper());
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm ? dm->Session.PoolId : 0);
    try {
        RefreshDataSet(adsMaster);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        // Leaves before the test for rows, so a failed query is not taken for a vehicle that is
        // missing from inventory, which would open the editor for a new one.
        return;
    }
    UpdateActions();
    // No match goes directly to a new car, with the VIN still in the box for openEditor to pass
    // on.
    if (adsMaster->IsEmpty())
        actCreateNewExecute();
    else
        grdInventory->setFocus();
}

// Opens the editor for an existing key or, with insert, for a new car. Both branches set all five
// preset dates, because the editor is reused and would otherwise keep those of the previous car.
void TfrmReadCheckInBarcode::openEditor(const QVariant &key, bool insert)
{
    TfrmEditCarCheckIn *checkIn = editor();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    if (TitleMode()) {
        checkIn->PresetPickupDate = checkIn->PresetMovedToLotDate = QDateTime();
        checkIn->PresetTitleVendorReceivedDate = checkIn->PresetTitleStateSentDate = checkIn->PresetTitleStateReceivedDate = today;
    } else {
        // Pickup keeps the time of day while the other date is midnight: at 14:35 the pickup is
        // 14:35 and the move to the lot is 00:00 of the same day.
        checkIn->PresetPickupDate = QDateTime::currentDateTime();
        checkIn->PresetMovedToLotDate = today;
        checkIn->PresetTitleVendorReceivedDate = checkIn->PresetTitleStateSentDate = checkIn->PresetTitleStateReceivedDate =
            QDateTime();
    }
    // For an existing car the VIN preset is emptied, so text left in the box is not handed to it.
    checkIn->PresetVIN = insert ? cmbVIN->currentText().trimmed() : QString();
    // Stays Cancel if Execute throws, so the auction step is skipped after an error.
    int result = ModalResult::Cancel;
    try {
        result = checkIn->Execute(key, insert);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
    // The editor's AssignToAuction is the user's wish; the form's own member of that name is a
    // callable that does the work and may be unset. Without it, or with an empty run number, no
    // message is shown.
    if (result == ModalResult::Ok && checkIn->AssignToAuction) {
        const std::optional<QDate> date = Interaction().PromptDate(this, QStringLiteral("Select Auction Date ..."), QDate::currentDate());
        if (date) {
            const QString run = AssignToAuction ? AssignToAuction(checkIn->VehicleId, *date) : QString();
            if (!run.isEmpty())
                Interaction().Inform(this, windowTitle(), QStringLiteral("Vehicle was assigned to auction as Run #%1").arg(run));
        }
    }
    // Runs after success, cancel and error alike, so the form is ready for the next scan. It must
    // come last, since it empties the VIN box and closes the dataset.
    actClearAllExecute();
}

// The rows are tested again because the double click and other callers reach this without the
// action.
void TfrmReadCheckInBarcode::actUpdateCurrentExecute()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    openEditor(adsMaster->FieldByName(QStringLiteral("ID"))->Value(), false);
}

void TfrmReadCheckInBarcode::actCreateNewExecute()
{
    openEditor(QVariant(), true);
}

// Clears the current mode's memo only and leaves the start position alone, as that is a lasting
// setting. Focus returns to the memo so the next scan lands there.
void TfrmReadCheckInBarcode::actClearAllExecute()
{
    modeMemo()->clear();
    cmbVIN->setEditText(QString());
    adsMaster->Close();
    modeMemo()->setFocus();
    UpdateActions();
}

void TfrmReadCheckInBarcode::actPrintCarStickerExecute()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    const qint64 id = adsMaster->FieldByName(QStringLiteral("ID"))->Value().toLongLong();
    TSeam<TCheckInPrints>::Get().PrintCarStickers(int(id));
}

// Returns false for an unusable position and puts the user back in the box with the text selected;
// nothing is saved then. A valid position that cannot be saved only gives a warning and still
// returns true, as it can be used for this session.
bool TfrmReadCheckInBarcode::CheckVinPosition(QLineEdit *box)
{
    if (!IsValidVinStart(box->text())) {
        Interaction().Error(this, windowTitle(), QStringLiteral("VIN position must be greater than 0!"));
        box->setFocus();
        box->selectAll();
        return false;
    }
    if (TdmMain *dm = DataModule()) {
        const QString name = box == txtVINTitleStarts ? kTitleSetting : kVinSetting;
        // One is the only result taken as success; anything else leads to the warning with the
        // data module's last error.
        if (dm->SetUserSetting(name, box->text().trimmed()) != 1)
            Interaction().Warn(this, windowTitle(), QStringLiteral("The position could not be saved: ") + dm->LastSQLError());
    }
    return true;
}

TfrmReadCheckInBarcode::~TfrmReadCheckInBarcode()
{
    // The child widgets go before this object's connections do: the focus moves while they
    // are deleted, and a reaction to it would reach parts already gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // The keyboard helper is a receiver of its own, so the disconnect above does not cover its
    // connections.
    QObject::disconnect(qApp, nullptr, Keyboard, nullptr);
}
