#pragma once

#include "printing/host/frbase.h"

// The shared host of the prints from the assignment query (pickup sheets, the police book):
// adsMaster reads the assignment rows of a list of ids with the yard, charge, loss, lien holder
// and owner columns those layouts print; it is open only while a report runs.
class TfrmFRAssignmentBase : public TfrmFRBase
{
    Q_OBJECT

public:
    explicit TfrmFRAssignmentBase(TdmMain *dataModule, QWidget *parent = nullptr);

    // Keeps the ids (integers joined by commas) and binds them as the text parameter
    // "assignment_id" of adsMaster. Any other text is refused with a message; the host then
    // holds no ids and the next run reads nothing.
    bool SetAssignmentIds(const QString &ids);
    QString AssignmentIds() const { return m_assignmentIds; }

    // The query adsMaster starts with.
    static QString AssignmentSql();

protected:
    void BeforeRun() override;
    void AfterRun() override;

private:
    QString m_assignmentIds;
};

// The invoice host: the assignment host with the invoice row of an id (nothing prints through it
// yet; the invoices of a later subsystem will).
class TfrmFRInvoiceBase : public TfrmFRAssignmentBase
{
    Q_OBJECT

public:
    explicit TfrmFRInvoiceBase(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsInvoice;
};
