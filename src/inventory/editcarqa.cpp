/*
 * Extends the car editor for work on one vehicle after another: it adds a photos page, damage
 * memos completed from phrase lists, a tow call page and searches that save the vehicle and open
 * another. The constructor builds the controls; rows and phrase lists are read later, on first
 * show or when a page comes to the front. Key presses pass through eventFilter, which serves the
 * memos and leaves the rest to the base class, from where the search keys come back to
 * keyPressEvent. Searches, photo file names and DPV partners end in OpenCarBySearch, which swaps
 * Key and reloads the form.
 */
#include "inventory/editcarqa.h"

#include "inventory/editcarparts.h"

#include "frame/connection/modalresult.h"
#include "frame/bases/editorfields.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/vendorfees.h"
#include "contracts/intake.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "inventory/carphotospage.h"
#include "inventory/carphotostore.h"
#include "inventory/damagephrases.h"
#include "inventory/photorules.h"
#include "inventory/poolsettings.h"
#include "inventory/previewpictures.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <limits>

namespace {

// The payee box: it shows the chosen office's name, and its drop-down is the lookup dialog of the
// offices (the keys do not step through the list).
class TPayeeLookupCombo : public TDBLookupCombo
{
public:
    using TDBLookupCombo::TDBLookupCombo;
    std::function<void()> OnLookup;

    // QComboBox calls this for a mouse click too, so replacing it without calling the base sends
    // both mouse and keys to the lookup dialog.
    void showPopup() override
    {
        if (OnLookup)
            OnLookup();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A plain Down matches nothing here and is dropped: stepping to another office would
        // change the id without the name and address that PickPayee copies.
        const bool dropDown = event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space
            || ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down);
        if (dropDown)
            showPopup();
        else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Escape)
            TDBLookupCombo::keyPressEvent(event);
    }
    // The ignored wheel goes on to the parent, so turning it over the box never changes the payee.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// A closed or empty dataset, a missing field and a null all read as 0, so a result of 0 never
// proves that a 0 is stored.
qint64 fieldNumber(const TAstaClientDataSet *dataSet, const char *field)
{
    const TField *f = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->Value().toLongLong() : 0;
}

QString fieldText(const TAstaClientDataSet *dataSet, const char *field)
{
    const TField *f = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

struct SearchKind
{
    // Negative, because OpenCarBySearch takes a kind and a vehicle id through the same int and
    // reads positive numbers as ids.
    int kind;
    const char *section;
    const char *caption;
    const char *label;
    // Goes into the query's text in place of %1, so it holds fixed SQL only; what the user types
    // is bound to :value.
    const char *condition;
    const char *notFound;
};

// The kinds must match those keyPressEvent assigns, from -4 for F4 to -10 for F10, and the value
// each condition expects is prepared by the kind tests in OpenCarBySearch. A new row needs a
// change in both.
const SearchKind kSearches[] = {
    {-4, "101", "Enter Stock #", "Stock #", "a.ctrl_num = :value", "Vehicle Stock # %1 not found!!!"},
    {-6, "109", "Enter Alt.Stock #", "Alt.Stock #", "a.alt_stock_num = :value", "Vehicle Alt.Stock # %1 not found!!!"},
    {-8, "103", "Enter Claim #", "Claim #", "a.STRIPPED_CLAIM_NUM like :value",
     "Vehicle Claim # (or part of Claim #) %1 not found!!!"},
    {-10, "102", "Enter VIN", "VIN", "a.vin like :value", "Vehicle VIN (or part of VIN) %1 not found!!!"},
};

} // namespace

