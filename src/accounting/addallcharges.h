#pragma once

#include "common/money.h"

#include <QDialog>
#include <QVariantList>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmMain;

// "Add All Adv. Charges": every advance charge of the vehicle's plan (or of every plan) listed
// with today's date and an empty amount; the user types the amounts, and on OK the charges with
// an amount other than 0 are added to the vehicle at once, after a question.
class TfrmAddAllCharges : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAddAllCharges(QWidget *parent, TdmMain *dataModule);

    QLineEdit *edStock;
    QLineEdit *edVIN;
    QLineEdit *edYear;
    QLineEdit *edMake;
    QLineEdit *edModel;
    QTableWidget *gridCharges;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    // The vehicle's vendor fee plan.
    qint64 PlanId = 0;

    // 1 when OK was pressed (charges may have been added), else 0.
    int Execute(int inventoryId);
    // The charges the statement would add: the rows whose amount reads as an amount other than 0.
    int ChargesToAdd() const;
    // The first row whose amount cannot be read, with a message naming its charge; -1 when all
    // can (an empty amount is no charge).
    int UnreadableRow(QString *message) const;

public Q_SLOTS:
    void accept() override;

private:
    TdmMain *m_dataModule;
    int m_inventoryId = 0;
    // The copied columns of each listed charge, by row.
    QList<QVariantList> m_sources;
    void load();
    bool insertCharges();
    std::optional<Money> amountAt(int row, QString *message = nullptr) const;
};
