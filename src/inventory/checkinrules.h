#pragma once

#include <QString>

// The rules of check-in barcodes that need no window: the fields of a paper title's barcode,
// the VIN (or own vehicle label) a check-in scan stands for, and the "VIN starts at position"
// values of the readers.

// A title barcode cut by its fixed columns; each value keeps its blanks, a short code leaves the
// later fields short or empty.
struct TTitleBarcode
{
    QString Vin;       // columns 1-20
    QString Year;      // 21-24
    QString Make;      // 25-37
    QString Model;     // 38-46
    QString BodyType;  // 47-55
    QString Mileage;   // 56-61
    QString TitleNum;  // 79-88
};
TTitleBarcode DecodeTitleBarcode(const QString &code);

// What a check-in scan is looked up by: a VIN, or the inventory id of one of the program's own
// vehicle labels (VIN mode only: 12 characters beginning "30", "42" or "43"). Cut to 20
// characters and trimmed. vinStart is the 1-based position of the VIN inside a longer code
// (VIN mode) or inside a title code (title mode); below 1 counts as 1.
QString CheckInLookupText(const QString &code, bool titleMode, int vinStart);

// The position a "VIN starts at position" setting stands for: its number, 1 when it is not one.
int VinStartFromSetting(const QString &setting);
// Whether a typed position may be kept: a whole number greater than 0.
bool IsValidVinStart(const QString &text);