TfrmEditCarAssignment::TfrmEditCarAssignment(TdmMain *dataModule, QWidget *parent)
    : TfrmEditCar(dataModule, parent)
    , tsPhotos(new TCarPhotosPage(adsMaster, this))
    , m_store(std::make_unique<TDataModulePhotoStore>(dataModule))
{
    setObjectName(QStringLiteral("frmEditCarAssignment"));
    setWindowTitle(QStringLiteral("Edit Car"));
    pcMain->addTab(tsPhotos, QStringLiteral("Photos/Estimates"));
    actLOGRequest->setText(QStringLiteral("LOG Request"));
    // The store is looked up at every use, not captured, so one set later by SetPhotoStore takes
    // effect.
    tsPhotos->Store = [this] { return m_store.get(); };
    tsPhotos->VehicleId = [this] { return Key.toLongLong(); };
    tsPhotos->AutoSetCounts = [this] {
        const TPhotoCounts counts = PoolPhotoCounts(DataModule());
        return QList<int>{counts.X, counts.Y, counts.Z};
    };
    tsPhotos->PreviewBeforeAutoSet = [this] { return PoolNumber(DataModule(), "img_new_screen") > 0; };
    tsPhotos->PreviewDialog = [this] {
        if (!m_preview)
            m_preview = new TdlgPreviewPictures(DataModule(), this);
        return m_preview;
    };
    tsPhotos->FindCarByFileName = [this](int kind, const QString &text) {
        // Text that is no number becomes 0 and finds nothing, and the message then shows the text
        // itself: "abc" stays "abc", while "00123" is looked up and shown as 123.
        const qint64 number = text.toLongLong();
        const QString shown = number > 0 ? QString::number(number) : text;
        ParamList params;
        params.add(QStringLiteral("num"), number);
        params.add(QStringLiteral("pool"), fieldNumber(adsMaster, "POOL_ID"));
        const qint64 id = DataModule()
                              ->GetSQLValue(kind == 1 ? QStringLiteral("select id from pl_inventory where id=:num and pool_id=:pool")
                                                      : QStringLiteral("select id from pl_inventory where ctrl_num=:num and pool_id=:pool"),
                                            params)
                              .toLongLong();
        if (id < 1) {
            Interaction().Error(this, windowTitle(),
                                (kind == 1 ? QStringLiteral("This Car Internal ID: %1 does not exist!")
                                           : QStringLiteral("This Car Stock #: %1 does not exist!"))
                                    .arg(shown));
            return;
        }
        OpenCarBySearch(int(id));
    };
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        if (pcMain->currentWidget() == tsPhotos)
            tsPhotos->ShowPhotos();
    });

    // The damage memos.
    auto *memos = new QGridLayout;
    // Each memo takes two grid rows, caption above box: row 2 puts the label in grid row 4 and the
    // memo in 5. The last argument picks the PartsList slot, and the first two memos share slot 0.
    const auto memo = [this, memos](const char *name, const QString &caption, const char *field, int row, int list) {
        auto *m = Named(name, new TDBMemo(tsDamage));
        m->SetDataSource(adsMaster, QLatin1String(field));
        m->setProperty("designWidth", 740);
        memos->addWidget(new QLabel(caption, tsDamage), row * 2, 0);
        memos->addWidget(m, row * 2 + 1, 0);
        bindPhraseMemo(m, list);
        return m;
    };
    txtPartsBeyondRepair = memo("txtPartsBeyondRepair", QStringLiteral("Parts Beyond Repair"), "PARTS_BEYOND_REPAIR", 0, 0);
    txtPartsRepairable = memo("txtPartsRepairable", QStringLiteral("Parts Repairable"), "PARTS_REPAIRABLE", 1, 0);
    txtPartsMissing = memo("txtPartsMissing", QStringLiteral("Parts Missing"), "PARTS_MISSING", 2, 1);
    txtComments = memo("txtComments", QStringLiteral("Comments"), "COMMENTS", 3, 2);
    lbMacro = Named("lbMacro", new QListWidget(tsDamage));
    lbMacro->hide();
    auto *damageRow = new QHBoxLayout;
    damageRow->addLayout(memos, 1);
    damageRow->addWidget(lbMacro);
    qobject_cast<QVBoxLayout *>(tsDamage->layout())->insertLayout(2, damageRow, 1);
    // The click moves the focus to the list, which eventFilter lets pass without hiding it. The
    // memo's caret is therefore still where it was, and giving the focus back finds the list
    // visible, so showPhrases does not run again and move the caret.
    connect(lbMacro, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_phraseMemo)
            return;
        const QTextCursor cursor = m_phraseMemo->textCursor();
        applyPhraseResult(m_phraseMemo, TakePhrase(m_phraseMemo->toPlainText(), cursor.position(), item->text()));
        m_phraseMemo->setFocus();
    });

    // The DPV partner, from the popup of the DPV status in the header (always shown) and on the
    // DPV tab: each status box and its caption.
    actOpenDPVCar = new QAction(QStringLiteral("Open DPV Car"), this);
    actOpenDPVCar->setObjectName(QStringLiteral("actOpenDPVCar"));
    connect(actOpenDPVCar, &QAction::triggered, this, &TfrmEditCarAssignment::actOpenDPVCarExecute);
    lblDPVStatus = nullptr;
    const QList<QLabel *> captions = findChildren<QLabel *>();
    for (QWidget *status : std::initializer_list<QWidget *>{cmbDPVStatus, cmbDPVReadyToPay}) {
        QList<QWidget *> popups{status};
        for (QLabel *caption : captions)
            if (caption->buddy() == status)
                popups << caption;
        for (QWidget *popup : std::as_const(popups)) {
            popup->setContextMenuPolicy(Qt::ActionsContextMenu);
            popup->addAction(actOpenDPVCar);
        }
        // Index 0 is the box itself, so index 1 is its first caption. cmbDPVStatus comes first in
        // the list, so its caption wins when it has one.
        if (!lblDPVStatus && popups.size() > 1) {
            lblDPVStatus = qobject_cast<QLabel *>(popups.at(1));
            lblDPVStatus->setObjectName(QStringLiteral("lblDPVStatus"));
        }
    }

    buildTowCallPage();
}

