/*
 * Copies a partner's vehicle photos into the file store and writes their file names on the
 * matching vehicles. The constructor gives the master data set a query that pairs partner rows
 * with the pool's vehicles. Either button asks for confirmation and then calls DownloadPhotos,
 * which walks those rows, fetches each filled picture address, hands the bytes to StoreFile and
 * updates the vehicle only after the store reported success. A photo that fails at one of these
 * steps is left out of the later counters, and the run goes on with the next one.
 */
#include "frame/monitors/iaadata.h"

#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/filestore.h"
#include "common/messages.h"
#include "frame/monitors/photodownload.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>

namespace {

// The run builds the column names picture1 to picture10 from this number and uses them both to
// read the partner row and to update pl_inventory, so a higher value needs the added columns in
// both tables.
constexpr int kPhotos = 10;
const QString kObjectType = QStringLiteral("Zelto.CarPhotos");

} // namespace

TfrmIAAData::TfrmIAAData(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("frmIAAData"));
    setWindowTitle(QStringLiteral("IAA Data"));
    auto *form = new QFormLayout(pnlClient);
    // Makes one read-only box under the given object name and puts it in the form with its
    // caption; the boxes are filled by DownloadPhotos alone.
    const auto box = [this, form](const char *name, const QString &caption) {
        auto *edit = new QLineEdit(pnlClient);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        form->addRow(caption, edit);
        return edit;
    };
    edtCurrentVehicle = box("edtCurrentVehicle", QStringLiteral("Current Vehicle"));
    edtTotalVehicles = box("edtTotalVehicles", QStringLiteral("Total Vehicles"));
    edtFilesInIAA = box("edtFilesInIAA", QStringLiteral("Files In IAA"));
    edtGoodIAAFiles = box("edtGoodIAAFiles", QStringLiteral("Good IAA Files"));
    edtFilesInZelto = box("edtFilesInZelto", QStringLiteral("Files In Zelto"));
    auto *buttons = new QHBoxLayout;
    btnDownloadNew = new QPushButton(QStringLiteral("Download New Photos..."), pnlClient);
    btnDownloadNew->setObjectName(QStringLiteral("btnDownloadNew"));
    btnDownloadAll = new QPushButton(QStringLiteral("Download All Photos..."), pnlClient);
    btnDownloadAll->setObjectName(QStringLiteral("btnDownloadAll"));
    buttons->addWidget(btnDownloadNew);
    buttons->addWidget(btnDownloadAll);
    form->addRow(buttons);
    connect(btnDownloadNew, &QPushButton::clicked, this, &TfrmIAAData::btnDownloadNewClick);
    connect(btnDownloadAll, &QPushButton::clicked, this, &TfrmIAAData::btnDownloadAllClick);

    // The pool and the alternate stock number join a partner row to its vehicle. Only partner rows
    // of status 1 count, and only vehicles with a nonzero action_pending; a null there is taken as
    // 0 and leaves the vehicle out.
    adsMaster->SetSQL(QStringLiteral(
        "select A.*,I.id as inventory_id from pl_iaa_data A, pl_inventory I\n"
        "where A.pool_id = :key and A.status = 1 and I.pool_id = A.pool_id and I.alt_stock_num = A.alt_stock_num\n"
        "  and nvl(I.action_pending,0) <> 0\n"
        "order by A.the_date"));
    // The file store is the default target. The member is public, so a caller can put another
    // function in its place, and DownloadPhotos checks that it is not empty before the call.
    StoreFile = [this](qint64 inventoryId, const QString &fileName, const QByteArray &photo) {
        return StoreInFileStore(inventoryId, fileName, photo);
    };
}

TfrmIAAData::~TfrmIAAData() = default;

// The partner data of the session's pool, whatever key the caller gave.
void TfrmIAAData::PrepareData()
{
    // The pool replaces the key before the base class prepares anything, so the base sees the pool
    // and not the caller's value. Without a data module the caller's key stays.
    if (DataModule())
        Key = DataModule()->Session.PoolId;
    TfrmEditData::PrepareData();
}

void TfrmIAAData::ClearUI()
{
    for (QLineEdit *edit : {edtCurrentVehicle, edtTotalVehicles, edtFilesInIAA, edtGoodIAAFiles, edtFilesInZelto})
        edit->clear();
    // Painted at once, because the run that follows keeps the GUI thread busy.
    repaint();
}

bool TfrmIAAData::StoreInFileStore(qint64 inventoryId, const QString &fileName, const QByteArray &photo)
{
    if (!DataModule())
        return false;
    // The photo passes through the run's own folder only between download and upload.
    const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("IAA_Pictures"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) {
        DebugLog(QStringLiteral("IAA photo not written:"), path);
        return false;
    }
    // Closing flushes the buffered bytes, so the store reads a complete file.
    file.close();
    const bool stored = DataModule()->FileStore().AddStoredFile(inventoryId, path, kObjectType);
    QFile::remove(path);
    return stored;
}

