/*
 * Prints, previews, mails or encodes the intake documents of one vehicle through a single
 * registered assignment host. Each document procedure describes its layout and texts in a
 * TIntakeRun, and every path ends in run, which resolves the layout, selects the vehicle on the
 * host and executes the report. Mails and Base64 texts first go through writePdf, so they work
 * from a finished file in the cache folder. SetAssignmentHost has to be called before any of this;
 * until then a run only writes a debug line and produces nothing.
 */
#include "printing/documents/intakeprints.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frassignment.h"
#include "printing/host/frlist.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Shared by every run and not owned here: nothing in this unit deletes it. Null until
// registration, so code that can be reached without a host tests it first.
TfrmFRAssignmentBase *g_host = nullptr;

// Usage names that the host is given to pick a printer; the two copies are separate usages, so
// each can go to its own printer.
const QString kCopy1 = QStringLiteral("PickupSheetCopy1");
const QString kCopy2 = QStringLiteral("PickupSheetCopy2");
const QString kDefault = QStringLiteral("DefaultReport");
const QString kPickup = QStringLiteral("pickuporder.frf");
const QString kNetworkPickup = QStringLiteral("networkpickuporder.frf");
const QString kGuarantee = QStringLiteral("guaranteeletterrequest.frf");
const QString kInventorySheet = QStringLiteral("inventorysheet.frf");
const QString kPoliceBook = QStringLiteral("PoliceBook.frf");

// Goes through the report list's own error display when one is registered, and otherwise straight
// to the interaction layer, so a failure is shown in both setups.
void errorBox(const QString &text)
{
    TfrmFRList *list = frmFRList();
    if (list)
        list->ShowError(text);
    else
        Interaction().Error(nullptr, QStringLiteral("Error"), text);
}

// Reads one column of the pool row already loaded in the data module. A missing host, data module
// or column, and a closed or empty dataset, all give an empty text, which callers use as it is: an
// absent sticker setting becomes 0 through toInt and selects the plain set.
QString poolValue(const char *column)
{
    TdmMain *dm = g_host ? g_host->DataModule() : nullptr;
    if (!dm || !dm->qryPool || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return QString();
    const TField *field = dm->qryPool->FindField(QString::fromLatin1(column));
    return field ? field->AsString() : QString();
}

// The texts every run passes: the user (an empty USERFULLNAME for the sticker prints), the
// vehicle as CODE and the pool's name in the header (none for the sticker prints). A shared
// layout is taken from the shared reports folder alone, never from the pool's own.
struct TIntakeRun
{
    // A bare file name; run turns it into a path. The runs below fill this struct by position, so
    // reordering the two flags would swap their meaning without a compile error.
    QString layout;
    bool stickerTexts = false;
    bool sharedOnly = false;
};

// One run on the assignment host; false when the host is missing or produced nothing.
bool run(const TIntakeRun &what, int inventoryId, const QString &usage, bool printToUsages, const TReportPreview &preview,
         const QString &pdfPath = QString())
{
    if (!g_host) {
        DebugLog(QStringLiteral("No assignment report host for ") + what.layout);
        return false;
    }
    TfrmFRList *list = frmFRList();
    // Without a report list there is nothing to resolve the folder with, so the bare layout name
    // is passed on. Otherwise a shared layout gets the shared folder's path directly, and any
    // other is looked up by FindReportFile.
    const QString layoutPath = !list              ? what.layout
                               : what.sharedOnly ? QDir(list->Folders().GetSharedReportsDir()).filePath(what.layout)
                                                 : list->FindReportFile(what.layout);
    // The vehicle has to be set on the host before Execute; when the host refuses the id, the run
    // stops here instead of reporting on whatever was set before.
    if (!g_host->SetAssignmentIds(QString::number(inventoryId)))
        return false;
    // Each pair is one quoted item, joined by a comma below: vehicle 42 printed by Ann Lee gives
    // "USERNAME=Ann Lee","CODE=42". The quotes keep a comma inside a name from splitting the item.
    const QString code = DocumentPair(QStringLiteral("CODE"), QString::number(inventoryId));
    const QString user = what.stickerTexts ? DocumentPair(QStringLiteral("USERFULLNAME"), QString())
                                           : DocumentPair(QStringLiteral("USERNAME"), g_host->DataModule()->Session.FullName);
    const QString memos = what.stickerTexts ? QString() : DocumentPair(QStringLiteral("Header_Center"), poolValue("name"));
    // The path is quoted because the host takes it as an item of a comma text, where a folder name
    // with a comma would fall apart. Only a result of 1 counts as success.
    return g_host->Execute(QuotedItem(layoutPath), true, user + u',' + code, memos, QString(), preview, pdfPath,
                           printToUsages, usage, 0)
        == 1;
}

void print(const TIntakeRun &what, int inventoryId, bool secondCopy, bool selectFirst)
{
    // Selects the first copy's printer before the report is run. The hook may be unset, so it is
    // tested as well as the host; sticker prints skip this step.
    if (selectFirst && g_host && g_host->Routing.SelectPrinterForUsage)
        g_host->Routing.SelectPrinterForUsage(kCopy1);
    const QString usage = what.stickerTexts ? QStringLiteral("CarStickers") : kCopy1;
    run(what, inventoryId, usage, true, {});
    // The second copy is a complete second run under its own usage, not a copy count on the first,
    // and it is started whatever the first run returned.
    if (secondCopy)
        run(what, inventoryId, kCopy2, true, {});
}

void preview(const TIntakeRun &what, int inventoryId, const QString &usage, const QString &title)
{
    // SharedPreview needs a host, so without one an empty preview is passed and run logs the
    // missing host.
    run(what, inventoryId, usage, false, g_host ? SharedPreview(g_host, title) : TReportPreview());
}

// The PDF of a run in the cache folder under that name; empty when it was not written.
QString writePdf(const TIntakeRun &what, int inventoryId, const QString &name)
{
    const TDocumentHooks &hooks = DocumentHooks();
    // The name comes back empty when it holds a path separator or control character, as a mail
    // subject with a slash does; nothing is then run and the caller shows its error.
    const QString fileName = DocumentCacheFileName(hooks.CacheFolder(), name, Interaction().Now());
    if (fileName.isEmpty())
        return QString();
    run(what, inventoryId, kDefault, false, {}, fileName);
    // The file on disk decides, so callers need only test for an empty name.
    return QFileInfo(fileName).isFile() ? fileName : QString();
}

bool sendMail(const QString &recipients, const QString &subject, const QStringList &files, QString *error)
{
    TMailMessage message;
    // One recipient per line: a Windows line end counts as a single break, and lines holding only
    // blanks are dropped.
    const QStringList lines = recipients.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            message.To << line.trimmed();
    }
    // Cuts the subject to 255 characters in the mail only; the PDF's name is made from the full
    // subject.
    message.Subject = subject.left(255);
    message.Attachments = files;
    return SendMail(message, error);
}

