// Files, folders and lock files of the shared utility routines.

#include "frame/ucl/ucl.h"

#include "frame/ucl/crc32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString GetTempDirectory()
{
    return QDir::tempPath() + u'/';
}

bool IsFileNamePart(const QString &text)
{
    if (text.contains(u'/') || text.contains(u'\\'))
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

QString GetCacheFolder()
{
    const auto usable = [](const QString &folder) { return QDir().mkpath(folder) && QFileInfo(folder).isWritable(); };
    const auto withSlash = [](QString folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; };
    const QString configured =
        QDir::fromNativeSeparators(OpenAppIniFile()->value(QStringLiteral("General/CacheFolder")).toString().trimmed());
    if (!configured.isEmpty() && usable(configured))
        return withSlash(configured);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Cache"));
    if (usable(beside))
        return withSlash(beside);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(user);
    return withSlash(user);
}

QString LoadTextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder(file.readAll());
}

namespace {

bool copyTree(const QString &source, const QString &target, const QString &canonicalTargetRoot)
{
    const QDir from(source);
    if (!from.exists() || !QDir().mkpath(target))
        return false;
    const QDir to(target);
    bool ok = true;

    const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString copy = to.filePath(file.fileName());
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        ok = QFile::copy(file.absoluteFilePath(), copy) && ok;
    }

    // Linked folders are not followed (a link back up would recurse without end), nor is the
    // target itself when it lies inside the source.
    const QFileInfoList folders = from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        if (folder.fileName().startsWith(u'.') || folder.canonicalFilePath() == canonicalTargetRoot)
            continue;
        ok = copyTree(folder.absoluteFilePath(), to.filePath(folder.fileName()), canonicalTargetRoot) && ok;
    }
    return ok;
}

// Deletes the entries of the folder that are not folders (links to folders included).
void deleteFiles(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

bool CopyDirectoryTree(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        return false;
    return copyTree(source, target, QFileInfo(target).canonicalFilePath());
}

void ClearDirectory(const QString &folder, bool subFolders)
{
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    if (path.size() <= 3)
        return;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || canonical == QStringLiteral("/")
        || canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
        return;

    deleteFiles(canonical);
    if (!subFolders)
        return;
    const QFileInfoList folders =
        QDir(canonical).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &sub : folders) {
        if (sub.fileName().startsWith(u'.'))
            continue;
        deleteFiles(sub.absoluteFilePath());
        QDir().rmdir(sub.absoluteFilePath()); // stays when it has folders of its own
    }
}

quint32 FileCrc32(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    quint32 crc = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        crc = Crc32(chunk, crc);
    }
    return crc;
}

bool IsZipFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayView("PK\x03\x04", 4);
}

qint64 GetFileDosDateTime(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return -1;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return -1;
    const QDate date = modified.date();
    const QTime time = modified.time();
    if (date.year() < 1980 || date.year() > 2107)
        return -1;
    const quint32 dos = quint32(date.year() - 1980) << 25 | quint32(date.month()) << 21 | quint32(date.day()) << 16
        | quint32(time.hour()) << 11 | quint32(time.minute()) << 5 | quint32(time.second() / 2);
    return qint64(dos);
}

int SetFileDosDateTime(const QString &fileName, qint64 dosDateTime)
{
    const auto dos = quint32(dosDateTime & 0xFFFFFFFF);
    const QDate date(int(dos >> 25) + 1980, int(dos >> 21 & 0x0F), int(dos >> 16 & 0x1F));
    const QTime time(int(dos >> 11 & 0x1F), int(dos >> 5 & 0x3F), int(dos & 0x1F) * 2);
    if (!date.isValid() || !time.isValid())
        return EINVAL;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = QDateTime(date, time).toSecsSinceEpoch();
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), times, 0) != 0)
        return errno;
    return 0;
}

