#pragma once

#include "parties/buyers.h"
#include "parties/vendorstab.h"

class TFrameRegistry;

// The "Dealers" tab window. The companies that both consign and buy vehicles.
class TfrmDealers : public TfrmInsCompanies
{
    Q_OBJECT

public:
    explicit TfrmDealers(QWidget *parent = nullptr);
};

// Registers this subsystem's tab windows with the frame, and the desk's and editors' hooks.
void RegisterPartiesWindows(TFrameRegistry &registry);
