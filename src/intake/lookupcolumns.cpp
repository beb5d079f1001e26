/*
 * Replaces the drop-down list of a lookup combo box with a table and widens the box's item model
 * with further columns read from the lookup dataset. The table is filled once on the call and
 * again after the dataset opens, closes, posts or deletes. Column 0 stays the box's own; the fill
 * writes cells from column 1 on.
 */
#include "intake/lookupcolumns.h"

#include "common/money.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

QString cellText(const TField *field, const QVariant &value)
{
    // Just this one format goes through Money; a value that does not convert falls through to the
    // plain field text.
    if (field->DisplayFormat == QLatin1String("#,##0.00"))
        if (const std::optional<Money> amount = Money::fromVariant(value))
            return amount->format();
    return TField::ValueText(value);
}

void fillColumns(TDBLookupCombo *combo, const QList<std::pair<QString, QString>> &columns)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    TAstaClientDataSet *lookup = combo->LookupDataSet();
    if (!model)
        return;
    model->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const auto &column : columns)
        titles << column.second;
    model->setHorizontalHeaderLabels(titles);
    // The titles are already set, so a closed lookup still drops down with its headings.
    if (!lookup || !lookup->Active())
        return;
    // The box holds one item per lookup row, in the lookup's order; the first column is the
    // box's own text.
    for (int row = 0; row < model->rowCount() && row < lookup->RecordCount(); ++row) {
        for (int c = 1; c < columns.size(); ++c) {
            const TField *field = lookup->FindField(columns.at(c).first);
            // A column the lookup does not have becomes an empty cell, so the cells after it keep
            // their places.
            auto *item = new QStandardItem(field ? cellText(field, lookup->CellValue(row, field->Index())) : QString());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            model->setItem(row, c, item);
        }
    }
}

} // namespace

void ShowLookupColumns(TDBLookupCombo *combo, const QList<std::pair<QString, QString>> &columns)
{
    auto *view = new QTableView(combo);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(false);
    combo->setView(view);
    view->setMinimumWidth(480);
    fillColumns(combo, columns);
    // The box reads its rows first (its own connections come before these), then the columns.
    if (TAstaClientDataSet *lookup = combo->LookupDataSet()) {
        // The column list is copied, because the caller's list may be gone when a signal fires.
        const auto refill = [combo, columns] { fillColumns(combo, columns); };
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterPost,
                            &TAstaClientDataSet::afterDelete})
            QObject::connect(lookup, signal, combo, refill);
    }
}
