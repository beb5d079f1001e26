#pragma once

#include <QString>

// The documents of a vehicle's charges windows that the print engine makes.
class TVehicleChargePrints
{
public:
    // Mails the vehicle's charges invoice of the charge types (numbers joined by commas) as a PDF
    // to the recipient, under the subject.
    virtual void MailChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &subject,
                                    const QString &recipient) = 0;
    // The relocation ticket of an internal relocation charge: printed, or previewed when print
    // is false.
    virtual void RelocationTicket(int relocationId, bool print) = 0;

protected:
    ~TVehicleChargePrints() = default;
};
