#pragma once

#include "contracts/printing.h"
#include "frame/tabs/seam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDBGrid;
class TdmMain;

// The print engine as the frame and the other subsystems see it, provided while the recorder
// lives. Each document, grid print and filter prompt asked for is a line in `asked`: the
// document and every argument ("stickers 12 print", "pickup 12 print both copies", "network
// pickup 21 mail 'fax@gw' Network_Pickup_Order_1021", "charges 21 5,6,50 preview", "block 901 701
// print", "final 21 'Final Invoice 1021' 3 rep@acme.example"; an empty recipient is left off; a
// check with its number in brackets, "run checks 40 [1001] 0"), "tow invoice 41 7" (a tow call and
// its item), "relocation 5 print" (a relocation charge), "grid
// caption|title|footer", "filter kind|caption|label|label2|sql|sql2", a pool layout's labels as
// "labels 21,23 FILE 2 skip" (the vehicles, the macro, the copies, skip or keep blank lines). The
// documents are also kept
// as document and vehicle only ("block 701") for tests that follow which papers a sale printed.
// whileAsked runs after every line is written down (a test that looks at the window's state while
// the document is made), readGrid while a grid print runs (the grid goes with its window).
//
// The answers: a grid print answers true; a filter prompt the next of `answers` in turn
// (nullopt, or no answer left, is the user's Cancel; an answer is what the user entered and OK),
// and its offered values are kept in `filters`. A report file is what `reportFile` answers (none
// unless the test says so), and a login's printer routing only notes its data module in
// `routings`: neither is a request of the user. Nor are the printers a scan or the configuration
// editor look up: the workstation's report printer is `reportPrinter` (none unless the test names
// one; `reportPrinterAsks` counts the look-ups), its printers `workstationPrinters`. A vehicle's
// invoice PDF is the line "invoice pdf <vehicle id>", written by `invoicePdf` (none unless the
// test writes one: it answers whether the file was made).
class PrintingRecorder final : public TPrintingContract
{
public:
    struct FilterAsk
    {
        QString page;
        QString offered;
        bool twoValues = false;
    };

    QStringList asked;
    std::function<void(const QString &request)> whileAsked;
    std::function<void(TDBGrid &grid)> readGrid = [](TDBGrid &) {};
    QList<FilterAsk> filters;
    QList<std::optional<TFilterAnswer>> answers;
    std::function<QString(const QString &name)> reportFile = [](const QString &) { return QString(); };
    QList<const TdmMain *> routings;
    // The select-one dialog's choice (0: the user's Cancel) over its place, caption and query;
    // the dialog is a line "select <caption>".
    std::function<qint64(const TWindowPlace &place, const QString &caption, const QString &sql)> selectId =
        [](const TWindowPlace &, const QString &, const QString &) { return qint64(0); };
    QString reportPrinter;
    int reportPrinterAsks = 0;
    QStringList workstationPrinters;
    std::function<bool(qint64 inventoryId, const QString &pdfPath)> invoicePdf = [](qint64, const QString &) { return false; };

    PrintingRecorder() = default;
    PrintingRecorder(const PrintingRecorder &) = delete;
    PrintingRecorder &operator=(const PrintingRecorder &) = delete;

    // The documents as "<document> <vehicle id>", in turn.
    QStringList byVehicle() const { return m_byVehicle; }

