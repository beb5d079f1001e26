// The log writer: line format, levels, the history ring, daily and size-based files.
#include "frame/monitors/smartlog.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_smartlog {

// Writes lines through a TSmartLog into a temporary folder and compares the last line, the history
// and the files on disk with fixed expectations. The log takes its time from m_user.now, so a test
// moves that member to reach a new second or day instead of waiting. The folder is emptied before
// each test, but the clock is not reset: the tests that expect 23:59:58 depend on running before
// anything moves it on, and a test placed later must set its own time.
class TestSmartLog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The clock the log reads, set to cross midnight.
    ScriptedInteraction m_user;

public:
    TestSmartLog() { m_user.now = QDateTime(QDate(2026, 3, 14), QTime(23, 59, 58, 120)); }

private:

    // The folder sub/folder does not exist at this point, so a test that finds a file in it also
    // shows that the log creates missing directories.
    void setUp(TSmartLog &log)
    {
        log.SetFileName(m_dir.filePath(QStringLiteral("sub/folder/OrvikTest.log")));
        log.SetActive(true);
    }

    // Sorting by name also gives the order of creation, because the names carry date and time and
    // a dot sorts before an underscore: 10.00.00.log comes before 10.00.00_2.log. A folder that
    // does not exist gives an empty list.
    QStringList files() const
    {
        return QDir(m_dir.filePath(QStringLiteral("sub/folder"))).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.filePath(QStringLiteral("sub"))).removeRecursively();
    }

    void lineFormatAndFileName()
    {
        TSmartLog log;
        setUp(log);
        log.Write(QStringLiteral("Started..."), TSmartLog::Debug);
        // The level name is padded to 12 characters, here Debug and seven spaces, so that the
        // texts line up.
        QCOMPARE(log.LastLine(), QStringLiteral("23:59:58.120;[Debug       ];Started..."));
        QCOMPARE(files(), QStringList{QStringLiteral("OrvikTest_2026-03-14_23.59.58.log")});
        QFile file(log.FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text translation, so the carriage return and line feed are
        // compared exactly as written.
        QCOMPARE(file.readAll(), QByteArray("23:59:58.120;[Debug       ];Started...\r\n"));
        log.ThreadTags = true;
        log.Write(QStringLiteral("tagged"), TSmartLog::Error);
        QVERIFY(QRegularExpression(QStringLiteral("^23:59:58\\.120;\\[Error       \\];\\[M[0-9A-F]{8}\\];tagged$"))
                    .match(log.LastLine())
                    .hasMatch());
    }

    void levelAboveMaxGoesToTheRingOnly()
    {
        TSmartLog log;
        log.HistorySize = 2;
        setUp(log);
        log.Write(QStringLiteral("extra"), TSmartLog::ExtraDebug);
        QVERIFY(log.LastLine().endsWith(QLatin1String("extra")));
        QCOMPARE(log.History().size(), 1);
        QCOMPARE(files(), QStringList()); // nothing written, no file opened
        log.Write(QStringLiteral("two"), TSmartLog::Debug);
        log.Write(QStringLiteral("three"), TSmartLog::Debug);
        QCOMPARE(log.History().size(), 2);
        // With two slots, "extra" takes slot 0, "two" takes slot 1 and "three" wraps round to slot
        // 0.
        QVERIFY(log.History().at(0).endsWith(QLatin1String("three"))); // the oldest slot was overwritten
        // Inactive: nothing at all.
        log.SetActive(false);
        log.Write(QStringLiteral("four"), TSmartLog::System);
        QVERIFY(log.LastLine().endsWith(QLatin1String("three")));
    }

    void newFileAfterMidnightAndWhenFull()
    {
        TSmartLog log;
        setUp(log);
        log.Write(QStringLiteral("before midnight"), TSmartLog::Information);
        // 23:59:58.120 plus 3 seconds is 00:00:01.120 on the next day, which gives the second file
        // its date and time.
        m_user.now = m_user.now.addSecs(3);
        log.Write(QStringLiteral("after midnight"), TSmartLog::Information);
        QCOMPARE(files(), (QStringList{QStringLiteral("OrvikTest_2026-03-14_23.59.58.log"),
                                       QStringLiteral("OrvikTest_2026-03-15_00.00.01.log")}));
        // The 2 stands for the line end. Only 10 bytes stay free, while the line for "x" needs 31,
        // so it has to go to a new file.
        log.MaxSize = log.LastLine().size() + 2 + 10; // room for one line and a bit
        m_user.now = m_user.now.addSecs(1);
        log.Write(QStringLiteral("x"), TSmartLog::Information);
        QCOMPARE(files().size(), 3);
        QCOMPARE(files().constLast(), QStringLiteral("OrvikTest_2026-03-15_00.00.02.log"));
        // Without a size limit the name carries no time.
        log.MaxSize = 0;
        QCOMPARE(QFileInfo(log.GetFileName()).fileName(), QStringLiteral("OrvikTest_2026-03-15.log"));
    }

    // Files that fill up within one second each get a name of their own; none passes the limit
    // and no line is lost.
    void sizeRollOverWithinOneSecond()
    {
        TSmartLog log;
        m_user.now = QDateTime(QDate(2026, 5, 2), QTime(10, 0, 0, 5));
        setUp(log);
        log.Write(QStringLiteral("line 0"), TSmartLog::Information);
        const qint64 line = QFileInfo(log.FileName()).size();
        // Every line has the same length because the numbers have one digit. A third line would
        // need 3 * line bytes, so seven lines spread over four files as 2, 2, 2 and 1.
        log.MaxSize = 2 * line + 1; // room for two lines
        for (int i = 1; i < 7; ++i)
            log.Write(QStringLiteral("line %1").arg(i), TSmartLog::Information);
        const QStringList names = files();
        QCOMPARE(names, (QStringList{QStringLiteral("OrvikTest_2026-05-02_10.00.00.log"), QStringLiteral("OrvikTest_2026-05-02_10.00.00_2.log"),
                                     QStringLiteral("OrvikTest_2026-05-02_10.00.00_3.log"), QStringLiteral("OrvikTest_2026-05-02_10.00.00_4.log")}));
        QString all;
        for (const QString &name : names) {
            QFile file(m_dir.filePath(QStringLiteral("sub/folder/")) + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.size() <= log.MaxSize);
            all += QString::fromUtf8(file.readAll());
        }
        // The line end is part of the search text, and a count of exactly 1 rules out both a lost
        // line and one written twice at a roll-over.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(all.count(QStringLiteral("line %1\r\n").arg(i)), 1);
    }
};

} // namespace tst_smartlog

QTEST_GUILESS_MAIN(tst_smartlog::TestSmartLog)
#include "tst_smartlog.moc"
