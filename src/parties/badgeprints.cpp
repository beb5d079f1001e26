/*
 * Fills the label and card print forms from a badge and runs them, behind a printer that can be
 * swapped. BadgePrinter returns whatever g_printer points at: the dialog printer at first, or the
 * one a live TBadgePrinterScope has put there. Scopes hand the pointer back in their destructors,
 * so they must end in the reverse order of their creation.
 */
#include "parties/badgeprints.h"

#include "parties/buyersignin.h"
#include "parties/editorgbox.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/labels/printcard.h"

namespace {

class DialogPrinter final : public TBadgePrinter
{
public:
    bool PrintPaperBadge(const TPaperBadge &badge, bool showDialog) override
    {
        TfrmPrint_Label *label = frmPrint_Label();
        label->TemplateFile = frmFRList()->FindReportFile(badge.ReportFile);
        label->PrinterName = QStringLiteral("Paper_Badge");
        // The whole list is replaced for each badge, so no value of an earlier one remains.
        label->Variables = QStringList{
            QStringLiteral("Type=") + badge.Type,         QStringLiteral("MidText=") + badge.MidText,
            QStringLiteral("Company=") + badge.Company,   QStringLiteral("Name=") + badge.Name,
            QStringLiteral("TempCode=") + badge.TempCode, QStringLiteral("CodePrefix=") + badge.CodePrefix,
            QStringLiteral("ID=") + badge.ID,             QStringLiteral("BarcodeValue=") + badge.BarcodeValue};
        // Execute takes the opposite of showDialog, and the outcome is read from Printed
        // afterwards.
        label->Execute(!showDialog);
        return label->Printed;
    }

    bool PrintBadgeCard(const TBadgeCard &badge) override
    {
        TfrmPrint_Card *card = frmPrint_Card();
        card->TemplateFile = frmFRList()->FindReportFile(QStringLiteral("PrintCard_New.frf"));
        card->LogoFile = frmFRList()->Folders().GetPoolCustomDir() + QStringLiteral("CardLogo.jpg");
        card->PhotoFile = badge.PhotoFile;
        card->BackgroundColor = badge.Background;
        // A protected card brings its own printer name and is sent through ExecuteOnPrinter below;
        // other cards use the fixed name and Execute.
        card->PrinterName = badge.Protected ? badge.PrinterName : QStringLiteral("Card_Printer");
        card->Variables = QStringList{
            QStringLiteral("Company=") + badge.Company, QStringLiteral("Type=") + badge.Type,
            QStringLiteral("Name=") + badge.Name,       QStringLiteral("Phone=") + badge.Phone,
            QStringLiteral("FAX=") + badge.Fax,         QStringLiteral("Email=") + badge.Email,
            QStringLiteral("ID=") + badge.ID,           QStringLiteral("BarcodeValue=") + badge.BarcodeValue};
        return badge.Protected ? card->ExecuteOnPrinter(badge.PrintNow) : card->Execute(badge.PrintNow);
    }
};

DialogPrinter g_dialogs;
TBadgePrinter *g_printer = &g_dialogs;

} // namespace

TBadgePrinter &BadgePrinter()
{
    return *g_printer;
}

TBadgePrinterScope::TBadgePrinterScope(TBadgePrinter &printer)
    : m_previous(g_printer)
{
    // The scope keeps only a pointer, so the printer must outlive it.
    g_printer = &printer;
}

TBadgePrinterScope::~TBadgePrinterScope()
{
    g_printer = m_previous;
}
