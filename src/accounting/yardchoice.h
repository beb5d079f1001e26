#pragma once

#include <QString>

class QComboBox;
class TAstaClientDataSet;

// The yards a payment run chooses from: "@ALL", "@ALL Network Yards" (-22) and "@ALL Non-Network
// Yards" (-11), then the pool's yards (parameter pool_id), own yards before network yards, a
// network yard's name followed by " - (Network)". withVehicles keeps only the yards that hold a
// vehicle of the pool. Columns: id, name, short_name, network.
QString YardChoiceSql(bool withVehicles);

// The drop-down of a box filled from that list: "Yard Name", "Yard Code", "Network", "Yard ID".
void ShowYardChoiceColumns(QComboBox *box, const TAstaClientDataSet *yards);
