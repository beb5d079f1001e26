/*
 * Checks a file sent by a client and writes it to a folder. storeClientFile reduces the name with
 * plainFileName, then tests size, links and quota before it writes, and dates the result with
 * fromDosDateTime. Failures come back as a reason in the result instead of an exception.
 */
#include "app/clientfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr qsizetype kMaxNameBytes = 255;

} // namespace

QString plainFileName(const QString &name)
{
    QString plain = name;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole name.
    // "C:\maps\yard.png" becomes "yard.png".
    plain = plain.mid(plain.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    // The length is measured in UTF-8 bytes, not characters: 200 letters "é" take 400 bytes and
    // are refused.
    if (plain.isEmpty() || plain.startsWith(QLatin1Char('.')) || plain.toUtf8().size() > kMaxNameBytes)
        return {};
    for (const QChar c : std::as_const(plain)) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return {};
    }
    return plain;
}

QDateTime fromDosDateTime(qint64 dosDateTime)
{
    if (dosDateTime <= 0 || dosDateTime > 0xFFFFFFFFLL)
        return {};
    const auto dos = quint32(dosDateTime);
    // 0x58C56C30 splits into year 44, month 6, day 5 and 13:33 with 16 double seconds, which is
    // 2024-06-05 13:33:32.
    const QDate date(int(dos >> 25) + 1980, int(dos >> 21 & 0x0F), int(dos >> 16 & 0x1F));
    const QTime time(int(dos >> 11 & 0x1F), int(dos >> 5 & 0x3F), int(dos & 0x1F) * 2);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace {

// The bytes of the folder's files, without the one named except.
qint64 folderBytes(const QString &folder, const QString &except)
{
    qint64 total = 0;
    // Hidden and system files count towards the quota too; subfolders are not entered.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName() != except)
            total += info.size();
    }
    return total;
}

} // namespace

ClientFileResult storeClientFile(const QString &folder, const QString &name, const QByteArray &content,
                                 qint64 dosDateTime, qint64 quotaBytes)
{
    ClientFileResult result;
    const QString plain = plainFileName(name);
    if (plain.isEmpty()) {
        result.reason = QStringLiteral("the name is no plain file name");
        return result;
    }
    if (content.size() > kMaxClientFileBytes) {
        result.reason = QStringLiteral("%1 bytes is more than the limit of %2").arg(content.size()).arg(kMaxClientFileBytes);
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.reason = QStringLiteral("cannot make the folder %1").arg(folder);
        return result;
    }
    result.path = QDir(folder).filePath(plain);
    if (QFileInfo(folder).isSymLink() || QFileInfo(result.path).isSymLink()) {
        result.reason = QStringLiteral("%1 or its folder is a link").arg(result.path);
        return result;
    }
    // With a quota of 100, 90 stored and 20 of them in the file being replaced, 25 new bytes fit:
    // 70 + 25 = 95.
    if (quotaBytes > 0 && folderBytes(folder, plain) + content.size() > quotaBytes) {
        result.reason = QStringLiteral("the pool's files would pass the quota of %1 bytes").arg(quotaBytes);
        return result;
    }
    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        result.reason = QStringLiteral("cannot write %1: %2").arg(result.path, file.errorString());
        return result;
    }
    // Set before the dating, so a file whose date could not be set still counts as stored, with a
    // reason beside it.
    result.stored = true;
    const QDateTime modified = fromDosDateTime(dosDateTime);
    if (modified.isValid()) {
        // Opened for reading and writing because writing alone would empty the file just stored.
        QFile written(result.path);
        if (!written.open(QIODevice::ReadWrite) || !written.setFileTime(modified, QFileDevice::FileModificationTime))
            result.reason = QStringLiteral("stored, but its date could not be set");
    }
    return result;
}
