/*
 * Edits one problem row of PL_INVENTORY_CR and carries its photo from the camera to the vehicle's
 * photo store. A taken picture becomes a file in the record's cache folder, is shrunk and added to
 * the store, and then just its file name is written to PICTURE1. Showing goes the other way: the
 * name is looked for in the cache folder and fetched from the store when the file is missing.
 * PrepareData has to run before LoadData, because it sets the folder that showPicture reads.
 * Camera and store are both reached through the one shared CheckInCamera object.
 */
#include "inventory/editcrdata.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "inventory/acquirepicture.h"
#include "inventory/carphotostore.h"
#include "inventory/photorules.h"
#include "inventory/virtualkeyboard.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

// A store set in CheckInCamera wins. Otherwise one TDataModulePhotoStore is kept between calls and
// rebuilt when another data module is passed, so callers must not delete the result or hold it
// across such a change. A null module on the very first call equals the initial storeOwner and
// gives null, which is why the callers test the result.
TCarPhotoStore *photoStore(TdmMain *dataModule)
{
    if (CheckInCamera().Store)
        return CheckInCamera().Store();
    static TDataModulePhotoStore *store = nullptr;
    static TdmMain *storeOwner = nullptr;
    if (storeOwner != dataModule) {
        delete store;
        store = new TDataModulePhotoStore(dataModule);
        storeOwner = dataModule;
    }
    return store;
}

} // namespace

// The parent supplies the title of the message, so it must not be null when the post can fail.
// Exceptions of other kinds pass through to the caller.
bool PostOrShow(TAstaClientDataSet *dataSet, QWidget *parent)
{
    try {
        dataSet->Post();
        return true;
    } catch (const ZException &e) {
        Interaction().Error(parent, parent->windowTitle(), e.message());
    } catch (const std::exception &e) {
        Interaction().Error(parent, parent->windowTitle(), QString::fromUtf8(e.what()));
    }
    return false;
}

// The object is created on the first call and lives until the program ends. It is returned by
// reference, so a function assigned to one of its members is used by later calls too. Store starts
// empty, which sends photoStore to the data module.
TCheckInCamera &CheckInCamera()
{
    static TCheckInCamera camera{[](const QString &file, int width, int height, QWidget *parent) {
                                     return TfrmVid::AcquirePicture(file, width, height, parent);
                                 },
                                 {}};
    return camera;
}

QString TakeVehiclePicture(TdmMain *dataModule, qint64 vehicleId, const QString &folder, const QString &fileName,
                           QWidget *parent)
{
    const QString path = QDir(folder).filePath(fileName);
    // An earlier picture of the same name has to go first; otherwise the existence test below
    // could take the old file for a new one.
    QFile::remove(path);
    if (!CheckInCamera().Acquire(path, kPictureWidth, kPictureHeight, parent) || !QFileInfo::exists(path))
        return {};
    TCarPhotoStore *store = photoStore(dataModule);
    const QString shrunk = store ? store->Shrink(path) : QString();
    // A null store also arrives here with an empty name, so store can be used without a test after
    // this point.
    if (shrunk.isEmpty() || !QFileInfo::exists(shrunk)) {
        Interaction().Error(parent, parent->windowTitle(), QStringLiteral("Cannot compress this file/picture to Zelto standard!"));
        return {};
    }
    if (!store->Add(vehicleId, shrunk)) {
        Interaction().Error(parent, parent->windowTitle(),
                            QStringLiteral("The picture could not be stored with the vehicle's photos."));
        return {};
    }
    // The name comes from the shrunk file, which need not be the name asked for. The folder is
    // dropped because showPicture joins the name to its own cache folder.
    return QFileInfo(shrunk).fileName();
}

