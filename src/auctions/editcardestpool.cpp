#include "auctions/editcardestpool.h"

#include "frame/dialogs/smalldialogs.h"
#include "frame/bases/notavailable.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmEditCarDestPool::TLocalCarWindows &TfrmEditCarDestPool::LocalCarWindows()
{
    static TLocalCarWindows windows;
    return windows;
}

TfrmEditCarDestPool::TfrmEditCarDestPool(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , PageControl(Named("PageControl", new QTabWidget(pnlClient)))
    , tshMain(Named("tshMain", new QWidget(PageControl)))
    , tshNetwork(Named("tshNetwork", new QWidget(PageControl)))
{
    setObjectName(QStringLiteral("frmEditCarDestPool"));
    setWindowTitle(QStringLiteral("Network Vehicle"));
    resize(720, 480);
    // The origin pool's record, as the network view shows it to the destination.
    adsMaster->SetSQL(QStringLiteral("select a.* from v_pl_dovrel a where a.id = :key"));
    auto *client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(PageControl);
    PageControl->addTab(tshMain, QStringLiteral("Vehicle"));
    PageControl->addTab(tshNetwork, QStringLiteral("Network"));

    // The vehicle, read-only here: it stays the origin pool's to change.
    auto *main = new TFormRows(tshMain);
    tshMain->setLayout(main);
    const struct
    {
        const char *name, *caption, *field;
    } shown[] = {{"txtCtrlNum", "Stock #:", "CTRL_NUM"},           {"txtOriginPool", "Original Auction:", "ORIGIN_POOL_NAME"},
                 {"txtVIN", "VIN:", "VIN"},                         {"txtYear", "Year:", "YEAR"},
                 {"txtMake", "Make:", "MAKE"},                      {"txtModel", "Model:", "MODEL"},
                 {"txtColor", "Color:", "COLOR"},                   {"txtVendor", "Vendor:", "VENDOR_NAME"},
                 {"txtOffice", "Office:", "OFFICE_NAME"},           {"txtAdjuster", "Rep.:", "ADJUSTER_NAME"},
                 {"txtClaimNum", "Claim #:", "CLAIM_NUM"},          {"txtReleaseDate", "Release Date:", "RELEASE_DATE"},
                 {"txtPickupDate", "Pickup Date:", "PICKUP_DATE"}};
    for (const auto &s : shown)
        main->AddField<TDBEdit>(QLatin1String(s.caption), s.name, adsMaster, QLatin1String(s.field))->setReadOnly(true);
    main->setRowStretch(main->rowCount(), 1);

    auto *page = new QHBoxLayout(tshNetwork);
    auto *original = new QGroupBox(QStringLiteral("Original Network Vehicle"), tshNetwork);
    original->setObjectName(QStringLiteral("grpOriginal"));
    auto *originalRows = new QVBoxLayout(original);
    chkDovrelLocked = Named("chkDovrelLocked", new QCheckBox(QStringLiteral("Network Locked"), original));
    chkDovrelLocked->setEnabled(false);
    originalRows->addWidget(chkDovrelLocked);
    const auto button = [](QWidget *owner, QLayout *layout, const char *name, const QString &caption, const QString &hint,
                           auto handler) {
        auto *b = Named(name, new QPushButton(caption, owner));
        b->setToolTip(hint);
        b->setAccessibleName(caption);
        layout->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, owner, handler);
        return b;
    };
    btnCreateLocalCar = button(original, originalRows, "btnCreateLocalCar", QStringLiteral("Create Local Car..."),
                               QStringLiteral("To create a local copy of this network car to use it in any local auction..."),
                               [this] { CreateLocalCar(); });
    btnSyncLocalCopy = button(original, originalRows, "btnSyncLocalCopy", QStringLiteral("Sync. Local Copy..."),
                              QStringLiteral("To sync the local copy with the original network car. It copies All documents as well..."),
                              [this] { SyncLocalCopy(); });
    btnPicsToLocal = button(original, originalRows, "btnPicsToLocal", QStringLiteral("Pics: Original --> Local"),
                            QStringLiteral("To Copy Up to 12 photos of Original Car to the Local Copy..."), [this] { CopyPhotos(true); });
    btnPicsFromLocal = button(original, originalRows, "btnPicsFromLocal", QStringLiteral("Pics: Original <-- Local"),
                              QStringLiteral("To Copy Up to 12 photos of the Local Copy to Original Car..."), [this] { CopyPhotos(false); });
    btnAllFromLocal = button(original, originalRows, "btnAllFromLocal", QStringLiteral("All: Original <-- Local"),
                             QStringLiteral("To Copy All Documants and Photos of the Local Copy to Original Car..."),
                             [this] { CopyAllFromLocal(); });
    btnDeleteLocalCar = button(original, originalRows, "btnDeleteLocalCar", QStringLiteral("Delete Local Car..."), QString(),
                               [this] { DeleteLocalCar(); });
    originalRows->addStretch(1);
    page->addWidget(original);

    auto *local = new QGroupBox(QStringLiteral("Local Network Vehicle"), tshNetwork);
    local->setObjectName(QStringLiteral("grpLocal"));
    auto *localColumn = new QVBoxLayout(local);
    auto *ids = new TFormRows(local);
    localColumn->addLayout(ids);
    txtDovrelPoolId = ids->AddField<TDBEdit>(QStringLiteral("Network Pool ID"), "txtDovrelPoolId", adsMaster, QStringLiteral("DOVREL_POOL_ID"));
    txtDovrelInventoryId = ids->AddField<TDBEdit>(QStringLiteral("Network Inventory ID"), "txtDovrelInventoryId", adsMaster,
                                                  QStringLiteral("DOVREL_INVENTORY_ID"));
    txtDovrelInventoryId->setToolTip(QStringLiteral("Local Car Inventory ID. Use Open Local Car button to see it..."));
    txtLocalCtrlNum = ids->AddField<TDBEdit>(QStringLiteral("Local Stock #"), "txtLocalCtrlNum", adsMaster, QStringLiteral("LOCAL_CTRL_NUM"));
    for (QLineEdit *box : {txtDovrelPoolId, txtDovrelInventoryId, txtLocalCtrlNum})
        box->setReadOnly(true);
    using W = TLocalCarWindows;
    btnOpenLocalCar = button(local, localColumn, "btnOpenLocalCar", QStringLiteral("Open Local Car"), QString(),
                             [this] { localWindow(&W::OpenCar); });
    btnLocalComments = button(local, localColumn, "btnLocalComments", QStringLiteral("Local Car Comments"), QString(),
                              [this] { localWindow(&W::Comments); });
    btnLocalCharges = button(local, localColumn, "btnLocalCharges", QStringLiteral("Local Car Charges"), QString(),
                             [this] { localWindow(&W::Charges); });
    btnLocalInternalCharges = button(local, localColumn, "btnLocalInternalCharges", QStringLiteral("Local Car Internal Charges"),
                                     QString(), [this] { localWindow(&W::InternalCharges); });
    btnLocalDispatch = button(local, localColumn, "btnLocalDispatch", QStringLiteral("Local Car Dispatch"), QString(),
                              [this] { localWindow(&W::Dispatch); });
    auto *print = new QGroupBox(QStringLiteral("Print"), local);
    auto *printRow = new QHBoxLayout(print);
    btnPreviewSticker = button(print, printRow, "btnPreviewSticker", QStringLiteral("Preview Sticker"), QString(),
                               [this] { localWindow(&W::PreviewSticker); });
    btnPrintSticker = button(print, printRow, "btnPrintSticker", QStringLiteral("Print Sticker"), QString(),
                             [this] { localWindow(&W::PrintSticker); });
    btnChangeHistory = button(print, printRow, "btnChangeHistory", QStringLiteral("Change History"), QString(),
                              [this] { localWindow(&W::ChangeHistory); });
    localColumn->addWidget(print);
    localColumn->addStretch(1);
    page->addWidget(local);
    // The local copy's windows that the program has not bound stay off, saying why.
    const QList<QPair<QPushButton *, TLocalWindow W::*>> bound = {
        {btnOpenLocalCar, &W::OpenCar},     {btnLocalComments, &W::Comments},        {btnLocalCharges, &W::Charges},
        {btnLocalInternalCharges, &W::InternalCharges}, {btnLocalDispatch, &W::Dispatch}, {btnPreviewSticker, &W::PreviewSticker},
        {btnPrintSticker, &W::PrintSticker}, {btnChangeHistory, &W::ChangeHistory}};
    for (const auto &[b, window] : bound)
        if (!(LocalCarWindows().*window)) {
            b->setEnabled(false);
            b->setToolTip(NotAvailableHint(b->text()));
        }

    Confirm = YesNoQuestion(this);
    Inform = MessageOrError(this);
    CopyFiles = [this](qint64 fromId, qint64 toId, bool photosOnly) {
        TdmMain *dm = DataModule();
        if (!dm)
            return false;
        const QString from = QString::number(fromId), to = QString::number(toId);
        return photosOnly ? dm->CopyCarPhotos(from, to) : dm->CopyCarFiles(from, to);
    };
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCarDestPool::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditCarDestPool::UpdateActions);
}