TfrmEditCarAssignment::~TfrmEditCarAssignment() = default;

// Takes ownership and destroys the previous store, so a pointer got from the Store callback
// earlier must not be used afterwards.
void TfrmEditCarAssignment::SetPhotoStore(std::unique_ptr<TCarPhotoStore> store)
{
    m_store = std::move(store);
}

// Builds the page without reading data; OpenTowCallPage queries each time the tab comes to the
// front. Edits here are posted box by box through postTowCall, apart from the vehicle's own
// dataset.
void TfrmEditCarAssignment::buildTowCallPage()
{
    adsTowCall = new TAstaClientDataSet(this);
    adsTowCall->setObjectName(QStringLiteral("adsTowCall"));
    adsTowCall->SetSQL(QStringLiteral("select D.* from pl_tow_call_details D where D.inventory_id=:id"));
    adsTowCall->UpdateTableName = QStringLiteral("PL_TOW_CALL_DETAILS");
    adsTowCall->PrimeFields = {QStringLiteral("ID")};
    adsPayee = new TAstaClientDataSet(this);
    adsPayee->setObjectName(QStringLiteral("adsPayee"));
    adsPayee->SetSQL(QStringLiteral("select a.* from vw_pl_vendor_orgbox a where a.type=1 and a.domain_id=:domain_id order by "
                                    "upper(a.name)"));

    tshTowOutTowCall = new QWidget(pcTowOut);
    tshTowOutTowCall->setObjectName(QStringLiteral("tshTowOutTowCall"));
    pcTowOut->addTab(tshTowOutTowCall, QStringLiteral("Tow Call"));
    gbTowCall = Named("gbTowCall", new QGroupBox(QStringLiteral("Tow Call Details"), tshTowOutTowCall));
    auto *rows = new TFormRows(gbTowCall);
    gbTowCall->setLayout(rows);
    auto *id = rows->AddField<TDBEdit>(QStringLiteral("ID:"), "txtTowOutDetailId", adsTowCall, QStringLiteral("ID"));
    auto *call = rows->AddField<TDBEdit>(QStringLiteral("Tow Call:"), "txtTowOutCallId", adsTowCall, QStringLiteral("TOW_CALL_ID"));
    id->DataLink().SetReadOnly(true);
    call->DataLink().SetReadOnly(true);
    auto *payee = Named("cmbPayee", new TPayeeLookupCombo(gbTowCall));
    payee->OnLookup = [this] { PickPayee(); };
    payee->SetDataSource(adsTowCall, QStringLiteral("INVOICE_ORGBOX_ID"));
    cmbPayee = rows->Add(QStringLiteral("Payee:"), static_cast<TDBLookupCombo *>(payee));
    cmbPayee->SetLookup(adsPayee, QStringLiteral("id"), QStringLiteral("name"));
    cmbPayee->setToolTip(QStringLiteral("Payee Name For Invoice..."));
    QList<TDBEdit *> edits;
    edits << rows->AddField<TDBEdit>(QStringLiteral("Invoice #:"), "txtTowOutInvoiceNum", adsTowCall, QStringLiteral("INVOICE_NUM"));
    edits << rows->AddField<TDBEdit>(QStringLiteral("Payee Name:"), "txtPayeeName", adsTowCall, QStringLiteral("PAYEE_NAME"));
    edits << rows->AddField<TDBEdit>(QStringLiteral("Address:"), "txtPayeeAddress", adsTowCall, QStringLiteral("PAYEE_ADDRESS"));
    edits << rows->AddField<TDBEdit>(QStringLiteral("City:"), "txtPayeeCity", adsTowCall, QStringLiteral("PAYEE_CITY"));
    edits << rows->AddField<TDBEdit>(QStringLiteral("State:"), "txtPayeeState", adsTowCall, QStringLiteral("PAYEE_STATE"));
    // Acts on the box added last, so it must directly follow the State row.
    TypedInCapitals(edits.last());
    edits << rows->AddField<TDBEdit>(QStringLiteral("ZIP:"), "txtPayeeZip", adsTowCall, QStringLiteral("PAYEE_ZIP"));
    auto *invoiceDate = rows->AddField<TDBDateEdit>(QStringLiteral("Invoice Date:"), "dtpInvoiceDate", adsTowCall,
                                                    QStringLiteral("INVOICE_DATE"));
    // editingFinished also comes when a box is left without a change; postTowCall then finds
    // nothing being edited and returns.
    for (TDBEdit *edit : std::as_const(edits))
        connect(edit, &QLineEdit::editingFinished, this, &TfrmEditCarAssignment::postTowCall);
    connect(invoiceDate, &QDateTimeEdit::editingFinished, this, &TfrmEditCarAssignment::postTowCall);

    btnOpenTowCall = NamedButton(tshTowOutTowCall, "btnOpenTowCall", QStringLiteral("Tow Call..."));
    btnStorageInvoice = NamedButton(tshTowOutTowCall, "btnStorageInvoice", QStringLiteral("Storage Invoice"));
    btnRecalcVFP = NamedButton(tshTowOutTowCall, "btnRecalcVFP", QStringLiteral("Recalc.VFP Estimated Charges..."));
    btnClearPayeeId = NamedButton(tshTowOutTowCall, "btnClearPayeeId", QStringLiteral("Clear..."),
                                  QStringLiteral("To Clear Payee Set Form Auction Address Book\r\n(It does not clear Payee "
                                                 "Name, Address, etc)..."));
    btnClearPayee = NamedButton(tshTowOutTowCall, "btnClearPayee", QStringLiteral("Clear..."),
                                QStringLiteral("To Clear Payee Set Form Auction Address Book and \r\nTo Clear Payee Name, "
                                               "Address, etc..."));
    auto *layout = new QVBoxLayout(tshTowOutTowCall);
    layout->addWidget(gbTowCall);
    // The vehicle's charges and payments are at hand here too.
    layout->addLayout(ButtonRow({btnOpenTowCall, btnStorageInvoice, btnRecalcVFP, btnClearPayeeId, btnClearPayee,
                                 EditCarParts::namedActionButton(tshTowOutTowCall, actVendorCharges, "btnTowCallCharges"),
                                 EditCarParts::namedActionButton(tshTowOutTowCall, actVendorPayments, "btnTowCallPayments")}));
    layout->addStretch(1);

    connect(pcTowOut, &QTabWidget::currentChanged, this, [this] {
        if (pcTowOut->currentWidget() == tshTowOutTowCall)
            OpenTowCallPage();
    });
    connect(btnOpenTowCall, &QPushButton::clicked, this, [this] {
        if (TdmMain *dm = DataModule())
            TSeam<TIntakeContract>::Get().EditTowCall({*dm, this}, fieldNumber(adsTowCall, "TOW_CALL_ID"));
        RefreshDataSet(adsTowCall);
    });
    connect(btnStorageInvoice, &QPushButton::clicked, this,
            [this] {
                TSeam<TCarEditorPrints>::Get().PreviewStorageInvoice(int(fieldNumber(adsMaster, "ID")));
            });
    connect(btnRecalcVFP, &QPushButton::clicked, this, [this] {
        if (!DataModule()
            || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want To Recalculate Estimated VFP Charges of the Car?")))
            return;
        RecalcVendorFees(*DataModule(), int(fieldNumber(adsMaster, "ID")), this);
    });
    // With all false only the link to the address book goes, and the payee's name and address
    // stay; with all true the five payee fields are emptied as well. The buttons hold copies of
    // this lambda, since the local one ends with the method.
    const auto clearPayee = [this](bool all) {
        const QString question = all ? QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?")
                                     : QStringLiteral("Are you sure you want to Clear Payee For This Car/Item?");
        if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), question))
            return;
        adsTowCall->Edit();
        adsTowCall->FieldByName(QStringLiteral("INVOICE_ORGBOX_ID"))->Clear();
        if (all) {
            for (const char *field : {"PAYEE_NAME", "PAYEE_ADDRESS", "PAYEE_CITY", "PAYEE_STATE", "PAYEE_ZIP"})
                adsTowCall->FieldByName(QLatin1String(field))->Clear();
        }
        postTowCall();
    };
    connect(btnClearPayeeId, &QPushButton::clicked, this, [clearPayee] { clearPayee(false); });
    connect(btnClearPayee, &QPushButton::clicked, this, [clearPayee] { clearPayee(true); });
}

