/*
 * Decides which photo sizes a pool may use and shrinks a JPEG to the pool's default size before
 * upload. ShrinkPicture is the full path: it takes the list from LoadPictureSizes, picks the
 * default size from it and lets ShrinkPictureFile do the work on the file. The list is kept in
 * static variables after the first successful load, so later calls do not query again. A picture
 * that cannot be shrunk does not stop the caller, which gets the original path back.
 */
#include "frame/services/pictures.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Gives 0 for a missing data module, a closed or empty pool query and an unknown column alike;
// callers look that 0 up as a size id and normally find none.
int poolInt(TdmMain *dm, const char *column)
{
    if (!dm || !dm->qryPool || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return 0;
    const TField *field = dm->qryPool->FindField(QString::fromLatin1(column));
    return field ? int(field->AsInteger()) : 0;
}

// The pointer leads into the given list, so it is valid only while that list lives unchanged.
const TPictureSize *findSize(const QList<TPictureSize> &sizes, int id)
{
    for (const TPictureSize &size : sizes) {
        if (size.Id == id)
            return &size;
    }
    return nullptr;
}

} // namespace

QList<TPictureSize> SizesWithin(const QList<TPictureSize> &sizes, const TPictureSize *maximum)
{
    if (!maximum)
        return sizes;
    QList<TPictureSize> within;
    for (const TPictureSize &size : sizes) {
        // All three limits must hold and equality passes: a maximum of 800 x 600 at 90 keeps
        // itself but drops 800 x 600 at 95.
        if (size.Width <= maximum->Width && size.Height <= maximum->Height && size.Quality <= maximum->Quality)
            within << size;
    }
    return within;
}

QString ShrinkPictureFile(const QString &jpegPath, const TPictureSize &target, const QString &folder, QString *error)
{
    const QImage image(jpegPath);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("Cannot read the picture \"%1\".").arg(jpegPath);
        return jpegPath;
    }
    // Against 426 x 320, a 400 x 300 picture is returned without being compressed again, while
    // 1000 x 300 exceeds the width and becomes exactly 426 x 320.
    if (image.width() <= target.Width && image.height() <= target.Height)
        return jpegPath;
    const QImage stretched = image.scaled(target.Width, target.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString output = QDir(folder).filePath(QFileInfo(jpegPath).fileName());
    QSaveFile file(output);
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(target.Quality);
    // QSaveFile puts the data under the final name only at commit, so a failed write leaves no
    // half-written picture there.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(stretched) || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\".").arg(output);
        return jpegPath;
    }
    return output;
}

QList<TPictureSize> LoadPictureSizes(TdmMain *dm)
{
    static QList<TPictureSize> loaded;
    static bool done = false;
    // The pool's limit is fixed by the first load that succeeds, so the pool query should be open
    // by then.
    if (done || !dm || !dm->adsPictureSize)
        return loaded;
    TAstaClientDataSet *sizes = dm->adsPictureSize;
    QList<TPictureSize> all;
    try {
        // The limits are opened to the largest 32-bit value because the pool's maximum is itself
        // one of the rows: it is looked up after reading and applied by SizesWithin.
        for (const char *limit : {"maxwidth", "maxheight", "maxquality"})
            sizes->ParamByName(QString::fromLatin1(limit))->SetValue(2147483647);
        RefreshDataSet(sizes);
        for (sizes->First(); !sizes->Eof(); sizes->Next()) {
            TPictureSize size;
            size.Id = int(sizes->FieldByName(QStringLiteral("id"))->AsInteger());
            size.Description = sizes->FieldByName(QStringLiteral("description"))->AsString();
            size.Width = int(sizes->FieldByName(QStringLiteral("width"))->AsInteger());
            size.Height = int(sizes->FieldByName(QStringLiteral("height"))->AsInteger());
            size.Quality = int(sizes->FieldByName(QStringLiteral("jpeg_quality"))->AsInteger());
            all << size;
        }
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Picture sizes:"), e.message());
        // The done flag is still false here, so the next call tries the query again.
        return loaded;
    }
    loaded = SizesWithin(all, findSize(all, poolInt(dm, "img_max_size_id")));
    done = true;
    return loaded;
}

int DefaultPictureSizeId(TdmMain *dm)
{
    return poolInt(dm, "img_default_size_id");
}

QString ShrinkPicture(TdmMain *dm, const QString &jpegPath)
{
    const QList<TPictureSize> sizes = LoadPictureSizes(dm);
    const TPictureSize *chosen = findSize(sizes, DefaultPictureSizeId(dm));
    // A default size above the pool's maximum is not in the list either, and then the built-in
    // size applies as well.
    const TPictureSize target = chosen ? *chosen : TPictureSize();
    QString error;
    // The run's own temporary folder: the shared one would let two uploads of like-named
    // photos (or another account) meet under the same name.
    const QString result = ShrinkPictureFile(jpegPath, target, RunTempFolder(), &error);
    if (!error.isEmpty())
        Interaction().Inform(nullptr, QStringLiteral("Information"),
                             QStringLiteral("Cannot convert JPEG-file to (%1 X %2). Original JPEG-file will be uploaded "
                                            "with size of %3 bytes!!!")
                                 .arg(target.Width)
                                 .arg(target.Height)
                                 .arg(QFileInfo(jpegPath).size()));
    return result;
}
