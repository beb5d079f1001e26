#pragma once

#include <QList>
#include <QString>

class TdmMain;

// Photo sizes of the pool and shrinking a photo before it is uploaded.

struct TPictureSize
{
    int Id = 0;
    QString Description;
    int Width = 426;
    int Height = 320;
    int Quality = 90;
};

// The sizes that are not larger (wider, higher or of higher JPEG quality) than the maximum;
// all of them without a maximum.
QList<TPictureSize> SizesWithin(const QList<TPictureSize> &sizes, const TPictureSize *maximum);

// A picture wider or higher than the target is stretched to exactly the target size (the
// proportions are not kept) and saved as JPEG of the target quality under its own file name in
// the folder; that path is returned. A picture within the target is returned as given. When the
// picture cannot be read or written, *error says so and the given path is returned.
QString ShrinkPictureFile(const QString &jpegPath, const TPictureSize &target, const QString &folder, QString *error);

// The data module's sizes: every row of pl_picture_size within the pool's img_max_size_id,
// read once per run.
QList<TPictureSize> LoadPictureSizes(TdmMain *dataModule);
// The id of the pool's default picture size, the one pictures are shrunk to (0: none).
int DefaultPictureSizeId(TdmMain *dataModule);
// The photo to upload: shrunk to the pool's img_default_size_id (426 x 320 at 90 without one)
// into the temporary folder; the given path, after a message, when that fails.
QString ShrinkPicture(TdmMain *dataModule, const QString &jpegPath);
