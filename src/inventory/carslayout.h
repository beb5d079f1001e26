#pragma once

#include <QString>
#include <QStringList>


class QWidget;
class TDataConnection;
class TdmMain;

// "Show Cars Layout": where the selected vehicles stand on their yard's map.

// The selected vehicles in stock-number order with their number in the selection (NUM); ids is a
// comma list of whole numbers (anything else is left out).
QString CarsLayoutSql(const QString &ids);
// The render entries of those vehicles: "num,row,slot", with row "ZZZZ" and slot "1" for a
// vehicle that has none.
QStringList CarsLayoutEntries(TDataConnection *connection, const QString &ids);

// Draws the yard's map with the vehicles into "map.jpg" of the run's temporary folder and hands
// it to the layout report; a yard without a map file is an error box.
void ShowCarsLayout(TdmMain &dataModule, QWidget *parent, const QString &ids, qint64 yardId, const QString &yardName);