void TfrmEditCarAssignment::OpenTowCallPage()
{
    // Painting is held back until the boxes and buttons match the new row, so no half-updated page
    // shows. The matching call at the end turns it on again.
    tshTowOutTowCall->setUpdatesEnabled(false);
    if (DataModule())
        adsTowCall->SetConnection(DataModule()->DataConnection());
    adsTowCall->ParamByName(QStringLiteral("id"))->SetValue(Key);
    RefreshDataSet(adsTowCall);
    // Without a tow call row the details and their buttons are off, and the office list is not
    // even loaded.
    const bool hasCall = fieldNumber(adsTowCall, "ID") > 0;
    gbTowCall->setEnabled(hasCall);
    for (QPushButton *button : {btnOpenTowCall, btnClearPayeeId, btnClearPayee})
        button->setEnabled(hasCall);
    btnStorageInvoice->setEnabled(adsTowCall->Active() && !adsTowCall->IsEmpty());
    // Estimated charges are recalculated only until the vendor is billed.
    btnRecalcVFP->setEnabled(fieldText(adsMaster, "VENDOR_BILLED_DATE").isEmpty());
    if (hasCall) {
        if (DataModule())
            adsPayee->SetConnection(DataModule()->DataConnection());
        adsPayee->ParamByName(QStringLiteral("domain_id"))->SetValue(DataModule()->Session.VendorDomainId);
        RefreshDataSet(adsPayee);
    }
    tshTowOutTowCall->setUpdatesEnabled(true);
}

