#pragma once

class TdmMain;

// The print engine's part of a login, which the data module asks for once the session's user,
// pool and rules are known and before any window can print.
class TSessionPrinters
{
public:
    // Fills the session's printer key and the printers of its usages from the pool's defaults
    // and the workstation's routing. A routing that cannot be read leaves the usages unset
    // (a print then offers the printer set-up); it never stops the login.
    virtual void LoadPrinterRouting(TdmMain &dataModule) = 0;

protected:
    ~TSessionPrinters() = default;
};
