#pragma once

#include "common/releasefiles.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What the data module remembers while it takes an update from the server.
struct TUpdateState
{
    QString exeSha256;  // the full program's hash from the offer (also what a patch must give)
    QString diffSha256; // the difference file's hash from the offer
    qint64 expectedTotal = 0;
    bool sharedOffered = false;
    bool customOffered = false;
    QStringList offeredLists; // relative local paths of the lists whose ".new" copy waits
    // The files asked for by their upper-cased relative path (with '/'), with their list entry.
    QHash<QString, FileListEntry> expected;
    QStringList lockedFiles;
    bool programLocked = false;
    // The update ends the program (a restart or the shutdown after a failure): the held-back
    // verdict must not open a session.
    bool endsProgram = false;
    // Tools: the names checked in this run (upper case), the tool being fetched and its list.
    QStringList checkedTools;
    QString toolName;
    QString toolFolder;
    FileList toolList;
    bool toolFilesDone = false;
};

// Compares one entry of an offered list with the local copy at localPath: true when the file
// must be fetched. A local copy newer than the offered one is kept as ".backup" first. trace
// receives the line the shared-file check traces.
bool FileNeedsFetch(const FileListEntry &entry, const QString &localPath, QString *trace);

// Renames every file under listFolder (recursively) that the new list does not name to its
// name + ".deleted" + n (the first free n from 1). Lists, lock files and files already marked
// ".deleted" or ".backup" are left alone. Names in the list are relative to programFolder.
void MarkDeletedFiles(const QString &listFolder, const QString &programFolder, const FileList &newList);

// What becomes of a ZIP archive that arrives: its first entry is written as the target (the
// program), or every entry is unpacked into the target's folder (shared files, tools).
enum class ZipUnpack { FirstEntryAsTarget, AllIntoFolder };

// What becomes of a file that a new one replaces: gone, or kept beside it under its name with
// the extension ".AutoInstallBackup" (tools; an older backup goes first).
enum class ReplacedFile { Dropped, KeptAsBackup };

// Writes content to target when its SHA-256 is expected (hex): the new file is written beside
// the old one as target + ".tmp", read back and checked, and only then swapped in, so that a
// failure at any step leaves the old file as it was. The DOS date is set from dosDateTime when
// that is above 0, else the file is dated now. A ZIP archive is unpacked as unpack says; entry
// names that would leave the folder refuse the whole archive. Throws ZException with the reason
// (nothing at target changed) on a mismatch, a missing hash, a refused archive or a write
// failure; the reason names the file as shownName (default: target's file name).
void SaveVerifiedFile(const QByteArray &content, const QString &expectedSha256, const QString &target,
                      qint64 dosDateTime = 0, const QString &shownName = QString(),
                      ZipUnpack unpack = ZipUnpack::FirstEntryAsTarget, ReplacedFile replaced = ReplacedFile::Dropped);

// Copies source over target in one step: the copy is written beside target under a temporary
// name with source's permissions, and only a whole copy is renamed over target, so that a failed
// copy leaves the old target as it was. Says why in error when it answers false.
bool ReplaceWithCopy(const QString &source, const QString &target, QString *error = nullptr);

// Replaces a list by its waiting ".new" copy, when there is one.
void ReplaceByNewCopy(const QString &listPath);
