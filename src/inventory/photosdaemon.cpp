#include "inventory/photosdaemon.h"

#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "inventory/carphotostore.h"
#include "inventory/photorules.h"
#include "inventory/poolsettings.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kSection = QStringLiteral("PhotosDaemon");

QString withSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The first row of a query as texts (empty when there is none), or nullopt when the query
// failed, with the database's message in error: the daemon must tell "no such vehicle" from
// "the server did not answer".
std::optional<QStringList> firstRow(TdmMain *dataModule, const QString &sql, const ParamList &params, QString &error)
{
    try {
        TAstaClientDataSet query(nullptr, dataModule->DataConnection());
        query.setObjectName(QStringLiteral("qryPhotosDaemon"));
        query.SetSQL(sql);
        for (const ParamItem &item : params)
            query.ParamByName(item.name())->SetValue(item.toVariant());
        query.Open();
        QStringList values;
        if (!query.Eof()) {
            for (int i = 0; i < query.FieldCount(); ++i)
                values << query.Field(i)->AsString();
        }
        return values;
    } catch (const ZException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace

TCarPhotosDaemon::TCarPhotosDaemon(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , txtDirName(Named("txtDirName", new QLineEdit(this)))
    , txtDoneDirName(Named("txtDoneDirName", new QLineEdit(this)))
    , txtDupsDirName(Named("txtDupsDirName", new QLineEdit(this)))
    , btnDirName(NamedButton(this, "btnDirName", QStringLiteral("...")))
    , spnDelayCar(Named("spnDelayCar", new QSpinBox(this)))
    , spnDelayEmpty(Named("spnDelayEmpty", new QSpinBox(this)))
    , rgNumPhotos(Named("rgNumPhotos", new TRadioGroup(QStringLiteral("# of Photos per Car"), this)))
    , rgTypeOfID(Named("rgTypeOfID", new TRadioGroup(QStringLiteral("Type of ID"), this)))
    , cbxStockLast(Named("cbxStockLast", new QCheckBox(QStringLiteral("Add Stock# photo as last photo"), this)))
    , txtLog(Named("txtLog", new QPlainTextEdit(this)))
    , btnStart(NamedButton(this, "btnStart", QStringLiteral("Start")))
    , btnClose(NamedButton(this, "btnClose", QStringLiteral("Close")))
    , tmrScan(Named("tmrScan", new QTimer(this)))
    , m_dataModule(dataModule)
    , m_store(std::make_unique<TDataModulePhotoStore>(dataModule))
{
    setObjectName(QStringLiteral("CarPhotosDaemon"));
    setWindowTitle(QStringLiteral("Car Photos Daemon"));
    resize(560, 520);
    for (QSpinBox *spin : {spnDelayCar, spnDelayEmpty})
        spin->setRange(1, 1000);
    spnDelayCar->setValue(5);
    spnDelayEmpty->setValue(30);
    rgTypeOfID->SetItems({QStringLiteral("Internal ID"), QStringLiteral("Stock #")});
    rgTypeOfID->SetItemIndex(0);
    cbxStockLast->setChecked(true);
    txtLog->setReadOnly(true);
    tmrScan->setSingleShot(true);

    auto *rows = new TFormRows(this);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(txtDirName, 1);
    dirRow->addWidget(btnDirName);
    auto *dirBox = new QWidget(this);
    dirBox->setLayout(dirRow);
    dirRow->setContentsMargins(0, 0, 0, 0);
    rows->Add(QStringLiteral("Photos Dir:"), dirBox);
    rows->Add(QStringLiteral("Done Dir:"), txtDoneDirName);
    rows->Add(QStringLiteral("Dups Dir:"), txtDupsDirName);
    rows->Add(QStringLiteral("Delay per Car (sec):"), spnDelayCar);
    rows->Add(QStringLiteral("Delay if Empty (sec):"), spnDelayEmpty);
    auto *options = new QHBoxLayout;
    options->addWidget(rgNumPhotos);
    options->addWidget(rgTypeOfID);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(options);
    layout->addWidget(cbxStockLast);
    layout->addWidget(txtLog, 1);
    layout->addLayout(ButtonRow({btnStart}, {btnClose}));

    connect(btnStart, &QPushButton::clicked, this, &TCarPhotosDaemon::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnDirName, &QPushButton::clicked, this, &TCarPhotosDaemon::btnDirNameClick);
    connect(tmrScan, &QTimer::timeout, this, &TCarPhotosDaemon::tmrScanTimer);
}

TCarPhotosDaemon::~TCarPhotosDaemon() = default;

void TCarPhotosDaemon::SetPhotoStore(std::unique_ptr<TCarPhotoStore> store)
{
    m_store = std::move(store);
}

bool TCarPhotosDaemon::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !m_settingsLoaded)
        LoadSettings();
    return QDialog::event(event);
}

void TCarPhotosDaemon::LoadSettings()
{
    m_settingsLoaded = true;
    const TPhotoCounts counts = PoolPhotoCounts(m_dataModule);
    QStringList choices;
    for (int count : {counts.X, counts.Y, counts.Z}) {
        if (count > 0)
            choices << QString::number(count);
    }
    if (choices.isEmpty())
        choices = {QStringLiteral("5"), QStringLiteral("6")};
    rgNumPhotos->SetItems(choices);
    rgNumPhotos->SetItemIndex(0);
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    ini->beginGroup(kSection);
    txtDirName->setText(ini->value(QStringLiteral("DirName")).toString());
    txtDoneDirName->setText(ini->value(QStringLiteral("DoneDirName")).toString());
    txtDupsDirName->setText(ini->value(QStringLiteral("DupsDirName")).toString());
    spnDelayCar->setValue(ini->value(QStringLiteral("DelayCar"), 5).toInt());
    spnDelayEmpty->setValue(ini->value(QStringLiteral("DelayEmpty"), 30).toInt());
    ini->endGroup();
}

void TCarPhotosDaemon::SaveSettings()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    ini->beginGroup(kSection);
    ini->setValue(QStringLiteral("DirName"), txtDirName->text());
    ini->setValue(QStringLiteral("DoneDirName"), txtDoneDirName->text());
    ini->setValue(QStringLiteral("DupsDirName"), txtDupsDirName->text());
    ini->setValue(QStringLiteral("DelayCar"), spnDelayCar->value());
    ini->setValue(QStringLiteral("DelayEmpty"), spnDelayEmpty->value());
    ini->endGroup();
}

