#pragma once

#include "frame/bases/notcardata.h"

class TFrameRegistry;

// The "Buyers" tab window. The buyers of the login's buyer domain.
class TfrmBuyers : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmBuyers(QWidget *parent = nullptr)
        : TfrmNotCarData(parent)
    {
        SetNames("frmBuyers", QStringLiteral("Buyers"));
    }
};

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
