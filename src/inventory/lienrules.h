#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The rules of a vehicle's lien data that need no window: the pasted registration-inquiry
// report, and the VIN inquiry's request and reply.

struct TRegistrationFeed
{
    // Lien-row columns (upper case) with their texts, in the order they are written; the three
    // dates only when the report has them.
    QList<std::pair<QString, QString>> Columns;
    QList<std::pair<QString, QDate>> Dates;
    Money RefundToOwner;
    Money RefundToInsurance;
    // The sections as the user reads them.
    QString Report;

    QString Value(const QString &column) const;
};

// Parses a pasted report; false with the reason when a date in it does not read as one.
bool ParseRegistrationFeed(const QString &pasted, TRegistrationFeed &feed, QString *error);
// "MM/DD/YYYY" (a two-digit year is of this century); invalid when it does not read as a date.
QDate RegistrationDate(const QString &text);
// "LAST FIRST MIDDLE" as "FIRST LAST"; a single word stays as it is.
QString RegisteredOwnerName(const QString &name);
// The amount after the last occurrence of the label up to the next run of 26 dashes, without
// "$" and thousands separators; 0 when it is missing or not a number.
Money RegistrationTotal(const QString &upperText, const QString &label);

// The VIN inquiry's request; every value escaped by the writer.
QByteArray VinInquiryXml(const QString &inventoryId, const QString &vin, const QString &type, const QString &firstName,
                         const QString &lastName, const QString &dateOfBirth, const QString &contactPhone);
// A tag's text in the reply (empty when missing).
QString InquiryTag(const QString &reply, const QString &name);
// The reply's refusal ("DDI Error:\r\n[code] message"), empty when it is an answer.
QString InquiryReplyError(const QString &reply);
