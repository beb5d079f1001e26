#pragma once

#include "frame/history/loghistory.h"

// "Logging Orgbox History": the change history of one organisation entity (its record, its
// comments, its reports-to links and its licences). Execute takes the entity's id.
class TfrmLogHistoryOrgbox : public TfrmLogHistory
{
    Q_OBJECT

public:
    explicit TfrmLogHistoryOrgbox(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

protected:
    QString TypeLabel() const override;
    QString TrailTypes() const override;
};