void TCarPhotosDaemon::btnDirNameClick()
{
    const QString folder = Interaction().ChooseFile(this, TInteraction::FileChoice::Folder, windowTitle(), txtDirName->text());
    if (folder.isEmpty())
        return;
    const QString dir = withSlash(folder);
    txtDirName->setText(dir);
    if (txtDoneDirName->text().isEmpty())
        txtDoneDirName->setText(dir + QStringLiteral("Done/"));
    if (txtDupsDirName->text().isEmpty())
        txtDupsDirName->setText(dir + QStringLiteral("Dups/"));
}

void TCarPhotosDaemon::btnStartClick()
{
    if (Started())
        StopDaemon();
    else
        StartDaemon();
}

bool TCarPhotosDaemon::Started() const
{
    return btnStart->text() == QLatin1String("Stop");
}

bool TCarPhotosDaemon::StartDaemon()
{
    QString problem;
    if (txtDirName->text().isEmpty() || !QFileInfo(txtDirName->text()).isDir())
        problem = QStringLiteral("Invalid directory");
    else if (txtDoneDirName->text().trimmed().isEmpty())
        problem = QStringLiteral("Invalid Done directory");
    else if (txtDupsDirName->text().trimmed().isEmpty())
        problem = QStringLiteral("Invalid Dups directory");
    else if (!QDir().mkpath(txtDoneDirName->text()) || !QDir().mkpath(txtDupsDirName->text()))
        problem = QStringLiteral("Invalid Done directory");
    if (!problem.isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), problem);
        return false;
    }
    tmrScan->start(spnDelayCar->value() * 1000);
    btnStart->setText(QStringLiteral("Stop"));
    AddLog(QStringLiteral("Daemon started..."));
    return true;
}

void TCarPhotosDaemon::StopDaemon()
{
    tmrScan->stop();
    if (Started())
        AddLog(QStringLiteral("Daemon stopped..."));
    btnStart->setText(QStringLiteral("Start"));
}

void TCarPhotosDaemon::closeEvent(QCloseEvent *event)
{
    StopDaemon();
    SaveSettings();
    QDialog::closeEvent(event);
}

void TCarPhotosDaemon::tmrScanTimer()
{
    tmrScan->stop();
    const bool found = Scan();
    if (Started())
        tmrScan->start((found ? spnDelayCar->value() : spnDelayEmpty->value()) * 1000);
}

QString TCarPhotosDaemon::InvalidDir() const
{
    return withSlash(txtDirName->text()) + QStringLiteral("Invalid/");
}

int TCarPhotosDaemon::photosPerCar() const
{
    const int index = rgNumPhotos->ItemIndex();
    const QStringList items = rgNumPhotos->Items();
    return index >= 0 && index < items.size() ? items.at(index).toInt() : 0;
}

bool TCarPhotosDaemon::moveInto(const QString &file, const QString &folder)
{
    QDir().mkpath(folder);
    const QString target = withSlash(folder) + QFileInfo(file).fileName();
    if (QFileInfo::exists(target))
        QFile::remove(target);
    return QFile::rename(file, target);
}

