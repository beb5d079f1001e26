#pragma once

#include "common/money.h"

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QString>

#include <optional>

// What an amount column takes: its decimals and its largest amount either way (numeric(12, 2)
// by default).
struct TAmountLimits
{
    int Decimals = 2;
    Money Largest = Money::fromCents(999'999'999'999);
};

// A typed amount for a field: what Money::parse reads (the workstation's notation, then the one
// amounts are shown in), with no more decimals than the field keeps and within its range; else
// nullopt and *message names the field and says why ("Amount: \"12a\" is not an amount.").
// Empty text is refused too; callers that take it as 0 or as no amount check for it first.
std::optional<Money> ReadAmount(const QString &typed, const QString &fieldName, QString *message, const TAmountLimits &limits = {});

// A line edit for one amount: shows it as "#,##0.00" and reads back what a person types.
class TMoneyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TMoneyEdit(QWidget *parent = nullptr);

    // The field's name in messages (the accessible name when empty).
    QString FieldName;
    TAmountLimits Limits;
    // Whether empty text reads as 0.00 (else it is refused).
    bool EmptyIsZero = true;

    void SetValue(Money amount) { setText(amount.format()); }
    // The typed amount; nullopt with Error() saying why when the text is none.
    std::optional<Money> Value() const;
    QString Error() const { return m_error; }

private:
    mutable QString m_error;
};

// The editor of an amount column of a table: what is typed is read as TMoneyEdit reads it and
// the cell shows it as "#,##0.00"; text that is no amount is not stored: the cell keeps the
// figure it had and Refused says why, for the window to tell the user.
class TMoneyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString FieldName;
    TAmountLimits Limits;
    bool EmptyIsZero = true;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

Q_SIGNALS:
    // The typed text was refused ("Amount: \"12a\" is not an amount. It stays 100.00.").
    void Refused(const QModelIndex &index, const QString &message) const;
};
