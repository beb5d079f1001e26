#pragma once

#include "frame/controls/dbgrid.h"

// A search box over a grid holds the whole text typed so far: each change searches the grid's
// search column afresh (the grid's own typing buffer would add the box's text to what it has).
// False, and no move, when no row starts with the text; an empty text only forgets the search.
inline bool SearchGridFor(TDBGrid &grid, const QString &text)
{
    grid.ResetSearch();
    return !text.isEmpty() && grid.IncrementalSearch(text);
}
