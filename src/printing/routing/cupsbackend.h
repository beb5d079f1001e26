#pragma once

#include "routing/printerbackend.h"

#ifdef ZELTO_HAVE_CUPS

// The printers of the local CUPS server; trays are the choices of the PPD's InputSlot option,
// coded 256 upwards in the order the PPD lists them.
class CupsPrinterBackend : public PrinterBackend
{
public:
    static constexpr int FirstTrayCode = 256;
    QList<PrinterInfo> printers() const override;
    bool submit(const PrintJob &job, QString *error) override;
};

#endif