// ---- Lock files ---------------------------------------------------------------------------
//
// The lock of a file F is the file F + ".LCK", held with an exclusive flock() on an open
// descriptor for as long as the lock lasts. A lock file that nobody holds was left by a run that
// ended abnormally: it is stale and may be taken over or deleted. It is only ever deleted while
// locked, and a taker checks after locking that the name still names the file it locked, so two
// processes can never both believe they hold one lock.

namespace {

// The lock files this process holds, by full name, with the descriptor that holds each.
QMap<QString, int> &fileLocks()
{
    static QMap<QString, int> locks;
    return locks;
}

QString lockFileName(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName + QStringLiteral(".LCK")).absoluteFilePath());
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class LockAttempt { Taken, Held, Failed, Renamed };

LockAttempt tryLock(const QString &lockFile, int &fd)
{
    const QByteArray path = QFile::encodeName(lockFile);
    fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        DebugLog(QStringLiteral("Exception Acquiring Lock"), errorText(errno));
        return LockAttempt::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return LockAttempt::Held;
        DebugLog(QStringLiteral("Exception Acquiring Lock"), errorText(error));
        return LockAttempt::Failed;
    }
    struct stat locked = {};
    struct stat named = {};
    if (::fstat(fd, &locked) == 0 && ::stat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev
        && locked.st_ino == named.st_ino)
        return LockAttempt::Taken;
    // Deleted as stale by someone else between our open and our lock: try again on the new name.
    ::close(fd);
    return LockAttempt::Renamed;
}

} // namespace

bool IsFileLockedByOther(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(lockFileName(fileName));
    for (;;) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno != ENOENT; // there but unreadable: someone else's
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return true;
        }
        // Stale: nobody holds it. The name goes only while it still names the file locked here;
        // when its holder released it meanwhile and another process has made and taken a new
        // one, that one is live and is looked at afresh.
        struct stat locked = {};
        struct stat named = {};
        const bool lockedKnown = ::fstat(fd, &locked) == 0;
        const bool isNamed = ::stat(path.constData(), &named) == 0;
        const bool gone = !isNamed && errno == ENOENT;
        const bool same = lockedKnown && isNamed && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
        if (same)
            ::unlink(path.constData());
        ::close(fd);
        if (same || gone || !lockedKnown)
            return false;
    }
}

bool AcquireFileLock(const QString &fileName, bool wait)
{
    const QString lockFile = lockFileName(fileName);
    // Held here already: a second holder in the same process would wait on itself for ever.
    if (fileLocks().contains(lockFile))
        return false;
    QDir().mkpath(QFileInfo(lockFile).absolutePath());
    for (;;) {
        int fd = -1;
        switch (tryLock(lockFile, fd)) {
        case LockAttempt::Taken:
            fileLocks().insert(lockFile, fd);
            return true;
        case LockAttempt::Renamed:
            continue;
        case LockAttempt::Failed: // waiting cannot mend a file that cannot be made
            return false;
        case LockAttempt::Held:
            if (!wait)
                return false;
            QCoreApplication::processEvents();
            if (fileLocks().contains(lockFile)) // taken meanwhile by a handler of this process
                return false;
            break;
        }
    }
}

void ReleaseFileLock(const QString &fileName)
{
    const QString lockFile = lockFileName(fileName);
    const auto it = fileLocks().constFind(lockFile);
    if (it == fileLocks().cend()) {
        DebugLog(QStringLiteral("PANIC"), QStringLiteral("Release Lock called on file \"%1\" not in LIST!").arg(fileName));
        return;
    }
    // Deleted before it is unlocked, so nobody can take the old file in between.
    ::unlink(QFile::encodeName(lockFile).constData());
    ::close(it.value());
    fileLocks().erase(it);
}

void ReleaseAllFileLocks()
{
    while (!fileLocks().isEmpty()) {
        const auto last = std::prev(fileLocks().end());
        ::unlink(QFile::encodeName(last.key()).constData());
        ::close(last.value());
        fileLocks().erase(last);
    }
}
