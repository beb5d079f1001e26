/*
 * Reads what a drag and drop carries: paths of local files first, and attachment names from a
 * descriptor only when no file came. CanAccept looks just at the formats offered, so Fetch can
 * still return false for an accepted drop, for instance one of folders or web addresses.
 */
#include "frame/capture/dropdescriptor.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList ScanFileGroupDescriptor(const QByteArray &descriptor)
{
    QStringList names;
    QByteArray name;
    for (const char c : descriptor) {
        // Plain char may be signed; without the cast, accented Latin-1 letters would be negative
        // and cut a name in two.
        if (uchar(c) > 31) {
            name.append(c);
            continue;
        }
        if (!name.isEmpty())
            names.append(QString::fromLatin1(name));
        name.clear();
    }
    // A name that runs to the last byte has no terminator to add it in the loop.
    if (!name.isEmpty())
        names.append(QString::fromLatin1(name));
    return names;
}

QString TDropOutlookTarget::DescriptorFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptor\"");
}

bool TDropOutlookTarget::CanAccept(const QMimeData *data)
{
    return data && (data->hasUrls() || data->hasFormat(DescriptorFormat()));
}

bool TDropOutlookTarget::Fetch(const QMimeData *data)
{
    Clear();
    if (!data)
        return false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir())
            Files << url.toLocalFile();
    }
    if (Files.isEmpty() && data->hasFormat(DescriptorFormat()))
        FileNames = ScanFileGroupDescriptor(data->data(DescriptorFormat()));
    return !Files.isEmpty() || !FileNames.isEmpty();
}

void TDropOutlookTarget::Clear()
{
    Files.clear();
    FileNames.clear();
}
