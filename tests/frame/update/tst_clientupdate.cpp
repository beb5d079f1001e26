// The pieces of the self-update that need no server: names from the server kept inside the
// program's folder, file lists, the comparison of a listed file with the local copy, the
// setting aside of unlisted files, the hash check before a file replaces anything, and the
// clock comparison.
#include "releasefiles.h"
#include "ucl/ucl.h"
#include "update/clientupdate.h"
#include "update/clocksync.h"
#include "zexception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestClientUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeRelativePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // empty: refused
        QTest::newRow("shared file") << "Shared\\Reports\\invoice.frf" << "Shared/Reports/invoice.frf";
        QTest::newRow("forward slashes") << "Custom/DEMO/yard.png" << "Custom/DEMO/yard.png";
        QTest::newRow("plain") << "scan" << "scan";
        QTest::newRow("parent") << "Shared\\..\\..\\etc\\passwd" << "";
        QTest::newRow("parent at end") << "Shared\\.." << "";
        QTest::newRow("dot part") << "Shared\\.\\a" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("absolute backslash") << "\\etc\\passwd" << "";
        QTest::newRow("drive") << "C:\\Windows\\win.ini" << "";
        QTest::newRow("drive relative") << "C:win.ini" << "";
        QTest::newRow("UNC") << "\\\\server\\share\\x" << "";
        QTest::newRow("empty part") << "Shared\\\\x" << "";
        QTest::newRow("control character") << QStringLiteral("Shared\\a\nb") << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("too long") << QString(1001, u'a') << "";
    }

    void safeRelativePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(SafeRelativePath(name), path);
    }

    void fileListParse()
    {
        const FileList list = FileList::parse("[General]\r\nDateTime=1797113666\r\n\r\n[Shared\\Reports\\a.frf]\r\n"
                                              "DateTime=1569501645\r\nCRC=3983506042\r\nSHA256=ABCDEF\r\n"
                                              "; a comment\r\n[Shared\\b.txt]\r\nDateTime=junk\r\n");
        QCOMPARE(list.dateTime, qint64(1797113666));
        QCOMPARE(list.files.size(), 2);
        QCOMPARE(list.files.at(0).name, QStringLiteral("Shared\\Reports\\a.frf"));
        QCOMPARE(list.files.at(0).crc, quint32(3983506042u));
        QVERIFY(list.files.at(0).hasCrc);
        QCOMPARE(list.files.at(0).sha256, QStringLiteral("abcdef"));
        QCOMPARE(list.files.at(1).dateTime, qint64(-1));
        QVERIFY(!list.files.at(1).hasCrc);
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
        QTest::newRow("local newer") << -2 << true << true << true << "Local file is newer";
        QTest::newRow("same date and CRC") << 0 << true << false << false << "is up-to-date";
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
        FileListEntry entry{QStringLiteral("Shared\\notes.txt")};
        if (dateOffset != 99) {
            writeFile(local, "local notes");
            entry.dateTime = GetFileDosDateTime(local) + dateOffset;
        }
        entry.hasCrc = true;
        entry.crc = sameCrc ? FileCrc32(local) : FileCrc32(local) + 1;
        QString said;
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
        QCOMPARE(FileCrc32(dir.filePath(QStringLiteral("b.txt"))), quint32(1189742623u));
    }

    void markDeletedFiles()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("Shared"));
        writeFile(shared + QStringLiteral("/Reports/kept.frf"), "kept");
        writeFile(shared + QStringLiteral("/Reports/gone.frf"), "gone");
        writeFile(shared + QStringLiteral("/old.txt"), "old");
        writeFile(shared + QStringLiteral("/old.txt.deleted1"), "older");
        writeFile(shared + QStringLiteral("/keep.backup"), "backup");
        writeFile(shared + QStringLiteral("/filelist.ini"), "[General]");
        writeFile(shared + QStringLiteral("/filelist.ini.new"), "[General]");
        const FileList list = FileList::parse("[General]\nDateTime=1\n[Shared\\Reports\\kept.frf]\nDateTime=1\n");
        MarkDeletedFiles(shared, dir.path(), list);
        QVERIFY(QFileInfo::exists(shared + QStringLiteral("/Reports/kept.frf")));
        QCOMPARE(readFile(shared + QStringLiteral("/Reports/gone.frf.deleted1")), QByteArray("gone"));
        QCOMPARE(readFile(shared + QStringLiteral("/old.txt.deleted2")), QByteArray("old"));
        QCOMPARE(readFile(shared + QStringLiteral("/old.txt.deleted1")), QByteArray("older"));
        for (const QString &name : {"keep.backup", "filelist.ini", "filelist.ini.new"})
            QVERIFY2(QFileInfo::exists(shared + u'/' + name), qPrintable(name));
    }

    void saveVerifiedFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sub/zelto.new"));
        writeFile(target, "installed");
        // Refused: a wrong hash, or none; the file in place stays as it was.
        QVERIFY_THROWS_EXCEPTION(ZException, SaveVerifiedFile("arrived", Sha256Hex("something else"), target));
        QVERIFY_THROWS_EXCEPTION(ZException, SaveVerifiedFile("arrived", QString(), target));
        QCOMPARE(readFile(target), QByteArray("installed"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".tmp")));

        const qint64 dosDate = (qint64(2024 - 1980) << 25) | (3 << 21) | (9 << 16) | (14 << 11) | (30 << 5);
        SaveVerifiedFile("arrived", Sha256Hex("arrived").toUpper(), target, dosDate);
        QCOMPARE(readFile(target), QByteArray("arrived"));
        QCOMPARE(GetFileDosDateTime(target), dosDate);
        SaveVerifiedFile("made anew", Sha256Hex("made anew"), dir.filePath(QStringLiteral("a/b/new.txt")));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("a/b/new.txt"))), QByteArray("made anew"));
    }

    void clocks_data()
    {
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("workstation");
        QTest::addColumn<bool>("sync");
        const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
        const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        QTest::newRow("equal") << summer << summer << false;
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
        QCOMPARE(NowUTC().timeSpec(), Qt::UTC);
    }

    void timeServerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("host") << "pool.ntp.org" << true;
        QTest::newRow("address") << "192.168.1.10" << true;
        QTest::newRow("IPv6") << "fe80::1" << true;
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
};

QTEST_GUILESS_MAIN(TestClientUpdate)
#include "tst_clientupdate.moc"