// Builds the controls and the queries but opens no dataset: the lookups get their connection and
// their domain_name in LoadData.
TfrmEditCRData::TfrmEditCRData(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCRData"));
    setWindowTitle(QStringLiteral("CR Problem"));
    UseTouchFont(this, 12, 3);
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory_cr where id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY_CR");
    adsMaster->PrimeFields = {QStringLiteral("ID")};

    // The three lists differ in their stringtype alone; arg puts the number into the SQL text,
    // while domain_name stays a parameter to be set at each load.
    const auto lookup = [this](const char *name, int type) {
        auto *dataSet = Named(name, new TAstaClientDataSet(this));
        dataSet->SetSQL(QStringLiteral("select id, sdesc from qx_string where stringtype=%1 and upper(skey)=:domain_name "
                                       "order by upper(sdesc)")
                            .arg(type));
        return dataSet;
    };
    adsDescription = lookup("adsDescription", 43);
    adsCondition = lookup("adsCondition", 44);
    adsSeverity = lookup("adsSeverity", 45);

    auto *rows = new TFormRows(pnlClient);
    txtCRCode = rows->AddField<TDBEdit>(QStringLiteral("CR Code:"), "txtCRCode", adsMaster, QStringLiteral("CR_CODE"));
    cmbDescription = rows->AddField<TDBLookupCombo>(QStringLiteral("Description:"), "cmbDescription", adsMaster,
                                                    QStringLiteral("CR_DESCRIPTION"));
    // Both field arguments are sdesc, so the id that the query also selects plays no part in the
    // lookup. The same holds for the two combos below.
    cmbDescription->SetLookup(adsDescription, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbCondition = rows->AddField<TDBLookupCombo>(QStringLiteral("Condition:"), "cmbCondition", adsMaster,
                                                  QStringLiteral("CONDITION"));
    cmbCondition->SetLookup(adsCondition, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbSeverity = rows->AddField<TDBLookupCombo>(QStringLiteral("Severity:"), "cmbSeverity", adsMaster,
                                                 QStringLiteral("SEVERITY"));
    cmbSeverity->SetLookup(adsSeverity, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    txtPaintHours = rows->AddField<TDBEdit>(QStringLiteral("Paint hrs:"), "txtPaintHours", adsMaster, QStringLiteral("PAINT_HOURS"));
    txtLaborHours = rows->AddField<TDBEdit>(QStringLiteral("Labor hrs:"), "txtLaborHours", adsMaster, QStringLiteral("LABOR_HOURS"));
    txtLaborAmount = rows->AddField<TDBEdit>(QStringLiteral("$ Labor:"), "txtLaborAmount", adsMaster, QStringLiteral("LABOR_AMOUNT"));
    txtPartsAmount = rows->AddField<TDBEdit>(QStringLiteral("$ Parts:"), "txtPartsAmount", adsMaster, QStringLiteral("PARTS_AMOUNT"));

    imgPicture = Named("imgPicture", new QLabel(pnlClient));
    imgPicture->setFixedSize(320, 240);
    imgPicture->setFrameShape(QFrame::Box);
    imgPicture->setAlignment(Qt::AlignCenter);
    // The pixmap is stretched to the label without regard to its proportions. A 1024 x 768 picture
    // keeps its shape, as 1024/768 and 320/240 are both 4/3; another ratio would look distorted.
    imgPicture->setScaledContents(true);
    imgPicture->setToolTip(QStringLiteral("Double-Click on picture to open web-camera..."));
    // QLabel has no double-click signal, so the event is caught in eventFilter.
    imgPicture->installEventFilter(this);
    btnNewPicture = NamedButton(pnlClient, "btnNewPicture", QStringLiteral("New..."));
    btnErasePicture = NamedButton(pnlClient, "btnErasePicture", QStringLiteral("Erase..."));
    auto *picture = new QVBoxLayout;
    picture->addWidget(imgPicture);
    picture->addLayout(ButtonRow({btnNewPicture, btnErasePicture}));
    auto *layout = new QHBoxLayout(pnlClient);
    layout->addLayout(rows, 1);
    layout->addLayout(picture);
    connect(btnNewPicture, &QPushButton::clicked, this, &TfrmEditCRData::NewPicture);
    connect(btnErasePicture, &QPushButton::clicked, this, &TfrmEditCRData::ErasePicture);

    Keyboard = new TFieldKeyboard(this);
    for (QWidget *control : std::initializer_list<QWidget *>{txtCRCode, txtPaintHours, txtLaborHours, txtLaborAmount,
                                                             txtPartsAmount, cmbDescription, cmbCondition, cmbSeverity})
        Keyboard->Watch(control);
}

// Needs a data module, since the id is drawn from a sequence before the row is posted. VehicleId
// is copied into the row here, so a value set later would not reach it.
void TfrmEditCRData::SetNewRecordDefaults()
{
    TdmMain *dm = DataModule();
    const qint64 id = dm->NextSequenceValue(QStringLiteral("seq_pl_inventory_cr"));
    adsMaster->FieldByName(QStringLiteral("ID"))->SetValue(id);
    adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->SetValue(VehicleId);
    // The time is set to midnight so that the field carries the day alone.
    adsMaster->FieldByName(QStringLiteral("INSPECTION_DATE"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void TfrmEditCRData::PrepareData()
{
    TfrmEditData::PrepareData();
    if (InsertMode)
        adsMaster->Close();
    // The folder is named after the record's key, so pictures of different problems stay apart:
    // key 57 gives cr57 below the run's temporary folder.
    PhotoCacheDir = QDir(RunTempFolder()).filePath(QStringLiteral("cr") + Key.toString());
    QDir().mkpath(PhotoCacheDir);
    imgPicture->clear();
}

// The base class loads first because showPicture at the end reads PICTURE1 from the master row.
// The domain is put in upper case to match upper(skey) in the lookup queries.
void TfrmEditCRData::LoadData()
{
    TfrmEditData::LoadData();
    TdmMain *dm = DataModule();
    const QString domain = dm ? dm->GetFieldsById(dm->Session.PoolId, QStringLiteral("pl_pool"),
                                                  QStringLiteral("domain_shortname"))
                                    .toUpper()
                              : QString();
    for (TAstaClientDataSet *lookup : {adsDescription, adsCondition, adsSeverity}) {
        if (dm)
            lookup->SetConnection(dm->DataConnection());
        lookup->ParamByName(QStringLiteral("domain_name"))->SetValue(domain);
        RefreshDataSet(lookup);
    }
    showPicture();
}

// Starts from an empty label, so a closed dataset, a missing field, an empty name or a failed
// fetch leaves no picture of another state behind.
void TfrmEditCRData::showPicture()
{
    imgPicture->clear();
    const TField *field = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("PICTURE1")) : nullptr;
    const QString name = field ? PlainStoredName(field->AsString()) : QString();
    if (name.isEmpty())
        return;
    const QString path = QDir(PhotoCacheDir).filePath(name);
    // A file already in the cache folder is used as it is. The store is asked just when it is
    // missing, and the test after the fetch decides whether there is something to show.
    if (!QFileInfo::exists(path)) {
        if (TCarPhotoStore *store = photoStore(DataModule()))
            store->Get(VehicleId, {name}, {path});
    }
    if (QFileInfo::exists(path))
        imgPicture->setPixmap(QPixmap(path));
}

void TfrmEditCRData::NewPicture()
{
    // The question is asked when a picture is on display; an empty label goes straight to the
    // camera.
    if (imgPicture->pixmap().isNull() == false
        && !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do you want to change this CR problem picture?")))
        return;
    const QString name = TakeVehiclePicture(DataModule(), VehicleId, PhotoCacheDir,
                                            QStringLiteral("cr") + Key.toString() + QStringLiteral(".jpg"), this);
    if (name.isEmpty())
        return;
    // The row is touched after the photo has been stored, so a cancelled or failed picture leaves
    // PICTURE1 as it was. If the post fails, the label keeps what it showed.
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("PICTURE1"))->SetValue(name);
    if (PostOrShow(adsMaster, this))
        showPicture();
}

void TfrmEditCRData::ErasePicture()
{
    const QString name = adsMaster->Active() ? adsMaster->FieldByName(QStringLiteral("PICTURE1"))->AsString() : QString();
    if (name.isEmpty() || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are you sure you want to delete this picture?")))
        return;
    TCarPhotoStore *store = photoStore(DataModule());
    // The photo is deleted before the row is changed. When that fails the method stops, and the
    // row still names a photo that exists in the store.
    if (!store || !store->Delete(VehicleId, name)) {
        Interaction().Error(this, windowTitle(), QStringLiteral("The picture could not be deleted."));
        return;
    }
    imgPicture->clear();
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("PICTURE1"))->Clear();
    PostOrShow(adsMaster, this);
}

bool TfrmEditCRData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgPicture && event->type() == QEvent::MouseButtonDblClick) {
        NewPicture();
        // Returning true ends the handling of the double-click here; other events go on to the
        // base class.
        return true;
    }
    return TfrmEditData::eventFilter(watched, event);
}

// The null arguments stand for any signal and any slot, so this cuts all connections from the
// application object to Keyboard and no others.
TfrmEditCRData::~TfrmEditCRData()
{
    // The child widgets go before this object's connections do: the focus moves while they
    // are deleted, and a reaction to it would reach parts already gone.
    QObject::disconnect(qApp, nullptr, Keyboard, nullptr);
}
