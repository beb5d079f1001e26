#pragma once

#include "accounting/receiptrules.h"
#include "common/money.h"

#include <QDate>

#include <QList>
#include <QString>

#include <optional>

class TAstaClientDataSet;
class TDataConnection;

// The server calls that settle buyer money, each one statement with every id and amount bound:
// completing a buyer receipt, paying company A/R charges, and undoing receipts. Database
// errors escape as ZException.
namespace BuyerPosting {

// What the cashier selected, in the order of selection, with the sums the desk showed.
struct Selection
{
    QList<qint64> inventoryIds;
    QList<qint64> auctionIds; // the sale line of each vehicle
    QList<qint64> chargeIds;
    QList<qint64> prepaidIds;
    QList<qint64> stockNumbers; // of each vehicle, for what the desk says while it prints
    Money vehiclesTotal;
    Money chargesTotal;
    Money prepaidsTotal;
    qint64 floorPlanCompanyId = 0;
};

// An id list as the text of an integer array, bound and cast on the server.
QString idArray(const QList<qint64> &ids);
// Binds the amount as decimal text.
void bindMoney(TAstaClientDataSet &call, const char *name, Money amount);

enum Result { Posted = 0, ItemNotOpen = 1, TotalChanged = 2, ReceiptGone = 3 };

// Completes the receipt the receipt editor wrote; one of Result.
int postBuyerReceipt(TDataConnection *connection, qint64 receiptId, const Selection &selection);

struct CompanyPayment
{
    int code = -1;                   // 0 paid, 1 a charge no longer open, 2 the total changed
    std::optional<Money> serverTotal; // the charges' total on the server when it changed
    qint64 receiptId = 0;
    QString refusal;                  // the server's reason when nothing was tried
};
CompanyPayment payCompanyCharges(TDataConnection *connection, const QString &side, qint64 companyId, qint64 entityId,
                                 int paymentTypeId, const QString &documentNumber, const QList<qint64> &chargeIds, Money total);

// A buyer receipt as the receipt editor hands it over, to be written and completed at once.
struct ReceiptDraft
{
    qint64 receiptId = 0; // the number the editor showed; 0 draws one
    int poolId = 0;
    int userId = 0;
    qint64 buyerId = 0;
    qint64 buyerCompanyId = 0;
    int complexMode = 0;
    QDate date;
    QString name;
    QList<BuyerReceiptRules::Payment> payments;
};

struct NewReceipt
{
    int result = ReceiptGone; // one of Result
    qint64 receiptId = 0;     // valid when Posted
};

// Writes the receipt with its payments and completes it on the selection in one transaction:
// committed only when posted, else nothing of it stays.
NewReceipt postNewBuyerReceipt(TDataConnection *connection, const ReceiptDraft &draft, const Selection &selection);

// The receipt undo routines; each answers the server's text, empty on success.
enum class Undo { DeleteBuyerReceipt, ClearBuyerReceipt, RestoreOriginalPayment, ClearCompanyReceipt, DeleteCompanyReceipt };
QString undo(TDataConnection *connection, Undo what, qint64 id);

// The texts the desk shows when a posting did not complete.
QString receiptDeletedMessage();
QString notPostedMessage();

} // namespace BuyerPosting
