#pragma once

#include "common/paramlist.h"
#include "frame/bases/editdata.h"
#include "frame/bases/editorfields.h"
#include "frame/bases/mdichilddata.h"

#include <QComboBox>
#include <QList>

#include <functional>

class QAction;
class QLineEdit;
class TAstaClientDataSet;
class TDBEdit;
class TDBGrid;
class TFormRows;
class TDBLookupCombo;
class QToolButton;

// Small pieces the intake windows share: a dataset of the window written back by id to one
// table (none: read only), a grid that shows its dataset's columns each time it opens, the
// current row's value (invalid when closed or empty) and a re-read.
TAstaClientDataSet *IntakeData(QObject *owner, const char *name, const QString &sql, const QString &table = QString());
TDBGrid *IntakeGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns);
QVariant IntakeValue(const TAstaClientDataSet *data, const char *column);
// The fields only show in an editable grid (each time the dataset opens): what the row reads
// from other tables or works out.
void IntakeReadOnlyFields(TAstaClientDataSet *data, const QStringList &fields);
// Runs pick after the user's choice in the box only when the choice changed the box's field:
// choosing again what the box holds leaves the row as the user left it.
void OnChangingPick(TDBLookupCombo *box, QObject *context, const std::function<void(int index)> &pick);
void Reopen(TAstaClientDataSet *data);

// The fee plans an office's vehicles may take: the vendor's plans linked to the office
// (:office_id) and the domain's global plans (:global_id, minus the vendor domain id), in
// matching order.
QString VendorFeePlansSql();
// The columns those plans drop down with.
QList<std::pair<QString, QString>> VendorFeePlanColumns();

// Refills a tow-company box from the agreement rows a tow-company query read (ids in "id"): each
// item the row's company, the drop-down a table of Tow Company, State, County, ZIP, Tow Fee
// ("#,##0.00") and "Preffered" (a check box), so that rows of one company can be told apart.
// The box keeps showing the company it showed.
void FillTowCompanies(QComboBox *box, TAstaClientDataSet *rows);

// The lookup dialog (named and titled as given) over the rows, with these columns, standing on
// the current key: the chosen row's key, invalid when the user cancels.
QVariant PickInLookupDialog(QWidget *parent, const char *name, const QString &caption, TAstaClientDataSet *rows,
                            const QString &keyField, const QString &displayField,
                            const QList<std::pair<QString, QString>> &columns, const QVariant &current);
// A "..." button that opens such a dialog.
QToolButton *LookupDialogButton(QWidget *parent, const char *name);

// A row of the rows with the control and the button beside it (a "..." that decodes or looks
// the value up); the control is returned. The caption's accelerator reaches the control.
void addBesideButton(TFormRows *rows, const QString &caption, QWidget *control, QWidget *button);
template<class T>
T *AddWithButton(TFormRows *rows, const QString &caption, T *control, QWidget *button)
{
    addBesideButton(rows, caption, control, button);
    return control;
}
// The same with a text box bound to the field.
TDBEdit *AddFieldWithButton(TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *data,
                            const QString &field, QWidget *button);

// Tool buttons and tool bars show an action's icon text, which drops a trailing "..." (and a
// caption of "..." alone); these actions show their whole captions there.
void WholeCaptions(const QList<QAction *> &actions);

// The "Payee (Vendor Office) Lookup" over the offices: the chosen office's id goes into the
// rows' field; false when the user cancels.
bool LookupPayeeOffice(QWidget *parent, TAstaClientDataSet *rows, const QString &field, TAstaClientDataSet *offices);

// A drop-down that runs a step (re-reading its list) just before it opens, by mouse or keyboard.
class TRefreshingCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> BeforePopup;

    void showPopup() override
    {
        if (BeforePopup)
            BeforePopup();
        QComboBox::showPopup();
    }
};

// A stored vehicle (id bound to the parameter named keyParam) with its customer, yard and
// balance (fin_result).
QString StoredVehicleSql(const QString &keyParam);
// The suggestions of a stored vehicle's free-text "Car Type".
QStringList StoredCarTypes();

// The VIN routine of a vehicle row (an editor's master or the vehicle another editor shows):
// the question about another vehicle of the login pool with the VIN (pendingOnly: only a
// pending one), opened by heading, empty when there is none; the decode's columns and the NICB
// make of its make written into the row; and both in turn, decoding with decode: -1 the VIN
// was refused (shown), 1 values were written, 0 nothing happened.
QString VinDuplicateQuestion(TdmMain &dm, const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading);
void ApplyVinDecodeTo(TdmMain &dm, TAstaClientDataSet *row, const ParamList &decoded);
int DecodeVinIntoRow(QWidget *parent, TdmMain &dm, TAstaClientDataSet *row, const std::function<ParamList(const QString &)> &decode,
                     const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading);

// The base of the intake editors of one vehicle: their read-only pick lists on the data
// module's connection, the master's values by column, the location type box, and the VIN and
// ZIP decodes.
class TfrmIntakeEditor : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmIntakeEditor(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    void PrepareData() override;

    // The server's decoders (tests replace them).
    std::function<ParamList(const QString &vin)> DecodeVin;
    std::function<bool(const QString &zip, QString &city, QString &county, QString &state)> DecodeZip;

    // The VIN routine on the master (see above).
    QString VinDuplicateQuestion(const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading)
    {
        return ::VinDuplicateQuestion(*DataModule(), vin, ownId, pendingOnly, heading);
    }
    void ApplyVinDecode(const ParamList &decoded) { ApplyVinDecodeTo(*DataModule(), adsMaster, decoded); }
    int DecodeVinInto(const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading)
    {
        return DecodeVinIntoRow(this, *DataModule(), adsMaster, DecodeVin, vin, ownId, pendingOnly, heading);
    }
    // Writes the city, county and state of the ZIP; false when it decoded to nothing.
    bool DecodeZipInto(const QString &zip);

protected:
    // A pick list of the editor, put on the data module's connection before each run.
    TAstaClientDataSet *AddList(const char *name, const QString &sql);
    QComboBox *LocationTypeBox(QWidget *parent) { return ::LocationTypeBox(parent, adsMaster); }
    QString text(const char *column) const;
    qint64 number(const char *column) const;
    // Writes the column, putting the master into edit first.
    void setMaster(const char *column, const QVariant &value);
    // Marks the master's plan as picked by hand when the user picked one (manualVfpId above 0)
    // that differs from the plan read with the record; without a pick the plan counts as the
    // rules' choice.
    void markVfpChoice(qint64 manualVfpId, const QVariant &readVfpId);

private:
    QList<TAstaClientDataSet *> m_lists;
};
