#pragma once

#include "frame/bases/accountdoors.h"
#include "frame/tabs/seam.h"

#include <QList>

// The company account windows as a test sees them, provided while the recorder lives: each
// opening as {window, company, subject, vehicle}.
class AccountDoorsRecorder final : public TCompanyAccountDoors
{
public:
    QList<QList<qint64>> opened;

    void Open(TdmMain *, QWidget *, Window window, qint64 companyId, qint64 subject, qint64 inventoryId) override
    {
        opened.append({window, companyId, subject, inventoryId});
    }

private:
    TSeamScope<TCompanyAccountDoors> m_scope{*this};
};
