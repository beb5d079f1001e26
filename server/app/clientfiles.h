#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Files that clients send to the server to be kept for other workstations (yard maps). Their
// names come from the network, so nothing of them but a plain file name reaches the disk.

// The largest client file the server keeps.
inline constexpr qsizetype kMaxClientFileBytes = 64 * 1024 * 1024;

// The last part of name after any "/" or "\" with blanks around it dropped; empty when what is
// left cannot be a plain file name here: empty, "." or "..", hidden (a leading dot), with
// control characters, or longer than 255 bytes.
QString plainFileName(const QString &name);

// A DOS date-time (date in the high 16 bits, time in the low 16, local time, seconds in steps
// of two) as a local date-time; invalid when the fields are no date or time.
QDateTime fromDosDateTime(qint64 dosDateTime);

struct ClientFileResult
{
    bool stored = false;
    QString path;   // where it was written
    QString reason; // why it was not, for the log
};

// Writes content as folder/plainFileName(name) (the folder is made when missing) so that a
// reader never sees half a file, then dates it from dosDateTime when that is a valid one. The
// folder is one pool's, so a pool never replaces another's file. A folder or file that is a
// symbolic link is refused rather than followed, and so is a file that would take the folder's
// files past quotaBytes (0: no quota), the file it replaces not counted.
ClientFileResult storeClientFile(const QString &folder, const QString &name, const QByteArray &content,
                                 qint64 dosDateTime, qint64 quotaBytes = 0);