void mail(const TIntakeRun &what, int inventoryId, const QString &recipients, const QString &subject)
{
    try {
        // The PDF is written before the mail program is involved, so no message is opened without
        // its attachment. Exceptions from either step end in the error box below and do not reach
        // the caller.
        const QString fileName = writePdf(what, inventoryId, subject);
        if (fileName.isEmpty()) {
            errorBox(QStringLiteral("Cannot Create PDF File For %1.").arg(subject));
            return;
        }
        QString error;
        if (!sendMail(recipients, subject, {fileName}, &error))
            errorBox(QStringLiteral("Cannot Create E-Mail For %1.").arg(subject) + u'\n' + error);
    } catch (const std::exception &) {
        errorBox(QStringLiteral("Cannot Create E-Mail For %1.").arg(subject));
    }
}

// Reads the pool's setting at each call, so a changed pool row takes effect with the next print.
// The true asks for the sticker texts: an empty user name and no header.
TIntakeRun stickers()
{
    return {StickersLayout(poolValue("row_as_prefix_on_stickers").toInt()), true};
}

QString base64Of(const TIntakeRun &what, int inventoryId, const QString &name, const QString &failure)
{
    try {
        const QString fileName = writePdf(what, inventoryId, name);
        QFile file(fileName);
        // The empty name is tested first, so no attempt is made to open a file without a name.
        if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            errorBox(failure);
            return QString();
        }
        const QString content = QString::fromLatin1(file.readAll().toBase64());
        file.close();
        // The callers of these texts have always had half a second after the read before the
        // text goes on; kept, although no reason for it is known here.
        QThread::msleep(500);
        return content;
    } catch (const std::exception &) {
        errorBox(failure);
        return QString();
    }
}

} // namespace

void SetAssignmentHost(TfrmFRAssignmentBase *host)
{
    g_host = host;
}

TfrmFRAssignmentBase *frmFRAssignmentBase()
{
    return g_host;
}

