#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TMailMessage;
class QWidget;
class TdmMain;

// Mails each vehicle's combined PDF (its final invoice with its paper documents) to the fax
// gateway of the vehicle's vendor company: one mail per vehicle, built first into a queue, then
// handed to the mail program one by one after the user agreed. Used by the windows that settle
// with vendors and dealers.

// A vehicle to mail: its key, stock and claim numbers and its vendor company's fax.
struct TVehiclePdfMail
{
    qint64 InventoryId = 0;
    qint64 Stock = 0;
    QString ClaimNumber;
    QString Fax;
};

class TVehiclePdfMailer
{
public:
    // One queued mail.
    struct TEntry
    {
        QString Recipient, Subject, Attachment;
    };

    // Builds a vehicle's combined PDF; the file name, empty when it failed.
    std::function<QString(const TVehiclePdfMail &vehicle)> BuildPdf;
    // Hands one mail over; false with *error when it did not leave.
    std::function<bool(const TMailMessage &mail, QString *error)> Send;
    // The status line's text while the run goes on.
    std::function<void(const QString &text)> Status;
    // The window the run's questions and messages belong to, and the messages' caption (empty:
    // that window's title).
    QWidget *Owner = nullptr;
    QString InformCaption;
    // Where BuildPdf writes, named to the user; the pool's fax suffix.
    QString OutputFolder;
    QString FaxSuffix;

    // The queue of the run under way; empty before and after a run.
    QList<TEntry> Queue;

    struct TResult
    {
        int Sent = 0;
        // Mails that did not leave (their PDF was opened instead), and vehicles not mailed for
        // want of a fax number, by stock number.
        QStringList Failed, WithoutFax;
    };
    // Asks first, builds the PDFs and the queue, names the vehicles that have no fax, asks
    // again with the count and the folder, then sends. Problems of one vehicle are reported and
    // the run goes on.
    TResult Run(const QList<TVehiclePdfMail> &vehicles);

    // A question of the run (Yes/No) and a message, in the owner's boxes.
    bool ask(const QString &text) const;
    void inform(const QString &text) const;
};

// The vehicles a vendor receipt paid, with their vendor company's fax, by claim number; throws
// the database's error.
QList<TVehiclePdfMail> VendorReceiptVehicles(TdmMain &dataModule, qint64 receiptId);

// Binds a mailer to the program: the data module's converter builds the PDFs into its output
// folder and the mail client sends; the pool's fax suffix is the session's.
void BindProgramMailer(TVehiclePdfMailer &mailer, TdmMain *dataModule);