void TfrmIAAData::DownloadPhotos(bool newOnly)
{
    ClearUI();
    TPartnerPhotoDownload download(m_network);
    download.MaxBytes = MaxPhotoBytes;
    int filesInIAA = 0, goodFiles = 0, filesInZelto = 0;
    // Only the run for new photos shows the three file counters; in the full run those boxes stay
    // as ClearUI left them.
    const auto showCounters = [&] {
        if (!newOnly)
            return;
        edtFilesInIAA->setText(QString::number(filesInIAA));
        edtGoodIAAFiles->setText(QString::number(goodFiles));
        edtFilesInZelto->setText(QString::number(filesInZelto));
    };
    showCounters();
    // An error of the update becomes a log line and false, so one vehicle that can't be updated
    // does not end the whole run.
    const auto recordPhoto = [this](const QString &sql, const ParamList &params) {
        TDataConnection *connection = DataModule() ? DataModule()->DataConnection() : nullptr;
        if (!connection)
            return false;
        try {
            return connection->ExecSQL(sql, params) > 0;
        } catch (const std::exception &e) {
            DebugLog(QStringLiteral("IAA photo not recorded:"), QString::fromUtf8(e.what()));
            return false;
        }
    };
    const int poolId = DataModule() ? DataModule()->Session.PoolId : 0;
    // The query is opened again for each run, so a second run in the same window sees the current
    // rows. Without a data module the pool is 0.
    adsMaster->Close();
    adsMaster->ParamByName(QStringLiteral("key"))->SetValue(poolId);
    adsMaster->Open();
    edtTotalVehicles->setText(QString::number(adsMaster->RecordCount()));
    int number = 0;
    while (!adsMaster->Eof()) {
        // Lets the window handle its events between vehicles, and below between photos, as the
        // loop runs on the GUI thread.
        QApplication::processEvents();
        const qint64 inventoryId = adsMaster->FieldByName(QStringLiteral("inventory_id"))->AsInteger();
        edtCurrentVehicle->setText(QString::number(++number));
        repaint();
        // A vehicle whose PICTURE1 is filled counts as done in a run for new photos, even when its
        // other pictures are empty. The flag is part of the loop condition, so a skipped vehicle
        // still reaches Next() and is still counted in the current number.
        const bool skip = newOnly && DataModule()
                          && !DataModule()->GetFieldsById(inventoryId, QStringLiteral("PL_INVENTORY"), QStringLiteral("PICTURE1"))
                                  .trimmed()
                                  .isEmpty();
        for (int n = 1; n <= kPhotos && !skip; ++n) {
            QApplication::processEvents();
            const QString column = QStringLiteral("picture%1").arg(n);
            const QString address = adsMaster->FieldByName(column)->AsString().trimmed();
            // A gap does not end the row: with picture1 and picture3 filled, both are fetched and
            // the file counter rises by 2.
            if (address.isEmpty())
                continue;
            ++filesInIAA;
            const QString fileName = column + QStringLiteral(".jpg");
            const QByteArray photo = download.Fetch(address);
            if (photo.isEmpty()) {
                DebugLog(QStringLiteral("IAA photo not downloaded:"), download.Error());
            } else {
                // The counters narrow step by step: with three addresses of which one fails to
                // download and one finds no vehicle to update, they end at 3, 2 and 1.
                ++goodFiles;
                if (StoreFile && StoreFile(inventoryId, fileName, photo)) {
                    ParamList params;
                    params.add(QStringLiteral("name"), fileName);
                    params.add(QStringLiteral("pool"), poolId);
                    params.add(QStringLiteral("id"), inventoryId);
                    // The column comes from the fixed list picture1..picture10, never from the data.
                    // Only an update that found the vehicle counts: one of another pool, or one
                    // deleted since the partner listed it, records nothing.
                    if (recordPhoto(QStringLiteral("update pl_inventory set %1 = :name where pool_id = :pool and id = :id").arg(column),
                                    params))
                        ++filesInZelto;
                }
            }
            showCounters();
        }
        adsMaster->Next();
    }
}

void TfrmIAAData::btnDownloadNewClick()
{
    if (Interaction().ConfirmYesNo(nullptr, windowTitle(),
                                   QStringLiteral("Are you sure you want to Download NEW IAA Photos only?"))) {
        const WaitCursor wait;
        DownloadPhotos(true);
    }
}

void TfrmIAAData::btnDownloadAllClick()
{
    if (Interaction().ConfirmYesNo(nullptr, windowTitle(),
                                   QStringLiteral("Are you sure you want to Download ALL IAA Photos of ALL Cars?"))) {
        const WaitCursor wait;
        DownloadPhotos(false);
    }
}
