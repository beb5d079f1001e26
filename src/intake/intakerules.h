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
// The message of the step's last failing check (office, representative, policy on step 1;
// state, city, address, name on step 4; plan, stock number on step 5); empty when the step is
// valid.
QString WizardStepMessage(const TWizardStepValues &values);
// The same for the four steps of the whole-car wizard: the office and representative on step
// 1 (no policy number), nothing on the location step 3, the plan and stock number on step 4.
QString WholeCarStepMessage(const TWizardStepValues &values);

// The vehicle columns a VIN decode writes with their values: every column of the decode, the
// model year only when it is not "N/A" (any case, blanks ignored).
QList<QPair<QString, QString>> WizardVinColumns(const std::function<QString(const QString &name)> &decoded);

// The statement that touches the vehicle's stored dates once the wizard closed with OK (each
// column of present that is listed), or empty when none is.
QString WizardDatesStatement(const QStringList &present, int poolId, qint64 inventoryId);

// The name of a dispatch document: prefix, stock number and "_Claim_" + claim number when there
// is one.
QString DispatchDocumentName(const QString &prefix, const QString &stockNum, const QString &claimNum);

// Whether an ACV counts as given: its nearest whole number, halves to even, is not 0 (0.5 is
// missing, 0.6 and 1.5 are not); an empty or unreadable value is missing.
bool AcvIsSet(const QString &acv);

// What the assignment acceptance looks at. A "Shown" pick is one with a key above 0 whose box
// shows a name.
struct TAcceptFacts
{
    bool VendorShown = false, RepresentativeShown = false, OfficeShown = false, YardShown = false;
    bool NotVehicle = false;
    QString Vin, Year, Make, Model, NicbType, NicbMake;
    // The stock number of the first duplicate claim, empty when there is none.
    QString DuplicateStock;
    QString Acv;
    QString Zip, City, State, County;
    bool PlanShown = false;
    qint64 PlanId = 0;
    // The plans the office's list offers; OnlyPlanId is the one when there is exactly one.
    int PlanCount = 0;
    qint64 OnlyPlanId = 0;
    // The plan the server's matching rules give, 0 and empty when none or when it failed.
    qint64 SuggestedPlanId = 0;
    QString SuggestedPlanName;
};
// The findings, one memo line each in check order; TakePlanId is the list's only plan when the
// vehicle has none chosen (it is taken without a line), else 0.
struct TAcceptFindings
{
    QStringList Lines;
    qint64 TakePlanId = 0;
};
TAcceptFindings AcceptFindings(const TAcceptFacts &facts);
