#pragma once

#include "inventory/carcomments.h"

class QTabBar;

// "Comment Manager": the comments of every party of a vehicle in one window, a tab each
// (vehicle, vendor, representative, office, buyer, bidder, DPV partner, network copy). The
// caller sets the keys it knows and opens it with ExecuteDefault; only tabs with a key show.
// The keys are cleared again when the window closes.
class TfrmCommentManager : public TfrmEditCarComments
{
    Q_OBJECT

public:
    explicit TfrmCommentManager(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    enum Page { pgVehicle, pgVendor, pgRepresentative, pgOffice, pgBuyer, pgBidder, pgDpvVehicle, pgNetworkVehicle, PageCount };

    QTabBar *PageControl1;

    qint64 VehicleId = 0;
    qint64 VendorId = 0;
    qint64 OfficeId = 0;
    qint64 RepresentativeId = 0;
    qint64 BuyerCompanyId = 0;
    qint64 BidderId = 0;
    // Read from the vehicle when the window shows.
    qint64 DpvVehicleId = 0;
    qint64 NetworkVehicleId = 0;

    // The key of a page (0: the page is hidden).
    qint64 PageKey(int page) const;
    void ClearKeys();

public Q_SLOTS:
    void PageControl1Change(int page);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    qint64 OwnerId() const override;

private:
    // Shows the page's comments (none without a page or a key).
    void openPage(int page);

    int m_page = -1;
};

