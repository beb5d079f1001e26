#pragma once

#include "printing/engine/renderedpage.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;
class TAstaClientDataSet;
class TdmMain;

// The printer usage every graphic label prints to.
extern const QString kLabelPrinterUsage; // "LabelPrinter"

// The text labels' output: the client INI's [Labels] TextDevice (a printer device or a file),
// never a name that comes with the label's data.
QString TextLabelDevice();

// The label's data: the query with pool_id set to the pool and, when it declares :assignment,
// the condition on one record bound as a number ("id = :assignment_id"; "1=1" for id 0), so no
// value ever becomes SQL text. The query is left closed.
void PrepareLabelQuery(TAstaClientDataSet *data, const QString &query, int poolId, qint64 id);

// The pages of one graphic label for the data's current record, built on the label stock's
// layout (when the file exists). False with the reason ("Unknown field : NAME").
bool RenderLabelMacro(TAstaClientDataSet *data, const QString &macro, const QString &layoutFile, QList<RenderedPage> *pages,
                      QString *error);
// One graphic label for the data's current record printed to the usage. False with the reason
// when it could not be made or did not go to the printer; false without one when the usage has
// no printer to take it.
bool PrintLabelMacro(TAstaClientDataSet *data, const QString &macro, const QString &usage, const QString &layoutFile,
                     QString *error);
// One text label for the data's current record, written anew to the output; an empty output
// writes nothing. False with the reason when a field is unknown or the output cannot be opened
// or written to the end.
bool WriteLabelText(TAstaClientDataSet *data, const QStringList &lines, bool skipBlankLines, const QString &output,
                    QString *error);

// What label printing does outside; tests replace them.
struct TLabelPrintHooks
{
    // The pages of one graphic label to the usages (PrintReportToUsages); false when they did not
    // go out, with the reason unless the usage had no printer.
    std::function<bool(const QList<RenderedPage> &pages, const QString &usages, QString *error)> PrintPages;
    // The label stock's layout, label.frf in the shared reports folder.
    std::function<QString(TdmMain *dataModule)> LayoutFile;
    // Shows the dialog modally; its exec() unless a test answers it.
    std::function<int(QDialog *dialog)> Exec;
};
TLabelPrintHooks &LabelPrintHooks();

// "Print Label": the pool's labels and the number of copies.
class TfrmLabelSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLabelSelect(TdmMain *dataModule, QWidget *parent = nullptr);

    // Reads the pool's labels into the choice (shown by name).
    void OpenLabels();
    // Only the copies are asked (the label is the caller's).
    void HideLabelChoice();

    TAstaClientDataSet *adsLabels = nullptr; // the pool's labels
    TAstaClientDataSet *adsData = nullptr;   // the chosen label's data
    QComboBox *cmbLabel = nullptr;
    QSpinBox *spnCopies = nullptr;

    // OK without a label shows "Please select label you want to print" and stays open.
    void accept() override;

private:
    TdmMain *m_dm;
    QLabel *m_labelCaption = nullptr;
    bool m_askLabel = true;
};

// The label chosen in the dialog printed for the vehicle, once per copy.
void PrintLabelForCar(TdmMain *dataModule, qint64 vehicleId, int labelId, int copies);
// Asks for the copies only, then prints the macro for each id of the comma text (a non-number
// counts as 0, meaning all records; empty items are no ids, and a text without ids prints
// nothing and asks nothing). skipBlankLines is the label's own setting, for text labels.
void PrintMacroLabels(TdmMain *dataModule, const QString &ids, const QString &macro, const QString &query, int copies,
                      bool skipBlankLines);
// The macro for one id, the copies given, without asking.
void PrintMacroLabel(TdmMain *dataModule, qint64 id, const QString &macro, const QString &query, int copies,
                     bool skipBlankLines);
// The pool's file label (the first label named FILE ... LABEL) for a vehicle; none, nothing.
void PrintFileLabel(TdmMain *dataModule, qint64 vehicleId);
