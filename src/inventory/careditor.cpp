#include "inventory/careditor.h"

#include "frame/datamodule/dmmain.h"
#include "inventory/editcarqa.h"
#include "inventory/photosdaemon.h"

#include <QPointer>

namespace {

QPointer<TfrmEditCarAssignment> g_editor;
QPointer<TCarPhotosDaemon> g_daemon;

} // namespace

TfrmEditCarAssignment *CarEditor(TdmMain &dataModule)
{
    if (!g_editor || g_editor->DataModule() != &dataModule) {
        // Lives with the data module: it outlives every list that opens it.
        g_editor = new TfrmEditCarAssignment(&dataModule);
        QObject::connect(&dataModule, &QObject::destroyed, g_editor.data(), &QObject::deleteLater);
    }
    return g_editor;
}

int OpenCarEditor(TdmMain &dataModule, qint64 inventoryId, int openMode)
{
    return CarEditor(dataModule)->OpenVehicle(inventoryId, false, openMode);
}

int AddCarWithEditor(TdmMain &dataModule, qint64 *newId)
{
    TfrmEditCarAssignment *editor = CarEditor(dataModule);
    const int result = editor->Execute(QVariant(), true);
    if (newId)
        *newId = editor->VehicleId;
    return result;
}

void ShowCarPhotosDaemon(TdmMain &dataModule, QWidget *parent)
{
    if (!g_daemon) {
        g_daemon = new TCarPhotosDaemon(&dataModule, parent);
        QObject::connect(&dataModule, &QObject::destroyed, g_daemon.data(), &QObject::deleteLater);
    }
    g_daemon->show();
    g_daemon->raise();
    g_daemon->activateWindow();
}
