#pragma once

#include <QString>

// The names of files kept in the file store (vehicle photos and documents, a party's files) as
// they may touch this workstation's disk.

// A name read from the database or the server as it may touch the disk: its last path part,
// without "." and ".." and control characters; empty when nothing plain is left.
QString PlainStoredName(const QString &text);
// Stored files opened with the desktop's program: documents and pictures of known kinds only,
// never programs or scripts.
bool IsOpenableStoredFile(const QString &fileName);
