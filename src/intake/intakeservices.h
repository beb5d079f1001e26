#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TdmMain;

// The intake and towing windows the vehicle and party windows open, as far as those callers
// need them: each does what its callers rely on; the vendor's tow-call fee plans say that they
// are not part of this version yet.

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

    // A representative was copied during this run: the caller re-reads its own lists.
    bool ListsChanged = false;

    QComboBox *cmbVendor;
    QComboBox *cmbRepresentative;
    QComboBox *cmbOffice;
    QAction *actAddAdjusterAsCopy;
    QAction *actSetReportTo;
    // The name a copy gets and the entity a representative is set to report to; replaced by tests.
    std::function<std::optional<QString>()> PromptCopyName;
    std::function<qint64(const QList<QPair<qint64, QString>> &candidates)> ChooseParent;

    // Modal; 1 on OK.
    int PickRepresentative(int vendorDomainId);

    // The chosen vendor and representative (or office) still exist; otherwise the reasons are
    // shown and the picker stays open.
    bool CloseCheck();
    // A copy of the chosen representative under a new name, chosen at once.
    void AddCopyAs();
    // The chosen representative reports to one more entity of its company.
    void SetReportTo();

private:
    void fill(QComboBox *combo, const QString &sql, const QString &param, const QVariant &value);
    void updateActions();
    TdmMain *m_dataModule;
};

// The pool's address book of pickup places (pl_address_book). In pick mode (PickAddress) OK
// answers 1 and the readers give the chosen row; Execute(pool id) shows the book, positioned on
// the entry with the preset home phone, else the preset business phone (both presets are
// cleared when it closes).
class TfrmAddressBook : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmAddressBook(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    bool PickFlag = false;
    QString PresetPhoneBusiness;
    QString PresetPhoneHome;
    QPushButton *btnCancel;

    int PickAddress(int poolId);
    int Execute(int poolId) override;
    void AddFilters() override;
    int GetBusinessLocation() const;
    QString GetName() const { return value("name"); }
    QString GetContact() const { return value("contact"); }
    QString GetAddress() const { return value("address"); }
    QString GetCity() const { return value("city"); }
    QString GetState() const { return value("state"); }
    QString GetZip() const { return value("zip"); }
    QString GetCounty() const { return value("county"); }
    QString GetPhoneBusiness() const { return value("phone_business"); }
    QString GetPhoneHome() const { return value("phone_home"); }
    QString GetDirections() const { return value("directions"); }
    QString GetXStreets() const { return value("xstreets"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString value(const char *field) const;
};

// A yard's pickup schedule: the vehicles booked on a day with their hours. In pick mode
// (FindPickupTime) the user chooses a day and the start and end hours (slots 0 to 23); OK
// answers 1 with them, anything else 0 with everything zero.
class TfrmPickupSchedule : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmPickupSchedule(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QDateEdit *dtpDate;
    QSpinBox *speStartSlot;
    QSpinBox *speEndSlot;
    QPushButton *btnCancel;

    int FindPickupTime(int yardId, QDate &date, int &startSlot, int &endSlot);
    int Execute(int yardId) override;

private:
    void showDay();
    int run(int yardId, bool pick);
};

// The vendor's tow-call fee plans.
class TfrmEditTFP
{
public:
    static int Execute(qint64 companyId, QWidget *parent = nullptr);
};
