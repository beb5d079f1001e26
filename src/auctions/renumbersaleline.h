#pragma once

#include "auctions/salelistrules.h"
#include "auctions/tabletitlesort.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmMain;

// "ReNumber Sale Line": the vehicles of a sale line get new run numbers (and perhaps another sale
// line of the auction) in the order their stock numbers are entered or scanned; the rest follow
// after the highest new number. The server writes all new places in one transaction, so a
// failure leaves the line as it was and the screen keeps its work for another try.
class TfrmRenumberSaleLine : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRenumberSaleLine(TdmMain *dataModule, QWidget *parent = nullptr);

    QTableWidget *grdTempSaleLine;
    QLineEdit *txtRunNumber;
    QLineEdit *txtStockNumber;
    QPushButton *btnSet;
    QPushButton *btnCheck;
    QComboBox *cmbSaleLine;
    QPushButton *btnClear;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnPrintGrid;

    // Reads the sale line unless recover asks for the kept work of the same sale line, and shows
    // the screen; the modal result (OK once the new places are written).
    int ExecuteRenumber(qint64 auctionId, qint64 saleLineId, bool recover);
    // Reads the sale line into the work list (the work is kept instead with keep).
    bool Load(qint64 auctionId, qint64 saleLineId, bool recover);

    const QList<TRenumberSaleRow> &Rows() const { return m_rows; }
    bool Checked() const { return m_checked; }

    // Replaceable so that a test can answer without a sound device.
    std::function<void()> Beep;

    void Set();
    void CheckNumbers();
    // Asks first unless sure.
    void ClearNewValues(bool sure = false);
    void ChooseSaleLine(int index);
    // A click on a column title: a sorted column turns round; another joins the sort with add
    // (Ctrl held) and otherwise sorts alone, ascending.
    void SortByTitle(int column, bool add);
    // The sort in force, first key first.
    QList<TTableTitleSort::Column> SortColumns() const;
    // Writes the new places; false (the error shown, the work kept) when the server refused.
    bool Renumber();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void sortRows();
    qint64 chosenLine() const;

    TdmMain *m_dataModule;
    QList<TRenumberSaleRow> m_rows;
    qint64 m_auctionId = 0;
    qint64 m_saleLineId = 0;
    QString m_saleLineName;
    bool m_checked = false;
    TTableTitleSort *m_titleSort;
};
