/*
 * Turns typed text into a checked Money amount, for a stand-alone line edit and for table cells.
 * ReadAmount applies the tests and Value() keeps its message in m_error. The delegate copies its
 * settings into each editor it creates and commits through that editor's Value(), so both follow
 * the same rules.
 */
#include "frame/controls/moneyedit.h"

std::optional<Money> ReadAmount(const QString &typed, const QString &fieldName, QString *message, const TAmountLimits &limits)
{
    const QString text = typed.trimmed();
    const auto refuse = [&](const QString &why) {
        if (message)
            *message = QStringLiteral("%1: \"%2\" %3").arg(fieldName, text, why);
        return std::nullopt;
    };
    const std::optional<Money> amount = Money::parse(text);
    if (!amount)
        return refuse(QStringLiteral("is not an amount."));
    // Amounts kept to fewer decimals than Money holds are refused, not rounded: the database
    // would round them without a word.
    qint64 unit = 1;
    // With 2 decimals the loop runs for i = 2 and 3 and unit becomes 100: 12.34 is 123400 units
    // and passes, while 12.345 is 123450, leaves 50 and is refused.
    for (int i = qMax(0, limits.Decimals); i < 4; ++i)
        unit *= 10;
    if (amount->units() % unit != 0)
        return refuse(QStringLiteral("has more than %1 decimals.").arg(limits.Decimals));
    if (*amount > limits.Largest || *amount < -limits.Largest)
        return refuse(QStringLiteral("is larger than %1.").arg(limits.Largest.format()));
    if (message)
        message->clear();
    return amount;
}

TMoneyEdit::TMoneyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

std::optional<Money> TMoneyEdit::Value() const
{
    // Empty text has to be settled first because ReadAmount refuses it.
    if (EmptyIsZero && text().trimmed().isEmpty()) {
        m_error.clear();
        return Money();
    }
    return ReadAmount(text(), FieldName.isEmpty() ? accessibleName() : FieldName, &m_error, Limits);
}

QWidget *TMoneyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new TMoneyEdit(parent);
    edit->setFrame(false);
    edit->FieldName = FieldName;
    edit->Limits = Limits;
    edit->EmptyIsZero = EmptyIsZero;
    return edit;
}

void TMoneyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<TMoneyEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void TMoneyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<TMoneyEdit *>(editor);
    if (!edit)
        return;
    const std::optional<Money> amount = edit->Value();
    if (!amount) {
        // The model has not been written yet, so the index still shows the old figure for the
        // message.
        const QString kept = index.data(Qt::DisplayRole).toString().trimmed();
        Q_EMIT Refused(index, kept.isEmpty() ? edit->Error() : QStringLiteral("%1 It stays %2.").arg(edit->Error(), kept));
        return;
    }
    model->setData(index, amount->format(), Qt::EditRole);
}
