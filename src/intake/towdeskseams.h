#pragma once

#include <QtGlobal>

class QWidget;
class TdmMain;

// The windows of other subsystems that the tow desk opens, each modal over the parent.
class TTowDeskWindows
{
public:
    // The caller company of a tow call, in the vendor editor of the session's vendor domain.
    virtual void EditCaller(TdmMain &dataModule, QWidget *parent, qint64 companyId) = 0;

protected:
    ~TTowDeskWindows() = default;
};
