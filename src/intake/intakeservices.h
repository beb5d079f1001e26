#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"
#include "intake/edittfp.h"
#include "intake/representativepicker.h"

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
class TAstaClientDataSet;
class TDBLookupCombo;

// The intake and towing windows the vehicle and party windows open, as far as those callers
// need them.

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
    // Incremental search: the first shown entry whose value in the search field starts with
    // the typed text; the field is the name until a grid title is clicked.
    QLineEdit *edtSearch;
    QString SearchField = QStringLiteral("name");
    void Search(const QString &text);
    // The counties of the entry's state, for the County box.
    TAstaClientDataSet *adsCounties;
    TDBLookupCombo *cmbCounty;

    int PickAddress(int poolId);
    // Reads the counties of the state into the County box's list.
    void ReadCounties(const QString &state);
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

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString value(const char *field) const;
};

// The pool's address book for the run: one window, made at its first use and kept with the rows
// it read and the entry it stands on until the data module goes. Pickers set KeepData first
// (the list is then not read again while the pool stays), the upkeep entries clear it.
TfrmAddressBook &AddressBookWindow(TdmMain &dataModule);
