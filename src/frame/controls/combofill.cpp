/*
 * Fills choice boxes from dataset rows and can turn their drop-down into a table. FillComboBox
 * stores each row's id as item data, and ShowComboColumns later uses those ids to find the rows
 * again and add further columns. Refilling the box drops the added cells, so ShowComboColumns has
 * to run again after it.
 */
#include "frame/controls/combofill.h"

#include "frame/ucl/formatvalue.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

void FillComboBox(QComboBox *box, const TAstaClientDataSet *dataSet, const QString &textField, const QString &idField,
                  const TComboFill &options)
{
    box->clear();
    if (options.WithFirst)
        box->addItem(options.FirstText, options.FirstId);
    const bool open = dataSet && dataSet->Active();
    // A closed dataset or an unknown field leaves a null pointer here, which keeps the row loop
    // from starting.
    const TField *text = open ? dataSet->FindField(textField) : nullptr;
    const TField *id = open ? dataSet->FindField(idField) : nullptr;
    for (int row = 0; text && id && row < dataSet->RecordCount(); ++row)
        box->addItem(TField::ValueText(dataSet->CellValue(row, text->Index())), dataSet->CellValue(row, id->Index()));
    if (options.Select.isValid()) {
        // findData gives -1 for an id no item carries, which clears the choice unless
        // MissingShowsFirst turns it into 0. A valid Select also makes NoneSelected irrelevant.
        const int index = box->findData(options.Select);
        box->setCurrentIndex(index < 0 && options.MissingShowsFirst ? 0 : index);
    } else if (options.NoneSelected) {
        // Adding items to an empty box selects the first one, so an empty choice has to be set
        // explicitly.
        box->setCurrentIndex(-1);
    }
}

namespace {

// A cell of the drop-down's table as the grids show it: through its field's format, an amount
// without one in the money display.
QString columnText(const TField *field, const QVariant &value)
{
    if (!field->DisplayFormat.isEmpty())
        return FormatValue(field->DisplayFormat, value);
    return IsExactNumber(value) ? MoneyDisplayText(value) : TField::ValueText(value);
}

} // namespace

void ShowComboColumns(QComboBox *box, const TAstaClientDataSet *dataSet, const QString &idField,
                      const QList<std::pair<QString, QString>> &columns, int displayPlace)
{
    // Extra columns need the standard item model; a box with another model is left as it was.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    if (!model || columns.isEmpty())
        return;
    model->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, columns.at(c).second);
    // A table from an earlier call is kept and only gets new contents.
    auto *view = qobject_cast<QTableView *>(box->view());
    if (!view) {
        view = new QTableView(box);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->verticalHeader()->hide();
        view->setShowGrid(false);
        view->setWordWrap(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        box->setView(view);
    }
    const bool open = dataSet && dataSet->Active();
    const TField *id = open ? dataSet->FindField(idField) : nullptr;
    // Maps an id's text to its row. Where rows share an id, the last one replaces the earlier
    // ones.
    QHash<QString, int> rowOfId;
    for (int row = 0; open && row < dataSet->RecordCount(); ++row)
        if (idField.isEmpty())
            rowOfId.insert(QString::number(row), row);
        else if (id)
            rowOfId.insert(TField::ValueText(dataSet->CellValue(row, id->Index())), row);
    // An unknown field stays in the list as null, so positions keep matching the columns and its
    // cells come out blank.
    QList<const TField *> fields;
    for (const auto &column : columns)
        fields << (open ? dataSet->FindField(column.first) : nullptr);
    for (int item = 0; item < model->rowCount(); ++item) {
        const auto found = rowOfId.constFind(TField::ValueText(model->index(item, 0).data(Qt::UserRole)));
        // Starts at 1 because column 0 is the item itself, holding the box's text and id.
        for (int c = 1; c < fields.size(); ++c) {
            const QString text = found != rowOfId.cend() && fields.at(c)
                                     ? columnText(fields.at(c), dataSet->CellValue(*found, fields.at(c)->Index()))
                                     : QString();
            model->setItem(item, c, new QStandardItem(text));
        }
    }
    // Moves only the header section, so the box still reads column 0. With columns A, B, C and
    // displayPlace 2, the table shows B, C, A.
    if (displayPlace > 0 && displayPlace < model->columnCount())
        view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(0), displayPlace);
    view->resizeColumnsToContents();
    // Uses the column widths just fitted to their contents, plus both frame edges and 24 extra
    // pixels.
    int width = view->frameWidth() * 2 + 24;
    for (int c = 0; c < model->columnCount(); ++c)
        width += view->columnWidth(c);
    view->setMinimumWidth(width);
}
