/*
 * Puts up a modal dialog in which the user picks a printer, one of its trays, the copies and
 * collation. The proposed job sets the starting values and is kept, so the tray list can be
 * rebuilt whenever another printer is chosen. On acceptance the widgets are read back into a copy
 * of that proposal, which then replaces the caller's job.
 */
#include "printing/preview/printchoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

TfrmPrintChoice::TfrmPrintChoice(const QList<PrinterInfo> &printers, const PrintJob &proposal, QWidget *parent)
    : QDialog(parent)
    , m_printers(printers)
    , m_proposal(proposal)
{
    setObjectName(QStringLiteral("frmPrintChoice"));
    setWindowTitle(QStringLiteral("Print"));
    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbTray = new QComboBox(this);
    cmbTray->setObjectName(QStringLiteral("cmbTray"));
    spnCopies = new QSpinBox(this);
    spnCopies->setObjectName(QStringLiteral("spnCopies"));
    spnCopies->setRange(1, 1000);
    spnCopies->setValue(qBound(1, proposal.copies, 1000));
    chkCollate = new QCheckBox(QStringLiteral("Collate"), this);
    chkCollate->setObjectName(QStringLiteral("chkCollate"));
    chkCollate->setChecked(proposal.collate);
    for (const PrinterInfo &p : std::as_const(m_printers))
        cmbPrinter->addItem(p.name);
    // A printer that is not listed gives -1, which qMax turns into 0, the first printer.
    cmbPrinter->setCurrentIndex(qMax(0, cmbPrinter->findText(proposal.printer)));
    listTrays();
    // Connected only now because the first addItem already changes the current index; the direct
    // call above does the first fill.
    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, &TfrmPrintChoice::listTrays);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_printers.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Printer:"), cmbPrinter);
    form->addRow(QStringLiteral("Tray:"), cmbTray);
    form->addRow(QStringLiteral("Copies:"), spnCopies);
    form->addRow(QString(), chkCollate);
    form->addRow(buttons);
}

void TfrmPrintChoice::listTrays()
{
    cmbTray->clear();
    const int index = cmbPrinter->currentIndex();
    if (index < 0 || index >= m_printers.size())
        return;
    for (const PrinterTray &tray : m_printers.at(index).trays)
        cmbTray->addItem(tray.name, tray.code);
    // The proposed tray counts only on the proposed printer: with code 4 proposed on B, switching
    // to A picks A's first tray, and going back to B picks code 4 again.
    const int proposed = cmbTray->findData(m_proposal.trayCode);
    cmbTray->setCurrentIndex(m_printers.at(index).name == m_proposal.printer && proposed >= 0 ? proposed : 0);
}

PrintJob TfrmPrintChoice::job() const
{
    // Starting from the proposal keeps the values of job fields the dialog does not show.
    PrintJob job = m_proposal;
    job.printer = cmbPrinter->currentText();
    job.trayName = cmbTray->currentText();
    // Without trays the index is -1, so the job gets code 0 and an empty tray name.
    job.trayCode = cmbTray->currentIndex() >= 0 ? cmbTray->currentData().toInt() : 0;
    job.copies = spnCopies->value();
    job.collate = chkCollate->isChecked();
    return job;
}

bool ChoosePrintJob(const QList<PrinterInfo> &printers, PrintJob &job, QWidget *parent)
{
    TfrmPrintChoice dialog(printers, job, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    job = dialog.job();
    return true;
}