void TfrmEditCarAssignment::PickPayee()
{
    if (!gbTowCall->isEnabled() || !adsTowCall->Active() || adsTowCall->IsEmpty())
        return;
    try {
        if (!adsPayee->Active())
            adsPayee->Open();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    TDBLookupDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgPayeeLookup"));
    dialog.setWindowTitle(QStringLiteral("Payee (Vendor Office) Lookup"));
    dialog.resize(760, 420);
    dialog.SetDataSource(adsTowCall, QStringLiteral("INVOICE_ORGBOX_ID"));
    dialog.SetLookup(adsPayee, QStringLiteral("id"), QStringLiteral("name"));
    ApplyListColumns(adsPayee, dialog.grdLookup,
                     {{QStringLiteral("name"), QStringLiteral("Office Name"), 30}, {QStringLiteral("address1"), QStringLiteral("ADDRESS1"), 25},
                      {QStringLiteral("city"), QStringLiteral("CITY"), 15}, {QStringLiteral("state"), QStringLiteral("STATE"), 5},
                      {QStringLiteral("zip"), QStringLiteral("ZIP"), 10}, {QStringLiteral("phone"), QStringLiteral("PHONE"), 14},
                      {QStringLiteral("num"), QStringLiteral("NUM"), 8}});
    if (!dialog.Execute())
        return;
    // The chosen office's name and address become the invoice's payee.
    if (fieldNumber(adsTowCall, "INVOICE_ORGBOX_ID") <= 0 || !adsPayee->Locate(QStringLiteral("id"), dialog.SelectedKey()))
        return;
    if (!adsTowCall->isEditing())
        adsTowCall->Edit();
    const std::pair<const char *, const char *> copies[] = {{"PAYEE_NAME", "name"}, {"PAYEE_ADDRESS", "address1"},
                                                           {"PAYEE_CITY", "city"},  {"PAYEE_STATE", "state"},
                                                           {"PAYEE_ZIP", "zip"}};
    for (const auto &[to, from] : copies)
        adsTowCall->FieldByName(QLatin1String(to))->SetValue(adsPayee->FieldByName(QLatin1String(from))->Value());
    postTowCall();
}

// Does nothing unless a change is in progress. A failed post is only reported: the edit is not
// cancelled here, so what was typed is not thrown away.
void TfrmEditCarAssignment::postTowCall()
{
    if (!adsTowCall->isEditing())
        return;
    try {
        adsTowCall->Post();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

void TfrmEditCarAssignment::InitOnFirstShow()
{
    TfrmEditCar::InitOnFirstShow();
    // Types 1 to 3 fill slots 0 to 2 of PartsList, the slots that the memos' phraseList property
    // refers to.
    for (int type = 1; type <= 3; ++type)
        LoadPartsList(PartsList[type - 1], type);
    tsPhotos->SetUpAutoButtons();
}

// The list is emptied first, so a query that cannot open leaves it empty rather than stale. One
// that fails partway keeps the phrases read so far, and these are still sorted.
void TfrmEditCarAssignment::LoadPartsList(QStringList &list, int type)
{
    list.clear();
    TAstaClientDataSet query(nullptr, DataModule() ? DataModule()->DataConnection() : nullptr);
    query.SetSQL(QStringLiteral("select stext from qx_partslist where stringtype = :type"));
    query.ParamByName(QStringLiteral("type"))->SetValue(type);
    try {
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            list << query.FieldByName(QStringLiteral("stext"))->AsString();
    } catch (const ZException &) {
        // No phrases: the memos work without completion.
    }
    list.sort(Qt::CaseInsensitive);
}

void TfrmEditCarAssignment::PrepareData()
{
    TfrmEditCar::PrepareData();
    pcMain->setCurrentIndex(0);
    tsPhotos->Prepare();
}

void TfrmEditCarAssignment::UpdateCaption()
{
    // The four values go in with one arg call, which replaces all markers in a single pass, so a
    // "%1" inside a value is not taken for a marker. Colour RED and year 2015 start the text as
    // "RED 2015"; an empty field still leaves its blank.
    const QString values = QStringLiteral("%1 %2 %3 %4").arg(fieldText(adsMaster, "COLOR"), fieldText(adsMaster, "YEAR"),
                                                             fieldText(adsMaster, "MAKE"), fieldText(adsMaster, "MODEL"));
    const QString stock = fieldText(adsMaster, "CTRL_NUM");
    setWindowTitle(QStringLiteral("Edit Car #%1  -  %2").arg(stock, values));
    tsPhotos->lblVehicle->setText(QStringLiteral("Car: #%1 - %2").arg(stock, values));
}

int TfrmEditCarAssignment::FindMacroItem(const QString &text) const
{
    return FindPhrase(PartsList[m_phraseList], text);
}

// ---- Phrase completion ---------------------------------------------------------------------

void TfrmEditCarAssignment::bindPhraseMemo(TDBMemo *memo, int list)
{
    // This property is what makes a memo a phrase memo: eventFilter tests that it exists, and
    // showPhrases reads the PartsList slot from it.
    memo->setProperty("phraseList", list);
    // Tab has to arrive in the memo as a key, because eventFilter hands it to PhraseKeyPress and
    // moves the focus itself when the result says so.
    memo->setTabChangesFocus(false);
    WatchFocus(memo);
}

// Makes this memo the one that keys and list clicks act on. The caret goes to the end of the text,
// and the vehicle enters editing already on focus, before anything is typed.
void TfrmEditCarAssignment::showPhrases(TDBMemo *memo)
{
    m_phraseMemo = memo;
    m_phraseList = memo->property("phraseList").toInt();
    lbMacro->clear();
    lbMacro->addItems(PartsList[m_phraseList]);
    if (lbMacro->count() > 0)
        lbMacro->setCurrentRow(0);
    lbMacro->show();
    adsMaster->Edit();
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::End);
    memo->setTextCursor(cursor);
}

// With m_phraseMemo null, eventFilter skips its key handling and a click on the list does nothing.
void TfrmEditCarAssignment::hidePhrases()
{
    lbMacro->hide();
    m_phraseMemo = nullptr;
}

void TfrmEditCarAssignment::applyPhraseResult(TDBMemo *memo, const TPhraseKeyResult &result)
{
    if (result.Text != memo->toPlainText()) {
        memo->setPlainText(result.Text);
        memo->DataLink().Write(result.Text);
    }
    QTextCursor cursor = memo->textCursor();
    // setPlainText puts the caret at the start, so it is set again here, held within the text: a
    // caret of 12 in a text of 10 characters becomes 10.
    cursor.setPosition(std::min<int>(result.Caret, int(result.Text.size())));
    memo->setTextCursor(cursor);
}

bool TfrmEditCarAssignment::eventFilter(QObject *watched, QEvent *event)
{
    auto *memo = qobject_cast<TDBMemo *>(watched);
    if (memo && memo->property("phraseList").isValid()) {
        if (event->type() == QEvent::FocusIn && !lbMacro->isVisible()) {
            showPhrases(memo);
        } else if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != lbMacro) {
            // Qt already reports the new focus widget when FocusOut arrives, which is how a move
            // to the phrase list is told from leaving the memo.
            hidePhrases();
        } else if (event->type() == QEvent::KeyPress && memo == m_phraseMemo) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString typed = key->key() == Qt::Key_Tab ? QStringLiteral("\t") : key->text();
            // Only a single printable character or a Tab concerns the phrases. Ctrl+C, for
            // instance, carries a control character, which is not printable, and goes on to the
            // memo.
            if ((typed.size() == 1 && typed.at(0).isPrint()) || typed == QLatin1String("\t")) {
                const TPhraseKeyResult result = PhraseKeyPress(memo->toPlainText(), memo->textCursor().position(),
                                                               typed.at(0), PartsList[m_phraseList], lbMacro->currentRow());
                if (result.Select >= 0) {
                    lbMacro->setCurrentRow(result.Select);
                    lbMacro->scrollToItem(lbMacro->currentItem(), QAbstractItemView::PositionAtTop);
                }
                // A consumed key has already been worked into the new text, so returning true
                // keeps the memo from inserting it again. The text is applied before the focus
                // moves, because losing the focus clears m_phraseMemo.
                if (result.Consumed) {
                    applyPhraseResult(memo, result);
                    if (result.FocusNext)
                        focusNextChild();
                    return true;
                }
            }
        } else if (event->type() == QEvent::KeyRelease && memo == m_phraseMemo) {
            // These keys are looked at on release, when the memo has already changed its text, so
            // the token searched for is the one left after the deletion or line break.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
                const int found = FindMacroItem(GetMemoCurrentToken(memo));
                if (found >= 0)
                    lbMacro->setCurrentRow(found);
            }
        }
    }
    if (watched == lbMacro && event->type() == QEvent::FocusOut && QApplication::focusWidget() != m_phraseMemo)
        hidePhrases();
    return TfrmEditCar::eventFilter(watched, event);
}

