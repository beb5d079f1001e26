#pragma once

#include "frame/barcode/barcodeparser.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class IBarcodeBidEntry;
class TdmMain;

// What the dispatcher needs of the frame around it. The main window fills it; tests set their
// own. An empty entry means the service is not there, and routes that need it are not supported.
struct TBarcodeFrame
{
    // The form the user works in: a modal dialog, else the tab window in front.
    std::function<QWidget *()> ActiveForm;
    // Selects the tab of that name and returns the tab window then in front.
    std::function<QWidget *(const QString &name)> SelectTab;
    std::function<qint64()> ActiveAuctionId;
    // A field of a row by id; empty when there is none.
    std::function<QString(qint64 id, const QString &tableName, const QString &fieldName)> GetFieldsById;
    // Runs "Select Active Auction...".
    std::function<void()> SelectActiveAuction;
    // The bid-entry window, also when it is not shown; null when there is none.
    std::function<IBarcodeBidEntry *()> BidEntry;
    // The session and the main window the pickup dialog of a scanned pickup label opens for and
    // over (and the window the scanner's box and the dispatcher's messages open over); no
    // session: the label opens nothing.
    QPointer<TdmMain> DataModule;
    QPointer<QWidget> Window;
};

// Routes scanned codes by their family to the window that takes them, and watches the whole
// application for the scanner's Ctrl+L that comes before each code.
class TBarcodeDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit TBarcodeDispatcher(TBarcodeFrame frame, QObject *parent = nullptr);

    TBarcodeFrame Frame;

    // Routes one code.
    void DispatchBarcode(const QString &code);
    // The Ctrl+L hook: reads one code (never a second one while the box is open) and routes it.
    // Returns whether the key was the scanner's.
    bool BarcodeMessageHook(QEvent *event);
    bool Reading() const { return m_reading; }

    // "The Current Form "%s" Does Not Support This Barcode Type!!!"
    static QString NotSupportedText(const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void route(const TBarcode &barcode);
    void locateById(qint64 inventoryId);
    void inventoryAction(qint64 inventoryId, const QString &actionName);
    void internalCharge(qint64 chargeId, bool pickup);
    void pickedUp(qint64 inventoryId, bool keys);
    void bidEntry(qint64 inventoryId);
    bool checkInReader(QWidget *form, const QString &code);
    // An information box with one OK button, over the modal window the user works in.
    void message(const QString &text);

    bool m_reading = false;
};
