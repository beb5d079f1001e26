#pragma once

#include "frame/bases/editgrid.h"

#include <functional>

// "Vendor Fee Plans (VFP)": every vendor fee plan of a vendor domain in one read-only list, the
// plans of its vendor companies and the domain's global plans (shown under "@GLOBAL VFPs" with
// minus the domain id as their code). Execute takes the vendor domain id.
class TfrmEditVFP : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditVFP(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QAction *actEditVFP;
    QAction *actEditGlobalVFP;
    QAction *actAssignGlobalVFP;

    void AddFilters() override;

    // The plan window of one vendor (a company id, or minus the vendor domain id for the
    // global plans) and the global assignments of a pool, bound by the vendors and buyers
    // subsystem; an action whose window is not bound stays disabled.
    static std::function<void(TdmMain *dataModule, QWidget *parent, int vendorId)> OpenVendorPlans;
    static std::function<void(TdmMain *dataModule, QWidget *parent, int poolId)> OpenGlobalAssignments;

public Q_SLOTS:
    void actEditVFPExecute();
    void actEditGlobalVFPExecute();
    void actAssignGlobalVFPExecute();

private:
    void updateActions();
};

// Opens the vendor fee plan list of the session's vendor domain.
void ShowVendorFeePlans(QWidget *parent, TdmMain *dataModule);

// The other fee plan windows the configuration window opens, bound by the vendors and buyers
// subsystem (each takes its key); a door whose window is not bound stays disabled.
struct TFeePlanWindows
{
    using Open = std::function<void(TdmMain *dataModule, QWidget *parent, int key)>;
    static Open BuyerPlans;     // a buyer domain id
    static Open BuyerSchedule;  // a buyer fee schedule id
    static Open VendorSchedule; // a seller fee schedule id
    static Open BuyerAutoFee;   // a buyer auto-fee set id
};
