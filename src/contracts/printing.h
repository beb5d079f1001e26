#pragma once

#include "contracts/windowplace.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDBGrid;

// How one of a vehicle's papers goes out: on screen, to its printer (with its second copy where
// the paper has one), or as a PDF mailed to the recipient (a mail address, or a fax number at the
// pool's mail-to-fax gateway) under the name (the mail's subject or the PDF's file name).
struct TPaperOut
{
    enum Way { Preview, Print, Mail };
    Way How = Preview;
    bool SecondCopy = false;
    QString Recipient;
    QString Name;

    static TPaperOut Previewed() { return {}; }
    static TPaperOut Printed(bool secondCopy = false) { return {Print, secondCopy, QString(), QString()}; }
    static TPaperOut Mailed(const QString &recipient, const QString &name) { return {Mail, false, recipient, name}; }
};

// What the filter dialog answers, carrying the values in and out (dates as "DD-MON-YYYY"): the
// values, the label text and the chosen lookup keys.
struct TFilterAnswer
{
    QString Value;
    QString Value2;
    QString Label;
    QString Key;
    QString Display2;
    QString Key2;
};

// What the frame and the subsystems that do not link the print engine may ask of it: the
// documents, labels and checks it makes, its report folders, the printer routing of a login, the
// grid print and its dialogs. A document runs at once and answers nothing; one that cannot be made
// tells the user itself. Vehicle ids are inventory ids. Where a document takes a kind, below 1
// previews, 1 prints one copy, 2 both copies and 3 mails a PDF to the recipient; where it takes a
// mode, below 1 previews and 1 prints.
class TPrintingContract
{
public:
    // The vehicle's stock-number stickers (no second copy).
    virtual void CarStickers(qint64 inventoryId, const TPaperOut &out) = 0;
    // The pickup order for the tow company.
    virtual void PickupOrder(qint64 inventoryId, const TPaperOut &out) = 0;
    // The inventory sheet the driver fills in at the pickup.
    virtual void InventorySheet(qint64 inventoryId, const TPaperOut &out) = 0;
    // The network pickup order.
    virtual void NetworkPickupOrder(qint64 inventoryId, const TPaperOut &out) = 0;
    // The pickup order and the sticker set in one mail to the recipient under the name.
    virtual void MailPickupOrderAndStickers(qint64 inventoryId, const QString &recipient, const QString &name) = 0;
    // The file label of the vehicle's paper file, on the label printer of the place's login.
    virtual void FileLabel(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The vendor's invoice of the charges of the given charge type ids (joined by commas); a mail
    // goes under the name as its subject.
    virtual void ChargesInvoice(qint64 inventoryId, const QString &chargeTypes, const TPaperOut &out) = 0;
    // The vendor's final invoice, remittance invoice and confirmation letter under the title, by
    // kind; the recipient counts only when mailing.
    virtual void FinalInvoice(qint64 inventoryId, const QString &title, int kind, const QString &recipient) = 0;
    virtual void RemittanceInvoice(qint64 inventoryId, const QString &title, int kind, const QString &recipient) = 0;
    virtual void ConfirmationLetter(qint64 inventoryId, const QString &title, int kind, const QString &recipient) = 0;
    // The network remaining balance invoice under the title, by kind (no mailing).
    virtual void NetworkInvoice(qint64 inventoryId, const QString &title, int kind) = 0;
    // The vehicle's final invoice written as a PDF file, the first pages of its combined PDF;
    // false when it could not be made.
    virtual bool FinalInvoicePdf(qint64 inventoryId, const QString &pdfPath) = 0;
    // The payment windows' checks and receipts, checks by mode. A payment paper that cannot be
    // made may throw: a window printing a series of checks stops at the first that failed.
    // The checks of an advance payment run: one check by its number, or every check of the run
    // for the number " NIL ".
    virtual void AdvanceRunChecks(qint64 processId, const QString &checkNumber, int mode) = 0;
    // The single check of one vehicle's vendor payment.
    virtual void SingleCheck(qint64 inventoryId, const QString &checkNumber, int mode) = 0;
    // The check of a vendor's and of a buyer company's receipt payment, of the payment date.
    virtual void VendorReceiptCheck(qint64 paymentId, const QString &date, int mode) = 0;
    virtual void BuyerReceiptCheck(qint64 paymentId, const QString &date, int mode) = 0;
    // A vendor's (seller's) and a buyer company's receipt, previewed.
    virtual void SellerReceipt(qint64 receiptId) = 0;
    virtual void BuyerReceipt(qint64 receiptId) = 0;
    // The bank deposit of one cashier's till, previewed for the date ("DD-MON-YYYY"), by the
    // till's kind.
    virtual void BuyerDeposit(const QString &date, qint64 tillId) = 0;
    virtual void FloorPlanDeposit(const QString &date, qint64 tillId) = 0;
    virtual void VendorDeposit(const QString &date, qint64 tillId) = 0;
    // The sale documents of the vehicle in the auction (auctionId 0: the vehicle's own auction),
    // printed, or previewed when print is false.
    virtual void BlockTicket(qint64 auctionId, qint64 inventoryId, bool print) = 0;
    virtual void SaleReceipt(qint64 auctionId, qint64 inventoryId, bool print) = 0;
    virtual void BillOfSale(qint64 auctionId, qint64 inventoryId, bool print) = 0;
    // The buyer's documents of the vehicle, printed, or previewed when print is false.
    virtual void GatePass(qint64 inventoryId, bool print) = 0;
    virtual void DeliveryTicket(qint64 inventoryId, bool print) = 0;
    virtual void MiscDoc(qint64 inventoryId, bool print) = 0;
    // The file label report and the four condition reports, by mode.
    virtual void FileLabelReport(qint64 inventoryId, int mode) = 0;
    virtual void CRMainReport(qint64 inventoryId, int mode) = 0;
    virtual void CRSellerReport(qint64 inventoryId, int mode) = 0;
    virtual void CRBuyerReport(qint64 inventoryId, int mode) = 0;
    virtual void CRInternalReport(qint64 inventoryId, int mode) = 0;
    // The car view page of the vehicle in the auction (0: its own auction), by mode.
    virtual void CarViewPage(qint64 auctionId, qint64 inventoryId, int mode) = 0;
    // The vehicle's bidding history and its rerun report, previewed under the title.
    virtual void BiddingHistory(qint64 inventoryId, const QString &title) = 0;
    virtual void CarRerunReport(qint64 inventoryId, const QString &title) = 0;
    // The police book page of the vehicle, printed, or previewed when print is false.
    virtual void PoliceBook(qint64 inventoryId, bool print) = 0;
    // The tow desk's previews of one item of a tow call (its detail id), or of every item of the
    // call for 0.
    virtual void TowCallInvoice(qint64 callId, qint64 detailId) = 0;
    virtual void AutoClubInvoice(qint64 callId, qint64 detailId) = 0;
    virtual void TowCallDetails(qint64 callId, qint64 detailId) = 0;
    // The storage invoice of an inventory vehicle as its fees stand, previewed.
    virtual void StorageInvoice(qint64 inventoryId) = 0;
    // The relocation ticket of an internal relocation charge, printed, or previewed when print
    // is false.
    virtual void RelocationTicket(qint64 relocationId, bool print) = 0;
    // "Internet Bidding Report": asks for one of the pool's auctions and shows its on-line
    // bidding; nothing when the clerk cancels the choice.
    virtual void InternetBiddingReport(const TWindowPlace &place) = 0;
    // The clerk's list of the active auction with its on-line bids, the document of "Print
    // Clerk's List With Online Bids" once the winners are registered.
    virtual void ClerksListWithOnlineBids() = 0;
    // "Print Label..." of one vehicle: the pool's label and its copies asked in the label dialog.
    virtual void CarLabel(const TWindowPlace &place, qint64 inventoryId) = 0;
    // A label layout of the pool printed for the vehicles (a comma list of ids): its macro, its
    // query, its copies (asked first) and its own "Skip Blank Lines".
    virtual void MacroLabels(const TWindowPlace &place, const QString &inventoryIds, const QString &macro, const QString &query,
                             int copies, bool skipBlankLines) = 0;

    // The field chooser over the grid's columns under the caption, then the chosen columns in
    // the shared preview with the title on every page and the footer (the login user's name) at
    // the bottom. False when the user cancelled or nothing could be printed.
    virtual bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title,
                           const QString &footer) = 0;
    // The path of the named file of the report folders (the PDF forms and their queries) for the
    // login's pool: the pool's own copy, else the shared one; empty for an empty name or one that
    // is not a plain file name.
    virtual QString FindReportFile(const QString &name) = 0;
    // Fills the session's printer key and the printers of its usages from the pool's defaults
    // and the workstation's routing, once the session's user, pool and rules are known and
    // before any window can print. A routing that cannot be read leaves the usages unset (a print
    // then offers the printer set-up); it never stops the login.
    virtual void LoadPrinterRouting(TdmMain &dataModule) = 0;
    // The select-one dialog under the caption over a query of ID and NAME columns: the chosen
    // ID, 0 on Cancel or when the query has no rows.
    virtual qint64 SelectIdFromQuery(const TWindowPlace &place, const QString &caption, const QString &sql) = 0;
    // The printer of usage "DefaultReport" at this workstation, which the scanning tool is told
    // (a tool other than scanimage prints a cover sheet there); empty when it has none. Read
    // without selecting it: a scan neither changes the routing's current printer nor offers the
    // printer set-up.
    virtual QString DefaultReportPrinter() = 0;
    // The names of the printers this workstation has, which the configuration editor offers the
    // pool's shared printers from.
    virtual QStringList WorkstationPrinters() = 0;

    // The filter dialog (one page per kind) that the lists and windows prompt through; the
    // answer's values are offered when the page opens and hold what the user entered when it
    // closes. A list owner's lookups run over its data module; another owner's page has none.
    // The page of the kind under the caption with its label and, for a lookup page, the SQL of
    // its choices (columns KEY and DISPLAY); a range page answers its second value in Value2. The
    // answer's Key is the chosen row's key, its Label the label text as the page left it. False
    // when the user cancelled.
    virtual bool AskFilterValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                                TFilterAnswer &answer) = 0;
    // The page of the kind with two labelled values, each with the SQL of its lookup choices;
    // the answer's Label is the first value's display text, its Display2 the second's. False when
    // the user cancelled.
    virtual bool AskFilterTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label,
                                    const QString &label2, const QString &sql, const QString &sql2,
                                    TFilterAnswer &answer) = 0;

protected:
    ~TPrintingContract() = default;
};
