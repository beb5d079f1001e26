/*
 * Copies the stored files of one owner after another from the file store into a folder tree on the
 * workstation. For each owner the file list is read first, then the folder is made, the label file
 * written, and each file is skipped as present, fetched, or fetched under a free name. A failure
 * is noted and the run goes on. The notes and counts gather in one summary that the object keeps
 * across its owners, and Text turns it into the closing message.
 */
#include "frame/capture/documentdownload.h"

#include "frame/datamodule/filestore.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

QString TDownloadSummary::Text() const
{
    QString text = QStringLiteral("%1 file(s) downloaded, %2 already there.").arg(Saved).arg(AlreadyThere);
    if (!Renamed.isEmpty())
        text += QStringLiteral("\n\nSaved under another name (a different file of that name was kept):\n") + Renamed.join(u'\n');
    if (!Failed.isEmpty())
        text += QStringLiteral("\n\nNot downloaded:\n") + Failed.join(u'\n');
    return text;
}

QString SafeDownloadName(const QString &storedName)
{
    QString name = storedName;
    // Both separators count on every platform: "C:\docs\a.pdf" and "docs/a.pdf" both give "a.pdf".
    // A name that ends in a separator leaves nothing and is refused below.
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    QString plain;
    for (const QChar c : std::as_const(name)) {
        if (c.category() == QChar::Other_Control)
            continue;
        plain += c == u':' ? u'_' : c;
    }
    // Trimming comes before the test, so that ".. " is refused just as ".." is.
    plain = plain.trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QString();
    return plain;
}

QString OwnerDownloadFolder(const QString &root, const QString &kind, qint64 ownerId)
{
    // Owner 1234567 gets "00001234/1234567/": the division gives 1234, padded with zeros to eight
    // digits.
    return QDir(root).filePath(QStringLiteral("zelto/%1/%2/%3/")
                                   .arg(kind)
                                   .arg(ownerId / 1000, 8, 10, QLatin1Char('0'))
                                   .arg(ownerId));
}

QString DownloadFolderSetting()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    QString folder = ini->value(QStringLiteral("General/FileDownloadDir")).toString().trimmed();
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Qt returns an empty path when the platform names no download location; the home folder
        // then stands in and is the value written back.
        if (folder.isEmpty())
            folder = QDir::homePath();
        ini->setValue(QStringLiteral("General/FileDownloadDir"), folder);
    }
    return folder;
}

// The store is kept by reference, so it must outlive this object.
TDocumentDownload::TDocumentDownload(TFileStore &store, const QString &objectType, const QString &root, const QString &kind)
    : m_store(store)
    , m_objectType(objectType)
    , m_root(root)
    , m_kind(kind)
{
}

void TDocumentDownload::DownloadOwner(qint64 ownerId, const QString &label, const QString &owner, const QString &progressPrefix)
{
    QList<TStoredFile> files;
    if (!m_store.ListStoredFiles(ownerId, files, m_objectType)) {
        m_summary.Failed << QStringLiteral("%1: the list of its files could not be read").arg(owner);
        return;
    }
    // Leaving before the folder is made keeps owners without files from getting empty folders.
    if (files.isEmpty())
        return;
    const QDir folder(OwnerDownloadFolder(m_root, m_kind, ownerId));
    if (!QDir().mkpath(folder.path())) {
        m_summary.Failed << QStringLiteral("%1: the folder %2 could not be made").arg(owner, QDir::toNativeSeparators(folder.path()));
        return;
    }
    // The label file says whose folder this is; it is ours, so it is simply rewritten.
    const QString labelName = SafeDownloadName(label);
    if (!labelName.isEmpty()) {
        QSaveFile labelFile(folder.filePath(labelName + QStringLiteral(".txt")));
        // QSaveFile replaces the old label only at commit, so a failed write leaves the earlier
        // one in place. The failure is only noted, and the owner's files are still fetched.
        if (!labelFile.open(QIODevice::WriteOnly) || labelFile.write(label.toUtf8()) < 0 || !labelFile.commit())
            m_summary.Failed << QStringLiteral("%1: %2.txt could not be written").arg(owner, labelName);
    }
    // The names this call has already used for the owner, in lower case. Without them, two stored
    // names that reduce to the same local name, such as "a/x.pdf" and "b/x.pdf", with equal sizes
    // would pass for one file, and the second would be skipped.
    QSet<QString> written;
    for (int i = 0; i < files.size(); ++i) {
        const TStoredFile &stored = files.at(i);
        if (Progress)
            Progress(QStringLiteral("%1 File %2 of %3 (%4)...").arg(progressPrefix).arg(i + 1).arg(files.size()).arg(stored.Name));
        const QString name = SafeDownloadName(stored.Name);
        if (name.isEmpty()) {
            m_summary.Failed << QStringLiteral("%1: \"%2\" (not a usable file name)").arg(owner, stored.Name);
            continue;
        }
        QString target = folder.filePath(name);
        QString renamedTo;
        const QFileInfo existing(target);
        // Size is the only comparison, the contents are not read: a stored file of 5000 bytes is
        // skipped when the one on disk has 5000, and goes to "name (2)" when it has 4000. A folder
        // of that name is no match either.
        if (existing.exists() && !written.contains(name.toLower()) && existing.isFile() && existing.size() == stored.Size) {
            ++m_summary.AlreadyThere;
            written.insert(name.toLower());
            continue;
        }
        if (existing.exists()) {
            // Never over another file: the download takes the first free "name (n).ext".
            const QFileInfo parts(name);
            // Only the part after the last dot counts as the extension: "scan.tar.gz" becomes
            // "scan.tar (2).gz", and "notes" becomes "notes (2)".
            const QString suffix = parts.suffix().isEmpty() ? QString() : QString(u'.' + parts.suffix());
            const QString base = parts.suffix().isEmpty() ? name : name.chopped(suffix.size());
            for (int n = 2;; ++n) {
                const QString other = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
                if (!QFileInfo::exists(folder.filePath(other)) && !written.contains(other.toLower())) {
                    target = folder.filePath(other);
                    renamedTo = other;
                    break;
                }
            }
        }
        // The store is asked by the name it listed, not by the cleaned local one, which may
        // differ.
        if (m_store.GetStoredFile(ownerId, stored.Name, target, m_objectType)) {
            ++m_summary.Saved;
            if (!renamedTo.isEmpty())
                m_summary.Renamed << QStringLiteral("%1: %2 as %3").arg(owner, name, renamedTo);
            // Taken from the target, so a renamed download reserves the name it really got; a
            // failed one reserves none.
            written.insert(QFileInfo(target).fileName().toLower());
        } else {
            m_summary.Failed << QStringLiteral("%1: %2").arg(owner, stored.Name);
        }
    }
}
