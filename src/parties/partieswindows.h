#pragma once

#include "frame/bases/notcardata.h"
#include "frame/capture/dropfiles.h"
#include "parties/buyers.h"

class TFrameRegistry;

// The "Vendors" tab window. The vendor companies of the login's vendor domain.
class TfrmInsCompanies : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmInsCompanies(QWidget *parent = nullptr)
        : TfrmNotCarData(parent)
    {
        SetNames("frmInsCompanies", QStringLiteral("Vendors"));
    }
    // Dropped files become documents of the one selected company (also on the Dealers tab).
    bool StoreDroppedFiles(const QStringList &files) override
    {
        return StoreDroppedDocuments(this, files,
                                     QStringLiteral("PowerOfAtty,HoldHarmless,CompanyMisc,TitleApproval,LetterOfGuarantee"),
                                     QStringLiteral("Zelto.Companies"));
    }
};

// The "Dealers" tab window. The companies that both consign and buy vehicles.
class TfrmDealers : public TfrmInsCompanies
{
    Q_OBJECT

public:
    explicit TfrmDealers(QWidget *parent = nullptr)
        : TfrmInsCompanies(parent)
    {
        SetNames("frmDealers", QStringLiteral("Dealers"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterPartiesWindows(TFrameRegistry &registry);
