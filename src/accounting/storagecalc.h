#pragma once

#include "common/money.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Storage Calculator": the days between two of a vehicle's dates and what storage for them
// costs at a rate per day after some free days. A help for the user: it writes nothing.
class TfrmStorageCalc : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmStorageCalc(QWidget *parent = nullptr);

    QLabel *lblFirstDate;
    QLabel *lblSecondDate;
    QDateEdit *edFirstDate;
    QDateEdit *edSecondDate;
    QLineEdit *edRate;
    QLineEdit *edFreeDays;
    QLineEdit *edTotalDays;
    QLineEdit *edTotalAmount;
    QCheckBox *cbCountFirstDate;
    QPushButton *btnCalculate;
    QPushButton *btnClose;

    struct TFigures
    {
        QString TotalDays;
        QString TotalAmount;
    };
    // The days from first to second (the first day counted when countFirst), and the amount of
    // the days after the free ones at the rate, never below 0, exact and shown "#,##0.00". A
    // figure that cannot be worked out (a missing date, a rate that is not an amount) reads "0";
    // free days that are not a whole number count 0.
    static TFigures Compute(const QDate &first, const QDate &second, bool countFirst, const QString &freeDays,
                            const QString &rate);

    // An empty date shows blank and reads as no date.
    void SetDate(QDateEdit *edit, const QDate &date);
    QDate Date(const QDateEdit *edit) const;

public Q_SLOTS:
    void Calculate();
};

// Opens the calculator with the two dates (texts in the workstation's short date format, or
// "DD-MON-YYYY") under their captions and the rate per day; the dates come back as
// "DD-MON-YYYY" texts of the dates shown at close, the rate as the rate box's amount (0 when
// it is not one). Returns the total amount shown at close (0 when it cannot be read).
Money ShowStorageCalculator(QString &firstDate, const QString &firstCaption, QString &secondDate, Money &rate,
                            const QString &secondCaption, QWidget *parent = nullptr);
