#pragma once

#include <QAction>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMenu;
class TAstaClientDataSet;
class TdmMain;

// One form of a pool's PDF forms menu: the template's file name and how its query is found.
class TPDFMenuItem : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;

    QString FileName;
    int SupportLevel = 0;
};

// The data module's PDF forms: a pool's template filled with one vehicle's query row into the
// cache folder, and the filled forms of several vehicles merged into one file.
class TPdfFormService
{
public:
    explicit TPdfFormService(TdmMain *dataModule);

    // Shows the reason and returns an empty path when the vehicle, the template or the query
    // file is missing, or the form cannot be filled; else the filled file's path, which is also
    // added to the merge list.
    QString FillPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath);
    // The same for signature envelopes: the fields keep the template's names.
    QString FillAssureSignPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath);
    // Merges the list, in order, into the output and empties it; an empty list does nothing.
    // False (with the reason shown) when the merge failed; the list is then kept.
    bool MergePdfForms(const QString &outputPath);

    QStringList PdfMergeList;

    // Adds "PDF Forms" to the menu from the pool's forms (formdesc, formname, filename,
    // formhint, support_level, in order): a submenu per run of equal descriptions, one item per
    // form, enabled for a support level above 0; a click calls onClick with the item. The items
    // are owned by owner. Null, with nothing added, when the forms cannot be read.
    static QMenu *BuildFormsMenu(TAstaClientDataSet *forms, int poolId, QMenu *menu, QObject *owner,
                                 const std::function<void(TPDFMenuItem *item)> &onClick);
    // The same groups and items straight into menu, which is emptied first (a window whose
    // button is the forms menu). False, with the menu left empty, when the forms cannot be read.
    static bool FillFormsMenu(TAstaClientDataSet *forms, int poolId, QMenu *menu, QObject *owner,
                              const std::function<void(TPDFMenuItem *item)> &onClick);
    // The query file of a form by its support level: none for 1, the template's name with ".sdq"
    // for 2 and ".fdq" for 3. Any other level is refused: nothing, with the reason in *error.
    static std::optional<QString> QueryFileFor(const QString &caption, const QString &fileName, int supportLevel, QString *error);
    // The new output file of one vehicle's form: the "Cache" folder beside the program (made
    // when missing), the stock number (when given), "_" and the time.
    static QString CacheOutputPath(const QString &stockNumber);
    // One vehicle's form filled into output; false (after saying why) when no file was made.
    bool FillOneVehicle(const QString &vehicleId, const QString &templatePath, const QString &queryPath, const QString &output);

private:
    QString fill(const QString &vehicleId, const QString &templatePath, const QString &queryPath, bool signature);

    TdmMain *m_dm;
};
