#pragma once

#include <QString>

class QTableWidget;
class QWidget;

// The grid print of a table as it shows: its visible columns under their titles, its rows in
// their order, each cell as its text (a check box as ticked or not), under the title on every
// page and the footer (the login user's name) at the bottom.
bool PrintTable(QWidget *owner, const QTableWidget *table, const QString &title, const QString &footer);
