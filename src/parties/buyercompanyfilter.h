#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <utility>

class QCheckBox;
class QDateEdit;
class QPushButton;
class TRadioGroup;

// What "Vehicles Purchased By Buyer" asks before it prints: whose vehicles (the bidder's or
// the whole company's), the sale dates and which of them by payment.
struct TBuyerCompanyFilter
{
    bool ForBidder = false;
    bool ForCompany = true;
    QString FromDate; // "DD-MMM-YYYY"
    QString ToDate;
    bool UnPaid = true;
    bool Paid = true;
};

// "Filter Vehicles by Buyer and Status ": the report's choices. A date picker showing its
// blank is an empty date, which OK refuses with the picker focused.
class TfrmBuyerCompany : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBuyerCompany(QWidget *parent = nullptr);

    TRadioGroup *rgReportFor; // "Bidder" (value "1"), "Company" (value "0")
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QCheckBox *chkPaid;
    QCheckBox *chkUnPaid;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Presets the dialog from the filter (the dates as "DD-MMM-YYYY"; an unreadable text is
    // an empty picker) and reads it back.
    void SetFilter(const TBuyerCompanyFilter &filter);
    TBuyerCompanyFilter Filter() const;
    // OK with an empty date: "Incorrect From Date." / "Incorrect To Date.", the dialog stays.
    bool FormCloseQuery();
    void accept() override;
};

// Shows the dialog over the filter (its dates preset) and fills the filter from it on OK; the
// modal result.
int ExecuteBuyerCompanyFilter(QWidget *parent, TBuyerCompanyFilter &filter);

// The first and the last day of the month before the one of today.
std::pair<QDate, QDate> PreviousMonth(const QDate &today);
// The report's condition on the vehicles' payment: both "1=1", paid only
// "nvl(I.is_paid,0)=1", unpaid only "nvl(I.is_paid,0)=0", neither "1=0".
QString BuyerCarsPaidCondition(bool paid, bool unpaid);
// Whose vehicles: the bidder, every bidder of the company (their ids, read by the caller and
// joined by commas), or "0" for nobody chosen.
QString BuyerCarsBuyerList(const TBuyerCompanyFilter &filter, qint64 bidderId, const QString &companyBidderIds);
