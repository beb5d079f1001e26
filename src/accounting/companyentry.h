#pragma once

#include "frame/bases/editdata.h"

// The base of the company A/R editors (a charge, a payment): the caller presets the company and
// its office (0: none) for one Execute; F12 answers like OK when none of its boxes has the focus.
class TfrmEditCompanyEntry : public TfrmEditData
{
    Q_OBJECT

public:
    using TfrmEditData::TfrmEditData;

    qint64 CompanyId = 0;
    qint64 FilingId = 0;

    int Execute(const QVariant &key, bool insert) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // Opens a lookup on the master's connection (nothing when there is none).
    void OpenLookup(TAstaClientDataSet *lookup);
    // The master's integer field; 0 when there is no row or no such field.
    qint64 MasterInteger(const char *field) const;
};
