// The pieces of the self-update that need no server: names from the server kept inside the
// program's folder, file lists, the comparison of a listed file with the local copy, the
// setting aside of unlisted files, the hash check before a file replaces anything, and the
// clock comparison; the FTP login's password and the remote paths it may ask for.
#include "common/releasefiles.h"
#include "frame/services/ftpclient.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"
#include "frame/update/clocksync.h"
#include "frame/update/zipfile.h"
#include "common/zexception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <zlib.h>

namespace tst_clientupdate {

namespace {

// Creates missing parent folders and replaces an existing file. No Text flag is set, so "\n" stays
// one byte on each platform, which the CRC checks rely on. A failed QVERIFY here marks the test as
// failed but by default returns from this helper only, so the calling slot runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Gives an empty array both for a file that can't be opened and for an empty one, so expected
// contents should not be empty when a check must prove that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Low byte first, as ZIP wants: 0x0800 becomes 00 08. Bits above the lower 16 are dropped without
// notice.
void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}

// Low half first, so 0x04034b50 comes out as the bytes 50 4B 03 04, "PK" followed by 3 and 4.
void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A ZIP archive of the entries, each stored or deflated as asked.
QByteArray makeZip(const QList<std::pair<QByteArray, QByteArray>> &entries, bool deflated)
{
    // Two buffers grow side by side: the local headers with their data, and the central directory,
    // which may only follow after the last entry.
    QByteArray archive;
    QByteArray directory;
    for (const auto &[name, data] : entries) {
        QByteArray packed = data;
        if (deflated) {
            // Room for the worst case plus a margin, so that the single deflate call below can
            // finish even when the data doesn't shrink. For an empty entry, deflate still writes a
            // few bytes.
            packed.resize(int(compressBound(uLong(data.size()))) + 64);
            z_stream stream{};
            // Negative window bits ask for raw deflate data. With the zlib header and trailer
            // around it, the stream would not be a valid ZIP entry.
            deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            stream.avail_in = uInt(data.size());
            stream.next_out = reinterpret_cast<Bytef *>(packed.data());
            stream.avail_out = uInt(packed.size());
            deflate(&stream, Z_FINISH);
            // Cuts the unused room off; otherwise the padding would be stored and counted in the
            // packed size.
            packed.resize(int(stream.total_out));
            deflateEnd(&stream);
        }
        // ZIP keeps the CRC of the unpacked data, so the same value goes in whether the entry is
        // stored or deflated.
        const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        // Taken before the entry is appended: 0 for the first one, and for the second 30 header
        // bytes plus the first name and its packed data.
        const quint32 offset = quint32(archive.size());
        // The 26 bytes that the local header and the directory record share, from the needed
        // version to the length of the extra field. With the 4-byte signature they make the 30
        // bytes of a local header.
        QByteArray common;
        put16(common, 20);
        put16(common, 0);
        put16(common, deflated ? 8 : 0);
        // Modification time and date, both left at zero.
        put32(common, 0);
        put32(common, crc);
        put32(common, quint32(packed.size()));
        put32(common, quint32(data.size()));
        put16(common, quint16(name.size()));
        put16(common, 0);
        put32(archive, 0x04034b50);
        archive += common + name + packed;
        put32(directory, 0x02014b50);
        // The directory record has one field more than the local header at this point, the version
        // that made the archive, so it goes in before the shared bytes.
        put16(directory, 20);
        directory += common;
        // Comment length, disk number and internal attributes, then the external attributes in 32
        // bits. The offset must come directly after them and the name last.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, since the end record says where the directory
    // begins.
    const quint32 start = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    // Two 16-bit disk numbers written as one zero. The entry count follows twice, for this disk
    // and for the whole archive.
    put32(archive, 0);
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, start);
    put16(archive, 0);
    return archive;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Slots that touch files make their own temporary folder, so they don't depend on
// each other's order.
class TestClientUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeRelativePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // empty: refused
        // An accepted name comes back with forward slashes, whichever kind it arrived with.
        QTest::newRow("shared file") << "Shared\\Reports\\invoice.frf" << "Shared/Reports/invoice.frf";
        QTest::newRow("forward slashes") << "Custom/DEMO/yard.png" << "Custom/DEMO/yard.png";
        QTest::newRow("plain") << "scan" << "scan";
        QTest::newRow("parent") << "Shared\\..\\..\\etc\\passwd" << "";
        QTest::newRow("parent at end") << "Shared\\.." << "";
        QTest::newRow("dot part") << "Shared\\.\\a" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("absolute backslash") << "\\etc\\passwd" << "";
        QTest::newRow("drive") << "C:\\Windows\\win.ini" << "";
        // Has no slash after the colon, so a check for absolute paths alone would let it through.
        QTest::newRow("drive relative") << "C:win.ini" << "";
        QTest::newRow("UNC") << "\\\\server\\share\\x" << "";
        // In the string itself these are two backslashes in a row, which leave an empty part
        // between them.
        QTest::newRow("empty part") << "Shared\\\\x" << "";
        QTest::newRow("control character") << QStringLiteral("Shared\\a\nb") << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("too long") << QString(1001, u'a') << "";
    }

