#pragma once

#include "frame/bases/editgrid.h"

#include <functional>

class QLabel;

// "Charges": the charges of one vehicle (advance, auction and tow charges), as far as this
// version has them: the rows read only, by type, with the count and sum of the chosen type
// read on the server. A vehicle without a valid vendor fee plan has no charges to work on: the
// window says so and does not open. Execute takes the inventory id.
class TfrmEditCharges : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditCharges(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCar;
    QLabel *lblFooter;
    // The vehicle's vendor fee plan, once the window is open.
    qint64 PlanId = 0;
    std::function<void(const QString &text)> ShowError;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    // Reads the count and sum of the chosen type's charges on the server.
    void UpdateFooter();
};
