#pragma once

#include "printing/dialogs/fieldchooser.h"
#include "printing/engine/layout.h"
#include "printing/engine/renderedpage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;
class TAstaClientDataSet;
class TDBGrid;

// What a grid print shows: the columns in order (a field of the dataset, or a custom column
// with its fixed value), their titles and widths, and the page's look.
struct TGridPrintSpec
{
    struct Column
    {
        QString Field; // empty for a custom column
        QString Title;
        double WidthMm = 25;
        QString Value; // a custom column's text
        QString Source; // a column read per row through ExtraValue (Field names it then)
        QString Mask;   // a number field's display format, so the print shows what the grid does
        QString Widest; // a value the column must print whole (a date of the field's kind)
        bool CheckBox = false; // shown as a check box: a check mark where ticked, else nothing
    };
    QList<Column> Columns;
    // The value of an extra source for a row of the dataset (0-based).
    std::function<QVariant(int row, const QString &source)> ExtraValue;
    QString Title;
    QString Footer;
    bool Striped = true;
    bool Landscape = false;
    double Magnification = 1;
};

// The columns the user chose, in order, with the grid's titles and widths; custom columns take
// their name as title, their value and their width in inches. A custom column whose value is
// one of the grid's extra print sources prints that source's value of each row.
TGridPrintSpec GridPrintSpec(TDBGrid *grid, const QStringList &chosen, const TCustomFields &custom);
// The layout of a grid print: title and column titles on every page, one row per record of
// Master, the date and time, the footer and "Page: n of m" at the bottom.
Layout GridPrintLayout(const TGridPrintSpec &spec);
// The pages of the grid print over the dataset (its current row is kept); empty with the
// reason in error when it could not be made.
QList<RenderedPage> RenderGridPrint(const TGridPrintSpec &spec, TAstaClientDataSet *dataSet, QString *error = nullptr);

// The grid print of a window: the field chooser under the window's caption, then the chosen
// columns in the shared preview; the footer is the default footer (the login user name) on the printer of the usage "DefaultReport". False when the
// user cancelled or nothing could be printed.
bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title, const QString &footer);
