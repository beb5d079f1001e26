#pragma once

#include "auctions/salelistrules.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TdmMain;
class TRadioGroup;

// "Move/Add Vehicle into Sale Line": a list of stock numbers typed, scanned or pasted in run
// order, checked against the database row by row, then placed into the sale line by one server
// call that names the stock numbers it refused. Close gives OK so that the caller reloads.
class TfrmBuildSaleLine : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBuildSaleLine(TdmMain *dataModule, QWidget *parent = nullptr);

    enum Column { ColStock, ColRun, ColNewStock, ColValidated, ColMessage, ColReady, ColDone, ColDoneMessage, ColumnCount };

    qint64 AuctionId = 0;
    qint64 SaleLineId = 0;

    QLabel *lblAuction;
    QLabel *lblSaleLine;
    QTableWidget *grdTempSaleLine;
    TRadioGroup *rgInputType;
    QLineEdit *edStartRunNumber;
    QPushButton *btnValidate;
    QPushButton *btnMoveAdd;
    QPushButton *btnClearData;
    QPushButton *btnPaste;
    QPushButton *btnCopy;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QAction *actEditCar;

    // Shows the window on the sale line of the auction with an empty list; the modal result.
    int Execute(qint64 auctionId, qint64 saleLineId);

    const QList<TSaleListRow> &Rows() const { return m_rows; }
    void AddEntry(const QString &stock, const QString &runNumber = QString());
    bool ByRunNumber() const;
    void SetInputType(int type);

    void ClearData();
    void Validate();
    void MoveAdd();
    void PasteStockNumbers(const QString &text);
    void CopyStockNumbers();
    void CopyColumn(int column);
    // The list through the grid print: the shown columns to choose from, the caption as title.
    void Print();
    // Leaving "Start Run #": false (and the information shown) when it is not 1 to 999.
    bool CheckStartRunNumber();
    void EditCar();

private:
    void render();
    void cellEdited(int row, int column);
    TSaleListCheck checkStock(qint64 stock);
    QString stockOfId(qint64 inventoryId);
    // The database's answers for every stock number of the list, read in one call.
    void checkAll();

    TdmMain *m_dataModule;
    QList<TSaleListRow> m_rows;
    bool m_processing = false;
    // Answers of the current validation, by stock number; labels looked up, by vehicle id.
    QHash<qint64, TSaleListCheck> m_checked;
    QHash<qint64, QString> m_labels;
};
