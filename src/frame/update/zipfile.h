#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// ZIP archives as the update server may send them (stored or deflated entries).

struct ZipEntry
{
    QString name; // as written in the archive ('/' separators)
    QByteArray data;
};

// True when the bytes begin like a ZIP archive.
bool IsZipArchive(const QByteArray &bytes);

// The file entries of the archive (folders left out), in the order of its directory. Throws
// ZException for a damaged archive, an entry whose CRC does not match, an unknown compression
// method, or more than maxBytes of unpacked content.
QList<ZipEntry> ReadZipArchive(const QByteArray &archive, qint64 maxBytes = 512LL * 1024 * 1024);
