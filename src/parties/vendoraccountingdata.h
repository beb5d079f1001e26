#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>

#include <functional>
#include <optional>

class QLineEdit;

// The accounting transactions the server posted for one vendor company in the login pool
// (Execute takes the company id), and the posting or removal of an accounting period for this
// vendor or for all of the pool's vendors, for privileged users.
class TfrmVendorAccountingData : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmVendorAccountingData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsLastDate;
    QLineEdit *edtLastDate;
    QAction *actCreateVData;
    QAction *actDeleteVData;
    QAction *actCreateVPeriod;
    QAction *actDeleteVPeriod;

    // The period date asked (caption, proposed date); nothing on Cancel or a blank answer.
    std::function<std::optional<QDate>(const QString &caption, const QDate &proposed)> AskPeriodDate;
    std::function<void(const QString &text)> ShowError;

    int Execute(int id) override;
    // Runs one of the package's four procedures for the chosen period; false when cancelled
    // or the server said why not.
    bool RunPeriodAction(const QString &procedure, bool oneVendor);
    void ReadLastDate();
};
