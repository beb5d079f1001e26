#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class TAstaClientDataSet;

// How FillComboBox lays out a choice box.
struct TComboFill
{
    // An item before the rows (a blank, or an "all" entry) and the id it carries.
    bool WithFirst = false;
    QString FirstText;
    QVariant FirstId;
    // The id to show once filled; unset shows the first item.
    QVariant Select;
    // Whether an id no item carries shows the first item rather than nothing.
    bool MissingShowsFirst = false;
    // Whether the box starts with nothing chosen when no id is asked for.
    bool NoneSelected = false;
};

// Refills a choice box from a dataset's rows: each item shows the row's textField and carries its
// idField (as the dataset gives it) as data. The rows are read in place, so the dataset's cursor,
// and any dataset that follows it, stays put. A closed dataset or a missing field leaves the box
// with only the first item.
void FillComboBox(QComboBox *box, const TAstaClientDataSet *dataSet, const QString &textField, const QString &idField,
                  const TComboFill &options = {});

// Shows a filled choice box's drop-down as a table: one column per (field, title) of the dataset
// rows the items came from, the first being the field the box shows. Items are matched to rows
// by their idField (an empty idField: each item carries its row's number); an item no row
// carries (an "all" entry) keeps its text alone. The box's own column shows at displayPlace
// among them (the others keep their order around it).
void ShowComboColumns(QComboBox *box, const TAstaClientDataSet *dataSet, const QString &idField,
                      const QList<std::pair<QString, QString>> &columns, int displayPlace = 0);