QString StickersLayout(int rowAsPrefix)
{
    return rowAsPrefix == 1 ? QStringLiteral("StickersSetWithPrefix.frf") : QStringLiteral("StickersSet.frf");
}

void PrintPickupOrder(int inventoryId, bool secondCopy) { print({kPickup}, inventoryId, secondCopy, true); }
void PreviewPickupOrder(int inventoryId) { preview({kPickup}, inventoryId, kCopy1, QStringLiteral("Pickup Order")); }
void EmailPickupOrder(int inventoryId, const QString &recipients, const QString &subject)
{
    mail({kPickup}, inventoryId, recipients, subject);
}

void PrintNetworkPickupOrder(int inventoryId, bool secondCopy) { print({kNetworkPickup}, inventoryId, secondCopy, true); }
void PreviewNetworkPickupOrder(int inventoryId)
{
    preview({kNetworkPickup}, inventoryId, kCopy1, QStringLiteral("Network Pickup Order"));
}
void EmailNetworkPickupOrder(int inventoryId, const QString &recipients, const QString &subject)
{
    mail({kNetworkPickup}, inventoryId, recipients, subject);
}

void PreviewGuaranteeLetterRequest(int inventoryId)
{
    preview({kGuarantee}, inventoryId, kCopy1, QStringLiteral("Letter Of Guarantee Request"));
}
void EmailGuaranteeLetterRequest(int inventoryId, const QString &recipients, const QString &subject)
{
    mail({kGuarantee}, inventoryId, recipients, subject);
}

void PrintInventorySheet(int inventoryId, bool secondCopy) { print({kInventorySheet}, inventoryId, secondCopy, true); }
void PreviewInventorySheet(int inventoryId) { preview({kInventorySheet}, inventoryId, kCopy1, QStringLiteral("Inventory Sheet")); }
void EmailInventorySheet(int inventoryId, const QString &recipients, const QString &subject)
{
    mail({kInventorySheet}, inventoryId, recipients, subject);
}

void PrintPoliceBook(int inventoryId, bool print)
{
    // Called through run directly, since the parameter named print hides the helper of that name
    // here. The police book has one usage and no second copy.
    const TIntakeRun book{kPoliceBook, false, true};
    if (print)
        run(book, inventoryId, kDefault, true, {});
    else
        preview(book, inventoryId, kDefault, QStringLiteral("Police Book Report"));
}

void PrintCarStickers(int inventoryId) { print(stickers(), inventoryId, false, false); }
void PreviewCarStickers(int inventoryId) { preview(stickers(), inventoryId, QStringLiteral("CarStickers"), QStringLiteral("Car Stickers Set")); }
void EmailCarStickers(int inventoryId, const QString &recipients, const QString &subject)
{
    mail(stickers(), inventoryId, recipients, subject);
}

void EmailPickupOrderAndStickers(int inventoryId, const QString &recipients, const QString &subject)
{
    try {
        // The combined mail carries the plain sticker set and the full texts on both.
        const QString pickup = writePdf({kPickup}, inventoryId, QStringLiteral("Pickup_Order"));
        // The differing names keep the two files apart: both are stamped to the second, and the
        // same name could make the second PDF overwrite the first.
        const QString sticker = writePdf({StickersLayout(0)}, inventoryId, QStringLiteral("Stickers"));
        if (pickup.isEmpty() || sticker.isEmpty()) {
            errorBox(QStringLiteral("Cannot Create PDF File For %1.").arg(subject));
            return;
        }
        QString error;
        if (!sendMail(recipients, subject, {pickup, sticker}, &error))
            errorBox(QStringLiteral("Cannot Create E-Mail For %1.").arg(subject) + u'\n' + error);
    } catch (const std::exception &) {
        errorBox(QStringLiteral("Cannot Create E-Mail For %1.").arg(subject));
    }
}

QString GetPickupOrderPdfBase64(int inventoryId)
{
    // Uses a fixed file name instead of a subject, as the caller gets only the text; the PDF
    // itself stays in the cache folder.
    return base64Of({kPickup}, inventoryId, QStringLiteral("Pickup_Order"), QStringLiteral("Cannot Create Pickup Order PDF content string"));
}

QString GetStickersPdfBase64(int inventoryId)
{
    return base64Of({StickersLayout(0)}, inventoryId, QStringLiteral("Stickers"),
                    QStringLiteral("Cannot Create Sticker Set PDF content string"));
}