    void CarStickers(qint64 id, const TPaperOut &out) override { paper(QStringLiteral("stickers"), id, {}, out); }
    void PickupOrder(qint64 id, const TPaperOut &out) override { paper(QStringLiteral("pickup"), id, {}, out); }
    void InventorySheet(qint64 id, const TPaperOut &out) override { paper(QStringLiteral("sheet"), id, {}, out); }
    void NetworkPickupOrder(qint64 id, const TPaperOut &out) override { paper(QStringLiteral("network pickup"), id, {}, out); }
    void MailPickupOrderAndStickers(qint64 id, const QString &recipient, const QString &name) override
    {
        paper(QStringLiteral("pickup and stickers"), id, {}, TPaperOut::Mailed(recipient, name));
    }
    void FileLabel(const TWindowPlace &, qint64 id) override { note(QStringLiteral("file label"), id, {QStringLiteral("on the label printer")}); }
    void ChargesInvoice(qint64 id, const QString &chargeTypes, const TPaperOut &out) override
    {
        paper(QStringLiteral("charges"), id, {chargeTypes}, out);
    }
    void FinalInvoice(qint64 id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("final"), id, {quoted(title), QString::number(kind), recipient});
    }
    void RemittanceInvoice(qint64 id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("remittance"), id, {quoted(title), QString::number(kind), recipient});
    }
    void ConfirmationLetter(qint64 id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("confirmation"), id, {quoted(title), QString::number(kind), recipient});
    }
    void NetworkInvoice(qint64 id, const QString &title, int kind) override
    {
        note(QStringLiteral("network invoice"), id, {quoted(title), QString::number(kind)});
    }
    bool FinalInvoicePdf(qint64 id, const QString &pdfPath) override
    {
        note(QStringLiteral("invoice pdf"), id, {});
        return invoicePdf(id, pdfPath);
    }
    // The payment papers keep their ids out of byVehicle (a run, a payment, a receipt or a till).
    void AdvanceRunChecks(qint64 processId, const QString &checkNumber, int mode) override
    {
        write(QStringLiteral("run checks %1 [%2] %3").arg(processId).arg(checkNumber).arg(mode));
    }
    void SingleCheck(qint64 id, const QString &checkNumber, int mode) override
    {
        write(QStringLiteral("single check %1 [%2] %3").arg(id).arg(checkNumber).arg(mode));
    }
    void VendorReceiptCheck(qint64 paymentId, const QString &date, int mode) override
    {
        write(QStringLiteral("vendor check %1 %2 %3").arg(paymentId).arg(date).arg(mode));
    }
    void BuyerReceiptCheck(qint64 paymentId, const QString &date, int mode) override
    {
        write(QStringLiteral("buyer check %1 %2 %3").arg(paymentId).arg(date).arg(mode));
    }
    void SellerReceipt(qint64 receiptId) override { write(QStringLiteral("seller receipt %1").arg(receiptId)); }
    void BuyerReceipt(qint64 receiptId) override { write(QStringLiteral("buyer receipt %1").arg(receiptId)); }
    void BuyerDeposit(const QString &date, qint64 tillId) override
    {
        write(QStringLiteral("buyer deposit %1 %2").arg(date).arg(tillId));
    }
    void FloorPlanDeposit(const QString &date, qint64 tillId) override
    {
        write(QStringLiteral("floor plan deposit %1 %2").arg(date).arg(tillId));
    }
    void VendorDeposit(const QString &date, qint64 tillId) override
    {
        write(QStringLiteral("vendor deposit %1 %2").arg(date).arg(tillId));
    }
    void BlockTicket(qint64 auctionId, qint64 id, bool print) override { sale(QStringLiteral("block"), auctionId, id, print); }
    void SaleReceipt(qint64 auctionId, qint64 id, bool print) override { sale(QStringLiteral("receipt"), auctionId, id, print); }
    void BillOfSale(qint64 auctionId, qint64 id, bool print) override { sale(QStringLiteral("bill of sale"), auctionId, id, print); }
    void GatePass(qint64 id, bool print) override { note(QStringLiteral("gate pass"), id, {printed(print)}); }
    void DeliveryTicket(qint64 id, bool print) override { note(QStringLiteral("delivery"), id, {printed(print)}); }
    void MiscDoc(qint64 id, bool print) override { note(QStringLiteral("misc"), id, {printed(print)}); }
    void FileLabelReport(qint64 id, int mode) override { note(QStringLiteral("file label"), id, {QString::number(mode)}); }
    void CRMainReport(qint64 id, int mode) override { note(QStringLiteral("cr main"), id, {QString::number(mode)}); }
    void CRSellerReport(qint64 id, int mode) override { note(QStringLiteral("cr seller"), id, {QString::number(mode)}); }
    void CRBuyerReport(qint64 id, int mode) override { note(QStringLiteral("cr buyer"), id, {QString::number(mode)}); }
    void CRInternalReport(qint64 id, int mode) override { note(QStringLiteral("cr internal"), id, {QString::number(mode)}); }
    void CarViewPage(qint64 auctionId, qint64 id, int mode) override
    {
        m_byVehicle << QStringLiteral("car view %1").arg(id);
        write(QStringLiteral("car view %1 %2 %3").arg(auctionId).arg(id).arg(mode));
    }
    void BiddingHistory(qint64 id, const QString &title) override { note(QStringLiteral("bids"), id, {quoted(title)}); }
    void CarRerunReport(qint64 id, const QString &title) override { note(QStringLiteral("rerun"), id, {quoted(title)}); }
    void PoliceBook(qint64 id, bool print) override { note(QStringLiteral("police book"), id, {printed(print)}); }
    void TowCallInvoice(qint64 callId, qint64 detailId) override { call(QStringLiteral("tow invoice"), callId, detailId); }
    void AutoClubInvoice(qint64 callId, qint64 detailId) override { call(QStringLiteral("auto club invoice"), callId, detailId); }
    void TowCallDetails(qint64 callId, qint64 detailId) override { call(QStringLiteral("tow call details"), callId, detailId); }
    void StorageInvoice(qint64 id) override { note(QStringLiteral("storage invoice"), id, {}); }
    void RelocationTicket(qint64 relocationId, bool print) override
    {
        write(QStringLiteral("relocation %1 %2").arg(relocationId).arg(printed(print)));
    }
    void InternetBiddingReport(const TWindowPlace &) override { write(QStringLiteral("bidding report")); }
    void ClerksListWithOnlineBids() override { write(QStringLiteral("clerks list online bids")); }
    void CarLabel(const TWindowPlace &, qint64 id) override { note(QStringLiteral("car label"), id, {}); }
    void MacroLabels(const TWindowPlace &, const QString &ids, const QString &macro, const QString &, int copies,
                     bool skipBlankLines) override
    {
        const QString blankLines = skipBlankLines ? QStringLiteral("skip") : QStringLiteral("keep");
        write(QStringLiteral("labels %1 %2 %3 %4").arg(ids, macro).arg(copies).arg(blankLines));
    }

    bool PrintGrid(QWidget *, TDBGrid *grid, const QString &caption, const QString &title, const QString &footer) override
    {
        if (grid)
            readGrid(*grid);
        write(QStringLiteral("grid ") + caption + u'|' + title + u'|' + footer);
        return true;
    }
    QString FindReportFile(const QString &name) override { return reportFile(name); }
    void LoadPrinterRouting(TdmMain &dataModule) override { routings << &dataModule; }
    qint64 SelectIdFromQuery(const TWindowPlace &place, const QString &caption, const QString &sql) override
    {
        write(QStringLiteral("select ") + caption);
        return selectId(place, caption, sql);
    }
    QString DefaultReportPrinter() override
    {
        ++reportPrinterAsks;
        return reportPrinter;
    }
    QStringList WorkstationPrinters() override { return workstationPrinters; }

    bool AskFilterValue(QWidget *, int kind, const QString &caption, const QString &label, const QString &sql,
                        TFilterAnswer &answer) override
    {
        return filter(false, QStringList{QString::number(kind), caption, label, QString(), sql, QString()}, answer);
    }
    bool AskFilterTwoValues(QWidget *, int kind, const QString &caption, const QString &label, const QString &label2,
                            const QString &sql, const QString &sql2, TFilterAnswer &answer) override
    {
        return filter(true, QStringList{QString::number(kind), caption, label, label2, sql, sql2}, answer);
    }

