#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;
class TdmMain;

// "Sale Line Reserve Fee": the default layout of one sale line of the pool (0: the layout of any
// sale line), the run-number slots that are copied onto an auction: slots are added at the end,
// blocked, marked prime, given a fee or deleted, each action on the selected slots through one
// server routine.
class TfrmSaleLineReserveFee : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSaleLineReserveFee(TdmMain *dataModule, QWidget *parent = nullptr);

    enum Column { ColRun, ColFee, ColBlocked, ColPrime, ColumnCount };

    QString TitlePrefix;

    QComboBox *cmbFilter;
    QTableWidget *grdMaster;
    QPushButton *btnAddRunNumbers;
    QPushButton *btnBlock;
    QPushButton *btnUnblock;
    QPushButton *btnMarkPrime;
    QPushButton *btnClearPrime;
    QPushButton *btnSetFee;
    QPushButton *btnDelete;
    QPushButton *btnExit;

    // Asks for a text (title, prompt, the answer in and out); false when cancelled. Replaceable
    // so that a test can answer.
    std::function<bool(QWidget *parent, const QString &title, const QString &prompt, QString &answer)> PromptText;

    // Shows the layout of the sale line; the modal result.
    int Execute(qint64 saleLineId);
    // Reads the layout; false (the error shown) when it could not be read.
    bool Reopen();
    qint64 SaleLineId() const { return m_saleLineId; }
    int SlotCount() const { return int(m_slots.size()); }
    // The slot of a grid row: its position, fee, blocked and prime.
    QVariantList Slot(int row) const { return m_slots.value(row); }
    void SelectRows(const QList<int> &rows);

    void AddRunNumbers();
    void SetColumn(const QString &column, int value, const QString &question);
    void SetFee();
    void DeleteSlots();
    void ApplyFilter(int index);

private:
    QString selectedIds() const;
    bool run(const QString &sql, const QList<QPair<QString, QVariant>> &values);
    void render();
    void updateButtons();
    void feeEdited(int row, int column);

    TdmMain *m_dataModule;
    qint64 m_saleLineId = 0;
    // Per grid row: id, seq_order, reserve_fee, blocked, prime.
    QList<QVariantList> m_slots;
    bool m_rendering = false;
};