bool TCarPhotosDaemon::Scan()
{
    const QDir dir(txtDirName->text());
    const QStringList all = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (all.isEmpty()) {
        AddLog(QStringLiteral("Dir is empty..."));
        return false;
    }
    QStringList names;
    for (const QString &name : all) {
        if (IsDaemonPhotoName(name))
            names << name;
        else
            moveInto(dir.filePath(name), InvalidDir());
    }
    const int n = photosPerCar();
    if (n > 0 && names.size() >= n) {
        names.sort(Qt::CaseInsensitive);
        const int first = FindDaemonSet(names, n);
        if (first >= 0) {
            QStringList set;
            for (int i = first; i < first + n; ++i)
                set << dir.filePath(names.at(i));
            processSet(set);
        }
    }
    return true;
}

void TCarPhotosDaemon::processSet(const QStringList &files)
{
    const int n = int(files.size());
    const qint64 number = DaemonVehicleNumber(QFileInfo(files.first()).fileName());
    const bool byStock = rgTypeOfID->ItemIndex() == 1;
    const int pool = m_dataModule->Session.PoolId;
    ParamList params;
    params.add(QStringLiteral("pool"), pool);
    params.add(QStringLiteral("num"), number);
    QString error;
    const std::optional<QStringList> found = firstRow(
        m_dataModule,
        byStock ? QStringLiteral("select id from pl_inventory where pool_id=:pool and ctrl_num=:num")
                : QStringLiteral("select id from pl_inventory where pool_id=:pool and id=:num"),
        params, error);
    if (!found) {
        // A failed query says nothing about the vehicle: the set stays for the next scan.
        AddLog(QStringLiteral("!!! Error: the vehicle of %1 could not be looked up: %2; the set stays for the next scan...")
                   .arg(QFileInfo(files.first()).fileName(), error));
        return;
    }
    const qint64 vehicleId = found->value(0).toLongLong();
    if (vehicleId <= 0) {
        for (const QString &file : files)
            moveInto(file, InvalidDir());
        AddLog(byStock ? QStringLiteral("!!! Error: Ctrl_Num=%1 is invalid (does not exists in your inventory)...").arg(number)
                       : QStringLiteral("!!! Error: ID=%1 is invalid (does not exists in your inventory)...").arg(number));
        return;
    }
    QStringList columns;
    for (int k = 1; k <= n; ++k)
        columns << QStringLiteral("picture%1").arg(k);
    ParamList idParams;
    idParams.add(QStringLiteral("id"), vehicleId);
    idParams.add(QStringLiteral("pool"), pool);
    const std::optional<QStringList> current = firstRow(
        m_dataModule,
        QStringLiteral("select %1 from pl_inventory where id=:id and pool_id=:pool").arg(columns.join(QStringLiteral(", "))),
        idParams, error);
    if (!current) {
        // Unread slots are not empty slots: nothing may overwrite the names they hold.
        AddLog(QStringLiteral("!!! Error: the photo slots of ID=%1 could not be read: %2; the set stays for the next scan...")
                   .arg(QString::number(vehicleId), error));
        return;
    }
    if (!current->join(QString()).trimmed().isEmpty()) {
        for (const QString &file : files)
            moveInto(file, txtDupsDirName->text());
        AddLog(QStringLiteral("Car ID=%1 already has photos...").arg(vehicleId));
        return;
    }
    // Each photo goes up on its own and its slot names it once it is stored; a photo that
    // cannot be stored leaves its slot empty, and the set still goes to Done so that the sets
    // after it are not held up.
    const QList<int> slots = DaemonSlots(n, cbxStockLast->isChecked());
    for (int k = 0; k < n; ++k) {
        const QString upload = m_store->Shrink(files.at(k));
        if (!m_store->Add(vehicleId, upload)) {
            AddLog(QStringLiteral("!!! Error: %1 could not be stored for ID=%2...").arg(QFileInfo(files.at(k)).fileName()).arg(vehicleId));
            continue;
        }
        ParamList slot;
        slot.add(QStringLiteral("name"), QFileInfo(upload).fileName());
        slot.add(QStringLiteral("id"), vehicleId);
        slot.add(QStringLiteral("pool"), pool);
        // The slot number comes from the daemon's own count, never from a file name.
        if (!m_dataModule->ExecSQL(QStringLiteral("update pl_inventory set picture%1=:name where id=:id and pool_id=:pool ")
                                       .arg(slots.at(k)),
                                   slot))
            AddLog(QStringLiteral("!!! Error: the photo %1 of ID=%2 could not be named: %3...")
                       .arg(QFileInfo(upload).fileName())
                       .arg(vehicleId)
                       .arg(m_dataModule->LastSQLError()));
    }
    for (const QString &file : files)
        moveInto(file, txtDoneDirName->text());
    AddLog(QStringLiteral("%1 photos are copied for ID=%2...").arg(n).arg(vehicleId));
}

void TCarPhotosDaemon::AddLog(const QString &message)
{
    if (txtLog->blockCount() > 500)
        txtLog->clear();
    txtLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + message);
}