    void safeRelativePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // A refused name gives an empty path, so callers must test for that before joining the
        // result to a folder.
        QCOMPARE(SafeRelativePath(name), path);
    }

    void fileListParse()
    {
        // Covers CRLF line ends, a comment line, a hash in capitals, and a second file with an
        // unreadable date and no CRC.
        const FileList list = FileList::parse("[General]\r\nDateTime=1797113666\r\n\r\n[Shared\\Reports\\a.frf]\r\n"
                                              "DateTime=1569501645\r\nCRC=3983506042\r\nSHA256=ABCDEF\r\n"
                                              "; a comment\r\n[Shared\\b.txt]\r\nDateTime=junk\r\n");
        QCOMPARE(list.dateTime, qint64(1797113666));
        QCOMPARE(list.files.size(), 2);
        QCOMPARE(list.files.at(0).name, QStringLiteral("Shared\\Reports\\a.frf"));
        // Above 2147483647, so reading the figure as a signed 32-bit number would lose it.
        QCOMPARE(list.files.at(0).crc, quint32(3983506042u));
        QVERIFY(list.files.at(0).hasCrc);
        // Parsing turns the hash into lower case.
        QCOMPARE(list.files.at(0).sha256, QStringLiteral("abcdef"));
        // A date that isn't a number becomes -1 and the entry stays in the list. A CRC that isn't
        // given is told by hasCrc, because 0 is itself a possible CRC.
        QCOMPARE(list.files.at(1).dateTime, qint64(-1));
        QVERIFY(!list.files.at(1).hasCrc);
        // Lookup ignores both upper and lower case and the direction of the slashes.
        QVERIFY(list.find(QStringLiteral("shared/reports/A.FRF")));
        QVERIFY(!list.find(QStringLiteral("Shared\\c.txt")));
    }

    void fileNeedsFetch_data()
    {
        QTest::addColumn<int>("dateOffset"); // offered date minus the local one, in DOS units; 99: no local file
        QTest::addColumn<bool>("sameCrc");
        QTest::addColumn<bool>("fetch");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("trace");
        QTest::newRow("missing") << 99 << true << true << false << "New file arrived.";
        // The offered file wins even over a newer local one, but the local copy is kept as a
        // backup first. This is the one row that expects a backup.
        QTest::newRow("local newer") << -2 << true << true << true << "Local file is newer";
        QTest::newRow("same date and CRC") << 0 << true << false << false << "is up-to-date";
        // With equal dates the CRC decides.
        QTest::newRow("same date, other CRC") << 0 << false << true << false << "Dates are equal. CRCs are different.";
        QTest::newRow("local older") << 2 << true << true << false << "Local file is older.";
    }

    void fileNeedsFetch()
    {
        QFETCH(int, dateOffset);
        QFETCH(bool, sameCrc);
        QFETCH(bool, fetch);
        QFETCH(bool, backup);
        QFETCH(QString, trace);
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("notes.txt"));
        FileListEntry entry;
        entry.name = QStringLiteral("Shared\\notes.txt");
        if (dateOffset != 99) {
            writeFile(local, "local notes");
            // The offset is added to the packed DOS value, whose lowest bits count steps of two
            // seconds. With -2 the offered file is older than the local one, with 2 it is newer.
            entry.dateTime = GetFileDosDateTime(local) + dateOffset;
        }
        entry.hasCrc = true;
        // Adding 1 gives a different CRC for any content, even at the top of the range, where the
        // unsigned value wraps to 0.
        entry.crc = sameCrc ? FileCrc32(local) : FileCrc32(local) + 1;
        QString said;
        // This call also makes the backup, so the checks for the .backup file have to come after
        // it.
        QCOMPARE(FileNeedsFetch(entry, local, &said), fetch);
        QVERIFY2(said.contains(trace), qPrintable(said));
        QCOMPARE(QFileInfo::exists(local + QStringLiteral(".backup")), backup);
        if (backup)
            QCOMPARE(readFile(local + QStringLiteral(".backup")), QByteArray("local notes"));
    }

    void crcMatchesTheReleaseLists()
    {
        // The release command lists zlib's CRC-32 (for "x\n" 1189742623); the client must count alike.
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("b.txt")), "x\n");
        // The figure covers exactly two bytes, the letter and the line feed.
        QCOMPARE(FileCrc32(dir.filePath(QStringLiteral("b.txt"))), quint32(1189742623u));
    }

    void markDeletedFiles()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("Shared"));
        writeFile(shared + QStringLiteral("/Reports/kept.frf"), "kept");
        writeFile(shared + QStringLiteral("/Reports/gone.frf"), "gone");
        writeFile(shared + QStringLiteral("/old.txt"), "old");
        // Left from an earlier run, so the number 1 is already taken for old.txt.
        writeFile(shared + QStringLiteral("/old.txt.deleted1"), "older");
        writeFile(shared + QStringLiteral("/keep.backup"), "backup");
        writeFile(shared + QStringLiteral("/filelist.ini"), "[General]");
        writeFile(shared + QStringLiteral("/filelist.ini.new"), "[General]");
        // Only kept.frf is listed. Its name begins with the Shared folder, which is why the call
        // below also gets the folder above as the base for listed names.
        const FileList list = FileList::parse("[General]\nDateTime=1\n[Shared\\Reports\\kept.frf]\nDateTime=1\n");
        MarkDeletedFiles(shared, dir.path(), list);
        QVERIFY(QFileInfo::exists(shared + QStringLiteral("/Reports/kept.frf")));
        QCOMPARE(readFile(shared + QStringLiteral("/Reports/gone.frf.deleted1")), QByteArray("gone"));
        // The next free number is used: old.txt goes to .deleted2 and the earlier .deleted1 keeps
        // its content and its name.
        QCOMPARE(readFile(shared + QStringLiteral("/old.txt.deleted2")), QByteArray("old"));
        QCOMPARE(readFile(shared + QStringLiteral("/old.txt.deleted1")), QByteArray("older"));
        // Backups and the file lists themselves are not listed either, yet they must stay where
        // they are.
        for (const char *name : {"keep.backup", "filelist.ini", "filelist.ini.new"})
            QVERIFY2(QFileInfo::exists(shared + u'/' + QLatin1String(name)), name);
    }

    void saveVerifiedFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sub/zelto.new"));
        writeFile(target, "installed");
        // Refused: a wrong hash, or none; the file in place stays as it was.
        QVERIFY_THROWS_EXCEPTION(ZException, SaveVerifiedFile("arrived", Sha256Hex("something else"), target));
        // An entry without a hash must not pass as "nothing to check".
        QVERIFY_THROWS_EXCEPTION(ZException, SaveVerifiedFile("arrived", QString(), target));
        QCOMPARE(readFile(target), QByteArray("installed"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".tmp")));

        // The packed DOS date for 9 March 2024, 14:30:00: years since 1980 from bit 25, month from
        // 21, day from 16, hour from 11, minute from 5. The sum is 1483305920. Seconds are stored
        // in steps of two, so zero survives the round trip exactly.
        const qint64 dosDate = (qint64(2024 - 1980) << 25) | (3 << 21) | (9 << 16) | (14 << 11) | (30 << 5);
        // The hash is given in capitals, since its case must not matter.
        SaveVerifiedFile("arrived", Sha256Hex("arrived").toUpper(), target, dosDate);
        QCOMPARE(readFile(target), QByteArray("arrived"));
        QCOMPARE(GetFileDosDateTime(target), dosDate);
        // The folders a and b don't exist yet; saving has to create them.
        SaveVerifiedFile("made anew", Sha256Hex("made anew"), dir.filePath(QStringLiteral("a/b/new.txt")));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("a/b/new.txt"))), QByteArray("made anew"));
    }

    // The new program replaces the common file for upgrades in one step: a copy that fails
    // leaves the old common file whole, and nothing half-written beside it.
    void commonFileReplacedInOneStep()
    {
        QTemporaryDir dir;
        const QString common = dir.filePath(QStringLiteral("share/zelto"));
        writeFile(common, "old program");
        const QString fresh = dir.filePath(QStringLiteral("zelto.new"));
        writeFile(fresh, "new program");
        // Makes the new file's permissions differ from those of the old common file. Without this
        // the comparison of permissions at the end could pass although nothing was carried over.
        QVERIFY(QFile::setPermissions(fresh, QFile::permissions(fresh) | QFileDevice::ExeOwner));
        // A folder as the source exists but can't be read as a file, so it fails in another way
        // than the missing path does, and without depending on the user's rights.
        const QString folder = dir.filePath(QStringLiteral("unreadable"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &failing : {dir.filePath(QStringLiteral("missing")), folder}) {
            QString error;
            QVERIFY(!ReplaceWithCopy(failing, common, &error));
            QVERIFY2(error.contains(failing), qPrintable(error));
            QCOMPARE(readFile(common), QByteArray("old program"));
            // Hidden files are listed too, so a leftover temporary file with a leading dot would
            // show up.
            QCOMPARE(QDir(dir.filePath(QStringLiteral("share"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zelto")});
        }
        QString error;
        // Unlike SaveVerifiedFile, this function doesn't create the target's folder; a missing one
        // is an error.
        QVERIFY(!ReplaceWithCopy(fresh, dir.filePath(QStringLiteral("no folder/zelto")), &error));
        QVERIFY(!error.isEmpty());

        QVERIFY2(ReplaceWithCopy(fresh, common, &error), qPrintable(error));
        QCOMPARE(readFile(common), QByteArray("new program"));
        QCOMPARE(QFile::permissions(common), QFile::permissions(fresh));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("share"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zelto")});
    }

    void zipArchives()
    {
        // 15 characters 200 times, 3000 bytes, which is far above the limit of 100 passed further
        // down.
        const QByteArray text = QByteArray("invoice layout ").repeated(200);
        for (const bool deflated : {false, true}) {
            const QByteArray zip = makeZip({{"Reports/invoice.frf", text}, {"Reports/", {}}, {"notes.txt", "n"}}, deflated);
            QVERIFY(IsZipArchive(zip));
            const QList<ZipEntry> entries = ReadZipArchive(zip);
            // Three entries went in; "Reports/" is a folder entry and is left out of the result.
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries.at(0).name, QStringLiteral("Reports/invoice.frf"));
            QCOMPARE(entries.at(0).data, text);
            QVERIFY_THROWS_EXCEPTION(ZException, ReadZipArchive(zip, 100));
        }
        // The data begins at 30 + 5 = 35, so byte 36 is the "o" of "content". Changing it leaves
        // all lengths and offsets right, and only the CRC can tell.
        QByteArray broken = makeZip({{"a.txt", "content"}}, false);
        broken[36] = 'X'; // inside the stored data (after 30 header bytes and the name): the CRC no longer matches
        QVERIFY_THROWS_EXCEPTION(ZException, ReadZipArchive(broken));
        // Forty bytes end inside the stored data, so the directory and the end record are gone.
        QVERIFY_THROWS_EXCEPTION(ZException, ReadZipArchive(broken.left(40)));
    }

    void zipDamageIsRefusedCleanly()
    {
        // Every truncation and every byte changed: the archive is read or refused, never more.
        const QByteArray zip = makeZip({{"Reports/a.frf", QByteArray("abc").repeated(20)}, {"b.txt", "b"}}, true);
        int refused = 0;
        // Catches ZException alone: any other exception leaves the slot and fails the test, and so
        // does a crash.
        const auto attempt = [&refused](const QByteArray &bytes) {
            try {
                ReadZipArchive(bytes, 1 << 20);
            } catch (const ZException &) {
                ++refused;
            }
        };
        // Runs from the empty array up to one byte short of the whole archive.
        for (qsizetype length = 0; length < zip.size(); ++length)
            attempt(zip.left(length));
        for (qsizetype at = 0; at < zip.size(); ++at) {
            // Where the byte already has the value, the archive is unchanged and reads normally.
            for (const char value : {'\x00', '\x7F', '\xFF'}) {
                QByteArray changed = zip;
                changed[at] = value;
                attempt(changed);
            }
        }
        // There are four attempts per byte, one truncation and three changes. Truncations can
        // account for at most zip.size() refusals, so a higher count proves that changed bytes are
        // refused as well. Not all of them can be: a changed time field, for one, harms nothing.
        QVERIFY(refused > zip.size());
    }

    void zipArchivesInstalled()
    {
        QTemporaryDir dir;
        // The program: the first entry becomes the target, whatever its name.
        const QByteArray program = makeZip({{"setup/other-name", "new program"}, {"readme", "r"}}, true);
        const QString target = dir.filePath(QStringLiteral("zelto.new"));
        // The hash is that of the archive as it arrived, not of the program inside it.
        SaveVerifiedFile(program, Sha256Hex(program), target);
        QCOMPARE(readFile(target), QByteArray("new program"));

        // Shared files: every entry into the archive's folder, none outside it.
        const QByteArray shared = makeZip({{"Reports/a.frf", "a"}, {"b.txt", "b"}}, false);
        // Here the target only tells which folder to unpack into; pack.zip itself must not be left
        // there.
        SaveVerifiedFile(shared, Sha256Hex(shared), dir.filePath(QStringLiteral("Shared/pack.zip")), 0, QString(),
                         ZipUnpack::AllIntoFolder);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("Shared/Reports/a.frf"))), QByteArray("a"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("Shared/b.txt"))), QByteArray("b"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Shared/pack.zip"))));

        // The harmless entry comes first on purpose. That fine.txt is missing afterwards shows
        // that one bad name stops the whole archive before anything is written.
        const QByteArray hostile = makeZip({{"fine.txt", "f"}, {"../escaped.txt", "e"}}, false);
        QVERIFY_THROWS_EXCEPTION(ZException, SaveVerifiedFile(hostile, Sha256Hex(hostile), dir.filePath(QStringLiteral("Shared/x.zip")),
                                                              0, QString(), ZipUnpack::AllIntoFolder));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("escaped.txt"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Shared/fine.txt"))));
    }

    void clocks_data()
    {
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("workstation");
        QTest::addColumn<bool>("sync");
        // One date in each half of the year, so that zones with daylight saving time are tried
        // with both of their offsets.
        const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
        const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        QTest::newRow("equal") << summer << summer << false;
        // Exactly 300 seconds is still tolerated and 301 is not. The limit holds in both
        // directions, as the row with -400 shows.
        QTest::newRow("five minutes") << summer << summer.addSecs(300) << false;
        QTest::newRow("five minutes and a second") << summer << summer.addSecs(301) << true;
        QTest::newRow("behind") << winter << winter.addSecs(-400) << true;
        // The same instant given in local time is no difference, summer or winter.
        QTest::newRow("local summer") << summer << summer.toLocalTime() << false;
        QTest::newRow("local winter") << winter << winter.toLocalTime() << false;
        QTest::newRow("an hour off") << summer << summer.addSecs(3600) << true;
    }

    void clocks()
    {
        QFETCH(QDateTime, server);
        QFETCH(QDateTime, workstation);
        QFETCH(bool, sync);
        QCOMPARE(ClocksNeedSync(server, workstation), sync);
        // QDateTime compares instants, so a local time would pass unnoticed in comparisons; the
        // time spec is therefore checked by itself.
        QCOMPARE(NowUTC().timeSpec(), Qt::UTC);
    }

    void timeServerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("host") << "pool.ntp.org" << true;
        QTest::newRow("address") << "192.168.1.10" << true;
        QTest::newRow("IPv6") << "fe80::1" << true;
        // A command-line tool would take a name with a leading dash for an option.
        QTest::newRow("option") << "-f/etc/passwd" << false;
        QTest::newRow("blank") << "time server" << false;
        QTest::newRow("shell") << "x;reboot" << false;
        QTest::newRow("empty") << "" << false;
    }

    void timeServerNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(IsTimeServerName(name), accepted);
    }

    // The FTP login: the stamp of the workstation's UTC time and the password made of it (the
    // same figure the FTP stand-in's own check expects), local times given in UTC.
    void ftpPassword()
    {
        // Single-digit month, day and time parts, so that missing zero padding would show.
        const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QCOMPARE(FtpTimeStamp(utc), QStringLiteral("2026-01-02 03:04:05 GMT"));
        QCOMPARE(FtpTimeStamp(utc.toLocalTime()), QStringLiteral("2026-01-02 03:04:05 GMT"));
        // The password is a figure, a colon and the stamp itself, so it has to be made from the
        // same stamp that is sent along in it. The salts are written out here and checked
        // separately below, which shows whether the calculation or a salt has changed.
        QCOMPARE(FtpPassword(FtpTimeStamp(utc), QStringLiteral("?;"), QStringLiteral("|:")),
                 QStringLiteral("65834:2026-01-02 03:04:05 GMT"));
        QCOMPARE(FtpSalt1(), QStringLiteral("?;"));
        QCOMPARE(FtpSalt2(), QStringLiteral("|:"));
    }

    void ftpPaths_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("client file") << "Clients/Zelto\\Shared\\notes.txt" << true;
        QTest::newRow("root file") << "zelto.exe" << true;
        // Two dots in a row are fine within the last part, the file's name, but not within a
        // folder's name, as a row below shows.
        QTest::newRow("dots in the name") << "clients/zelto/zelto-5.94..zip" << true;
        // Backslashes must count as separators too. Split at "/" alone, the rest would look like a
        // file name that merely contains dots.
        QTest::newRow("up a folder") << "clients/..\\zelto\\zelto" << false;
        QTest::newRow("up from the start") << "../zelto" << false;
        QTest::newRow("dots inside a folder name") << "clients/a..b/zelto" << false;
        // The last part is refused when it consists of the two dots alone.
        QTest::newRow("the parent itself") << "clients/.." << false;
    }

    void ftpPaths()
    {
        QFETCH(QString, remote);
        QFETCH(bool, allowed);
        QCOMPARE(FtpPathAllowed(remote), allowed);
    }
};

} // namespace tst_clientupdate

// Runs the slots with a core application and no GUI, so no display is needed. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_clientupdate::TestClientUpdate)
#include "tst_clientupdate.moc"