// ---- Save and jump ---------------------------------------------------------------------------

void TfrmEditCarAssignment::keyPressEvent(QKeyEvent *event)
{
    // TfrmEditCar::eventFilter calls this before the focused control sees the key, and the
    // accepted event tells it to stop the key there.
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_F4 || key == Qt::Key_F6 || key == Qt::Key_F8 || key == Qt::Key_F10)) {
        event->accept();
        const int kind = key == Qt::Key_F4 ? -4 : key == Qt::Key_F6 ? -6 : key == Qt::Key_F8 ? -8 : -10;
        SaveAndJump(kind);
        return;
    }
    TfrmEditCar::keyPressEvent(event);
}

// Leaves the vehicle only when it is stored: a failed save or check ends the jump, and the editor
// stays where it is. The search prompt comes after all this, so cancelling it leaves the vehicle
// already saved.
void TfrmEditCarAssignment::SaveAndJump(int kind)
{
    // What is typed in the box the key was pressed in belongs to the vehicle being left.
    CommitFocusedEdit();
    InsertMode = false;
    if (!SaveInTransaction() || !ValidatedOrShown())
        return;
    if (!SaveInTransaction(true))
        return;
    OpenCarBySearch(kind);
}

// Takes a vehicle id when positive, else one of the kinds in kSearches. False means that the
// prompt was cancelled, nothing matched, the kind is unknown or the load failed.
bool TfrmEditCarAssignment::OpenCarBySearch(int kind)
{
    TdmMain *dm = DataModule();
    ParamList params;
    params.add(QStringLiteral("pool"), fieldNumber(adsMaster, "POOL_ID"));
    QString condition = QStringLiteral("a.id = :value");
    QString notFound = QStringLiteral("Vehicle ID %1 not found!!!");
    QString shown = QString::number(kind);
    if (kind > 0) {
        params.add(QStringLiteral("value"), kind);
    } else {
        const SearchKind *search = nullptr;
        for (const SearchKind &s : kSearches) {
            if (s.kind == kind)
                search = &s;
        }
        if (!search)
            return false;
        QString typed;
        if (!TdlgMRUPrompt::PromptWithHistory(QLatin1String(search->section), QLatin1String(search->caption),
                                              QLatin1String(search->label), typed, this))
            return false;
        typed = typed.trimmed();
        shown = typed;
        condition = QLatin1String(search->condition);
        notFound = QLatin1String(search->notFound);
        // Each condition needs its own form of value. The stock number is bound as a number, so
        // "abc" becomes 0; the VIN is wrapped in wildcards, so "1234" becomes "%1234%" and matches
        // anywhere in the VIN.
        if (kind == -4)
            params.add(QStringLiteral("value"), typed.toLongLong());
        else if (kind == -6)
            params.add(QStringLiteral("value"), typed);
        else if (kind == -8)
            params.add(QStringLiteral("value"), ClaimSearchPattern(typed));
        else
            params.add(QStringLiteral("value"), QString(QLatin1Char('%') + typed + QLatin1Char('%')));
    }
    // A partial claim number or VIN can match several vehicles; limit 1 then opens one of them,
    // with no order to say which.
    const qint64 id = dm->GetSQLValue(QStringLiteral("select a.id as id from pl_inventory a where a.pool_id=:pool and %1 "
                                                     "limit 1")
                                          .arg(condition),
                                      params)
                          .toLongLong();
    if (id <= 0) {
        Interaction().Inform(this, windowTitle(), notFound.arg(shown));
        return false;
    }
    try {
        // Some callers, such as the search by photo file name, do not save first, so a change in
        // progress is posted while Key still names the old vehicle.
        if (adsMaster->isEditing())
            adsMaster->Post();
        Key = id;
        InsertMode = false;
        adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(Key);
        RefreshAll();
        LoadLookups();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return false;
    }
    // Set only once the load has gone through; a freshly read vehicle has no changes to save.
    VehicleId = id;
    RecordChanged = false;
    UpdateCaption();
    dm->SendWhyString(windowTitle());
    // Each vehicle's photos have a folder of their own: same-named files of two vehicles never
    // mix.
    const bool autoAdvance = tsPhotos->cbxAutoAdvance->isChecked();
    tsPhotos->Prepare();
    if (pcMain->currentWidget() == tsPhotos)
        tsPhotos->ShowPhotos();
    // The setting was read before Prepare and is handed back here, so it carries over from one
    // vehicle to the next.
    tsPhotos->AdvanceLocal(autoAdvance);
    return true;
}

