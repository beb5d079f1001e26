#pragma once

#include "frame/bases/editdata.h"
#include "inventory/renumberrules.h"

class QPushButton;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TLocalTable;

// "Set Row and Slot": the yard position of one vehicle; the caller's row and slot are put in
// for the user to overwrite.
class TfrmSetRowSlot : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmSetRowSlot(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBEdit *edtRow;
    TDBEdit *edtSlot;
    QString PresetRow;
    QString PresetSlot;

    void LoadData() override;

    // Runs the dialog on the vehicle with the row and slot put in; the modal result.
    static int SetRowSlot(TdmMain &dataModule, qint64 inventoryId, const QString &row, const QString &slot,
                          QWidget *parent = nullptr);
};

// "Renumber Inventory": a yard walk. Stock numbers (or vehicle labels), rows and slots are
// scanned or typed row after row (Tab, Enter and Space move on to the next cell), validated
// against the pool, then written by the server in one call; each row shows what became of it.
class TfrmRenumberInventory : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmRenumberInventory(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmRenumberInventory() override;

    TAstaClientDataSet *adsTempInventory;
    TDBGrid *grdInventory;
    QPushButton *btnClearData;
    QPushButton *btnValidate;
    QPushButton *btnRenumber;
    QPushButton *btnClose;
    // Insert, delete and post of the walk's rows.
    TDBNavigator *dbNavigator;
    QAction *actCopyData;
    QAction *actPasteData;

    void PrepareData() override;
    void LoadData() override;

    // The walk as entered, and its validation written back into the table.
    QList<TRenumberEntry> Entries() const;
    // False (with the error shown, nothing added) when the stock # is no number.
    bool AddEntry(const QString &stock, const QString &row, const QString &slot);

public Q_SLOTS:
    void btnClearDataClick();
    void btnValidateClick();
    void btnRenumberClick();
    void actCopyDataExecute();
    void actPasteDataExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeEntries(const QList<TRenumberEntry> &entries);
    void showResultColumns(bool validation, bool done);
    void rowEdited(int column);
    // Tab, Enter and Space: Stock # to Row to Slot, and from Slot to the next row's Stock #.
    void moveToNextCell();
    void postPending();
    void copyColumn(const QString &fieldName);
    TRenumberLookups poolLookups();

    std::unique_ptr<TLocalTable> m_table;
    bool m_running = false;
};
