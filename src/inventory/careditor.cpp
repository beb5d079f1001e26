/*
 * Keeps one window of each kind for the run and opens it on request. Each is made at its first
 * use, held in a QPointer and deleted through deleteLater when its data module is destroyed, which
 * turns the pointer null so that the next call makes a new one. The editor and the two readers are
 * also replaced when another data module asks for them.
 */
#include "inventory/careditor.h"

#include "contracts/auctions.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "inventory/editcarqa.h"
#include "inventory/photosdaemon.h"
#include "inventory/readcheckinbarcode.h"
#include "inventory/readtitlebarcode.h"

#include <QPointer>

namespace {

QPointer<TfrmEditCarAssignment> g_editor;
QPointer<TCarPhotosDaemon> g_daemon;
QPointer<TfrmReadCheckInBarcode> g_checkInReader;
QPointer<TfrmReadTitleBarcode> g_titleReader;

// The run's one window of a kind for the data module; it lives as long as the data module.
template<class Window>
Window *single(QPointer<Window> &window, TdmMain &dataModule)
{
    if (!window || window->DataModule() != &dataModule) {
        window = new Window(&dataModule);
        QObject::connect(&dataModule, &QObject::destroyed, window.data(), &QObject::deleteLater);
    }
    return window;
}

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
    // Written whatever the result, so the caller has to test for 1 before using the id.
    if (newId)
        *newId = editor->VehicleId;
    return result;
}

void OpenCheckInReader(TdmMain &dataModule, const QString &mode)
{
    TfrmReadCheckInBarcode *reader = single(g_checkInReader, dataModule);
    // Set once, as the reader is reused. The function captures the reader that holds it, so the
    // pointer stays valid for as long as the function exists.
    if (!reader->AssignToAuction) {
        reader->AssignToAuction = [reader](qint64 inventoryId, const QDate &date) {
            return TSeam<TAuctionsContract>::Get().AssignBySaleLineLayout({*reader->DataModule(), reader}, inventoryId, date);
        };
    }
    reader->Execute(mode, false);
}

void OpenTitleReader(TdmMain &dataModule, const QString &mode)
{
    single(g_titleReader, dataModule)->Execute(mode, false);
}

void ShowCarPhotosDaemon(TdmMain &dataModule, QWidget *parent)
{
    if (!g_daemon) {
        g_daemon = new TCarPhotosDaemon(&dataModule, parent);
        QObject::connect(&dataModule, &QObject::destroyed, g_daemon.data(), &QObject::deleteLater);
    }
    g_daemon->show();
    // Brings the window forward when it was already open behind others.
    g_daemon->raise();
    g_daemon->activateWindow();
}
