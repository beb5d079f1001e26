#pragma once

#include "frame/controls/dbgrid.h"

#include <QList>

// One title-sort list shared by several grids of a window. Its entries are field names alone:
// a title click on any of the grids flips a listed field, Ctrl+click appends a new field, a plain
// click makes it the only one (a new field enters ascending). The clicked grid then sorts by the
// listed fields it has and its selection is cleared; its current row stays current. Each grid
// keeps the order it last took, also over a re-read (ApplyGridSort after the open).
class TSharedTitleSort : public QObject
{
    Q_OBJECT

public:
    TSharedTitleSort(const QList<TDBGrid *> &grids, QObject *parent);

    const QList<TmyCustomSortField> &Fields() const { return m_fields; }
    // What a click on the field's title of the grid does.
    void TitleClick(TDBGrid *grid, const QString &field, Qt::KeyboardModifiers modifiers);

private:
    QList<TmyCustomSortField> m_fields;
};
