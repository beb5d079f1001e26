#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the self-update exchanges between server and client: the lists of a release's files
// (filelist.ini) and the names by which files travel. Names come from the other side of the
// connection, so they are checked before they touch any disk.

// A relative path as it travels ("Shared\Reports\a.frf") turned into a local one with '/'
// ("Shared/Reports/a.frf"); empty when it could leave the folder it is meant for: absolute,
// with a drive name ("C:"), a ".." or "." part, an empty part, control characters, or longer
// than 1,000 characters.
QString SafeRelativePath(const QString &name);

// One file of a file list: its section name (the relative path as listed), its DOS date-time,
// CRC-32 and SHA-256 (lower-case hexadecimal; empty when the list has none).
struct FileListEntry
{
    QString name;
    qint64 dateTime = -1;
    quint32 crc = 0;
    bool hasCrc = false;
    QString sha256;
};

// A filelist.ini: [General] DateTime (the list's version) and one section per file. Section
// names keep their backslashes (a general INI reader would take them for key paths).
struct FileList
{
    qint64 dateTime = -1;
    QList<FileListEntry> files;

    static FileList parse(const QByteArray &text);
    static FileList load(const QString &path);
    // The entry of that name (compared without regard to case or separator kind), or nullptr.
    const FileListEntry *find(const QString &name) const;
};

// SHA-256 of the bytes as lower-case hexadecimal.
QString Sha256Hex(const QByteArray &bytes);
// Of a file's content; empty when it cannot be read.
QString FileSha256Hex(const QString &path);
