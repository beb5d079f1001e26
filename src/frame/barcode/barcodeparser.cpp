/*
 * Reads a scanned code by position: the first character picks the family, the second the kind
 * within it, and the id starts at the third. ParseBarcode hands each family to its helper, and the
 * helpers build the result through route or message. An unknown family or kind becomes a Message
 * route that quotes the code, so no input is an error to the caller.
 */
#include "frame/barcode/barcodeparser.h"

namespace {

// "4100123" gives 123. A code with nothing after its second character, with letters there or with
// a number too large for 64 bits gives 0.
qint64 idFrom(const QString &code, qsizetype length)
{
    bool isNumber = false;
    const qint64 id = code.mid(2, length).toLongLong(&isNumber);
    return isNumber ? id : 0;
}

TBarcode message(const QString &text, const QString &code)
{
    TBarcode barcode;
    barcode.Route = TBarcodeRoute::Message;
    barcode.Text = text + code + u'.';
    return barcode;
}

// The default length stands for the whole rest of the code, as mid stops at the end of a shorter
// text.
TBarcode route(TBarcodeRoute route, const QString &code, qsizetype idLength = 100)
{
    TBarcode barcode;
    barcode.Route = route;
    barcode.Id = idFrom(code, idLength);
    return barcode;
}

TBarcode badge(const QString &code)
{
    // A badge's id is nine digits; the five-digit check after it goes to the readers, which
    // compare it with the badge's stored check number.
    constexpr qsizetype kBadgeIdLength = 9;
    // A one-character code has no kind; the 0 matches no case and falls to the default.
    switch (code.size() > 1 ? code.at(1).unicode() : 0) {
    case '1':
        return message(QStringLiteral("Vendor Badge: "), code);
    case '2': {
        TBarcode card = route(TBarcodeRoute::BuyerBadge, code, kBadgeIdLength);
        // "2200000123404711" gives id 1234 and check 4711. The digits are tested one by one
        // because toInt alone would also accept a sign, as in "+4711".
        const QStringView check = QStringView(code).mid(2 + kBadgeIdLength, 5);
        bool isNumber = check.size() == 5;
        for (const QChar c : check)
            isNumber = isNumber && c >= u'0' && c <= u'9';
        card.Check = isNumber ? check.toInt() : -1;
        return card;
    }
    case '3':
        // The check digits are not read for this kind, so Check stays -1.
        return route(TBarcodeRoute::Buyer, code, kBadgeIdLength);
    default:
        return message(QStringLiteral("Unknown Badge Type Barcode: "), code);
    }
}

TBarcode vehicleLabel(const QString &code)
{
    switch (code.size() > 1 ? code.at(1).unicode() : 0) {
    case '0':
        return route(TBarcodeRoute::CarEditorOrLocate, code);
    case '1':
    case '6':
        return route(TBarcodeRoute::Locate, code);
    case '2':
    case '3': {
        TBarcode pickup = route(TBarcodeRoute::PickedUp, code);
        pickup.Keys = code.at(1) == u'2';
        return pickup;
    }
    case '4':
        return route(TBarcodeRoute::BidEntry, code);
    case '5':
        return route(TBarcodeRoute::MarkOffLot, code);
    case '7':
        return route(TBarcodeRoute::SaleLineOrLocate, code);
    case '8':
        return {};
    case '9':
        return route(TBarcodeRoute::SetRowSlot, code);
    default:
        return message(QStringLiteral("Unknown Vehicle Label Type Barcode: "), code);
    }
}

TBarcode internalCharge(const QString &code)
{
    switch (code.size() > 1 ? code.at(1).unicode() : 0) {
    case '0':
        return route(TBarcodeRoute::InternalChargePickup, code);
    case '1':
        return route(TBarcodeRoute::InternalChargeDelivery, code);
    default:
        return message(QStringLiteral("Unknown Vehicle Label Type Barcode: "), code);
    }
}

} // namespace

TBarcode ParseBarcode(const QString &code)
{
    if (code.isEmpty())
        return {};
    switch (code.at(0).unicode()) {
    case '2':
        return badge(code);
    // The second character is skipped unseen in this family: "30077" gives id 77.
    case '3':
        return route(TBarcodeRoute::SaleLineOrLocate, code);
    case '4':
        return vehicleLabel(code);
    case '5':
        return internalCharge(code);
    default:
        return message(QStringLiteral("Unknown Barcode Type: "), code);
    }
}
