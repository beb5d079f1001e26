/*
 * Turns the scanner's Ctrl+L into a masked prompt for one code and hands the parsed result to the
 * window that can act on it. The event filter passes the key to BarcodeMessageHook, which reads
 * the line and calls DispatchBarcode. That offers the code to the check-in reader first, then
 * parses it and calls route, which reaches its window through the callbacks in Frame and a cast to
 * a target interface. A missing target is thrown as TNotSupported, so the helpers below route need
 * not report it themselves.
 */
#include "frame/barcode/barcodedispatcher.h"
#include "contracts/intake.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"

#include "frame/barcode/barcodetargets.h"
#include "frame/bases/mdichildbase.h"
#include "frame/interaction/interaction.h"
#include "frame/startup/startupsettings.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <exception>

namespace {

// A route whose target is not there, or not the active form: the user hears that the current
// form does not support the code.
struct TNotSupported
{
};

// The scanner sends Ctrl+L (character 12) before every code.
bool isScannerKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->text() == QString(QChar(12)))
        return true;
    // Covers a key event that carries no control character as text. The keypad flag is masked out,
    // but with Shift or Alt held as well this test fails.
    return key->key() == Qt::Key_L && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The form as a target of that kind when it is shown; null otherwise.
template<class Target>
Target *shownAs(QWidget *form)
{
    // The target interfaces are no QObjects, so dynamic_cast has to cross from the widget to the
    // interface beside it; qobject_cast could not.
    return form && form->isVisible() ? dynamic_cast<Target *>(form) : nullptr;
}

// Guards the routes that switch tabs: while a dialog that is no tab window is in front, they are
// refused instead of changing the tab behind it.
bool isTabWindow(QWidget *form)
{
    return form && form->isVisible() && qobject_cast<TfrmMDIChildBase *>(form);
}

} // namespace

// Only stores the frame; no key is seen until this object is installed as an event filter.
TBarcodeDispatcher::TBarcodeDispatcher(TBarcodeFrame frame, QObject *parent)
    : QObject(parent)
    , Frame(std::move(frame))
{
    setObjectName(QStringLiteral("BarcodeDispatcher"));
}

QString TBarcodeDispatcher::NotSupportedText(const QString &caption)
{
    return QStringLiteral("The Current Form \"%1\" Does Not Support This Barcode Type!!!").arg(caption);
}

void TBarcodeDispatcher::message(const QString &text)
{
    QWidget *owner = QApplication::activeModalWidget();
    Interaction().Inform(owner ? owner : Frame.Window.data(), GetAppName(), text);
}

bool TBarcodeDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (!isScannerKey(event))
        return QObject::eventFilter(watched, event);
    // Taking the shortcut check makes the key arrive as a key press even where Ctrl+L is bound.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // True ends the delivery here, so the focused widget never gets the key.
    return BarcodeMessageHook(event);
}

bool TBarcodeDispatcher::BarcodeMessageHook(QEvent *event)
{
    // Tested again because the hook is public and can be called without the filter.
    if (!isScannerKey(event))
        return false;
    // A second Ctrl+L while the box is open is part of nothing new.
    if (m_reading)
        return true;
    // Keys still pass through the filter while the box is open, so the flag has to stand before
    // the prompt starts. It falls before the dispatch, which lets a new code be read while a
    // target still has a dialog open.
    m_reading = true;
    const std::optional<QString> code = Interaction().PromptLine(Frame.Window.data(), QStringLiteral("Barcode"),
                                                                 QStringLiteral("Reading barcode"), QString(),
                                                                 QLineEdit::Password);
    m_reading = false;
    // No value means nothing is dispatched. An empty line is dispatched: it empties a focused
    // check-in memo, and otherwise parses to the Nothing route.
    if (code)
        DispatchBarcode(*code);
    return true;
}

// True means the code is used up and must not be parsed. That holds whenever the reader is the
// visible active form, even if the focus is outside its two memos and the code goes nowhere.
bool TBarcodeDispatcher::checkInReader(QWidget *form, const QString &code)
{
    if (!form || !form->isVisible() || !InheritsByOwnName(form, QLatin1StringView("TfrmReadCheckInBarcode")))
        return false;
    // The reader takes the code as text into the memo that has the focus; nothing else happens.
    QWidget *focused = form->focusWidget();
    const QString name = focused ? focused->objectName() : QString();
    if (name != QLatin1String("memoVINBarcode") && name != QLatin1String("memoTitleBarcode"))
        return true;
    // The object name tells which field it is but not its widget class, so each text class is
    // tried. The code replaces what the field held.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        plain->setPlainText(code);
    else if (auto *rich = qobject_cast<QTextEdit *>(focused))
        rich->setPlainText(code);
    else if (auto *line = qobject_cast<QLineEdit *>(focused))
        line->setText(code);
    return true;
}

