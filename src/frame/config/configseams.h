#pragma once

#include <QStringList>

class QWidget;
class TdmMain;

// The configuration editor's "Domain Documents": the documents window of a web domain (0 when
// the pool or the page serves none).
class TConfigurationWindows
{
public:
    virtual void DomainDocuments(TdmMain &dataModule, QWidget *parent, qint64 domainId) = 0;

protected:
    ~TConfigurationWindows() = default;
};

// The workstation's printers as the printing library lists them, which the editor offers the
// pool's shared printers from.
class TConfigurationPrinters
{
public:
    virtual QStringList WorkstationPrinters() = 0;

protected:
    ~TConfigurationPrinters() = default;
};
