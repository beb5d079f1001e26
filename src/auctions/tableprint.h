#pragma once

#include "common/resultset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

class QTableWidget;
class QWidget;

// The grid print of a table as it shows: its visible columns under their titles, its rows in
// their order, each cell as its text (a check box as ticked or not), under the title on every
// page and the footer (the login user's name) at the bottom.
bool PrintTable(QWidget *owner, const QTableWidget *table, const QString &title, const QString &footer);

// The grid print of rows held on the client: the columns shown are (field, title) of columns,
// the checkBoxFields drawn as check boxes.
bool PrintRows(QWidget *owner, const QList<ColumnDesc> &columns, const QList<QVariantList> &rows,
               const QList<std::pair<QString, QString>> &shown, const QStringList &checkBoxFields, const QString &title,
               const QString &footer);