void TBarcodeDispatcher::DispatchBarcode(const QString &code)
{
    if (checkInReader(Frame.ActiveForm ? Frame.ActiveForm() : nullptr, code))
        return;
    const TBarcode barcode = ParseBarcode(code);
    // A missing target and a target that fails both end in the one message about the form the
    // user is in; the cause of a failure goes to the trace line of the error reports.
    bool notSupported = false;
    try {
        route(barcode);
    } catch (const TNotSupported &) {
        // No trace line here: a missing target has no further cause to record.
        notSupported = true;
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Barcode ") + code, e.message());
        notSupported = true;
    } catch (const std::exception &e) {
        DebugLog(QStringLiteral("Barcode ") + code, QString::fromUtf8(e.what()));
        notSupported = true;
    }
    if (notSupported) {
        // Asked anew, because a route may have switched the tab before it failed; the message
        // names the window in front now.
        QWidget *form = Frame.ActiveForm ? Frame.ActiveForm() : nullptr;
        message(NotSupportedText(form ? form->windowTitle() : QString()));
    }
}

namespace {

// The tab window of that name, brought to the front, as a target of that kind.
template<class Target>
Target *tabTarget(const TBarcodeFrame &frame, const QString &tab)
{
    // The tab is switched before the cast, so it stays in front even when the window turns out to
    // be no such target. The result is never null, and callers use it unchecked.
    QWidget *window = frame.SelectTab ? frame.SelectTab(tab) : nullptr;
    auto *target = window ? dynamic_cast<Target *>(window) : nullptr;
    if (!target)
        throw TNotSupported();
    return target;
}

} // namespace

void TBarcodeDispatcher::route(const TBarcode &barcode)
{
    // Read once, before a tab is switched, so each decision below is about the window that was in
    // front when routing began.
    QWidget *form = Frame.ActiveForm ? Frame.ActiveForm() : nullptr;
    const qint64 id = barcode.Id;
    const auto requireTabWindow = [form] {
        if (!isTabWindow(form))
            throw TNotSupported();
    };
    switch (barcode.Route) {
    case TBarcodeRoute::Nothing:
        return;
    case TBarcodeRoute::Message:
        message(barcode.Text);
        return;
    case TBarcodeRoute::BuyerBadge:
        // The sign-in test comes before the tab-window rule; the other way round, a sign-in window
        // that is no tab window would be refused.
        if (auto *signIn = shownAs<IBarcodeBuyerSignIn>(form))
            return signIn->ProcessBadgeCard(id, barcode.Check);
        requireTabWindow();
        return tabTarget<IBarcodeBuyerList>(Frame, QStringLiteral("Buyers"))->LocateBadgeCard(id, barcode.Check);
    case TBarcodeRoute::Buyer:
        if (auto *signIn = shownAs<IBarcodeBuyerSignIn>(form))
            return signIn->LocateBuyer(id);
        requireTabWindow();
        return tabTarget<IBarcodeBuyerList>(Frame, QStringLiteral("Buyers"))->LocateBuyer(id);
    case TBarcodeRoute::SaleLineOrLocate:
        if (auto *builder = shownAs<IBarcodeSaleLineBuilder>(form))
            return builder->AddVehicleToSaleLine(id, -1);
        requireTabWindow();
        return locateById(id);
    case TBarcodeRoute::CarEditorOrLocate:
        if (auto *editor = shownAs<IBarcodeCarEditor>(form)) {
            // A failure is caught here so that it does not reach DispatchBarcode and end the scan.
            // The tab-window rule still applies afterwards: an editor that is no tab window ends
            // in the not-supported message, not in Locate.
            try {
                return editor->OpenCarBySearch(id);
            } catch (const ZException &) {
                // The editor cannot switch: the vehicle is shown in the Locate list instead.
            } catch (const std::exception &) {
            }
        }
        requireTabWindow();
        return locateById(id);
    case TBarcodeRoute::Locate:
        requireTabWindow();
        return locateById(id);
    case TBarcodeRoute::PickedUp:
        requireTabWindow();
        return pickedUp(id, barcode.Keys);
    // Needs no tab window in front, since bidEntry looks for its own window and checks the auction
    // first.
    case TBarcodeRoute::BidEntry:
        return bidEntry(id);
    case TBarcodeRoute::MarkOffLot:
        requireTabWindow();
        return inventoryAction(id, QStringLiteral("actMarkOffLot"));
    case TBarcodeRoute::SetRowSlot:
        requireTabWindow();
        return inventoryAction(id, QStringLiteral("actSetRowSlotNoRefresh"));
    // The id of the two internal-charge routes is a charge's, not a vehicle's; internalCharge
    // looks the vehicle up.
    case TBarcodeRoute::InternalChargePickup:
        requireTabWindow();
        return internalCharge(id, true);
    case TBarcodeRoute::InternalChargeDelivery:
        requireTabWindow();
        return internalCharge(id, false);
    }
}