void TfrmEditCarDestPool::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    UpdateActions();
}

qint64 TfrmEditCarDestPool::number(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString().trimmed().toLongLong() : 0;
}

qint64 TfrmEditCarDestPool::LocalId() const
{
    return number("DOVREL_INVENTORY_ID");
}

void TfrmEditCarDestPool::UpdateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    chkDovrelLocked->setChecked(number("DOVREL_LOCKED") > 0);
    btnCreateLocalCar->setEnabled(row && number("DOVREL_LOCKED") > 0 && LocalId() <= 0);
    for (QPushButton *b : {btnDeleteLocalCar, btnSyncLocalCopy, btnPicsToLocal, btnPicsFromLocal, btnAllFromLocal})
        b->setEnabled(row && LocalId() > 0);
}

void TfrmEditCarDestPool::reread()
{
    RefreshDataSet(adsMaster);
    UpdateActions();
}

bool TfrmEditCarDestPool::callPackage(const QString &routine, ParamList *result)
{
    TDataConnection *connection = adsMaster->Connection();
    if (!connection)
        return false;
    try {
        ParamList params;
        params.add(QStringLiteral("icarid"), Key.toLongLong());
        const ParamList answer = connection->CallProc(QStringLiteral("PKG_PL_DOVREL.") + routine, params);
        if (result)
            *result = answer;
        return true;
    } catch (const std::exception &e) {
        Inform(QString::fromUtf8(e.what()), true);
        return false;
    }
}

