#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The rules of stored documents that need no window: which stored files of an object the
// document manager lists and how, the name a listed line stands for, the document type a
// local file is stored under, and the names of the pool and domain document windows.

// One stored file as the file store lists it: its name and size in bytes.
using TStoredFileEntry = std::pair<QString, qint64>;

// The object kinds of the file store ("Zelto." + kind is the object type).
QString DocumentObjectType(const QString &kind);

// The line of a stored file: the name left-aligned in 40 characters, " : ", the size
// right-aligned in 10 with thousands separators, " bytes".
QString StoredDocumentLine(const QString &name, qint64 size);
// The lines of an object's files the manager shows, sorted: only names that begin with the key
// and "_" (case matters), and none whose upper-case form is in the exclude list.
QStringList StoredDocumentLines(const QList<TStoredFileEntry> &files, qint64 key, const QStringList &excludeUpper);
// The exclude list of a caller's comma list: upper-cased, trimmed, blanks dropped.
QStringList DocumentExcludeList(const QString &commaList);
// The stored name a listed line stands for: the text up to " : " (the whole line without
// one), trimmed; empty when that is no plain file name (a folder part, "." or "..", control
// characters), so that nothing read from the server names a path of its own.
QString SelectedDocumentName(const QString &line);

// The document type a local file is stored under: its name without folder and extension, kept
// to the characters a stored name may carry for it (letters, digits, blank, "&#()+-"; no sign
// but "(" first), at most 60 characters; "Misc" when nothing is left.
QString DocumentTypeOfFile(const QString &localPath);

// The caption of the pool or domain documents window for an object type: "Auction Documents"
// for Zelto.Pools, "Domain Documents" for Zelto.Domains, else the kind upper-cased.
QString ObjectDocumentsCaption(const QString &objectType);
// The run's folder of an object's documents: the kind upper-cased, "_", the id (POOLS_12).
QString ObjectDocumentsFolderName(const QString &objectType, qint64 objectId);