private:
    static QString printed(bool print) { return print ? QStringLiteral("print") : QStringLiteral("preview"); }
    static QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

    void paper(const QString &document, qint64 id, QStringList arguments, const TPaperOut &out)
    {
        switch (out.How) {
        case TPaperOut::Preview: arguments << QStringLiteral("preview"); break;
        case TPaperOut::Print:
            arguments << (out.SecondCopy ? QStringLiteral("print both copies") : QStringLiteral("print"));
            break;
        case TPaperOut::Mail: arguments << QStringLiteral("mail") << quoted(out.Recipient) << out.Name; break;
        }
        note(document, id, arguments);
    }
    // A tow call's paper: of the call and its item (0: every item), not of a vehicle.
    void call(const QString &document, qint64 callId, qint64 detailId)
    {
        write(QStringLiteral("%1 %2 %3").arg(document).arg(callId).arg(detailId));
    }
    void sale(const QString &document, qint64 auctionId, qint64 id, bool print)
    {
        m_byVehicle << QStringLiteral("%1 %2").arg(document).arg(id);
        write(QStringLiteral("%1 %2 %3 %4").arg(document).arg(auctionId).arg(id).arg(printed(print)));
    }
    void note(const QString &document, qint64 id, const QStringList &arguments)
    {
        m_byVehicle << QStringLiteral("%1 %2").arg(document).arg(id);
        QStringList parts{document, QString::number(id)};
        for (const QString &argument : arguments)
            if (!argument.isEmpty())
                parts << argument;
        write(parts.join(QLatin1Char(' ')));
    }
    bool filter(bool twoValues, const QStringList &page, TFilterAnswer &answer)
    {
        filters << FilterAsk{page.join(u'|'), answer.Value + u'|' + answer.Value2, twoValues};
        write(QStringLiteral("filter ") + page.join(u'|'));
        if (answers.isEmpty() || !answers.first()) {
            if (!answers.isEmpty())
                answers.removeFirst();
            return false;
        }
        answer = *answers.takeFirst();
        return true;
    }
    void write(const QString &line)
    {
        asked << line;
        if (whileAsked)
            whileAsked(line);
    }

    QStringList m_byVehicle;
    TSeamScope<TPrintingContract> m_scope{*this};
};
