/*
 * Maps the usage names that print code works with to wording for users. A fixed table pairs names
 * with captions, the caption lookup scans it in order, and the message text is built on that
 * lookup.
 */
#include "printing/routing/usagecaptions.h"

const QList<KnownPrinterUsage> &KnownPrinterUsages()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const QList<KnownPrinterUsage> usages = {
        {QStringLiteral("DefaultReport"), QStringLiteral("Reports and grid prints")},
        {QStringLiteral("BuyerInvoiceCopy1"), QStringLiteral("Buyer invoice, first copy")},
        {QStringLiteral("BuyerInvoiceCopy2"), QStringLiteral("Buyer invoice, second copy")},
        {QStringLiteral("InvoiceCopy1"), QStringLiteral("Invoice, first copy")},
        {QStringLiteral("InvoiceCopy2"), QStringLiteral("Invoice, second copy")},
        {QStringLiteral("PickupSheetCopy1"), QStringLiteral("Pickup order, first copy")},
        {QStringLiteral("PickupSheetCopy2"), QStringLiteral("Pickup order, second copy")},
        {QStringLiteral("CarStickers"), QStringLiteral("Car stickers")},
        {QStringLiteral("LabelPrinter"), QStringLiteral("Labels")},
        {QStringLiteral("Card_Printer"), QStringLiteral("Badge cards")},
        {QStringLiteral("Paper_Badge"), QStringLiteral("Paper badges")},
        {QStringLiteral("Check_Printer"), QStringLiteral("Checks")},
        {QStringLiteral("MiscDocPrinter"), QStringLiteral("Other documents")},
    };
    return usages;
}

QString PrinterUsageCaption(const QString &usage)
{
    for (const KnownPrinterUsage &known : KnownPrinterUsages()) {
        // Case is ignored: "carstickers" finds CarStickers and gives "Car stickers".
        if (known.name.compare(usage, Qt::CaseInsensitive) == 0)
            return known.caption;
    }
    // An unknown name comes back as it was passed, so the message below still says which usage
    // lacks a printer.
    return usage;
}

QString NoPrinterSetUpText(const QString &usage)
{
    return QStringLiteral("No printer is set up for \"%1\".").arg(PrinterUsageCaption(usage));
}
