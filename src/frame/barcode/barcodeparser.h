#pragma once

#include <QString>

// What a scanned code asks for, read from its first two characters (its family).
enum class TBarcodeRoute {
    Nothing,               // an empty code, and the "48" family: nothing happens
    Message,               // only the message is shown
    BuyerBadge,            // "22": sign-in takes the badge, else the Buyers list finds it
    Buyer,                 // "23": sign-in or the Buyers list finds the bidder
    SaleLineOrLocate,      // "3", "47": sale-line building adds the vehicle, else Locate shows it
    CarEditorOrLocate,     // "40": the open car editor switches to the vehicle, else Locate shows it
    Locate,                // "41", "46"
    PickedUp,              // "42" with keys, "43" without
    BidEntry,              // "44"
    MarkOffLot,            // "45"
    SetRowSlot,            // "49"
    InternalChargePickup,  // "50"
    InternalChargeDelivery // "51"
};

struct TBarcode
{
    TBarcodeRoute Route = TBarcodeRoute::Nothing;
    // The id the code carries: characters 3 to 11 of a badge, 3 to 102 of the others; 0 when
    // that is not a number.
    qint64 Id = 0;
    // A badge's check number (characters 12 to 16); -1 when they are not five digits.
    int Check = -1;
    // "42": the pickup is marked with keys.
    bool Keys = false;
    // The message of a Message route.
    QString Text;
};

// The family, id and message of a scanned code. Pure: the dispatcher acts on the result.
TBarcode ParseBarcode(const QString &code);
