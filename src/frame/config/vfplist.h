#pragma once

#include "frame/bases/editgrid.h"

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

public Q_SLOTS:
    void actEditVFPExecute();
    void actEditGlobalVFPExecute();
    void actAssignGlobalVFPExecute();

private:
    void updateActions();
};

// Opens the vendor fee plan list of the session's vendor domain.
void ShowVendorFeePlans(QWidget *parent, TdmMain *dataModule);
