#pragma once

#include <QString>

class TfrmFRAssignmentBase;

// The documents of a vehicle's intake, printed from the assignment host: pickup orders (also
// the network variant), the letter of guarantee request, the inventory sheet and the sticker
// set. Each takes the vehicle id; mail members take the recipients (one address per line) and
// the subject, which also names the PDF kept in the cache folder.

// The program registers its assignment host once it exists; tests register their own.
void SetAssignmentHost(TfrmFRAssignmentBase *host);
TfrmFRAssignmentBase *frmFRAssignmentBase();

void PrintPickupOrder(int inventoryId, bool secondCopy);
void PreviewPickupOrder(int inventoryId);
void EmailPickupOrder(int inventoryId, const QString &recipients, const QString &subject);
void PrintNetworkPickupOrder(int inventoryId, bool secondCopy);
void PreviewNetworkPickupOrder(int inventoryId);
void EmailNetworkPickupOrder(int inventoryId, const QString &recipients, const QString &subject);
void PreviewGuaranteeLetterRequest(int inventoryId);
void EmailGuaranteeLetterRequest(int inventoryId, const QString &recipients, const QString &subject);
void PrintInventorySheet(int inventoryId, bool secondCopy);
void PreviewInventorySheet(int inventoryId);
void EmailInventorySheet(int inventoryId, const QString &recipients, const QString &subject);
// The police book page of the vehicle, from the shared reports folder only, printed on the
// "DefaultReport" usage or previewed as "Police Book Report".
void PrintPoliceBook(int inventoryId, bool print);
// The pool's row_as_prefix_on_stickers = 1 prints and previews the set with the row prefix.
void PrintCarStickers(int inventoryId);
void PreviewCarStickers(int inventoryId);
void EmailCarStickers(int inventoryId, const QString &recipients, const QString &subject);
// Both PDFs in one mail, only when both were written (the plain sticker set always).
void EmailPickupOrderAndStickers(int inventoryId, const QString &recipients, const QString &subject);
// The PDF as Base64 text for outside services; empty when it could not be made.
QString GetPickupOrderPdfBase64(int inventoryId);
QString GetStickersPdfBase64(int inventoryId);

// The sticker layout of the pool: "StickersSetWithPrefix.frf" when rowAsPrefix is 1.
QString StickersLayout(int rowAsPrefix);
