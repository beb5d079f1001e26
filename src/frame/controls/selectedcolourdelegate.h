#pragma once

#include <QBrush>
#include <QStyledItemDelegate>

// For item views whose cells carry their own background colour: a selected cell keeps the
// selection's background and shows its colour in its text instead, so the colour stays
// readable on the current row.
class TSelectedColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::BackgroundRole);
        if ((option->state & QStyle::State_Selected) && colour.isValid())
            option->palette.setBrush(QPalette::HighlightedText, colour.value<QBrush>());
    }
};
