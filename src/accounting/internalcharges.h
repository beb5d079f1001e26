#pragma once

#include "frame/bases/editgrid.h"

#include <QDateTime>

#include <functional>

class QAction;
class QLabel;
class TGridFooter;
class QMenu;
class QPushButton;
class TfrmEditInternalChargeBase;

// "Internal Charges": the tows the yard ordered for one vehicle (tow in, relocations between
// the pool's yards, tow out), each with its charge lines, and what was paid for them. Records
// are added, edited and deleted through the kind's editor; a paid or reimbursed record opens
// read only, and only its payment or reimbursement may still be corrected. A scanned pickup or
// delivery label opens its record with the date preset, in order only (no pickup once
// delivered, no delivery before pickup), and then offers to move the vehicle on the yard.
// Execute takes the inventory id.
class TfrmEditInternalCharges : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditInternalCharges(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCarData;
    TAstaClientDataSet *adsStatement;
    TGridFooter *grdFooter; // the count and sum of the chosen filter's rows
    QLabel *lblChargeInfo;
    QLabel *lblPaymentInfo;
    QLabel *lblReimbursmentInfo;
    QPushButton *btnSetDates;
    QPushButton *btnPrint;
    QMenu *popGrid;
    QAction *actAddTowCharge;
    QAction *actAddRelocationCharge;
    QAction *actAddTowOutCharge;
    QAction *actEditCharge;
    QAction *actDeleteCharge;
    QAction *actRefreshCharge;
    QAction *actSetPaymentDate;
    QAction *actSetReimbursmentDate;
    QAction *actSetMainDates;
    QAction *actViewRelocationTicket;
    QAction *actPrintRelocationTicket;

    // Set by the caller before Execute, cleared when the window closes: add a tow-in record
    // at once and close; or open this record at once and close, with the pickup or the
    // delivery date preset (invalid: none).
    bool AddTowInOnOpen = false;
    qint64 OpenChargeId = 0;
    QDateTime PresetPickupDate;
    QDateTime PresetDeliveryDate;

    // Runs an editor modally (Execute(key, insert)); tests replace it to fill the editor.
    std::function<int(TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert)> RunEditor;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    void UpdateFooter();

public Q_SLOTS:
    void AddTowCharge();
    void AddRelocationCharge();
    void AddTowOutCharge();
    void EditCharge();
    void DeleteCharge();
    void SetPaymentDate();
    void SetReimbursmentDate();
    void SetMainDates();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readCar();
    QVariant carValue(const char *field) const;
    QVariant rowValue(const char *field) const;
    bool rowIsCurrent() const;
    // Inserts a record through the editor; on OK moves to it.
    void addRecord(TfrmEditInternalChargeBase &editor);
    // Edits the current record in the editor (its members set); true after OK.
    bool editRecord(TfrmEditInternalChargeBase &editor);
    // Runs a statement of adsStatement; the rows it touched, or -1 when it failed (shown).
    qint64 runStatement();
    void clearMembers();
    void updateActions();
    void showDetail();

    qint64 m_carYardId = 0;
};
