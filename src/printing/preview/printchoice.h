#pragma once

#include "printing/routing/printerbackend.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The preview's print dialog: a printer of the routing's back end, its tray, copies and
// collation. The job given in is the proposal (the printer routing chose for the preview);
// job() is what the user chose.
class TfrmPrintChoice : public QDialog
{
    Q_OBJECT

public:
    TfrmPrintChoice(const QList<PrinterInfo> &printers, const PrintJob &proposal, QWidget *parent = nullptr);
    PrintJob job() const;

    QComboBox *cmbPrinter = nullptr;
    QComboBox *cmbTray = nullptr;
    QSpinBox *spnCopies = nullptr;
    QCheckBox *chkCollate = nullptr;

private:
    void listTrays();

    QList<PrinterInfo> m_printers;
    PrintJob m_proposal;
};

// Shows the dialog over the printers with the proposal; on OK the job becomes the user's choice.
// False when cancelled.
bool ChoosePrintJob(const QList<PrinterInfo> &printers, PrintJob &job, QWidget *parent);
