#pragma once

class QWidget;
class TdmMain;

// The yard map editor of the vehicle subsystem, which the sale-day menu's "Map Drawing Tool"
// opens for one of the pool's yards (defaultYard: the session's default yard).
class TYardMapWindows
{
public:
    virtual void EditYardMap(QWidget *parent, TdmMain &dataModule, int yardId, bool defaultYard) = 0;

protected:
    ~TYardMapWindows() = default;
};
