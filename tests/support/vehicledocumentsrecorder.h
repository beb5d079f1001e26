#pragma once

#include "frame/bases/vehicledocuments.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The print engine's vehicle documents as a test sees them, provided while the recorder lives:
// each request as a line of its document and every argument ("block 901 701 print",
// "final 21 'Final Invoice 1021' 3 rep@acme.example"; an empty recipient is left off), and the
// same requests as document and vehicle only ("block 701") for tests that follow which papers a
// sale printed. afterEach runs after every request is written down (a test that looks at the
// window's state while the document is made).
class VehicleDocumentsRecorder final : public TVehicleDocumentPrints
{
public:
    QStringList asked;
    std::function<void()> afterEach = [] {};

    // The requests as "<document> <vehicle id>", in turn.
    QStringList byVehicle() const { return m_byVehicle; }

    void PrintCarStickers(int id) override { note(QStringLiteral("stickers"), id, {printed(true)}); }
    void PreviewCarStickers(int id) override { note(QStringLiteral("stickers"), id, {printed(false)}); }
    void PrintPickupOrder(int id, bool secondCopy) override
    {
        note(QStringLiteral("pickup"), id, {printed(true), copies(secondCopy)});
    }
    void PreviewPickupOrder(int id) override { note(QStringLiteral("pickup"), id, {printed(false)}); }
    void PrintInventorySheet(int id, bool secondCopy) override
    {
        note(QStringLiteral("sheet"), id, {printed(true), copies(secondCopy)});
    }
    void PreviewInventorySheet(int id) override { note(QStringLiteral("sheet"), id, {printed(false)}); }
    void PrintNetworkPickupOrder(int id, bool secondCopy) override
    {
        note(QStringLiteral("network pickup"), id, {printed(true), copies(secondCopy)});
    }
    void PreviewNetworkPickupOrder(int id) override { note(QStringLiteral("network pickup"), id, {printed(false)}); }
    void EmailNetworkPickupOrder(int id, const QString &recipients, const QString &subject) override
    {
        note(QStringLiteral("fax"), id, {quoted(recipients), subject});
    }
    void ChargesInvoice(int id, const QString &charges, bool print) override
    {
        note(QStringLiteral("charges"), id, {charges, printed(print)});
    }
    void FinalInvoice(int id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("final"), id, {quoted(title), QString::number(kind), recipient});
    }
    void RemittanceInvoice(int id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("remittance"), id, {quoted(title), QString::number(kind), recipient});
    }
    void ConfirmationLetter(int id, const QString &title, int kind, const QString &recipient) override
    {
        note(QStringLiteral("confirmation"), id, {quoted(title), QString::number(kind), recipient});
    }
    void NetworkInvoice(int id, const QString &title, int kind) override
    {
        note(QStringLiteral("network invoice"), id, {quoted(title), QString::number(kind)});
    }
    void BlockTicket(int auctionId, int id, bool print) override { sale(QStringLiteral("block"), auctionId, id, print); }
    void SaleReceipt(int auctionId, int id, bool print) override { sale(QStringLiteral("receipt"), auctionId, id, print); }
    void BillOfSale(int auctionId, int id, bool print) override { sale(QStringLiteral("bill of sale"), auctionId, id, print); }
    void GatePass(int id, bool print) override { note(QStringLiteral("gate pass"), id, {printed(print)}); }
    void DeliveryTicket(int id, bool print) override { note(QStringLiteral("delivery"), id, {printed(print)}); }
    void MiscDoc(int id, bool print) override { note(QStringLiteral("misc"), id, {printed(print)}); }
    void FileLabelReport(int id, int mode) override { note(QStringLiteral("file label"), id, {QString::number(mode)}); }
    void CRMainReport(int id, int mode) override { note(QStringLiteral("cr main"), id, {QString::number(mode)}); }
    void CRSellerReport(int id, int mode) override { note(QStringLiteral("cr seller"), id, {QString::number(mode)}); }
    void CRBuyerReport(int id, int mode) override { note(QStringLiteral("cr buyer"), id, {QString::number(mode)}); }
    void CRInternalReport(int id, int mode) override { note(QStringLiteral("cr internal"), id, {QString::number(mode)}); }
    void CarViewPage(int auctionId, int id, int mode) override
    {
        m_byVehicle << QStringLiteral("car view %1").arg(id);
        write(QStringLiteral("car view %1 %2 %3").arg(auctionId).arg(id).arg(mode));
    }
    void BiddingHistory(int id, const QString &title) override { note(QStringLiteral("bids"), id, {quoted(title)}); }
    void CarRerunReport(int id, const QString &title) override { note(QStringLiteral("rerun"), id, {quoted(title)}); }
    void PoliceBook(int id, const QString &userName, const QString &poolName, bool print) override
    {
        note(QStringLiteral("police book"), id, {quoted(userName), quoted(poolName), printed(print)});
    }

private:
    static QString printed(bool print) { return print ? QStringLiteral("print") : QStringLiteral("preview"); }
    static QString copies(bool secondCopy) { return secondCopy ? QStringLiteral("both copies") : QStringLiteral("one copy"); }
    static QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

    void sale(const QString &document, int auctionId, int id, bool print)
    {
        m_byVehicle << QStringLiteral("%1 %2").arg(document).arg(id);
        write(QStringLiteral("%1 %2 %3 %4").arg(document).arg(auctionId).arg(id).arg(printed(print)));
    }
    void note(const QString &document, int id, const QStringList &arguments)
    {
        m_byVehicle << QStringLiteral("%1 %2").arg(document).arg(id);
        QStringList parts{document, QString::number(id)};
        for (const QString &argument : arguments)
            if (!argument.isEmpty())
                parts << argument;
        write(parts.join(QLatin1Char(' ')));
    }
    void write(const QString &line)
    {
        asked << line;
        afterEach();
    }

    QStringList m_byVehicle;
    TSeamScope<TVehicleDocumentPrints> m_scope{*this};
};
