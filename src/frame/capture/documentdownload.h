#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TFileStore;

// What one download run did, for the closing message: how many files arrived, how many were
// already there, which were saved under another name (an older file of that name stays), and
// which could not be saved, each named with its owner.
struct TDownloadSummary
{
    int Saved = 0;
    int AlreadyThere = 0;
    QStringList Renamed;
    QStringList Failed;
    // The closing message: the counts and every renamed or failed file.
    QString Text() const;
};

// A stored file's name as a plain local file name: the part after the last "/" or "\",
// without control characters and with ":" (a drive or stream on some systems) made "_".
// Empty when nothing usable is left ("", ".", ".."): such a file is not saved anywhere.
QString SafeDownloadName(const QString &storedName);

// The owner's folder below the download folder: <root>/zelto/<kind>/<id div 1000 in eight
// digits>/<id>/, so that no folder holds more than a thousand owners.
QString OwnerDownloadFolder(const QString &root, const QString &kind, qint64 ownerId);

// The workstation's download folder (General/FileDownloadDir of the program's INI file); when
// the key is empty the user's download folder is taken and written back.
QString DownloadFolderSetting();

// Saves every stored file of owners (one object type of the file store) into their folders
// below a download folder. A file already there with the stored size is left alone (a second
// run fetches nothing twice); another file of that name is kept and the download gets a free
// name beside it. Every file is tried; what failed is named in the summary.
class TDocumentDownload
{
public:
    TDocumentDownload(TFileStore &store, const QString &objectType, const QString &root, const QString &kind);

    // Shown before each file: "<prefix> File n of m (name)...".
    std::function<void(const QString &text)> Progress;

    // One owner: nothing when it has no stored files; else its folder, a text file
    // <label>.txt holding the label (the vehicle's stock number), and its files. owner names
    // the owner in failures ("Stock # 1021").
    void DownloadOwner(qint64 ownerId, const QString &label, const QString &owner, const QString &progressPrefix);

    const TDownloadSummary &Summary() const { return m_summary; }

private:
    TFileStore &m_store;
    QString m_objectType;
    QString m_root;
    QString m_kind;
    TDownloadSummary m_summary;
};
