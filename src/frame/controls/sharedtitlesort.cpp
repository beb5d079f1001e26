#include "frame/controls/sharedtitlesort.h"

#include "frame/controls/titlesort.h"
#include "frame/datamodule/astaclientdataset.h"

TSharedTitleSort::TSharedTitleSort(const QList<TDBGrid *> &grids, QObject *parent)
    : QObject(parent)
{
    for (TDBGrid *grid : grids) {
        // The grid's own sort stays off: its title clicks come here with the keys held.
        grid->SetTitleSortEnabled(false);
        connect(grid, &TDBGrid::TitleButtonClicked, this, [this, grid](const QString &field) {
            const auto *header = static_cast<const TDBGridHeader *>(grid->horizontalHeader());
            TitleClick(grid, field, header->ClickModifiers());
        });
    }
}

void TSharedTitleSort::TitleClick(TDBGrid *grid, const QString &field, Qt::KeyboardModifiers modifiers)
{
    ClickTitleSort(m_fields, field.toUpper(), modifiers.testFlag(Qt::ControlModifier));
    // A field only the other grid has cannot order this one's rows: it is passed over.
    QList<TmyCustomSortField> own;
    for (const TmyCustomSortField &f : std::as_const(m_fields))
        if (grid->ColumnOfField(f.Name) >= 0)
            own << TmyCustomSortField{grid->SortFieldName(f.Name), f.Descending};
    grid->SetSortFields(own);
    grid->ApplyGridSort();
    grid->clearSelection();
    // Clearing took the mark off the current row of a single-selection grid: it is put back.
    if (!grid->MultiSelect() && grid->currentIndex().isValid())
        grid->selectRow(grid->currentIndex().row());
}
