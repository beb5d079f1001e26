#pragma once

#include "frame/bases/editdata.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QComboBox;
class TdmMain;

// The intake and towing windows the vehicle and party windows open, as far as those callers
// need them: the representative picker and the tow-call editor work; the others are there with
// their calls and say that their work is not part of this version yet.

// Shows that a window of the intake subsystem is not part of this version.
void ShowIntakeNotAvailable(QWidget *parent, const QString &what);

// "Representative, Office and Vendor Selection": the vendor companies of a vendor domain with
// their representatives and each representative's offices. After OK the chosen ids are read
// from the form, each -1 when none was chosen.
class TfrmAdjusterVendorSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAdjusterVendorSelect(TdmMain *dataModule, QWidget *parent = nullptr);

    bool PickMode = true;
    qint64 PresetRepresentativeId = -1;
    qint64 VendorId = -1;
    qint64 RepresentativeId = -1;
    qint64 OfficeId = -1;

    QComboBox *cmbVendor;
    QComboBox *cmbRepresentative;
    QComboBox *cmbOffice;

    // Modal; 1 on OK.
    int PickRepresentative(int vendorDomainId);

private:
    void fill(QComboBox *combo, const QString &sql, const QString &param, const QVariant &value);
    TdmMain *m_dataModule;
};

// The tow-call editor of one tow call.
class TfrmEditTowCall : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditTowCall(TdmMain *dataModule, QWidget *parent = nullptr);
};

// The pool's address book in pick mode; the readers give the chosen row.
class TfrmAddressBook
{
public:
    bool PickFlag = false;
    QString PresetPhoneBusiness;
    QString PresetPhoneHome;
    int PickAddress(int poolId, QWidget *parent = nullptr);
    int Execute(int poolId, QWidget *parent = nullptr);
    int GetBusinessLocation() const { return 0; }
    QString GetName() const { return {}; }
    QString GetContact() const { return {}; }
    QString GetAddress() const { return {}; }
    QString GetCity() const { return {}; }
    QString GetState() const { return {}; }
    QString GetZip() const { return {}; }
    QString GetCounty() const { return {}; }
    QString GetPhoneBusiness() const { return {}; }
    QString GetPhoneHome() const { return {}; }
    QString GetDirections() const { return {}; }
    QString GetXStreets() const { return {}; }
};

// A yard's pickup schedule; FindPickupTime answers 0 with everything zero when nothing is chosen.
class TfrmPickupSchedule
{
public:
    static int FindPickupTime(int yardId, QDate &date, int &startSlot, int &endSlot, QWidget *parent = nullptr);
    static void Execute(int yardId, QWidget *parent = nullptr);
};

// The acceptance editor of one new assignment, the new-assignment wizards (they offer the id of
// the vehicle they made, 0 or less for none), empty assignments of a vendor and the vendor's
// tow-call fee plans.
class TfrmAcceptAssignment
{
public:
    static int Execute(qint64 inventoryId, bool insert, QWidget *parent = nullptr);
};

class TfrmNewCarWizard
{
public:
    qint64 CreatedVehicleId = 0;
    int Execute(qint64 key, bool insert, QWidget *parent = nullptr);
};

class TfrmNewWholeCarWizard : public TfrmNewCarWizard
{
};

class TfrmCreateEmptyAssignments
{
public:
    QString VendorName;
    int Count = 0;
    int Execute(qint64 vendorId, QWidget *parent = nullptr);
};

class TfrmEditTFP
{
public:
    static int Execute(qint64 companyId, QWidget *parent = nullptr);
};
