/*
 * Turns a list of vehicles into mails, each with a combined PDF attached and addressed to the
 * vendor company's fax gateway. Run works in two passes with a question before each: the first
 * builds the PDFs and fills Queue, the second hands the queued mails over, so nothing leaves
 * before the building is done. The building, sending and status text are callbacks;
 * BindProgramMailer sets the first two with the output folder and fax suffix, and leaves Status
 * and Owner as they are. VendorReceiptVehicles reads the vehicle list for one vendor receipt.
 */
#include "accounting/vehiclepdfmail.h"

#include "frame/bases/vehiclemail.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"
#include "frame/services/combinedpdf.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

bool TVehiclePdfMailer::ask(const QString &text) const
{
    return Interaction().AskYesNo(Owner, QStringLiteral("Confirmation"), text);
}

void TVehiclePdfMailer::inform(const QString &text) const
{
    // A set InformCaption wins, then the owner's title; without an owner the caption is empty, and
    // the test keeps a null Owner from being dereferenced.
    Interaction().Inform(Owner, !InformCaption.isEmpty() ? InformCaption : Owner ? Owner->windowTitle() : QString(), text);
}

TVehiclePdfMailer::TResult TVehiclePdfMailer::Run(const QList<TVehiclePdfMail> &vehicles)
{
    TResult result;
    if (!ask(
            QStringLiteral("Are You Sure You Want To create E-Mail(s) For Selected Receipt Car(s) With All Documents Combined?")))
        return result;
    Queue.clear();
    const auto say = [this](const QString &text) {
        if (Status)
            Status(text);
    };
    int n = 0;
    for (const TVehiclePdfMail &vehicle : vehicles) {
        // The counter moves before the fax check, so skipped vehicles count too: if the second of
        // three has no fax, the last still shows 3 of 3.
        say(QStringLiteral("Building PDF file for Stock #%1 (%2 of %3)...").arg(vehicle.Stock).arg(++n).arg(vehicles.size()));
        // A vendor without a fax number gets no mail: nothing would reach it.
        const QString recipient = VendorFaxGatewayAddress(vehicle.Fax, FaxSuffix);
        if (recipient.isEmpty()) {
            result.WithoutFax << QString::number(vehicle.Stock);
            continue;
        }
        // An unset BuildPdf counts as a failed build, and the vehicle is passed over.
        const QString file = BuildPdf ? BuildPdf(vehicle) : QString();
        if (file.isEmpty())
            continue;
        if (!QFileInfo(file).isFile()) {
            inform(QStringLiteral("Error: File \"%1\" does not exist.").arg(file));
            continue;
        }
        Queue << TEntry{recipient, QStringLiteral("Documents for Stock #%1 (Claim #%2)...").arg(vehicle.Stock).arg(vehicle.ClaimNumber).left(255),
                        file};
    }
    const QString unfaxed = result.WithoutFax.isEmpty()
                                ? QString()
                                : QStringLiteral("\r\n\r\nNot mailed, the vendor has no fax #: Stock #%1").arg(result.WithoutFax.join(QStringLiteral(", #")));
    // Either message carries the list of vehicles without a fax. Declining the question leaves
    // Sent at 0 and Failed empty, but WithoutFax is still returned.
    if (Queue.isEmpty()) {
        inform(QStringLiteral("No E-Mail(s) was(were) generated!") + unfaxed);
    } else if (ask(QStringLiteral("You Are About To Process %1 E-Mail(s)...\r\nFiles are located in %2")
                       .arg(Queue.size())
                       .arg(QDir::toNativeSeparators(OutputFolder)) +
                   unfaxed)) {
        n = 0;
        for (const TEntry &entry : std::as_const(Queue)) {
            say(QStringLiteral("Creating E-Mail %1 of %2...").arg(++n).arg(Queue.size()));
            TMailMessage mail;
            mail.To << entry.Recipient;
            mail.Subject = entry.Subject;
            mail.Attachments << entry.Attachment;
            QString error;
            // An unset Send takes the failure path as well.
            if (Send && Send(mail, &error)) {
                ++result.Sent;
                continue;
            }
            // The user still has the PDF to send by hand, opened on the desktop.
            result.Failed << entry.Attachment;
            Interaction().OpenFileOrWarn(QFileInfo(entry.Attachment).absoluteFilePath(), entry.Attachment);
        }
    }
    Queue.clear();
    say(QString());
    return result;
}

QList<TVehiclePdfMail> VendorReceiptVehicles(TdmMain &dataModule, qint64 receiptId)
{
    TAstaClientDataSet list(nullptr, dataModule.DataConnection());
    list.SetSQL(QStringLiteral("select P.inventory_id, I.ctrl_num, C.fax, I.claim_num from pl_vendor_payment P, pl_inventory I, pl_orgbox O, "
                               "pl_company C where P.receipt_id = :receipt_id and I.id = P.inventory_id and O.id = I.filing_id and "
                               "C.id = O.company_id order by I.claim_num"));
    list.ParamByName(QStringLiteral("receipt_id"))->SetValue(receiptId);
    list.Open();
    QList<TVehiclePdfMail> vehicles;
    // Cells are read by their position in the select, and the claim number (3) goes before the fax
    // (2) because TVehiclePdfMail declares them in that order.
    for (int row = 0; row < list.RecordCount(); ++row)
        vehicles << TVehiclePdfMail{list.CellValue(row, 0).toLongLong(), list.CellValue(row, 1).toLongLong(), list.CellValue(row, 3).toString(),
                                    list.CellValue(row, 2).toString()};
    return vehicles;
}

void BindProgramMailer(TVehiclePdfMailer &mailer, TdmMain *dataModule)
{
    mailer.Send = [](const TMailMessage &mail, QString *error) { return SendMail(mail, error); };
    mailer.OutputFolder = TDocConverter(nullptr).OutputFolder;
    // The lambda refers to this very mailer, so the mailer must outlive it, and a copy would still
    // use the first one's folder and message box. OutputFolder is read at each build, so a later
    // change to it counts.
    mailer.BuildPdf = [&mailer, dataModule](const TVehiclePdfMail &vehicle) {
        TDocConverter converter(dataModule);
        converter.OutputFolder = mailer.OutputFolder;
        converter.OutputName = QString::number(vehicle.Stock);
        const QString file = converter.BuildCarPDF(vehicle.InventoryId);
        // The PDF goes without the documents it could not take; the user learns which.
        if (!converter.Skipped.isEmpty())
            mailer.inform(QStringLiteral("Stock #%1: left out of the combined PDF-file:\n%2")
                              .arg(vehicle.Stock)
                              .arg(converter.Skipped.join(u'\n')));
        return file;
    };
    if (dataModule)
        mailer.FaxSuffix = dataModule->Session.FaxSuffix;
}
