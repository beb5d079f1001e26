#pragma once

#include <QString>

class TdmMain;

// A column of the login pool's row as a number; 0 when the row is not read or has no such
// column (pools without a setting have it off).
double PoolNumber(TdmMain *dataModule, const char *column);
// A column of the login pool's row as text; empty as above.
QString PoolText(TdmMain *dataModule, const char *column);
// The pool's photo counts of the auto-set buttons (img_photos_x, _y, _z), each 0 when unset.
struct TPhotoCounts
{
    int X = 0, Y = 0, Z = 0;
};
TPhotoCounts PoolPhotoCounts(TdmMain *dataModule);
