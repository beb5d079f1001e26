#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Rules of the intake windows that need no window: the phone search key, the checks of the new
// assignment wizard's steps, what a VIN decode writes and the closing touch of the dates.

// What "Find By Phone" looks for: the typed text trimmed, "+" and "-" removed, then only the
// digits and the decimal separator kept ("(555) 123-4567" -> "5551234567").
QString PhoneSearchText(const QString &typed, QChar decimalSeparator);

// The values the wizard's step checks look at. RequirePolicy is asked only when an office is
// set and answers the office company's require_policy_number.
struct TWizardStepValues
{
    int Step = 1;
    qint64 OfficeId = 0;
    qint64 RepresentativeId = 0;
    std::function<int()> RequirePolicy;
    QString PolicyNum;
    QString State, City, Address, Name;
    qint64 VfpId = 0;
    qint64 StockNum = 0;
};
// The message of the step's last failing check in check order, empty when the step is valid.
QString WizardStepMessage(const TWizardStepValues &values);

// The vehicle columns a VIN decode writes with their values: every column of the decode, the
// model year only when it is not "N/A" (any case, blanks ignored).
QList<QPair<QString, QString>> WizardVinColumns(const std::function<QString(const QString &name)> &decoded);

// The statement that touches the vehicle's stored dates once the wizard closed with OK (each
// column of present that is listed), or empty when none is.
QString WizardDatesStatement(const QStringList &present, int poolId, qint64 inventoryId);

// The address a dispatch fax goes to: the tower's fax number reduced to its letters and digits,
// followed by the pool's e-mail-to-fax suffix; empty when the number has no digit, so that no
// fax goes to the bare suffix.
QString DispatchFaxRecipient(const QString &fax, const QString &faxSuffix);
// The name of a dispatch document: prefix, stock number and "_Claim_" + claim number when there
// is one.
QString DispatchDocumentName(const QString &prefix, const QString &stockNum, const QString &claimNum);