void TfrmEditCarDestPool::CreateLocalCar()
{
    if (!Confirm(QStringLiteral("Are You Sure You Want to CREATE a Local Copy of This Network Car?")))
        return;
    ParamList answer;
    if (!callPackage(QStringLiteral("CREATE_DOVREL_CAR"), &answer))
        return;
    if (answer.asInteger(QStringLiteral("ocarid"), 0) <= 0) {
        Inform(QStringLiteral("Cannot create a local copy of this Network Car!"), true);
        return;
    }
    reread();
}

void TfrmEditCarDestPool::DeleteLocalCar()
{
    if (!Confirm(QStringLiteral("Are You Sure You Want to DELETE a Local Copy of This Network Car?")))
        return;
    ParamList answer;
    if (!callPackage(QStringLiteral("DELETE_DOVREL_CAR"), &answer))
        return;
    const QString error = answer.asString(QStringLiteral("oerror")).trimmed();
    if (!error.isEmpty()) {
        Inform(QStringLiteral("Cannot delete a local copy of this Network Car!\r\n\r\n") + error, true);
        return;
    }
    reread();
}

void TfrmEditCarDestPool::SyncLocalCopy()
{
    if (!Confirm(QStringLiteral("Are You Sure You Want to SYNC Local Copy And the Original Network Car?\r\n"
                                "It will mark both of them Ready For Sale and prompt you to copy All Documents!")))
        return;
    if (!callPackage(QStringLiteral("SYNC_DOVREL_CAR")))
        return;
    if (Confirm(QStringLiteral("Do You Want to COPY All Documents of the Original Car to its Local Copy?"))
        && !CopyFiles(Key.toLongLong(), LocalId(), false))
        Inform(QStringLiteral("The documents of the original car were not copied to its local copy."), true);
    reread();
}

void TfrmEditCarDestPool::copyNames(bool toLocal, bool filesCopied)
{
    // Names of photos that did not arrive would point at nothing: they follow only a copy that worked.
    if (!filesCopied) {
        Inform(QStringLiteral("The photos were not copied; the photo names stay as they were."), true);
        reread();
        return;
    }
    TDataConnection *connection = adsMaster->Connection();
    try {
        ParamList params;
        params.add(QStringLiteral("icarid"), Key.toLongLong());
        params.add(QStringLiteral("itolocal"), toLocal ? 1 : 0);
        connection->CallProc(QStringLiteral("PKG_PL_DOVREL.COPY_PHOTO_NAMES"), params);
    } catch (const std::exception &e) {
        Inform(QString::fromUtf8(e.what()), true);
    }
    reread();
}

void TfrmEditCarDestPool::CopyPhotos(bool toLocal)
{
    if (LocalId() <= 0
        || !Confirm((toLocal ? QStringLiteral("Are You Sure You Want to COPY Photos of Original Car to the Local Copy?")
                             : QStringLiteral("Are You Sure You Want to COPY Photos of Local Copy to the Original Car?"))
                    + QStringLiteral("\r\nIt will copy only All Photos (up to 12)!")))
        return;
    const qint64 original = Key.toLongLong(), local = LocalId();
    const bool copied = toLocal ? CopyFiles(original, local, true) : CopyFiles(local, original, true);
    copyNames(toLocal, copied);
}

void TfrmEditCarDestPool::CopyAllFromLocal()
{
    if (LocalId() <= 0 || !Confirm(QStringLiteral("Are You Sure You Want to COPY ALL Docs and Photos of Local Copy to the Original Car?")))
        return;
    copyNames(false, CopyFiles(LocalId(), Key.toLongLong(), false));
}

void TfrmEditCarDestPool::localWindow(TLocalWindow TLocalCarWindows::*window)
{
    const qint64 local = LocalId();
    if (local <= 0) {
        Inform(QStringLiteral("There is no local copy of this Network car!"), false);
        return;
    }
    // The network vehicle has nothing of its own to post here: the editor only shows it.
    if (TdmMain *dm = DataModule(); dm && LocalCarWindows().*window)
        (LocalCarWindows().*window)(*dm, local, this);
}
