#pragma once

#include "frame/ucl/storednames.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The rules of vehicle photos that need no window: how stored files are sorted into photos and
// other files, which local files the photos daemon takes and in which slots they land, the
// camera's crop frame, the picture preview's layout and the batch an auto-set takes.

// The twelve slots' captions and hints, by slot number 1..12.
QString PhotoSlotCaption(int slot);
QString PhotoSlotHint(int slot);
// The slot number at a grid position: three rows of four, row 1 slots 1, 2, 7, 8.
int PhotoSlotAt(int row, int column);

// The vehicle's stored files split into photos (the server list) and other files (upper-cased).
// A ".JPG" with at most one "_" is a photo; any other name is one only when a slot names it.
struct TStoredNameSort
{
    QStringList Photos;
    QStringList Others;
};
TStoredNameSort SortStoredNames(const QStringList &names, const QStringList &slotNames);


// The photos daemon's file names: twelve digits, "(" a digit ")", "_", anything, ".JPG".
bool IsDaemonPhotoName(const QString &fileName);
// Characters 3 to 12 of the name as a number (the inventory id or stock number).
qint64 DaemonVehicleNumber(const QString &fileName);
// The first index j of the sorted names at which n names in a row belong to one vehicle;
// -1 when no complete set is there.
int FindDaemonSet(const QStringList &sortedNames, int n);
// The slot of each file of a set of n: with the stock photo last, files 2..n go to slots
// 1..n-1 and file 1 to slot n; otherwise file k to slot k. Index k-1 holds file k's slot.
QList<int> DaemonSlots(int n, bool stockLast);

// The camera's crop frame for a requested picture size on a video size: the frame is two
// pixels larger than the picture; it shrinks to the video width, then to the video height,
// keeping its proportions (halves round to even). Sizes below 10 count as 200.
QSize CropFrameSize(int width, int height, const QSize &video);
// The picture the frame cuts: one pixel inside on every side.
inline QSize CroppedPictureSize(const QSize &frame) { return frame - QSize(2, 2); }

// The picture preview's cells for a count of pictures on a panel: four columns and three rows
// from 10 pictures, three and three from 7, else three columns and two rows.
QList<QRect> PreviewCells(int count, int width, int height);
// Which local file each shown position holds (file indexes, -1 hidden) for the selection s of
// l files: the stock photo last when stockLast, taken one file back with autoAdvance.
QList<int> PreviewFiles(int count, int selected, int fileCount, bool autoAdvance, bool stockLast);

// What an auto-set of count photos takes from a list of files starting at the selection:
// the files for slots 1, 2, ... in order (the stock photo, when there is one, last), and the
// selection afterwards.
struct TAutoSetPlan
{
    QList<int> Files;     // file index for slot n at n-1
    int StockFile = -1;   // the stock-number photo's file, -1 without one
    int Selection = -1;   // the selected file after the batch
};
TAutoSetPlan PlanAutoSet(int selected, int fileCount, int count, bool stockLast, bool autoAdvance);

// The claim number search of the editor: '%' + the text upper-cased with every character that
// is not a letter or digit removed + '%'.
QString ClaimSearchPattern(const QString &typed);