void TBarcodeDispatcher::locateById(qint64 inventoryId)
{
    tabTarget<IBarcodeVehicleList>(Frame, QStringLiteral("Locate"))
        ->SetFieldFilter(QStringLiteral("ID"), QString::number(inventoryId), 1, 0);
}

void TBarcodeDispatcher::pickedUp(qint64 inventoryId, bool keys)
{
    auto *list = tabTarget<IBarcodeVehicleList>(Frame, QStringLiteral("Assignments"));
    list->SetFieldFilter(QStringLiteral("ID"), QString::number(inventoryId), 1, 0);
    // The pickup goes to the row the filter left current, not straight to the scanned id. With no
    // row the scan ends without a message.
    const std::optional<qint64> current = list->CurrentId();
    if (!current)
        return;
    // The pointer turns null when the data module is destroyed, so this test also covers a session
    // that has ended. The list is filtered by then either way.
    if (Frame.DataModule)
        TSeam<TIntakeContract>::Get().MarkPickedUp({*Frame.DataModule, Frame.Window}, *current, keys);
}

void TBarcodeDispatcher::bidEntry(qint64 inventoryId)
{
    // 0 stands for no auction, and a missing callback counts the same. The scan is not resumed
    // after an auction is selected; the code has to be scanned again.
    const qint64 auctionId = Frame.ActiveAuctionId ? Frame.ActiveAuctionId() : 0;
    if (auctionId == 0) {
        message(QStringLiteral("There is no auction started. Cannot open Bid Entry Screen!!!"));
        if (Frame.SelectActiveAuction)
            Frame.SelectActiveAuction();
        return;
    }
    QWidget *form = Frame.ActiveForm ? Frame.ActiveForm() : nullptr;
    // A bid-entry window already in front only moves to the vehicle; the auction is opened just on
    // the path below, where the window may be hidden.
    if (auto *shown = shownAs<IBarcodeBidEntry>(form))
        return shown->LocateVehicle(inventoryId);
    IBarcodeBidEntry *bidEntry = Frame.BidEntry ? Frame.BidEntry() : nullptr;
    if (!bidEntry)
        throw TNotSupported();
    bidEntry->OpenAuction(auctionId);
    bidEntry->ExecuteAuction(auctionId, inventoryId);
}

void TBarcodeDispatcher::inventoryAction(qint64 inventoryId, const QString &actionName)
{
    auto *list = tabTarget<IBarcodeVehicleList>(Frame, QStringLiteral("Inventory"));
    // Both the find filter and the sub-filter could hide the vehicle, so both are lifted before
    // the search. The caption is compared without case or outer spaces, which spares a click when
    // "All" is already chosen.
    list->ClearFilter();
    if (list->SubFilterCaption().trimmed().toUpper() != QLatin1String("ALL"))
        list->SelectSubFilter(QStringLiteral("All"));
    // The action works on the list, not on an id, so it may run only once LocateCar has made the
    // vehicle the current row.
    if (list->LocateCar(inventoryId))
        list->RunAction(actionName);
    else
        message(QStringLiteral("Cannot Find This Vehicle in Your Auction Inventory!!!"));
}

void TBarcodeDispatcher::internalCharge(qint64 chargeId, bool pickup)
{
    const QString found = Frame.GetFieldsById
                              ? Frame.GetFieldsById(chargeId, QStringLiteral("PL_INVENTORY_INTERNAL"),
                                                    QStringLiteral("INVENTORY_ID"))
                              : QString();
    bool isNumber = false;
    // A charge without a vehicle gives an empty text, which is no number: "512" filters the list
    // on 512, "" on -1 rather than on the 0 a failed conversion returns.
    qint64 inventoryId = found.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        inventoryId = -1;
    auto *list = tabTarget<IBarcodeVehicleList>(Frame, QStringLiteral("Locate"));
    list->SetFieldFilter(QStringLiteral("ID"), QString::number(inventoryId), 1, 0);
    // Without a row there is no current vehicle whose charges could be opened, so the scan ends
    // silently.
    if (!list->CurrentId())
        return;
    if (pickup)
        list->EditInternalChargePickup(chargeId);
    else
        list->EditInternalChargeDelivery(chargeId);
}
