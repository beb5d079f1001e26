#pragma once

#include <QStringList>

class QWidget;
class TdmMain;

// The workstation's printers as the printing library lists them, which the editor offers the
// pool's shared printers from.
class TConfigurationPrinters
{
public:
    virtual QStringList WorkstationPrinters() = 0;

protected:
    ~TConfigurationPrinters() = default;
};
