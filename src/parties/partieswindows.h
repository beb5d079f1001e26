#pragma once

#include "frame/bases/notcardata.h"
#include "frame/capture/dropfiles.h"
#include "parties/vendorstab.h"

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
    // Dropped files become documents of the one selected bidder.
    bool StoreDroppedFiles(const QStringList &files) override
    {
        return StoreDroppedDocuments(this, files, QStringLiteral("DriverLicense,PermToBid,BuyerMisc"),
                                     QStringLiteral("Zelto.People"));
    }
};

// The "Dealers" tab window. The companies that both consign and buy vehicles.
class TfrmDealers : public TfrmInsCompanies
{
    Q_OBJECT

public:
    explicit TfrmDealers(QWidget *parent = nullptr);
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterPartiesWindows(TFrameRegistry &registry);
