#pragma once

#include <QString>

class TdmMain;

// The documents that follow one vehicle through its sale and its moves on the yard. Each prints
// to its printer usages when print is true and previews otherwise.

void PrintSaleReceipt(qint64 auctionId, qint64 inventoryId, bool print);
// An auction id of 0 or less means the vehicle's current auction.
void PrintBlockTicket(int auctionId, int inventoryId, bool print);
void PrintBillOfSale(int auctionId, int inventoryId, bool print);
// Every print of the gate pass, also from its preview, notes on the vehicle who printed it.
void PrintGatePass(qint64 inventoryId, bool print);
void PrintMiscDoc(int inventoryId, bool print);
void PrintDeliveryTicket(int inventoryId, bool print);
// The relocation is the vehicle's internal tow record of that id.
void PrintRelocationTicket(int relocationId, bool print);

// The gate pass's code: 45 followed by the inventory id padded to ten digits.
qint64 GatePassCode(qint64 inventoryId);
// The vehicle's current auction, 0 when it has none.
int VehicleAuctionId(TdmMain *dataModule, int inventoryId);