// The scanner's vehicle label: a vehicle that is not found is said so by the search itself.
void TfrmEditCarAssignment::OpenCarBySearch(qint64 inventoryId)
{
    // Both bounds matter because the int version also takes search kinds. A negative number could
    // start a prompt, and 4294967292 would become -4 in a 32-bit int and ask for a stock number.
    if (inventoryId > 0 && inventoryId <= std::numeric_limits<int>::max())
        OpenCarBySearch(int(inventoryId));
}

void TfrmEditCarAssignment::actOpenDPVCarExecute()
{
    if (!SaveInTransaction())
        return;
    // Read after the save has gone through. DPV_NEW_ID wins when it is set and DPV_ORIGINAL_ID is
    // used otherwise; with both 0 or null there is no partner to open.
    const qint64 partner = fieldNumber(adsMaster, "DPV_NEW_ID") ? fieldNumber(adsMaster, "DPV_NEW_ID")
                                                                 : fieldNumber(adsMaster, "DPV_ORIGINAL_ID");
    if (partner == 0) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("This is not a DPV Car!"));
        return;
    }
    OpenCarBySearch(int(partner));
}

void TfrmEditCarAssignment::AfterDocumentScan()
{
    if (!tsPhotos->PhotosLoaded)
        return;
    tsPhotos->PhotosLoaded = false;
    // The scan itself went through; a listing that fails now is tried again at the next show.
    try {
        if (pcMain->currentWidget() == tsPhotos)
            tsPhotos->ShowPhotos();
    } catch (const ZException &) {
        // ShowPhotos may have raised the flag before it failed; clearing it again keeps the retry
        // open.
        tsPhotos->PhotosLoaded = false;
    }
}
