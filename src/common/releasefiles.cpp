/*
 * Reads the list of a release's files, checks the relative paths by which files travel, and
 * computes SHA-256 digests. FileList::load reads a file and hands its bytes to parse, which walks
 * the lines once and keeps the current section as its state; find then searches the entries.
 * Failures show as empty results or default values, not as exceptions.
 */
#include "common/releasefiles.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

constexpr qsizetype kMaxRelativePath = 1000;

// For comparison, not for use as a path: "Shared\a.frf" and "shared/A.FRF" both become
// "SHARED/A.FRF".
QString normalisedName(const QString &name)
{
    QString text = name.trimmed().toUpper();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

} // namespace

// Refuses a bad name instead of repairing it. Separators are unified before the checks, so
// "a\..\b" is seen as "a/../b" and gives an empty string.
QString SafeRelativePath(const QString &name)
{
    QString path = name.trimmed();
    if (path.isEmpty() || path.size() > kMaxRelativePath)
        return {};
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')))
        return {};
    for (const QChar c : std::as_const(path)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    }
    // Splitting keeps empty parts, so "a//b" and "a/" are refused as well.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    return path;
}

// Lenient: lines and keys it does not know are skipped. A section listed twice gives two entries,
// of which find returns the first.
FileList FileList::parse(const QByteArray &text)
{
    FileList list;
    FileListEntry *current = nullptr;
    bool inGeneral = false;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString section = line.mid(1, line.size() - 2).trimmed();
            inGeneral = section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            current = nullptr;
            if (!inGeneral && !section.isEmpty()) {
                FileListEntry entry;
                entry.name = section;
                list.files.append(entry);
                // Taken again after each append, which may move the entries in memory.
                current = &list.files.last();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const auto is = [&key](const char *name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        bool ok = false;
        if (inGeneral) {
            if (is("DateTime")) {
                const qint64 number = value.toLongLong(&ok);
                list.dateTime = ok ? number : -1;
            }
            continue;
        }
        if (!current)
            continue;
        if (is("DateTime")) {
            const qint64 number = value.toLongLong(&ok);
            current->dateTime = ok ? number : -1;
        } else if (is("CRC")) {
            // Read as a signed 64-bit number, so that "-1" and "4294967295" both give 0xFFFFFFFF.
            const qint64 number = value.toLongLong(&ok);
            current->hasCrc = ok;
            current->crc = ok ? quint32(number) : 0;
        } else if (is("SHA256")) {
            current->sha256 = value.toLower();
        }
    }
    return list;
}

// An unreadable file gives the same result as an empty one: no entries and a dateTime of -1.
FileList FileList::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

// The pointer refers into files and is valid until that list changes.
const FileListEntry *FileList::find(const QString &name) const
{
    const QString wanted = normalisedName(name);
    for (const FileListEntry &entry : files) {
        if (normalisedName(entry.name) == wanted)
            return &entry;
    }
    return nullptr;
}

QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString FileSha256Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Feeding the file as a device avoids loading it whole.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
